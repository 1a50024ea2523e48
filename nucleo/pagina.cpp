// The web page's own session (pagina.h): the trace a slice at a time, the
// page's cap and the lines after «salir», and each step's stops taken from
// the stop source as the step is traced, as traza --lineas takes them.
#include "pagina.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <utility>

namespace traza {

namespace {

// Whether a line holds anything for the reader: an operation, a command or a
// mistake, not blank space or a comment.
bool diceAlgo(const std::string& linea) {
    const Lectura lectura = leer(linea);
    return lectura.orden || lectura.comando != Comando::ninguno || !lectura.error.empty();
}

// The most time one slice spends once it records stops: a line's stops on a
// long list take milliseconds, and the page must answer between slices.
constexpr std::chrono::milliseconds kGrabarComoMucho{40};

// A message of traza's without its final newline, as the page shows it.
std::string sinSalto(std::string texto) {
    if (!texto.empty() && texto.back() == '\n') {
        texto.pop_back();
    }
    return texto;
}

}  // namespace

std::string nombreDelEjemplo(const std::string& texto) {
    std::string nombre = texto.substr(0, texto.find('\n'));
    nombre.erase(0, nombre.find_first_not_of("# "));
    if (!nombre.empty() && nombre.back() == '.') {
        nombre.pop_back();
    }
    return nombre;
}

TrazaDeLaPagina::TrazaDeLaPagina(const std::string& texto, FuenteDe fuenteDe)
    : entrada(texto), fuenteDe(std::move(fuenteDe)), tope(topeDeParadas()) {
    pasos.push_back(sesion.ultimo());
    salida_ << pasos.back().texto;
    // Whether there are stops at all, and if not why, in traza --lineas's
    // words.
    std::ostringstream errores;
    if (this->fuenteDe(tope + 1, errores) == nullptr) {
        sinParadasPorque(errores.str());
    }
}

TrazaDeLaPagina::~TrazaDeLaPagina() = default;

bool TrazaDeLaPagina::avanzar(int cuantas) {
    const auto desde = std::chrono::steady_clock::now();
    // The probes record for this slice only, up to the cap's one stop more
    // that says the trace is cut.
    std::unique_ptr<FuenteDeParadas> fuente;
    if (porGrabar() && quedan()) {
        std::ostringstream errores;
        fuente = fuenteDe(tope + 1 - paradas_.size(), errores);
        if (fuente == nullptr) {
            sinParadasPorque(errores.str());
        }
    }
    std::string linea;
    for (int i = 0; i < cuantas && quedan(); i++) {
        // A line too long to read ends the trace, as in native traza.
        if (sesion.leerDe(entrada, linea, errores_) != Leida::linea) {
            agotada = true;
            break;
        }
        if (numPasos() > kTopeDeLaPagina && leer(linea).orden) {
            aviso_ = "La página traza hasta " + std::to_string(kTopeDeLaPagina) +
                     " pasos: se detuvo antes de la línea " +
                     std::to_string(sesion.lineasLeidas() + 1) +
                     ". Para trazar todas las líneas, usa el programa traza en una terminal "
                     "(traza ARCHIVO).";
            break;
        }
        const bool sale = leer(linea).comando == Comando::salir;
        if (fuente) {
            fuente->grabar(true);
        }
        const Sesion::Resultado resultado = sesion.trazarLinea(linea, salida_, errores_);
        if (fuente) {
            fuente->grabar(false);
        }
        switch (resultado) {
            case Sesion::Resultado::paso:
                pasos.push_back(sesion.ultimo());
                if (fuente) {
                    guardarParadas(*fuente, pasos.back());
                    if (!porGrabar()) {
                        fuente.reset();
                    }
                }
                break;
            case Sesion::Resultado::ayuda:
                ayuda_ = traza::ayuda();
                break;
            case Sesion::Resultado::nada:
            case Sesion::Resultado::error:
                break;
        }
        if (sale && sesion.terminada()) {
            decirQueQueda(sesion.lineasLeidas());
        }
        agotada = entrada.peek() == std::char_traits<char>::eof();
        if (fuente && std::chrono::steady_clock::now() - desde > kGrabarComoMucho) {
            break;
        }
    }
    return quedan();
}

// The stops of paso, whose calls have just run, from fuente: all of them,
// or up to the cap when they pass it, and then no more after them.
void TrazaDeLaPagina::guardarParadas(FuenteDeParadas& fuente, const Paso& paso) {
    std::size_t cuantas = 0;
    std::string error;
    if (!fuente.abrirPaso(paso, cuantas, error)) {
        sinParadasPorque(error);
        return;
    }
    try {
        for (std::size_t j = 0; j < cuantas; j++) {
            paradas_.push_back(fuente.parada(j));
        }
    } catch (const std::bad_alloc&) {
        sinParadasPorque(
            "traza: las operaciones dan demasiadas paradas para seguirlas línea por "
            "línea");
        return;
    }
    if (paradas_.size() > tope) {
        paradas_.resize(tope);
        cortadas = true;
    }
}

// The page shows no stops, and why.
void TrazaDeLaPagina::sinParadasPorque(const std::string& porque) {
    sinParadas = sinSalto(porque);
    if (sinParadas.empty()) {
        sinParadas = "traza: las sondas no pudieron seguir estas líneas";
    }
    std::vector<Parada>().swap(paradas_);
}

const Paso* TrazaDeLaPagina::paso(int i) const {
    return i < 0 || i >= numPasos() ? nullptr : &pasos[static_cast<std::size_t>(i)];
}

std::pair<std::size_t, std::size_t> TrazaDeLaPagina::paradasDelPaso(int numero) const {
    const auto menor = [](const Parada& p, int n) { return p.paso < n; };
    const auto desde = std::lower_bound(paradas_.begin(), paradas_.end(), numero, menor);
    const auto hasta = std::lower_bound(desde, paradas_.end(), numero + 1, menor);
    return {static_cast<std::size_t>(desde - paradas_.begin()),
            static_cast<std::size_t>(hasta - paradas_.begin())};
}

std::size_t TrazaDeLaPagina::numParadas(int numero) const {
    if (numero <= 0 || numero >= numPasos() || !sinParadas.empty()) {
        return 0;
    }
    const auto [desde, hasta] = paradasDelPaso(numero);
    return hasta - desde;
}

const Parada* TrazaDeLaPagina::parada(int numero, std::size_t j) const {
    if (j >= numParadas(numero)) {
        return nullptr;
    }
    return &paradas_[paradasDelPaso(numero).first + j];
}

std::string TrazaDeLaPagina::notaDeLineas(int numero) const {
    if (numero <= 0 || numero >= numPasos()) {
        return "Elige un paso para ver, línea por línea, lo que hace su llamada.";
    }
    if (!sinParadas.empty()) {
        return sinParadas;
    }
    if (cortadas && numero >= ultimoPasoConParadas()) {
        return "Línea por línea se ven como mucho " + std::to_string(tope) +
               " paradas, y esta traza tiene más: se ven hasta la parada " +
               std::to_string(paradas_.size()) + ", en el paso " +
               std::to_string(ultimoPasoConParadas()) +
               ". Los pasos siguientes se ven un paso por llamada; para ver sus líneas, "
               "traza menos operaciones antes de ellos.";
    }
    if (numParadas(numero) == 0) {
        return "Esta llamada no ejecuta ninguna línea de los programas.";
    }
    return "Cada línea que se ejecuta en esta llamada, primero en enlacepr y después en "
           "enlacecl, con la lista antes de esa línea: las mismas paradas que "
           "traza --lineas.";
}

// After «salir» at line n: the lines after it that say something.
void TrazaDeLaPagina::decirQueQueda(long n) {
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
        sinTrazar_ += ": las líneas " + std::to_string(primera) + " a " + std::to_string(ultima) +
                      " no se trazaron.";
    }
}

}  // namespace traza
