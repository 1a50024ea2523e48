// What traza knows of the programs' source: the operations of the
// demonstration's main, and each function's definition, which the web page
// shows beside the step that called it.
#include "fuente.h"

#include <cstddef>
#include <regex>
#include <string>
#include <vector>

#include "sesion.h"

namespace traza {

const char* const kDemostracion =
    "insPrimero 1\ninsPrimero 2\ninsPrimero 3\n"
    "insUltimo 7\ninsUltimo 8\ninsUltimo 9\n"
    "loBorramos 7\n";

namespace {

std::vector<std::string> lineasDe(const std::string& texto) {
    std::vector<std::string> lineas;
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        std::size_t fin = texto.find('\n', inicio);
        if (fin == std::string::npos) {
            fin = texto.size();
        }
        lineas.push_back(texto.substr(inicio, fin - inicio));
        inicio = fin + 1;
    }
    return lineas;
}

long balance(const std::string& linea) {
    long llaves = 0;
    for (const char c : linea) {
        llaves += c == '{' ? 1 : c == '}' ? -1 : 0;
    }
    return llaves;
}

}  // namespace

std::string definicion(const std::string& fuente, const std::string& nombre) {
    // A definition's first line: an optional return type, the name and its
    // parameters, and an opening brace (or the whole body) at the end. A
    // call ends with ; instead, and an if (nombre(...)) has a ( before it.
    std::string nombreEscapado;
    for (const char c : nombre) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            nombreEscapado += '\\';
        }
        nombreEscapado += c;
    }
    const std::regex cabeza("^( *)([A-Za-z_][A-Za-z0-9_:]*[ *&]+)*" + nombreEscapado +
                            "\\(.*[{}]\\s*$");
    const std::vector<std::string> lineas = lineasDe(fuente);
    for (std::size_t i = 0; i < lineas.size(); i++) {
        std::smatch partes;
        if (!std::regex_match(lineas[i], partes, cabeza)) {
            continue;
        }
        const std::string sangria = partes[1];
        std::size_t desde = i;
        while (desde > 0 && lineas[desde - 1].compare(0, sangria.size() + 2, sangria + "//") == 0) {
            desde--;
        }
        std::size_t hasta = i;
        for (long llaves = balance(lineas[i]); llaves > 0 && hasta + 1 < lineas.size();) {
            llaves += balance(lineas[++hasta]);
        }
        std::string texto;
        for (std::size_t j = desde; j <= hasta; j++) {
            const std::string& linea = lineas[j];
            texto += (linea.compare(0, sangria.size(), sangria) == 0 ? linea.substr(sangria.size())
                                                                     : linea) +
                     "\n";
        }
        return texto;
    }
    return "";
}

}  // namespace traza
