// The picture of a list: where each of its pointers stands (Donde), the list
// as it stands after a call or at a stop (Foto), and plano, the one layout
// that decides where each node's labels, each null pointer and each pointer
// off the chain go. The text writer (dibujo.cpp) and the SVG writer (svg.cpp)
// both render plano's result; plano.cpp holds it and the sentences both share.
#ifndef ENLACE_TRAZA_DIBUJO_H
#define ENLACE_TRAZA_DIBUJO_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace traza {

// Where one pointer of a list stands. A released node is never read through:
// its address is only compared with those of the live nodes, which tells
// whether a later node has been allocated at the same address.
struct Donde {
    // fuera: a live node that is not in the chain, which only a stop of
    // traza --lineas shows (a new node not linked yet, a removed one).
    enum Estado { nulo, nodo, liberado, fuera };
    Estado estado = nulo;
    std::size_t posicion = 0;  // nodo: the node's index in the chain; fuera:
                               // that of the node its prox points at
    bool reusada = false;      // liberado: a live node now has that address
    std::size_t ocupante = 0;  // liberado and reusada: that node's index
    // liberado, at a stop of traza --lineas: which released node, k for the
    // call's k-th release, 0 for one released before the call. Two pointers
    // to released nodes point at the same one only if this is equal.
    std::size_t liberacion = 0;
    std::int16_t valor = 0;  // fuera: the node's value
    enum Enlace { aNulo, aNodo, aFuera };
    Enlace enlace = aNulo;  // fuera: where its prox points

    bool operator==(const Donde& otro) const;
    bool operator!=(const Donde& otro) const { return !(*this == otro); }
};

// Where a Nodo** points: at raiz, at q, at one of Lista's other node
// pointers, at the prox of the chain's node posicion, or at none of those.
struct Destino {
    enum Estado { nulo, raiz, q, miembro, prox, otro };
    Estado estado = nulo;
    std::size_t posicion = 0;  // prox: the node's index in the chain
    std::string nombre{};      // miembro: its name

    bool operator==(const Destino& otro) const {
        return estado == otro.estado && posicion == otro.posicion && nombre == otro.nombre;
    }
};

// A list as it stands after one call.
struct Foto {
    std::vector<std::int16_t> valores;  // in chain order, from raiz
    Donde raiz;
    Donde q;
    std::optional<Donde> resultado;  // for the calls that return a node
    // At a stop of traza --lineas, the running function's node pointers
    // (its arguments, and the locals whose declaration has run), by name.
    std::vector<std::pair<std::string, Donde>> locales{};
    // Lista's members besides raiz and q, in declaration order: its node
    // pointers, labelled as raiz and q are, and its integers, written with
    // their values beside the chain.
    std::vector<std::pair<std::string, Donde>> miembros{};
    std::vector<std::pair<std::string, long long>> enteros{};
    // At a stop, the running function's Nodo** (exercise 5's enlace), by
    // name: which node pointer each points at.
    std::vector<std::pair<std::string, Destino>> enlaces{};
};

// Node i as the diagram draws it: [info|*], or [info|/] for the last node.
std::string caja(const Foto& foto, std::size_t i);

// Node i in a sentence: its box and its position, counted from 1.
std::string nodoEn(const Foto& foto, std::size_t i);

// The same in words, for the ear and for the drawing's text alternative:
// "nodo que guarda 3 (posición 1)", never the box's symbols.
std::string nodoDicho(const Foto& foto, std::size_t i);

// The diagram of a list: the boxes of the chain, wrapped to 80 columns, with
// raiz, q and the call's result pointing at their nodes from above, and the
// pointers that point at no live node written out below the chain.
std::string dibujar(const Foto& foto);
void dibujarEn(std::string& dibujo, const Foto& foto);  // the same, appended to dibujo

// How a pointer to a live node outside the chain is written: "fuera de la
// cadena: apunta al nodo [7|/]", and where that node's prox points.
std::string fueraDeLaCadena(const Foto& foto, const Donde& donde);

// What every drawing says of a released node, and of the live node that now
// holds its address.
// What a Nodo** points at, as the drawings write it after its name and " = ":
// "&raiz", "&ultimo", "&prox del nodo [3|*] (posición 1)", "null".
std::string destinoEnTexto(const Foto& foto, const Destino& destino);

constexpr const char* kYaLiberado = "apunta a un nodo que ya se liberó";
std::string memoriaReusada(const Foto& foto, std::size_t ocupante);

// The pointers a picture draws, in the order they are labelled: raiz, q,
// Lista's other node pointers, the running function's own (at a stop of
// traza --lineas), and the call's result.
struct Puntero {
    const char* nombre;
    const Donde* donde;
};
std::vector<Puntero> punterosDe(const Foto& foto);

// Where a picture puts its pointers, decided once for the text and the SVG
// writers: the names over each node of the chain, the null ones beside it, and
// one place apart, below, for each released node and each live node outside
// the chain, with the names of every pointer to it together. Names keep the
// order of punterosDe. The records carry no address: pointers whose Donde
// compare equal are taken to point at the same node (a released one is told
// apart by its liberacion).
struct Aparte {
    const Donde* donde;
    std::vector<const char*> nombres;
};
struct Plano {
    std::vector<std::vector<const char*>> sobre;  // per node of the chain
    std::vector<const char*> nulos;
    std::vector<Aparte> apartes;  // in the order of their first pointer
};
Plano plano(const Foto& foto);

// Where a label of one row starts, and where the next label may start.
struct Tramo {
    long desde;
    long hasta;
};

// The height of each of one row's labels, left to right: 0 just above the
// arrows, and one above that of any label to its right it would run into, so
// that it never runs into a label or its arrow. The text and SVG writers both
// stack their labels so.
std::vector<std::size_t> alturas(const std::vector<Tramo>& tramos);

// The names of the pointers to one place, as a label writes them (raiz,q,
// entre ",") or an attribute lists them (entre " ").
std::string juntos(const std::vector<const char*>& nombres, const char* entre);

// The same diagram as an SVG drawing (an <svg> element), for the web page and
// traza --svg; svg.cpp says how it is drawn and how its parts are marked.
// nota, if given, is written below it: how enlacecl's list differs, in the
// words of the text diagram. ancho, if not 0, is the width in pixels the
// drawing must fit: the chain wraps into rows and sentences into lines to fit
// it, as the text diagram wraps at 80 columns; 0 draws six nodes a row.
std::string dibujarSvg(const Foto& foto, const std::string& nota = "", int ancho = 0);

// The text alternative's sentence about one pointer, in words: "q es null.",
// "raiz apunta al nodo que guarda 3 (posición 1).", and so on.
std::string fraseDe(const Foto& foto, const std::string& nombre, const Donde& donde);

// The drawing's text alternative: the chain, and where raiz, q and the result
// point, in Spanish sentences with no box's symbols; then nota, if given (a
// step's notaDicha, in words too).
std::string alternativa(const Foto& foto, const std::string& nota = "");

}  // namespace traza

#endif
