// traza: its line reader, its diagrams, and whole traces of both lists.
#include "../traza/traza.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct Resultado {
    int estado;
    std::string salida;
    std::string errores;
};

Resultado trazarTexto(const std::string& texto) {
    std::istringstream entrada(texto);
    std::ostringstream salida;
    std::ostringstream errores;
    const int estado = traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); }, salida,
        errores);
    return {estado, salida.str(), errores.str()};
}

// The last step of a trace: what follows its last empty line.
std::string ultimoPaso(const std::string& salida) {
    return salida.substr(salida.rfind("\n\n") + 2);
}

struct Linea {
    const char* texto;
    const char* llamada;  // how step 2 is written, or null for a line that is skipped
    const char* error;    // the message for line 2, or null for a good line
};

// clang-format off
const Linea lineas[] = {
    {"insPrimero 5",            "2. insPrimero(5, lista);   list.insPrimero(5);",              nullptr},
    {"  insUltimo \t -32768  ", "2. insUltimo(-32768, lista);   list.insUltimo(-32768);",      nullptr},
    {"loEncuentro 32767\r",     "2. loEncuentro(32767, lista);   list.loEncuentro(32767);",    nullptr},
    {"loBorramos 007",          "2. loBorramos(7, lista);   list.loBorramos(7);",              nullptr},
    {"vacia",                   "2. vacia(lista);   list.vacia();",                            nullptr},
    {"imprimir",                "2. imprimir(lista);   list.imprimir();",                      nullptr},
    {"borrLista",               "2. borrLista(lista);   list.~Lista(); y una Lista nueva",     nullptr},
    {"",                        nullptr, nullptr},
    {"   \t ",                  nullptr, nullptr},
    {"# insPrimero 5",          nullptr, nullptr},
    {"#vacia",                  nullptr, nullptr},
    {"insprimero 5",            nullptr, "«insprimero» no es una operación (traza --help las muestra)"},
    {"5 insPrimero",            nullptr, "«5» no es una operación (traza --help las muestra)"},
    {"insPrimero",              nullptr, "falta el valor de «insPrimero»"},
    {"insPrimero 1 2",          nullptr, "«insPrimero» lleva un solo valor: sobra «2»"},
    {"vacia 3",                 nullptr, "«vacia» no lleva valor: sobra «3»"},
    {"insPrimero 70000",        nullptr, "«70000» no es un valor de 16 bits (-32768 a 32767)"},
    {"insUltimo -32769",        nullptr, "«-32769» no es un valor de 16 bits (-32768 a 32767)"},
    {"insUltimo 32768",         nullptr, "«32768» no es un valor de 16 bits (-32768 a 32767)"},
    {"loEncuentro 1.5",         nullptr, "«1.5» no es un valor de 16 bits (-32768 a 32767)"},
    {"loBorramos 0x10",         nullptr, "«0x10» no es un valor de 16 bits (-32768 a 32767)"},
    {"insPrimero abc",          nullptr, "«abc» no es un valor de 16 bits (-32768 a 32767)"},
    {"insPrimero -",            nullptr, "«-» no es un valor de 16 bits (-32768 a 32767)"},
    {"insPrimero 99999999999999999999", nullptr,
     "«99999999999999999999» no es un valor de 16 bits (-32768 a 32767)"},
};
// clang-format on

// Each line is the second of a trace between two good ones: a good line adds
// its step, a skipped one adds none, and a bad one stops the trace there with
// its message and status 2, keeping the step before it.
TEST(Lectura, CadaLineaSeTrazaSeSaltaOSeDetieneConSuMensaje) {
    for (const Linea& l : lineas) {
        SCOPED_TRACE(l.texto);
        const Resultado r =
            trazarTexto(std::string("insPrimero 1\n") + l.texto + "\ninsPrimero 9\n");
        EXPECT_NE(r.salida.find("\n1. insPrimero(1, lista);"), std::string::npos);
        if (l.error != nullptr) {
            EXPECT_EQ(r.estado, traza::kEntradaMala);
            EXPECT_EQ(r.errores, std::string("traza: línea 2: ") + l.error + "\n");
            EXPECT_EQ(r.salida.find("\n2. "), std::string::npos);
            EXPECT_EQ(r.salida.find("insPrimero(9"), std::string::npos);
            continue;
        }
        EXPECT_EQ(r.estado, traza::kBien);
        EXPECT_EQ(r.errores, "");
        if (l.llamada != nullptr) {
            EXPECT_NE(r.salida.find(std::string("\n") + l.llamada + "\n"), std::string::npos);
            EXPECT_NE(r.salida.find("\n3. insPrimero(9, lista);"), std::string::npos);
        } else {
            EXPECT_NE(r.salida.find("\n2. insPrimero(9, lista);"), std::string::npos);
        }
    }
}

TEST(Lectura, UnaLineaMalaAlPrincipioNoTrazaNada) {
    const Resultado r = trazarTexto("insPrimero\ninsPrimero 1\n");
    EXPECT_EQ(r.estado, traza::kEntradaMala);
    EXPECT_EQ(r.errores, "traza: línea 1: falta el valor de «insPrimero»\n");
    EXPECT_EQ(r.salida, "0. Lista lista;   Lista list;\nraiz = null   q = null\n");
}

using traza::Donde;
using traza::Foto;

Donde nodo(std::size_t posicion) { return Donde{Donde::nodo, posicion}; }
Donde liberado() { return Donde{Donde::liberado}; }
Donde reusada(std::size_t ocupante) { return Donde{Donde::liberado, 0, true, ocupante}; }

struct Dibujo {
    const char* caso;
    Foto foto;
    const char* esperado;
};

// clang-format off
const Dibujo dibujos[] = {
    {"an empty list", {{}, {}, {}, {}},
     "raiz = null   q = null\n"},
    {"q null", {{3, 2, 1}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[3|*]-->[2|*]-->[1|/]   q = null\n"},
    {"q on a node, over the first character of its value", {{3, 2, 1, -7, 8}, nodo(0), nodo(3), {}},
     " raiz                    q\n"
     " |                       |\n"
     " v                       v\n"
     "[3|*]-->[2|*]-->[1|*]-->[-7|*]-->[8|/]\n"},
    {"raiz and q on the same node", {{4, 5}, nodo(0), nodo(0), {}},
     " raiz,q\n"
     " |\n"
     " v\n"
     "[4|*]-->[5|/]\n"},
    {"a null result", {{3, 2, 1}, nodo(0), nodo(2), Donde{}},
     " raiz            q\n"
     " |               |\n"
     " v               v\n"
     "[3|*]-->[2|*]-->[1|/]   resultado = null\n"},
    {"labels too long for their node rise above the next", {{3, 2, 1}, nodo(0), nodo(1), nodo(0)},
     " raiz,resultado\n"
     " |       q\n"
     " |       |\n"
     " v       v\n"
     "[3|*]-->[2|*]-->[1|/]\n"},
    {"q on a released node", {{2}, nodo(0), liberado(), {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"q on a released node whose address a new node took", {{5, 2}, nodo(0), reusada(0), {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[5|*]-->[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
     "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n"},
    {"an emptied list with a dangling q", {{}, {}, liberado(), Donde{}},
     "raiz = null   resultado = null\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"a chain wider than 80 columns wraps, labels and all",
     {{-32761, -32762, -32763, -32764, -32765, -32766, -32767, -32768}, nodo(0), nodo(6), nodo(7)},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[-32766|*]-->\n"
     " q            resultado\n"
     " |            |\n"
     " v            v\n"
     "[-32767|*]-->[-32768|/]\n"},
    {"a chain of exactly 80 columns stays on one row; q = null then goes below it",
     {{-32761, -32762, -32763, -32764, -32765, 1, 123}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[1|*]-->[123|/]\n"
     "q = null\n"},
    {"one that would take 81 columns puts its last node on a row of its own",
     {{-32761, -32762, -32763, -32764, -32765, 1, 1234}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[1|*]-->\n"
     "[1234|/]   q = null\n"},
    {"q = null beside a last row of 69 columns ends at column 80",
     {{-32761, -32762, -32763, -32764, 1, 12345}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[1|*]-->[12345|/]   q = null\n"},
    {"beside a last row of 70 columns it would not fit",
     {{-32761, -32762, -32763, -32764, 1, -12345}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[1|*]-->[-12345|/]\n"
     "q = null\n"},
    {"a label that ends at column 80 stays over its node",
     {{-32761, -32762, -32763, -32764, 10, 11, 1}, nodo(0), nodo(5), nodo(6)},
     " raiz                                                         q        resultado\n"
     " |                                                            |        |\n"
     " v                                                            v        v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[10|*]-->[11|*]-->[1|/]\n"},
    {"a label that would end at column 81 takes its node to the next row",
     {{-32761, -32762, -32763, -32764, 100, 11, 1}, nodo(0), nodo(5), nodo(6)},
     " raiz                                                          q\n"
     " |                                                             |\n"
     " v                                                             v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[100|*]-->[11|*]-->\n"
     " resultado\n"
     " |\n"
     " v\n"
     "[1|/]\n"},
    {"two labels one space apart share a row", {{4, 100, 5}, nodo(0), nodo(2), nodo(1)},
     " raiz    resultado q\n"
     " |       |         |\n"
     " v       v         v\n"
     "[4|*]-->[100|*]-->[5|/]\n"},
    {"with no space between them the left one rises", {{4, 10, 5}, nodo(0), nodo(2), nodo(1)},
     "         resultado\n"
     " raiz    |        q\n"
     " |       |        |\n"
     " v       v        v\n"
     "[4|*]-->[10|*]-->[5|/]\n"},
};
// clang-format on

TEST(Dibujo, CadaSituacion) {
    for (const Dibujo& d : dibujos) {
        SCOPED_TRACE(d.caso);
        EXPECT_EQ(traza::dibujar(d.foto), d.esperado);
    }
}

struct DosLugares {
    const char* caso;
    Donde uno;
    Donde otro;
    bool iguales;
};

// clang-format off
const DosLugares pares[] = {
    {"two null pointers",                                 Donde{},                             Donde{},    true},
    {"the same node",                                     nodo(1),                             nodo(1),    true},
    {"two nodes",                                         nodo(1),                             nodo(2),    false},
    {"null and the first node",                           Donde{},                             nodo(0),    false},
    {"a released node and null",                          liberado(),                          Donde{},    false},
    {"a released node and the live node at its address",  reusada(0),                          nodo(0),    false},
    {"two released nodes, neither address reused",        liberado(),                          liberado(), true},
    {"a released node has no position to compare",        Donde{Donde::liberado, 3},           liberado(), true},
    {"two released addresses reused by the same node",    reusada(1),                          reusada(1), true},
    {"two released addresses reused by different nodes",  reusada(0),                          reusada(1), false},
    {"one released address reused, one not",              reusada(0),                          liberado(), false},
    {"an address not reused has no occupant to compare",  Donde{Donde::liberado, 0, false, 2}, liberado(), true},
};
// clang-format on

// Each pair both ways round, with == and !=.
TEST(Donde, DosLugaresSonElMismoOSeDistinguen) {
    for (const DosLugares& p : pares) {
        SCOPED_TRACE(p.caso);
        EXPECT_EQ(p.uno == p.otro, p.iguales);
        EXPECT_EQ(p.otro == p.uno, p.iguales);
        EXPECT_EQ(p.uno != p.otro, !p.iguales);
    }
}

struct Traza {
    const char* caso;
    const char* entrada;
    const char* ultimoPaso;
};

// clang-format off
const Traza trazas[] = {
    {"an absent value: a null result, q on the last node",
     "insUltimo 1\ninsUltimo 2\ninsUltimo 3\nloBorramos 5\n",
     "4. loBorramos(5, lista);   list.loBorramos(5);\n"
     "devuelve null\n"
     " raiz            q\n"
     " |               |\n"
     " v               v\n"
     "[1|*]-->[2|*]-->[3|/]   resultado = null\n"},
    {"with duplicates the first is found; q is not moved from the former last",
     "insUltimo 7\ninsUltimo 4\ninsUltimo 7\nloEncuentro 7\n",
     "4. loEncuentro(7, lista);   list.loEncuentro(7);\n"
     "devuelve un puntero al nodo [7|*] (posición 1)\n"
     " raiz,resultado\n"
     " |       q\n"
     " |       |\n"
     " v       v\n"
     "[7|*]-->[4|*]-->[7|/]\n"},
    {"vacia and imprimir give what the programs give",
     "insPrimero -4\nvacia\nimprimir\n",
     "3. imprimir(lista);   list.imprimir();\n"
     "escribe «-4,   »\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[-4|/]   q = null\n"},
    {"removing the first node leaves q on it, released",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\n",
     "3. loBorramos(1, lista);   list.loBorramos(1);\n"
     "devuelve un puntero al nodo [2|/] (posición 1)\n"
     " raiz,resultado\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"the next node takes the released address, and q still dangles",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\ninsPrimero 5\n",
     "4. insPrimero(5, lista);   list.insPrimero(5);\n"
     "no devuelve nada\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[5|*]-->[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
     "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n"},
    {"a walk that sets q to the reused address leaves it on the live node",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\ninsPrimero 5\nloEncuentro 2\n",
     "5. loEncuentro(2, lista);   list.loEncuentro(2);\n"
     "devuelve un puntero al nodo [2|/] (posición 2)\n"
     " raiz,q  resultado\n"
     " |       |\n"
     " v       v\n"
     "[5|*]-->[2|/]\n"},
    {"borrLista leaves enlacepr's q as it was; enlacecl's new Lista has it null",
     "insUltimo 1\ninsUltimo 2\nborrLista\n",
     "3. borrLista(lista);   list.~Lista(); y una Lista nueva\n"
     "no devuelve nada\n"
     "raiz = null\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"
     "(en list, q es null)\n"},
    {"vacia on an empty list returns 1",
     "vacia\n",
     "1. vacia(lista);   list.vacia();\n"
     "devuelve 1\n"
     "raiz = null   q = null\n"},
    {"vacia on a list with a node returns 0",
     "insPrimero 3\nvacia\n",
     "2. vacia(lista);   list.vacia();\n"
     "devuelve 0\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[3|/]   q = null\n"},
};
// clang-format on

TEST(Traza, ElUltimoPasoDeCadaSecuencia) {
    for (const Traza& t : trazas) {
        SCOPED_TRACE(t.caso);
        const Resultado r = trazarTexto(t.entrada);
        EXPECT_EQ(r.estado, traza::kBien);
        EXPECT_EQ(r.errores, "");
        EXPECT_EQ(ultimoPaso(r.salida), t.ultimoPaso);
    }
}

struct Comparacion {
    const char* caso;
    traza::Efecto pr;
    traza::Efecto cl;
    const char* desacuerdo;  // empty when the lists agree
};

const Foto dos{{4, 5}, nodo(0), nodo(1), {}};

// clang-format off
const Comparacion comparaciones[] = {
    {"the same list", {dos, "devuelve 0"}, {dos, "devuelve 0"}, ""},
    {"other values", {dos, ""}, {{{4, 6}, nodo(0), nodo(1), {}}, ""},
     "enlacepr y enlacecl no coinciden en los valores: enlacepr «4 5», enlacecl «4 6»"},
    {"raiz elsewhere", {dos, ""}, {{{4, 5}, nodo(1), nodo(1), {}}, ""},
     "enlacepr y enlacecl no coinciden en raiz: enlacepr el nodo [4|*] (posición 1), "
     "enlacecl el nodo [5|/] (posición 2)"},
    {"q on another node", {dos, ""}, {{{4, 5}, nodo(0), nodo(0), {}}, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr el nodo [5|/] (posición 2), "
     "enlacecl el nodo [4|*] (posición 1)"},
    {"q null against a node", {{{4, 5}, nodo(0), Donde{}, {}}, ""}, {dos, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr null, enlacecl el nodo [5|/] (posición 2)"},
    {"enlacepr's q released, enlacecl's null: what borrLista leaves",
     {{{4, 5}, nodo(0), liberado(), {}}, ""}, {{{4, 5}, nodo(0), Donde{}, {}}, ""}, ""},
    {"enlacecl's q released, enlacepr's null",
     {{{4, 5}, nodo(0), Donde{}, {}}, ""}, {{{4, 5}, nodo(0), liberado(), {}}, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr null, enlacecl un nodo liberado"},
    {"both released, one address reused",
     {{{4, 5}, nodo(0), reusada(0), {}}, ""}, {{{4, 5}, nodo(0), liberado(), {}}, ""}, ""},
    {"another result", {dos, "devuelve 1"}, {dos, "devuelve 0"},
     "enlacepr y enlacecl no coinciden en el resultado: enlacepr «devuelve 1», enlacecl «devuelve 0»"},
};
// clang-format on

TEST(Comparacion, LasListasCoincidenODiceEnQue) {
    for (const Comparacion& c : comparaciones) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(traza::comparar(c.pr, c.cl), c.desacuerdo);
    }
}

}  // namespace
