// The web page's engine: traza's own core (its reader, both programs' lists
// side by side, the comparison, the text and SVG diagrams) behind an embind
// binding. `const m = await crearMotor();` then:
//
//   m.demostracion()   the demonstration's operations, one per line
//   m.ejemplos()       [{nombre, texto}]: the demonstration, then
//                      docs/quitar-el-primero.txt and docs/ejercicio-1..3.txt
//   m.codigo(op)       {pr, cl}: the definition of the function op in
//                      enlacepr.cpp and in enlacecl.cpp (borrLista in
//                      enlacecl: Lista::~Lista); "" for an unknown op
//   m.tope()           the step cap (2000)
//   m.notaDeLineas(c)  the line view's sentence: c is "grabada" (the step
//                      has recorded stops), "elige" (an example, at step 0)
//                      or "propias" (the student's own operations)
//   m.archivos()       [{archivo, texto}]: every file read from the source
//                      tree at build time, as it was then (the staleness
//                      check of the committed page compares them)
//   m.ponerAncho(px)   the width, in pixels, that the drawings of paso(i) and
//                      dibujarParada fit from then on (0, the start: six
//                      nodes a row, as traza --svg draws them)
//   m.dibujarParada(valores, punteros)
//                      {svg, alternativa} of a stop of traza --lineas, as
//                      the page's recordings (lineas.js) hold it
//   new m.Sesion(texto), then s.avanzar(n), s.numPasos(), s.paso(i),
//   s.salida(), s.error(), s.lineaDelError(), s.estado(), s.aviso(),
//   s.delete(): as the contract between engine and page says; paso(i) is
//   {numero, linea, operacion, llamada, devuelve, texto, svg, alternativa}.
//   s.ayuda(): traza's list of operations once a line asked for it, else "";
//   s.salida() holds it too, where traza prints it.
//   s.sinTrazar(): once «salir» ended the trace, which lines it left out.
//
// Beyond the contract: m.tope(); s.paso(i) out of range gives undefined;
// step 0's llamada is "Lista lista;   Lista list;" and its devuelve ""; the
// SVG's classes and data- attributes, which the browser tests look for, are
// listed at the top of traza/svg.cpp. A trace stopped by the cap keeps
// estado() 0 (or what it was) and says so in aviso().
//
// Quirks of emscripten 3.1.6, for the page:
// - enlacepr.js and enlacecl.js run their main as soon as they load and end
//   with exit(1): pass {print, printErr, onExit}; onExit(1) comes after the
//   last print, and the promise that crearEnlacepr returns resolves after
//   it. Under node, also pass quit: () => {}, or the default quit ends the
//   node process; a browser needs nothing more.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../traza/lineas.h"
#include "../traza/traza.h"
#include "textos.h"

namespace {

using emscripten::val;

// The page traces at most this many steps: each step keeps its picture, and
// the page redraws the whole chain at every step. traza has no such limit.
constexpr int kTope = 2000;

// The width the page gives its drawings; see ponerAncho above.
int anchoDelDibujo = 0;

const char* textoDe(const std::string& archivo) {
    for (std::size_t i = 0; i < motor::kCuantosTextos; i++) {
        if (archivo == motor::kTextos[i].archivo) {
            return motor::kTextos[i].texto;
        }
    }
    return "";
}

// An example's name is its first line, a comment: "# Ejercicio 1: ...".
std::string nombreDe(const std::string& texto) {
    std::string nombre = texto.substr(0, texto.find('\n'));
    nombre.erase(0, nombre.find_first_not_of("# "));
    if (!nombre.empty() && nombre.back() == '.') {
        nombre.pop_back();
    }
    return nombre;
}

val ejemplo(const std::string& nombre, const std::string& texto) {
    val e = val::object();
    e.set("nombre", nombre);
    e.set("texto", texto);
    return e;
}

// Whether a line holds anything for the reader: an operation, a command or a
// mistake, not blank space or a comment.
bool diceAlgo(const std::string& linea) {
    const traza::Lectura lectura = traza::leer(linea);
    return lectura.orden || lectura.comando != traza::Comando::ninguno || !lectura.error.empty();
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
    lista.call<void>("push", ejemplo("La demostración", traza::kDemostracion));
    for (const char* archivo : {"docs/quitar-el-primero.txt", "docs/ejercicio-1.txt",
                                "docs/ejercicio-2.txt", "docs/ejercicio-3.txt"}) {
        const std::string texto = textoDe(archivo);
        lista.call<void>("push", ejemplo(nombreDe(texto), texto));
    }
    return lista;
}

val codigo(const std::string& operacion) {
    bool conocida = false;
    for (const char* nombre : {"insPrimero", "insUltimo", "loEncuentro", "loBorramos", "vacia",
                               "imprimir", "borrLista"}) {
        conocida = conocida || operacion == nombre;
    }
    val fuentes = val::object();
    if (!conocida) {
        fuentes.set("pr", std::string());
        fuentes.set("cl", std::string());
        return fuentes;
    }
    // enlacecl's vacia is defined inside the class, and borrLista is its
    // destructor.
    const std::string enClase = operacion == "borrLista" ? "Lista::~Lista"
                                : operacion == "vacia"   ? "vacia"
                                                         : "Lista::" + operacion;
    fuentes.set("pr", traza::definicion(textoDe("enlacepr/enlacepr.cpp"), operacion));
    fuentes.set("cl", traza::definicion(textoDe("enlacecl/enlacecl.cpp"), enClase));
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

// A trace of a whole script, run a slice at a time, keeping every step.
class Sesion {
public:
    explicit Sesion(const val& texto) : entrada(utf8De(texto)) {
        pasos.push_back(sesion.ultimo());
        salida_ = pasos.back().texto;
    }

    bool avanzar(int lineas) {
        std::string linea;
        for (int i = 0; i < lineas && quedan(); i++) {
            if (!std::getline(entrada, linea)) {
                agotada = true;
                break;
            }
            if (static_cast<int>(pasos.size()) > kTope && traza::leer(linea).orden) {
                aviso_ = "La página traza hasta " + std::to_string(kTope) +
                         " pasos: se detuvo antes de la línea " +
                         std::to_string(sesion.lineasLeidas() + 1) +
                         ". Para trazar todas las líneas, usa el programa traza en una terminal "
                         "(traza ARCHIVO).";
                break;
            }
            const bool sale = traza::leer(linea).comando == traza::Comando::salir;
            switch (sesion.trazarLinea(linea)) {
                case traza::Sesion::Resultado::paso:
                    pasos.push_back(sesion.ultimo());
                    salida_ += "\n" + pasos.back().texto;
                    break;
                case traza::Sesion::Resultado::ayuda:
                    salida_ += "\n" + traza::ayuda();
                    ayuda_ = traza::ayuda();
                    break;
                case traza::Sesion::Resultado::nada:
                case traza::Sesion::Resultado::error:
                    break;
            }
            if (sale && sesion.terminada()) {
                decirQueQueda(sesion.lineasLeidas());
            }
            agotada = entrada.peek() == std::char_traits<char>::eof();
        }
        return quedan();
    }

    int numPasos() const { return static_cast<int>(pasos.size()); }

    val paso(int i) const {
        if (i < 0 || i >= numPasos()) {
            return val::undefined();
        }
        const traza::Paso& p = pasos[static_cast<std::size_t>(i)];
        val v = val::object();
        v.set("numero", p.numero);
        v.set("linea", static_cast<double>(p.linea));
        v.set("operacion", p.operacion);
        v.set("llamada", p.llamada);
        v.set("devuelve", p.devuelve);
        v.set("texto", p.texto);
        v.set("svg", traza::dibujarSvg(p.foto, p.nota, anchoDelDibujo));
        v.set("alternativa", p.alternativa());
        return v;
    }

    std::string salida() const { return salida_; }
    std::string error() const { return sesion.error(); }
    double lineaDelError() const { return static_cast<double>(sesion.lineaDelError()); }
    int estado() const { return sesion.estado(); }
    std::string aviso() const { return aviso_; }
    std::string ayuda() const { return ayuda_; }
    std::string sinTrazar() const { return sinTrazar_; }

private:
    traza::Sesion sesion;
    std::istringstream entrada;
    std::vector<traza::Paso> pasos;
    std::string salida_;
    std::string aviso_;
    std::string ayuda_;
    std::string sinTrazar_;
    bool agotada = false;

    // After «salir» at line n: the lines after it that say something.
    void decirQueQueda(long n) {
        long primera = 0;
        long ultima = 0;
        std::string linea;
        for (long i = n + 1; std::getline(entrada, linea); i++) {
            if (diceAlgo(linea)) {
                primera = primera ? primera : i;
                ultima = i;
            }
        }
        agotada = true;
        sinTrazar_ = "«salir» en la línea " + std::to_string(n) + " terminó la traza";
        if (primera == 0) {
            sinTrazar_ += ".";
        } else if (primera == ultima) {
            sinTrazar_ += ": la línea " + std::to_string(primera) + " no se trazó.";
        } else {
            sinTrazar_ += ": las líneas " + std::to_string(primera) + " a " +
                          std::to_string(ultima) + " no se trazaron.";
        }
    }

    bool quedan() const { return !agotada && aviso_.empty() && !sesion.terminada(); }
};

// A stop of traza --lineas as the page's recordings hold it (lineas.js):
// the chain's values and [name, WHERE] for each pointer. Its drawing and text
// alternative, or undefined if the recording says something unreadable.
val dibujarParada(const val& valores, const val& punteros) {
    traza::Foto foto;
    for (unsigned i = 0; i < valores["length"].as<unsigned>(); i++) {
        foto.valores.push_back(static_cast<std::int16_t>(valores[i].as<int>()));
    }
    for (unsigned i = 0; i < punteros["length"].as<unsigned>(); i++) {
        const std::string nombre = punteros[i][0].as<std::string>();
        traza::Donde donde;
        if (!traza::leerDonde(punteros[i][1].as<std::string>(), foto.valores.size(), donde)) {
            return val::undefined();
        }
        if (nombre == "raiz") {
            foto.raiz = donde;
        } else if (nombre == "q") {
            foto.q = donde;
        } else {
            foto.locales.emplace_back(nombre, donde);
        }
    }
    val dibujo = val::object();
    dibujo.set("svg", traza::dibujarSvg(foto, "", anchoDelDibujo));
    dibujo.set("alternativa", traza::alternativa(foto));
    return dibujo;
}

std::string notaDeLineas(const std::string& cual) {
    if (cual == "grabada") {
        return "Cada línea que se ejecuta en esta llamada, primero en enlacepr y después en "
               "enlacecl, grabada con gdb en el programa de verdad, con la lista antes de esa "
               "línea.";
    }
    if (cual == "elige") {
        return "Elige un paso para ver, línea por línea, lo que hace su llamada.";
    }
    return "Las operaciones propias se ven un paso por llamada. Solo los ejemplos, tal como "
           "vienen, traen grabadas las líneas de cada llamada; en una terminal, traza --lineas "
           "las muestra para cualquier archivo.";
}

std::string demostracion() { return traza::kDemostracion; }

int tope() { return kTope; }

void ponerAncho(int ancho) { anchoDelDibujo = ancho > 0 ? ancho : 0; }

}  // namespace

EMSCRIPTEN_BINDINGS(motor) {
    emscripten::function("demostracion", &demostracion);
    emscripten::function("ejemplos", &ejemplos);
    emscripten::function("codigo", &codigo);
    emscripten::function("tope", &tope);
    emscripten::function("archivos", &archivos);
    emscripten::function("notaDeLineas", &notaDeLineas);
    emscripten::function("ponerAncho", &ponerAncho);
    emscripten::function("dibujarParada", &dibujarParada);
    emscripten::class_<Sesion>("Sesion")
        .constructor<const val&>()
        .function("avanzar", &Sesion::avanzar)
        .function("numPasos", &Sesion::numPasos)
        .function("paso", &Sesion::paso)
        .function("salida", &Sesion::salida)
        .function("error", &Sesion::error)
        .function("lineaDelError", &Sesion::lineaDelError)
        .function("estado", &Sesion::estado)
        .function("aviso", &Sesion::aviso)
        .function("ayuda", &Sesion::ayuda)
        .function("sinTrazar", &Sesion::sinTrazar);
}
