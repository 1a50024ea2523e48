// The list operations of both programs, run from the same tables of cases.
#include "../comun/listas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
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

// The case descriptions and the failure messages are in Spanish: they are what
// a student reads when a change made in an exercise breaks a test.

struct Construccion {
    const char* caso;
    Valores alFrente;  // inserted with insPrimero, in this order
    Valores alFondo;   // then appended with insUltimo, in this order
    const char* linea;
    int vacia;
};

// clang-format off
const Construccion construcciones[] = {
    {"una lista nueva está vacía",      {},        {},                     " \n",                           1},
    {"insPrimero invierte el orden",    {1, 2, 3}, {},                     "3,  2,  1,   \n",               0},
    {"insUltimo en una lista vacía",    {},        {7},                    "7,   \n",                       0},
    {"insUltimo después de insPrimero", {1, 2, 3}, {7, 8, 9},              "3,  2,  1,  7,  8,  9,   \n",   0},
    {"valores negativos y extremos",    {},        {-5, -32768, 32767, 0}, "-5,  -32768,  32767,  0,   \n", 0},
};
// clang-format on

TYPED_TEST(Operaciones, Construccion) {
    for (const Construccion& c : construcciones) {
        SCOPED_TRACE(c.caso);
        TypeParam l;
        construir(l, c.alFrente, c.alFondo);
        EXPECT_EQ(linea(l), c.linea)
            << "insPrimero agrega cada valor al principio de la lista, e insUltimo al final";
        EXPECT_EQ(l.vacia(), c.vacia) << "vacia devuelve 1 si la lista no tiene nodos, y 0 si no";
    }
}

// Where insUltimo leaves q is a side effect of its walk along the chain: q
// trails p and stops on the last node. A list that keeps a pointer to its last
// node (exercise 4) no longer walks, so this test is expected to fail then;
// the other tests here leave that side effect out.
struct CursorTrasInsUltimo {
    const char* caso;
    Valores alFrente;
    Valores alFondo;
    bool sinMemoria;  // the last append runs out of memory: the chain ends before it
    int cursor;       // position in the finished chain
};

// clang-format off
const CursorTrasInsUltimo cursoresTrasInsUltimo[] = {
    {"insUltimo en una lista vacía no mueve q",          {},        {7},                    false, kNulo},
    {"insUltimo deja q en el que era el último nodo",    {1, 2, 3}, {7, 8, 9},              false, 4},
    {"con valores negativos y extremos",                 {},        {-5, -32768, 32767, 0}, false, 2},
    {"sin memoria, q queda en el último nodo recorrido", {},        {3, 2, 1, 4},           true,  2},
};
// clang-format on

TYPED_TEST(Operaciones, CursorTrasInsUltimo) {
    for (const CursorTrasInsUltimo& c : cursoresTrasInsUltimo) {
        SCOPED_TRACE(c.caso);
        TypeParam l;
        Valores alFondo = c.alFondo;
        if (c.sinMemoria) {
            alFondo.pop_back();
        }
        construir(l, c.alFrente, alFondo);
        if (c.sinMemoria) {
            fallarLaProximaReserva();
            EXPECT_THROW(l.insUltimo(c.alFondo.back()), std::bad_alloc);
        }
        EXPECT_EQ(l.q(), esperado(c.cursor, cadena(l)))
            << "insUltimo recorre la cadena y deja q en el que era el último nodo. Si agregaste "
               "un puntero al último nodo (ejercicio 4), insUltimo ya no recorre y esta prueba "
               "falla: es lo esperado";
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
    {"un valor del medio; q en el nodo anterior", {3, 2, 1, 7, 8, 9}, 7, 3,     2},
    {"el primero de dos valores iguales",         {4, 7, 5, 7},       7, 1,     0},
    {"un valor ausente; q en el último nodo",     {3, 2, 1},          5, kNulo, 2},
    {"el valor del primer nodo; q no se mueve",   {3, 2, 1},          3, 0,     kSinCambio},
    {"una lista vacía; q no se mueve",            {},                 5, kNulo, kSinCambio},
};
// clang-format on

TYPED_TEST(Operaciones, Busqueda) {
    for (const Busqueda& b : busquedas) {
        SCOPED_TRACE(b.caso);
        TypeParam l;
        construir(l, {}, b.valores);
        const auto nodos = cadena(l);
        auto* cursorAntes = l.q();

        EXPECT_EQ(l.loEncuentro(b.x), esperado(b.encontrado, nodos))
            << "loEncuentro devuelve el primer nodo que guarda el valor, o null si ninguno";
        EXPECT_EQ(l.q(), esperado(b.cursor, nodos, cursorAntes))
            << "loEncuentro deja q en el nodo anterior al que se detuvo, y no lo mueve si se "
               "detuvo en el primero";
        EXPECT_EQ(cadena(l), nodos) << "buscar no cambia la cadena";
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
    {"un valor del medio: devuelve el nodo anterior",     {1, 2, 3}, {7, 8, 9},    7, 2,     "3,  2,  1,  8,  9,   \n", 2},
    {"el último nodo: la cadena queda un nodo más corta", {},        {3, 2, 1},    1, 1,     "3,  2,   \n",             1},
    {"solo el primero de dos valores iguales",            {},        {4, 7, 5, 7}, 7, 0,     "4,  5,  7,   \n",         0},
    {"un valor ausente: nada cambia",                     {},        {3, 2, 1},    5, kNulo, "3,  2,  1,   \n",         2},
    {"una lista vacía",                                   {},        {},           5, kNulo, " \n",                    kSinCambio},
    {"el primer nodo: devuelve el nuevo primero",         {},        {3, 2, 1},    3, 1,     "2,  1,   \n",             kSinCambio},
    {"el primer nodo con q null",                         {7, 7},    {},           7, 1,     "7,   \n",                 kNulo},
    {"el único nodo: la lista queda vacía",               {9},       {},           9, kNulo, " \n",                    kNulo},
};
// clang-format on

TYPED_TEST(Operaciones, Borrado) {
    for (const Borrado& b : borrados) {
        SCOPED_TRACE(b.caso);
        TypeParam l;
        construir(l, b.alFrente, b.alFondo);
        auto nodos = cadena(l);
        auto* cursorAntes = l.q();
        typename TypeParam::Nodo* devuelto = nullptr;
        const Bloques bloques = contarBloques([&] { devuelto = l.loBorramos(b.x); });

        EXPECT_EQ(devuelto, esperado(b.devuelto, nodos))
            << "loBorramos devuelve el nodo anterior al quitado; si quitó el primero, el nuevo "
               "primer nodo (null si la lista quedó vacía); y null si no encontró el valor";
        EXPECT_EQ(linea(l), b.linea) << "loBorramos quita solo el primer nodo que guarda el valor";
        EXPECT_EQ(l.q(), esperado(b.cursor, nodos, cursorAntes))
            << "loBorramos deja q donde lo deja loEncuentro: en el nodo anterior al quitado (en el "
               "último si no encontró el valor), y no lo mueve si quitó el primero";

        // The removed node is released, and every other node keeps its place.
        Valores valores(b.alFrente.rbegin(), b.alFrente.rend());
        valores.insert(valores.end(), b.alFondo.begin(), b.alFondo.end());
        const auto quitado = std::find(valores.begin(), valores.end(), b.x);
        const bool habia = quitado != valores.end();
        if (habia) {
            nodos.erase(nodos.begin() + (quitado - valores.begin()));
        }
        EXPECT_EQ(cadena(l), nodos)
            << "los demás nodos siguen en la cadena, en su lugar: se reenlazan, no se copian";
        EXPECT_EQ(bloques.liberados, habia ? 1 : 0) << "el nodo quitado se libera, y solo ese";
        EXPECT_EQ(bloques.reservados, 0) << "quitar un nodo no reserva memoria";
    }
}

// q stands on the second node; removing the first node then leaves q on a
// released node, and the removals after it, each of the first node, must not
// read or write through q.
TYPED_TEST(Operaciones, BorradoDelFrenteConCursorLiberado) {
    TypeParam l;
    construir(l, {}, {1, 2, 3});
    const auto nodos = cadena(l);
    l.loEncuentro(3);
    ASSERT_EQ(l.q(), nodos[1]);

    EXPECT_EQ(l.loBorramos(1), nodos[1]) << "al quitar el primer nodo, devuelve el nuevo primero";
    EXPECT_EQ(l.loBorramos(2), nodos[2]) << "al quitar el primer nodo, devuelve el nuevo primero";
    EXPECT_EQ(l.loBorramos(3), nullptr) << "al quitar el único nodo, la lista queda vacía: null";
    EXPECT_EQ(l.vacia(), 1);
    EXPECT_EQ(linea(l), " \n");
}

// The usual mistake with a pointer to the last node (exercise 4): it is not
// updated when the last node goes, so it still points at a released node, and
// the next append is linked to that node instead of to the chain. The
// replaced allocator of these tests does not hand that address out again, so
// the mistake shows in every build, and AddressSanitizer reports the write.
struct AgregadoTrasQuitar {
    const char* caso;
    Valores alFrente;
    Valores alFondo;
    Valores quitados;   // removed with loBorramos, in this order
    bool borrar;        // then the list is erased with borrLista
    bool insPrimero;    // then insPrimero 5, if set, before insUltimo 6
    const char* linea;  // after those
};

// clang-format off
const AgregadoTrasQuitar agregadosTrasQuitar[] = {
    {"se quitó el último nodo",                         {},  {3, 2, 1}, {1},       false, true,  "5,  3,  2,  6,   \n"},
    {"se quitaron los dos últimos nodos",               {},  {3, 2, 1}, {1, 2},    false, true,  "5,  3,  6,   \n"},
    {"se quitó el único nodo, agregado con insUltimo",  {},  {7},       {7},       false, true,  "5,  6,   \n"},
    {"se quitó el único nodo, agregado con insPrimero", {7}, {},        {7},       false, true,  "5,  6,   \n"},
    {"se quitaron todos los nodos, desde el último",    {},  {3, 2, 1}, {1, 2, 3}, false, true,  "5,  6,   \n"},
    {"borrLista vació la lista",                        {1}, {2, 3},    {},        true,  true,  "5,  6,   \n"},
    {"borrLista vació una lista de un solo nodo",       {},  {4},       {},        true,  true,  "5,  6,   \n"},
    {"se quitó el primer nodo: el último sigue igual",  {},  {3, 2, 1}, {3},       false, true,  "5,  2,  1,  6,   \n"},
    {"se quitó un nodo del medio",                      {},  {3, 2, 1}, {2},       false, true,  "5,  3,  1,  6,   \n"},
    {"se quitó el último nodo; después solo insUltimo", {},  {3, 2, 1}, {1},       false, false, "3,  2,  6,   \n"},
    {"se quitó el único nodo; después solo insUltimo",  {},  {7},       {7},       false, false, "6,   \n"},
    {"borrLista; después solo insUltimo",               {},  {3, 2, 1}, {},        true,  false, "6,   \n"},
};
// clang-format on

TYPED_TEST(Operaciones, InsUltimoTrasQuitarElUltimo) {
    for (const AgregadoTrasQuitar& a : agregadosTrasQuitar) {
        SCOPED_TRACE(a.caso);
        TypeParam l;
        construir(l, a.alFrente, a.alFondo);
        for (std::int16_t x : a.quitados) {
            l.loBorramos(x);
        }
        if (a.borrar) {
            l.borrLista();
        }
        const auto antes = cadena(l);
        const Bloques bloques = contarBloques([&] {
            if (a.insPrimero) {
                l.insPrimero(5);
            }
            l.insUltimo(6);
        });

        EXPECT_EQ(linea(l), a.linea)
            << "el valor agregado con insUltimo tiene que quedar al final de la lista. Si la "
               "lista guarda un puntero al último nodo, ¿lo actualizas al quitar el último nodo, "
               "al quitar el único y en borrLista?";
        const std::size_t nuevos = a.insPrimero ? 2 : 1;
        EXPECT_EQ(bloques.reservados, static_cast<long>(nuevos));
        const auto nodos = cadena(l);
        EXPECT_EQ(nodos.size(), antes.size() + nuevos)
            << "la cadena tiene que tener los nodos que ya estaban y los nuevos";
        if (nodos.size() == antes.size() + nuevos) {
            EXPECT_TRUE(std::equal(antes.begin(), antes.end(), nodos.begin() + (nuevos - 1)))
                << "los nodos que ya estaban siguen en la cadena, en su lugar";
            EXPECT_EQ(TypeParam::info(nodos.back()), 6)
                << "el último nodo de la cadena tiene que ser el que agregó insUltimo";
        }
    }
}

struct CambioDeValor {
    const char* caso;
    Valores valores;  // appended with insUltimo
    std::size_t posicion;
    std::int16_t x;
    const char* linea;
};

// clang-format off
const CambioDeValor cambios[] = {
    {"el primer nodo",    {3, 2, 1}, 0, -32768, "-32768,  2,  1,   \n"},
    {"un nodo del medio", {3, 2, 1}, 1, 32767,  "3,  32767,  1,   \n"},
    {"el último nodo",    {3, 2, 1}, 2, 0,      "3,  2,  0,   \n"},
};
// clang-format on

TYPED_TEST(Operaciones, CambioDeValor) {
    for (const CambioDeValor& c : cambios) {
        SCOPED_TRACE(c.caso);
        TypeParam l;
        construir(l, {}, c.valores);
        const auto nodos = cadena(l);
        auto* nodo = nodos.at(c.posicion);
        const std::int16_t antes = TypeParam::info(nodo);
        const Bloques bloques = contarBloques([&] { TypeParam::setInfo(c.x, nodo); });

        EXPECT_EQ(TypeParam::info(nodo), c.x) << "setInfo cambia el valor que guarda el nodo";
        EXPECT_EQ(linea(l), c.linea) << "setInfo cambia ese valor y ningún otro";
        EXPECT_EQ(cadena(l), nodos) << "setInfo no cambia la cadena";
        EXPECT_EQ(l.loEncuentro(c.x), nodo);
        EXPECT_EQ(l.loEncuentro(antes), nullptr) << "el valor anterior ya no está en la lista";
        EXPECT_EQ(bloques.reservados + bloques.liberados, 0) << "setInfo no reserva ni libera";
    }
}

struct FalloDeReserva {
    const char* caso;
    Valores valores;  // appended with insUltimo
    bool alFrente;    // the failing call: insPrimero, or else insUltimo
};

// clang-format off
const FalloDeReserva fallos[] = {
    {"insPrimero",                   {3, 2, 1}, true},
    {"insPrimero en una lista vacía", {},       true},
    {"insUltimo",                    {3, 2, 1}, false},
    {"insUltimo en una lista vacía", {},        false},
};
// clang-format on

// A call that runs out of memory leaves the list as it was, and usable: the
// next append still goes at the end.
TYPED_TEST(Operaciones, FalloDeReserva) {
    for (const FalloDeReserva& f : fallos) {
        SCOPED_TRACE(std::string("sin memoria en ") + f.caso);
        TypeParam l;
        construir(l, {}, f.valores);
        const auto nodos = cadena(l);
        bool lanzo = false;
        const Bloques bloques = contarBloques([&] {
            fallarLaProximaReserva();
            try {
                if (f.alFrente) {
                    l.insPrimero(4);
                } else {
                    l.insUltimo(4);
                }
            } catch (const std::bad_alloc&) {
                lanzo = true;
            }
        });

        EXPECT_TRUE(lanzo) << "la falta de memoria tiene que llegar a quien llamó";
        EXPECT_EQ(cadena(l), nodos) << "una llamada sin memoria deja la cadena como estaba";
        EXPECT_EQ(bloques.reservados - bloques.liberados, 0) << "y no se queda con memoria";
        EXPECT_EQ(l.vacia(), nodos.empty() ? 1 : 0);

        l.insUltimo(5);
        const auto despues = cadena(l);
        ASSERT_EQ(despues.size(), nodos.size() + 1);
        EXPECT_TRUE(std::equal(nodos.begin(), nodos.end(), despues.begin()));
        EXPECT_EQ(TypeParam::info(despues.back()), 5)
            << "después, insUltimo sigue agregando al final de la lista";
    }
}

// borrLista and the destructor of cl::Lista are the two ways a list is erased.
const std::size_t largos[] = {0, 1, 5};

std::string deNodos(std::size_t largo) {
    return "una lista de " + std::to_string(largo) + (largo == 1 ? " nodo" : " nodos");
}

TEST(BorrLista, LiberaCadaNodoYDejaLaListaVacia) {
    for (std::size_t largo : largos) {
        SCOPED_TRACE(deNodos(largo));
        EnlacePr l;
        construir(l, {}, Valores(largo, 7));
        auto* cursorAntes = l.q();
        const Bloques bloques = contarBloques([&] { pr::borrLista(l.lista); });

        EXPECT_EQ(bloques.liberados, static_cast<long>(largo)) << "borrLista libera cada nodo";
        EXPECT_EQ(bloques.reservados, 0);
        EXPECT_EQ(l.raiz(), nullptr) << "después de borrLista, raiz es null";
        EXPECT_EQ(l.q(), cursorAntes) << "borrLista no mueve q";
        EXPECT_EQ(l.vacia(), 1);
        EXPECT_EQ(linea(l), " \n");
    }
}

TEST(DestructorDeLista, LiberaCadaNodo) {
    for (std::size_t largo : largos) {
        SCOPED_TRACE(deNodos(largo));
        std::optional<cl::Lista> list;
        const Bloques armado = contarBloques([&] {
            list.emplace();
            for (std::size_t i = 0; i < largo; i++) {
                list->insUltimo(7);
            }
        });
        const Bloques destruido = contarBloques([&] { list.reset(); });

        EXPECT_EQ(armado.reservados, static_cast<long>(largo));
        EXPECT_EQ(armado.liberados, 0);
        EXPECT_EQ(destruido.liberados, static_cast<long>(largo))
            << "el destructor de Lista libera cada nodo";
        EXPECT_EQ(destruido.reservados, 0);
    }
}

}  // namespace
