// Both list programs in one binary, for the tests, the benchmark and traza.
//
// Each program is one source file with its own Nodo, Lista and main, so each
// is included whole inside a namespace of its own (pr, cl), where its main is
// an ordinary function. The standard headers the programs use are included
// first, so the inclusions inside the namespaces add none of them again.
#ifndef ENLACE_COMUN_LISTAS_H
#define ENLACE_COMUN_LISTAS_H

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

// traza's CMake build includes instead the copies with a probe before each
// line (lineas/sondas/generar.py writes them into the build folder).
#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#define ENLACE_PR "sondas/enlacepr.cpp"
#define ENLACE_CL "sondas/enlacecl.cpp"
#else
#define ENLACE_PR "../enlacepr/enlacepr.cpp"
#define ENLACE_CL "../enlacecl/enlacecl.cpp"
#endif

namespace pr {
#include ENLACE_PR
}

namespace cl {
#include ENLACE_CL

// cl::Lista keeps raiz and q private. The tests read them without a hook in
// the program: an explicit instantiation may name private members, and the
// friend it defines hands out the member pointer.
struct RaizDe {
    friend Nodo* Lista::*campo(RaizDe);
};
struct CursorDe {
    friend Nodo* Lista::*campo(CursorDe);
};
template <typename Etiqueta, Nodo* Lista::*miembro>
struct Abrir {
    friend Nodo* Lista::*campo(Etiqueta) { return miembro; }
};
template struct Abrir<RaizDe, &Lista::raiz>;
template struct Abrir<CursorDe, &Lista::q>;
}  // namespace cl

// Lista's members besides raiz and q, by name: its node pointers and its
// integers. The probed copies carry a table of them, written from the
// program's own declarations; the programs alone have none, and only raiz and
// q are drawn.
using PunterosPropios = std::vector<std::pair<const char*, const void*>>;
using EnterosPropios = std::vector<std::pair<const char*, long long>>;
template <class Nodo, class Tabla, class Lista>
PunterosPropios punterosPropios(const Lista& lista) {
#ifdef ENLACE_CON_SONDAS
    PunterosPropios punteros;
    for (const auto& p : Tabla::punteros(lista)) {
        punteros.push_back({p.first, static_cast<const Nodo*>(p.second)});
    }
    return punteros;
#else
    (void)lista;
    return {};
#endif
}
template <class Tabla, class Lista>
EnterosPropios enterosPropios(const Lista& lista) {
#ifdef ENLACE_CON_SONDAS
    return Tabla::enteros(lista);
#else
    (void)lista;
    return {};
#endif
}

// One list of either style behind the same calls, so that one table of cases
// runs against both programs. The adapter owns its list and releases it;
// borrLista erases it the way each program does. q() is writable, for traza.
struct EnlacePr {
    using Nodo = pr::Nodo;
#ifdef ENLACE_CON_SONDAS
    using Tabla = pr::TrazaMiembros;
#else
    using Tabla = void;
#endif

    pr::Lista lista;

    EnlacePr() = default;
    EnlacePr(const EnlacePr&) = delete;
    EnlacePr& operator=(const EnlacePr&) = delete;
    ~EnlacePr() { pr::borrLista(lista); }

    void insPrimero(std::int16_t x) { pr::insPrimero(x, lista); }
    void insUltimo(std::int16_t x) { pr::insUltimo(x, lista); }
    Nodo* loEncuentro(std::int16_t x) { return pr::loEncuentro(x, lista); }
    Nodo* loBorramos(std::int16_t x) { return pr::loBorramos(x, lista); }
    int vacia() { return pr::vacia(lista); }
    void imprimir() { pr::imprimir(lista); }
    void borrLista() { pr::borrLista(lista); }

    PunterosPropios punteros() const { return punterosPropios<Nodo, Tabla>(lista); }
    EnterosPropios enteros() const { return enterosPropios<Tabla>(lista); }
    Nodo* raiz() { return lista.raiz; }
    Nodo*& q() { return lista.q; }
    static std::int16_t info(Nodo* p) { return pr::getInfo(p); }
    static Nodo* prox(Nodo* p) { return pr::getProx(p); }
    static void setInfo(std::int16_t x, Nodo* p) { pr::setInfo(x, p); }
};

struct EnlaceCl {
    using Nodo = cl::Nodo;
#ifdef ENLACE_CON_SONDAS
    using Tabla = cl::TrazaMiembros;
#else
    using Tabla = void;
#endif

    // Held in an optional so that borrLista can run the destructor and start
    // a new Lista, the only way the class program erases a list.
    std::optional<cl::Lista> list{std::in_place};

    void insPrimero(std::int16_t x) { list->insPrimero(x); }
    void insUltimo(std::int16_t x) { list->insUltimo(x); }
    Nodo* loEncuentro(std::int16_t x) { return list->loEncuentro(x); }
    Nodo* loBorramos(std::int16_t x) { return list->loBorramos(x); }
    int vacia() { return list->vacia(); }
    void imprimir() { list->imprimir(); }
    void borrLista() {
        list.reset();
        list.emplace();
    }

    PunterosPropios punteros() const { return punterosPropios<Nodo, Tabla>(*list); }
    EnterosPropios enteros() const { return enterosPropios<Tabla>(*list); }
    Nodo* raiz() { return *list.*campo(cl::RaizDe{}); }
    Nodo*& q() { return *list.*campo(cl::CursorDe{}); }
    static std::int16_t info(Nodo* p) { return p->getInfo(); }
    static Nodo* prox(Nodo* p) { return p->getProx(); }
    static void setInfo(std::int16_t x, Nodo* p) { p->setInfo(x); }
};

#endif
