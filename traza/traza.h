// traza: runs list operations on both programs' lists at once and draws, after
// each call, the chain, raiz and the cursor q. The words it prints are Spanish,
// like the programs' transcripts.
#ifndef ENLACE_TRAZA_TRAZA_H
#define ENLACE_TRAZA_TRAZA_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace traza {

// The operations, in operaciones.def's order.
enum class Operacion {
#define OPERACION(nombre, ...) nombre,
#include "operaciones.def"
};

struct Orden {
    Operacion operacion;
    std::int16_t x = 0;  // only for the operations that take a value
};

// What a line asks of traza itself rather than of the lists.
enum class Comando { ninguno, ayuda, salir };

// One line of input: an order, a command, nothing (a blank line or a
// comment), or the reason the line is wrong, in the words of the error
// message.
struct Lectura {
    std::optional<Orden> orden;
    Comando comando = Comando::ninguno;
    std::string error;
};

Lectura leer(const std::string& linea);

// Text from the input as a message quotes it, between « and »: at most 40
// columns as shown, a cut marked with … (never inside a character), control
// bytes, invalid UTF-8 and invisible characters escaped (\t, \x00, \xff,
// \u{200b}), so that no input can flood or drive the terminal. Valid accented
// text is shown as is.
std::string citar(const std::string& texto);

// The key that ends the input at a terminal.
#ifdef _WIN32
inline constexpr const char* kTeclaDeFin = "Ctrl-Z y Enter";
#else
inline constexpr const char* kTeclaDeFin = "Ctrl-D";
#endif

// The operations and the commands, one a line with what each does, as
// --help lists them.
const char* operaciones();

// What the command ayuda writes: the same list, with a heading.
std::string ayuda();

// What the prompt says before its first line: how to write one, how to see
// the operations and how to leave.
std::string presentacion();

// The operation's name, as the programs spell it, and whether it takes a value.
const char* nombreDe(Operacion operacion);
bool llevaValor(Operacion operacion);

// Where one pointer of a list stands. A released node is never read through:
// its address is only compared with those of the live nodes, which tells
// whether a later node has been allocated at the same address.
struct Donde {
    // fuera: a live node that is not in the chain, which only a stop of
    // traza --lineas shows (a new node not linked yet, a removed one).
    enum Estado { nulo, nodo, liberado, fuera };
    Estado estado = nulo;
    std::size_t posicion = 0;  // nodo: the node's index in the chain; fuera:
                               // that of the node its prox points at
    bool reusada = false;      // liberado: a live node now has that address
    std::size_t ocupante = 0;  // liberado and reusada: that node's index
    // liberado, at a stop of traza --lineas: which released node, k for the
    // call's k-th release, 0 for one released before the call. Two pointers
    // to released nodes point at the same one only if this is equal.
    std::size_t liberacion = 0;
    std::int16_t valor = 0;  // fuera: the node's value
    enum Enlace { aNulo, aNodo, aFuera };
    Enlace enlace = aNulo;  // fuera: where its prox points

    bool operator==(const Donde& otro) const;
    bool operator!=(const Donde& otro) const { return !(*this == otro); }
};

// A list as it stands after one call.
struct Foto {
    std::vector<std::int16_t> valores;  // in chain order, from raiz
    Donde raiz;
    Donde q;
    std::optional<Donde> resultado;  // for the calls that return a node
    // At a stop of traza --lineas, the running function's node pointers
    // (its arguments, and the locals whose declaration has run), by name.
    std::vector<std::pair<std::string, Donde>> locales{};
};

// Node i as the diagram draws it: [info|*], or [info|/] for the last node.
std::string caja(const Foto& foto, std::size_t i);

// Node i in a sentence: its box and its position, counted from 1.
std::string nodoEn(const Foto& foto, std::size_t i);

// The diagram of a list: the boxes of the chain, wrapped to 80 columns, with
// raiz, q and the call's result pointing at their nodes from above, and the
// pointers that point at no live node written out below the chain.
std::string dibujar(const Foto& foto);

// How a pointer to a live node outside the chain is written: "fuera de la
// cadena: apunta al nodo [7|/]", and where that node's prox points.
std::string fueraDeLaCadena(const Foto& foto, const Donde& donde);

// What every drawing says of a released node, and of the live node that now
// holds its address.
constexpr const char* kYaLiberado = "apunta a un nodo que ya se liberó";
std::string memoriaReusada(const Foto& foto, std::size_t ocupante);

// The pointers a picture draws, in the order they are labelled: raiz, q, the
// running function's own (at a stop of traza --lineas), and the call's result.
struct Puntero {
    const char* nombre;
    const Donde* donde;
};
std::vector<Puntero> punterosDe(const Foto& foto);

// Where a picture puts its pointers, decided once for the text and the SVG
// writers: the names over each node of the chain, the null ones beside it, and
// one place apart, below, for each released node and each live node outside
// the chain, with the names of every pointer to it together. Names keep the
// order of punterosDe. The records carry no address: pointers whose Donde
// compare equal are taken to point at the same node (a released one is told
// apart by its liberacion).
struct Aparte {
    const Donde* donde;
    std::vector<const char*> nombres;
};
struct Plano {
    std::vector<std::vector<const char*>> sobre;  // per node of the chain
    std::vector<const char*> nulos;
    std::vector<Aparte> apartes;  // in the order of their first pointer
};
Plano plano(const Foto& foto);

// The same diagram as an SVG drawing (an <svg> element), for the web page and
// traza --svg; svg.cpp says how it is drawn and how its parts are marked.
// nota, if given, is written below it: how enlacecl's list differs, in the
// words of the text diagram. ancho, if not 0, is the width in pixels the
// drawing must fit: the chain wraps into rows and sentences into lines to fit
// it, as the text diagram wraps at 80 columns; 0 draws six nodes a row.
std::string dibujarSvg(const Foto& foto, const std::string& nota = "", int ancho = 0);

// The drawing's text alternative: the chain, and where raiz, q and the result
// point, in Spanish sentences; then nota, if given.
std::string alternativa(const Foto& foto, const std::string& nota = "");

// What one call did to one list: its picture, and what it gave back.
struct Efecto {
    Foto foto;
    std::string devuelve;  // the result, in words
};

// How the two lists differ after the same call, in words, or nothing when
// they agree. Their cursors may differ in one way: after borrLista,
// enlacepr's q still holds its released node and enlacecl's new Lista has q
// null. Two released nodes count as the same place, whether or not a new
// node has since taken either address.
std::string comparar(const Efecto& pr, const Efecto& cl);

// One step of a trace: the call, what it returned, the step exactly as traza
// prints it, and the picture of enlacepr's list that its diagram is drawn
// from (enlacecl's differs at most in q, which the text then says).
struct Paso {
    int numero = 0;         // 0 for the lists as they start
    long linea = 0;         // its line of input, 0 for the start
    std::string operacion;  // as the programs spell it, empty for the start
    std::string llamada;    // in both styles
    std::string devuelve;   // empty for the start
    std::string texto;      // ends with a newline
    Foto foto;
    std::string nota;  // where enlacecl's q is, when it is not where enlacepr's is

    // The step's drawing and its text alternative.
    std::string svg() const;
    std::string alternativa() const;
};

// Both lists, run side by side on the same orders.
class Traza {
public:
    Traza();
    ~Traza();
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    // The lists as they start, before any call.
    Paso inicio() const;

    // Runs the order on both lists and returns the step. When the two lists
    // do not agree, the step is not returned and desacuerdo says how they
    // differ.
    std::optional<Paso> paso(const Orden& orden, std::string& desacuerdo);

private:
    struct Lados;
    std::unique_ptr<Lados> lados;
    int pasos = 0;
};

// What a stepping engine reads of a list's call, and all it reads of the
// core: traza-lineas.py reads it through gdb by this one name, and the probes
// in the copies of the programs that traza runs (sondas/sondas.h) read it
// directly. Traza::paso and the execution of each call (ejecucion.cpp) fill
// it; nothing else writes it.
struct LlamadaEnCurso {
    int paso = 0;                    // the step whose calls run, set before them
    const char* programa = nullptr;  // "enlacepr" or "enlacecl" while its call runs
    const void* marca = nullptr;     // a dangling q is parked here for the call, or null
    const void* colgante = nullptr;  // the address that dangling q held
};
extern LlamadaEnCurso llamadaEnCurso;

// The demonstration's list operations, in the order its main makes them, one
// per line: what traza traces with no argument.
extern const char* const kDemostracion;

// The definition of the function nombre (or Lista::insUltimo, Lista::~Lista)
// in a program's source text, with the comment lines just above it and its
// indentation removed; empty if there is none.
std::string definicion(const std::string& fuente, const std::string& nombre);

// The exit statuses of a trace.
constexpr int kBien = 0;
constexpr int kEntradaMala = 2;
constexpr int kDesacuerdo = 3;
constexpr int kSalidaMala = 5;  // the output or an SVG file could not be written

// The longest line of operations traza reads, in bytes: no operation needs a
// tenth of it, and a longer line is refused before the rest is read, so that
// a binary file or /dev/zero cannot fill the memory.
constexpr std::size_t kLargoDeLinea = 4096;

enum class Leida { linea, fin, larga };

// Reads the next line from entrada into linea, without its end: a line, the
// end of the input (or a failed read: entrada says which), or a line longer
// than kLargoDeLinea, of which no more than that is read.
Leida leerLinea(std::istream& entrada, std::string& linea);

// The message for a line longer than kLargoDeLinea, numero counted from 1.
std::string lineaLarga(long numero);

// A trace fed one line at a time: native traza and the web page both run
// this, so that every message comes from one place. A bad line ends the trace
// with kEntradaMala unless seguirTrasError is set, as it is at an interactive
// prompt; a disagreement of the lists always ends it, with kDesacuerdo.
class Sesion {
public:
    explicit Sesion(bool seguirTrasError = false);

    enum class Resultado { paso, nada, error, ayuda };

    // Reads and traces the next line: a step, nothing (a blank line, a
    // comment, or salir, which ends the trace), an error, or a request for
    // the list of operations. Once the trace has ended, lines are ignored.
    Resultado trazarLinea(const std::string& linea);

    // The last step: the start, until a line gives a step.
    const Paso& ultimo() const { return ultimo_; }

    // The last error as traza writes it on stderr, without the newline, and
    // its line; empty and 0 when there was none.
    const std::string& error() const { return error_; }
    long lineaDelError() const { return lineaDelError_; }

    long lineasLeidas() const { return lineas; }
    int estado() const { return estado_; }
    bool terminada() const { return salio || estado_ != kBien; }

private:
    Traza traza;
    bool seguirTrasError;
    Paso ultimo_;
    std::string error_;
    long lineaDelError_ = 0;
    long lineas = 0;
    int estado_ = kBien;
    bool salio = false;
};

// What is written for one step, the start included: by default its text.
using TextoDelPaso = std::function<std::string(const Paso&)>;

// Traces every line that siguiente gives, until it returns false or the trace
// ends: the steps, and the list of operations that ayuda asks for, go to
// salida, each after an empty line, and the errors to errores. Returns the
// exit status.
int trazar(const std::function<bool(std::string&)>& siguiente, std::ostream& salida,
           std::ostream& errores, bool seguirTrasError = false,
           const TextoDelPaso& textoDelPaso = nullptr);

}  // namespace traza

#endif
