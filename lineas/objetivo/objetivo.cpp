// What gdb runs for traza --lineas: traza's own core, built without
// optimisation and with debug information, tracing the operations of the file
// that TRAZA_LINEAS_OPERACIONES names (an environment variable, which gdb
// passes on untouched, where an argument would be split at its spaces). Its
// output is thrown away: gdb watches the programs' lines, and traza itself
// prints the trace.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "../../nucleo/sesion.h"

int main(int argc, char**) {
    const char* archivo = std::getenv("TRAZA_LINEAS_OPERACIONES");
    if (argc != 1 || archivo == nullptr) {
        std::cerr << "uso: TRAZA_LINEAS_OPERACIONES=ARCHIVO traza-objetivo\n";
        return traza::kEntradaMala;
    }
    std::ifstream entrada(archivo);
    if (!entrada) {
        std::cerr << "traza-objetivo: no se puede abrir " << archivo << "\n";
        return traza::kEntradaMala;
    }
    // A bad line or a disagreement is the trace's to report, as traza does
    // after the run: status 0 says only that every call was made.
    std::ostringstream descartada;
    traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); },
        descartada, descartada);
    return 0;
}
