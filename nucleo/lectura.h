// The reader of traza's input: what each line asks (an operation and its
// value, a command, nothing, or a mistake in the words of its message), how
// a message quotes what was typed, the help texts, and how a line is read.
#ifndef ENLACE_TRAZA_LECTURA_H
#define ENLACE_TRAZA_LECTURA_H

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>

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

// The code point of the well-formed UTF-8 sequence that starts at texto[i],
// and its length in bytes; a length of 0 when the byte starts none (a stray
// continuation byte, an overlong form, a surrogate, a cut sequence). The one
// decoder of traza's, for the reader and the JSON of --lineas alike.
struct Caracter {
    char32_t codigo;
    std::size_t bytes;
};
Caracter caracterEn(const std::string& texto, std::size_t i);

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
// What the operation does, as the list of operations says it (X, its value).
const char* ayudaDe(Operacion operacion);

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

}  // namespace traza

#endif
