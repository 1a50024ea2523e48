// The layout that the text and SVG writers share (dibujo.h): how two places
// compare, how a node and the places off the chain are said, and plano,
// which decides where each pointer's name goes.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "dibujo.h"

namespace traza {

// Equality covers only the fields that the shared estado gives meaning to, so leftovers in the
// others can't keep equal places apart. plano groups names with it: a field added to Donde must be
// compared here, or pointers at different places would share one entry.
bool Donde::operator==(const Donde& otro) const {
    if (estado != otro.estado) {
        return false;
    }
    switch (estado) {
        case nodo:
            return posicion == otro.posicion;
        case liberado:
            // ocupante counts only when reusada is true, just as posicion below counts only when
            // enlace is aNodo.
            return liberacion == otro.liberacion && reusada == otro.reusada &&
                   (!reusada || ocupante == otro.ocupante);
        case fuera:
            return valor == otro.valor && enlace == otro.enlace &&
                   (enlace != aNodo || posicion == otro.posicion);
        case nulo:
            break;
    }
    return true;
}

// The last node closes with a slash and the others with an asterisk: with valores {7, 9}, index 0
// gives [7|*] and index 1 gives [9|/]. An index past the chain throws from at().
std::string caja(const Foto& foto, std::size_t i) {
    const bool ultimo = i + 1 == foto.valores.size();
    return "[" + std::to_string(foto.valores.at(i)) + (ultimo ? "|/]" : "|*]");
}

std::string nodoEn(const Foto& foto, std::size_t i) {
    return "nodo " + caja(foto, i) + " (posición " + std::to_string(i + 1) + ")";
}

std::string nodoDicho(const Foto& foto, std::size_t i) {
    return "nodo que guarda " + std::to_string(foto.valores.at(i)) + " (posición " +
           std::to_string(i + 1) + ")";
}

std::string memoriaReusada(const Foto& foto, std::size_t ocupante) {
    return "esa memoria guarda ahora el " + nodoEn(foto, ocupante);
}

std::string destinoEnTexto(const Foto& foto, const Destino& destino) {
    switch (destino.estado) {
        case Destino::nulo:
            return "null";
        case Destino::raiz:
            return "&raiz";
        case Destino::q:
            return "&q";
        case Destino::miembro:
            return "&" + destino.nombre;
        case Destino::prox:
            // A posicion past the end of the chain falls through to the general sentence at the
            // bottom instead of reaching the at() in caja.
            if (destino.posicion < foto.valores.size()) {
                return "&prox del " + nodoEn(foto, destino.posicion);
            }
            break;
        case Destino::otro:
            break;
    }
    return "apunta a un puntero que no es raiz, q ni el prox de un nodo de la cadena";
}

// The entries hold addresses inside foto, so it must outlive them unchanged. The order here is the
// order in which plano lists names that share a place.
std::vector<Puntero> punterosDe(const Foto& foto) {
    std::vector<Puntero> punteros = {{"raiz", &foto.raiz}, {"q", &foto.q}};
    // Bound by reference because the entry keeps the address of the pair's second; a copy would
    // die with each turn of the loop.
    for (const auto& miembro : foto.miembros) {
        punteros.push_back({miembro.first.c_str(), &miembro.second});
    }
    for (const auto& local : foto.locales) {
        punteros.push_back({local.first.c_str(), &local.second});
    }
    if (foto.resultado) {
        punteros.push_back({"resultado", &*foto.resultado});
    }
    return punteros;
}

std::string fueraDeLaCadena(const Foto& foto, const Donde& donde) {
    std::string texto = "fuera de la cadena: apunta al nodo [" + std::to_string(donde.valor) +
                        (donde.enlace == Donde::aNulo ? "|/]" : "|*]");
    if (donde.enlace == Donde::aNodo) {
        texto += ", cuyo prox apunta al " + nodoEn(foto, donde.posicion);
    } else if (donde.enlace == Donde::aFuera) {
        texto += ", cuyo prox apunta a otro nodo fuera de la cadena";
    }
    return texto;
}

std::string juntos(const std::vector<const char*>& nombres, const char* entre) {
    std::string texto;
    for (const char* nombre : nombres) {
        texto += (texto.empty() ? "" : entre) + std::string(nombre);
    }
    return texto;
}

// Spans must come ordered by desde, since only hasta of the earlier one is checked against desde
// of the later. Going from last to first means each altura[j] is final when read. Spans 0-5, 3-8
// and 10-12 give 1, 0, 0; spans that merely touch may share a height.
std::vector<std::size_t> alturas(const std::vector<Tramo>& tramos) {
    std::vector<std::size_t> altura(tramos.size(), 0);
    for (std::size_t i = tramos.size(); i-- > 0;) {
        for (std::size_t j = i + 1; j < tramos.size(); j++) {
            if (tramos[i].hasta > tramos[j].desde) {
                altura[i] = std::max(altura[i], altura[j] + 1);
            }
        }
    }
    return altura;
}

// The result borrows from foto through the places in apartes, so foto must outlive it.
Plano plano(const Foto& foto) {
    Plano plano;
    plano.sobre.resize(foto.valores.size());
    for (const Puntero& p : punterosDe(foto)) {
        switch (p.donde->estado) {
            case Donde::nodo:
                plano.sobre.at(p.donde->posicion).push_back(p.nombre);
                break;
            case Donde::nulo:
                plano.nulos.push_back(p.nombre);
                break;
            case Donde::liberado:
            case Donde::fuera: {
                auto mismo = std::find_if(plano.apartes.begin(), plano.apartes.end(),
                                          [&](const Aparte& a) { return *a.donde == *p.donde; });
                if (mismo == plano.apartes.end()) {
                    plano.apartes.push_back({p.donde, {}});
                    // push_back may have moved the elements, so the iterator is taken again before
                    // its use below.
                    mismo = plano.apartes.end() - 1;
                }
                mismo->nombres.push_back(p.nombre);
                break;
            }
        }
    }
    return plano;
}

}  // namespace traza
