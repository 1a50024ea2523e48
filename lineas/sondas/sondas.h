// The probes that lineas/sondas/generar.py puts in the copies of the programs
// that traza runs: before each line where gdb would stop, a call that writes
// the stop's records, as traza-lineas.py writes them under gdb, while
// traza --lineas records (sondeo.cpp). Otherwise each probe only tests a flag.
//
// Nothing here allocates while a list's call runs: an allocation would take
// the blocks that the list's recycling keeps (reciclaje.h), and a new node
// would not get the address it gets under gdb. The records go to a buffer
// sized between calls; what does not fit is counted, and the trace is run
// again with room for it.
#ifndef ENLACE_TRAZA_SONDAS_SONDAS_H
#define ENLACE_TRAZA_SONDAS_SONDAS_H

#include <cstddef>
#include <cstdint>
#include <string>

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
};

// What the probes know of the traced call and where they write.
struct Estado {
    bool grabando = false;       // traza --lineas is recording
    int profundidad = 0;         // the traced call's frames now running
    const void* raiz = nullptr;  // the traced list's raiz and q, each a Nodo* const*
    const void* q = nullptr;
    const void* (*puntero)(const void*) = nullptr;  // reads raiz or q, for that Nodo
    std::int16_t (*info)(const void*) = nullptr;    // a node's fields
    const void* (*prox)(const void*) = nullptr;

    // The chain at the current stop.
    const void** direcciones = nullptr;
    std::size_t nodos = 0;
    std::size_t capacidadNodos = 0;
    std::size_t nodosNecesarios = 0;  // the longest chain seen

    // The nodes the call has released (gdb notes each operator delete), in
    // room for capacidadNodos, each with its release's number in the call,
    // from 1: the identity a stop gives it.
    struct Liberado {
        const void* direccion;
        long numero;
    };
    Liberado* liberados = nullptr;
    std::size_t cuantosLiberados = 0;
    long bajas = 0;  // the call's releases so far

    // The records: what fits in texto, and how much it would have taken.
    char* texto = nullptr;
    std::size_t usado = 0;
    std::size_t capacidad = 0;
    std::size_t necesario = 0;
    bool desbordado = false;
};
Estado& estado();

// One frame of a program's function. The traced call's first frame names
// the list (raiz and q); the frames it enters do not need to.
class Marco {
public:
    template <class Nodo>
    Marco(const Archivo& archivo, const char* funcion, Clase clase, Nodo* const* raiz,
          Nodo* const* q)
        : archivo(archivo), funcion(funcion) {
        entrar(clase, raiz, q, Lector{&leerPuntero<Nodo>, &leerInfo<Nodo>, &leerProx<Nodo>});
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
    void parar(long linea);  // notes the stop and writes its first records

private:
    struct Lector {
        const void* (*puntero)(const void*) = nullptr;
        std::int16_t (*info)(const void*) = nullptr;
        const void* (*prox)(const void*) = nullptr;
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
    void entrar(Clase clase, const void* raiz, const void* q, const Lector& lector);
};

// One of the running function's node pointers: its name, the variable (a
// Nodo* const*, read as gdb reads it: a released node's address is only
// compared), and the line of its declaration (0 for an argument).
struct Local {
    const char* nombre;
    const void* variable;
    long linea;
};
template <class Nodo>
Local local(const char* nombre, Nodo* const* variable, long linea) {
    return Local{nombre, variable, linea};
}

void escribirLocal(const Marco& marco, const Local& local);

// The stop before line linea of the frame, with the frame's node pointers.
template <class... Locales>
void parada(Marco& marco, long linea, const Locales&... locales) {
    if (!marco.activo || linea == marco.ultima) {
        return;
    }
    marco.parar(linea);
    const Local todos[] = {Local{nullptr, nullptr, 0}, locales...};
    for (const Local& l : todos) {
        if (l.nombre != nullptr) {
            escribirLocal(marco, l);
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
// path, size and FNV-1a hash): traza --lineas warns when it has changed.
struct Origen {
    Origen(const char* ruta, unsigned long long bytes, unsigned long long suma);
    bool cambio() const;                  // the file is readable, and other
    static const Origen* const* todos();  // the copies' files, null-ended
    const char* ruta;
    unsigned long long bytes, suma;
};

// While it lives, the probes record: into room for texto bytes of records
// per call and chains of nodos nodes. vaciar hands over what they recorded
// since the last time; it must not run inside a list's call.
class Grabacion {
public:
    Grabacion(std::size_t texto, std::size_t nodos);
    ~Grabacion();
    Grabacion(const Grabacion&) = delete;
    Grabacion& operator=(const Grabacion&) = delete;

    void vaciar(std::string& registros);
    // What the records needed, when they did not fit.
    bool desbordada() const { return texto < necesario || nodos < nodosNecesarios; }
    std::size_t texto, nodos, necesario = 0, nodosNecesarios = 0;
};

}  // namespace sondas
}  // namespace traza

#endif
