// The probes that lineas/sondas/generar.py puts in the copies of the programs
// that traza runs: before each line where gdb would stop, a call that notes
// the stop as data (the line, the chain, where each pointer stands), which
// the core takes after the call (sondeo.cpp), while traza --lineas records.
// Otherwise each probe only tests a flag.
//
// No probe calls operator new while a list's call runs: it would hand out
// the blocks that the list's recycling keeps (reciclaje.h), and a new node
// would not get the address it gets under gdb. Their room grows with malloc's
// realloc, as the recycling's own does, which no list's node comes from.
#ifndef ENLACE_TRAZA_SONDAS_SONDAS_H
#define ENLACE_TRAZA_SONDAS_SONDAS_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../../nucleo/dibujo.h"

namespace traza {
namespace sondas {

// A program's file as the copy knows it: its name and its lines.
struct Archivo {
    const char* nombre;
    const char* const* lineas;
    long cuantas;
};

// How gdb meets a function: a call traza makes (its breakpoints) and steps
// into from others; one traza makes but gdb steps over from others (vacia);
// one it only steps into (setProx).
enum Clase { kTrazable, kSoloTrazada, kAnidada };

// The nodes' fields, for the copies' Nodo (each declares it a friend).
struct Acceso {
    template <class Nodo>
    static std::int16_t info(const Nodo* p) {
        return p->info;
    }
    template <class Nodo>
    static const void* prox(const Nodo* p) {
        return p->prox;
    }
    template <class Nodo>
    static const void* campoProx(const Nodo* p) {
        return &p->prox;
    }
};

// Lista's members besides raiz and q, as a copy's table (its TrazaMiembros,
// written from Lista's declarations) reads them at a stop: each node
// pointer's field, then each integer's value, in declaration order.
class Miembros {
public:
    static constexpr std::size_t kMas = 32;  // more are left out
    template <class Nodo>
    void puntero(const char* nombre, Nodo* const* campo) {
        if (cuantosPunteros < kMas) {
            nombres[cuantosPunteros] = nombre;
            campos[cuantosPunteros++] = campo;
        }
    }
    template <class T>
    void entero(const char* nombre, const T& valor) {
        if (cuantosEnteros < kMas) {
            nombresDeEnteros[cuantosEnteros] = nombre;
            enteros[cuantosEnteros++] = static_cast<long long>(valor);
        }
    }
    const char* nombres[kMas];
    const void* campos[kMas];  // each a Nodo* const*
    std::size_t cuantosPunteros = 0;
    const char* nombresDeEnteros[kMas];
    long long enteros[kMas];
    std::size_t cuantosEnteros = 0;
};
using LeerMiembros = void (*)(const void* lista, Miembros& miembros);

// Room that grows by malloc's realloc, never by operator new: for the
// probes' records, of trivially copyable T. A push that finds no memory
// leaves it as it was and says so.
template <class T>
struct Tira {
    T* datos = nullptr;
    std::size_t cuantos = 0;
    std::size_t capacidad = 0;

    bool poner(const T& t) {
        if (cuantos == capacidad && !crecer(cuantos + 1)) {
            return false;
        }
        datos[cuantos++] = t;
        return true;
    }
    bool crecer(std::size_t hasta) {
        if (hasta <= capacidad) {
            return true;
        }
        std::size_t nueva = capacidad < 64 ? 64 : capacidad;
        while (nueva < hasta) {
            nueva *= 2;
        }
        void* mas = std::realloc(datos, nueva * sizeof(T));
        if (mas == nullptr) {
            return false;
        }
        datos = static_cast<T*>(mas);
        capacidad = nueva;
        return true;
    }
    void soltar() {
        std::free(datos);
        *this = Tira{};
    }
};

// One stop as the probes note it: the line, its chain (nodos values from
// valores[desde]), raiz and q, its locals (from locales[primerLocal] to the
// next stop's first) and the list's own members (the same, from propios).
struct Apunte {
    int paso;
    const Archivo* archivo;
    long linea;
    std::size_t desde;
    std::size_t nodos;
    Donde raiz;
    Donde q;
    std::size_t primerLocal;
    std::size_t primerPropio;
};

// One node pointer of the running function at a stop; funcion names the
// function it belongs to when that one was called by the traced call.
struct LocalApuntado {
    const char* nombre;
    const char* funcion;
    Donde donde;
    // A Nodo**: what it points at (its miembro, when it is a member, by name).
    bool doble;
    Destino::Estado destino;
    std::size_t posicion;
    const char* miembro;
};

// One of Lista's own members at a stop: a node pointer, or an integer.
struct Propio {
    const char* nombre;
    bool entero;
    Donde donde;
    long long valor;
};

// What the probes know of the traced call and where they note its stops.
struct Estado {
    bool grabando = false;       // traza --lineas is recording
    int profundidad = 0;         // the traced call's frames now running
    const void* raiz = nullptr;  // the traced list's raiz and q, each a Nodo* const*
    const void* q = nullptr;
    const void* (*puntero)(const void*) = nullptr;  // reads raiz or q, for that Nodo
    std::int16_t (*info)(const void*) = nullptr;    // a node's fields
    const void* (*prox)(const void*) = nullptr;
    const void* (*campoProx)(const void*) = nullptr;  // a node's prox field
    const void* lista = nullptr;                      // the traced list, for leerMiembros
    LeerMiembros leerMiembros = nullptr;

    // The members left on a released node, by place among the node pointers:
    // the address and its release's number (0 before the call). Such a member
    // is still released, even once a new node takes that address, until the
    // program writes it.
    struct Pegado {
        const void* direccion;
        long numero;
    };
    Pegado pegados[Miembros::kMas] = {};

    // The chain at the current stop, and at the one before, whose values a
    // stop shares when its chain is the same or a tail of it (most stops).
    Tira<const void*> direcciones;
    Tira<const void*> previas;
    bool hayPrevia = false;

    // The nodes the call has released (gdb notes each operator delete),
    // each with its release's number in the call, from 1: the identity a
    // stop gives it.
    struct Liberado {
        const void* direccion;
        long numero;
    };
    Tira<Liberado> liberados;
    long bajas = 0;  // the call's releases so far

    // The stops noted since the core last took them, at most tope in all:
    // lleno once one more was met, sinMemoria once room could not grow, and
    // then no more are noted.
    Tira<Apunte> paradas;
    Tira<std::int16_t> valores;
    Tira<LocalApuntado> locales;
    Tira<Propio> propios;
    std::size_t tope = 0;
    std::size_t anotadas = 0;
    bool lleno = false;
    bool sinMemoria = false;
};
Estado& estado();

// One frame of a program's function. The traced call's first frame names
// the list (raiz and q); the frames it enters do not need to.
class Marco {
public:
    template <class Nodo>
    Marco(const Archivo& archivo, const char* funcion, Clase clase, Nodo* const* raiz,
          Nodo* const* q, const void* lista = nullptr, LeerMiembros leer = nullptr)
        : archivo(archivo), funcion(funcion) {
        entrar(clase, raiz, q,
               Lector{&leerPuntero<Nodo>, &leerInfo<Nodo>, &leerProx<Nodo>, &leerCampoProx<Nodo>,
                      lista, leer});
    }
    Marco(const Archivo& archivo, const char* funcion, Clase clase)
        : archivo(archivo), funcion(funcion) {
        entrar(clase, nullptr, nullptr, Lector{});
    }
    ~Marco() {
        if (activo) {
            estado().profundidad--;
        }
    }
    Marco(const Marco&) = delete;
    Marco& operator=(const Marco&) = delete;

    const Archivo& archivo;
    const char* funcion;  // its name, without its class
    bool activo = false;
    bool anidado = false;  // called by the traced call, not by traza
    long ultima = 0;       // the line of this frame's last stop
    // The lines this frame has stopped at before its last stop.
    static constexpr std::size_t kLineas = 256;
    long vistas[kLineas] = {};
    std::size_t cuantasVistas = 0;

    bool vista(long linea) const;
    bool parar(long linea);  // notes the stop; false if it is not recorded

private:
    struct Lector {
        const void* (*puntero)(const void*) = nullptr;
        std::int16_t (*info)(const void*) = nullptr;
        const void* (*prox)(const void*) = nullptr;
        const void* (*campoProx)(const void*) = nullptr;
        const void* lista = nullptr;
        LeerMiembros leerMiembros = nullptr;
    };
    template <class Nodo>
    static const void* leerPuntero(const void* campo) {
        return *static_cast<Nodo* const*>(campo);
    }
    template <class Nodo>
    static std::int16_t leerInfo(const void* p) {
        return Acceso::info(static_cast<const Nodo*>(p));
    }
    template <class Nodo>
    static const void* leerProx(const void* p) {
        return Acceso::prox(static_cast<const Nodo*>(p));
    }
    template <class Nodo>
    static const void* leerCampoProx(const void* p) {
        return Acceso::campoProx(static_cast<const Nodo*>(p));
    }
    void entrar(Clase clase, const void* raiz, const void* q, const Lector& lector);
};

// One of the running function's node pointers: its name, the variable (a
// Nodo* const*, read as gdb reads it: a released node's address is only
// compared), and the line of its declaration (0 for an argument).
// A Nodo** (doble) is the same, its variable a Nodo** const*.
struct Local {
    const char* nombre;
    const void* variable;
    long linea;
    bool doble;
};
template <class Nodo>
Local local(const char* nombre, Nodo* const* variable, long linea) {
    return Local{nombre, variable, linea, false};
}
template <class Nodo>
Local doble(const char* nombre, Nodo** const* variable, long linea) {
    return Local{nombre, variable, linea, true};
}

void anotarLocal(const Marco& marco, const Local& local);

// The stop before line linea of the frame, with the frame's node pointers.
template <class... Locales>
void parada(Marco& marco, long linea, const Locales&... locales) {
    if (!marco.activo || linea == marco.ultima) {
        return;
    }
    if (!marco.parar(linea)) {
        return;
    }
    const Local todos[] = {Local{nullptr, nullptr, 0, false}, locales...};
    for (const Local& l : todos) {
        if (l.nombre != nullptr) {
            anotarLocal(marco, l);
        }
    }
}

// What the copies' new and delete pass through.
void notarNuevo(const void* p);
void notarLiberado(const void* p);
template <class T>
T* nuevo(T* p) {
    notarNuevo(p);
    return p;
}
template <class T>
T* liberado(T* p) {
    notarLiberado(p);
    return p;
}

// A copy that the generator wrote without probes says why, before main runs:
// traza --lineas then says it (sin() is null when both copies have probes).
class SinSondas {
public:
    explicit SinSondas(const char* motivo);
    static const char* sin();
};

// The program's file that a copy was written from, as it was then (its
// path, size and FNV-1a hash): traza --lineas warns when it has changed
// (docs/arquitectura.md, "The stale-build check").
struct Origen {
    Origen(const char* ruta, unsigned long long bytes, unsigned long long suma);
    bool cambio() const;                  // the file is readable, and other
    static const Origen* const* todos();  // the copies' files, null-ended
    const char* ruta;
    unsigned long long bytes, suma;
};

// While it lives, the probes record the calls that run while grabar is on,
// at most tope stops in all. Between calls the core reads the stops noted
// since it last emptied them (sondeo.cpp's ConSondas, the only reader; the
// seam is in docs/arquitectura.md). One at a time.
class Grabacion {
public:
    explicit Grabacion(std::size_t tope);
    ~Grabacion();
    Grabacion(const Grabacion&) = delete;
    Grabacion& operator=(const Grabacion&) = delete;

    void grabar(bool si) { estado().grabando = si; }
    std::size_t cuantas() const { return estado().paradas.cuantos; }
    const Apunte& apunte(std::size_t i) const { return estado().paradas.datos[i]; }
    const std::int16_t* valores() const { return estado().valores.datos; }
    const LocalApuntado* locales(std::size_t i, std::size_t& cuantos) const;
    const Propio* propios(std::size_t i, std::size_t& cuantos) const;
    void vaciar();
    bool sinMemoria() const { return estado().sinMemoria; }
};

}  // namespace sondas
}  // namespace traza

#endif
