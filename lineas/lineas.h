// traza --lineas: the same trace, and inside each call every line that the
// programs run, first in enlacepr, then in enlacecl, as gdb steps the real
// code: found by the probes in traza's copies of the programs (sondeo.cpp),
// or by gdb itself (gdb.cpp: traza-objetivo, built -O0 -g, driven by
// traza-lineas.py; both beside traza). Each stop is the line about to run and
// the list as it stands then. ordenes are the input's lines, one operation
// each. The trace runs once: each step is written with its stops as soon as
// its calls are done, and no more than one step's stops are held.
#ifndef ENLACE_TRAZA_LINEAS_H
#define ENLACE_TRAZA_LINEAS_H

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../nucleo/paradas.h"
#include "../nucleo/sesion.h"

namespace traza {

// What follows the lines: the probes in the copies of the programs that
// traza's CMake build runs (sondeo.cpp), or gdb on traza-objetivo. The probes
// are the default where the build has them; the one-line build has none.
enum class Depurador { sondas, gdb };
Depurador depuradorPorDefecto();

// The trace of ordenes with every step's stops, written to salida; the stops
// come from depurador. programa is argv[0], to find traza-objetivo and
// traza-lineas.py beside traza for gdb. Returns the exit status: that of the
// trace, or kSinDepurador with a message on errores.
int trazarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores,
                 Depurador depurador = depuradorPorDefecto());

// What traza --lineas --json prints: the stops of ordenes (up to the cap) as
// grabacion writes them, on salida; the cap's message on errores. Returns
// the exit status, as trazarLineas does.
int grabarLineas(const std::vector<std::string>& ordenes, const std::string& programa,
                 std::ostream& salida, std::ostream& errores,
                 Depurador depurador = depuradorPorDefecto());

// The stops of every call of ordenes, from depurador. Returns kBien, or
// kSinDepurador with a message on errores.
int paradasDe(const std::vector<std::string>& ordenes, const std::string& programa,
              std::vector<Parada>& paradas, std::ostream& errores,
              Depurador depurador = depuradorPorDefecto());

// The same from the probes alone (sondeo.cpp).
int paradasConSondas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                     std::ostream& errores);

// The probes as a source of stops (nucleo/paradas.h), recording at most tope
// stops in all; null, with the reason on errores, when this traza has none.
// One at a time: the probes' records are the process's own.
std::unique_ptr<FuenteDeParadas> conSondas(std::size_t tope, std::ostream& errores);

}  // namespace traza

#endif
