// The line reader: one operation per line, its value (if it takes one) after
// it, separated by any amount of blank space.
#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "traza.h"

namespace traza {

namespace {

// Turns a typed line into an Orden by way of one table, which pairs each operation's name with its
// enum value and whether it takes a value. leer splits the line into words, looks the first one up
// in the table, checks the number of words and then parses the value; the first check that fails
// fills error and ends the reading. nombreDe and llevaValor search the same table the other way,
// from the operation.
struct Nombre {
    const char* texto;
    Operacion operacion;
    bool llevaValor;
};

const Nombre nombres[] = {
    {"insPrimero", Operacion::insPrimero, true},
    {"insUltimo", Operacion::insUltimo, true},
    {"loEncuentro", Operacion::loEncuentro, true},
    {"loBorramos", Operacion::loBorramos, true},
    {"vacia", Operacion::vacia, false},
    {"imprimir", Operacion::imprimir, false},
    {"borrLista", Operacion::borrLista, false},
};

std::string entreComillas(const std::string& texto) { return "«" + texto + "»"; }

// The search result is dereferenced with no test for the end, so each Operacion passed here must
// have its row in nombres.
const Nombre& nombreDeLa(Operacion operacion) {
    return *std::find_if(std::begin(nombres), std::end(nombres),
                         [&](const Nombre& n) { return n.operacion == operacion; });
}

}  // namespace

const char* nombreDe(Operacion operacion) { return nombreDeLa(operacion).texto; }

bool llevaValor(Operacion operacion) { return nombreDeLa(operacion).llevaValor; }

Lectura leer(const std::string& linea) {
    std::istringstream palabras(linea);
    const std::vector<std::string> partes{std::istream_iterator<std::string>(palabras),
                                          std::istream_iterator<std::string>()};
    Lectura lectura;
    // A blank line or a comment returns with neither orden nor error set. Only the first word is
    // tested for #, so in "insPrimero 5 # nota" the # is reported as a surplus word.
    if (partes.empty() || partes[0][0] == '#') {
        return lectura;
    }
    const Nombre* nombre = std::find_if(std::begin(nombres), std::end(nombres),
                                        [&](const Nombre& n) { return partes[0] == n.texto; });
    if (nombre == std::end(nombres)) {
        lectura.error =
            entreComillas(partes[0]) + " no es una operación (traza --help las muestra)";
        return lectura;
    }
    // The count includes the operation's name: "insPrimero 3 4" has three words where two are
    // expected, and partes[2], the 4, is the one named as surplus.
    const std::size_t esperadas = nombre->llevaValor ? 2 : 1;
    if (partes.size() > esperadas) {
        lectura.error = entreComillas(partes[0]) +
                        (nombre->llevaValor ? " lleva un solo valor" : " no lleva valor") +
                        ": sobra " + entreComillas(partes[esperadas]);
        return lectura;
    }
    Orden orden{nombre->operacion};
    if (nombre->llevaValor) {
        if (partes.size() < 2) {
            lectura.error = "falta el valor de " + entreComillas(partes[0]);
            return lectura;
        }
        // from_chars takes an optional minus sign and decimal digits only, and
        // reports a value beyond 16 bits instead of wrapping it.
        const std::string& texto = partes[1];
        const char* fin = texto.data() + texto.size();
        const auto leido = std::from_chars(texto.data(), fin, orden.x);
        // Parsing stops at the first character that doesn't fit, so "12abc" gives 12 with no error
        // code; comparing ptr with fin is what rejects it.
        if (leido.ec != std::errc() || leido.ptr != fin) {
            lectura.error = entreComillas(texto) + " no es un valor de 16 bits (-32768 a 32767)";
            return lectura;
        }
    }
    lectura.orden = orden;
    return lectura;
}

}  // namespace traza
