// The places a pointer can be, built in one call, for the tests' tables of
// pictures and stop records.
#ifndef ENLACE_TESTS_DONDE_H
#define ENLACE_TESTS_DONDE_H

#include <cstddef>
#include <cstdint>

#include "../nucleo/dibujo.h"

// A live node outside the chain, holding valor, whose prox points as enlace
// says (at node posicion when aNodo).
inline traza::Donde fueraCon(std::int16_t valor, traza::Donde::Enlace enlace,
                             std::size_t posicion = 0) {
    traza::Donde donde{traza::Donde::fuera, posicion};
    donde.valor = valor;
    donde.enlace = enlace;
    return donde;
}

#endif
