// The execution of one order on a list of each program (llamada.cpp, the only
// file that includes the programs, so that each binary holds them once): the
// marker that tells a dangling q from a reused address, each list's recycling
// of its released nodes, the capture of what imprimir writes, and the seam a
// stepping engine reads (encurso.h) filled around each call.
#ifndef ENLACE_TRAZA_LLAMADA_H
#define ENLACE_TRAZA_LLAMADA_H

#include <memory>
#include <string>

#include "dibujo.h"
#include "lectura.h"

namespace traza {

// What one call did to one list: its picture, and what it gave back.
struct Efecto {
    Foto foto;
    std::string devuelve;  // the result, in words
};

// One list of each program, as they start, and what traza knows of each
// cursor between calls.
class Lados {
public:
    Lados();
    ~Lados();
    Lados(const Lados&) = delete;
    Lados& operator=(const Lados&) = delete;

    // The lists' pictures before any call.
    void inicio(Foto& pr, Foto& cl);

    // Runs orden as step paso, on enlacepr's list and then on enlacecl's.
    void ejecutar(int paso, const Orden& orden, Efecto& pr, Efecto& cl);

private:
    struct Listas;
    std::unique_ptr<Listas> listas;
};

}  // namespace traza

#endif
