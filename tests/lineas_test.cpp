// traza --lineas under gdb (skipped when CMake finds no gdb): the stops of
// insUltimo, loEncuentro, loBorramos and borrLista in both programs (pointers
// to one released node drawn as one, to two as two), each a line as it
// stands in its file, none in the accessors, the standard library or traza's
// code, no p before its declaration runs; the trace around the stops
// unchanged; gdb's recordings in docs/lineas/ current. The message and status
// 4 without gdb, with ptrace refused by seccomp (gdb's own words kept), with
// a program file changed since the build or gone, with fake gdbs on the PATH
// (ptrace refused on either output, exit 1 or 127, records out of order,
// SIGCHLD ignored) and an unusable TMPDIR, leaving nothing in TMPDIR; any
// TMPDIR or file name, a link to traza or traza found through the PATH, the
// cap on stops; and Ctrl-C, SIGTERM and SIGHUP in a pseudo-terminal, after
// which the process table holds no gdb or traza-objetivo of that run and the
// scratch folder is gone.
#include "../lineas/lineas.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "donde.h"
#include "montaje.h"
#include "salida.h"
#include "texto.h"
#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#endif

namespace {

using traza::Donde;
using traza::Parada;

// The stops of a script, recorded once for all the tests that use it.
const std::vector<Parada>& paradasDe(const std::string& guion) {
    static std::map<std::string, std::vector<Parada>> hechas;
    auto hecha = hechas.find(guion);
    if (hecha == hechas.end()) {
        std::vector<Parada> paradas;
        std::ostringstream errores;
        const int estado = traza::paradasDe(lineasDe(guion), ENLACE_TRAZA, paradas, errores);
        EXPECT_EQ(estado, traza::kBien) << errores.str();
        hecha = hechas.emplace(guion, paradas).first;
    }
    return hecha->second;
}

std::vector<Parada> delPaso(const std::string& guion, int paso, const std::string& archivo) {
    std::vector<Parada> elegidas;
    for (const Parada& p : paradasDe(guion)) {
        if (p.paso == paso && p.archivo == archivo) {
            elegidas.push_back(p);
        }
    }
    return elegidas;
}

// The lines of the stops, less those at a closing brace: whether a function
// that returns a value stops at its } is the compiler's choice (g++ does,
// clang does not).
std::vector<long> numeros(const std::vector<Parada>& paradas) {
    std::vector<long> lineas;
    for (const Parada& p : paradas) {
        const std::size_t inicio = p.texto.find_first_not_of(' ');
        if (inicio == std::string::npos || p.texto.compare(inicio, std::string::npos, "}") != 0) {
            lineas.push_back(p.linea);
        }
    }
    return lineas;
}

std::optional<Donde> local(const Parada& parada, const std::string& nombre) {
    for (const auto& l : parada.foto.locales) {
        if (l.first == nombre) {
            return l.second;
        }
    }
    return std::nullopt;
}

// The names of the pointers that each «liberado» box of a stop's SVG is drawn for.
std::vector<std::string> cajasLiberadas(const Parada& parada) {
    const std::string svg = traza::dibujarSvg(parada.foto);
    const std::regex caja("<g class=\"liberado\" data-punteros=\"([^\"]*)\"");
    std::vector<std::string> nombres;
    for (auto m = std::sregex_iterator(svg.begin(), svg.end(), caja); m != std::sregex_iterator();
         ++m) {
        nombres.push_back((*m)[1]);
    }
    return nombres;
}

std::string fuente(const std::string& archivo) {
    const std::string carpeta = archivo == "enlacepr.cpp" ? "enlacepr" : "enlacecl";
    std::ifstream entrada(std::string(ENLACE_FUENTES) + "/" + carpeta + "/" + archivo);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    return texto.str();
}

// The number of the first line of a program's file that starts with inicio.
long lineaQueEmpieza(const std::string& archivo, const std::string& inicio) {
    const std::vector<std::string> lineas = lineasDe(fuente(archivo));
    for (std::size_t i = 0; i < lineas.size(); i++) {
        if (lineas[i].rfind(inicio, 0) == 0) {
            return static_cast<long>(i + 1);
        }
    }
    ADD_FAILURE() << "no line of " << archivo << " starts with " << inicio;
    return 0;
}

// The number of the first line after the one that starts with funcion whose
// text, without its indentation, is linea: a line found by its content, so
// that an edit elsewhere in the file does not move it.
long lineaEn(const std::string& archivo, const std::string& funcion, const std::string& linea) {
    const std::vector<std::string> lineas = lineasDe(fuente(archivo));
    const long desde = lineaQueEmpieza(archivo, funcion);
    for (std::size_t i = static_cast<std::size_t>(desde); desde > 0 && i < lineas.size(); i++) {
        const std::size_t inicio = lineas[i].find_first_not_of(' ');
        if (inicio != std::string::npos &&
            lineas[i].compare(inicio, std::string::npos, linea) == 0) {
            return static_cast<long>(i + 1);
        }
    }
    return 0;
}

// The numbers of these lines of one function, or none, said once, when one
// of them is no longer there.
std::vector<long> lineasEn(const std::string& archivo, const std::string& funcion,
                           const std::vector<std::string>& lineas) {
    std::vector<long> numeros;
    for (const std::string& linea : lineas) {
        numeros.push_back(lineaEn(archivo, funcion, linea));
        if (numeros.back() == 0) {
            ADD_FAILURE() << "la función que empieza con «" << funcion << "», en " << archivo
                          << ", ya no tiene la línea «" << linea << "»";
            return {};
        }
    }
    return numeros;
}

// What these tests hold, and how to refresh it.
const char* const kLineas =
    "son las líneas de los programas donde se detiene traza --lineas; si las cambiaste a "
    "propósito, cambia esas líneas en tests/lineas_test.cpp";

// The running function's pointers in the diagrams, as the stops draw them.
struct Dibujo {
    std::vector<std::pair<std::string, Donde>> locales;
    const char* texto;
    const char* enSvg;
};

// clang-format off
const Dibujo dibujos[] = {
    {{{"p", nodo(1)}},
     " raiz    p\n |       |\n v       v\n[3|*]-->[2|*]-->[1|/]   q = null\n",
     "<g class=\"puntero\" data-punteros=\"p\" data-destino=\"1\">"},
    {{{"p", Donde{}}},
     " raiz\n |\n v\n[3|*]-->[2|*]-->[1|/]   q = null   p = null\n",
     "class=\"nulo\" data-punteros=\"p\">p = null</text>"},
    {{{"p", fueraCon(7, Donde::aNulo)}},
     " raiz\n |\n v\n[3|*]-->[2|*]-->[1|/]   q = null\n"
     "p = fuera de la cadena: apunta al nodo [7|/]\n",
     "class=\"fuera\" data-punteros=\"p\">p = fuera de la cadena: apunta al nodo [7|/]</text>"},
    {{{"p", fueraCon(7, Donde::aNodo, 2)}},
     " raiz\n |\n v\n[3|*]-->[2|*]-->[1|/]   q = null\n"
     "p = fuera de la cadena: apunta al nodo [7|*], cuyo prox apunta al nodo [1|/] (posición 3)\n",
     "nodo [1|/] (posición 3)</tspan></text>"},
    {{{"p", fueraCon(2, Donde::aFuera)}, {"s", liberado(1)}},
     " raiz\n |\n v\n[3|*]-->[2|*]-->[1|/]   q = null\n"
     "p = fuera de la cadena: apunta al nodo [2|*], cuyo prox apunta a otro nodo fuera de la cadena\n"
     "s = liberado: puntero colgante, apunta a un nodo que ya se liberó\n",
     "<g class=\"puntero colgante\" data-punteros=\"s\" data-destino=\"liberado\">"},
};
// clang-format on

TEST(DibujoDeParadas, DrawsTheFunctionsPointersBesideTheListsOwn) {
    for (const Dibujo& d : dibujos) {
        traza::Foto foto;
        foto.valores = {3, 2, 1};
        foto.raiz = nodo(0);
        foto.locales = d.locales;
        EXPECT_EQ(traza::dibujar(foto), d.texto);
        EXPECT_NE(traza::dibujarSvg(foto).find(d.enSvg), std::string::npos) << d.enSvg;
    }
}

class Lineas : public ::testing::Test {
protected:
    void SetUp() override {
        if (!ENLACE_CON_GDB) {
            GTEST_SKIP() << "gdb was not found when CMake configured (Debian: apt-get install gdb)";
        }
#ifdef ENLACE_CON_SONDAS
        // They follow the lines with the probes, traza --lineas's default.
        if (const char* motivo = traza::sondas::SinSondas::sin()) {
            GTEST_SKIP() << "the probes' generator left a program without probes: " << motivo;
        }
#endif
    }
};

const char* const kTresNodos = "insPrimero 1\ninsPrimero 2\ninsPrimero 3\ninsUltimo 7\n";

// The same walk in both programs, line by line: the lines of the loop, the
// lines of the relink, and the lines of setProx, each found by its text.
struct Recorrido {
    const char* archivo;
    const char* insUltimo;  // how its definition starts
    const char* siVacia;
    const char* declaraP;  // Nodo* p = ...
    const char* mientras;
    const char* asignaQ;  // q = p
    const char* avanza;
    const char* enlaza;
    const char* setProx;  // how setProx's one line starts
};

const Recorrido recorridos[] = {
    {"enlacepr.cpp", "void insUltimo(", "if (vacia(lista)) {", "Nodo* p = lista.raiz;",
     "while (p != nullptr) {", "lista.q = p;", "p = getProx(lista.q);",
     "setProx(new Nodo(x, nullptr), lista);", "void setProx("},
    {"enlacecl.cpp", "void Lista::insUltimo(", "if (vacia()) {", "Nodo* p = raiz;",
     "while (p != nullptr) {", "q = p;", "p = q->getProx();", "q->setProx(new Nodo(x, nullptr));",
     "    void setProx("},
};

TEST_F(Lineas, InsUltimoWalksPAndQToTheLastNodeAndLinksTheNewOneAfterQ) {
    FIJA_EL_TEXTO(kLineas);
    for (const Recorrido& r : recorridos) {
        SCOPED_TRACE(r.archivo);
        const std::vector<long> en =
            lineasEn(r.archivo, r.insUltimo,
                     {r.siVacia, r.declaraP, r.mientras, r.asignaQ, r.avanza, r.enlaza});
        if (en.empty()) {
            continue;
        }
        const long declaraP = en[1];
        const long mientras = en[2];
        const long asignaQ = en[3];
        const long avanza = en[4];
        const long setProx = lineaQueEmpieza(r.archivo, r.setProx);
        const std::vector<long> lineas = {en[0],    declaraP, mientras, asignaQ,  avanza,
                                          mientras, asignaQ,  avanza,   mientras, asignaQ,
                                          avanza,   mientras, en[5],    setProx};
        const std::vector<Parada> paradas = delPaso(kTresNodos, 4, r.archivo);
        ASSERT_EQ(numeros(paradas), lineas);
        std::vector<Donde> antesDeQ;
        for (std::size_t i = 0; i < paradas.size(); i++) {
            const Parada& parada = paradas[i];
            // The new node is in the chain only at the last stop, after setProx.
            const std::vector<std::int16_t> valores = i + 1 < paradas.size()
                                                          ? std::vector<std::int16_t>{3, 2, 1}
                                                          : std::vector<std::int16_t>{3, 2, 1, 7};
            EXPECT_EQ(parada.foto.valores, valores) << "line " << parada.linea;
            if (parada.linea == asignaQ) {
                antesDeQ.push_back(*local(parada, "p"));
                // The stop after q = p has q where p is.
                EXPECT_EQ(paradas[i + 1].foto.q, *local(parada, "p"));
            }
            if (parada.linea == declaraP) {
                EXPECT_FALSE(local(parada, "p")) << "p drawn before its declaration ran";
            }
        }
        EXPECT_EQ(antesDeQ, (std::vector<Donde>{nodo(0), nodo(1), nodo(2)}));
        // The walk ends with p null, and setProx gets the new node, outside
        // the chain, while q is on the last node.
        EXPECT_EQ(local(paradas[11], "p"), Donde{});
        const Parada& enSetProx = paradas[13];
        ASSERT_EQ(enSetProx.linea, setProx);
        EXPECT_EQ(enSetProx.foto.q, nodo(2));
        ASSERT_TRUE(local(enSetProx, "p (de setProx)"));
        EXPECT_EQ(local(enSetProx, "p (de setProx)")->estado, Donde::fuera);
        EXPECT_EQ(local(enSetProx, "p (de setProx)")->valor, 7);
        EXPECT_EQ(local(enSetProx, "p (de setProx)")->enlace, Donde::aNulo);
    }
}

TEST_F(Lineas, InsUltimoOnAnEmptyListReturnsBeforePIsDeclared) {
    FIJA_EL_TEXTO(kLineas);
    const std::map<std::string, std::vector<long>> lineas = {
        {"enlacepr.cpp",
         lineasEn("enlacepr.cpp", "void insUltimo(",
                  {"if (vacia(lista)) {", "lista.raiz = new Nodo(x, nullptr);", "return;"})},
        {"enlacecl.cpp", lineasEn("enlacecl.cpp", "void Lista::insUltimo(",
                                  {"if (vacia()) {", "raiz = new Nodo(x, nullptr);", "return;"})}};
    for (const auto& [archivo, esperadas] : lineas) {
        if (esperadas.empty()) {
            continue;
        }
        const std::vector<Parada> paradas = delPaso("insUltimo 5\n", 1, archivo);
        EXPECT_EQ(numeros(paradas), esperadas) << archivo;
        for (const Parada& parada : paradas) {
            EXPECT_FALSE(local(parada, "p")) << archivo << ":" << parada.linea;
        }
    }
}

TEST_F(Lineas, LoEncuentroOfTheFirstNodeLeavesQAlone) {
    FIJA_EL_TEXTO(kLineas);
    const std::string guion = "insPrimero 2\ninsPrimero 1\nloEncuentro 1\n";
    const std::map<std::string, std::vector<long>> lineas = {
        {"enlacepr.cpp", lineasEn("enlacepr.cpp", "Nodo* loEncuentro(",
                                  {"Nodo* p = lista.raiz;",
                                   "while (p != nullptr && getInfo(p) != x) {", "return p;"})},
        {"enlacecl.cpp", lineasEn("enlacecl.cpp", "Nodo* Lista::loEncuentro(",
                                  {"Nodo* p = raiz;", "while (p != nullptr && p->getInfo() != x) {",
                                   "return p;"})}};
    for (const auto& [archivo, esperadas] : lineas) {
        if (esperadas.empty()) {
            continue;
        }
        const std::vector<Parada> paradas = delPaso(guion, 3, archivo);
        EXPECT_EQ(numeros(paradas), esperadas) << archivo;
        for (const Parada& parada : paradas) {
            EXPECT_EQ(parada.foto.q, Donde{}) << archivo << ":" << parada.linea;
        }
        EXPECT_EQ(local(paradas.back(), "p"), nodo(0)) << archivo;
    }
}

// loEncuentro 2 puts q on the first node, which loBorramos 1 then releases.
TEST_F(Lineas, LoBorramosOfTheFirstNodeStepsIntoLoEncuentroAndReleasesP) {
    FIJA_EL_TEXTO(kLineas);
    const std::string guion = "insUltimo 1\ninsUltimo 2\nloEncuentro 2\nloBorramos 1\n";
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        SCOPED_TRACE(archivo);
        const std::vector<Parada> paradas = delPaso(guion, 4, archivo);
        const std::string prefijo = archivo == std::string("enlacepr.cpp") ? "" : "Lista::";
        const long encuentro = lineaQueEmpieza(archivo, "Nodo* " + prefijo + "loEncuentro(");
        const long borramos = lineaQueEmpieza(archivo, "Nodo* " + prefijo + "loBorramos(");
        ASSERT_GE(paradas.size(), 3u);
        EXPECT_GT(paradas[0].linea, borramos);
        EXPECT_TRUE(paradas[1].linea > encuentro && paradas[1].linea < borramos)
            << "the second stop is in loEncuentro, not at line " << paradas[1].linea;
        const auto borra = std::find_if(paradas.begin(), paradas.end(), [](const Parada& p) {
            return p.texto.find("delete p;") != std::string::npos;
        });
        ASSERT_NE(borra, paradas.end());
        ASSERT_NE(borra + 1, paradas.end());
        // Before delete, the removed node is outside the chain; after it, p
        // (and q, which was on it) points at the call's one released node,
        // which both pictures draw once.
        EXPECT_EQ(local(*borra, "p")->estado, Donde::fuera);
        EXPECT_EQ(local(*borra, "p")->enlace, Donde::aNodo);
        EXPECT_EQ(local(*(borra + 1), "p"), liberado(1));
        EXPECT_EQ((borra + 1)->foto.q, liberado(1));
        EXPECT_EQ((borra + 1)->foto.valores, std::vector<std::int16_t>{2});
        EXPECT_NE(traza::textoDeLaParada(*(borra + 1)).find("\nq,p = liberado: "),
                  std::string::npos)
            << traza::textoDeLaParada(*(borra + 1));
        EXPECT_EQ(cajasLiberadas(*(borra + 1)), std::vector<std::string>{"q p"});
    }
}

TEST_F(Lineas, BorrListaEmptiesTheListAndReleasesRaizOnTheWay) {
    const std::string guion = "insPrimero 1\ninsPrimero 2\nborrLista\n";
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        SCOPED_TRACE(archivo);
        const std::vector<Parada> paradas = delPaso(guion, 3, archivo);
        ASSERT_FALSE(paradas.empty());
        EXPECT_EQ(paradas.front().foto.valores, (std::vector<std::int16_t>{2, 1}));
        EXPECT_TRUE(paradas.back().foto.valores.empty());
        EXPECT_EQ(paradas.back().foto.raiz, Donde{});
        const bool raizLiberada = std::any_of(paradas.begin(), paradas.end(), [](const Parada& p) {
            return p.foto.raiz.estado == Donde::liberado;
        });
        EXPECT_TRUE(raizLiberada);
    }
}

TEST_F(Lineas, AQDanglingSinceAnEarlierCallIsLiberadoAtEveryStopAndNamesItsNewOccupant) {
    // loBorramos 1 releases the node loEncuentro 2 left q on; insPrimero 5
    // takes its address.
    const std::string guion =
        "insUltimo 1\ninsUltimo 2\nloEncuentro 2\nloBorramos 1\ninsPrimero 5\nborrLista\n";
    const Donde reusada{Donde::liberado, 0, true, 0};
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        SCOPED_TRACE(archivo);
        const std::vector<Parada> paradas = delPaso(guion, 6, archivo);
        ASSERT_FALSE(paradas.empty());
        EXPECT_EQ(paradas.front().foto.valores, (std::vector<std::int16_t>{5, 2}));
        EXPECT_EQ(paradas.front().foto.q, reusada);
        // Until borrLista releases node 5, q names it; then plain liberado.
        // Node 5 released is another node than q's: raiz on it is a box of its own.
        bool raizAparte = false;
        for (const Parada& parada : paradas) {
            const bool cinco = !parada.foto.valores.empty() && parada.foto.valores[0] == 5;
            EXPECT_EQ(parada.foto.q, cinco ? reusada : liberado(0)) << parada.linea;
            if (parada.foto.raiz == liberado(1)) {
                raizAparte = true;
                EXPECT_EQ(cajasLiberadas(parada), (std::vector<std::string>{"raiz", "q"}))
                    << traza::textoDeLaParada(parada);
            }
        }
        EXPECT_TRUE(raizAparte) << "no stop has raiz on the released node 5";
        EXPECT_EQ(paradas.back().foto.q, liberado(0));
    }
}

// loEncuentro 3 leaves q on node 2, which borrLista releases second: raiz
// is on that same released node until the third is released, then apart.
TEST_F(Lineas, PointersToOneReleasedNodeShareABoxAndToTwoHaveTwo) {
    const std::string guion = "insUltimo 1\ninsUltimo 2\ninsUltimo 3\nloEncuentro 3\nborrLista\n";
    const std::string colgante =
        " = liberado: puntero colgante, " + std::string(traza::kYaLiberado);
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        SCOPED_TRACE(archivo);
        bool juntos = false;
        bool aparte = false;
        for (const Parada& parada : delPaso(guion, 5, archivo)) {
            const Donde& raiz = parada.foto.raiz;
            const Donde& q = parada.foto.q;
            if (raiz.estado != Donde::liberado || q.estado != Donde::liberado) {
                continue;
            }
            const std::string texto = traza::textoDeLaParada(parada);
            EXPECT_EQ(q, liberado(2)) << texto;
            if (raiz == liberado(2)) {
                juntos = true;
                EXPECT_NE(texto.find("\nraiz,q" + colgante + "\n"), std::string::npos) << texto;
                EXPECT_EQ(cajasLiberadas(parada), std::vector<std::string>{"raiz q"}) << texto;
            } else {
                aparte = true;
                EXPECT_EQ(raiz, liberado(3)) << texto;
                EXPECT_NE(texto.find("\nraiz" + colgante + "\nq" + colgante + "\n"),
                          std::string::npos)
                    << texto;
                EXPECT_EQ(cajasLiberadas(parada), (std::vector<std::string>{"raiz", "q"})) << texto;
            }
        }
        EXPECT_TRUE(juntos) << "no stop has raiz and q on the second released node";
        EXPECT_TRUE(aparte) << "no stop has raiz on the third released node and q on the second";
    }
}

// Every operation, for the checks that hold at every stop.
const char* const kTodas =
    "insUltimo 4\ninsPrimero 1\ninsUltimo 8\nloEncuentro 8\nloEncuentro 5\nimprimir\n"
    "loBorramos 4\nloBorramos 1\nloBorramos 9\ninsPrimero 3\nborrLista\n";

TEST_F(Lineas, EveryStopIsALineOfAProgramAsItStandsInItsFile) {
    FIJA_EL_TEXTO(kLineas);
    const std::map<std::string, std::vector<std::string>> archivos = {
        {"enlacepr.cpp", lineasDe(fuente("enlacepr.cpp"))},
        {"enlacecl.cpp", lineasDe(fuente("enlacecl.cpp"))}};
    ASSERT_FALSE(paradasDe(kTodas).empty());
    for (const Parada& parada : paradasDe(kTodas)) {
        const auto archivo = archivos.find(parada.archivo);
        ASSERT_NE(archivo, archivos.end()) << "a stop in " << parada.archivo;
        ASSERT_GE(parada.linea, 1);
        ASSERT_LE(parada.linea, static_cast<long>(archivo->second.size()));
        EXPECT_EQ(parada.texto, archivo->second[static_cast<std::size_t>(parada.linea - 1)]);
    }
}

TEST_F(Lineas, NoStopInTheAccessorsOrTheNodeConstructor) {
    FIJA_EL_TEXTO(kLineas);
    const std::map<std::string, std::vector<std::string>> saltadas = {
        {"enlacepr.cpp",
         {"std::int16_t getInfo(", "Nodo* getProx(", "void setInfo(", "int vacia(",
          "    Nodo(std::int16_t x"}},
        {"enlacecl.cpp",
         {"    std::int16_t getInfo(", "    Nodo* getProx(", "    void setInfo(", "    int vacia(",
          "    Nodo(std::int16_t x"}}};
    for (const auto& [archivo, inicios] : saltadas) {
        for (const std::string& inicio : inicios) {
            const long linea = lineaQueEmpieza(archivo, inicio);
            for (const Parada& parada : paradasDe(kTodas)) {
                EXPECT_FALSE(parada.archivo == archivo && parada.linea == linea)
                    << "a stop at " << archivo << ":" << linea << " in step " << parada.paso;
            }
        }
    }
}

TEST_F(Lineas, EachCallStopsInEnlaceprFirstThenInEnlacecl) {
    std::map<int, std::string> orden;
    for (const Parada& parada : paradasDe(kTodas)) {
        std::string& archivos = orden[parada.paso];
        if (archivos.empty() || archivos.back() != parada.archivo[6]) {
            archivos += parada.archivo[6];  // 'p' or 'c'
        }
    }
    ASSERT_EQ(orden.size(), 11u);
    for (const auto& [paso, archivos] : orden) {
        EXPECT_EQ(archivos, "pc") << "step " << paso;
    }
}

int estadoDe(const Salida& salida) {
    return WIFEXITED(salida.estado) ? WEXITSTATUS(salida.estado) : -1;
}

// What traza --lineas prints, less its stops: each stop is an empty line, its
// header and its diagram, and one more empty line follows the call's last.
std::string sinParadas(const std::string& texto) {
    const std::vector<std::string> lineas = lineasDe(texto);
    const auto cabecera = [&](std::size_t i) {
        return i < lineas.size() && (lineas[i].rfind("enlacepr.cpp:", 0) == 0 ||
                                     lineas[i].rfind("enlacecl.cpp:", 0) == 0);
    };
    std::string queda;
    bool enParada = false;
    for (std::size_t i = 0; i < lineas.size(); i++) {
        const bool vacia = lineas[i].empty();
        const bool fuera =
            cabecera(i) || (enParada && !vacia) || (vacia && (enParada || cabecera(i + 1)));
        enParada = cabecera(i) || (enParada && !vacia);
        if (!fuera) {
            queda += lineas[i] + "\n";
        }
    }
    return queda;
}

TEST_F(Lineas, TheTraceAroundTheStopsIsTraceItself) {
    FIJA_EL_TEXTO(kLineas);
    const std::string traza = ENLACE_TRAZA;
    const Salida conLineas = salidaDe("'" + traza + "' --lineas");
    const Salida sola = salidaDe("'" + traza + "'");
    ASSERT_EQ(estadoDe(conLineas), 0);
    EXPECT_MISMO_TEXTO(sola.texto, sinParadas(conLineas.texto));
    const std::vector<long> asignaQ = lineasEn("enlacepr.cpp", "void insUltimo(", {"lista.q = p;"});
    ASSERT_FALSE(asignaQ.empty());
    const std::string parada =
        "\n\nenlacepr.cpp:" + std::to_string(asignaQ[0]) + " |         lista.q = p;\n";
    EXPECT_NE(conLineas.texto.find(parada), std::string::npos) << parada;
}

// Where a recording and what traza records now first differ: the first stop
// whose lines differ, as the recording has it and as it is now (one stop
// stands on the lines from its "paso" to the next).
std::string primeraParadaDistinta(const std::string& grabada, const std::string& ahora) {
    const std::vector<std::string> una = lineasDe(grabada);
    const std::vector<std::string> otra = lineasDe(ahora);
    std::size_t i = 0;
    while (i < una.size() && i < otra.size() && una[i] == otra[i]) {
        i++;
    }
    const std::regex cabeza(
        "  \\{\"paso\": ([0-9]+), \"archivo\": \"([^\"]+)\", \"linea\": ([0-9]+),.*");
    const auto parada = [&](const std::vector<std::string>& lineas) -> std::string {
        std::smatch partes;
        for (std::size_t j = std::min(i + 1, lineas.size()); j-- > 0;) {
            if (std::regex_match(lineas[j], partes, cabeza)) {
                return "paso " + partes[1].str() + ", " + partes[2].str() + ":" + partes[3].str();
            }
        }
        return "antes de la primera parada";
    };
    return "la primera parada distinta: en la grabación, " + parada(una) + "; ahora, " +
           parada(otra) + "\n" + primeraDiferencia(grabada, ahora);
}

// A scratch folder, removed with all it holds however the test ends.
struct Temporal {
    Temporal() {
        char plantilla[] = "/tmp/lineas_test-XXXXXX";
        ruta = mkdtemp(plantilla) != nullptr ? plantilla : "";
    }
    ~Temporal() {
        if (!ruta.empty()) {
            std::system(("rm -rf '" + ruta + "'").c_str());
        }
    }
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;
    std::string ruta;
};

// How many stops a trace printed.
std::size_t paradasEn(const std::string& texto) {
    std::size_t n = 0;
    for (const std::string& linea : lineasDe(texto)) {
        n += linea.rfind("enlacepr.cpp:", 0) == 0 || linea.rfind("enlacecl.cpp:", 0) == 0;
    }
    return n;
}

// However its names are spelt, wherever traza is called from, the trace of
// an exercise is the same: a TMPDIR or a file name with a space, a quote or a
// backslash reaches gdb whole (gdb's --args would split it, and the program
// gdb ran stopped at its usage message, which gave a trace without stops),
// and traza found through a link in another folder, or through the PATH,
// finds traza-objetivo.
TEST_F(Lineas, EveryNameReachesGdbWhole) {
    const Temporal temporal;
    ASSERT_FALSE(temporal.ruta.empty());
    const std::string& carpeta = temporal.ruta;
    const std::string ejercicio = std::string(ENLACE_FUENTES) + "/docs/ejercicio-1.txt";
    const std::string traza = ENLACE_TRAZA;
    const Salida referencia =
        salidaDe("'" + traza + "' --lineas --depurador gdb '" + ejercicio + "'");
    ASSERT_EQ(estadoDe(referencia), 0);
    ASSERT_GT(paradasEn(referencia.texto), 100u);
    ASSERT_EQ(
        std::system(("mkdir -p '" + carpeta + "/t m' '" + carpeta + "/it\"s' '" + carpeta +
                     "/b\\a' '" + carpeta + "/otra' && cp '" + ejercicio + "' '" + carpeta +
                     "/t m/un ejercicio.txt' && ln -s '" + traza + "' '" + carpeta + "/otra/traza'")
                        .c_str()),
        0);
    const std::string t = "'" + traza + "' --lineas --depurador gdb ";
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"TMPDIR with a space", "TMPDIR='" + carpeta + "/t m' " + t + "'" + ejercicio + "'"},
        {"TMPDIR with a quote", "TMPDIR='" + carpeta + "/it\"s' " + t + "'" + ejercicio + "'"},
        {"TMPDIR with a backslash", "TMPDIR='" + carpeta + "/b\\a' " + t + "'" + ejercicio + "'"},
        {"a file name with a space", t + "'" + carpeta + "/t m/un ejercicio.txt'"},
        {"through a link in another folder",
         "'" + carpeta + "/otra/traza' --lineas --depurador gdb '" + ejercicio + "'"},
        {"found through the PATH from another folder",
         "cd '" + carpeta + "/otra' && PATH='" + traza.substr(0, traza.rfind('/')) +
             "':\"$PATH\" traza --lineas --depurador gdb '" + ejercicio + "'"},
    };
    for (const auto& [caso, orden] : casos) {
        SCOPED_TRACE(caso);
        const Salida salida = salidaDe(orden + " 2>&1");
        EXPECT_EQ(estadoDe(salida), 0);
        EXPECT_EQ(paradasEn(salida.texto), paradasEn(referencia.texto));
        EXPECT_EQ(salida.texto, referencia.texto);
    }
}

// Past the cap on stops (lowered here by TRAZA_LINEAS_TOPE, so that it is
// reached in a second), traza shows the stops up to it and the steps up to
// the one it fell in, then says so, with status 2; --json records the same.
TEST_F(Lineas, TheStopsAreCappedAndTrazaSaysWhere) {
    const std::string traza = ENLACE_TRAZA;
    const std::string aviso =
        "traza: --lineas muestra como mucho 30 paradas, y esta traza tiene más: se detuvo en el "
        "paso 4. Sin --lineas, traza sigue todas las operaciones.\n";
    for (const char* depurador : {"", " --depurador gdb"}) {
        SCOPED_TRACE(*depurador ? depurador : "the probes");
        const std::string orden = "TRAZA_LINEAS_TOPE=30 '" + traza + "' --lineas" + depurador;
        const Salida texto = salidaDe(orden + " 2>&1");
        EXPECT_EQ(estadoDe(texto), traza::kEntradaMala);
        EXPECT_EQ(paradasEn(texto.texto), 30u);
        ASSERT_GE(texto.texto.size(), aviso.size());
        EXPECT_EQ(texto.texto.substr(texto.texto.size() - aviso.size()), aviso);
        EXPECT_NE(texto.texto.find("\n4. insUltimo(7, lista);"), std::string::npos);
        EXPECT_EQ(texto.texto.find("\n5. "), std::string::npos) << "a step past the cut is shown";
        const Salida json = salidaDe(orden + " --json");
        EXPECT_EQ(estadoDe(json), traza::kEntradaMala);
        EXPECT_EQ(json.texto.rfind("{\"operaciones\": \"insPrimero 1\\ninsPrimero 2\\ninsPrimero "
                                   "3\\ninsUltimo 7\\n\",\n",
                                   0),
                  0u)
            << json.texto.substr(0, 300);
    }
}

// TRAZA_LINEAS_TOPE lifts the cap as far as kTopeMayor, for the benchmark;
// a figure past that leaves the usual cap. 80 appends and a removal make
// 20,414 stops, just past it.
TEST_F(Lineas, TheCapCanBeLiftedAsFarAsItsMostOnly) {
    FIJA_EL_TEXTO("cuenta de nuevo las paradas de esas operaciones en tests/lineas_test.cpp");
    const Temporal temporal;
    ASSERT_FALSE(temporal.ruta.empty());
    const std::string guion = temporal.ruta + "/largo.txt";
    {
        std::ofstream archivo(guion);
        for (int i = 0; i < 80; i++) {
            archivo << "insUltimo " << i << "\n";
        }
        archivo << "loBorramos 79\n";
    }
    const struct {
        const char* tope;
        int estado;
    } casos[] = {{"", traza::kEntradaMala},
                 {"TRAZA_LINEAS_TOPE=25000 ", traza::kBien},
                 {"TRAZA_LINEAS_TOPE=200000 ", traza::kBien},
                 {"TRAZA_LINEAS_TOPE=200001 ", traza::kEntradaMala}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(*caso.tope ? caso.tope : "no TRAZA_LINEAS_TOPE");
        const Salida salida = salidaDe(std::string(caso.tope) + "'" + ENLACE_TRAZA +
                                       "' --lineas '" + guion + "' 2>&1");
        EXPECT_EQ(estadoDe(salida), caso.estado);
        EXPECT_EQ(paradasEn(salida.texto), caso.estado == traza::kBien ? 20414u : 20000u);
    }
}

// Runs orden through the shell with ptrace refused by a seccomp filter, as
// some container runtimes refuse it: the call fails with EPERM. Returns how
// the shell ended, and what it wrote to standard output.
Salida conPtraceNegado(const std::string& orden) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        return {};
    }
    const pid_t hijo = fork();
    if (hijo == 0) {
        dup2(tubo[1], 1);
        close(tubo[0]);
        close(tubo[1]);
        sock_filter filtro[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ptrace, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog programa{sizeof filtro / sizeof filtro[0], filtro};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) != 0) {
            _exit(126);
        }
        execl("/bin/sh", "sh", "-c", orden.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    Salida salida;
    char trozo[4096];
    for (ssize_t leidos; (leidos = read(tubo[0], trozo, sizeof trozo)) > 0;) {
        salida.texto.append(trozo, static_cast<std::size_t>(leidos));
    }
    close(tubo[0]);
    waitpid(hijo, &salida.estado, 0);
    return salida;
}

// What stands between traza and a true trace, each said in Spanish: ptrace
// refused by seccomp (gdb's own words are kept, with the hint), a program
// file changed since traza-objetivo was built (a warning naming it; the trace
// goes on), and a program file gone, as after cmake --install once the clone
// is removed (played by hiding the programs' folders in a mount namespace).
TEST_F(Lineas, EachObstacleIsNamed) {
    const Temporal temporal;
    ASSERT_FALSE(temporal.ruta.empty());
    const std::string& carpeta = temporal.ruta;
    const std::string fuentes = ENLACE_FUENTES;
    const std::string traza = ENLACE_TRAZA;
    const std::string junto = traza.substr(0, traza.rfind('/') + 1);
    ASSERT_EQ(std::system(("cp '" + traza + "' '" + junto + "traza-objetivo' '" + junto +
                           "traza-lineas.py' '" + carpeta + "' && touch -d 2000-01-01 '" + carpeta +
                           "/traza-objetivo' && mkdir '" + carpeta + "/vacia'")
                              .c_str()),
              0);

    // LeakSanitizer, in the sanitizer presets, needs ptrace itself at exit.
    const Salida negado = conPtraceNegado("ASAN_OPTIONS=detect_leaks=0 '" + traza +
                                          "' --lineas --depurador gdb 2>&1");
    EXPECT_EQ(estadoDe(negado), traza::kSinDepurador) << negado.texto;
    for (const char* frase : {"no le permite seguir otro programa (ptrace)", "SYS_PTRACE"}) {
        EXPECT_NE(negado.texto.find(frase), std::string::npos) << frase << "\n" << negado.texto;
    }

    const Salida viejo =
        salidaDe("'" + carpeta + "/traza' --lineas --depurador gdb 2>&1 >/dev/null");
    EXPECT_EQ(estadoDe(viejo), 0);
    for (const char* programa : {"/enlacepr/enlacepr.cpp", "/enlacecl/enlacecl.cpp"}) {
        EXPECT_NE(viejo.texto.find("traza: aviso: " + fuentes + programa +
                                   " cambió después de compilar traza-objetivo"),
                  std::string::npos)
            << programa << "\n"
            << viejo.texto;
    }

    if (std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace here (it needs root) to hide the programs' files";
    }
    const Salida sinFuentes =
        salidaDe("unshare -m sh -c \"mount --bind '" + carpeta + "/vacia' '" + fuentes +
                 "/enlacepr' && '" + traza + "' --lineas --depurador gdb\" 2>&1");
    EXPECT_EQ(estadoDe(sinFuentes), traza::kSinDepurador);
    EXPECT_NE(sinFuentes.texto.find("no está " + fuentes +
                                    "/enlacepr/enlacepr.cpp, el archivo del programa"),
              std::string::npos)
        << sinFuentes.texto;
}

// A recording is JSON whatever the operations held: bytes that are not UTF-8
// (a binary file, a cut «í») become U+FFFD, and valid text stays as it is.
TEST(Grabacion, WhatIsNotUtf8BecomesAReplacementCharacter) {
    const struct {
        std::string linea;
        std::string escrita;
    } casos[] = {
        {"insPrimero \xff", "insPrimero \\ufffd"},
        {"vac\xc3\xad"
         "a",
         "vac\xc3\xad"
         "a"},
        {"vac\xc3", "vac\\ufffd"},
        {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},
        {"\xc0\xaf \xf0\x9f\x98\x80", "\\ufffd\\ufffd \xf0\x9f\x98\x80"},
    };
    for (const auto& caso : casos) {
        const std::string json = traza::grabacion({caso.linea}, {});
        EXPECT_EQ(json, "{\"operaciones\": \"" + caso.escrita + "\\n\",\n\"paradas\": [\n]}\n");
    }
}

// The recordings under docs/lineas are gdb's word, which the probes are held
// to without gdb (sondas_test): each must be what traza --lineas --json
// records now for its example.
TEST_F(Lineas, TheRecordingsOfGdbAreCurrent) {
    FIJA_EL_TEXTO(
        "son las paradas de gdb con las que se comparan las sondas; ejecuta "
        "docs/lineas/grabar.sh");
    if (!ENLACE_CON_GXX) {
        GTEST_SKIP() << "the recordings are made by the default preset's g++, and this "
                        "compiler places some stops elsewhere";
    }
    bool mostrada = false;
    std::string viejas;  // the stale recordings after the one shown
    // docs/ejemplos's names: the demonstration is traza's own, the rest files.
    std::istringstream ejemplos(ENLACE_EJEMPLOS);
    for (std::string nombre; ejemplos >> nombre;) {
        const std::string entrada = nombre == "demostracion" ? "" : "docs/" + nombre + ".txt";
        std::ifstream archivo(std::string(ENLACE_FUENTES) + "/docs/lineas/" + nombre + ".json");
        ASSERT_TRUE(archivo) << "falta docs/lineas/" << nombre << ".json, la grabación del ejemplo "
                             << nombre << " de docs/ejemplos; docs/lineas/grabar.sh la graba";
        std::ostringstream grabada;
        grabada << archivo.rdbuf();
        const Salida ahora = salidaDe("cd '" + std::string(ENLACE_FUENTES) + "' && '" +
                                      ENLACE_TRAZA + "' --lineas --json " + entrada);
        ASSERT_EQ(estadoDe(ahora), 0) << nombre;
        if (grabada.str() != ahora.texto && !mostrada) {
            ADD_FAILURE() << "docs/lineas/" << nombre << ".json no es lo que graba traza ahora; "
                          << primeraParadaDistinta(grabada.str(), ahora.texto)
                          << "\ndocs/lineas/grabar.sh la vuelve a grabar";
            mostrada = true;
        } else if (grabada.str() != ahora.texto) {
            viejas += std::string(" docs/lineas/") + nombre + ".json";
        }
    }
    if (!viejas.empty()) {
        ADD_FAILURE() << "tampoco están al día:" << viejas;
    }
}

// Where gdb is missing, fails, or the system refuses it ptrace, played by a
// gdb on the PATH that does what the real one does then: traza says why, in
// gdb's words where it gave some (on its standard output or its standard
// error), ends with status 4, and leaves nothing in TMPDIR. Started with
// SIGCHLD ignored, it still sees gdb end; an unusable TMPDIR is status 4 too,
// not a trace without stops.
TEST(LineasSinGdb, SaysWhatIsMissingAndEndsWithItsOwnStatus) {
    const std::string noPudo = "traza: gdb no pudo seguir el programa línea por línea: ";
    const std::string ptrace =
        noPudo +
        "el sistema no le permite seguir otro programa (ptrace): en un contenedor, hay que darle "
        "permiso (docker run --cap-add=SYS_PTRACE)";
    // Then what else follows the lines in this build, which never
    // contradicts it.
#ifdef ENLACE_CON_SONDAS
    const char* const sinGdb =
        "traza: sin --depurador gdb, --lineas sigue las líneas con sus sondas.\n";
#else
    const char* const sinGdb =
        "traza: esta traza se compiló sin sondas (la compilación de una línea no las tiene): para "
        "seguir las líneas sin gdb, compílala con CMake.\n";
#endif
    const std::string falta =
        "traza: gdb, el depurador, no se encontró en el PATH. Hay que instalarlo (en Debian o "
        "Ubuntu: apt-get install gdb).\n" +
        std::string(sinGdb);
    const std::string calla = noPudo + "gdb terminó sin decir por qué.\n";
    const char* const sale1 = "exit 1\n";
    // Both programs' stop in each of the demonstration's seven steps, then
    // two in a step it does not have, the last past a cap of 15: the cut
    // fell in that step, and traza once aborted looking for its line.
    std::string pasoDeMas = "printf '";
    for (int paso = 1; paso <= 8; paso++) {
        for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
            pasoDeMas += "parada\\t" + std::to_string(paso) + "\\t" + archivo + "\\t47\\tx\\n";
        }
    }
    pasoDeMas += "fin\\n' >\"$TRAZA_LINEAS_SALIDA\"\n";
    const struct {
        const char* caso;
        const char* gdb;    // the fake gdb's script after #!/bin/sh, or null for none
        const char* antes;  // what runs traza, after timeout
        bool tmpdirMalo;    // TMPDIR is the fake gdb's file
        std::string dice;
    } casos[] = {
        {"no gdb", nullptr, "", false, falta},
        {"ptrace refused, said on standard output",
         "echo 'ptrace: Operation not permitted.'\nexit 1\n", "", false, ptrace},
        {"ptrace refused, said on standard error",
         "echo 'ptrace: Operation not permitted.' >&2\nexit 1\n", "", false, ptrace},
        {"gdb exits 1 and says nothing", sale1, "", false, calla},
        {"gdb exits 127, as a shell does for a missing command", "exit 127\n", "", false, falta},
        {"records out of order: valores before any parada",
         "printf 'valores\\t1\\nparada\\t1\\tenlacepr.cpp\\t47\\tx\\nfin\\n' "
         ">\"$TRAZA_LINEAS_SALIDA\"\n",
         "", false, noPudo + "registro 1 mal formado.\n"},
        {"records out of order: step 2's stop before step 1's",
         "printf "
         "'parada\\t2\\tenlacepr.cpp\\t47\\tx\\nparada\\t1\\tenlacepr.cpp\\t47\\tx\\nfin\\n' "
         ">\"$TRAZA_LINEAS_SALIDA\"\n",
         "", false, noPudo + "registro 2 mal formado.\n"},
        {"a step beyond int, once taken for step 1",
         "printf 'parada\\t4294967297\\tenlacepr.cpp\\t47\\tx\\nfin\\n' "
         ">\"$TRAZA_LINEAS_SALIDA\"\n",
         "", false, noPudo + "registro 1 mal formado.\n"},
        {"a step past the last, where the cap cut the run", pasoDeMas.c_str(),
         "env TRAZA_LINEAS_TOPE=15 ", false, noPudo + "registro 15 mal formado.\n"},
        {"SIGCHLD ignored", sale1, "env --ignore-signal=CHLD ", false, calla},
        {"TMPDIR a file, not a folder", sale1, "", true,
         "traza: no se pudo crear una carpeta temporal para gdb en «"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const Temporal temporal;
        ASSERT_FALSE(temporal.ruta.empty());
        const std::string tmpdir = temporal.ruta + (caso.tmpdirMalo ? "/gdb" : "/tmp");
        ASSERT_EQ(mkdir((temporal.ruta + "/tmp").c_str(), 0700), 0);
        if (caso.gdb != nullptr) {
            const std::string falso = temporal.ruta + "/gdb";
            std::ofstream(falso) << "#!/bin/sh\n" << caso.gdb;
            ASSERT_EQ(chmod(falso.c_str(), 0755), 0);
        }
        const Salida salida = salidaDe("timeout 20 " + std::string(caso.antes) + "env PATH='" +
                                       temporal.ruta + "' TMPDIR='" + tmpdir + "' '" +
                                       ENLACE_TRAZA + "' --lineas --depurador gdb 2>&1");
        EXPECT_EQ(estadoDe(salida), 4) << "the status traza --help gives when --lineas cannot run";
        EXPECT_EQ(salida.texto.substr(0, caso.dice.size()), caso.dice) << salida.texto;
        const Salida queda = salidaDe("ls -A '" + temporal.ruta + "/tmp'");
        EXPECT_EQ(queda.texto, "") << "left in TMPDIR";
    }
}

// salir ends the trace where it stands, under either engine, with lines
// after it: no step, stop or line of them in the text or in --json.
TEST_F(Lineas, SalirTerminaLaTrazaAhiConCualquierMotor) {
    const std::string orden = "printf 'insPrimero 1\\nsalir\\ninsPrimero 2\\n' | '" +
                              std::string(ENLACE_TRAZA) + "' --lineas";
    const Salida conSondas = salidaDe(orden + " - 2>&1");
    for (const char* depurador : {"", " --depurador gdb"}) {
        SCOPED_TRACE(*depurador ? depurador : "the probes");
        const Salida texto = salidaDe(orden + depurador + " - 2>&1");
        EXPECT_EQ(estadoDe(texto), traza::kBien) << texto.texto;
        EXPECT_NE(texto.texto.find("\n1. insPrimero(1, lista);"), std::string::npos) << texto.texto;
        EXPECT_EQ(texto.texto.find("\n2. "), std::string::npos) << texto.texto;
        EXPECT_EQ(texto.texto, conSondas.texto);
        const Salida json = salidaDe(orden + depurador + " --json - 2>&1");
        EXPECT_EQ(estadoDe(json), traza::kBien) << json.texto.substr(0, 300);
        EXPECT_EQ(json.texto.rfind("{\"operaciones\": \"insPrimero 1\\nsalir\\n\",\n", 0), 0u)
            << json.texto.substr(0, 300);
        EXPECT_EQ(json.texto.find("\"paso\": 2"), std::string::npos)
            << "a stop of a line after salir";
    }
}

// The cap's count agrees in number with what it counts.
TEST(LineasTope, UnaParadaEnSingular) {
    const Salida salida = salidaDe("TRAZA_LINEAS_TOPE=1 '" + std::string(ENLACE_TRAZA) +
                                   "' --lineas 2>&1 >/dev/null");
    if (estadoDe(salida) == traza::kSinDepurador) {
        GTEST_SKIP() << "this build has no probes: " << salida.texto;
    }
    EXPECT_EQ(salida.texto,
              "traza: --lineas muestra como mucho 1 parada, y esta traza tiene más: se detuvo en "
              "el paso 1. Sin --lineas, traza sigue todas las operaciones.\n");
    EXPECT_EQ(estadoDe(salida), traza::kEntradaMala);
}

// A TMPDIR where gdb's scratch folder cannot be made or filled: traza says
// why in Spanish, status 4, and leaves nothing in it.
TEST_F(Lineas, UnTmpdirQueNoSirveDicePorQue) {
    const Temporal temporal;
    const std::string noSeCrea = "traza: no se pudo crear una carpeta temporal para gdb en ";
    const struct {
        const char* caso;
        const char* montaje;  // the tmpfs's options, or null for a name too long
        std::string dice;     // after the quoted TMPDIR
    } casos[] = {
        {"a name too long", nullptr, " (el nombre es demasiado largo)"},
        {"read-only", "ro,size=64k", " (es de solo lectura)"},
        {"nearly full", "size=12k",
         ": no queda espacio en el disco. Libera espacio, o di con la variable TMPDIR otra carpeta "
         "donde escribirlas.\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        std::string tmpdir = temporal.ruta + "/" + std::string(5000, 'n');
        std::optional<Montaje> disco;
        if (caso.montaje != nullptr) {
            disco.emplace(temporal.ruta + "/" + caso.montaje, caso.montaje);
            if (!disco->montado) {
                GTEST_SKIP() << "no tmpfs (" << caso.montaje
                             << ") to play a TMPDIR with: it takes root, and a kernel that "
                                "allows it";
            }
            tmpdir = disco->ruta;
        }
        const Salida salida = salidaDe("TMPDIR='" + tmpdir + "' '" + ENLACE_TRAZA +
                                       "' --lineas --depurador gdb 2>&1 >/dev/null");
        EXPECT_EQ(estadoDe(salida), traza::kSinDepurador) << salida.texto;
        const std::string dice = (caso.montaje != nullptr && caso.dice[0] == ':'
                                      ? "traza: gdb no pudo escribir sus paradas en "
                                      : noSeCrea) +
                                 traza::citar(tmpdir) + caso.dice;
        EXPECT_EQ(salida.texto.substr(0, dice.size()), dice);
        if (disco) {
            EXPECT_EQ(salidaDe("ls -A '" + tmpdir + "'").texto, "") << "left in TMPDIR";
        }
    }
}

}  // namespace
