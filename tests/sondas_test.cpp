// traza --lineas without gdb: the stop records read from made-up text, each
// malformed one with its message, the page's JSON read back by Python; the
// probes giving, with no gdb on the PATH, what gdb recorded in docs/lineas/,
// and the same trace as gdb; a one-line call's one stop in each program; 0,
// -32768 and 32767 recorded in and outside the chain; a chain longer than the
// probes' first room recorded whole; the cap, the note at ~Lista's brace, a
// recording past a megabyte read back whole, a program edited after the
// build named, and memory that stays flat. The proof on 1,000 random scripts is
// tests/sondas_contra_gdb.py, which .ci/run runs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "../comun/asan.h"
#include "../lineas/lineas.h"
#include "donde.h"
#include "salida.h"
#include "texto.h"
#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#endif

namespace {

using traza::Donde;
using traza::Parada;

int estadoDe(const Salida& salida) {
    return WIFEXITED(salida.estado) ? WEXITSTATUS(salida.estado) : -1;
}

std::string leido(const std::string& ruta) {
    std::ifstream archivo(ruta);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

bool leer(const std::string& registros, std::vector<Parada>& paradas, std::string& error) {
    std::istringstream entrada(registros);
    return traza::leerParadas(entrada, paradas, error);
}

// A file of its own under /tmp holding texto: its path, or an empty one when
// it could not be made. The caller removes it.
std::string archivoCon(const std::string& texto) {
    char ruta[] = "/tmp/sondas_test-XXXXXX";
    const int descriptor = mkstemp(ruta);
    if (descriptor < 0) {
        return "";
    }
    close(descriptor);
    std::ofstream(ruta) << texto;
    return ruta;
}

// nodos values put in at the front, then a search for one none holds: a walk
// down the whole list, with a stop at every node.
std::string unaCaminata(int nodos) {
    std::string guion;
    for (int i = 0; i < nodos; i++) {
        guion += "insPrimero " + std::to_string(i) + "\n";
    }
    return guion + "loEncuentro -1\n";
}

// Every WHERE that a record may say, on a chain of two nodes.
TEST(Paradas, ReadsEveryPlaceAPointerCanBe) {
    Donde antes{Donde::liberado};
    Donde tercero = antes;
    tercero.liberacion = 3;
    Donde reusada = antes;
    reusada.reusada = true;
    reusada.ocupante = 1;
    const struct {
        const char* escrito;
        Donde donde;
    } casos[] = {
        {"nulo", Donde{}},
        {"nodo 1", Donde{Donde::nodo, 1}},
        {"liberado 0", antes},
        {"liberado 3", tercero},
        {"liberado 0 nodo 1", reusada},
        {"fuera -32768 nulo", fueraCon(-32768, Donde::aNulo)},
        {"fuera 32767 nodo 1", fueraCon(32767, Donde::aNodo, 1)},
        {"fuera 0 fuera", fueraCon(0, Donde::aFuera)},
    };
    std::string registros =
        "parada\t3\tenlacecl.cpp\t62\t    while (p != nullptr) {\t// tab\n"
        "valores\t-32768\t32767\npuntero\traiz\tnodo 0\npuntero\tq\tnulo\n";
    for (const auto& caso : casos) {
        registros += std::string("puntero\tp\t") + caso.escrito + "\n";
    }
    std::vector<Parada> paradas;
    std::string error;
    ASSERT_TRUE(leer(registros + "fin\n", paradas, error)) << error;
    ASSERT_EQ(paradas.size(), 1u);
    const Parada& p = paradas[0];
    EXPECT_EQ(p.paso, 3);
    EXPECT_EQ(p.archivo, "enlacecl.cpp");
    EXPECT_EQ(p.linea, 62);
    EXPECT_EQ(p.texto, "    while (p != nullptr) {\t// tab");
    EXPECT_EQ(p.foto.valores, (std::vector<std::int16_t>{-32768, 32767}));
    EXPECT_EQ(p.foto.raiz, (Donde{Donde::nodo, 0}));
    EXPECT_EQ(p.foto.q, Donde{});
    ASSERT_EQ(p.foto.locales.size(), std::size(casos));
    for (std::size_t i = 0; i < std::size(casos); i++) {
        EXPECT_EQ(p.foto.locales[i].second, casos[i].donde) << casos[i].escrito;
    }
}

// Lista's own members and the function's Nodo**, after raiz and q: each kind
// in its own list of the picture, in the records' order.
TEST(Paradas, ReadsTheListsOwnMembersAndWhereEachNodoDoblePoints) {
    Donde liberado{Donde::liberado};
    liberado.liberacion = 2;
    liberado.reusada = true;
    liberado.ocupante = 0;
    const struct {
        const char* escrito;
        traza::Destino destino;
    } enlaces[] = {
        {"nulo", destino(traza::Destino::nulo)},
        {"raiz", destino(traza::Destino::raiz)},
        {"q", destino(traza::Destino::q)},
        {"miembro ultimo", destino(traza::Destino::miembro, 0, "ultimo")},
        {"prox 1", destino(traza::Destino::prox, 1)},
        {"otro", destino(traza::Destino::otro)},
    };
    std::string registros =
        "parada\t1\tenlacepr.cpp\t80\tx\nvalores\t3\t4\npuntero\traiz\tnodo 0\n"
        "puntero\tq\tnulo\nmiembro\tultimo\tliberado 2 nodo 0\nmiembro\tprimero\tnodo 1\n"
        "entero\tcuantos\t-9223372036854775808\nentero\tcambios\t7\npuntero\tp\tnodo 1\n";
    for (const auto& caso : enlaces) {
        registros += std::string("enlace\tenlace\t") + caso.escrito + "\n";
    }
    std::vector<Parada> paradas;
    std::string error;
    ASSERT_TRUE(leer(registros + "fin\n", paradas, error)) << error;
    ASSERT_EQ(paradas.size(), 1u);
    const traza::Foto& foto = paradas[0].foto;
    using Miembros = std::vector<std::pair<std::string, Donde>>;
    EXPECT_EQ(foto.miembros, (Miembros{{"ultimo", liberado}, {"primero", Donde{Donde::nodo, 1}}}));
    EXPECT_EQ(foto.enteros,
              (std::vector<std::pair<std::string, long long>>{
                  {"cuantos", std::numeric_limits<long long>::min()}, {"cambios", 7}}));
    EXPECT_EQ(foto.locales, (Miembros{{"p", Donde{Donde::nodo, 1}}}));
    ASSERT_EQ(foto.enlaces.size(), std::size(enlaces));
    for (std::size_t i = 0; i < std::size(enlaces); i++) {
        EXPECT_EQ(foto.enlaces[i].second, enlaces[i].destino) << enlaces[i].escrito;
        EXPECT_EQ(traza::escritoDe(foto.enlaces[i].second), enlaces[i].escrito);
    }
}

TEST(Paradas, EachMalformedRecordIsNamedInTheError) {
    const std::string parada = "parada\t1\tenlacepr.cpp\t47\tx\n";
    const std::string bien = parada + "valores\t1\npuntero\traiz\tnodo 0\n";
    const struct {
        std::string registros;
        const char* error;
    } casos[] = {
        {"", "gdb terminó antes de que terminaran las operaciones"},
        {bien, "gdb terminó antes de que terminaran las operaciones"},
        {"error\tptrace: Operation not permitted.\n", "ptrace: Operation not permitted."},
        {"parada\t0\tenlacepr.cpp\t47\tx\nfin\n", "registro 1 mal formado"},
        {"parada\t1\tenlacepr.cpp\tcuarenta\tx\nfin\n", "registro 1 mal formado"},
        // a step beyond int once wrapped round to step 1
        {"parada\t4294967297\tenlacepr.cpp\t47\tx\nfin\n", "registro 1 mal formado"},
        {"parada\t1\tenlacepr.cpp\n", "registro 1 mal formado"},
        {"parada\t2\tenlacepr.cpp\t47\tx\nparada\t1\tenlacepr.cpp\t47\tx\nfin\n",
         "registro 2 mal formado"},
        {"valores\t1\nfin\n", "registro 1 mal formado"},
        {parada + "valores\t32768\nfin\n", "registro 2 mal formado"},
        {parada + "valores\t1x\nfin\n", "registro 2 mal formado"},
        {bien + "puntero\tq\tnodo 1\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado 0 nodo 1\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado -1\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado 1 0\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado 1 fuera 0\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tq\tliberado 1 nodo\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tp\tfuera 32768 nulo\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tp\tfuera 1 nodo 5\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tp\tfuera 1\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tp\tcerca\nfin\n", "registro 4 mal formado"},
        {bien + "puntero\tp\nfin\n", "registro 4 mal formado"},
        // cut short, as a gdb killed mid-write leaves it: never read past its
        // fields (the paradas fuzzer found this one read out of bounds)
        {bien + "puntero\n", "registro 4 mal formado"},
        {bien + "otra\tcosa\nfin\n", "registro 4 mal formado"},
        {"miembro\tultimo\tnulo\nfin\n", "registro 1 mal formado"},
        {bien + "miembro\tultimo\tnodo 1\nfin\n", "registro 4 mal formado"},
        {bien + "miembro\t\tnulo\nfin\n", "registro 4 mal formado"},
        {bien + "miembro\tultimo\nfin\n", "registro 4 mal formado"},
        {bien + "entero\tcuantos\t3x\nfin\n", "registro 4 mal formado"},
        {bien + "entero\tcuantos\t\nfin\n", "registro 4 mal formado"},
        {bien + "entero\tcuantos\t9223372036854775808\nfin\n", "registro 4 mal formado"},
        {bien + "entero\tcuantos\nfin\n", "registro 4 mal formado"},
        {bien + "enlace\tenlace\tprox 1\nfin\n", "registro 4 mal formado"},
        {bien + "enlace\tenlace\tmiembro\nfin\n", "registro 4 mal formado"},
        {bien + "enlace\tenlace\tnodo 0\nfin\n", "registro 4 mal formado"},
        {bien + "enlace\tenlace\nfin\n", "registro 4 mal formado"},
    };
    for (const auto& caso : casos) {
        std::vector<Parada> paradas;
        std::string error;
        EXPECT_FALSE(leer(caso.registros, paradas, error)) << caso.registros;
        EXPECT_EQ(error, caso.error) << "the records were:\n" << caso.registros;
    }
}

// The page's JSON, read back by Python's json module: a line's text keeps
// its quotes, backslashes, tabs, control bytes and accents.
TEST(Paradas, TheRecordingReadsBackAsJson) {
    const std::string texto = "  std::cout << \"a\\\\b\" << '\t' << \x01 << \"ñ\";";
    Parada parada;
    parada.paso = 2;
    parada.archivo = "enlacepr.cpp";
    parada.linea = 96;
    parada.texto = texto;
    parada.foto.valores = {7, -1};
    parada.foto.raiz = Donde{Donde::nodo, 0};
    parada.foto.q = Donde{Donde::liberado, 0, true, 1};
    parada.foto.q.liberacion = 2;
    parada.foto.locales = {{"p", fueraCon(5, Donde::aNodo, 1)}};
    parada.foto.miembros = {{"ultimo", Donde{Donde::nodo, 1}}};
    parada.foto.enteros = {{"cuantos", -2}};
    parada.foto.enlaces = {{"enlace", traza::Destino{traza::Destino::prox, 0, ""}}};
    const std::string json = traza::grabacion({"insPrimero 7", "# \"ñ\""}, {parada, parada});
    const std::string ruta = archivoCon(json);
    ASSERT_FALSE(ruta.empty());
    const Salida leida = salidaDe(
        "python3 -c 'import json, sys; g = json.load(open(sys.argv[1])); p = g[\"paradas\"]; "
        "sys.stdout.write(\"%d|%s|%s|%s|%s|%s|%s|%s|%s\" % (len(p), g[\"operaciones\"], "
        "p[1][\"texto\"], p[1][\"valores\"], p[1][\"punteros\"], p[1][\"enteros\"], "
        "p[1][\"enlaces\"], p[1][\"paso\"], p[1][\"dibujo\"]))' " +
        ruta);
    std::remove(ruta.c_str());
    ASSERT_EQ(estadoDe(leida), 0) << "Python could not read the JSON:\n" << json;
    EXPECT_EQ(leida.texto, "2|insPrimero 7\n# \"ñ\"\n|" + texto +
                               "|[7, -1]|[['raiz', 'nodo 0'], ['q', 'liberado 2 nodo 1'], "
                               "['ultimo', 'nodo 1'], ['p', 'fuera 5 nodo 1']]|[['cuantos', -2]]|"
                               "[['enlace', 'prox 0']]|2|" +
                               traza::dibujar(parada.foto));
}

// The probes are built where CMake found clang++ and Python 3.
class Sondas : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef ENLACE_CON_SONDAS
        GTEST_SKIP() << "this build has no probes: CMake found no clang++ or no Python 3";
#else
        if (const char* motivo = traza::sondas::SinSondas::sin()) {
            GTEST_SKIP() << "the probes' generator left a program without probes: " << motivo;
        }
#endif
    }
};

// The same, for the tests that hold the programs' exact text (their lines,
// their number of stops, gdb's recordings of them): a correct edit of a
// program may break these, and their failure says so.
class SondasEnElTexto : public Sondas {};

// traza run from the sources' folder, with PATH set if path is given, and
// the operations guion (printf's form) on its standard input if given.
std::string traza(const std::string& argumentos, const std::string& path = "",
                  const std::string& guion = "") {
    return "cd '" ENLACE_FUENTES "' && " + (guion.empty() ? "" : "printf '" + guion + "' | ") +
           (path.empty() ? "" : "PATH='" + path + "' ") + "'" ENLACE_TRAZA "' " + argumentos;
}

// docs/lineas/ holds what gdb recorded (docs/lineas/grabar.sh): the probes
// give the same, byte for byte, with no gdb on the PATH.
TEST_F(SondasEnElTexto, WithoutGdbTheyRecordWhatGdbRecorded) {
    FIJA_EL_TEXTO("graba de nuevo docs/lineas/ con docs/lineas/grabar.sh");
    // docs/ejemplos's names: the demonstration is traza's own, the rest files.
    std::istringstream ejemplos(ENLACE_EJEMPLOS);
    for (std::string ejemplo; ejemplos >> ejemplo;) {
        const std::string entrada = ejemplo == "demostracion" ? "" : "docs/" + ejemplo + ".txt";
        const Salida sondas = salidaDe(traza("--lineas --json " + entrada, "/nonexistent"));
        ASSERT_EQ(estadoDe(sondas), 0) << ejemplo;
        const std::string grabada =
            leido(std::string(ENLACE_FUENTES) + "/docs/lineas/" + ejemplo + ".json");
        EXPECT_TRUE(sondas.texto == grabada)
            << "docs/lineas/" << ejemplo << ".json, recorded under gdb, is not what the "
            << "probes give: run docs/lineas/grabar.sh if the programs changed; else "
            << "tests/sondas_contra_gdb.py names the first stop where they part";
    }
}

// The text trace is the same either way, nodes outside the chain with the
// extreme values, a dangling cursor, and pointers to two released nodes
// (which the engines tell apart by the order the call released them) included.
TEST_F(Sondas, TheSameTraceAsUnderGdb) {
    if (!ENLACE_CON_GDB || !ENLACE_CON_GXX) {
        GTEST_SKIP() << "needs gdb, and traza-objetivo built by g++ (clang places some stops "
                        "at closing braces elsewhere; the probes follow g++)";
    }
    const char* const guiones[] = {
        "insPrimero 32767\\ninsPrimero -32768\\nloBorramos -32768\\ninsPrimero 0\\n",
        "insUltimo 1\\nloBorramos 1\\nloBorramos 1\\nborrLista\\ninsUltimo 2\\nimprimir\\n",
        "insUltimo 1\\ninsUltimo 2\\nloBorramos 2\\ninsUltimo 3\\nloEncuentro 9\\nvacia\\n",
        "insUltimo 1\\ninsUltimo 2\\ninsUltimo 3\\nloEncuentro 3\\nborrLista\\n",
    };
    for (const char* guion : guiones) {
        const Salida sondas = salidaDe(traza("--lineas -", "", guion));
        const Salida gdb = salidaDe(traza("--lineas --depurador gdb -", "", guion));
        ASSERT_EQ(estadoDe(sondas), 0) << guion;
        ASSERT_EQ(estadoDe(gdb), 0) << guion;
        ASSERT_NE(sondas.texto.find("enlacecl.cpp:"), std::string::npos) << sondas.texto;
        EXPECT_TRUE(sondas.texto == gdb.texto)
            << guion << ": the probes' trace is not gdb's; tests/sondas_contra_gdb.py names "
            << "the first stop where they part";
    }
}

// How many times texto holds parte.
std::size_t vecesEn(const std::string& texto, const std::string& parte) {
    std::size_t n = 0;
    for (std::size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) {
        n++;
    }
    return n;
}

// A value at either end of 16 bits, or 0, is recorded as it is, by the
// probes and by gdb where it is: in the chain, and in the node that
// loBorramos took out of it (at delete p, p is outside the chain, its prox
// on the node left), once in each program.
TEST_F(Sondas, TheExtremeValuesAndZeroInAndOutsideTheChain) {
    std::vector<std::string> depuradores = {""};
    if (ENLACE_CON_GDB) {
        depuradores.push_back("--depurador gdb ");
    }
    for (const std::string& depurador : depuradores) {
        for (const char* v : {"0", "-32768", "32767"}) {
            SCOPED_TRACE(depurador + v);
            const Salida json = salidaDe(traza(
                "--lineas " + depurador + "--json -", "",
                std::string("insPrimero 5\\ninsPrimero ") + v + "\\nloBorramos " + v + "\\n"));
            ASSERT_EQ(estadoDe(json), 0);
            EXPECT_GT(vecesEn(json.texto, "\"valores\": [" + std::string(v) + ", 5]"), 0u);
            EXPECT_EQ(vecesEn(json.texto, "[\"p\", \"fuera " + std::string(v) + " nodo 0\"]"), 2u)
                << json.texto;
        }
    }
}

// The line of a program's file that starts with inicio, as a stop's header
// writes it: "enlacepr.cpp:47 | void insPrimero(...".
std::string cabecera(const std::string& carpeta, const std::string& archivo,
                     const std::string& inicio) {
    std::istringstream lineas(leido(std::string(ENLACE_FUENTES) + "/" + carpeta + "/" + archivo));
    long n = 1;
    for (std::string linea; std::getline(lineas, linea); n++) {
        if (linea.rfind(inicio, 0) == 0) {
            return archivo + ":" + std::to_string(n) + " | " + linea;
        }
    }
    ADD_FAILURE() << "no line of " << archivo << " starts with " << inicio;
    return "";
}

// A call of one line stops once in each program, at that line, before it
// runs: the trace is traza's own with those two stops in step 1.
TEST_F(SondasEnElTexto, AOneLineCallStopsOnceInEachProgram) {
    FIJA_EL_TEXTO(
        "deja insPrimero en una línea en los dos programas, o cambia esta prueba en "
        "tests/sondas_test.cpp");
    const std::string paso = "1. insPrimero(1, lista);   list.insPrimero(1);\n";
    std::string esperado = salidaDe(traza("-", "", "insPrimero 1\\n")).texto;
    ASSERT_NE(esperado.find(paso), std::string::npos) << esperado;
    esperado.insert(esperado.find(paso) + paso.size(),
                    "\n" + cabecera("enlacepr", "enlacepr.cpp", "void insPrimero(") +
                        "\nraiz = null   q = null\n"
                        "(cada dibujo es la lista antes de que se ejecute su línea)\n\n" +
                        cabecera("enlacecl", "enlacecl.cpp", "void Lista::insPrimero(") +
                        "\nraiz = null   q = null\n\n");
    std::vector<std::string> depuradores = {""};
    if (ENLACE_CON_GDB) {
        depuradores.push_back("--depurador gdb ");
    }
    for (const std::string& depurador : depuradores) {
        SCOPED_TRACE(depurador.empty() ? "the probes" : depurador);
        const Salida salida = salidaDe(traza("--lineas " + depurador + "-", "", "insPrimero 1\\n"));
        EXPECT_EQ(estadoDe(salida), 0);
        EXPECT_EQ(salida.texto, esperado);
    }
}

// A chain longer than the probes' first room (64 nodes, 64 stops a call) is
// recorded whole: their room grows as the call needs, and so does their
// list of the call's releases, which numbers each one.
TEST_F(SondasEnElTexto, AChainLongerThanTheirRoomIsRecordedWhole) {
    FIJA_EL_TEXTO("cuenta las paradas de insUltimo de nuevo en tests/sondas_test.cpp");
    const std::size_t n = 1030;
    std::vector<std::string> lineas(n, "insPrimero 1");
    lineas.push_back("insUltimo 2");
    std::vector<Parada> paradas;
    std::ostringstream errores;
    ASSERT_EQ(traza::paradasConSondas(lineas, paradas, errores), traza::kBien) << errores.str();
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        std::vector<const Parada*> ultimo;
        for (const Parada& p : paradas) {
            if (p.paso == static_cast<int>(n) + 1 && p.archivo == archivo) {
                ultimo.push_back(&p);
            }
        }
        // The walk's three lines for each node, and six around it.
        EXPECT_EQ(ultimo.size(), 3 * n + 6) << archivo;
        ASSERT_FALSE(ultimo.empty()) << archivo;
        EXPECT_EQ(ultimo.back()->foto.valores.size(), n + 1) << archivo;
        EXPECT_EQ(ultimo.back()->foto.valores.back(), 2) << archivo;
    }
    const std::size_t liberados = 100;
    std::vector<std::string> borrar(liberados, "insPrimero 1");
    borrar.push_back("borrLista");
    ASSERT_EQ(traza::paradasConSondas(borrar, paradas, errores), traza::kBien) << errores.str();
    for (const char* archivo : {"enlacepr.cpp", "enlacecl.cpp"}) {
        std::size_t ultima = 0;  // the highest release number a stop names
        for (const Parada& p : paradas) {
            for (const Donde* d : {&p.foto.raiz, &p.foto.q}) {
                if (p.archivo == archivo && d->estado == Donde::liberado) {
                    ultima = std::max(ultima, d->liberacion);
                }
            }
        }
        EXPECT_EQ(ultima, liberados) << archivo << ": raiz names each release it points at";
    }
}

// The engines to run a test with: the probes, and gdb where it is.
std::vector<std::string> depuradores() {
    std::vector<std::string> todos = {""};
    if (ENLACE_CON_GDB) {
        todos.push_back("--depurador gdb ");
    }
    return todos;
}

// A bad line ends the trace there, with its message and status 2, as it
// does without --lineas: the steps before it are shown with their stops,
// none after it; --json records the stops up to it, and says the same.
TEST_F(Sondas, ABadLineEndsTheTraceWithItsMessageAndStatus2) {
    const char* const guion = "insPrimero 1\ninsPrmero 2\ninsPrimero 3\n";
    for (const std::string& depurador : depuradores()) {
        SCOPED_TRACE(depurador.empty() ? "the probes" : depurador);
        const Salida texto = salidaDe(traza("--lineas " + depurador + "- 2>&1", "", guion));
        EXPECT_EQ(estadoDe(texto), 2) << texto.texto;
        EXPECT_NE(texto.texto.find("\ntraza: línea 2: "), std::string::npos) << texto.texto;
        EXPECT_NE(texto.texto.find("\n1. insPrimero(1, lista);"), std::string::npos);
        EXPECT_NE(texto.texto.find("\nenlacecl.cpp:"), std::string::npos) << "step 1 has no stops";
        EXPECT_EQ(texto.texto.find("\n2. "), std::string::npos) << "a step past the bad line";
        const Salida json = salidaDe(traza("--lineas " + depurador + "--json - 2>&1", "", guion));
        EXPECT_EQ(estadoDe(json), 2) << json.texto.substr(0, 300);
        EXPECT_NE(json.texto.find("traza: línea 2: "), std::string::npos) << json.texto;
        EXPECT_NE(json.texto.find("{\"paso\": 1,"), std::string::npos);
        EXPECT_EQ(json.texto.find("{\"paso\": 2,"), std::string::npos);
    }
}

// The cap (lowered by TRAZA_LINEAS_TOPE) reached exactly at the end of a
// step cuts the trace after that step once a later step has stops, and
// what came between is not shown; reached at the end of the last step, it
// cuts nothing, and the lines after it (ayuda, a bad line) are still traced.
// Each step of insPrimero stops twice; the demonstration's first three do.
TEST_F(Sondas, TheCapReachedAtAStepsEndCutsOnlyWhenMoreStopsFollow) {
    const std::string cortada = "se detuvo en el paso ";
    const struct {
        const char* caso;
        const char* tope;
        const char* guion;  // printf's form; null for the demonstration
        int estado;
        std::size_t paradas;
        std::string dice;    // in the output, stderr included
        std::string noDice;  // nowhere in it
    } casos[] = {
        {"the demonstration at its third step", "6", nullptr, 2, 6, cortada + "3.", "\n4. "},
        {"ayuda between the cut step and the next", "2", "insPrimero 1\nayuda\ninsPrimero 2\n", 2,
         2, cortada + "1.", "vacia"},
        {"the last step", "2", "insPrimero 1\n", 0, 2, "\n1. insPrimero(1, lista);", cortada},
        {"the last step, then ayuda", "2", "insPrimero 1\n# nada\nayuda\n", 0, 2, "loBorramos X",
         cortada},
        {"the last step, then a bad line", "2", "insPrimero 1\nmalo\n", 2, 2,
         "traza: línea 2: ", cortada},
    };
    for (const std::string& depurador : depuradores()) {
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::string(caso.caso) + (depurador.empty() ? "" : ", gdb"));
            const std::string entrada =
                caso.guion == nullptr ? "" : std::string("printf '") + caso.guion + "' | ";
            const Salida salida =
                salidaDe("cd '" ENLACE_FUENTES "' && " + entrada +
                         "TRAZA_LINEAS_TOPE=" + caso.tope + " '" ENLACE_TRAZA "' --lineas " +
                         depurador + (caso.guion == nullptr ? "" : "- ") + "2>&1");
            const std::string& t = salida.texto;
            const std::string final = t.substr(t.size() > 300 ? t.size() - 300 : 0);
            EXPECT_EQ(estadoDe(salida), caso.estado) << "the output ends:\n" << final;
            EXPECT_EQ(vecesEn(t, "\nenlacepr.cpp:") + vecesEn(t, "\nenlacecl.cpp:"), caso.paradas);
            EXPECT_NE(t.find(caso.dice), std::string::npos)
                << "expected «" << caso.dice << "»; the output ends:\n"
                << final;
            const std::size_t de = t.find(caso.noDice);
            EXPECT_EQ(de, std::string::npos) << "expected no «" << caso.noDice << "», found in:\n"
                                             << t.substr(de < 100 ? 0 : de - 100, 200);
        }
    }
}

// Past the cap the trace ends: the lines after the step it falls in are
// never run, not even to find that step's line (which once ran the whole
// input again: here, 300,000 appends, minutes of walking the list).
TEST_F(Sondas, TheCapEndsTheTraceWithoutRunningTheRest) {
    std::string guion = "insPrimero 1\ninsPrimero 2\n";
    for (int i = 0; i < 300000; i++) {
        guion += "insUltimo 3\n";
    }
    const std::string ruta = archivoCon(guion);
    ASSERT_FALSE(ruta.empty());
    const Salida salida = salidaDe("TRAZA_LINEAS_TOPE=3 timeout 60 '" ENLACE_TRAZA "' --lineas '" +
                                   ruta + "' 2>&1 >/dev/null");
    std::remove(ruta.c_str());
    EXPECT_EQ(estadoDe(salida), 2) << "124 is timeout's: the rest of the input was run";
    EXPECT_EQ(salida.texto,
              "traza: --lineas muestra como mucho 3 paradas, y esta traza tiene más: se detuvo en "
              "el paso 2. Sin --lineas, traza sigue todas las operaciones.\n");
}

// Below ~Lista's last stop, at its closing brace, a note says why p is not
// shown there: once, in borrLista's step only (insUltimo's calls end at a
// closing brace too), right after that stop's drawing; and not at all when
// the cap cuts the trace one stop short of that brace.
TEST_F(Sondas, TheNoteAtListasClosingBraceFollowsItsStop) {
    const std::string nota = "(en la } de ~Lista ya no se ve p; en la de borrLista, p es null)\n";
    for (const std::string& depurador : depuradores()) {
        SCOPED_TRACE(depurador.empty() ? "the probes" : depurador);
        const Salida sin = salidaDe(traza("--lineas " + depurador + "-", "", "insUltimo 1\n"));
        ASSERT_EQ(estadoDe(sin), 0);
        EXPECT_EQ(vecesEn(sin.texto, nota), 0u) << sin.texto;
        const Salida con = salidaDe(
            traza("--lineas " + depurador + "-", "", "insUltimo 1\ninsUltimo 2\nborrLista\n"));
        ASSERT_EQ(estadoDe(con), 0);
        EXPECT_EQ(vecesEn(con.texto, nota), 1u) << con.texto;
        const std::size_t donde = con.texto.find(nota);
        ASSERT_NE(donde, std::string::npos);
        const std::size_t parada = con.texto.rfind("\nenlacecl.cpp:", donde);
        ASSERT_NE(parada, std::string::npos);
        EXPECT_EQ(con.texto.compare(con.texto.find(" | ", parada), 5, " | }\n"), 0)
            << "the stop before the note is not at a closing brace:\n"
            << con.texto.substr(parada, donde - parada);
        EXPECT_GT(con.texto.rfind("\n3. borrLista(lista);", donde),
                  con.texto.rfind("\n2. ", donde));
        EXPECT_EQ(con.texto.compare(donde + nota.size(), 18, "\nno devuelve nada\n"), 0)
            << con.texto.substr(donde, 200);

        const std::size_t todas =
            vecesEn(con.texto, "\nenlacepr.cpp:") + vecesEn(con.texto, "\nenlacecl.cpp:");
        const Salida corta = salidaDe(
            "export TRAZA_LINEAS_TOPE=" + std::to_string(todas - 1) + "; " +
            traza("--lineas " + depurador + "- 2>&1", "", "insUltimo 1\ninsUltimo 2\nborrLista\n"));
        EXPECT_EQ(estadoDe(corta), 2) << corta.texto;
        EXPECT_NE(corta.texto.find("se detuvo en el paso 3."), std::string::npos) << corta.texto;
        EXPECT_EQ(vecesEn(corta.texto, nota), 0u)
            << "the note stands with the brace's stop cut off:\n"
            << corta.texto.substr(corta.texto.size() > 600 ? corta.texto.size() - 600 : 0);
    }
}

// However long the list, --lineas holds no more than one step's stops, each
// chain once while it does not change, and writes each stop as it goes: a
// walk down 1,500 nodes (15,000 stops in all, a trace of some 180 MB), which
// took some 470 MB when every stop was kept as text, stays within a few; so
// does its JSON (some 250 MB), which waits for the end in a temporary file.
TEST_F(Sondas, TheirMemoryDoesNotGrowWithTheList) {
#ifdef ENLACE_CON_ASAN
    GTEST_SKIP() << "AddressSanitizer keeps freed memory aside: the figure would be its own";
#endif
    const std::string guion = archivoCon(unaCaminata(1500));
    ASSERT_FALSE(guion.empty());
    const char* const ruta = guion.c_str();
    for (const char* json : {static_cast<const char*>(nullptr), "--json"}) {
        SCOPED_TRACE(json == nullptr ? "the trace" : "its JSON");
        const pid_t hijo = fork();
        if (hijo == 0) {
            const int nulo = open("/dev/null", O_WRONLY);
            dup2(nulo, 1);
            dup2(nulo, 2);
            if (json == nullptr) {
                execl(ENLACE_TRAZA, "traza", "--lineas", ruta, static_cast<char*>(nullptr));
            } else {
                execl(ENLACE_TRAZA, "traza", "--lineas", json, ruta, static_cast<char*>(nullptr));
            }
            _exit(127);
        }
        int estado = 0;
        rusage uso{};
        ASSERT_EQ(wait4(hijo, &estado, 0, &uso), hijo);
        ASSERT_TRUE(WIFEXITED(estado));
        EXPECT_EQ(WEXITSTATUS(estado), 0);
        EXPECT_LT(uso.ru_maxrss, 64 * 1024) << "KiB at the most, for a trace of 1,500 nodes";
    }
    std::remove(ruta);
}

// Past a megabyte, --json's stops wait for the end in a temporary file: read
// back by Python, the recording holds every stop the text trace shows, in
// order, from the first step to the last. 300 nodes and a walk down them
// make some 3,000 stops and several megabytes.
TEST_F(Sondas, AJsonPastAMegabyteHoldsEveryStop) {
    const std::string ruta = archivoCon(unaCaminata(300));
    ASSERT_FALSE(ruta.empty());
    const std::string grabada = ruta + ".json";
    const Salida texto = salidaDe("'" ENLACE_TRAZA "' --lineas " + ruta);
    const Salida json = salidaDe("'" ENLACE_TRAZA "' --lineas --json " + ruta + " >" + grabada);
    const Salida leida = salidaDe(
        "python3 -c 'import json, sys; g = json.load(open(sys.argv[1])); p = g[\"paradas\"]; "
        "pasos = [x[\"paso\"] for x in p]; "
        "print(len(p), pasos[0], pasos[-1], pasos == sorted(pasos), "
        "len(g[\"operaciones\"].splitlines()))' " +
        grabada);
    std::ifstream archivo(grabada, std::ios::binary | std::ios::ate);
    const long long bytes = archivo ? static_cast<long long>(archivo.tellg()) : -1;
    std::remove(ruta.c_str());
    std::remove(grabada.c_str());
    ASSERT_EQ(estadoDe(texto), 0);
    ASSERT_EQ(estadoDe(json), 0);
    ASSERT_EQ(estadoDe(leida), 0) << "Python could not read the recording of " << bytes
                                  << " bytes:\n"
                                  << leida.texto;
    EXPECT_GT(bytes, 1 << 20) << "the recording fits in memory: the file is not tried";
    const std::size_t paradas =
        vecesEn(texto.texto, "\nenlacepr.cpp:") + vecesEn(texto.texto, "\nenlacecl.cpp:");
    EXPECT_EQ(leida.texto, std::to_string(paradas) + " 1 301 True 301\n")
        << "expected: the text's stops, steps 1 to 301 in order, 301 operations";
}

// A program file edited since the build gets a warning that names it (the
// probes run the program as it was built), and the trace goes on. The edit
// is played by mounting an edited copy over enlacecl.cpp in a mount
// namespace of the test's own, which leaves the tree untouched.
TEST_F(Sondas, AProgramEditedAfterTheBuildIsNamed) {
    if (std::system("unshare -m true 2>/dev/null") != 0) {
        GTEST_SKIP() << "no mount namespace here (it needs root) to edit a program unseen";
    }
    char carpeta[] = "/tmp/sondas_test-XXXXXX";
    ASSERT_NE(mkdtemp(carpeta), nullptr);
    const std::string fuentes = ENLACE_FUENTES;
    const std::string copia = std::string(carpeta) + "/enlacecl.cpp";
    ASSERT_EQ(std::system(("{ cat '" + fuentes +
                           "/enlacecl/enlacecl.cpp'; echo '// editado'; } >'" + copia + "'")
                              .c_str()),
              0);
    const Salida salida = salidaDe("unshare -m sh -c \"mount --bind '" + copia + "' '" + fuentes +
                                   "/enlacecl/enlacecl.cpp' && '" ENLACE_TRAZA "' --lineas\" 2>&1");
    std::system(("rm -r '" + std::string(carpeta) + "'").c_str());
    EXPECT_EQ(estadoDe(salida), 0) << salida.texto.substr(0, 600);
    const std::string aviso = "traza: aviso: " + fuentes +
                              "/enlacecl/enlacecl.cpp cambió después de compilar traza, y las "
                              "líneas que se muestran pueden no ser las que corren";
    EXPECT_EQ(vecesEn(salida.texto, aviso), 1u) << salida.texto.substr(0, 600);
    EXPECT_EQ(salida.texto.find("/enlacepr/enlacepr.cpp cambió"), std::string::npos)
        << "the unedited program is named too:\n"
        << salida.texto.substr(0, 600);
    EXPECT_NE(salida.texto.find("\nenlacecl.cpp:"), std::string::npos)
        << "no stops after the warning";
}

}  // namespace
