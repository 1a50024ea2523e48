// The call in flight: all that a stepping engine (gdb's driver, the probes)
// reads of the core, by one name; docs/arquitectura.md states the seam. Only
// llamada.cpp writes it, so renaming anything else in the core breaks neither.
#ifndef ENLACE_TRAZA_ENCURSO_H
#define ENLACE_TRAZA_ENCURSO_H

namespace traza {

struct LlamadaEnCurso {
    int paso = 0;                    // the step whose calls run, set before them
    const char* programa = nullptr;  // "enlacepr" or "enlacecl" while its call runs
    const void* marca = nullptr;     // a dangling q is parked here for the call, or null
    const void* colgante = nullptr;  // the address that dangling q held
    // For each of Lista's other node pointers (exercise 4's ultimo), in
    // declaration order: the released node's address it still held when the
    // call began, else null. Read by the probes only: traza-objetivo, which
    // gdb steps, has no table of members, and its driver works this out.
    const void* const* miembros = nullptr;
    unsigned long cuantosMiembros = 0;
};
extern LlamadaEnCurso llamadaEnCurso;

}  // namespace traza

#endif
