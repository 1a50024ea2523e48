// The comparison of the two programs' lists after the same call, in the
// words of the message that ends a trace when they differ.
#include "comparacion.h"

#include <string>

namespace traza {

std::string describir(const Donde& donde, const Foto& foto, bool enPalabras) {
    switch (donde.estado) {
        case Donde::nulo:
            return "null";
        case Donde::nodo:
            return "el " +
                   (enPalabras ? nodoDicho(foto, donde.posicion) : nodoEn(foto, donde.posicion));
        case Donde::liberado:
            if (!donde.reusada) {
                return "un nodo liberado";
            }
            return "un nodo liberado, cuya dirección ocupa ahora el nodo " +
                   (enPalabras ? "que guarda " + std::to_string(foto.valores.at(donde.ocupante))
                               : caja(foto, donde.ocupante));
        case Donde::fuera:
            return "un nodo fuera de la cadena";
    }
    return "";
}

namespace {

// The cursors' part of comparar: whether a new node took a released address
// is the allocator's doing, not the program's.
bool mismoCursor(const Donde& pr, const Donde& cl) {
    if (pr.estado == Donde::liberado) {
        return cl.estado != Donde::nodo;
    }
    return pr == cl;
}

}  // namespace

std::string comparar(const Efecto& pr, const Efecto& cl) {
    const auto diferencia = [](const std::string& que, const std::string& dePr,
                               const std::string& deCl) {
        return "enlacepr y enlacecl no coinciden en " + que + ": enlacepr " + dePr + ", enlacecl " +
               deCl;
    };
    const auto valores = [](const Foto& foto) {
        std::string texto;
        for (std::size_t i = 0; i < foto.valores.size(); i++) {
            texto += (i == 0 ? "" : " ") + std::to_string(foto.valores[i]);
        }
        return "«" + texto + "»";
    };
    if (pr.foto.valores != cl.foto.valores) {
        return diferencia("los valores", valores(pr.foto), valores(cl.foto));
    }
    if (pr.foto.raiz != cl.foto.raiz) {
        return diferencia("raiz", describir(pr.foto.raiz, pr.foto),
                          describir(cl.foto.raiz, cl.foto));
    }
    if (!mismoCursor(pr.foto.q, cl.foto.q)) {
        return diferencia("q", describir(pr.foto.q, pr.foto), describir(cl.foto.q, cl.foto));
    }
    // Members both programs have must agree as raiz does (a released one as q
    // does); one only a program has is drawn with a note instead.
    for (const auto& m : pr.foto.miembros) {
        for (const auto& otro : cl.foto.miembros) {
            if (otro.first == m.first && !mismoCursor(m.second, otro.second)) {
                return diferencia(m.first, describir(m.second, pr.foto),
                                  describir(otro.second, cl.foto));
            }
        }
    }
    for (const auto& e : pr.foto.enteros) {
        for (const auto& otro : cl.foto.enteros) {
            if (otro.first == e.first && otro.second != e.second) {
                return diferencia(e.first, std::to_string(e.second), std::to_string(otro.second));
            }
        }
    }
    if (pr.devuelve != cl.devuelve) {
        return diferencia("el resultado", "«" + pr.devuelve + "»", "«" + cl.devuelve + "»");
    }
    return "";
}

}  // namespace traza
