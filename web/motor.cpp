// The web page's engine: traza's own core (its reader, both programs' lists
// side by side, the comparison, the text and SVG diagrams, the page's own
// session of nucleo/pagina.h) behind an embind binding, one name a line in
// EMSCRIPTEN_BINDINGS below, `const m = await crearMotor();`. Its JavaScript
// API is stated in docs/arquitectura.md, "The engine's JavaScript API".
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "../lineas/lineas.h"
#include "../nucleo/dibujo.h"
#include "../nucleo/fuente.h"
#include "../nucleo/pagina.h"
#include "../nucleo/paradas.h"
#include "../nucleo/sesion.h"
#include "textos.h"

namespace {

using emscripten::val;

// The width, in pixels, that the drawings of dibujoDelPaso and dibujoDeParada
// fit (0, the start: six nodes a row, as traza --svg draws them); ponerAncho
// sets it.
int anchoDelDibujo = 0;

// A file of the source tree, as the build embedded it.
const char* textoEmbebido(const std::string& archivo) {
    for (std::size_t i = 0; i < motor::kCuantosTextos; i++) {
        if (archivo == motor::kTextos[i].archivo) {
            return motor::kTextos[i].texto;
        }
    }
    return "";
}

val ejemplo(const std::string& nombre, const std::string& texto) {
    val e = val::object();
    e.set("nombre", nombre);
    e.set("texto", texto);
    return e;
}

val archivos() {
    val lista = val::array();
    for (std::size_t i = 0; i < motor::kCuantosTextos; i++) {
        val a = val::object();
        a.set("archivo", std::string(motor::kTextos[i].archivo));
        a.set("texto", std::string(motor::kTextos[i].texto));
        lista.call<void>("push", a);
    }
    return lista;
}

val ejemplos() {
    val lista = val::array();
    for (std::size_t i = 0; i < motor::kCuantosEjemplos; i++) {
        const std::string nombre = motor::kEjemplos[i];
        if (nombre == "demostracion") {
            lista.call<void>("push", ejemplo("La demostración", traza::kDemostracion));
            continue;
        }
        const std::string texto = textoEmbebido("docs/" + nombre + ".txt");
        lista.call<void>("push", ejemplo(traza::nombreDelEjemplo(texto), texto));
    }
    return lista;
}

// A member defined inside its class (enlacecl's vacia) is written there
// without the class's name.
std::string definicionEn(const char* archivo, const std::string& funcion) {
    const std::string fuente = textoEmbebido(archivo);
    const std::string definicion = traza::definicion(fuente, funcion);
    const std::size_t dentro = funcion.rfind("::");
    return definicion.empty() && dentro != std::string::npos
               ? traza::definicion(fuente, funcion.substr(dentro + 2))
               : definicion;
}

val codigo(const std::string& operacion) {
    struct Funciones {
        const char* nombre;
        const char* pr;
        const char* cl;
    };
    static const Funciones funciones[] = {
#define OPERACION(nombre, llevaValor, enlacepr, enlacecl, ayuda) {#nombre, enlacepr, enlacecl},
#include "../nucleo/operaciones.def"
    };
    val fuentes = val::object();
    fuentes.set("pr", std::string());
    fuentes.set("cl", std::string());
    for (const Funciones& f : funciones) {
        if (operacion == f.nombre) {
            fuentes.set("pr", definicionEn("enlacepr/enlacepr.cpp", f.pr));
            fuentes.set("cl", definicionEn("enlacecl/enlacecl.cpp", f.cl));
        }
    }
    return fuentes;
}

// The page's text as UTF-8, each lone surrogate (half a pair, which a paste
// can hold) read as U+FFFD, as native traza reads a byte that is not UTF-8.
// embind's own conversion would take the next character, a newline even, for
// the pair's other half.
std::string utf8De(const val& texto) {
    static const val solos = val::global("RegExp").new_(
        val("[\\uD800-\\uDBFF](?![\\uDC00-\\uDFFF])|(?<![\\uD800-\\uDBFF])[\\uDC00-\\uDFFF]"),
        val("g"));
    // Made in JavaScript: val reads a C string byte by byte, not as UTF-8.
    static const val reemplazo = val::global("String").call<val>("fromCharCode", 0xFFFD);
    return texto.call<val>("replace", solos, reemplazo).as<std::string>();
}

// What traza --lineas [--json] - prints for texto: its lines read as native
// traza reads them, then the same core calls.
val lineas(const val& texto, bool json) {
    std::istringstream entrada(utf8De(texto));
    std::ostringstream salida;
    std::ostringstream errores;
    std::vector<std::string> todas;
    int estado = traza::kBien;
    std::string linea;
    for (traza::Leida leida; (leida = traza::leerLinea(entrada, linea)) != traza::Leida::fin;) {
        if (leida == traza::Leida::larga) {
            errores << traza::lineaLarga(static_cast<long>(todas.size()) + 1) << "\n";
            estado = traza::kEntradaMala;
            break;
        }
        todas.push_back(linea);
    }
    if (estado == traza::kBien) {
        estado = json ? traza::grabarLineas(todas, "", salida, errores, traza::Depurador::sondas)
                      : traza::trazarLineas(todas, "", salida, errores, traza::Depurador::sondas);
    }
    val r = val::object();
    r.set("salida", salida.str());
    r.set("errores", errores.str());
    r.set("estado", estado);
    return r;
}

// The page's session (nucleo/pagina.h), its steps and stops handed over as
// JavaScript objects. The page's JavaScript knows it as Sesion. A step's or
// a stop's drawings come apart from the rest (dibujoDelPaso, dibujoDeParada,
// textoDeParada), drawn only when asked: the page asks a step's call, or a
// stop's file a dozen times a step, far more often than it draws them.
class Sesion {
public:
    explicit Sesion(const val& texto) : traza(utf8De(texto), traza::conSondas) {}

    bool avanzar(int cuantas) { return traza.avanzar(cuantas); }
    int numPasos() const { return traza.numPasos(); }

    val paso(int i) const {
        const traza::Paso* p = traza.paso(i);
        if (p == nullptr) {
            return val::undefined();
        }
        val v = val::object();
        v.set("numero", p->numero);
        v.set("linea", static_cast<double>(p->linea));
        v.set("operacion", p->operacion);
        v.set("llamada", p->llamada);
        v.set("devuelve", p->devuelve);
        v.set("llamadaDicha", p->llamadaDicha);
        return v;
    }

    val dibujoDelPaso(int i) const {
        const traza::Paso* p = traza.paso(i);
        if (p == nullptr) {
            return val::undefined();
        }
        val v = val::object();
        v.set("svg", traza::dibujarSvg(p->foto, p->notaDicha, anchoDelDibujo));
        v.set("alternativa", p->alternativa());
        v.set("dicho", p->dicho());
        return v;
    }

    std::string salida() const { return traza.salida(); }
    std::string error() const { return traza.error(); }
    double lineaDelError() const { return static_cast<double>(traza.lineaDelError()); }
    int estado() const { return traza.estado(); }
    std::string aviso() const { return traza.aviso(); }
    std::string ayuda() const { return traza.ayuda(); }
    std::string sinTrazar() const { return traza.sinTrazar(); }
    int numParadas(int numero) const { return static_cast<int>(traza.numParadas(numero)); }

    val parada(int numero, int j) const {
        const traza::Parada* p = laParada(numero, j);
        if (p == nullptr) {
            return val::undefined();
        }
        val v = val::object();
        v.set("archivo", p->archivo);
        v.set("linea", static_cast<double>(p->linea));
        v.set("texto", p->texto);
        return v;
    }

    // The stop's drawing as traza --lineas prints it, "" out of range.
    std::string textoDeParada(int numero, int j) const {
        const traza::Parada* p = laParada(numero, j);
        return p ? traza::dibujar(p->foto) : "";
    }

    val dibujoDeParada(int numero, int j) const {
        const traza::Parada* p = laParada(numero, j);
        if (p == nullptr) {
            return val::undefined();
        }
        val v = val::object();
        v.set("svg", traza::dibujarSvg(p->foto, "", anchoDelDibujo));
        v.set("alternativa", traza::alternativa(p->foto));
        return v;
    }

    // The records that «Predecir» grades with, as JSON (registroEnJson); ""
    // out of range.
    std::string registro(int i) const {
        const traza::Paso* p = traza.paso(i);
        return p ? traza::registroEnJson(traza::registro(p->foto, p->nota)) : "";
    }
    std::string registroDeParada(int numero, int j) const {
        const traza::Parada* p = laParada(numero, j);
        return p ? traza::registroEnJson(traza::registro(p->foto)) : "";
    }

    std::string notaDeLineas(int numero) const { return traza.notaDeLineas(numero); }

private:
    traza::TrazaDeLaPagina traza;

    const traza::Parada* laParada(int numero, int j) const {
        return j < 0 ? nullptr : traza.parada(numero, static_cast<std::size_t>(j));
    }
};

// The text of a program's file, as the stops name it.
std::string fuente(const std::string& archivo) {
    return archivo == "enlacepr.cpp"   ? textoEmbebido("enlacepr/enlacepr.cpp")
           : archivo == "enlacecl.cpp" ? textoEmbebido("enlacecl/enlacecl.cpp")
                                       : "";
}

std::string demostracion() { return traza::kDemostracion; }

int tope() { return traza::kTopeDeLaPagina; }

void ponerAncho(int ancho) { anchoDelDibujo = ancho > 0 ? ancho : 0; }

}  // namespace

EMSCRIPTEN_BINDINGS(motor) {
    emscripten::function("demostracion", &demostracion);
    emscripten::function("ejemplos", &ejemplos);
    emscripten::function("codigo", &codigo);
    emscripten::function("tope", &tope);
    emscripten::function("archivos", &archivos);
    emscripten::function("ponerAncho", &ponerAncho);
    emscripten::function("lineas", &lineas);
    emscripten::function("fuente", &fuente);
    emscripten::class_<Sesion>("Sesion")
        .constructor<const val&>()
        .function("avanzar", &Sesion::avanzar)
        .function("numPasos", &Sesion::numPasos)
        .function("paso", &Sesion::paso)
        .function("dibujoDelPaso", &Sesion::dibujoDelPaso)
        .function("salida", &Sesion::salida)
        .function("error", &Sesion::error)
        .function("lineaDelError", &Sesion::lineaDelError)
        .function("estado", &Sesion::estado)
        .function("aviso", &Sesion::aviso)
        .function("ayuda", &Sesion::ayuda)
        .function("sinTrazar", &Sesion::sinTrazar)
        .function("numParadas", &Sesion::numParadas)
        .function("parada", &Sesion::parada)
        .function("dibujoDeParada", &Sesion::dibujoDeParada)
        .function("textoDeParada", &Sesion::textoDeParada)
        .function("notaDeLineas", &Sesion::notaDeLineas)
        .function("registro", &Sesion::registro)
        .function("registroDeParada", &Sesion::registroDeParada);
}
