// The web page's own session (nucleo/pagina.h), natively: run in small
// slices it prints what native traza prints, step by step; each step's stops
// are those of traza --lineas, there as soon as the step is, from one trace
// of each line; no stops, with traza --lineas's words, when the source has
// none or fails; the page's step cap, «salir», the line view's sentences,
// and the examples' names.
#include "../nucleo/pagina.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../lineas/lineas.h"

namespace {

using traza::TrazaDeLaPagina;

// A session run to its end in slices of cuantas lines, as the page runs it.
struct Trazada {
    explicit Trazada(const std::string& texto, int cuantas = 3) : t(texto, traza::conSondas) {
        while (t.avanzar(cuantas)) {
        }
    }
    TrazaDeLaPagina t;
};

std::string repetida(const std::string& linea, int veces) {
    std::string texto;
    for (int i = 0; i < veces; i++) {
        texto += linea + "\n";
    }
    return texto;
}

std::vector<std::string> lineasDe(const std::string& texto) {
    std::vector<std::string> lineas;
    std::istringstream entrada(texto);
    for (std::string linea; std::getline(entrada, linea);) {
        lineas.push_back(linea);
    }
    return lineas;
}

TEST(SesionDeLaPagina, PrintsWhatNativeTrazaPrintsStepByStep) {
    const std::vector<std::string> guiones = {
        "",
        "insUltimo 3\ninsPrimero 1\n# un comentario\n\nloEncuentro 3\nloBorramos 1\nimprimir\n",
        "insUltimo 1\ninsUltimo 2\nloBorramos 2\ninsUltimo 5\nborrLista\nvacia\ninsPrimero 7",
        "insPrimero 1\nayuda\ninsUltimo 2\n",
        "insPrimero 1\ninsPrimer 2\ninsUltimo 3\n",
        "insPrimero 1\n" + std::string(traza::kLargoDeLinea + 1, 'x') + "\ninsUltimo 2\n",
    };
    for (const std::string& guion : guiones) {
        SCOPED_TRACE("script: " + guion.substr(0, 80));
        std::istringstream entrada(guion);
        std::ostringstream salida;
        std::ostringstream errores;
        const int estado = traza::trazar(entrada, salida, errores, [] { return true; });
        const Trazada p(guion);
        EXPECT_EQ(p.t.salida(), salida.str());
        EXPECT_EQ(p.t.estado(), estado);
        EXPECT_EQ(p.t.error().empty() ? "" : p.t.error() + "\n", errores.str());
        // Each step's own text, in order, and nothing past the last.
        std::string pasos;
        for (int i = 0; i < p.t.numPasos(); i++) {
            ASSERT_NE(p.t.paso(i), nullptr);
            EXPECT_EQ(p.t.paso(i)->numero, i);
            pasos += (i ? "\n" : "") + p.t.paso(i)->texto;
            if (guion.find("ayuda") != std::string::npos && i == 1) {
                pasos += "\n" + traza::ayuda();
            }
        }
        EXPECT_EQ(pasos, salida.str());
        EXPECT_EQ(p.t.paso(p.t.numPasos()), nullptr);
        EXPECT_EQ(p.t.paso(-1), nullptr);
    }
}

TEST(SesionDeLaPagina, NamesTheLineOfAnErrorAndTheHelpOnlyWhenAsked) {
    const Trazada larga("insPrimero 1\n" + std::string(traza::kLargoDeLinea + 1, 'x') + "\n");
    EXPECT_EQ(larga.t.lineaDelError(), 2);
    EXPECT_EQ(larga.t.estado(), traza::kEntradaMala);
    EXPECT_EQ(larga.t.numPasos(), 2);
    EXPECT_EQ(Trazada("insPrimero 1\nayuda\n").t.ayuda(), traza::ayuda());
    EXPECT_EQ(Trazada("insPrimero 1\n").t.ayuda(), "");
}

// The page stops before the line that would make step kTopeDeLaPagina + 1,
// and only then: lines that make no step do not count.
TEST(SesionDeLaPagina, StopsAtItsStepCapOnlyWhenALineWouldPassIt) {
    const int tope = traza::kTopeDeLaPagina;
    struct Caso {
        std::string guion;
        std::string aviso;
    };
    const std::string linea = std::to_string(tope + 1);
    const std::vector<Caso> casos = {
        {repetida("vacia", tope), ""},
        {repetida("vacia", tope) + "# fin\n\n", ""},
        {repetida("vacia", tope + 1),
         "La página traza hasta " + std::to_string(tope) + " pasos: se detuvo antes de la línea " +
             linea +
             ". Para trazar todas las líneas, usa el programa traza en una terminal "
             "(traza ARCHIVO)."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(lineasDe(c.guion).size()) + " lines");
        const Trazada p(c.guion, 50);
        EXPECT_EQ(p.t.aviso(), c.aviso);
        EXPECT_EQ(p.t.numPasos(), tope + 1);
        EXPECT_EQ(p.t.estado(), traza::kBien);
    }
}

TEST(SesionDeLaPagina, SaysWhichLinesSalirLeftOut) {
    struct Caso {
        std::string guion;
        std::string sinTrazar;
    };
    const std::vector<Caso> casos = {
        {"insPrimero 1\n", ""},
        {"insPrimero 1\nsalir\n", "«salir» en la línea 2 terminó la traza."},
        {"insPrimero 1\nsalir\n# nada\n\n", "«salir» en la línea 2 terminó la traza."},
        {"salir\ninsPrimero 1\n",
         "«salir» en la línea 1 terminó la traza: la línea 2 no se trazó."},
        {"insPrimero 1\nsalir\n\ninsUltimo 2\n# x\nmal\n",
         "«salir» en la línea 2 terminó la traza: las líneas 4 a 6 no se trazaron."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("script: " + c.guion);
        const Trazada p(c.guion, 1);
        EXPECT_EQ(p.t.sinTrazar(), c.sinTrazar);
        EXPECT_EQ(p.t.numPasos(), 2 - (c.guion.rfind("salir", 0) == 0 ? 1 : 0));
    }
}

#ifdef ENLACE_CON_SONDAS

// Each step's stops, as the page holds them, against traza --lineas's.
void mismasParadas(const std::string& guion) {
    std::vector<traza::Parada> nativas;
    std::ostringstream errores;
    ASSERT_EQ(traza::paradasConSondas(lineasDe(guion), nativas, errores), traza::kBien)
        << errores.str();
    std::string aviso;
    traza::lineasCubiertas(lineasDe(guion), nativas, aviso);
    const Trazada p(guion);
    std::size_t k = 0;
    for (int paso = 0; paso < p.t.numPasos(); paso++) {
        for (std::size_t j = 0; j < p.t.numParadas(paso); j++, k++) {
            ASSERT_LT(k, nativas.size()) << "the page has more stops, from step " << paso;
            const traza::Parada* mia = p.t.parada(paso, j);
            ASSERT_NE(mia, nullptr);
            EXPECT_EQ(mia->paso, nativas[k].paso);
            EXPECT_EQ(traza::textoDeLaParada(*mia), traza::textoDeLaParada(nativas[k]))
                << "stop " << j << " of step " << paso;
        }
        EXPECT_EQ(p.t.parada(paso, p.t.numParadas(paso)), nullptr);
    }
    EXPECT_EQ(k, nativas.size()) << "the page has fewer stops than traza --lineas";
}

// A short script of every kind of call, and a search of 300 nodes for a
// missing value, whose stops outgrow the probes' starting room.
TEST(SesionDeLaPagina, HoldsTheStopsOfTrazaLineas) {
    for (const std::string& guion :
         {std::string("insUltimo 1\ninsUltimo 2\ninsPrimero 3\nloEncuentro 2\nloBorramos 2\n"
                      "insUltimo 4\nimprimir\nborrLista\ninsPrimero 5\n"),
          repetida("insPrimero 1", 300) + "loEncuentro 9\ninsUltimo 2\n"}) {
        SCOPED_TRACE("script: " + guion.substr(0, 60));
        mismasParadas(guion);
    }
}

// The probes as traza --lineas has them, counting what the session asks.
struct Contada : traza::FuenteDeParadas {
    explicit Contada(std::unique_ptr<traza::FuenteDeParadas> sondas) : sondas(std::move(sondas)) {}
    void grabar(bool si) override {
        grabadas += si ? 1 : 0;
        sondas->grabar(si);
    }
    bool abrirPaso(const traza::Paso& paso, std::size_t& cuantas, std::string& error) override {
        abiertos.push_back(paso.numero);
        return sondas->abrirPaso(paso, cuantas, error);
    }
    const traza::Parada& parada(std::size_t i) override { return sondas->parada(i); }

    std::unique_ptr<traza::FuenteDeParadas> sondas;
    static int grabadas;
    static std::vector<int> abiertos;
};
int Contada::grabadas = 0;
std::vector<int> Contada::abiertos;

// Each line is traced once, with the probes recording, and each step's
// stops are there as soon as the slice that traced the step returns; asking
// for them afterwards runs nothing.
TEST(SesionDeLaPagina, RecordsEachStepsStopsAsItTracesTheStep) {
    const std::string guion = repetida("insPrimero 4", 40) + "# nada\nloEncuentro 9\nmal\n";
    std::vector<traza::Parada> nativas;
    std::ostringstream errores;
    ASSERT_EQ(traza::paradasConSondas(lineasDe(guion), nativas, errores), traza::kBien)
        << errores.str();
    Contada::grabadas = 0;
    Contada::abiertos.clear();
    TrazaDeLaPagina t(guion, [](std::size_t tope, std::ostream& e) {
        std::unique_ptr<traza::FuenteDeParadas> sondas = traza::conSondas(tope, e);
        return sondas ? std::make_unique<Contada>(std::move(sondas)) : nullptr;
    });
    for (bool sigue = true; sigue;) {
        sigue = t.avanzar(7);
        const int ultimo = t.numPasos() - 1;
        ASSERT_GT(ultimo, 0);
        const auto deUltimo =
            std::count_if(nativas.begin(), nativas.end(),
                          [&](const traza::Parada& p) { return p.paso == ultimo; });
        ASSERT_GT(deUltimo, 0);
        EXPECT_EQ(t.numParadas(ultimo), static_cast<std::size_t>(deUltimo))
            << "step " << ultimo << ", the last of its slice";
    }
    std::size_t vistas = 0;
    for (int paso = 1; paso < t.numPasos(); paso++) {
        vistas += t.numParadas(paso);
    }
    EXPECT_EQ(vistas, nativas.size());
    EXPECT_EQ(Contada::grabadas, static_cast<int>(lineasDe(guion).size()))
        << "each line, once, with the probes recording";
    std::vector<int> pasos(static_cast<std::size_t>(t.numPasos() - 1));
    std::iota(pasos.begin(), pasos.end(), 1);
    EXPECT_EQ(Contada::abiertos, pasos) << "each step's stops, once, in order";
    for (int paso = t.numPasos(); paso >= 0; paso--) {
        t.numParadas(paso);
        t.parada(paso, 0);
        t.notaDeLineas(paso);
    }
    EXPECT_EQ(Contada::grabadas, static_cast<int>(lineasDe(guion).size()))
        << "a query traced a line again";
}

// The line view's sentence: a step to choose at the start and out of range,
// and the cap's only from the step where the stops were cut.
TEST(SesionDeLaPagina, SaysTheStopsCapOnlyFromTheStepItCut) {
    ASSERT_EQ(setenv("TRAZA_LINEAS_TOPE", "40", 1), 0);
    const Trazada p(repetida("insUltimo 7", 12));
    unsetenv("TRAZA_LINEAS_TOPE");
    const Trazada entera(repetida("insUltimo 7", 12));
    const std::string elige = "Elige un paso para ver, línea por línea, lo que hace su llamada.";
    EXPECT_EQ(p.t.notaDeLineas(0), elige);
    EXPECT_EQ(p.t.notaDeLineas(p.t.numPasos()), elige);
    EXPECT_EQ(p.t.notaDeLineas(-1), elige);
    std::size_t vistas = 0;
    int cortado = 0;
    for (int paso = 1; paso < p.t.numPasos(); paso++) {
        vistas += p.t.numParadas(paso);
        if (cortado == 0 && vistas >= 40) {
            cortado = paso;
        }
    }
    ASSERT_EQ(vistas, 40U);
    ASSERT_GT(cortado, 1);
    for (int paso = 1; paso < p.t.numPasos(); paso++) {
        const std::string nota = p.t.notaDeLineas(paso);
        SCOPED_TRACE("step " + std::to_string(paso) + ": " + nota);
        if (paso < cortado) {
            EXPECT_EQ(nota.find("como mucho"), std::string::npos);
            EXPECT_GT(p.t.numParadas(paso), 0U);
        } else {
            EXPECT_EQ(nota,
                      "Línea por línea se ven como mucho 40 paradas, y esta traza tiene "
                      "más: se ven hasta la parada 40, en el paso " +
                          std::to_string(cortado) +
                          ". Los pasos siguientes se ven un paso por llamada; para ver sus "
                          "líneas, traza menos operaciones antes de ellos.");
            EXPECT_EQ(p.t.numParadas(paso) == 0, paso > cortado);
        }
    }
    for (int paso = 1; paso < entera.t.numPasos(); paso++) {
        EXPECT_EQ(entera.t.notaDeLineas(paso).find("como mucho"), std::string::npos) << paso;
    }
}

#endif

// Stops of one line each, that fail from step falla on, with error; or no
// source at all (falla 0), which says error.
struct Falla : traza::FuenteDeParadas {
    Falla(int falla, std::string error) : falla(falla), error(std::move(error)) {
        parada_.archivo = "enlacepr.cpp";
        parada_.linea = 1;
    }
    bool abrirPaso(const traza::Paso& paso, std::size_t& cuantas, std::string& e) override {
        if (paso.numero >= falla) {
            e = error;
            return false;
        }
        parada_.paso = paso.numero;
        cuantas = 1;
        return true;
    }
    const traza::Parada& parada(std::size_t) override { return parada_; }
    int falla;
    std::string error;
    traza::Parada parada_;
};

// A build without probes, or a source that fails in some step, as
// traza --lineas words it: no stops in any step, and the reason, without
// its newline, as every step's sentence; the trace itself goes on whole.
TEST(SesionDeLaPagina, ShowsNoStopsAndWhyWhenTheSourceHasNoneOrFails) {
    struct Caso {
        int falla;
        std::string error;
        std::string nota;
    };
    const std::vector<Caso> casos = {
        {0, "traza: esta traza se compiló sin sondas.\n",
         "traza: esta traza se compiló sin sondas."},
        {1, "traza: demasiadas paradas\n", "traza: demasiadas paradas"},
        {4, "traza: demasiadas paradas\n", "traza: demasiadas paradas"},
        {4, "", "traza: las sondas no pudieron seguir estas líneas"},
    };
    const std::string guion = repetida("insUltimo 2", 6);
    const Trazada nativa(guion);
    for (const Caso& c : casos) {
        SCOPED_TRACE("failing from step " + std::to_string(c.falla) + " with " + c.error);
        TrazaDeLaPagina t(guion, [&](std::size_t, std::ostream& errores) {
            errores << (c.falla == 0 ? c.error : "");
            return c.falla == 0 ? nullptr : std::make_unique<Falla>(c.falla, c.error);
        });
        while (t.avanzar(2)) {
        }
        EXPECT_EQ(t.salida(), nativa.t.salida());
        ASSERT_EQ(t.numPasos(), 7);
        for (int paso = 1; paso < t.numPasos(); paso++) {
            EXPECT_EQ(t.numParadas(paso), 0U) << "step " << paso;
            EXPECT_EQ(t.parada(paso, 0), nullptr) << "step " << paso;
            EXPECT_EQ(t.notaDeLineas(paso), c.nota) << "step " << paso;
        }
    }
}

TEST(NombreDelEjemplo, IsTheFirstLineWithoutItsCommentMarkAndFullStop) {
    struct Caso {
        const char* texto;
        const char* nombre;
    };
    const Caso casos[] = {
        {"# Ejercicio 1: quitar el primero.\ninsUltimo 1\n", "Ejercicio 1: quitar el primero"},
        {"#   Sin punto final\nvacia\n", "Sin punto final"},
        {"# Solo una línea.", "Solo una línea"},
        {"# Dos puntos..\n", "Dos puntos."},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(traza::nombreDelEjemplo(c.texto), c.nombre) << "from " << c.texto;
    }
}

// The page's menu names each example of docs/ejemplos by its own first line.
TEST(NombreDelEjemplo, GivesEveryExampleANameOfItsOwn) {
    std::ifstream lista(ENLACE_FUENTES "/docs/ejemplos");
    ASSERT_TRUE(lista) << "docs/ejemplos not found";
    std::set<std::string> nombres;
    int ejemplos = 0;
    for (std::string nombre; std::getline(lista, nombre);) {
        if (nombre.empty() || nombre[0] == '#' || nombre == "demostracion") {
            continue;
        }
        std::ifstream archivo(ENLACE_FUENTES "/docs/" + nombre + ".txt");
        std::ostringstream texto;
        texto << archivo.rdbuf();
        const std::string primera = texto.str().substr(0, texto.str().find('\n'));
        const std::string visto = traza::nombreDelEjemplo(texto.str());
        SCOPED_TRACE("docs/" + nombre + ".txt, first line " + primera);
        EXPECT_FALSE(visto.empty());
        EXPECT_NE(visto[0], '#');
        EXPECT_NE(primera.find(visto), std::string::npos);
        EXPECT_TRUE(nombres.insert(visto).second) << "a name that another example has";
        ejemplos++;
    }
    EXPECT_GT(ejemplos, 0);
}

}  // namespace
