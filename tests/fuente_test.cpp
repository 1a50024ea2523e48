// traza::definicion, which finds a function's definition in a program's
// source for the web page: on small sources, then on both real programs.
#include "../nucleo/fuente.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "texto.h"

namespace {

struct Caso {
    const char* caso;
    const char* fuente;
    const char* nombre;
    const char* definicion;  // empty when there is none
};

// clang-format off
const Caso casos[] = {
    {"a one-line function and the comment above it",
     "#include <x>\n\n// Devuelve a.\nint f(int a) { return a; }\nint main() { f(1); }\n", "f",
     "// Devuelve a.\nint f(int a) { return a; }\n"},
    {"a call is no definition; a body with nested braces",
     "void g() {\n    f(2);\n}\n\nvoid f() {\n    if (x) {\n        y();\n    }\n}\nint h;\n", "f",
     "void f() {\n    if (x) {\n        y();\n    }\n}\n"},
    {"an if that calls it is no definition",
     "void g() {\n    if (f(x)) {\n        return;\n    }\n}\nNodo* f(int x) {\n    return 0;\n}\n", "f",
     "Nodo* f(int x) {\n    return 0;\n}\n"},
    {"a member defined in its class, without the indentation",
     "class L {\npublic:\n    // Uno.\n    int vacia() const { return 1; }\n    int otra();\n};\n", "vacia",
     "// Uno.\nint vacia() const { return 1; }\n"},
    {"a qualified name and a destructor",
     "L::L() {}\n\nL::~L() {\n    borrar();\n}\n", "L::~L", "L::~L() {\n    borrar();\n}\n"},
    {"a comment cut off by a blank line is not the function's", "// Otra cosa.\n\nvoid f() {}\n", "f",
     "void f() {}\n"},
    {"a definition on the text's first line", "void f() {}\nint g;\n", "f", "void f() {}\n"},
    {"its comment on the text's first line", "// Uno.\nvoid f() {}\n", "f", "// Uno.\nvoid f() {}\n"},
    {"a longer name is another function", "void fg() {}\nvoid gf() {}\n", "f", ""},
    {"an absent function", "int main() {}\n", "insUltimo", ""},
};
// clang-format on

TEST(Definicion, EachSource) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(traza::definicion(c.fuente, c.nombre), c.definicion);
    }
}

std::string fuente(const std::string& archivo) {
    std::ifstream entrada(std::string(ENLACE_FUENTES) + "/" + archivo);
    EXPECT_TRUE(entrada) << archivo;
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// Every operation of traza, in both programs, is found whole: it starts at
// its comment or its first line, its braces close on its last line, it
// stands in the file as found (a member defined in its class, indented), and
// it does the operation's work. Nothing here names a line of the programs,
// so that an exercise's correct change does not break it.
TEST(Definicion, EveryOperationInBothPrograms) {
    FIJA_EL_TEXTO(
        "son las funciones que muestra la página; si cambiaste a propósito lo que hace "
        "una, cambia lo que se busca en ella en tests/fuente_test.cpp");
    const std::string pr = fuente("enlacepr/enlacepr.cpp");
    const std::string cl = fuente("enlacecl/enlacecl.cpp");
    struct Operacion {
        const char* enPr;
        const char* enCl;
        const char* enElCuerpo;  // what the body must do, in both programs
    };
    const Operacion operaciones[] = {
        {"insPrimero", "Lista::insPrimero", "new Nodo(x, "},
        {"insUltimo", "Lista::insUltimo", "new Nodo(x, nullptr)"},
        {"loEncuentro", "Lista::loEncuentro", "return p;"},
        {"loBorramos", "Lista::loBorramos", "delete p;"},
        {"vacia", "vacia", "raiz == nullptr"},
        {"imprimir", "Lista::imprimir", "std::cout << \" \\n\";"},
        {"borrLista", "Lista::~Lista", "delete "},
    };
    for (const Operacion& o : operaciones) {
        for (const auto& [texto, nombre] :
             {std::make_pair(&pr, o.enPr), std::make_pair(&cl, o.enCl)}) {
            SCOPED_TRACE(nombre);
            const std::string d = traza::definicion(*texto, nombre);
            ASSERT_FALSE(d.empty());
            std::istringstream lineas(d);
            std::string linea;
            std::string primera;
            long llaves = 0;
            std::string ultima;
            std::string sangrada;  // as it stands in a class
            while (std::getline(lineas, linea)) {
                EXPECT_FALSE(linea.empty()) << "an empty line inside:\n" << d;
                sangrada += "    " + linea + "\n";
                if (primera.empty() && linea.rfind("//", 0) != 0) {
                    primera = linea;
                }
                for (const char ch : linea) {
                    llaves += ch == '{' ? 1 : ch == '}' ? -1 : 0;
                }
                ultima = linea;
            }
            EXPECT_NE(primera.find(std::string(nombre) + "("), std::string::npos) << primera;
            EXPECT_EQ(primera.find(';') == std::string::npos, primera.back() == '{') << primera;
            EXPECT_EQ(llaves, 0);
            EXPECT_EQ(ultima.back(), '}');
            EXPECT_TRUE(texto->find(d) != std::string::npos ||
                        texto->find(sangrada) != std::string::npos)
                << "not in the file as found:\n"
                << d;
            EXPECT_NE(d.find(o.enElCuerpo), std::string::npos) << d;
        }
    }
}

}  // namespace
