// The stops of traza --lineas as records and text: what the gdb driver
// (lineas/traza-lineas.py) and the probes (lineas/sondas/) write, read into pictures; the cap on
// how many a trace keeps; the JSON of traza --lineas --json. Nothing here
// runs gdb, so the web page's engine holds it too.
#ifndef ENLACE_TRAZA_PARADAS_H
#define ENLACE_TRAZA_PARADAS_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

#include "dibujo.h"

namespace traza {

// The most stops that --lineas records, and that the page plays: a trace
// longer than that is cut after the step that reaches it.
constexpr std::size_t kTopeDeParadas = 20000;

// The most that TRAZA_LINEAS_TOPE may ask for: about 100 MB of stops at the
// length of list such a trace reaches.
constexpr std::size_t kTopeMayor = 200000;

// kTopeDeParadas, or the cap from 1 to kTopeMayor that TRAZA_LINEAS_TOPE gives
// in traza's environment: lower, so that a test reaches the cap in a second;
// higher, so that the benchmark's 200 nodes (123,014 stops) run whole.
std::size_t topeDeParadas();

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
std::string textoDeLaParada(const Parada& parada);

// Reads where one pointer points, a WHERE of the stop records
// (docs/arquitectura.md). nodos is the chain's length. Returns false if the
// text is no WHERE.
bool leerDonde(const std::string& texto, std::size_t nodos, Donde& donde);

// Reads the stop records (docs/arquitectura.md) that traza-lineas.py and the
// probes write. Returns false, with the reason in error, when the run did not
// end well or a record is malformed.
bool leerParadas(std::istream& registros, std::vector<Parada>& paradas, std::string& error);

// The stops of ordenes (the input's lines) as the JSON of traza --lineas
// --json (docs/arquitectura.md).
std::string grabacion(const std::vector<std::string>& ordenes, const std::vector<Parada>& paradas);

// The input's line of each step that ordenes make: index k - 1 for step k.
std::vector<long> lineaDeCadaPaso(const std::vector<std::string>& ordenes);

// How many of ordenes the stops cover: all, or when the run was cut at
// topeDeParadas() (paradas then holds one stop more, which this removes), the
// lines up to that of the step the cut fell in. aviso is then what traza says
// of the cut.
std::size_t lineasCubiertas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                            std::string& aviso);

}  // namespace traza

#endif
