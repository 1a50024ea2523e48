// For the tests that hold the programs' exact text (their output, their lines
// and line numbers, the recorded stops, the guides' blocks): a correct change
// made in an exercise may break them, so each failure says, in Spanish, that
// the test holds that text and how to bring it up to date; and a difference
// in a long text is shown as its first differing line, not the whole text.
#ifndef ENLACE_TESTS_TEXTO_H
#define ENLACE_TESTS_TEXTO_H

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

// The lines of texto, without their ends.
inline std::vector<std::string> lineasDe(const std::string& texto) {
    std::vector<std::string> lineas;
    std::istringstream entrada(texto);
    for (std::string linea; std::getline(entrada, linea);) {
        lineas.push_back(linea);
    }
    return lineas;
}

// At the top of such a test: como says how to refresh what it holds.
#define FIJA_EL_TEXTO(como)                                                                  \
    SCOPED_TRACE(std::string("esta prueba fija el texto exacto de los programas, no es una " \
                             "comprobación de los ejercicios; para ponerla al día, ") +      \
                 (como))

// Empty when the texts are equal; else where they first differ, in a few
// lines, each cut to a readable width.
inline std::string primeraDiferencia(const std::string& esperado, const std::string& obtenido) {
    if (esperado == obtenido) {
        return "";
    }
    const auto corta = [](const std::string& linea) {
        return linea.size() > 160 ? linea.substr(0, 160) + "…" : linea;
    };
    std::istringstream uno(esperado);
    std::istringstream otro(obtenido);
    std::string a;
    std::string b;
    for (long numero = 1;; numero++) {
        const bool hayA = static_cast<bool>(std::getline(uno, a));
        const bool hayB = static_cast<bool>(std::getline(otro, b));
        if (!hayA && !hayB) {
            return "los textos solo difieren en el fin de la última línea";
        }
        if (!hayA || !hayB || a != b) {
            return "primera diferencia, en la línea " + std::to_string(numero) +
                   ":\n  se esperaba: " + (hayA ? "«" + corta(a) + "»" : "(el final)") +
                   "\n  y se obtuvo: " + (hayB ? "«" + corta(b) + "»" : "(el final)");
        }
    }
}

// Like EXPECT_EQ on two texts, with the first difference as its message.
#define EXPECT_MISMO_TEXTO(esperado, obtenido)                                 \
    do {                                                                       \
        const std::string diferencia_ = primeraDiferencia(esperado, obtenido); \
        if (!diferencia_.empty()) {                                            \
            ADD_FAILURE() << diferencia_;                                      \
        }                                                                      \
    } while (false)

#endif
