// traza's public face: a trace of both programs' lists, fed one line of
// operations at a time, the steps it gives and their pictures, the exit
// statuses, and trazar, the one loop that native traza and traza --lineas
// run; the web page's session (pagina.h) feeds the same session a slice at a time, and
// it writes each line's output as trazar does. The words it prints are
// Spanish, like the programs' transcripts.
#ifndef ENLACE_TRAZA_SESION_H
#define ENLACE_TRAZA_SESION_H

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "dibujo.h"
#include "lectura.h"

namespace traza {

// The exit statuses of a trace.
constexpr int kBien = 0;
constexpr int kEntradaMala = 2;
constexpr int kDesacuerdo = 3;
// traza --lineas: gdb is missing, cannot run the program step by step, or
// this system has no --lineas at all.
constexpr int kSinDepurador = 4;
constexpr int kSalidaMala = 5;  // the output or an SVG file could not be written

// The demonstration's list operations, in the order its main makes them, one
// per line: what traza traces with no argument.
extern const char* const kDemostracion;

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
    // The same three in words, for the ear: each node named by its value
    // («el nodo que guarda 3 (posición 1)»), never by its box «[3|*]»; the
    // call says what the operation does, and null «ningún nodo».
    std::string llamadaDicha;
    std::string devuelveDicho;  // empty for the start
    std::string notaDicha;

    // The step's drawing and its text alternative (with notaDicha).
    std::string svg() const;
    std::string alternativa() const;
    // The whole step in words, once: llamadaDicha, devuelveDicho and the
    // text alternative, what the page's live region says of it.
    std::string dicho() const;
};

// What is written for one step, the start included: by default its text.
using TextoDelPaso = std::function<std::string(const Paso&)>;

// A trace fed one line at a time: native traza and the web page both run
// this, so that every message comes from one place. A bad line ends the trace
// with kEntradaMala unless seguirTrasError is set, as it is at an interactive
// prompt; a disagreement of the lists always ends it, with kDesacuerdo.
class Sesion {
public:
    explicit Sesion(bool seguirTrasError = false);
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    // From then on its lines are the demonstration's (kDemostracion): its
    // errors name no line of a file the student sees, but the operation,
    // «en la demostración, en su operación 2, «insPrimero 3»: ...».
    void enLaDemostracion() { demostracion = true; }

    enum class Resultado { paso, nada, error, ayuda };

    // Reads and traces the next line: a step, nothing (a blank line, a
    // comment, or salir, which ends the trace), an error, or a request for
    // the list of operations. Once the trace has ended, lines are ignored.
    Resultado trazarLinea(const std::string& linea);

    // The same, and what trazar writes for the line: the step (as
    // textoDelPaso gives it) or the list of operations on salida, each after
    // an empty line, the error on errores.
    Resultado trazarLinea(const std::string& linea, std::ostream& salida, std::ostream& errores,
                          const TextoDelPaso& textoDelPaso = nullptr);

    // Reads the next line of entrada as traza reads a file (leerLinea). A
    // line longer than kLargoDeLinea ends the trace with kEntradaMala, its
    // message on errores and in error().
    Leida leerDe(std::istream& entrada, std::string& linea, std::ostream& errores);

    // The last step: the start, until a line gives a step.
    const Paso& ultimo() const { return ultimo_; }

    // The last error as traza writes it on stderr, without the newline, and
    // its line; empty and 0 when there was none.
    const std::string& error() const { return error_; }
    long lineaDelError() const { return lineaDelError_; }

    long lineasLeidas() const { return leidas; }
    int estado() const { return estado_; }
    bool terminada() const { return salio || estado_ != kBien; }

private:
    struct Listas;  // both lists, run side by side (sesion.cpp)
    std::unique_ptr<Listas> listas;
    bool seguirTrasError;
    bool demostracion = false;
    Paso ultimo_;
    std::string error_;
    long lineaDelError_ = 0;
    long leidas = 0;  // lines of input traced
    int estado_ = kBien;
    bool salio = false;
};

// Traces every line that siguiente gives, until it returns false or the trace
// ends: the steps, and the list of operations that ayuda asks for, go to
// salida, each after an empty line, and the errors to errores. Returns the
// exit status.
int trazar(const std::function<bool(std::string&)>& siguiente, std::ostream& salida,
           std::ostream& errores, bool seguirTrasError = false,
           const TextoDelPaso& textoDelPaso = nullptr);

// The same for the lines of entrada, read as traza reads a file (Sesion::leerDe),
// while seguir says so: a line longer than kLargoDeLinea ends the trace with
// kEntradaMala.
int trazar(std::istream& entrada, std::ostream& salida, std::ostream& errores,
           const std::function<bool()>& seguir, const TextoDelPaso& textoDelPaso = nullptr);

// The same for the demonstration's operations, in a session that names them
// in its errors (Sesion::enLaDemostracion).
int trazarLaDemostracion(std::ostream& salida, std::ostream& errores,
                         const std::function<bool()>& seguir,
                         const TextoDelPaso& textoDelPaso = nullptr);

}  // namespace traza

#endif
