// Every output block and picture of the guides is what its command prints. In
// README.md, docs/traza.md, LEEME.md and PROFESOR.md, a line
// "<!-- output of: COMMAND -->" stands before a fenced block, and
// "<!-- picture made by: COMMAND -->" before an image line "![...](FILE)", FILE
// from the document's folder; in the printable worksheet, web/hoja.html, the
// marker stands before a line "<pre>" and the block ends at a line "</pre>", its text
// escaped as HTML. COMMAND runs through the shell in the source tree, with
// this build's programs first on the PATH, and must print the block, or
// FILE's contents, exactly.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "salida.h"
#include "texto.h"

namespace {

struct Bloque {
    int linea;  // of the marker
    std::string orden;
    std::string texto;
};

std::string contenidoDe(const std::string& ruta) {
    std::ifstream archivo(std::string(ENLACE_FUENTES) + "/" + ruta, std::ios::binary);
    EXPECT_TRUE(archivo) << ruta;
    return std::string(std::istreambuf_iterator<char>(archivo), std::istreambuf_iterator<char>());
}

std::string ordenTras(const std::string& linea, const std::string& marca) {
    return linea.substr(marca.size(), linea.rfind(" -->") - marca.size());
}

// A <pre> block's text as the browser shows it.
std::string sinEscapes(std::string texto) {
    const struct {
        const char* escrito;
        const char* es;
    } escapes[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& e : escapes) {
        for (std::size_t i = texto.find(e.escrito); i != std::string::npos;
             i = texto.find(e.escrito, i + 1)) {
            texto.replace(i, std::strlen(e.escrito), e.es);
        }
    }
    return texto;
}

std::vector<Bloque> bloquesDe(const std::string& documento) {
    const bool html = documento.size() > 5 && documento.substr(documento.size() - 5) == ".html";
    std::ifstream archivo(std::string(ENLACE_FUENTES) + "/" + documento);
    EXPECT_TRUE(archivo) << documento;
    const std::string marca = "<!-- output of: ";
    const std::string marcaDeDibujo = "<!-- picture made by: ";
    std::vector<Bloque> bloques;
    std::string linea;
    for (int numero = 1; std::getline(archivo, linea); numero++) {
        if (linea.rfind(marcaDeDibujo, 0) == 0) {
            Bloque bloque{numero, ordenTras(linea, marcaDeDibujo), ""};
            std::getline(archivo, linea);
            numero++;
            const std::size_t abre = linea.find("](");
            const bool imagen =
                linea.rfind("![", 0) == 0 && abre != std::string::npos && linea.back() == ')';
            EXPECT_TRUE(imagen) << documento << ":" << numero << ": no image follows";
            if (imagen) {
                const std::size_t barra = documento.rfind('/');
                const std::string carpeta =
                    barra == std::string::npos ? "" : documento.substr(0, barra + 1);
                bloque.texto =
                    contenidoDe(carpeta + linea.substr(abre + 2, linea.size() - abre - 3));
            }
            bloques.push_back(bloque);
            continue;
        }
        if (linea.rfind(marca, 0) != 0) {
            continue;
        }
        Bloque bloque{numero, ordenTras(linea, marca), ""};
        std::getline(archivo, linea);
        numero++;
        const std::string abre = html ? "<pre>" : "```";
        const std::string cierra = html ? "</pre>" : "```";
        EXPECT_EQ(html ? linea : linea.substr(0, 3), abre)
            << documento << ":" << numero << ": no block follows";
        while (std::getline(archivo, linea) && linea != cierra) {
            numero++;
            bloque.texto += linea + "\n";
        }
        numero++;
        if (html) {
            bloque.texto = sinEscapes(bloque.texto);
        }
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
    FIJA_EL_TEXTO(
        "son los bloques de las guías; ejecuta la orden del bloque y pon lo que "
        "escribe en su lugar");
    const std::vector<Bloque> bloques = bloquesDe(GetParam());
    EXPECT_FALSE(bloques.empty());
    for (const Bloque& b : bloques) {
        SCOPED_TRACE(std::string(GetParam()) + ":" + std::to_string(b.linea) + ": " + b.orden);
        EXPECT_MISMO_TEXTO(b.texto, salidaDe(b.orden).texto);
    }
}

INSTANTIATE_TEST_SUITE_P(Guias, Documento,
                         testing::Values("README.md", "docs/traza.md", "LEEME.md", "PROFESOR.md",
                                         "web/hoja.html"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string nombre = info.param;
                             nombre = nombre.substr(nombre.rfind('/') + 1);
                             return nombre.substr(0, nombre.find('.'));
                         });

}  // namespace
