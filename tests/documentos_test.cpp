// Every output block of the guides is what its command prints. In README.md
// and LEEME.md, a line "<!-- output of: COMMAND -->" stands before a fenced
// block; COMMAND runs through the shell in the source tree, with this build's
// programs first on the PATH, and must print the block exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "salida.h"

namespace {

struct Bloque {
    int linea;  // of the marker
    std::string orden;
    std::string texto;
};

std::vector<Bloque> bloquesDe(const std::string& documento) {
    std::ifstream archivo(std::string(ENLACE_FUENTES) + "/" + documento);
    EXPECT_TRUE(archivo) << documento;
    const std::string marca = "<!-- output of: ";
    std::vector<Bloque> bloques;
    std::string linea;
    for (int numero = 1; std::getline(archivo, linea); numero++) {
        if (linea.rfind(marca, 0) != 0) {
            continue;
        }
        Bloque bloque{numero, linea.substr(marca.size(), linea.rfind(" -->") - marca.size()), ""};
        std::getline(archivo, linea);
        numero++;
        EXPECT_EQ(linea.rfind("```", 0), 0u) << documento << ":" << numero << ": no block follows";
        while (std::getline(archivo, linea) && linea != "```") {
            numero++;
            bloque.texto += linea + "\n";
        }
        numero++;
        bloques.push_back(bloque);
    }
    return bloques;
}

class Documento : public testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(chdir(ENLACE_FUENTES), 0);
        const char* ruta = std::getenv("PATH");
        const std::string nueva =
            std::string(ENLACE_PROGRAMAS) + ":" + (ruta ? ruta : "/usr/bin:/bin");
        ASSERT_EQ(setenv("PATH", nueva.c_str(), 1), 0);
    }
};

TEST_P(Documento, CadaBloqueEsLoQueImprimeSuOrden) {
    const std::vector<Bloque> bloques = bloquesDe(GetParam());
    EXPECT_FALSE(bloques.empty());
    for (const Bloque& b : bloques) {
        SCOPED_TRACE(std::string(GetParam()) + ":" + std::to_string(b.linea) + ": " + b.orden);
        EXPECT_EQ(salidaDe(b.orden).texto, b.texto);
    }
}

INSTANTIATE_TEST_SUITE_P(Guias, Documento, testing::Values("README.md", "LEEME.md"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string nombre = info.param;
                             return nombre.substr(0, nombre.find('.'));
                         });

}  // namespace
