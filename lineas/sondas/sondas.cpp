// The probes' runtime: the records of each stop, written as traza-lineas.py
// writes them (paradas.h's leerParadas reads both), with nothing allocated
// while a list's call runs (see sondas.h).
#include "sondas.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "../../nucleo/encurso.h"

namespace traza {
namespace sondas {

Estado& estado() {
    static Estado e;
    return e;
}

namespace {

void escribir(const char* texto, std::size_t bytes) {
    Estado& e = estado();
    e.necesario += bytes;
    if (e.usado + bytes > e.capacidad) {
        e.desbordado = true;
        return;
    }
    std::memcpy(e.texto + e.usado, texto, bytes);
    e.usado += bytes;
}

void escribir(const char* texto) { escribir(texto, std::strlen(texto)); }

void escribir(long n) {
    char cifras[24];
    std::size_t i = sizeof cifras;
    const bool negativo = n < 0;
    unsigned long u =
        negativo ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        cifras[--i] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negativo) {
        cifras[--i] = '-';
    }
    escribir(cifras + i, sizeof cifras - i);
}

// The index of p in the chain, or nodos.
std::size_t posicion(const void* p) {
    const Estado& e = estado();
    std::size_t i = 0;
    while (i < e.nodos && e.direcciones[i] != p) {
        i++;
    }
    return i;
}

// The number of p's release in the call, or 0 if the call has not released it.
long liberado(const void* p) {
    const Estado& e = estado();
    for (std::size_t i = 0; i < e.cuantosLiberados; i++) {
        if (e.liberados[i].direccion == p) {
            return e.liberados[i].numero;
        }
    }
    return 0;
}

// Where p points, in the words of traza-lineas.py's donde.
void escribirDonde(const void* p) {
    const Estado& e = estado();
    if (p == nullptr) {
        escribir("nulo");
        return;
    }
    if (llamadaEnCurso.marca != nullptr && p == llamadaEnCurso.marca) {
        const std::size_t i = posicion(llamadaEnCurso.colgante);
        escribir("liberado 0");
        if (i < e.nodos) {
            escribir(" nodo ");
            escribir(static_cast<long>(i));
        }
        return;
    }
    if (const long numero = liberado(p)) {
        escribir("liberado ");
        escribir(numero);
        return;
    }
    const std::size_t i = posicion(p);
    if (i < e.nodos) {
        escribir("nodo ");
        escribir(static_cast<long>(i));
        return;
    }
    // A live node outside the chain: only such a node is read through.
    escribir("fuera ");
    escribir(static_cast<long>(e.info(p)));
    const void* prox = e.prox(p);
    const std::size_t j = posicion(prox);
    if (prox == nullptr) {
        escribir(" nulo");
    } else if (j < e.nodos) {
        escribir(" nodo ");
        escribir(static_cast<long>(j));
    } else {
        escribir(" fuera");
    }
}

// gdb's driver cuts a chain this long: it can only be a fault.
constexpr std::size_t kMasNodos = 100000;

}  // namespace

void Marco::entrar(Clase clase, const void* raiz, const void* q, const Lector& lector) {
    Estado& e = estado();
    if (!e.grabando) {
        return;
    }
    if (e.profundidad == 0) {
        // Only a call that traza makes starts a traced call.
        if (clase == kAnidada || llamadaEnCurso.programa == nullptr || raiz == nullptr) {
            return;
        }
        e.raiz = raiz;
        e.q = q;
        e.puntero = lector.puntero;
        e.info = lector.info;
        e.prox = lector.prox;
        e.cuantosLiberados = 0;
        e.bajas = 0;
    } else if (clase == kSoloTrazada) {
        return;
    }
    anidado = e.profundidad > 0;
    e.profundidad++;
    activo = true;
}

bool Marco::vista(long linea) const {
    for (std::size_t i = 0; i < cuantasVistas; i++) {
        if (vistas[i] == linea) {
            return true;
        }
    }
    return false;
}

void Marco::parar(long linea) {
    if (ultima != 0 && !vista(ultima) && cuantasVistas < kLineas) {
        vistas[cuantasVistas++] = ultima;
    }
    ultima = linea;
    Estado& e = estado();
    // The chain from raiz, unless raiz itself was released.
    const void* raiz = e.puntero(e.raiz);
    e.nodos = 0;
    if (raiz != nullptr && liberado(raiz) == 0 && raiz != llamadaEnCurso.marca) {
        for (const void* p = raiz; p != nullptr && e.nodos < kMasNodos; p = e.prox(p)) {
            if (e.nodos == e.capacidadNodos) {
                std::size_t n = e.nodos;
                for (const void* r = p; r != nullptr && n < kMasNodos; r = e.prox(r)) {
                    n++;
                }
                e.nodosNecesarios = n > e.nodosNecesarios ? n : e.nodosNecesarios;
                e.desbordado = true;
                break;
            }
            e.direcciones[e.nodos++] = p;
        }
    }
    escribir("parada\t");
    escribir(static_cast<long>(llamadaEnCurso.paso));
    escribir("\t");
    escribir(archivo.nombre);
    escribir("\t");
    escribir(linea);
    escribir("\t");
    if (linea > 0 && linea <= archivo.cuantas) {
        escribir(archivo.lineas[linea - 1]);
    }
    escribir("\nvalores");
    for (std::size_t i = 0; i < e.nodos; i++) {
        escribir("\t");
        escribir(static_cast<long>(e.info(e.direcciones[i])));
    }
    escribir("\npuntero\traiz\t");
    escribirDonde(raiz);
    escribir("\npuntero\tq\t");
    escribirDonde(e.puntero(e.q));
    escribir("\n");
}

void escribirLocal(const Marco& marco, const Local& local) {
    if (local.linea != 0 && !marco.vista(local.linea)) {
        return;  // its declaration has not run yet: gdb would read the stack's garbage
    }
    escribir("puntero\t");
    escribir(local.nombre);
    if (marco.anidado) {
        // A called function's pointers are named with it: «p (de setProx)».
        escribir(" (de ");
        escribir(marco.funcion);
        escribir(")");
    }
    escribir("\t");
    escribirDonde(estado().puntero(local.variable));
    escribir("\n");
}

void notarNuevo(const void* p) {
    Estado& e = estado();
    if (e.profundidad == 0) {
        return;
    }
    for (std::size_t i = 0; i < e.cuantosLiberados; i++) {
        if (e.liberados[i].direccion == p) {
            e.liberados[i] = e.liberados[--e.cuantosLiberados];
            return;
        }
    }
}

void notarLiberado(const void* p) {
    Estado& e = estado();
    if (e.profundidad == 0 || p == nullptr || liberado(p) != 0) {
        return;
    }
    if (e.cuantosLiberados < e.capacidadNodos) {
        e.liberados[e.cuantosLiberados++] = {p, ++e.bajas};
    } else {
        e.nodosNecesarios = 2 * e.capacidadNodos;
        e.desbordado = true;
    }
}

namespace {

const char*& motivoSinSondas() {
    static const char* motivo = nullptr;
    return motivo;
}

}  // namespace

SinSondas::SinSondas(const char* motivo) { motivoSinSondas() = motivo; }

const char* SinSondas::sin() { return motivoSinSondas(); }

namespace {
const Origen* origenes[3] = {};  // constant-initialised: safe before the copies' statics
}  // namespace

Origen::Origen(const char* ruta, unsigned long long bytes, unsigned long long suma)
    : ruta(ruta), bytes(bytes), suma(suma) {
    for (const Origen*& o : origenes) {
        if (o == nullptr) {
            o = this;
            break;
        }
    }
}

const Origen* const* Origen::todos() { return origenes; }

bool Origen::cambio() const {
    std::FILE* f = std::fopen(ruta, "rb");
    if (f == nullptr) {
        return false;  // not here (the page, another machine): nothing to compare
    }
    unsigned long long leidos = 0, h = 0xcbf29ce484222325ULL;
    for (int c; (c = std::getc(f)) != EOF; leidos++) {
        h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    std::fclose(f);
    return leidos != bytes || h != suma;
}

Grabacion::Grabacion(std::size_t texto, std::size_t nodos) : texto(texto), nodos(nodos) {
    Estado& e = estado();
    e = Estado{};
    e.texto = static_cast<char*>(std::malloc(texto));
    e.direcciones = static_cast<const void**>(std::malloc(nodos * sizeof(const void*)));
    e.liberados = static_cast<Estado::Liberado*>(std::malloc(nodos * sizeof(Estado::Liberado)));
    if (e.texto == nullptr || e.direcciones == nullptr || e.liberados == nullptr) {
        std::free(e.texto);
        std::free(e.direcciones);
        std::free(e.liberados);
        throw std::bad_alloc();
    }
    e.capacidad = texto;
    e.capacidadNodos = nodos;
    e.grabando = true;
}

Grabacion::~Grabacion() {
    Estado& e = estado();
    std::free(e.texto);
    std::free(e.direcciones);
    std::free(e.liberados);
    e = Estado{};
}

void Grabacion::vaciar(std::string& registros) {
    Estado& e = estado();
    necesario = e.necesario > necesario ? e.necesario : necesario;
    nodosNecesarios = e.nodosNecesarios > nodosNecesarios ? e.nodosNecesarios : nodosNecesarios;
    registros.append(e.texto, e.usado);
    e.usado = 0;
    e.necesario = 0;
}

}  // namespace sondas
}  // namespace traza
