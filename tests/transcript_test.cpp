// Runs each built program and checks its whole standard output, byte for
// byte, and its exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace {

struct Transcripcion {
    const char* programa;
    const char* ruta;
    std::size_t bytes;
    const char* texto;
};

const Transcripcion transcripciones[] = {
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

void PrintTo(const Transcripcion& t, std::ostream* os) { *os << t.programa; }

class Transcripcion_ : public testing::TestWithParam<Transcripcion> {};

TEST_P(Transcripcion_, EsExactaYTerminaConEstadoUno) {
    const Transcripcion& t = GetParam();
    ASSERT_EQ(std::strlen(t.texto), t.bytes);

    // Standard input is closed off: the programs read nothing.
    const std::string orden = std::string("'") + t.ruta + "' </dev/null";
    FILE* salida = popen(orden.c_str(), "r");
    ASSERT_NE(salida, nullptr);
    std::string texto;
    char trozo[256];
    std::size_t leidos;
    while ((leidos = std::fread(trozo, 1, sizeof trozo, salida)) > 0) {
        texto.append(trozo, leidos);
    }
    const int estado = pclose(salida);

    EXPECT_EQ(texto, t.texto);
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 1);
}

INSTANTIATE_TEST_SUITE_P(Programas, Transcripcion_, testing::ValuesIn(transcripciones),
                         [](const testing::TestParamInfo<Transcripcion>& info) {
                             return std::string(info.param.programa);
                         });

}  // namespace
