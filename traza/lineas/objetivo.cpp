// What gdb runs for traza --lineas: traza's own core, built without
// optimisation and with debug information, tracing the operations of the file
// named by its one argument. Its output is thrown away: gdb watches the
// programs' lines, and traza itself prints the trace.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "../traza.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "uso: traza-objetivo ARCHIVO\n";
        return traza::kEntradaMala;
    }
    std::ifstream entrada(argv[1]);
    if (!entrada) {
        std::cerr << "traza-objetivo: no se puede abrir " << argv[1] << "\n";
        return traza::kEntradaMala;
    }
    std::ostringstream descartada;
    return traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); },
        descartada, descartada);
}
