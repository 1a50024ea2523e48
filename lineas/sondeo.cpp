// traza --lineas's own way of following the lines: the trace run on the
// copies of the programs with a probe before each line (sondas/), which
// traza's CMake build puts in the core. The one-line build runs the programs
// themselves and has no probes; it says so, and gdb remains.
#include <sstream>
#include <string>
#include <vector>

#include "../nucleo/paradas.h"
#include "lineas.h"

#ifdef ENLACE_CON_SONDAS
#include <algorithm>

#include "sondas/sondas.h"
#endif

namespace traza {

#ifdef ENLACE_CON_SONDAS

Depurador depuradorPorDefecto() { return Depurador::sondas; }

int paradasConSondas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                     std::ostream& errores) {
    // Room for the records of one call; a trace that needs more runs again
    // with what it needed, which the probes count even when it does not fit.
    std::size_t texto = std::size_t{1} << 20;
    std::size_t nodos = 1024;
    constexpr std::size_t kMucho = std::size_t{1} << 31;
    if (sondas::SinSondas::sin() != nullptr) {
        errores << "traza: no se pudieron poner sondas en el programa (" << sondas::SinSondas::sin()
                << "); con --depurador gdb, gdb sigue sus líneas.\n";
        return kSinDepurador;
    }
    // As the gdb engine does: a file edited since its copy was built runs
    // other lines than it shows.
    for (const sondas::Origen* const* o = sondas::Origen::todos(); *o != nullptr; ++o) {
        if ((*o)->cambio()) {
            errores << "traza: aviso: " << (*o)->ruta
                    << " cambió después de compilar traza, y las líneas que se muestran pueden no "
                       "ser las que corren; vuelve a compilar (cmake --build --preset programs).\n";
        }
    }
    for (;;) {
        paradas.clear();
        std::string error;
        bool bien = true;
        sondas::Grabacion grabacion(texto, nodos);
        std::string registros;
        const auto leer = [&] {
            registros.clear();
            grabacion.vaciar(registros);
            registros += "fin\n";
            std::istringstream entrada(registros);
            bien = bien && leerParadas(entrada, paradas, error);
        };
        std::size_t leidas = 0;
        std::ostringstream descartada;
        // Past the cap the rest is never shown: stop there rather than hold
        // stops that grow with the square of the list.
        const std::size_t tope = topeDeParadas();
        trazar(
            [&](std::string& linea) {
                if (leidas == ordenes.size() || paradas.size() > tope) {
                    return false;
                }
                linea = ordenes[leidas++];
                return true;
            },
            descartada, descartada, false,
            [&](const Paso&) {
                leer();
                return std::string();
            });
        leer();
        if (grabacion.desbordada()) {
            texto = std::max(texto, 2 * grabacion.necesario);
            nodos = std::max(nodos, 2 * grabacion.nodosNecesarios);
            if (texto <= kMucho && nodos <= kMucho / sizeof(void*)) {
                continue;
            }
            errores << "traza: las operaciones dan demasiadas paradas para seguirlas línea por "
                       "línea\n";
            return kSinDepurador;
        }
        if (!bien) {
            errores << "traza: las sondas dejaron un registro que traza no entiende: " << error
                    << "\n";
            return kSinDepurador;
        }
        return kBien;
    }
}

#else

Depurador depuradorPorDefecto() { return Depurador::gdb; }

int paradasConSondas(const std::vector<std::string>&, std::vector<Parada>&, std::ostream& errores) {
#ifdef _WIN32
    errores << "traza: para seguir las líneas en Windows, traza necesita sus sondas, y esta se "
               "compiló sin ellas (la compilación de una línea no las tiene): compílala con "
               "CMake, como dice LEEME.md.\n";
#else
    errores << "traza: esta traza se compiló sin sondas (la compilación de una línea no las "
               "tiene): para seguir las líneas sin gdb, compílala con CMake.\n";
#endif
    return kSinDepurador;
}

#endif

}  // namespace traza
