// The comparison of the two programs' lists after the same call, and how a
// pointer's place is said in a sentence.
#ifndef ENLACE_TRAZA_COMPARACION_H
#define ENLACE_TRAZA_COMPARACION_H

#include <string>

#include "dibujo.h"
#include "llamada.h"

namespace traza {

// How the two lists differ after the same call, in words, or nothing when
// they agree. Their cursors may differ in one way: after borrLista,
// enlacepr's q still holds its released node and enlacecl's new Lista has q
// null. Two released nodes count as the same place, whether or not a new
// node has since taken either address.
std::string comparar(const Efecto& pr, const Efecto& cl);

// Where donde points, as the comparison and a step's note say it: null, el
// nodo [3|*] (posición 1), un nodo liberado... enPalabras names a node by its
// value instead of its box, as the note in the drawing's text alternative
// does: el nodo que guarda 3 (posición 1).
std::string describir(const Donde& donde, const Foto& foto, bool enPalabras = false);

}  // namespace traza

#endif
