// traza's allocator: which released blocks a list keeps for its next node,
// and that every form of new gives a block aligned as asked. What the trace
// says of a long list's reused addresses is in traza_test.
#include "../nucleo/reciclaje.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <utility>
#include <vector>

#include "../comun/asan.h"

#ifdef ENLACE_CON_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

using traza::EnLaLista;
using traza::Reciclaje;

std::uintptr_t direccion(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

enum class Quien { traza, lista, otraLista };

// Runs accion as traza itself, or inside a call of one of the two lists.
void como(Quien quien, Reciclaje& lista, Reciclaje& otraLista,
          const std::function<void()>& accion) {
    if (quien == Quien::traza) {
        accion();
    } else {
        EnLaLista enLaLista(quien == Quien::lista ? lista : otraLista);
        accion();
    }
}

struct Bloque {
    const char* caso;
    Quien reserva;
    Quien libera;
    bool guardado;  // whether the list keeps it for its next node
};

// clang-format off
const Bloque bloques[] = {
    {"a node the list released in a later call of its own", Quien::lista, Quien::lista, true},
    {"traza's own block, released during a call of the list", Quien::traza, Quien::lista, false},
    {"the other list's node, released during a call of this one", Quien::otraLista, Quien::lista, false},
    {"a node of the list, released by traza between two calls", Quien::lista, Quien::traza, false},
};
// clang-format on

// While the block under test is alive, the list releases a node of its own
// and keeps it. The block is released after that node, so if it were kept the
// next node would take it. Which block the next node gets depends neither on
// the system's allocator nor on how large a block traza's strings need.
TEST(Reciclaje, UnaListaGuardaSoloLosBloquesQueReservoYLiberoEnSusLlamadas) {
    for (const Bloque& b : bloques) {
        SCOPED_TRACE(b.caso);
        Reciclaje lista;
        Reciclaje otraLista;
        int* bloque = nullptr;
        como(b.reserva, lista, otraLista, [&] { bloque = new int(2); });
        const std::uintptr_t suyo = direccion(bloque);
        std::uintptr_t primero = 0;
        como(Quien::lista, lista, otraLista, [&] {
            int* nodo = new int(1);
            primero = direccion(nodo);
            delete nodo;
        });
        ASSERT_EQ(lista.guardados(), 1u);

        como(b.libera, lista, otraLista, [&] { delete bloque; });
        EXPECT_EQ(lista.guardados(), b.guardado ? 2u : 1u);
        EXPECT_EQ(otraLista.guardados(), 0u);

        int* siguiente = nullptr;
        como(Quien::lista, lista, otraLista, [&] { siguiente = new int(3); });
        EXPECT_EQ(direccion(siguiente), b.guardado ? suyo : primero);
        delete siguiente;
    }
}

// However many nodes a list releases, it keeps them all and hands them back
// last released first: a store that stopped at some size would give the rest
// back to malloc, whose choices differ from build to build.
TEST(Reciclaje, GuardaCadaBloqueLiberadoYLoDevuelveElUltimoPrimero) {
    std::vector<int*> nodos;
    nodos.reserve(1000);  // before the list's call, so that it is traza's block
    Reciclaje lista;
    EnLaLista enLaLista(lista);
    for (int i = 0; i < 1000; i++) {
        nodos.push_back(new int(i));
    }
    for (int* nodo : nodos) {
        delete nodo;
    }
    ASSERT_EQ(lista.guardados(), nodos.size());
    for (std::size_t i = nodos.size(); i-- > 0;) {
        int* nuevo = new int(0);
        ASSERT_EQ(nuevo, nodos[i]) << "the new node " << nodos.size() - i
                                   << " should take the block released " << i + 1 << "th";
        nodos[i] = nuevo;
    }
    EXPECT_EQ(lista.guardados(), 0u);
    for (int* nodo : nodos) {
        delete nodo;
    }
}

struct alignas(64) Alineado64 {
    char relleno[64];
};
struct alignas(256) Alineado256 {
    char relleno[8];
};

template <class T>
bool alineado(const T* p) {
    return direccion(p) % alignof(T) == 0;
}

// Over-aligned types go through the aligned forms of new; a kept block is
// handed back only to a request it is aligned and large enough for. Each
// block is filled whole with a byte of its own and read back once all are
// filled: a block too small for its request overlaps another, or, under
// AddressSanitizer, is written past its end.
TEST(Reciclaje, CadaFormaDeNewDaUnBloqueAlineadoYUsable) {
    Reciclaje lista;
    EnLaLista enLaLista(lista);
    for (int vuelta = 0; vuelta < 2; vuelta++) {
        SCOPED_TRACE(vuelta == 0 ? "from the system" : "with the blocks of the first round kept");
        auto* uno = new Alineado64;
        auto* varios = new Alineado256[3];
        auto* sinExcepcion = new (std::nothrow) Alineado256;
        auto* arregloSinExcepcion = new (std::nothrow) Alineado64[2];
        auto* comun = new long double[5];
        auto* comunSinExcepcion = new (std::nothrow) char[100];
        ASSERT_NE(sinExcepcion, nullptr);
        ASSERT_NE(arregloSinExcepcion, nullptr);
        ASSERT_NE(comunSinExcepcion, nullptr);
        EXPECT_TRUE(alineado(uno));
        EXPECT_TRUE(alineado(varios));
        EXPECT_TRUE(alineado(sinExcepcion));
        EXPECT_TRUE(alineado(arregloSinExcepcion));
        EXPECT_TRUE(alineado(comun));
        const std::pair<void*, std::size_t> usados[] = {
            {uno, sizeof *uno},
            {varios, 3 * sizeof *varios},
            {sinExcepcion, sizeof *sinExcepcion},
            {arregloSinExcepcion, 2 * sizeof *arregloSinExcepcion},
            {comun, 5 * sizeof *comun},
            {comunSinExcepcion, 100},
        };
        for (std::size_t i = 0; i < std::size(usados); i++) {
            std::memset(usados[i].first, static_cast<int>(i + 1), usados[i].second);
        }
        for (std::size_t i = 0; i < std::size(usados); i++) {
            const auto* bytes = static_cast<const unsigned char*>(usados[i].first);
            EXPECT_EQ(std::count(bytes, bytes + usados[i].second, i + 1),
                      static_cast<std::ptrdiff_t>(usados[i].second))
                << "block " << i << " was overwritten by another";
        }
        delete uno;
        delete[] varios;
        delete sinExcepcion;
        delete[] arregloSinExcepcion;
        delete[] comun;
        delete[] comunSinExcepcion;
    }
}

// With no memory for a block, operator new asks the new_handler (which may
// free some) as long as there is one, then throws std::bad_alloc, in every
// form; the nothrow forms give null. A size past what any block can hold
// stands for the memory that is not there.
int llamadasAlManejador = 0;

TEST(Reciclaje, SinMemoriaNewLanzaBadAlloc) {
    const volatile std::size_t demasiado = SIZE_MAX - 8;
    void* volatile bloque = nullptr;
    EXPECT_THROW(bloque = ::operator new(demasiado), std::bad_alloc);
    EXPECT_THROW(bloque = ::operator new (demasiado, std::align_val_t{64}), std::bad_alloc);
    EXPECT_EQ(::operator new(demasiado, std::nothrow), nullptr);
    EXPECT_EQ(::operator new (demasiado, std::align_val_t{64}, std::nothrow), nullptr);
    llamadasAlManejador = 0;
    std::set_new_handler([] {
        if (++llamadasAlManejador == 2) {
            std::set_new_handler(nullptr);
        }
    });
    EXPECT_THROW(bloque = ::operator new(demasiado), std::bad_alloc);
    EXPECT_EQ(llamadasAlManejador, 2) << "the new_handler is asked until it gives up";
    std::set_new_handler(nullptr);
    EXPECT_EQ(bloque, nullptr);
}

// Releasing null is a no-op in every form, during a list's call too: nothing
// is read in front of it, and nothing is kept.
TEST(Reciclaje, LiberarNuloNoHaceNada) {
    Reciclaje lista;
    EnLaLista enLaLista(lista);
    operator delete(nullptr);
    operator delete(nullptr, std::nothrow);
    operator delete (nullptr, std::align_val_t{64});
    operator delete[](nullptr);
    operator delete[](nullptr, std::align_val_t{64}, std::nothrow);
    EXPECT_EQ(lista.guardados(), 0u);
}

#ifdef ENLACE_CON_ASAN
// Reading a kept block through a dangling pointer is still an error that
// AddressSanitizer reports; once a new node takes the block it is readable.
TEST(Reciclaje, BajoAddressSanitizerUnBloqueGuardadoEstaEnvenenado) {
    Reciclaje lista;
    EnLaLista enLaLista(lista);
    int* nodo = new int(1);
    EXPECT_EQ(__asan_region_is_poisoned(nodo, sizeof(int)), nullptr);
    delete nodo;
    EXPECT_NE(__asan_region_is_poisoned(nodo, sizeof(int)), nullptr);
    int* siguiente = new int(2);
    ASSERT_EQ(siguiente, nodo);
    EXPECT_EQ(__asan_region_is_poisoned(siguiente, sizeof(int)), nullptr);
    delete siguiente;
}
#endif

}  // namespace
