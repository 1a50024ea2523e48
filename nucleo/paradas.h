// The stops of traza --lineas as records and text: the records that the gdb
// driver (lineas/traza-lineas.py) writes, read into pictures (the probes,
// lineas/sondas/, hand theirs over as data); each stop's text; the cap on
// how many a trace keeps; the JSON of traza --lineas --json; where a trace
// takes each step's stops from. Nothing here runs gdb, so the web page's
// engine holds it too.
#ifndef ENLACE_TRAZA_PARADAS_H
#define ENLACE_TRAZA_PARADAS_H

#include <cstddef>
#include <cstdint>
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

// The most steps a stop's record may name: what a step's number holds.
constexpr std::size_t kMasPasos = 2147483647;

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
// and the diagram; escribirParada appends it to texto.
std::string textoDeLaParada(const Parada& parada);
void escribirParada(std::string& texto, const Parada& parada);

// Reads where one pointer points, a WHERE of the stop records
// (docs/arquitectura.md). nodos is the chain's length. Returns false if the
// text is no WHERE.
bool leerDonde(const std::string& texto, std::size_t nodos, Donde& donde);

// Reads the stop records (docs/arquitectura.md) that traza-lineas.py writes,
// for a trace of pasos steps (a stop of a later step is a malformed record).
// Returns false, with the reason in error, when the run did not end well or a
// record is malformed.
bool leerParadas(std::istream& registros, std::vector<Parada>& paradas, std::string& error,
                 std::size_t pasos = kMasPasos);

// The stops of ordenes (the input's lines) as the JSON of traza --lineas
// --json (docs/arquitectura.md).
std::string grabacion(const std::vector<std::string>& ordenes, const std::vector<Parada>& paradas);

// The same in three parts, for a trace that writes its stops as it goes:
// the start, each stop after it (primera for the first), and the end.
std::string cabeceraDeGrabacion(const std::vector<std::string>& ordenes);
void escribirEnGrabacion(std::string& json, const Parada& parada, bool primera);
constexpr const char* kPieDeGrabacion = "\n]}\n";

// Where one pointer points, as traza-lineas.py writes it and leerDonde reads it.
std::string escritoDe(const Donde& donde);

// What a Nodo** points at, a DESTINO of the stop records: nulo, raiz, q,
// miembro NAME, prox I (I below nodos), otro; and its inverse.
bool leerDestino(const std::string& texto, std::size_t nodos, Destino& destino);
std::string escritoDe(const Destino& destino);

// What the engine knows of one drawing (a step's or a stop's), for the page
// that asks where a pointer will point and grades the answer with the record
// of the drawing that follows.
struct Lugar {
    std::string nombre;  // as the drawing labels it: raiz, q, p (de setProx)
    std::string donde;   // as escritoDe writes it: nodo 1, liberado 0 nodo 2
    // What tells whether the pointer moved: nulo, liberado, nodo:V or fuera:V
    // (V the node's value). Positions are left out: an insertion at the front
    // moves no pointer, and raiz keeps position 0 when the first node goes.
    std::string clave;
    // The choice that names this place: «el nodo que guarda V» (in the chain
    // or outside it), «null», «un nodo ya liberado».
    std::string opcion;
    std::string frase;  // the drawing's sentence about it (fraseDe)
};
struct Registro {
    std::vector<std::int16_t> valores;  // the chain's, in order
    // resultado (when the call returns a node), raiz, q, Lista's other node
    // pointers, then the running function's own in the drawing's order: the
    // order in which a question looks for the first pointer that moved.
    std::vector<Lugar> punteros;
    // The choices of a question asked with this drawing on show: one for each
    // value of the chain, then of the nodes outside it, each value once;
    // kNuevo, «null» and «un nodo ya liberado». A place whose opcion is not
    // among them is a new node.
    std::vector<std::string> opciones;
    bool repetidos = false;  // the chain holds a value twice
    bool qAparte = false;    // enlacecl's q is not where enlacepr's is
};
constexpr const char* kNuevo = "un nodo nuevo";

// The record of a drawing; nota is the step's (Paso::nota), empty at a stop.
Registro registro(const Foto& foto, const std::string& nota = "");

// The record as JSON, for the page: {"valores": [...], "punteros": [[nombre,
// donde], ...] as traza --lineas --json lists them, "lugares": [{clave,
// opcion, frase}, ...] one for each of punteros, "opciones": [...], "nuevo",
// "repetidos", "qAparte"}.
std::string registroEnJson(const Registro& registro);

// The input's line of each step that ordenes make: index k - 1 for step k.
// Read from the lines alone, no call made: the steps up to the end, a salir
// or a bad line, so past a disagreement of the lists it names more steps than
// the trace makes.
std::vector<long> lineaDeCadaPaso(const std::vector<std::string>& ordenes);

// What traza says when --lineas stops at the cap, tope, in step paso.
std::string avisoDelTope(std::size_t tope, int paso);

// How many of ordenes the stops cover: all, or when the run was cut at
// topeDeParadas() (paradas then holds one stop more, which this removes), the
// lines up to that of the step the cut fell in. aviso is then what traza says
// of the cut.
std::size_t lineasCubiertas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                            std::string& aviso);

struct Paso;

// Where a trace's stops come from, step by step, as the trace makes each
// step: the probes, recording the calls as they run (traza_lineas's
// conSondas), or the records that gdb left (kept whole; gdb's run is over by
// then). docs/arquitectura.md states the seam.
class FuenteDeParadas {
public:
    virtual ~FuenteDeParadas() = default;
    // On while the trace runs one line's calls.
    virtual void grabar(bool) {}
    // Opens the stops of paso, whose calls have just run: how many it has.
    // False, with the message for errores, when they cannot be had.
    virtual bool abrirPaso(const Paso& paso, std::size_t& cuantas, std::string& error) = 0;
    // The i-th stop of the step opened last, valid until the next call.
    virtual const Parada& parada(std::size_t i) = 0;
};

}  // namespace traza

#endif
