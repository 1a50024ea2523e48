// The diagram of a list. Each node is a box [info|*], the last one [info|/],
// joined by -->. A pointer that points at a node is a label above the chain,
// with a | and a v below it, all in the column of the first character of its
// node's value; the labels of one node are joined (raiz,q). A null pointer is
// written beside the chain, and the pointers to a released node, or to a live
// node outside the chain, below it, one line for each such node, their names
// joined as over a node of the chain (q,p = liberado: ...). Which pointer goes
// where is plano's, which the SVG writer takes too.
#include "dibujo.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace traza {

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

// Places each label as low as it can go (alturas), then draws the rows from
// the highest down, at the end of dibujo.
void dibujarEtiquetas(std::string& dibujo, std::vector<Etiqueta>& etiquetas) {
    if (etiquetas.empty()) {
        return;
    }
    std::vector<Tramo> tramos;
    for (const Etiqueta& e : etiquetas) {
        const long columna = static_cast<long>(e.columna);
        tramos.push_back({columna, columna + static_cast<long>(e.texto.size()) + 1});
    }
    const std::vector<std::size_t> apiladas = alturas(tramos);
    std::size_t filas = 1;
    for (std::size_t i = 0; i < etiquetas.size(); i++) {
        etiquetas[i].altura = apiladas[i];
        filas = std::max(filas, apiladas[i] + 1);
    }
    std::string linea;
    for (std::size_t altura = filas; altura-- > 0;) {
        linea.clear();
        for (const Etiqueta& e : etiquetas) {
            if (e.altura == altura) {
                escribirEn(linea, e.columna, e.texto);
            } else if (e.altura > altura) {
                escribirEn(linea, e.columna, "|");
            }
        }
        dibujo.append(linea).append("\n");
    }
    for (const char* flecha : {"|", "v"}) {
        linea.clear();
        for (const Etiqueta& e : etiquetas) {
            escribirEn(linea, e.columna, flecha);
        }
        dibujo.append(linea).append("\n");
    }
}

// Node i's box and the arrow after it, as caja writes them, at trozo (room
// for 16); returns its length.
std::size_t trozoDe(const Foto& foto, std::size_t i, char* trozo) {
    char* fin = trozo;
    *fin++ = '[';
    fin = std::to_chars(fin, trozo + 16, static_cast<int>(foto.valores[i])).ptr;
    const std::string_view cierre = i + 1 == foto.valores.size() ? "|/]" : "|*]-->";
    cierre.copy(fin, cierre.size());
    return static_cast<std::size_t>(fin - trozo) + cierre.size();
}

}  // namespace

std::string dibujar(const Foto& foto) {
    std::string dibujo;
    dibujarEn(dibujo, foto);
    return dibujo;
}

void dibujarEn(std::string& dibujo, const Foto& foto) {
    const Plano plano = traza::plano(foto);
    std::string alLado;
    for (const char* nombre : plano.nulos) {
        alLado += (alLado.empty() ? "" : "   ") + std::string(nombre) + " = null";
    }
    for (const auto& entero : foto.enteros) {
        alLado +=
            (alLado.empty() ? "" : "   ") + entero.first + " = " + std::to_string(entero.second);
    }
    std::string debajo;
    for (const Aparte& a : plano.apartes) {
        debajo += juntos(a.nombres, ",") + " = ";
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
    // Each Nodo** on its line: what it points at may be a long phrase.
    for (const auto& enlace : foto.enlaces) {
        debajo += enlace.first + " = " + destinoEnTexto(foto, enlace.second) + "\n";
    }

    // The chain, in rows of at most kAncho columns, labels included; a row
    // is made in fila, as long as a row and one more box can be.
    char fila[kAncho + 16];
    std::size_t usada = 0;
    std::vector<Etiqueta> etiquetas;
    for (std::size_t i = 0; i < foto.valores.size(); i++) {
        char trozo[16];
        const std::size_t largo = trozoDe(foto, i, trozo);
        const std::string nombres = plano.sobre[i].empty() ? "" : juntos(plano.sobre[i], ",");
        const std::size_t finEtiqueta = usada + 1 + nombres.size();
        if (usada != 0 && std::max(usada + largo, finEtiqueta) > kAncho) {
            dibujarEtiquetas(dibujo, etiquetas);
            dibujo.append(fila, usada).append("\n");
            usada = 0;
            etiquetas.clear();
        }
        if (!nombres.empty()) {
            etiquetas.push_back({usada + 1, nombres});
        }
        std::copy(trozo, trozo + largo, fila + usada);
        usada += largo;
    }
    std::string cadena(fila, usada);
    dibujarEtiquetas(dibujo, etiquetas);
    if (!alLado.empty()) {
        if (cadena.empty()) {
            cadena = alLado;
        } else if (cadena.size() + 3 + alLado.size() <= kAncho) {
            cadena += "   " + alLado;
        } else {
            cadena += "\n" + alLado;
        }
    }
    dibujo.append(cadena).append("\n").append(debajo);
}

}  // namespace traza
