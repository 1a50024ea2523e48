// Runs a shell command with standard input closed off, and collects what it
// writes to standard output and how it ended.
#ifndef ENLACE_TESTS_SALIDA_H
#define ENLACE_TESTS_SALIDA_H

#include <cstdio>
#include <string>

struct Salida {
    std::string texto;
    int estado = -1;  // as pclose gives it, or -1 when the command did not start
};

inline Salida salidaDe(const std::string& orden) {
    Salida salida;
    FILE* tubo = popen(("exec </dev/null; " + orden).c_str(), "r");
    if (tubo == nullptr) {
        return salida;
    }
    char trozo[4096];
    std::size_t leidos;
    while ((leidos = std::fread(trozo, 1, sizeof trozo, tubo)) > 0) {
        salida.texto.append(trozo, leidos);
    }
    salida.estado = pclose(tubo);
    return salida;
}

#endif
