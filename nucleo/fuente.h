// What traza reads in the programs' source text: each function's definition,
// which the web page shows beside the step that called it.
#ifndef ENLACE_TRAZA_FUENTE_H
#define ENLACE_TRAZA_FUENTE_H

#include <string>

namespace traza {

// The definition of the function nombre (or Lista::insUltimo, Lista::~Lista)
// in a program's source text, with the comment lines just above it and its
// indentation removed; empty if there is none.
std::string definicion(const std::string& fuente, const std::string& nombre);

}  // namespace traza

#endif
