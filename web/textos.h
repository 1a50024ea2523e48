// The files the engine reads from the source tree at build time: the examples
// under docs/ and the two programs' source text (textos.cpp is generated),
// and the examples' names as docs/ejemplos lists them.
#ifndef ENLACE_WEB_TEXTOS_H
#define ENLACE_WEB_TEXTOS_H

#include <cstddef>

namespace motor {

struct Texto {
    const char* archivo;  // its path in the source tree
    const char* texto;
};

extern const Texto kTextos[];
extern const std::size_t kCuantosTextos;

// In the menu's order: "demostracion", traza's own, or NAME for docs/NAME.txt.
extern const char* const kEjemplos[];
extern const std::size_t kCuantosEjemplos;

}  // namespace motor

#endif
