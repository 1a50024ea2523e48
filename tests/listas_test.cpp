// The list operations of both programs, run from the same tables of cases.
#include "../comun/listas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "memoria.h"

namespace {

using Valores = std::vector<std::int16_t>;

// Where a table expects a node pointer: a position in the chain as it stood
// before the operation, or one of these.
constexpr int kNulo = -1;       // a null pointer
constexpr int kSinCambio = -2;  // the cursor as it was before the operation

// What imprimir writes, caught instead of going to the terminal.
template <class L>
std::string linea(L& l) {
    std::ostringstream salida;
    std::streambuf* antes = std::cout.rdbuf(salida.rdbuf());
    l.imprimir();
    std::cout.rdbuf(antes);
    return salida.str();
}

// The nodes from raiz, following prox to the null that ends the chain.
template <class L>
std::vector<typename L::Nodo*> cadena(L& l) {
    std::vector<typename L::Nodo*> nodos;
    for (auto* p = l.raiz(); p != nullptr; p = L::prox(p)) {
        nodos.push_back(p);
    }
    return nodos;
}

template <class N>
N* esperado(int donde, const std::vector<N*>& nodos, N* cursorAntes = nullptr) {
    if (donde == kNulo) {
        return nullptr;
    }
    if (donde == kSinCambio) {
        return cursorAntes;
    }
    return nodos.at(static_cast<std::size_t>(donde));
}

template <class L>
void construir(L& l, const Valores& alFrente, const Valores& alFondo) {
    for (std::int16_t x : alFrente) {
        l.insPrimero(x);
    }
    for (std::int16_t x : alFondo) {
        l.insUltimo(x);
    }
}

template <class L>
class Operaciones : public testing::Test {};
using Estilos = testing::Types<EnlacePr, EnlaceCl>;

// Gives gtest's own numbering (the macro's third argument is required under
// -Wpedantic), which CTest turns into names like Operaciones.Borrado<EnlacePr>.
struct Numerados {
    template <class L>
    static std::string GetName(int i) {
        return std::to_string(i);
    }
};
TYPED_TEST_SUITE(Operaciones, Estilos, Numerados);

struct Construccion {
    const char* caso;
    Valores alFrente;  // inserted with insPrimero, in this order
    Valores alFondo;   // then appended with insUltimo, in this order
    const char* linea;
    int vacia;
    int cursor;  // position in the finished chain
};

// clang-format off
const Construccion construcciones[] = {
    {"a new list is empty",                         {},        {},        " \n",                        1, kNulo},
    {"insPrimero reverses the order",               {1, 2, 3}, {},        "3,  2,  1,   \n",             0, kNulo},
    {"insUltimo into an empty list leaves q alone", {},        {7},       "7,   \n",                     0, kNulo},
    {"insUltimo leaves q on the former last node",  {1, 2, 3}, {7, 8, 9}, "3,  2,  1,  7,  8,  9,   \n", 0, 4},
    {"negative and extreme values",                 {},  {-5, -32768, 32767, 0}, "-5,  -32768,  32767,  0,   \n", 0, 2},
};
// clang-format on

TYPED_TEST(Operaciones, Construccion) {
    for (const Construccion& c : construcciones) {
        SCOPED_TRACE(c.caso);
        TypeParam l;
        construir(l, c.alFrente, c.alFondo);
        EXPECT_EQ(linea(l), c.linea);
        EXPECT_EQ(l.vacia(), c.vacia);
        EXPECT_EQ(l.q(), esperado(c.cursor, cadena(l)));
    }
}

struct Busqueda {
    const char* caso;
    Valores valores;  // appended with insUltimo
    std::int16_t x;
    int encontrado;
    int cursor;
};

// clang-format off
const Busqueda busquedas[] = {
    {"a middle value; q on its predecessor",     {3, 2, 1, 7, 8, 9}, 7, 3,     2},
    {"the first of two equal values",            {4, 7, 5, 7},       7, 1,     0},
    {"an absent value; q on the last node",      {3, 2, 1},          5, kNulo, 2},
    {"the value of the first node; q not moved", {3, 2, 1},          3, 0,     kSinCambio},
    {"an empty list; q not moved",               {},                 5, kNulo, kSinCambio},
};
// clang-format on

TYPED_TEST(Operaciones, Busqueda) {
    for (const Busqueda& b : busquedas) {
        SCOPED_TRACE(b.caso);
        TypeParam l;
        construir(l, {}, b.valores);
        const auto nodos = cadena(l);
        auto* cursorAntes = l.q();

        EXPECT_EQ(l.loEncuentro(b.x), esperado(b.encontrado, nodos));
        EXPECT_EQ(l.q(), esperado(b.cursor, nodos, cursorAntes));
        EXPECT_EQ(cadena(l), nodos);
    }
}

struct Borrado {
    const char* caso;
    Valores alFrente;
    Valores alFondo;
    std::int16_t x;
    int devuelto;
    const char* linea;  // after the removal
    int cursor;
};

// clang-format off
const Borrado borrados[] = {
    {"middle value: predecessor returned", {1, 2, 3}, {7, 8, 9},    7, 2,     "3,  2,  1,  8,  9,   \n", 2},
    {"last node: chain one node shorter",  {},        {3, 2, 1},    1, 1,     "3,  2,   \n",             1},
    {"only the first of equal values",     {},        {4, 7, 5, 7}, 7, 0,     "4,  5,  7,   \n",         0},
    {"absent value: nothing changes",      {},        {3, 2, 1},    5, kNulo, "3,  2,  1,   \n",         2},
    {"empty list",                         {},        {},           5, kNulo, " \n",                    kSinCambio},
    {"first node: new first returned",     {},        {3, 2, 1},    3, 1,     "2,  1,   \n",             kSinCambio},
    {"first node while q is null",         {7, 7},    {},           7, 1,     "7,   \n",                 kNulo},
    {"only node: the list empties",        {9},       {},           9, kNulo, " \n",                    kNulo},
};
// clang-format on

TYPED_TEST(Operaciones, Borrado) {
    for (const Borrado& b : borrados) {
        SCOPED_TRACE(b.caso);
        TypeParam l;
        construir(l, b.alFrente, b.alFondo);
        auto nodos = cadena(l);
        auto* cursorAntes = l.q();
        const long bloquesAntes = bloquesVivos();
        auto* devuelto = l.loBorramos(b.x);
        const long liberados = bloquesAntes - bloquesVivos();

        EXPECT_EQ(devuelto, esperado(b.devuelto, nodos));
        EXPECT_EQ(linea(l), b.linea);
        EXPECT_EQ(l.q(), esperado(b.cursor, nodos, cursorAntes));

        // The removed node is released, and every other node keeps its place.
        Valores valores(b.alFrente.rbegin(), b.alFrente.rend());
        valores.insert(valores.end(), b.alFondo.begin(), b.alFondo.end());
        const auto quitado = std::find(valores.begin(), valores.end(), b.x);
        const bool habia = quitado != valores.end();
        if (habia) {
            nodos.erase(nodos.begin() + (quitado - valores.begin()));
        }
        EXPECT_EQ(cadena(l), nodos);
        EXPECT_EQ(liberados, habia ? 1 : 0);
    }
}

// Appends leave q on the second node; removing from the front then releases
// the node q stands on, and the removals after it must not touch q.
TYPED_TEST(Operaciones, BorradoDelFrenteConCursorLiberado) {
    TypeParam l;
    construir(l, {}, {1, 2, 3});
    const auto nodos = cadena(l);

    EXPECT_EQ(l.loBorramos(1), nodos[1]);
    EXPECT_EQ(l.loBorramos(2), nodos[2]);
    EXPECT_EQ(l.loBorramos(3), nullptr);
    EXPECT_EQ(l.vacia(), 1);
    EXPECT_EQ(linea(l), " \n");
}

struct FalloDeReserva {
    const char* caso;
    Valores valores;  // appended with insUltimo
    bool alFrente;    // the failing call: insPrimero, or else insUltimo
    int cursor;
};

// clang-format off
const FalloDeReserva fallos[] = {
    {"insPrimero",                               {3, 2, 1}, true,  kSinCambio},
    {"insUltimo, after q reached the last node", {3, 2, 1}, false, 2},
    {"insUltimo into an empty list",             {},        false, kNulo},
};
// clang-format on

TYPED_TEST(Operaciones, FalloDeReserva) {
    for (const FalloDeReserva& f : fallos) {
        SCOPED_TRACE(f.caso);
        TypeParam l;
        construir(l, {}, f.valores);
        const auto nodos = cadena(l);
        auto* cursorAntes = l.q();
        const long bloquesAntes = bloquesVivos();

        fallarLaProximaReserva();
        if (f.alFrente) {
            EXPECT_THROW(l.insPrimero(4), std::bad_alloc);
        } else {
            EXPECT_THROW(l.insUltimo(4), std::bad_alloc);
        }
        EXPECT_EQ(cadena(l), nodos);
        EXPECT_EQ(l.q(), esperado(f.cursor, nodos, cursorAntes));
        EXPECT_EQ(bloquesVivos(), bloquesAntes);
    }
}

// borrLista and the destructor of cl::Lista are the two ways a list is erased.
const std::size_t largos[] = {0, 1, 5};

TEST(BorrLista, LiberaCadaNodoYDejaLaListaVacia) {
    for (std::size_t largo : largos) {
        SCOPED_TRACE(largo);
        EnlacePr l;
        construir(l, {}, Valores(largo, 7));
        auto* cursorAntes = l.q();
        const long bloquesAntes = bloquesVivos();

        pr::borrLista(l.lista);
        EXPECT_EQ(bloquesVivos(), bloquesAntes - static_cast<long>(largo));
        EXPECT_EQ(l.raiz(), nullptr);
        EXPECT_EQ(l.q(), cursorAntes);
        EXPECT_EQ(l.vacia(), 1);
        EXPECT_EQ(linea(l), " \n");
    }
}

TEST(DestructorDeLista, LiberaCadaNodo) {
    for (std::size_t largo : largos) {
        SCOPED_TRACE(largo);
        const long bloquesAntes = bloquesVivos();
        {
            cl::Lista list;
            for (std::size_t i = 0; i < largo; i++) {
                list.insUltimo(7);
            }
            EXPECT_EQ(bloquesVivos(), bloquesAntes + static_cast<long>(largo));
        }
        EXPECT_EQ(bloquesVivos(), bloquesAntes);
    }
}

}  // namespace
