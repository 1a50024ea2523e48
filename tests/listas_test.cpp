// The list operations of both programs, run from the same tables of cases:
// the list line (negative values, -32768 and 32767 included), search and
// removal with duplicates, removal of the last, the first, the only and an
// absent value, setInfo, where the cursor q is left (CursorTrasInsUltimo alone
// pins it after insUltimo), an allocation that fails, and that borrLista and
// the destructor release every node, counting blocks only during the call
// measured.
//
// After the last node, the only node or the whole list is removed, the list
// is filled again and the appended value must end it: that catches a tail
// pointer left on a released node, which in a plain build often works by
// luck, because malloc hands the same block to the next node. So, in a plain
// build, memoria.cpp gives each block of a case pages of its own, never hands
// them out again once released, and makes them unreadable: the first read or
// write of a released node (a tail pointer, a node freed before its prox is
// read, a freed successor left in the chain) stops the case with SIGSEGV,
// said as «usó un nodo que ya se había liberado», and a second release aborts
// it; AddressSanitizer reports the same in the sanitizer presets, with the
// line.
//
// These are the checks of LEEME's exercises: each case runs in a child
// process of its own (aparte.h), so that a crash in a student's list (a null
// pointer, or a released node) fails that case only and names the
// operation it crashed in; what it finds wrong is said in Spanish, the
// operations in traza's words, then what was expected and what happened, for
// at most four cases, since a student reads it.
#include "../comun/listas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "aparte.h"
#include "memoria.h"

namespace {

using Valores = std::vector<std::int16_t>;

// Where a table expects a node pointer: a position in the chain as it stood
// before the operation, or one of these.
constexpr int kNulo = -1;       // a null pointer
constexpr int kSinCambio = -2;  // the cursor as it was before the operation

// A chain longer than this loops back on itself: a wrong relink.
constexpr std::size_t kMaximo = 10000;

// What imprimir wrote, as «...» without its line end.
std::string escrita(std::string linea) {
    if (!linea.empty() && linea.back() == '\n') {
        linea.pop_back();
    }
    return "«" + linea + "»";
}

// A list of either style whose every call is told to the Informe first, in
// the words of traza's files, so that a failure lists what led to it.
template <class L>
class Anotada : public L {
public:
    explicit Anotada(Informe& i) : informe(i) {}
    // The adapter erases its list when the case ends, as each program does:
    // said too, so that a crash there (a node released twice) names it.
    ~Anotada() {
        informe.operacion(std::is_same<L, EnlacePr>::value ? "(al terminar el caso, borrLista)"
                                                           : "(al terminar el caso, ~Lista)");
    }
    Anotada(const Anotada&) = delete;
    Anotada& operator=(const Anotada&) = delete;

    void insPrimero(std::int16_t x) {
        decir("insPrimero", x);
        L::insPrimero(x);
    }
    void insUltimo(std::int16_t x) {
        decir("insUltimo", x);
        L::insUltimo(x);
    }
    typename L::Nodo* loEncuentro(std::int16_t x) {
        decir("loEncuentro", x);
        return L::loEncuentro(x);
    }
    typename L::Nodo* loBorramos(std::int16_t x) {
        decir("loBorramos", x);
        return L::loBorramos(x);
    }
    int vacia() {
        informe.operacion("vacia");
        return L::vacia();
    }
    // Not inlined: g++ 12 at -O2 then takes the Lista that enlacecl's erase
    // starts anew for one it never initialised (-Wmaybe-uninitialized).
    [[gnu::noinline]] void borrLista() {
        informe.operacion("borrLista");
        L::borrLista();
    }
    // What imprimir writes, caught instead of going to the terminal, as
    // «...» without its line end.
    std::string imprimir() {
        informe.operacion("imprimir");
        std::ostringstream salida;
        std::streambuf* antes = std::cout.rdbuf(salida.rdbuf());
        L::imprimir();
        std::cout.rdbuf(antes);
        return escrita(salida.str());
    }

    Informe& informe;

private:
    void decir(const char* operacion, std::int16_t x) {
        char texto[32];
        std::snprintf(texto, sizeof texto, "%s %d", operacion, x);
        informe.operacion(texto);
    }
};

// The nodes from raiz, following prox to the null that ends the chain.
template <class L>
std::vector<typename L::Nodo*> cadena(L& l) {
    std::vector<typename L::Nodo*> nodos;
    for (auto* p = l.raiz(); p != nullptr && nodos.size() < kMaximo; p = L::prox(p)) {
        nodos.push_back(p);
    }
    return nodos;
}

// The chain at one moment, with its values, to name later a node that is no
// longer in it without reading it.
template <class L>
struct Instantanea {
    std::vector<typename L::Nodo*> nodos;
    Valores valores;
};

template <class L>
Instantanea<L> instantanea(L& l) {
    Instantanea<L> foto;
    foto.nodos = cadena(l);
    for (auto* p : foto.nodos) {
        foto.valores.push_back(L::info(p));
    }
    return foto;
}

// A node pointer in words: where it is in the chain now, or where it was.
template <class L>
std::string describir(typename L::Nodo* p, L& l, const Instantanea<L>& antes = {}) {
    if (p == nullptr) {
        return "null";
    }
    const Instantanea<L> ahora = instantanea(l);
    for (std::size_t i = 0; i < ahora.nodos.size(); i++) {
        if (ahora.nodos[i] == p) {
            return "el nodo [" + std::to_string(ahora.valores[i]) + "] (posición " +
                   std::to_string(i + 1) + ")";
        }
    }
    for (std::size_t i = 0; i < antes.nodos.size(); i++) {
        if (antes.nodos[i] == p) {
            return "el nodo que guardaba " + std::to_string(antes.valores[i]) +
                   ", que ya no está en la cadena";
        }
    }
    return "un puntero a un nodo que no está en la cadena";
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
    Casos casos;
    for (const Construccion& c : construcciones) {
        casos.correr(c.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, c.alFrente, c.alFondo);
            informe.igual(l.imprimir(), escrita(c.linea),
                          "insPrimero agrega cada valor al principio de la lista, e insUltimo "
                          "al final");
            informe.igual(std::to_string(l.vacia()), std::to_string(c.vacia),
                          "vacia devuelve 1 si la lista no tiene nodos, y 0 si no");
        });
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
    Casos casos;
    for (const CursorTrasInsUltimo& c : cursoresTrasInsUltimo) {
        casos.correr(c.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            Valores alFondo = c.alFondo;
            if (c.sinMemoria) {
                alFondo.pop_back();
            }
            construir(l, c.alFrente, alFondo);
            if (c.sinMemoria) {
                informe.operacion("(sin memoria para el próximo nodo)");
                fallarLaProximaReserva();
                bool lanzo = false;
                try {
                    l.insUltimo(c.alFondo.back());
                } catch (const std::bad_alloc&) {
                    lanzo = true;
                }
                informe.cierto(lanzo, "que insUltimo lanzara std::bad_alloc", "no lanzó nada",
                               "la falta de memoria tiene que llegar a quien llamó");
            }
            informe.igual("q = " + describir(l.q(), l),
                          "q = " + describir(esperado(c.cursor, cadena(l)), l),
                          "insUltimo recorre la cadena y deja q en el que era el último nodo. "
                          "Si agregaste un puntero al último nodo (ejercicio 4), insUltimo ya no "
                          "recorre y esta prueba falla: es lo esperado");
        });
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
    Casos casos;
    for (const Busqueda& b : busquedas) {
        casos.correr(b.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, {}, b.valores);
            const Instantanea<Anotada<TypeParam>> antes = instantanea(l);
            const auto& nodos = antes.nodos;
            auto* cursorAntes = l.q();

            auto* encontrado = l.loEncuentro(b.x);
            informe.igual(describir(encontrado, l, antes),
                          describir(esperado(b.encontrado, nodos), l, antes),
                          "loEncuentro devuelve el primer nodo que guarda el valor, o null si "
                          "ninguno");
            informe.igual("q = " + describir(l.q(), l, antes),
                          "q = " + describir(esperado(b.cursor, nodos, cursorAntes), l, antes),
                          "loEncuentro deja q en el nodo anterior al que se detuvo, y no lo "
                          "mueve si se detuvo en el primero");
            informe.cierto(cadena(l) == nodos, "la misma cadena de nodos",
                           "otra cadena: " + l.imprimir(), "buscar no cambia la cadena");
        });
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
    Casos casos;
    for (const Borrado& b : borrados) {
        casos.correr(b.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, b.alFrente, b.alFondo);
            const Instantanea<Anotada<TypeParam>> antes = instantanea(l);
            auto nodos = antes.nodos;
            auto* cursorAntes = l.q();
            typename TypeParam::Nodo* devuelto = nullptr;
            const Bloques bloques = contarBloques([&] { devuelto = l.loBorramos(b.x); });

            informe.igual(describir(devuelto, l, antes),
                          describir(esperado(b.devuelto, nodos), l, antes),
                          "loBorramos devuelve el nodo anterior al quitado; si quitó el primero, "
                          "el nuevo primer nodo (null si la lista quedó vacía); y null si no "
                          "encontró el valor");
            informe.igual(l.imprimir(), escrita(b.linea),
                          "loBorramos quita solo el primer nodo que guarda el valor");
            informe.igual("q = " + describir(l.q(), l, antes),
                          "q = " + describir(esperado(b.cursor, nodos, cursorAntes), l, antes),
                          "loBorramos deja q donde lo deja loEncuentro: en el nodo anterior al "
                          "quitado (en el último si no encontró el valor), y no lo mueve si quitó "
                          "el primero");

            // The removed node is released, and every other node keeps its place.
            Valores valores(b.alFrente.rbegin(), b.alFrente.rend());
            valores.insert(valores.end(), b.alFondo.begin(), b.alFondo.end());
            const auto quitado = std::find(valores.begin(), valores.end(), b.x);
            const bool habia = quitado != valores.end();
            if (habia) {
                nodos.erase(nodos.begin() + (quitado - valores.begin()));
            }
            informe.cierto(cadena(l) == nodos, "los mismos nodos de antes, menos el quitado",
                           "otros nodos: " + l.imprimir(),
                           "los demás nodos siguen en la cadena, en su lugar: se reenlazan, no "
                           "se copian");
            informe.igual(std::to_string(bloques.liberados) + " nodos liberados",
                          std::to_string(habia ? 1 : 0) + " nodos liberados",
                          "el nodo quitado se libera, y solo ese");
            informe.igual(std::to_string(bloques.reservados) + " bloques reservados",
                          "0 bloques reservados", "quitar un nodo no reserva memoria");
        });
    }
}

// q stands on the second node; removing the first node then leaves q on a
// released node, and the removals after it, each of the first node, must not
// read or write through q.
TYPED_TEST(Operaciones, BorradoDelFrenteConCursorLiberado) {
    Casos casos;
    casos.correr(
        "quitar el primer nodo tres veces, con q en un nodo liberado", [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, {}, {1, 2, 3});
            const Instantanea<Anotada<TypeParam>> antes = instantanea(l);
            const auto& nodos = antes.nodos;
            l.loEncuentro(3);
            if (!informe.igual("q = " + describir(l.q(), l), "q = " + describir(nodos[1], l),
                               "loEncuentro(3) deja q en el nodo anterior al 3")) {
                return;
            }
            const char* const primero = "al quitar el primer nodo, devuelve el nuevo primero";
            for (std::size_t i = 0; i < 3; i++) {
                auto* devuelto = l.loBorramos(antes.valores[i]);
                informe.igual(
                    describir(devuelto, l, antes),
                    describir(i < 2 ? nodos[i + 1] : nullptr, l, antes),
                    i < 2 ? primero : "al quitar el único nodo, la lista queda vacía: null");
            }
            informe.igual(std::to_string(l.vacia()), "1", "la lista quedó vacía");
            informe.igual(l.imprimir(), "« »", "la lista quedó vacía");
        });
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
    Casos casos;
    for (const AgregadoTrasQuitar& a : agregadosTrasQuitar) {
        casos.correr(a.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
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

            informe.igual(l.imprimir(), escrita(a.linea),
                          "el valor agregado con insUltimo tiene que quedar al final de la lista. "
                          "Si la lista guarda un puntero al último nodo, ¿lo actualizas al quitar "
                          "el último nodo, al quitar el único y en borrLista? ¿Y en insPrimero, "
                          "cuando la lista estaba vacía?");
            const std::size_t nuevos = a.insPrimero ? 2 : 1;
            informe.igual(std::to_string(bloques.reservados) + " nodos nuevos",
                          std::to_string(nuevos) + " nodos nuevos",
                          "cada insPrimero e insUltimo reserva un nodo");
            const auto nodos = cadena(l);
            if (informe.igual(std::to_string(nodos.size()) + " nodos en la cadena",
                              std::to_string(antes.size() + nuevos) + " nodos en la cadena",
                              "la cadena tiene que tener los nodos que ya estaban y los nuevos")) {
                informe.cierto(std::equal(antes.begin(), antes.end(), nodos.begin() + (nuevos - 1)),
                               "los nodos de antes, en su lugar", "otros nodos: " + l.imprimir(),
                               "los nodos que ya estaban siguen en la cadena, en su lugar");
                informe.igual(std::to_string(TypeParam::info(nodos.back())), "6",
                              "el último nodo de la cadena tiene que ser el que agregó insUltimo");
            }
        });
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
    Casos casos;
    for (const CambioDeValor& c : cambios) {
        casos.correr(c.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, {}, c.valores);
            const auto nodos = cadena(l);
            auto* nodo = nodos.at(c.posicion);
            const std::int16_t antes = TypeParam::info(nodo);
            const std::string cambio = "setInfo(" + std::to_string(c.x) +
                                       ") en el nodo de la posición " +
                                       std::to_string(c.posicion + 1);
            informe.operacion(cambio.c_str());
            const Bloques bloques = contarBloques([&] { TypeParam::setInfo(c.x, nodo); });

            informe.igual(std::to_string(TypeParam::info(nodo)), std::to_string(c.x),
                          "setInfo cambia el valor que guarda el nodo");
            informe.igual(l.imprimir(), escrita(c.linea), "setInfo cambia ese valor y ningún otro");
            informe.cierto(cadena(l) == nodos, "la misma cadena de nodos",
                           "otra cadena: " + l.imprimir(), "setInfo no cambia la cadena");
            informe.igual(describir(l.loEncuentro(c.x), l), describir(nodo, l),
                          "loEncuentro halla el valor nuevo en ese nodo");
            informe.igual(describir(l.loEncuentro(antes), l), "null",
                          "el valor anterior ya no está en la lista");
            informe.igual(std::to_string(bloques.reservados + bloques.liberados) + " bloques",
                          "0 bloques", "setInfo no reserva ni libera");
        });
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
    Casos casos;
    for (const FalloDeReserva& f : fallos) {
        casos.correr(std::string("sin memoria en ") + f.caso, [&](Informe& informe) {
            Anotada<TypeParam> l(informe);
            construir(l, {}, f.valores);
            const auto nodos = cadena(l);
            bool lanzo = false;
            const Bloques bloques = contarBloques([&] {
                informe.operacion("(sin memoria para el próximo nodo)");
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

            informe.cierto(lanzo, "std::bad_alloc", "no lanzó nada",
                           "la falta de memoria tiene que llegar a quien llamó");
            informe.cierto(cadena(l) == nodos, "la cadena de antes", "otra: " + l.imprimir(),
                           "una llamada sin memoria deja la cadena como estaba");
            informe.igual(std::to_string(bloques.reservados - bloques.liberados) + " bloques",
                          "0 bloques", "y no se queda con memoria");
            informe.igual(std::to_string(l.vacia()), nodos.empty() ? "1" : "0",
                          "vacia dice lo mismo que antes");

            l.insUltimo(5);
            const auto despues = cadena(l);
            if (informe.igual(std::to_string(despues.size()) + " nodos",
                              std::to_string(nodos.size() + 1) + " nodos",
                              "después, insUltimo sigue agregando un nodo")) {
                informe.cierto(std::equal(nodos.begin(), nodos.end(), despues.begin()),
                               "los nodos de antes, en su lugar", "otros: " + l.imprimir(),
                               "insUltimo no mueve los nodos que ya estaban");
                informe.igual(std::to_string(TypeParam::info(despues.back())), "5",
                              "después, insUltimo sigue agregando al final de la lista");
            }
        });
    }
}

// borrLista and the destructor of cl::Lista are the two ways a list is erased.
const std::size_t largos[] = {0, 1, 5};

std::string deNodos(std::size_t largo) {
    return "una lista de " + std::to_string(largo) + (largo == 1 ? " nodo" : " nodos");
}

TEST(BorrLista, LiberaCadaNodoYDejaLaListaVacia) {
    Casos casos;
    for (std::size_t largo : largos) {
        casos.correr(deNodos(largo), [&](Informe& informe) {
            Anotada<EnlacePr> l(informe);
            construir(l, {}, Valores(largo, 7));
            auto* cursorAntes = l.q();
            const Bloques bloques = contarBloques([&] { l.borrLista(); });

            informe.igual(std::to_string(bloques.liberados) + " nodos liberados",
                          std::to_string(largo) + " nodos liberados", "borrLista libera cada nodo");
            informe.igual(std::to_string(bloques.reservados) + " bloques reservados",
                          "0 bloques reservados", "borrLista no reserva memoria");
            informe.cierto(l.raiz() == nullptr, "raiz = null", "raiz = otro puntero",
                           "después de borrLista, raiz es null");
            informe.cierto(l.q() == cursorAntes, "q donde estaba", "q en otro lugar",
                           "borrLista no mueve q");
            informe.igual(std::to_string(l.vacia()), "1",
                          "después de borrLista, la lista está vacía");
            informe.igual(l.imprimir(), "« »", "después de borrLista, la lista está vacía");
        });
    }
}

TEST(DestructorDeLista, LiberaCadaNodo) {
    Casos casos;
    for (std::size_t largo : largos) {
        casos.correr(deNodos(largo), [&](Informe& informe) {
            std::optional<cl::Lista> list;
            const Bloques armado = contarBloques([&] {
                informe.operacion("Lista list;");
                list.emplace();
                for (std::size_t i = 0; i < largo; i++) {
                    informe.operacion("list.insUltimo(7);");
                    list->insUltimo(7);
                }
            });
            informe.operacion("list.~Lista();");
            const Bloques destruido = contarBloques([&] { list.reset(); });

            informe.igual(std::to_string(armado.reservados) + " nodos reservados",
                          std::to_string(largo) + " nodos reservados",
                          "cada insUltimo reserva un nodo");
            informe.igual(std::to_string(armado.liberados) + " liberados", "0 liberados",
                          "armar la lista no libera nada");
            informe.igual(std::to_string(destruido.liberados) + " nodos liberados",
                          std::to_string(largo) + " nodos liberados",
                          "el destructor de Lista libera cada nodo");
            informe.igual(std::to_string(destruido.reservados) + " bloques reservados",
                          "0 bloques reservados", "el destructor no reserva memoria");
        });
    }
}

}  // namespace
