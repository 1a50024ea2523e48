// The web page's own session: a whole script traced a slice at a time
// through Sesion, every step kept, the page's cap on steps, what «salir» left
// out, and the stops of traza --lineas recorded alongside, a slice at a
// time too, so that no call of the page's engine (web/motor.cpp, which binds
// this to JavaScript as Sesion) ever traces the whole script at once.
//
//   TrazaDeLaPagina t(texto, paradasConSondas);
//   while (t.avanzar(50)) { /* the page draws between slices */ }
//
// avanzar(n) traces up to n more lines, then records the stops of up to n
// lines already traced; it returns true while either has more to do. Every
// other call only reads what the slices made.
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
    // The stops of every call of ordenes, from the probes: traza_lineas's
    // paradasConSondas. The page's session runs the probes itself, a slice at
    // a time, and asks this only what the probes say when they cannot run
    // (with no lines) or when their run went wrong, so that the page words
    // it as traza --lineas does.
    using ParadasDe = std::function<int(const std::vector<std::string>& ordenes,
                                        std::vector<Parada>& paradas, std::ostream& errores)>;

    TrazaDeLaPagina(const std::string& texto, ParadasDe paradasDe);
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
    // start, past the stops' cap, with no probes, or not recorded yet.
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

    // The stops: the lines traced (ordenes) traced again, grabadas of them so
    // far, by a session of their own (sombra) with the probes recording into
    // room for texto bytes and nodos nodes a call. A call that needs more
    // room starts the recording again from the first line with it. cortadas
    // once the stops reached their cap; sinParadas says why there are none
    // when the probes cannot run.
    ParadasDe paradasDe;
    std::vector<std::string> ordenes;
    std::vector<Parada> paradas_;
    std::unique_ptr<Sesion> sombra;
    std::size_t grabadas = 0;
    std::size_t texto;
    std::size_t nodos;
    std::size_t tope;  // the stops' cap when the session began
    bool cortadas = false;
    std::string sinParadas;

    bool quedan() const { return !agotada && aviso_.empty() && !sesion.terminada(); }
    bool porGrabar() const { return sinParadas.empty() && !cortadas && grabadas < ordenes.size(); }
    void grabar(int cuantas);
    void fallar(std::size_t lineas);
    void decirQueQueda(long n);
    std::pair<std::size_t, std::size_t> paradasDelPaso(int numero) const;
    int ultimoPasoConParadas() const { return paradas_.empty() ? 0 : paradas_.back().paso; }
};

}  // namespace traza

#endif
