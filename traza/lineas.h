// traza --lineas: the same trace, and inside each call every line that the
// programs run, first in enlacepr, then in enlacecl, as gdb steps the real
// code: found by the probes in traza's copies of the programs (sondeo.cpp),
// or by gdb itself (traza-objetivo, built -O0 -g, driven by traza-lineas.py;
// both beside traza). Each stop is the line about to run and the list as it
// stands then.
#ifndef ENLACE_TRAZA_LINEAS_H
#define ENLACE_TRAZA_LINEAS_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "traza.h"

namespace traza {

// gdb is missing, cannot run the program step by step, or this system has no
// --lineas at all.
constexpr int kSinDepurador = 4;

// The most stops that --lineas records, and that the page plays: a trace
// longer than that is cut after the step that reaches it.
constexpr std::size_t kTopeDeParadas = 20000;

// kTopeDeParadas, or a lower cap that TRAZA_LINEAS_TOPE gives in traza's
// environment, so that a test reaches the cap in a second.
std::size_t topeDeParadas();

// What follows the lines: the probes in the copies of the programs that
// traza's CMake build runs (sondeo.cpp), or gdb on traza-objetivo. The probes
// are the default where the build has them; the one-line build has none.
enum class Depurador { sondas, gdb };
Depurador depuradorPorDefecto();

// One stop: the line about to run, in which program's file, and the list.
struct Parada {
    int paso = 0;         // the step whose call it is in
    std::string archivo;  // enlacepr.cpp or enlacecl.cpp
    long linea = 0;       // counted from 1
    std::string texto;    // the line as it stands in the file
    Foto foto;
};

// The stop as traza --lineas prints it: "enlacepr.cpp:57 |         lista.q = p;"
// and the diagram.
std::string textoDe(const Parada& parada);

// Reads where one pointer points, as traza-lineas.py writes it: nulo,
// nodo I, liberado K, liberado K nodo I (a released node, K its liberacion;
// node I now holds its address), fuera V nulo, fuera V nodo I, fuera V fuera
// (a live node outside the chain, with value V, whose prox is null, node I,
// or another node outside the chain). nodos is the chain's length. Returns
// false if the text says none of these.
bool leerDonde(const std::string& texto, std::size_t nodos, Donde& donde);

// Reads the records that traza-lineas.py writes. Returns false, with the
// reason in error, when the run did not end well or a record is malformed.
bool leerParadas(std::istream& registros, std::vector<Parada>& paradas, std::string& error);

// The trace of lineas (the operations, one per line) with every step's stops,
// written to salida; the stops come from depurador. programa is argv[0], to
// find traza-objetivo and traza-lineas.py beside traza for gdb. Returns the
// exit status: that of the trace, or kSinDepurador with a message on errores.
int trazarLineas(const std::vector<std::string>& lineas, const std::string& programa,
                 std::ostream& salida, std::ostream& errores,
                 Depurador depurador = depuradorPorDefecto());

// What traza --lineas --json prints: the stops of lineas (up to the cap) as
// grabacion writes them, on salida; the cap's message on errores. Returns
// the exit status, as trazarLineas does.
int grabarLineas(const std::vector<std::string>& lineas, const std::string& programa,
                 std::ostream& salida, std::ostream& errores,
                 Depurador depurador = depuradorPorDefecto());

// The stops of every call of lineas, from depurador. Returns kBien, or
// kSinDepurador with a message on errores.
int paradasDe(const std::vector<std::string>& lineas, const std::string& programa,
              std::vector<Parada>& paradas, std::ostream& errores,
              Depurador depurador = depuradorPorDefecto());

// The same from the probes alone (sondeo.cpp).
int paradasConSondas(const std::vector<std::string>& lineas, std::vector<Parada>& paradas,
                     std::ostream& errores);

// The stops of lineas as JSON, for the web page, which plays them:
// {"operaciones": the lines, "paradas": [{paso, archivo, linea, texto,
// valores, punteros, dibujo}, ...]}, where punteros lists [name, WHERE] with
// WHERE as traza-lineas.py writes it, and dibujo is the diagram as
// traza --lineas prints it.
std::string grabacion(const std::vector<std::string>& lineas, const std::vector<Parada>& paradas);

// How many of lineas the stops cover: all, or when the run was cut at
// topeDeParadas() (paradas then holds one stop more, which this removes), the
// lines up to that of the step the cut fell in. aviso is then what traza says
// of the cut.
std::size_t lineasCubiertas(const std::vector<std::string>& lineas, std::vector<Parada>& paradas,
                            std::string& aviso);

// The trace with stops, given the stops: what trazarLineas prints.
int trazarConParadas(const std::vector<std::string>& lineas, const std::vector<Parada>& paradas,
                     std::ostream& salida, std::ostream& errores);

}  // namespace traza

#endif
