// traza: runs list operations on both programs' lists at once and draws, after
// each call, the chain, raiz and the cursor q. The words it prints are Spanish,
// like the programs' transcripts.
#ifndef ENLACE_TRAZA_TRAZA_H
#define ENLACE_TRAZA_TRAZA_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace traza {

enum class Operacion { insPrimero, insUltimo, loEncuentro, loBorramos, vacia, imprimir, borrLista };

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
    enum Estado { nulo, nodo, liberado };
    Estado estado = nulo;
    std::size_t posicion = 0;  // nodo: the node's index in the chain
    bool reusada = false;      // liberado: a live node now has that address
    std::size_t ocupante = 0;  // liberado and reusada: that node's index

    bool operator==(const Donde& otro) const;
    bool operator!=(const Donde& otro) const { return !(*this == otro); }
};

// A list as it stands after one call.
struct Foto {
    std::vector<std::int16_t> valores;  // in chain order, from raiz
    Donde raiz;
    Donde q;
    std::optional<Donde> resultado;  // for the calls that return a node
};

// Node i as the diagram draws it: [info|*], or [info|/] for the last node.
std::string caja(const Foto& foto, std::size_t i);

// Node i in a sentence: its box and its position, counted from 1.
std::string nodoEn(const Foto& foto, std::size_t i);

// The diagram of a list: the boxes of the chain, wrapped to 80 columns, with
// raiz, q and the call's result pointing at their nodes from above, and the
// pointers that point at no live node written out below the chain.
std::string dibujar(const Foto& foto);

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

// Both lists, run side by side on the same orders.
class Traza {
public:
    Traza();
    ~Traza();
    Traza(const Traza&) = delete;
    Traza& operator=(const Traza&) = delete;

    // The lists as they start, before any call.
    std::string inicio() const;

    // Runs the order on both lists and returns the step as printed: the call
    // in both styles, its result and the diagram. When the two lists do not
    // agree, the step is not returned and desacuerdo says how they differ.
    std::optional<std::string> paso(const Orden& orden, std::string& desacuerdo);

private:
    struct Lados;
    std::unique_ptr<Lados> lados;
    int pasos = 0;
};

// The exit statuses of a trace.
constexpr int kBien = 0;
constexpr int kEntradaMala = 2;
constexpr int kDesacuerdo = 3;

// Traces every line that siguiente gives, until it returns false or a line
// says salir; a line that says ayuda writes the operations. A bad line
// is reported on errores, with its number; it ends the trace with kEntradaMala
// unless seguirTrasError is set, as it is at an interactive prompt.
int trazar(const std::function<bool(std::string&)>& siguiente, std::ostream& salida,
           std::ostream& errores, bool seguirTrasError = false);

}  // namespace traza

#endif
