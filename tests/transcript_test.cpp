// Runs each built program and checks its whole standard output, byte for
// byte, and its exit status (1, by design). A failure says, in Spanish, that
// the test holds the programs' exact text, how to refresh it, and the first
// line that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>
#include <ostream>
#include <string>

#include "salida.h"
#include "texto.h"

namespace {

struct Esperada {
    const char* programa;
    const char* ruta;
    std::size_t bytes;
    const char* texto;
};

const Esperada transcripciones[] = {
    {"enlacepr", ENLACEPR_PATH, 237,
     "Lista vinculada simple, en Prg. Estr. \n"
     "===================================== \n"
     "\n"
     "Lista con {frente} \n"
     "3,  2,  1,   \n"
     "Lista con {frente} y {fondon} \n"
     "3,  2,  1,  7,  8,  9,   \n"
     "loBorramos(7), lista queda: \n"
     "3,  2,  1,  8,  9,   \n"
     "Terminamos ... \n"},
    {"enlacecl", ENLACECL_PATH, 239,
     "El mismo tema de listas, usando clases \n"
     "====================================== \n"
     "\n"
     "Lista con {frente} \n"
     "3,  2,  1,   \n"
     "Lista con {frente} y {fondon} \n"
     "3,  2,  1,  7,  8,  9,   \n"
     "loBorramos(7), Lista queda: \n"
     "3,  2,  1,  8,  9,   \n"
     "Terminamos ... \n"},
};

void PrintTo(const Esperada& t, std::ostream* os) { *os << t.programa; }

class Transcripcion : public testing::TestWithParam<Esperada> {};

TEST_P(Transcripcion, EsExactaYTerminaConEstadoUno) {
    FIJA_EL_TEXTO(
        "es lo que escribe cada programa; si lo cambiaste a propósito, pon la salida "
        "nueva en tests/transcript_test.cpp");
    const Esperada& t = GetParam();
    ASSERT_EQ(std::strlen(t.texto), t.bytes);

    const Salida salida = salidaDe(std::string("'") + t.ruta + "'");
    EXPECT_MISMO_TEXTO(t.texto, salida.texto);
    ASSERT_TRUE(WIFEXITED(salida.estado));
    EXPECT_EQ(WEXITSTATUS(salida.estado), 1);
}

INSTANTIATE_TEST_SUITE_P(Programas, Transcripcion, testing::ValuesIn(transcripciones),
                         [](const testing::TestParamInfo<Esperada>& info) {
                             return std::string(info.param.programa);
                         });

}  // namespace
