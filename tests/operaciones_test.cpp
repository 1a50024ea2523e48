// nucleo/operaciones.def: the help that the reader makes from it, and, against
// the programs, each operation traced line by line under the probes: its
// first stop is inside the function that the table names for it in each
// program. A table that names another function (and so the generator and gdb
// that read it) stops elsewhere, or not at all.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../lineas/lineas.h"
#include "../nucleo/fuente.h"
#include "../nucleo/lectura.h"
#include "../nucleo/sesion.h"
#include "texto.h"
#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#endif

namespace {

struct Fila {
    const char* nombre;
    bool llevaValor;
    const char* funcion[2];  // in enlacepr, in enlacecl
};

const Fila kOperaciones[] = {
#define OPERACION(nombre, llevaValor, enlacepr, enlacecl, ayuda) \
    {#nombre, llevaValor, {enlacepr, enlacecl}},
#include "../nucleo/operaciones.def"
};

const char* const kArchivos[] = {"enlacepr", "enlacecl"};

// The lines, counted from 1, of the function's definition in the program's
// text, {0, 0} when it has none. A member defined inside its class is
// written there without the class's name.
std::pair<long, long> lineasDeLaDefinicion(const std::string& fuente, const std::string& funcion) {
    std::string definicion = traza::definicion(fuente, funcion);
    if (definicion.empty() && funcion.find("::") != std::string::npos) {
        definicion = traza::definicion(fuente, funcion.substr(funcion.rfind("::") + 2));
    }
    std::vector<std::string> suyas = lineasDe(definicion);
    while (!suyas.empty() && suyas[0].compare(0, 2, "//") == 0) {
        suyas.erase(suyas.begin());
    }
    const std::vector<std::string> todas = lineasDe(fuente);
    for (std::size_t i = 0; !suyas.empty() && i < todas.size(); i++) {
        const std::size_t sangria = todas[i].find_first_not_of(' ');
        if (sangria != std::string::npos && todas[i].substr(sangria) == suyas[0]) {
            return {static_cast<long>(i) + 1, static_cast<long>(i + suyas.size())};
        }
    }
    return {0, 0};
}

// What «ayuda» and --help list, made from the table: each name in its
// column, a help of two lines under its start, the commands last.
TEST(Operaciones, TheHelpListsEachOperationInItsColumn) {
    EXPECT_EQ(std::string(traza::operaciones()),
              "  insPrimero X    pone un nodo nuevo con X al frente\n"
              "  insUltimo X     agrega un nodo nuevo con X al final\n"
              "  loEncuentro X   busca el primer nodo que guarda X\n"
              "  loBorramos X    quita el primer nodo que guarda X\n"
              "  vacia           dice si la lista está vacía (1) o no (0)\n"
              "  imprimir        escribe la lista como la escriben los programas\n"
              "  borrLista       borra la lista entera (en enlacecl: el destructor y una\n"
              "                  Lista nueva)\n"
              "  ayuda           escribe esta lista de operaciones\n"
              "  salir           termina, como el fin de la entrada\n");
}

TEST(Operaciones, EachCallStopsFirstInTheFunctionTheTableNames) {
#ifndef ENLACE_CON_SONDAS
    GTEST_SKIP() << "this build has no probes: CMake found no clang++ or no Python 3";
#else
    if (const char* motivo = traza::sondas::SinSondas::sin()) {
        GTEST_SKIP() << "the probes' generator left a program without probes: " << motivo;
    }
#endif
    std::string fuentes[2];
    for (int p = 0; p < 2; p++) {
        std::ifstream archivo(std::string(ENLACE_FUENTES) + "/" + kArchivos[p] + "/" +
                              kArchivos[p] + ".cpp");
        std::ostringstream texto;
        texto << archivo.rdbuf();
        fuentes[p] = texto.str();
        ASSERT_FALSE(fuentes[p].empty()) << kArchivos[p];
    }
    // One call of each operation, in the table's order: step k is the k-th.
    std::vector<std::string> guion;
    for (const Fila& o : kOperaciones) {
        guion.push_back(std::string(o.nombre) + (o.llevaValor ? " 1" : ""));
    }
    std::vector<traza::Parada> paradas;
    std::ostringstream errores;
    ASSERT_EQ(traza::paradasConSondas(guion, paradas, errores), traza::kBien) << errores.str();
    for (std::size_t k = 0; k < guion.size(); k++) {
        const Fila& o = kOperaciones[k];
        for (int p = 0; p < 2; p++) {
            const std::string archivo = std::string(kArchivos[p]) + ".cpp";
            const auto [primera, ultima] = lineasDeLaDefinicion(fuentes[p], o.funcion[p]);
            ASSERT_GT(primera, 0) << "operaciones.def names " << o.funcion[p] << " for " << o.nombre
                                  << ", and " << archivo << " does not define it";
            const traza::Parada* parada = nullptr;
            for (const traza::Parada& candidata : paradas) {
                if (candidata.paso == static_cast<int>(k) + 1 && candidata.archivo == archivo) {
                    parada = &candidata;
                    break;
                }
            }
            ASSERT_NE(parada, nullptr) << "«" << guion[k] << "» has no stop in " << archivo
                                       << ", where operaciones.def names " << o.funcion[p]
                                       << " (lines " << primera << " to " << ultima << ")";
            EXPECT_TRUE(parada->linea >= primera && parada->linea <= ultima)
                << "«" << guion[k] << "» first stops at " << archivo << ":" << parada->linea
                << ", outside " << o.funcion[p] << " (lines " << primera << " to " << ultima
                << "), the function that operaciones.def names";
        }
    }
}

}  // namespace
