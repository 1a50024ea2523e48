// Replaces the global operator new and delete, so that a test can make one
// allocation fail and can count the blocks a list holds. Both go to malloc and
// free, which the sanitizers still watch.
#include "memoria.h"

#include <cstdlib>
#include <new>

namespace {
bool fallarLaProxima = false;
long vivos = 0;
}  // namespace

void fallarLaProximaReserva() { fallarLaProxima = true; }

long bloquesVivos() { return vivos; }

void* operator new(std::size_t bytes) {
    if (fallarLaProxima) {
        fallarLaProxima = false;
        throw std::bad_alloc();
    }
    void* bloque = std::malloc(bytes == 0 ? 1 : bytes);
    if (bloque == nullptr) {
        throw std::bad_alloc();
    }
    ++vivos;
    return bloque;
}

void operator delete(void* bloque) noexcept {
    if (bloque != nullptr) {
        --vivos;
        std::free(bloque);
    }
}

void operator delete(void* bloque, std::size_t) noexcept { operator delete(bloque); }
