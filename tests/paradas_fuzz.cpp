// Feeds arbitrary records to the reader of traza-lineas.py's stops, as a
// broken or hostile gdb run could leave them; what it accepts is then written
// as traza --lineas prints it, drawn as SVG and recorded as JSON. Any crash
// or sanitizer report is a finding, and so is a run the reader accepts with
// a stop whose pointers (the list's own members and the Nodo** too) name a
// node that its chain does not have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../nucleo/paradas.h"

namespace {

bool enLaCadena(const traza::Donde& d, std::size_t n) {
    switch (d.estado) {
        case traza::Donde::nodo:
            return d.posicion < n;
        case traza::Donde::liberado:
            return !d.reusada || d.ocupante < n;
        case traza::Donde::fuera:
            return d.enlace != traza::Donde::aNodo || d.posicion < n;
        default:
            return true;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    std::istringstream registros(std::string(reinterpret_cast<const char*>(datos), largo));
    std::vector<traza::Parada> paradas;
    std::string error;
    if (!traza::leerParadas(registros, paradas, error)) {
        return 0;
    }
    for (const traza::Parada& parada : paradas) {
        const std::size_t n = parada.foto.valores.size();
        bool bien = enLaCadena(parada.foto.raiz, n) && enLaCadena(parada.foto.q, n);
        for (const auto* punteros : {&parada.foto.locales, &parada.foto.miembros}) {
            for (const auto& p : *punteros) {
                bien = bien && enLaCadena(p.second, n);
            }
        }
        for (const auto& enlace : parada.foto.enlaces) {
            bien = bien &&
                   (enlace.second.estado != traza::Destino::prox || enlace.second.posicion < n);
        }
        if (!bien) {
            std::abort();
        }
        traza::textoDeLaParada(parada);
        traza::dibujarSvg(parada.foto);
    }
    traza::grabacion({"insPrimero 1"}, paradas);
    return 0;
}
