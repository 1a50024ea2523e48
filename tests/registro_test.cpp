// The record of a drawing that the page's questions read: which place key and
// which choice each pointer gets, the choices a drawing offers, the order in
// which pointers are looked at, and that its JSON lists the pointers as
// traza --lineas --json does.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "../nucleo/paradas.h"
#include "../nucleo/sesion.h"
#include "donde.h"

namespace {

using traza::Donde;
using traza::Foto;

Donde nodo(std::size_t posicion) { return Donde{Donde::nodo, posicion}; }
Donde reusada(std::size_t ocupante) { return Donde{Donde::liberado, 0, true, ocupante}; }

std::string unidas(const std::vector<std::string>& partes) {
    std::string texto;
    for (const std::string& p : partes) {
        texto += (texto.empty() ? "" : " | ") + p;
    }
    return texto;
}

// Each pointer as "nombre clave opcion", in the record's order.
std::string lugares(const traza::Registro& r) {
    std::vector<std::string> partes;
    for (const traza::Lugar& l : r.punteros) {
        partes.push_back(l.nombre + " " + l.clave + " " + l.opcion);
    }
    return unidas(partes);
}

TEST(RegistroDelDibujo, EachPlaceHasItsKeyAndChoiceAndTheDrawingItsChoices) {
    Donde liberado{Donde::liberado};
    liberado.liberacion = 2;
    const struct {
        const char* que;
        Foto foto;
        std::string lugares;
        std::string opciones;
        bool repetidos;
    } casos[] = {
        {"an empty list", Foto{{}, Donde{}, Donde{}, std::nullopt}, "raiz nulo null | q nulo null",
         "un nodo nuevo | null | un nodo ya liberado", false},
        {"the result goes first, positions are left out", Foto{{30, 20}, nodo(0), nodo(1), nodo(1)},
         "resultado nodo:20 el nodo que guarda 20 | raiz nodo:30 el nodo que guarda 30 | "
         "q nodo:20 el nodo que guarda 20",
         "el nodo que guarda 30 | el nodo que guarda 20 | un nodo nuevo | null | "
         "un nodo ya liberado",
         false},
        {"a released node, reused or not, is one key",
         Foto{{30}, nodo(0), reusada(0), std::nullopt, {{"p", liberado}}},
         "raiz nodo:30 el nodo que guarda 30 | q liberado un nodo ya liberado | "
         "p liberado un nodo ya liberado",
         "el nodo que guarda 30 | un nodo nuevo | null | un nodo ya liberado", false},
        {"a node outside the chain is named by its value, after the chain's, once",
         Foto{{5, 5},
              nodo(0),
              fueraCon(7, Donde::aNodo, 0),
              std::nullopt,
              {{"p", fueraCon(5, Donde::aNulo)}, {"p (de setProx)", fueraCon(7, Donde::aFuera)}}},
         "raiz nodo:5 el nodo que guarda 5 | q fuera:7 el nodo que guarda 7 | "
         "p fuera:5 el nodo que guarda 5 | p (de setProx) fuera:7 el nodo que guarda 7",
         "el nodo que guarda 5 | el nodo que guarda 7 | un nodo nuevo | null | "
         "un nodo ya liberado",
         true},
    };
    for (const auto& c : casos) {
        const traza::Registro r = traza::registro(c.foto);
        EXPECT_EQ(lugares(r), c.lugares) << c.que;
        EXPECT_EQ(unidas(r.opciones), c.opciones) << c.que;
        EXPECT_EQ(r.repetidos, c.repetidos) << c.que;
        EXPECT_FALSE(r.qAparte) << c.que;
    }
}

// A student's Nodo* member of Lista is asked about after q, as drawn; a note
// that says which members only one program has does not mark enlacecl's q as
// elsewhere.
TEST(RegistroDelDibujo, ListasOwnPointersFollowQ) {
    Foto foto{{4}, nodo(0), Donde{}, std::nullopt, {}};
    foto.miembros = {{"ultimo", nodo(0)}};
    foto.enteros = {{"cuantos", 1}};
    const traza::Registro r = traza::registro(foto, "ultimo y cuantos solo están en enlacepr");
    EXPECT_EQ(
        lugares(r),
        "raiz nodo:4 el nodo que guarda 4 | q nulo null | ultimo nodo:4 el nodo que guarda 4");
    EXPECT_FALSE(r.qAparte);
    EXPECT_TRUE(traza::registro(foto, "en list, q es null").qAparte);
}

// The steps of a real trace: each pointer's sentence is the one its drawing's
// text alternative says, and the step whose note says that enlacecl's q is
// elsewhere is marked so.
TEST(RegistroDelDibujo, ASessionsStepsGiveTheDrawingsOwnSentences) {
    traza::Sesion sesion;
    std::vector<traza::Paso> pasos;
    for (const char* linea : {"insUltimo 10", "insUltimo 20", "loBorramos 10", "insPrimero 30",
                              "imprimir", "borrLista"}) {
        ASSERT_EQ(sesion.trazarLinea(linea), traza::Sesion::Resultado::paso) << linea;
        pasos.push_back(sesion.ultimo());
    }
    const traza::Registro imprimir = traza::registro(pasos[4].foto, pasos[4].nota);
    ASSERT_EQ(imprimir.punteros.size(), 2u);
    EXPECT_EQ(imprimir.punteros[1].frase,
              "q es un puntero colgante: apunta a un nodo que ya se liberó; esa memoria es "
              "ahora la del nodo que guarda 30 (posición 1).");
    for (const traza::Paso& paso : pasos) {
        const traza::Registro r = traza::registro(paso.foto, paso.nota);
        for (const traza::Lugar& l : r.punteros) {
            EXPECT_NE(paso.alternativa().find(" " + l.frase), std::string::npos)
                << "step " << paso.numero << ": «" << l.frase << "» is not in «"
                << paso.alternativa() << "»";
        }
        EXPECT_EQ(r.qAparte, paso.operacion == "borrLista") << "step " << paso.numero;
    }
    const traza::Registro borrado = traza::registro(pasos[2].foto, pasos[2].nota);
    EXPECT_EQ(lugares(borrado),
              "resultado nodo:20 el nodo que guarda 20 | raiz nodo:20 el nodo que guarda 20 | "
              "q liberado un nodo ya liberado");
}

// A stop's record lists its pointers exactly as traza --lineas --json does.
TEST(RegistroDelDibujo, ItsJsonListsThePointersAsTheStopsJson) {
    std::istringstream registros(
        "parada\t1\tenlacepr.cpp\t80\t    delete p;\n"
        "valores\t20\t30\n"
        "puntero\traiz\tnodo 0\n"
        "puntero\tq\tliberado 1 nodo 1\n"
        "puntero\tp\tfuera 10 nodo 0\n"
        "fin\n");
    std::vector<traza::Parada> paradas;
    std::string error;
    ASSERT_TRUE(traza::leerParadas(registros, paradas, error)) << error;
    const std::string grabada = traza::grabacion({"loBorramos 10"}, paradas);
    const std::string json = traza::registroEnJson(traza::registro(paradas[0].foto));
    const std::string punteros =
        "\"punteros\": [[\"raiz\", \"nodo 0\"], [\"q\", \"liberado 1 nodo 1\"], [\"p\", \"fuera 10 "
        "nodo 0\"]]";
    EXPECT_NE(grabada.find(punteros), std::string::npos) << grabada;
    EXPECT_NE(json.find(punteros), std::string::npos) << json;
    EXPECT_NE(json.find("\"valores\": [20, 30]"), std::string::npos) << json;
    EXPECT_NE(
        json.find("{\"clave\": \"liberado\", \"opcion\": \"un nodo ya liberado\", \"frase\": "
                  "\"q es un puntero colgante: apunta a un nodo que ya se liberó; esa memoria "
                  "es ahora la del nodo que guarda 30 (posición 2).\"}"),
        std::string::npos)
        << json;
    EXPECT_NE(json.find("\"nuevo\": \"un nodo nuevo\", \"repetidos\": false, \"qAparte\": false"),
              std::string::npos)
        << json;
}

}  // namespace
