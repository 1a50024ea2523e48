// traza --lineas: the trace with each call's stops, from the probes or from
// gdb (gdb.cpp), and traza --lineas --json, the stops alone.
#include "lineas.h"

#include <functional>
#include <string>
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

}  // namespace

int trazarConParadas(const std::vector<std::string>& ordenes, const std::vector<Parada>& paradas,
                     std::ostream& salida, std::ostream& errores) {
    std::size_t leidas = 0;
    const auto siguienteLinea = [&](std::string& linea) {
        // A write that failed ends the trace; main says so.
        if (leidas == ordenes.size() || !salida) {
            return false;
        }
        linea = ordenes[leidas++];
        return true;
    };
    // Each step's call, then its stops, then what it returned and the list
    // after it, as traza draws them.
    std::size_t siguiente = 0;
    const auto conParadas = [&](const Paso& paso) {
        std::string paradasDelPaso;
        const Parada* cierre = nullptr;  // enlacecl's last stop, if at a closing brace
        while (siguiente < paradas.size() && paradas[siguiente].paso <= paso.numero) {
            const Parada& parada = paradas[siguiente];
            if (parada.paso == paso.numero) {
                paradasDelPaso += "\n" + textoDeLaParada(parada) +
                                  (paradasDelPaso.empty() ? kAntesDeLaLinea : "");
                const std::size_t llave = parada.texto.find_first_not_of(' ');
                const bool esCierre =
                    llave != std::string::npos && parada.texto.substr(llave) == "}";
                cierre = parada.archivo == "enlacecl.cpp" && esCierre ? &parada : nullptr;
            }
            siguiente++;
        }
        // gdb reads no local at a destructor's closing brace, and the probes
        // do as gdb: there ~Lista shows no p, where borrLista shows p = null.
        if (cierre != nullptr && paso.operacion == "borrLista") {
            paradasDelPaso += kCierreDeLista;
        }
        std::string texto = paso.texto;
        if (!paradasDelPaso.empty()) {
            texto.insert(texto.find('\n') + 1, paradasDelPaso + "\n");
        }
        return texto;
    };
    return trazar(siguienteLinea, salida, errores, false, conParadas);
}

namespace {

// The stops of ordenes up to the cap, and what escribir writes of them and
// of the lines they cover: all of them, or, past the cap, those up to the
// step it falls in; the cap's message then follows on errores, and the
// status is kEntradaMala unless escribir's says worse.
int conParadas(const std::vector<std::string>& ordenes, const std::string& programa,
               std::ostream& errores, Depurador depurador,
               const std::function<int(const std::vector<std::string>&,
                                       const std::vector<Parada>&)>& escribir) {
    std::vector<Parada> paradas;
    const int estado = paradasDe(ordenes, programa, paradas, errores, depurador);
    if (estado != kBien) {
        return estado;
    }
    std::string aviso;
    const std::size_t cuantas = lineasCubiertas(ordenes, paradas, aviso);
    const std::vector<std::string> cubiertas(ordenes.begin(),
                                             ordenes.begin() + static_cast<long>(cuantas));
    const int escrito = escribir(cubiertas, paradas);
    if (aviso.empty()) {
        return escrito;
    }
    errores << aviso << "\n";
    return escrito != kBien ? escrito : kEntradaMala;
}

}  // namespace

int trazarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores, Depurador depurador) {
    return conParadas(
        ordenes, programa, errores, depurador,
        [&](const std::vector<std::string>& cubiertas, const std::vector<Parada>& paradas) {
            return trazarConParadas(cubiertas, paradas, salida, errores);
        });
}

int grabarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores, Depurador depurador) {
    return conParadas(
        ordenes, programa, errores, depurador,
        [&](const std::vector<std::string>& cubiertas, const std::vector<Parada>& paradas) {
            // The lines up to one that ends the trace (a bad one, the lists
            // parting), as the text trace stops there, and its message.
            Sesion sesion;
            std::size_t trazadas = 0;
            while (trazadas < cubiertas.size() && !sesion.terminada()) {
                sesion.trazarLinea(cubiertas[trazadas++]);
            }
            std::vector<Parada> hechas;
            for (const Parada& parada : paradas) {
                if (parada.paso <= sesion.ultimo().numero) {
                    hechas.push_back(parada);
                }
            }
            salida << grabacion(
                {cubiertas.begin(), cubiertas.begin() + static_cast<long>(trazadas)}, hechas);
            if (sesion.estado() != kBien) {
                errores << sesion.error() << "\n";
            }
            return sesion.estado();
        });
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
        paradasConSondas(ordenes, paradas, errores);  // a build without probes: it says so
    }
    return estado;
}

}  // namespace traza
