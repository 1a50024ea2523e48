// The two programs disagreeing, end to end: a copy of the sources whose
// enlacepr stores x + 1 in insPrimero, built as the one-line build does, is
// traced. It holds insPrimero's line in enlacepr.cpp as shipped, hence its
// label (texto).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "../nucleo/sesion.h"
#include "salida.h"

namespace {

int estadoDe(const Salida& salida) {
    return WIFEXITED(salida.estado) ? WEXITSTATUS(salida.estado) : -1;
}

class Desacuerdo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char plantilla[] = "/tmp/desacuerdo_test-XXXXXX";
        carpeta = mkdtemp(plantilla) != nullptr ? plantilla : "";
        ASSERT_FALSE(carpeta.empty());
        const std::string linea = "lista.raiz = new Nodo(x, lista.raiz)";
        const Salida hecho = salidaDe(
            "cd '" + carpeta +
            "' && for d in enlacepr enlacecl comun traza nucleo lineas; do cp -r '" +
            ENLACE_FUENTES + "'/$d . || exit 1; done && grep -q '" + linea +
            "' enlacepr/enlacepr.cpp || { echo 'enlacepr.cpp no longer holds «" + linea +
            "» in insPrimero: this test edits that line'; exit 1; }; sed -i 's/" + linea +
            "/lista.raiz = new Nodo(x + 1, lista.raiz)/' enlacepr/enlacepr.cpp && for f in "
            "traza/*.cpp nucleo/*.cpp lineas/*.cpp; do '" ENLACE_CXX
            "' -std=c++17 -c \"$f\" -o \"$(echo \"$f\" | tr / _).o\" & done; wait; '" ENLACE_CXX
            "' *.o -o traza-editada 2>&1");
        construida = estadoDe(hecho) == 0;
        informe = hecho.texto;
    }
    static void TearDownTestSuite() {
        if (!carpeta.empty()) {
            std::system(("rm -rf '" + carpeta + "'").c_str());
        }
    }
    void SetUp() override {
        ASSERT_TRUE(construida) << "the edited copy did not build:\n" << informe;
    }
    static std::string carpeta;
    static bool construida;
    static std::string informe;
};

std::string Desacuerdo::carpeta;
bool Desacuerdo::construida = false;
std::string Desacuerdo::informe;

// Where the lists part, traza says how, names the line or the
// demonstration's operation, and ends with status 3 there.
TEST_F(Desacuerdo, SeDiceDondeYTerminaConSuEstado) {
    const std::string traza = "'" + carpeta + "/traza-editada'";
    const struct {
        const char* caso;
        std::string orden;
        std::string errores;
    } casos[] = {
        {"a file",
         "printf 'insUltimo 1\\ninsPrimero 2\\nvacia\\n' | " + traza + " - 2>&1 >/dev/null",
         "traza: línea 2: enlacepr y enlacecl no coinciden en los valores: enlacepr «3 1», "
         "enlacecl «2 1»\n"},
        {"the demonstration", traza + " 2>&1 >/dev/null",
         "traza: en la demostración, en su operación 1, «insPrimero 1»: enlacepr y enlacecl no "
         "coinciden en los valores: enlacepr «2», enlacecl «1»\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const Salida salida = salidaDe(caso.orden);
        EXPECT_EQ(salida.texto, caso.errores);
        EXPECT_EQ(estadoDe(salida), traza::kDesacuerdo);
    }
    // The trace stops at the step where they part: nothing after it is drawn.
    const Salida traza1 =
        salidaDe("printf 'insUltimo 1\\ninsPrimero 2\\nvacia\\n' | " + traza + " - 2>/dev/null");
    EXPECT_EQ(traza1.texto.find("\n2. "), std::string::npos) << traza1.texto;
    EXPECT_NE(traza1.texto.find("\n1. insUltimo(1, lista);"), std::string::npos) << traza1.texto;
}

}  // namespace
