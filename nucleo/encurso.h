// The seam between traza's core and whatever steps through the programs'
// lines: everything a stepping engine reads of a list's call, in one struct
// by one name. The gdb driver (lineas/traza-lineas.py) reads llamadaEnCurso through
// gdb and nothing else of the core; the probes in the copies of the programs
// that traza runs (lineas/sondas/sondas.h) read it directly. Only the execution of
// the calls (llamada.cpp) writes it, so renaming anything else in the core
// breaks neither.
#ifndef ENLACE_TRAZA_ENCURSO_H
#define ENLACE_TRAZA_ENCURSO_H

namespace traza {

struct LlamadaEnCurso {
    int paso = 0;                    // the step whose calls run, set before them
    const char* programa = nullptr;  // "enlacepr" or "enlacecl" while its call runs
    const void* marca = nullptr;     // a dangling q is parked here for the call, or null
    const void* colgante = nullptr;  // the address that dangling q held
};
extern LlamadaEnCurso llamadaEnCurso;

}  // namespace traza

#endif
