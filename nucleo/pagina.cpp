// The web page's own session (pagina.h): the trace a slice at a time, the
// page's cap and the lines after «salir», and the stops recorded by the
// probes alongside, a slice at a time.
#include "pagina.h"

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <utility>

#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#endif

namespace traza {

namespace {

// Whether a line holds anything for the reader: an operation, a command or a
// mistake, not blank space or a comment.
bool diceAlgo(const std::string& linea) {
    const Lectura lectura = leer(linea);
    return lectura.orden || lectura.comando != Comando::ninguno || !lectura.error.empty();
}

// The most time one slice spends recording stops: a line's stops on a long
// list take milliseconds, and the page must answer between slices.
constexpr std::chrono::milliseconds kGrabarComoMucho{40};

}  // namespace

std::string nombreDelEjemplo(const std::string& texto) {
    std::string nombre = texto.substr(0, texto.find('\n'));
    nombre.erase(0, nombre.find_first_not_of("# "));
    if (!nombre.empty() && nombre.back() == '.') {
        nombre.pop_back();
    }
    return nombre;
}

TrazaDeLaPagina::TrazaDeLaPagina(const std::string& texto, ParadasDe paradasDe)
    : entrada(texto),
      paradasDe(std::move(paradasDe)),
      sombra(new Sesion),
      // As traza --lineas starts; a call that needs more gets it.
      texto(std::size_t{1} << 20),
      nodos(1024),
      tope(topeDeParadas()) {
    pasos.push_back(sesion.ultimo());
    salida_ << pasos.back().texto;
    // A run of no lines says whether the probes can run at all, and if not
    // why, in traza --lineas's words.
    std::vector<Parada> ninguna;
    std::ostringstream errores;
    if (this->paradasDe({}, ninguna, errores) != kBien) {
        sinParadas = errores.str();
        if (!sinParadas.empty() && sinParadas.back() == '\n') {
            sinParadas.pop_back();
        }
    }
}

TrazaDeLaPagina::~TrazaDeLaPagina() = default;

bool TrazaDeLaPagina::avanzar(int cuantas) {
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
        ordenes.push_back(linea);
        const bool sale = leer(linea).comando == Comando::salir;
        switch (sesion.trazarLinea(linea, salida_, errores_)) {
            case Sesion::Resultado::paso:
                pasos.push_back(sesion.ultimo());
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
    }
    grabar(cuantas);
    return quedan() || porGrabar();
}

void TrazaDeLaPagina::grabar(int cuantas) {
#ifdef ENLACE_CON_SONDAS
    if (!porGrabar()) {
        return;
    }
    const auto desde = std::chrono::steady_clock::now();
    std::string registros;
    std::string error;
    try {
        sondas::Grabacion grabacion(texto, nodos);
        for (int i = 0; i < cuantas && grabadas < ordenes.size() && paradas_.size() <= tope; i++) {
            sombra->trazarLinea(ordenes[grabadas++]);
            registros.clear();
            grabacion.vaciar(registros);
            if (grabacion.desbordada()) {
                // The call's records did not all fit: again from the start,
                // with room for what it needed, as traza --lineas does.
                constexpr std::size_t kMucho = std::size_t{1} << 31;
                texto = std::max(texto, 2 * grabacion.necesario);
                nodos = std::max(nodos, 2 * grabacion.nodosNecesarios);
                if (texto > kMucho || nodos > kMucho / sizeof(void*)) {
                    fallar(grabadas);
                    return;
                }
                paradas_.clear();
                sombra.reset(new Sesion);
                grabadas = 0;
                return;
            }
            registros += "fin\n";
            std::istringstream leidos(registros);
            if (!leerParadas(leidos, paradas_, error)) {
                fallar(grabadas);
                return;
            }
            if (std::chrono::steady_clock::now() - desde > kGrabarComoMucho) {
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        fallar(grabadas);
        return;
    }
    if (paradas_.size() > tope) {
        const std::vector<std::string> primeras(ordenes.begin(),
                                                ordenes.begin() + static_cast<long>(grabadas));
        std::string aviso;
        lineasCubiertas(primeras, paradas_, aviso);
        cortadas = true;
    }
#else
    (void)cuantas;
#endif
}

// The probes' run over the first lineas went wrong: their own run over the
// same lines says how, and the page shows no stops.
void TrazaDeLaPagina::fallar(std::size_t lineas) {
    const std::vector<std::string> primeras(ordenes.begin(),
                                            ordenes.begin() + static_cast<long>(lineas));
    std::vector<Parada> paradas;
    std::ostringstream errores;
    paradas_.clear();
    sombra.reset();
    if (paradasDe(primeras, paradas, errores) == kBien) {
        errores << "traza: las sondas no pudieron seguir estas líneas";
    }
    sinParadas = errores.str();
    if (!sinParadas.empty() && sinParadas.back() == '\n') {
        sinParadas.pop_back();
    }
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
    if (porGrabar() && (sombra == nullptr || numero > sombra->ultimo().numero)) {
        return "Las paradas de este paso aún se están calculando: vuelve a él en un momento.";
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
