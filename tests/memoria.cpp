// Replaces the global operator new and delete, so that a test can make one
// allocation fail and can count the blocks one call takes and gives back. Both
// go to malloc and free, which the sanitizers still watch.
#include "memoria.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#include "../comun/asan.h"

namespace {

bool fallarLaProxima = false;
Bloques* cuenta = nullptr;  // while contarBloques runs its call

class Contando {
public:
    explicit Contando(Bloques& bloques) { cuenta = &bloques; }
    ~Contando() { cuenta = nullptr; }
    Contando(const Contando&) = delete;
    Contando& operator=(const Contando&) = delete;
};

#ifndef ENLACE_CON_ASAN
// A released block goes back to malloc only after 256 more releases. malloc
// hands the block just released to the next request of its size, so a stale
// pointer to a removed node would point at the node allocated next, and a
// list that keeps such a pointer would look right by luck. Held back, the
// block stays this process's memory (a write through the stale pointer lands
// there) and the new node gets another address: the wrong chain shows.
// AddressSanitizer holds released blocks back itself, and reports their use.
class Retenidos {
public:
    void retener(void* bloque) {
        std::free(bloques[siguiente]);
        bloques[siguiente] = bloque;
        siguiente = (siguiente + 1) % kCuantos;
    }

private:
    static constexpr std::size_t kCuantos = 256;
    void* bloques[kCuantos] = {};
    std::size_t siguiente = 0;
};

// Trivially destructible, so that it is still there for the blocks released
// by the destructors of other static objects.
Retenidos retenidos;
#endif

}  // namespace

void fallarLaProximaReserva() { fallarLaProxima = true; }

Bloques contarBloques(const std::function<void()>& llamada) {
    Bloques bloques;
    const Contando contando(bloques);
    llamada();
    return bloques;
}

void* operator new(std::size_t bytes) {
    if (fallarLaProxima) {
        fallarLaProxima = false;
        throw std::bad_alloc();
    }
    void* bloque = std::malloc(bytes == 0 ? 1 : bytes);
    if (bloque == nullptr) {
        throw std::bad_alloc();
    }
    if (cuenta != nullptr) {
        cuenta->reservados++;
    }
    return bloque;
}

void operator delete(void* bloque) noexcept {
    if (bloque == nullptr) {
        return;
    }
    if (cuenta != nullptr) {
        cuenta->liberados++;
    }
#ifdef ENLACE_CON_ASAN
    std::free(bloque);
#else
    retenidos.retener(bloque);
#endif
}

void operator delete(void* bloque, std::size_t) noexcept { operator delete(bloque); }
