// traza's replacement of every form of the global operator new and delete, and
// the recycling of each list's blocks (see reciclaje.h). It uses malloc and
// free and nothing of any one system: the header in front of each block says
// all that delete needs to know about it.
#include "reciclaje.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "../comun/asan.h"

#ifdef ENLACE_CON_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace traza {

namespace {

// A kept block is poisoned under AddressSanitizer, so that reading it through
// a dangling pointer is still reported, as a use after poison.
void envenenar([[maybe_unused]] void* bloque, [[maybe_unused]] std::size_t bytes) {
#ifdef ENLACE_CON_ASAN
    ASAN_POISON_MEMORY_REGION(bloque, bytes);
#endif
}

void desenvenenar([[maybe_unused]] void* bloque, [[maybe_unused]] std::size_t bytes) {
#ifdef ENLACE_CON_ASAN
    ASAN_UNPOISON_MEMORY_REGION(bloque, bytes);
#endif
}

// Right in front of the address that operator new returns. Its size is a
// multiple of the strictest ordinary alignment, so the block after it is
// aligned as malloc's own blocks are.
struct alignas(std::max_align_t) Cabecera {
    std::size_t capacidad;       // the bytes usable from the block's address on
    std::size_t desplazamiento;  // from what malloc gave to the block's address
    unsigned long long duenio;   // the id of the list whose call allocated it, or 0
};

Cabecera* cabeceraDe(void* bloque) {
    return std::launder(reinterpret_cast<Cabecera*>(static_cast<char*>(bloque) - sizeof(Cabecera)));
}

unsigned long long ultimoId = 0;

// The list whose call is running, or null.
Reciclaje* actual = nullptr;

}  // namespace

class Asignador {
public:
    // A block of at least bytes, aligned to alineacion (a power of two), or
    // null when there is no memory for it.
    static void* reservar(std::size_t bytes, std::size_t alineacion) {
        alineacion = std::max(alineacion, alignof(std::max_align_t));
        if (actual != nullptr) {
            if (void* bloque = tomar(*actual, bytes, alineacion)) {
                return bloque;
            }
        }
        // malloc's block suits any ordinary alignment; a stricter one needs
        // room to move the block forward.
        const std::size_t holgura = alineacion - alignof(std::max_align_t);
        if (bytes > SIZE_MAX - sizeof(Cabecera) - holgura) {
            return nullptr;
        }
        char* base = static_cast<char*>(std::malloc(sizeof(Cabecera) + holgura + bytes));
        if (base == nullptr) {
            return nullptr;
        }
        const std::uintptr_t inicio = reinterpret_cast<std::uintptr_t>(base) + sizeof(Cabecera);
        const std::size_t desplazamiento =
            sizeof(Cabecera) + ((alineacion - inicio % alineacion) % alineacion);
        char* bloque = base + desplazamiento;
        new (bloque - sizeof(Cabecera))
            Cabecera{bytes, desplazamiento, actual != nullptr ? actual->id : 0};
        return bloque;
    }

    static void liberar(void* bloque) {
        if (bloque == nullptr) {
            return;
        }
        Cabecera* cabecera = cabeceraDe(bloque);
        if (actual != nullptr && cabecera->duenio == actual->id && hayLugar(*actual)) {
            envenenar(bloque, cabecera->capacidad);
            actual->bloques[actual->cuantos++] = bloque;
            return;
        }
        devolver(bloque);
    }

    // Back to the system, which may hand it to anyone.
    static void devolver(void* bloque) {
        Cabecera* cabecera = cabeceraDe(bloque);
        desenvenenar(bloque, cabecera->capacidad);
        std::free(static_cast<char*>(bloque) - cabecera->desplazamiento);
    }

private:
    // Room for one more kept block; false only when there is no memory for
    // it, and the block then goes back to the system.
    static bool hayLugar(Reciclaje& reciclaje) {
        if (reciclaje.cuantos < reciclaje.capacidad) {
            return true;
        }
        const std::size_t nueva = reciclaje.capacidad == 0 ? 64 : reciclaje.capacidad * 2;
        void* mas = std::realloc(reciclaje.bloques, nueva * sizeof(void*));
        if (mas == nullptr) {
            return false;
        }
        reciclaje.bloques = static_cast<void**>(mas);
        reciclaje.capacidad = nueva;
        return true;
    }

    // The last block kept that is large enough and aligned enough, as the
    // system's allocator would hand back the block a program just released.
    static void* tomar(Reciclaje& reciclaje, std::size_t bytes, std::size_t alineacion) {
        for (std::size_t i = reciclaje.cuantos; i-- > 0;) {
            void* bloque = reciclaje.bloques[i];
            if (cabeceraDe(bloque)->capacidad >= bytes &&
                reinterpret_cast<std::uintptr_t>(bloque) % alineacion == 0) {
                std::copy(reciclaje.bloques + i + 1, reciclaje.bloques + reciclaje.cuantos,
                          reciclaje.bloques + i);
                reciclaje.cuantos--;
                desenvenenar(bloque, bytes);
                return bloque;
            }
        }
        return nullptr;
    }
};

Reciclaje::Reciclaje() : id(++ultimoId) {}

Reciclaje::~Reciclaje() {
    if (actual == this) {
        actual = nullptr;
    }
    for (std::size_t i = 0; i < cuantos; i++) {
        Asignador::devolver(bloques[i]);
    }
    std::free(bloques);
}

EnLaLista::EnLaLista(Reciclaje& reciclaje) { actual = &reciclaje; }

EnLaLista::~EnLaLista() { actual = nullptr; }

}  // namespace traza

namespace {

void* reservarOLanzar(std::size_t bytes, std::size_t alineacion) {
    for (;;) {
        if (void* bloque = traza::Asignador::reservar(bytes, alineacion)) {
            return bloque;
        }
        const std::new_handler manejador = std::get_new_handler();
        if (manejador == nullptr) {
            throw std::bad_alloc();
        }
        manejador();
    }
}

}  // namespace

// Every form is replaced, so that every block that reaches our delete came
// from our new. The nothrow forms matter beyond traza: libFuzzer allocates
// with them and releases with the ordinary delete. The array forms are the
// scalar ones.
void* operator new(std::size_t bytes) { return reservarOLanzar(bytes, alignof(std::max_align_t)); }

void* operator new(std::size_t bytes, std::align_val_t alineacion) {
    return reservarOLanzar(bytes, static_cast<std::size_t>(alineacion));
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    try {
        return operator new(bytes);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new(std::size_t bytes, std::align_val_t alineacion, const std::nothrow_t&) noexcept {
    try {
        return operator new(bytes, alineacion);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

void* operator new[](std::size_t bytes, std::align_val_t alineacion) {
    return operator new(bytes, alineacion);
}

void* operator new[](std::size_t bytes, const std::nothrow_t& t) noexcept {
    return operator new(bytes, t);
}

void* operator new[](std::size_t bytes, std::align_val_t alineacion,
                     const std::nothrow_t& t) noexcept {
    return operator new(bytes, alineacion, t);
}

void operator delete(void* bloque) noexcept { traza::Asignador::liberar(bloque); }
void operator delete(void* bloque, std::size_t) noexcept { operator delete(bloque); }
void operator delete(void* bloque, const std::nothrow_t&) noexcept { operator delete(bloque); }
void operator delete(void* bloque, std::align_val_t) noexcept { operator delete(bloque); }
void operator delete(void* bloque, std::size_t, std::align_val_t) noexcept {
    operator delete(bloque);
}
void operator delete(void* bloque, std::align_val_t, const std::nothrow_t&) noexcept {
    operator delete(bloque);
}

void operator delete[](void* bloque) noexcept { operator delete(bloque); }
void operator delete[](void* bloque, std::size_t) noexcept { operator delete(bloque); }
void operator delete[](void* bloque, const std::nothrow_t&) noexcept { operator delete(bloque); }
void operator delete[](void* bloque, std::align_val_t) noexcept { operator delete(bloque); }
void operator delete[](void* bloque, std::size_t, std::align_val_t) noexcept {
    operator delete(bloque);
}
void operator delete[](void* bloque, std::align_val_t, const std::nothrow_t&) noexcept {
    operator delete(bloque);
}
