// The diagram of a list. Each node is a box [info|*], the last one [info|/],
// joined by -->. A pointer that points at a node is a label above the chain,
// with a | and a v below it, all in the column of the first character of its
// node's value; the labels of one node are joined (raiz,q). A null pointer is
// written beside the chain, and the pointers to a released node, or to a live
// node outside the chain, below it, one line for each such node, their names
// joined as over a node of the chain (q,p = liberado: ...). Which pointer goes
// where is plano's, which the SVG writer takes too.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "traza.h"

namespace traza {

bool Donde::operator==(const Donde& otro) const {
    if (estado != otro.estado) {
        return false;
    }
    switch (estado) {
        case nodo:
            return posicion == otro.posicion;
        case liberado:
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

std::string caja(const Foto& foto, std::size_t i) {
    const bool ultimo = i + 1 == foto.valores.size();
    return "[" + std::to_string(foto.valores.at(i)) + (ultimo ? "|/]" : "|*]");
}

std::string nodoEn(const Foto& foto, std::size_t i) {
    return "nodo " + caja(foto, i) + " (posición " + std::to_string(i + 1) + ")";
}

namespace {

constexpr std::size_t kAncho = 80;

// The labels of one node, and the height at which they are written: 0 is the
// row just above the | and v rows, 1 the row above that, and so on.
struct Etiqueta {
    std::size_t columna;
    std::string texto;
    std::size_t altura = 0;
};

void escribirEn(std::string& linea, std::size_t columna, const std::string& texto) {
    if (linea.size() < columna + texto.size()) {
        linea.resize(columna + texto.size(), ' ');
    }
    linea.replace(columna, texto.size(), texto);
}

// Places each label as low as it can go without running into a label to its
// right, or into the | of one, then draws the rows from the highest down.
std::string dibujarEtiquetas(std::vector<Etiqueta> etiquetas) {
    if (etiquetas.empty()) {
        return "";
    }
    std::size_t alturas = 1;
    for (std::size_t i = etiquetas.size(); i-- > 0;) {
        Etiqueta& e = etiquetas[i];
        for (std::size_t j = i + 1; j < etiquetas.size(); j++) {
            if (e.columna + e.texto.size() + 1 > etiquetas[j].columna) {
                e.altura = std::max(e.altura, etiquetas[j].altura + 1);
            }
        }
        alturas = std::max(alturas, e.altura + 1);
    }
    std::string dibujo;
    for (std::size_t altura = alturas; altura-- > 0;) {
        std::string linea;
        for (const Etiqueta& e : etiquetas) {
            if (e.altura == altura) {
                escribirEn(linea, e.columna, e.texto);
            } else if (e.altura > altura) {
                escribirEn(linea, e.columna, "|");
            }
        }
        dibujo += linea + "\n";
    }
    for (const char* flecha : {"|", "v"}) {
        std::string linea;
        for (const Etiqueta& e : etiquetas) {
            escribirEn(linea, e.columna, flecha);
        }
        dibujo += linea + "\n";
    }
    return dibujo;
}

// The names of the pointers to one node, as its label: raiz,q.
std::string juntos(const std::vector<const char*>& nombres) {
    std::string texto;
    for (const char* nombre : nombres) {
        texto += (texto.empty() ? "" : ",") + std::string(nombre);
    }
    return texto;
}

}  // namespace

std::string memoriaReusada(const Foto& foto, std::size_t ocupante) {
    return "esa memoria guarda ahora el " + nodoEn(foto, ocupante);
}

std::vector<Puntero> punterosDe(const Foto& foto) {
    std::vector<Puntero> punteros = {{"raiz", &foto.raiz}, {"q", &foto.q}};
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
                    mismo = plano.apartes.end() - 1;
                }
                mismo->nombres.push_back(p.nombre);
                break;
            }
        }
    }
    return plano;
}

std::string dibujar(const Foto& foto) {
    const Plano plano = traza::plano(foto);
    std::vector<std::string> nombresDe;
    for (const auto& nombres : plano.sobre) {
        nombresDe.push_back(juntos(nombres));
    }
    std::string alLado;
    for (const char* nombre : plano.nulos) {
        alLado += (alLado.empty() ? "" : "   ") + std::string(nombre) + " = null";
    }
    std::string debajo;
    for (const Aparte& a : plano.apartes) {
        debajo += juntos(a.nombres) + " = ";
        if (a.donde->estado == Donde::liberado) {
            debajo += std::string("liberado: puntero colgante, ") + kYaLiberado;
            if (a.donde->reusada) {
                debajo += ";\n    " + memoriaReusada(foto, a.donde->ocupante);
            }
        } else {
            debajo += fueraDeLaCadena(foto, *a.donde);
        }
        debajo += "\n";
    }

    // The chain, in rows of at most kAncho columns, labels included.
    std::string dibujo;
    std::string cadena;
    std::vector<Etiqueta> etiquetas;
    for (std::size_t i = 0; i < foto.valores.size(); i++) {
        const std::string trozo = caja(foto, i) + (i + 1 < foto.valores.size() ? "-->" : "");
        const std::size_t finEtiqueta = cadena.size() + 1 + nombresDe[i].size();
        if (!cadena.empty() && std::max(cadena.size() + trozo.size(), finEtiqueta) > kAncho) {
            dibujo += dibujarEtiquetas(etiquetas) + cadena + "\n";
            cadena.clear();
            etiquetas.clear();
        }
        if (!nombresDe[i].empty()) {
            etiquetas.push_back({cadena.size() + 1, nombresDe[i]});
        }
        cadena += trozo;
    }
    dibujo += dibujarEtiquetas(etiquetas);
    if (!alLado.empty()) {
        if (cadena.empty()) {
            cadena = alLado;
        } else if (cadena.size() + 3 + alLado.size() <= kAncho) {
            cadena += "   " + alLado;
        } else {
            cadena += "\n" + alLado;
        }
    }
    return dibujo + cadena + "\n" + debajo;
}

}  // namespace traza
