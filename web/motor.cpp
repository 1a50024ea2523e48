// The web page's engine: traza's own core (its reader, both programs' lists
// side by side, the comparison, the text and SVG diagrams) behind an embind
// binding, `const m = await crearMotor();`. Its JavaScript API is stated in
// docs/arquitectura.md, "The engine's JavaScript API".
//
// Quirks of emscripten 3.1.6, for the page:
// - enlacepr.js and enlacecl.js run their main as soon as they load and end
//   with exit(1): pass {print, printErr, onExit}; onExit(1) comes after the
//   last print, and the promise that crearEnlacepr returns resolves after
//   it. Under node, also pass quit: () => {}, or the default quit ends the
//   node process; a browser needs nothing more.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../lineas/lineas.h"
#include "../nucleo/dibujo.h"
#include "../nucleo/fuente.h"
#include "../nucleo/paradas.h"
#include "../nucleo/sesion.h"
#include "textos.h"

namespace {

using emscripten::val;

// The page traces at most this many steps: each step keeps its picture, and
// the page redraws the whole chain at every step. traza has no such limit.
constexpr int kTope = 2000;

// The width the page gives its drawings; see ponerAncho above.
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
    for (std::size_t i = 0; i < motor::kCuantosEjemplos; i++) {
        const std::string nombre = motor::kEjemplos[i];
        if (nombre == "demostracion") {
            lista.call<void>("push", ejemplo("La demostración", traza::kDemostracion));
            continue;
        }
        const std::string texto = textoEmbebido("docs/" + nombre + ".txt");
        lista.call<void>("push", ejemplo(nombreDe(texto), texto));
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

// A trace of a whole script, run a slice at a time through the core's
// session, keeping every step. The page's JavaScript knows it as Sesion.
class TrazaDeLaPagina {
public:
    explicit TrazaDeLaPagina(const val& texto) : entrada(utf8De(texto)) {
        pasos.push_back(sesion.ultimo());
        salida_ << pasos.back().texto;
    }

    bool avanzar(int cuantas) {
        std::string linea;
        for (int i = 0; i < cuantas && quedan(); i++) {
            // A line too long to read ends the trace, as in native traza.
            if (sesion.leerDe(entrada, linea, errores_) != traza::Leida::linea) {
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
            ordenes.push_back(linea);
            const bool sale = traza::leer(linea).comando == traza::Comando::salir;
            switch (sesion.trazarLinea(linea, salida_, errores_)) {
                case traza::Sesion::Resultado::paso:
                    pasos.push_back(sesion.ultimo());
                    break;
                case traza::Sesion::Resultado::ayuda:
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

    std::string salida() const { return salida_.str(); }
    std::string error() const { return sesion.error(); }
    double lineaDelError() const { return static_cast<double>(sesion.lineaDelError()); }
    int estado() const { return sesion.estado(); }
    std::string aviso() const { return aviso_; }
    std::string ayuda() const { return ayuda_; }
    std::string sinTrazar() const { return sinTrazar_; }

    int numParadas(int numero) {
        const auto [desde, hasta] = paradasDelPaso(numero);
        return static_cast<int>(hasta - desde);
    }

    val parada(int numero, int j) {
        const auto [desde, hasta] = paradasDelPaso(numero);
        if (j < 0 || static_cast<std::size_t>(j) >= hasta - desde) {
            return val::undefined();
        }
        const traza::Parada& p = paradas_[desde + static_cast<std::size_t>(j)];
        val v = val::object();
        v.set("archivo", p.archivo);
        v.set("linea", static_cast<double>(p.linea));
        v.set("texto", p.texto);
        v.set("dibujo", traza::dibujar(p.foto));
        return v;
    }

    val dibujoDeParada(int numero, int j) {
        const auto [desde, hasta] = paradasDelPaso(numero);
        if (j < 0 || static_cast<std::size_t>(j) >= hasta - desde) {
            return val::undefined();
        }
        const traza::Foto& foto = paradas_[desde + static_cast<std::size_t>(j)].foto;
        val v = val::object();
        v.set("svg", traza::dibujarSvg(foto, "", anchoDelDibujo));
        v.set("alternativa", traza::alternativa(foto));
        return v;
    }

    std::string notaDeLineas(int numero) {
        const std::size_t cuantas = static_cast<std::size_t>(numParadas(numero));
        if (!sinParadas_.empty()) {
            return sinParadas_;
        }
        if (numero <= 0 || numero >= numPasos()) {
            return "Elige un paso para ver, línea por línea, lo que hace su llamada.";
        }
        if (cortadas_ && numero >= ultimoPasoConParadas()) {
            return "Línea por línea se ven como mucho " + std::to_string(traza::topeDeParadas()) +
                   " paradas, y esta traza tiene más: se ven hasta la parada " +
                   std::to_string(paradas_.size()) + ", en el paso " +
                   std::to_string(ultimoPasoConParadas()) +
                   ". Los pasos siguientes se ven un paso por llamada; para ver sus líneas, "
                   "traza menos operaciones antes de ellos.";
        }
        if (cuantas == 0) {
            return "Esta llamada no ejecuta ninguna línea de los programas.";
        }
        return "Cada línea que se ejecuta en esta llamada, primero en enlacepr y después en "
               "enlacecl, con la lista antes de esa línea: las mismas paradas que "
               "traza --lineas.";
    }

private:
    traza::Sesion sesion;
    std::istringstream entrada;
    std::vector<traza::Paso> pasos;
    std::ostringstream salida_;
    std::ostringstream errores_;  // the page shows only error(), the last
    std::string aviso_;
    std::string ayuda_;
    std::string sinTrazar_;
    bool agotada = false;

    // The stops of traza --lineas for the first cubiertas_ lines read
    // (ordenes), from the same probes and core calls; cortadas_ once they
    // reached the cap, and sinParadas_ says why there are none when the
    // probes failed.
    std::vector<std::string> ordenes;
    std::vector<traza::Parada> paradas_;
    std::size_t cubiertas_ = 0;
    bool cortadas_ = false;
    std::string sinParadas_;

    int ultimoPasoConParadas() const { return paradas_.empty() ? 0 : paradas_.back().paso; }

    // The stops of step numero, [desde, hasta) in paradas_. A step past
    // those covered runs the stops again over more of the lines read, at
    // least twice as many as before, so that stepping through a long trace
    // costs about two runs of it.
    std::pair<std::size_t, std::size_t> paradasDelPaso(int numero) {
        if (numero <= 0 || numero >= numPasos()) {
            return {0, 0};
        }
        const std::size_t linea =
            static_cast<std::size_t>(pasos[static_cast<std::size_t>(numero)].linea);
        if (linea > cubiertas_ && !cortadas_ && sinParadas_.empty()) {
            const std::size_t n =
                std::min(ordenes.size(), std::max({linea, 2 * cubiertas_, std::size_t{64}}));
            const std::vector<std::string> primeras(ordenes.begin(),
                                                    ordenes.begin() + static_cast<long>(n));
            std::ostringstream errores;
            if (traza::paradasConSondas(primeras, paradas_, errores) != traza::kBien) {
                paradas_.clear();
                sinParadas_ = errores.str();
                if (!sinParadas_.empty() && sinParadas_.back() == '\n') {
                    sinParadas_.pop_back();
                }
                return {0, 0};
            }
            std::string aviso;
            cubiertas_ = traza::lineasCubiertas(primeras, paradas_, aviso);
            cortadas_ = !aviso.empty();
        }
        const auto menor = [](const traza::Parada& p, int n) { return p.paso < n; };
        const auto desde = std::lower_bound(paradas_.begin(), paradas_.end(), numero, menor);
        const auto hasta = std::lower_bound(desde, paradas_.end(), numero + 1, menor);
        return {static_cast<std::size_t>(desde - paradas_.begin()),
                static_cast<std::size_t>(hasta - paradas_.begin())};
    }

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

// The text of a program's file, as the stops name it.
std::string fuente(const std::string& archivo) {
    return archivo == "enlacepr.cpp"   ? textoEmbebido("enlacepr/enlacepr.cpp")
           : archivo == "enlacecl.cpp" ? textoEmbebido("enlacecl/enlacecl.cpp")
                                       : "";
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
    emscripten::function("ponerAncho", &ponerAncho);
    emscripten::function("lineas", &lineas);
    emscripten::function("fuente", &fuente);
    emscripten::class_<TrazaDeLaPagina>("Sesion")
        .constructor<const val&>()
        .function("avanzar", &TrazaDeLaPagina::avanzar)
        .function("numPasos", &TrazaDeLaPagina::numPasos)
        .function("paso", &TrazaDeLaPagina::paso)
        .function("salida", &TrazaDeLaPagina::salida)
        .function("error", &TrazaDeLaPagina::error)
        .function("lineaDelError", &TrazaDeLaPagina::lineaDelError)
        .function("estado", &TrazaDeLaPagina::estado)
        .function("aviso", &TrazaDeLaPagina::aviso)
        .function("ayuda", &TrazaDeLaPagina::ayuda)
        .function("sinTrazar", &TrazaDeLaPagina::sinTrazar)
        .function("numParadas", &TrazaDeLaPagina::numParadas)
        .function("parada", &TrazaDeLaPagina::parada)
        .function("dibujoDeParada", &TrazaDeLaPagina::dibujoDeParada)
        .function("notaDeLineas", &TrazaDeLaPagina::notaDeLineas);
}
