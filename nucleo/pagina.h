// The web page's own session: a whole script traced a slice at a time
// through Sesion, every step kept, the page's cap on steps, what «salir» left
// out, and each step's stops of traza --lineas recorded as the step is
// traced, so that no call of the page's engine (web/motor.cpp, which binds
// this to JavaScript as Sesion) ever traces the whole script at once.
//
//   TrazaDeLaPagina t(texto, conSondas);
//   while (t.avanzar(50)) { /* the page draws between slices */ }
//
// avanzar(n) traces up to n more lines, each with its stops, and returns
// true while there is more to do. Every other call only reads what the
// slices made.
#ifndef ENLACE_TRAZA_PAGINA_H
#define ENLACE_TRAZA_PAGINA_H

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "paradas.h"
#include "sesion.h"

namespace traza {

// The page traces at most this many steps: each step keeps its picture, and
// the page redraws the whole chain at every step. traza has no such limit.
constexpr int kTopeDeLaPagina = 2000;

// An example's name, for the page's menu: its first line, a comment
// ("# Ejercicio 1: ....") without the comment's mark and the final full stop.
std::string nombreDelEjemplo(const std::string& texto);

class TrazaDeLaPagina {
public:
    // Where the stops come from: traza_lineas's conSondas, the probes
    // recording at most tope stops; null, with why on errores, when there
    // are none. Asked once to know whether there are stops, then once for
    // each slice that records: between slices the probes hold nothing, so
    // that another session or traza --lineas may run them.
    using FuenteDe =
        std::function<std::unique_ptr<FuenteDeParadas>(std::size_t tope, std::ostream& errores)>;

    TrazaDeLaPagina(const std::string& texto, FuenteDe fuenteDe);
    ~TrazaDeLaPagina();
    TrazaDeLaPagina(const TrazaDeLaPagina&) = delete;
    TrazaDeLaPagina& operator=(const TrazaDeLaPagina&) = delete;

    bool avanzar(int cuantas);

    // The steps so far, the start first; paso(i) is null out of range.
    int numPasos() const { return static_cast<int>(pasos.size()); }
    const Paso* paso(int i) const;

    // What native traza prints for the lines traced; the last error, its
    // line and the exit status, as Sesion gives them.
    std::string salida() const { return salida_.str(); }
    const std::string& error() const { return sesion.error(); }
    long lineaDelError() const { return sesion.lineaDelError(); }
    int estado() const { return sesion.estado(); }

    // The page's cap, once reached: where it stopped. The status stays what
    // it was.
    const std::string& aviso() const { return aviso_; }
    // traza's list of operations once a line asked for it, else "".
    const std::string& ayuda() const { return ayuda_; }
    // Once «salir» ended the trace, which lines it left out.
    const std::string& sinTrazar() const { return sinTrazar_; }

    // The stops of step numero, as traza --lineas shows them: none for the
    // start, past the stops' cap, or with no stops to be had.
    std::size_t numParadas(int numero) const;
    const Parada* parada(int numero, std::size_t j) const;  // null out of range
    // The line view's sentence for step numero.
    std::string notaDeLineas(int numero) const;

private:
    Sesion sesion;
    std::istringstream entrada;
    std::vector<Paso> pasos;
    std::ostringstream salida_;
    std::ostringstream errores_;  // the page shows only error(), the last
    std::string aviso_;
    std::string ayuda_;
    std::string sinTrazar_;
    bool agotada = false;

    // The stops of the steps so far, at most tope (the stops' cap when the
    // session began): cortadas once a step had more; sinParadas says why
    // there are none, in traza --lineas's words, when the source has none or
    // fails.
    FuenteDe fuenteDe;
    std::vector<Parada> paradas_;
    std::size_t tope;
    bool cortadas = false;
    std::string sinParadas;

    bool quedan() const { return !agotada && aviso_.empty() && !sesion.terminada(); }
    bool porGrabar() const { return sinParadas.empty() && !cortadas; }
    void guardarParadas(FuenteDeParadas& fuente, const Paso& paso);
    void sinParadasPorque(const std::string& porque);
    void decirQueQueda(long n);
    std::pair<std::size_t, std::size_t> paradasDelPaso(int numero) const;
    int ultimoPasoConParadas() const { return paradas_.empty() ? 0 : paradas_.back().paso; }
};

}  // namespace traza

#endif
