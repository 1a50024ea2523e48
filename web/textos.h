// The files the engine reads from the source tree at build time: the examples
// under docs/ and the two programs' source text (textos.cpp is generated).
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

}  // namespace motor

#endif
