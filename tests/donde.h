// The places a pointer can be, each built in one call: the one set of
// builders for the tests' tables of pictures and stop records.
#ifndef ENLACE_TESTS_DONDE_H
#define ENLACE_TESTS_DONDE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "../nucleo/dibujo.h"

// Node posicion of the chain, counted from 0.
inline traza::Donde nodo(std::size_t posicion) {
    return traza::Donde{traza::Donde::nodo, posicion};
}

// A released node: k for the k-th that a stop's call released, 0 otherwise.
inline traza::Donde liberado(std::size_t k = 0) {
    traza::Donde donde{traza::Donde::liberado};
    donde.liberacion = k;
    return donde;
}

// A released node whose address node ocupante of the chain now holds.
inline traza::Donde reusada(std::size_t ocupante) {
    return traza::Donde{traza::Donde::liberado, 0, true, ocupante};
}

// A live node outside the chain, holding valor, whose prox points as enlace
// says (at node posicion when aNodo).
inline traza::Donde fueraCon(std::int16_t valor, traza::Donde::Enlace enlace,
                             std::size_t posicion = 0) {
    traza::Donde donde{traza::Donde::fuera, posicion};
    donde.valor = valor;
    donde.enlace = enlace;
    return donde;
}

// Where a Nodo** points: at raiz, q, member nombre, node posicion's prox...
inline traza::Destino destino(traza::Destino::Estado estado, std::size_t posicion = 0,
                              const std::string& nombre = "") {
    traza::Destino d;
    d.estado = estado;
    d.posicion = posicion;
    d.nombre = nombre;
    return d;
}

#endif
