// The probes' runtime: each stop noted as data, as traza-lineas.py writes it
// under gdb as text (paradas.h reads that), with nothing taken from operator
// new while a list's call runs (see sondas.h).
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

// The index of p in the chain, or nodos.
std::size_t posicion(const void* p) {
    const Estado& e = estado();
    std::size_t i = 0;
    while (i < e.direcciones.cuantos && e.direcciones.datos[i] != p) {
        i++;
    }
    return i;
}

// The number of p's release in the call, or 0 if the call has not released it.
long liberado(const void* p) {
    const Estado& e = estado();
    for (std::size_t i = 0; i < e.liberados.cuantos; i++) {
        if (e.liberados.datos[i].direccion == p) {
            return e.liberados.datos[i].numero;
        }
    }
    return 0;
}

// Where p points, as traza-lineas.py's donde says it.
Donde dondeDe(const void* p) {
    const Estado& e = estado();
    const std::size_t nodos = e.direcciones.cuantos;
    if (p == nullptr) {
        return Donde{};
    }
    if (llamadaEnCurso.marca != nullptr && p == llamadaEnCurso.marca) {
        Donde donde{Donde::liberado};
        const std::size_t i = posicion(llamadaEnCurso.colgante);
        donde.reusada = i < nodos;
        donde.ocupante = donde.reusada ? i : 0;
        return donde;
    }
    if (const long numero = liberado(p)) {
        Donde donde{Donde::liberado};
        donde.liberacion = static_cast<std::size_t>(numero);
        return donde;
    }
    const std::size_t i = posicion(p);
    if (i < nodos) {
        return Donde{Donde::nodo, i};
    }
    // A live node outside the chain: only such a node is read through.
    Donde donde{Donde::fuera};
    donde.valor = e.info(p);
    const void* prox = e.prox(p);
    const std::size_t j = posicion(prox);
    if (prox == nullptr) {
        donde.enlace = Donde::aNulo;
    } else if (j < nodos) {
        donde.enlace = Donde::aNodo;
        donde.posicion = j;
    } else {
        donde.enlace = Donde::aFuera;
    }
    return donde;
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
        e.campoProx = lector.campoProx;
        e.lista = lector.lista;
        e.leerMiembros = lector.leerMiembros;
        e.liberados.cuantos = 0;
        e.bajas = 0;
        // The members that held a released node when the call began, as the
        // core knows them from the call before.
        for (std::size_t i = 0; i < Miembros::kMas; i++) {
            e.pegados[i] = {
                i < llamadaEnCurso.cuantosMiembros ? llamadaEnCurso.miembros[i] : nullptr, 0};
        }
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

namespace {

// Where the stop's chain lies in valores: the last stop's, or a tail of it,
// when its nodes and values are the same (most stops change no link), else
// its values noted anew. False when there is no room for them.
bool anotarCadena(Apunte& apunte) {
    Estado& e = estado();
    const Tira<const void*>& ahora = e.direcciones;
    apunte.nodos = ahora.cuantos;
    if (e.hayPrevia && e.paradas.cuantos > 0) {
        const Apunte& antes = e.paradas.datos[e.paradas.cuantos - 1];
        std::size_t salto = 0;
        while (salto < e.previas.cuantos && ahora.cuantos > 0 &&
               e.previas.datos[salto] != ahora.datos[0]) {
            salto++;
        }
        bool igual = e.previas.cuantos - salto == ahora.cuantos;
        for (std::size_t i = 0; igual && i < ahora.cuantos; i++) {
            igual = e.previas.datos[salto + i] == ahora.datos[i] &&
                    e.valores.datos[antes.desde + salto + i] == e.info(ahora.datos[i]);
        }
        if (igual) {
            apunte.desde = antes.desde + salto;
            return true;
        }
    }
    apunte.desde = e.valores.cuantos;
    if (!e.valores.crecer(e.valores.cuantos + ahora.cuantos)) {
        return false;
    }
    for (std::size_t i = 0; i < ahora.cuantos; i++) {
        e.valores.datos[e.valores.cuantos++] = e.info(ahora.datos[i]);
    }
    return true;
}

}  // namespace

namespace {

// Where Lista's i-th other node pointer, holding p, points: released while it
// still holds the address it held when its node was released.
Donde dondeDelMiembro(std::size_t i, const void* p) {
    Estado::Pegado& pegado = estado().pegados[i];
    if (pegado.direccion != nullptr && p == pegado.direccion) {
        Donde donde{Donde::liberado};
        donde.liberacion = static_cast<std::size_t>(pegado.numero);
        const std::size_t j = posicion(p);
        donde.reusada = j < estado().direcciones.cuantos;
        donde.ocupante = donde.reusada ? j : 0;
        return donde;
    }
    pegado.direccion = nullptr;  // the program wrote it
    return dondeDe(p);
}

// The members at a stop; false when there is no room for them.
bool anotarMiembros() {
    Estado& e = estado();
    if (e.leerMiembros == nullptr) {
        return true;
    }
    Miembros m;
    e.leerMiembros(e.lista, m);
    bool bien = true;
    for (std::size_t i = 0; i < m.cuantosPunteros && bien; i++) {
        bien =
            e.propios.poner({m.nombres[i], false, dondeDelMiembro(i, e.puntero(m.campos[i])), 0});
    }
    for (std::size_t i = 0; i < m.cuantosEnteros && bien; i++) {
        bien = e.propios.poner({m.nombresDeEnteros[i], true, Donde{}, m.enteros[i]});
    }
    return bien;
}

}  // namespace

bool Marco::parar(long linea) {
    if (ultima != 0 && !vista(ultima) && cuantasVistas < kLineas) {
        vistas[cuantasVistas++] = ultima;
    }
    ultima = linea;
    Estado& e = estado();
    if (e.lleno || e.sinMemoria) {
        return false;
    }
    if (e.anotadas == e.tope) {
        e.lleno = true;
        return false;
    }
    // The chain from raiz, unless raiz itself was released.
    const void* raiz = e.puntero(e.raiz);
    const Tira<const void*> previas = e.previas;
    e.previas = e.direcciones;
    e.direcciones = previas;
    e.direcciones.cuantos = 0;
    bool bien = true;
    if (raiz != nullptr && liberado(raiz) == 0 && raiz != llamadaEnCurso.marca) {
        for (const void* p = raiz; p != nullptr && e.direcciones.cuantos < kMasNodos && bien;
             p = e.prox(p)) {
            bien = e.direcciones.poner(p);
        }
    }
    Apunte apunte{};
    apunte.paso = llamadaEnCurso.paso;
    apunte.archivo = &archivo;
    apunte.linea = linea;
    bien = bien && anotarCadena(apunte);
    apunte.raiz = dondeDe(raiz);
    apunte.q = dondeDe(e.puntero(e.q));
    apunte.primerLocal = e.locales.cuantos;
    apunte.primerPropio = e.propios.cuantos;
    bien = bien && anotarMiembros() && e.paradas.poner(apunte);
    e.hayPrevia = bien;
    if (!bien) {
        e.sinMemoria = true;
        return false;
    }
    e.anotadas++;
    return true;
}

namespace {

// What a Nodo** holding campo points at: raiz, q, a member, a prox of the
// chain (the one gdb's driver finds by the same addresses).
void destinoDe(const void* campo, LocalApuntado& anotado) {
    Estado& e = estado();
    anotado.destino = Destino::otro;
    if (campo == nullptr) {
        anotado.destino = Destino::nulo;
    } else if (campo == e.raiz) {
        anotado.destino = Destino::raiz;
    } else if (campo == e.q) {
        anotado.destino = Destino::q;
    } else {
        Miembros m;
        if (e.leerMiembros != nullptr) {
            e.leerMiembros(e.lista, m);
        }
        for (std::size_t i = 0; i < m.cuantosPunteros; i++) {
            if (m.campos[i] == campo) {
                anotado.destino = Destino::miembro;
                anotado.miembro = m.nombres[i];
                return;
            }
        }
        for (std::size_t i = 0; i < e.direcciones.cuantos; i++) {
            if (e.campoProx(e.direcciones.datos[i]) == campo) {
                anotado.destino = Destino::prox;
                anotado.posicion = i;
                return;
            }
        }
    }
}

}  // namespace

void anotarLocal(const Marco& marco, const Local& local) {
    if (local.linea != 0 && !marco.vista(local.linea)) {
        return;  // its declaration has not run yet: gdb would read the stack's garbage
    }
    // A called function's pointers are named with it: «p (de setProx)».
    LocalApuntado anotado{
        local.nombre, marco.anidado ? marco.funcion : nullptr, Donde{}, false, Destino::nulo, 0,
        nullptr};
    if (local.doble) {
        anotado.doble = true;
        destinoDe(*static_cast<const void* const*>(local.variable), anotado);
    } else {
        anotado.donde = dondeDe(estado().puntero(local.variable));
    }
    if (!estado().locales.poner(anotado)) {
        estado().sinMemoria = true;
    }
}

void notarNuevo(const void* p) {
    Estado& e = estado();
    if (e.profundidad == 0) {
        return;
    }
    for (std::size_t i = 0; i < e.liberados.cuantos; i++) {
        if (e.liberados.datos[i].direccion == p) {
            // A member still on that released node stays released.
            if (e.leerMiembros != nullptr) {
                Miembros m;
                e.leerMiembros(e.lista, m);
                for (std::size_t j = 0; j < m.cuantosPunteros; j++) {
                    if (e.puntero(m.campos[j]) == p) {
                        e.pegados[j] = {p, e.liberados.datos[i].numero};
                    }
                }
            }
            e.liberados.datos[i] = e.liberados.datos[--e.liberados.cuantos];
            return;
        }
    }
}

void notarLiberado(const void* p) {
    Estado& e = estado();
    if (e.profundidad == 0 || p == nullptr || liberado(p) != 0) {
        return;
    }
    if (!e.liberados.poner({p, e.bajas + 1})) {
        e.sinMemoria = true;
        return;
    }
    e.bajas++;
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

Grabacion::Grabacion(std::size_t tope) {
    Estado& e = estado();
    e = Estado{};
    e.tope = tope;
    e.grabando = true;
}

Grabacion::~Grabacion() {
    Estado& e = estado();
    for (Tira<const void*>* t : {&e.direcciones, &e.previas}) {
        t->soltar();
    }
    e.liberados.soltar();
    e.paradas.soltar();
    e.valores.soltar();
    e.locales.soltar();
    e.propios.soltar();
    e = Estado{};
}

const LocalApuntado* Grabacion::locales(std::size_t i, std::size_t& cuantos) const {
    const Estado& e = estado();
    const std::size_t desde = e.paradas.datos[i].primerLocal;
    const std::size_t hasta =
        i + 1 < e.paradas.cuantos ? e.paradas.datos[i + 1].primerLocal : e.locales.cuantos;
    cuantos = hasta - desde;
    return e.locales.datos + desde;
}

const Propio* Grabacion::propios(std::size_t i, std::size_t& cuantos) const {
    const Estado& e = estado();
    const std::size_t desde = e.paradas.datos[i].primerPropio;
    const std::size_t hasta =
        i + 1 < e.paradas.cuantos ? e.paradas.datos[i + 1].primerPropio : e.propios.cuantos;
    cuantos = hasta - desde;
    return e.propios.datos + desde;
}

void Grabacion::vaciar() {
    Estado& e = estado();
    e.propios.cuantos = 0;
    e.paradas.cuantos = 0;
    e.valores.cuantos = 0;
    e.locales.cuantos = 0;
    e.hayPrevia = false;
}

}  // namespace sondas
}  // namespace traza
