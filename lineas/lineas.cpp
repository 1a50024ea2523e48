// traza --lineas: the trace with each call's stops, from the probes or from
// gdb (gdb.cpp), and traza --lineas --json, the stops alone. One pass: each
// line is traced once, and each step is written with its stops, one stop's
// text at a time, as soon as its calls are done.
#include "lineas.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gdb.h"

namespace traza {

namespace {

// Said once in each call, below its first stop.
constexpr const char* kAntesDeLaLinea =
    "(cada dibujo es la lista antes de que se ejecute su línea)\n";
// Below ~Lista's last stop.
constexpr const char* kCierreDeLista =
    "(en la } de ~Lista ya no se ve p; en la de borrLista, p es null)\n";

bool enLaLlave(const Parada& parada) {
    const std::size_t llave = parada.texto.find_first_not_of(' ');
    return llave != std::string::npos && parada.texto.compare(llave, std::string::npos, "}") == 0;
}

// The stops of a whole trace, already recorded by gdb, handed over a step at
// a time. A step without a stop of each program is gdb's fault, unless the
// cap cut it.
class Guardadas : public FuenteDeParadas {
public:
    explicit Guardadas(const std::vector<Parada>& paradas) : paradas(paradas) {}

    bool abrirPaso(const Paso& paso, std::size_t& cuantas, std::string& error) override {
        while (siguiente < paradas.size() && paradas[siguiente].paso < paso.numero) {
            siguiente++;
        }
        desde = siguiente;
        bool pr = false;
        bool cl = false;
        while (siguiente < paradas.size() && paradas[siguiente].paso == paso.numero) {
            (paradas[siguiente].archivo == "enlacepr.cpp" ? pr : cl) = true;
            siguiente++;
        }
        cuantas = siguiente - desde;
        const bool cortada = paradas.size() > topeDeParadas() && siguiente == paradas.size();
        if (!(pr && cl) && !(cortada && pr)) {
            error = "traza: gdb no dio las líneas del paso " + std::to_string(paso.numero) +
                    " (línea " + std::to_string(paso.linea) +
                    " de las operaciones): --lineas no muestra una traza incompleta.\n";
            return false;
        }
        return true;
    }

    const Parada& parada(std::size_t i) override { return paradas[desde + i]; }

private:
    const std::vector<Parada>& paradas;
    std::size_t siguiente = 0;
    std::size_t desde = 0;
};

// The stops' JSON of a whole trace, which must follow its first line, the
// lines the stops cover, known only once the trace ends: held in memory up
// to a megabyte at a time, and beyond that in a temporary file, where there
// is one to be had.
class CuerpoDeGrabacion {
public:
    CuerpoDeGrabacion() = default;
    ~CuerpoDeGrabacion() {
        if (archivo != nullptr) {
            std::fclose(archivo);
        }
    }
    CuerpoDeGrabacion(const CuerpoDeGrabacion&) = delete;
    CuerpoDeGrabacion& operator=(const CuerpoDeGrabacion&) = delete;

    std::string texto;

    // After each stop: what is held goes to the file once it is large.
    void aparte() {
        if (texto.size() < (std::size_t{1} << 20) || sinArchivo) {
            return;
        }
        if (archivo == nullptr && (archivo = std::tmpfile()) == nullptr) {
            sinArchivo = true;
            return;
        }
        const std::size_t escritos = std::fwrite(texto.data(), 1, texto.size(), archivo);
        sinArchivo = escritos < texto.size();  // a full disk: the rest stays here
        texto.erase(0, escritos);
    }

    void escribir(std::ostream& salida) {
        if (archivo != nullptr && std::fflush(archivo) == 0) {
            std::rewind(archivo);
            char trozo[1 << 16];
            for (std::size_t leidos; (leidos = std::fread(trozo, 1, sizeof trozo, archivo)) > 0;) {
                salida.write(trozo, static_cast<std::streamsize>(leidos));
            }
        }
        salida << texto;
    }

private:
    std::FILE* archivo = nullptr;
    bool sinArchivo = false;
};

// What one pass writes: the trace with its stops, the stops' JSON, or the
// stops themselves, kept.
enum class Modo { texto, json, guardar };

// The one pass over ordenes: each line traced once, its step written with
// the stops that fuente gives for it. Past the cap the trace ends after the
// step that reaches it (which shows the stops up to the cap), with the cap's
// message on errores and kEntradaMala. When the stops shown reach the cap
// exactly at a step's end, what follows is held until a later stop says the
// trace is cut (it is then dropped) or the input ends (it is then written).
int unaPasada(const std::vector<std::string>& ordenes, FuenteDeParadas& fuente, Modo modo,
              std::ostream& salida, std::ostream& errores, std::vector<Parada>* guardadas) {
    const std::size_t tope = topeDeParadas();
    Sesion sesion;
    std::size_t mostradas = 0;
    bool reteniendo = false;
    std::vector<std::pair<bool, std::string>> retenido;  // (to errores, text)
    const auto escribir = [&](bool error, const std::string& texto) {
        if (reteniendo) {
            retenido.emplace_back(error, texto);
        } else {
            (error ? errores : salida) << texto;
        }
    };
    int pasoDelTope = 0;
    std::size_t cubiertas = ordenes.size();
    bool cortada = false;
    CuerpoDeGrabacion json;
    std::string texto;  // one stop's, reused
    if (modo == Modo::texto) {
        escribir(false, sesion.ultimo().texto);
    }
    std::size_t leidas = 0;  // the lines the trace took, up to a salir or a bad one
    for (std::size_t i = 0; i < ordenes.size() && !sesion.terminada() && salida; i++) {
        leidas = i + 1;
        fuente.grabar(true);
        const Sesion::Resultado resultado = sesion.trazarLinea(ordenes[i]);
        fuente.grabar(false);
        if (resultado == Sesion::Resultado::error) {
            escribir(true, sesion.error() + "\n");
            continue;
        }
        if (resultado == Sesion::Resultado::ayuda && modo == Modo::texto) {
            escribir(false, "\n" + ayuda());
        }
        if (resultado != Sesion::Resultado::paso) {
            continue;
        }
        const Paso& paso = sesion.ultimo();
        std::size_t cuantas = 0;
        std::string error;
        if (!fuente.abrirPaso(paso, cuantas, error)) {
            errores << error;
            return kSinDepurador;
        }
        if (modo == Modo::guardar) {
            for (std::size_t j = 0; j < cuantas; j++) {
                guardadas->push_back(fuente.parada(j));
            }
        }
        if (reteniendo && cuantas > 0) {
            cortada = true;
            break;
        }
        const std::size_t caben = std::min(cuantas, tope - mostradas);
        if (modo == Modo::json) {
            for (std::size_t j = 0; j < caben; j++) {
                escribirEnGrabacion(json.texto, fuente.parada(j), mostradas + j == 0);
                json.aparte();
            }
        } else if (modo == Modo::texto) {
            const std::size_t primera = paso.texto.find('\n') + 1;
            escribir(false, "\n" + paso.texto.substr(0, primera));
            bool cierre = false;
            for (std::size_t j = 0; j < caben; j++) {
                const Parada& parada = fuente.parada(j);
                texto.assign(1, '\n');
                escribirParada(texto, parada);
                if (j == 0) {
                    texto += kAntesDeLaLinea;
                }
                salida << texto;
                cierre = parada.archivo == "enlacecl.cpp" && enLaLlave(parada);
            }
            // gdb reads no local at a destructor's closing brace, and the
            // probes do as gdb: there ~Lista shows no p, where borrLista
            // shows p = null.
            if (caben > 0) {
                salida << (cierre && paso.operacion == "borrLista" ? kCierreDeLista : "") << "\n";
            }
            escribir(false, paso.texto.substr(primera));
            salida.flush();
        }
        mostradas += caben;
        if (cuantas > caben) {
            pasoDelTope = paso.numero;
            cubiertas = static_cast<std::size_t>(paso.linea);
            cortada = true;
            break;
        }
        if (mostradas == tope && caben > 0) {
            reteniendo = true;
            pasoDelTope = paso.numero;
            cubiertas = static_cast<std::size_t>(paso.linea);
        }
    }
    reteniendo = false;
    if (!cortada) {
        cubiertas = leidas;
        for (const auto& r : retenido) {
            escribir(r.first, r.second);
        }
    }
    if (modo == Modo::json) {
        const std::vector<std::string> lineas(ordenes.begin(),
                                              ordenes.begin() + static_cast<long>(cubiertas));
        salida << cabeceraDeGrabacion(lineas);
        json.escribir(salida);
        salida << kPieDeGrabacion;
    }
    if (!cortada) {
        return sesion.estado();
    }
    errores << avisoDelTope(tope, pasoDelTope) << "\n";
    return kEntradaMala;
}

// The stops from depurador for unaPasada, or null with why on errores (and
// the status in estado). guardadas holds gdb's.
std::unique_ptr<FuenteDeParadas> fuenteDe(const std::vector<std::string>& ordenes,
                                          const std::string& programa, Depurador depurador,
                                          std::vector<Parada>& guardadas, std::ostream& errores,
                                          int& estado) {
    estado = kBien;
    if (depurador == Depurador::sondas) {
        std::unique_ptr<FuenteDeParadas> fuente = conSondas(topeDeParadas() + 1, errores);
        estado = fuente ? kBien : kSinDepurador;
        return fuente;
    }
    estado = paradasDe(ordenes, programa, guardadas, errores, depurador);
    if (estado != kBien) {
        return nullptr;
    }
    return std::make_unique<Guardadas>(guardadas);
}

// The one pass over ordenes written as modo says, from depurador's stops.
int trazarComo(Modo modo, const std::vector<std::string>& ordenes, const std::string& programa,
               std::ostream& salida, std::ostream& errores, Depurador depurador) {
    std::vector<Parada> guardadas;
    int estado = kBien;
    const std::unique_ptr<FuenteDeParadas> fuente =
        fuenteDe(ordenes, programa, depurador, guardadas, errores, estado);
    return fuente ? unaPasada(ordenes, *fuente, modo, salida, errores, nullptr) : estado;
}

}  // namespace

int trazarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores, Depurador depurador) {
    return trazarComo(Modo::texto, ordenes, programa, salida, errores, depurador);
}

int grabarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores, Depurador depurador) {
    return trazarComo(Modo::json, ordenes, programa, salida, errores, depurador);
}

int paradasConSondas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                     std::ostream& errores) {
    paradas.clear();
    const std::unique_ptr<FuenteDeParadas> fuente = conSondas(topeDeParadas() + 1, errores);
    if (!fuente) {
        return kSinDepurador;
    }
    std::ostringstream descartada;
    const int estado = unaPasada(ordenes, *fuente, Modo::guardar, descartada, descartada, &paradas);
    if (estado == kSinDepurador) {
        errores << descartada.str();
        return kSinDepurador;
    }
    return kBien;
}

int paradasDe(const std::vector<std::string>& ordenes, const std::string& programa,
              std::vector<Parada>& paradas, std::ostream& errores, Depurador depurador) {
    if (depurador == Depurador::sondas) {
        return paradasConSondas(ordenes, paradas, errores);
    }
#ifdef _WIN32
    // No gdb, and no probes in this build: only a build with them follows
    // the lines, and that is the one thing to say.
    if (depuradorPorDefecto() == Depurador::gdb) {
        return paradasConSondas(ordenes, paradas, errores);
    }
#endif
    // gdb's message says what failed; the next says what else there is.
    const int estado = paradasConGdb(ordenes, programa, paradas, errores);
    if (estado != kBien && depuradorPorDefecto() == Depurador::sondas) {
        errores << "traza: sin --depurador gdb, --lineas sigue las líneas con sus sondas.\n";
    } else if (estado != kBien) {
        conSondas(0, errores);  // a build without probes: it says so
    }
    return estado;
}

}  // namespace traza
