// The diagram of a list as an SVG drawing, from the same Foto as the text
// diagram: each node a box, its value in a text of its own and its pointer in a
// cell beside it, an arrow to the next node, a slash in the last node's cell.
// The labels of one node are joined (raiz,q) above it, with an arrow down to
// its box; a null pointer is written beside the chain, and a pointer to a
// released node is drawn apart, below, as a dashed arrow to a crossed-out box.
//
// The page's tests find things by attribute: each node is
// <g class="nodo" data-nodo="I">, each label <g class="puntero"
// data-punteros="raiz q" data-destino="I"> whose <line class="flecha"> ends on
// that node's box; data-destino="liberado" for a released node, whose box is
// <g class="liberado" data-punteros="q">, with data-ocupante="I" when node I
// now has its address, and that node then has data-reusado-por="q"; a null
// pointer is <text class="nulo" data-punteros="q">, and one to a live node
// outside the chain (only at a stop of traza --lineas) <text class="fuera"
// data-punteros="p">.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "traza.h"

namespace traza {

namespace {

// The geometry, in pixels. Text is monospace, so a character's width is
// known well enough to keep labels apart.
constexpr int kMargen = 24;
constexpr int kAnchoInfo = 72;
constexpr int kAnchoProx = 24;
constexpr int kAnchoCaja = kAnchoInfo + kAnchoProx;
constexpr int kEntreCajas = 36;
constexpr int kPaso = kAnchoCaja + kEntreCajas;
constexpr int kAltoCaja = 36;
constexpr int kPorFila = 6;  // nodes per row: a long chain wraps
constexpr int kAltoEtiqueta = 20;
constexpr int kFlecha = 26;  // from a label's foot to its box
constexpr int kEntreFilas = 28;
constexpr int kLetra = 16;
constexpr double kAnchoLetra = 0.6 * kLetra;

std::string escapar(const std::string& texto) {
    std::string escrito;
    for (const char c : texto) {
        switch (c) {
            case '&':
                escrito += "&amp;";
                break;
            case '<':
                escrito += "&lt;";
                break;
            case '>':
                escrito += "&gt;";
                break;
            case '"':
                escrito += "&quot;";
                break;
            case '\'':
                escrito += "&apos;";
                break;
            default:
                escrito += c;
        }
    }
    return escrito;
}

std::string n(long valor) { return std::to_string(valor); }

int anchoDe(const std::string& texto) {
    // Count characters, not bytes: «» and accented letters take two bytes.
    const long letras = std::count_if(texto.begin(), texto.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return static_cast<int>(letras * kAnchoLetra + 0.5);
}

// The labels of one node: as written (raiz,q) and as the attribute lists them.
struct Etiqueta {
    std::size_t nodo;
    std::string texto;
    std::string nombres;
    int altura = 0;  // 0 just above the arrows, 1 a row higher, and so on
};

std::string linea(int x1, int y1, int x2, int y2, const std::string& atributos) {
    return "<line x1=\"" + n(x1) + "\" y1=\"" + n(y1) + "\" x2=\"" + n(x2) + "\" y2=\"" + n(y2) +
           "\" " + atributos + "/>";
}

std::string rect(int x, int y, int ancho, int alto, const std::string& atributos) {
    return "<rect x=\"" + n(x) + "\" y=\"" + n(y) + "\" width=\"" + n(ancho) + "\" height=\"" +
           n(alto) + "\" " + atributos + "/>";
}

std::string texto(int x, int y, const std::string& contenido, const std::string& atributos) {
    return "<text x=\"" + n(x) + "\" y=\"" + n(y) + "\" fill=\"currentColor\" stroke=\"none\" " +
           atributos + ">" + escapar(contenido) + "</text>";
}

}  // namespace

std::string dibujarSvg(const Foto& foto, const std::string& nota) {
    const std::size_t cuantos = foto.valores.size();
    std::vector<Etiqueta> etiquetas;
    std::vector<std::size_t> etiquetaDe(cuantos, SIZE_MAX);
    bool hayNulo = false;
    std::vector<Puntero> liberados;
    std::vector<Puntero> fueras;
    for (const Puntero& p : punterosDe(foto)) {
        switch (p.donde->estado) {
            case Donde::nodo: {
                std::size_t& e = etiquetaDe.at(p.donde->posicion);
                if (e == SIZE_MAX) {
                    e = etiquetas.size();
                    etiquetas.push_back({p.donde->posicion, p.nombre, p.nombre});
                } else {
                    etiquetas[e].texto += std::string(",") + p.nombre;
                    etiquetas[e].nombres += std::string(" ") + p.nombre;
                }
                break;
            }
            case Donde::nulo:
                hayNulo = true;
                break;
            case Donde::liberado:
                liberados.push_back(p);
                break;
            case Donde::fuera:
                fueras.push_back(p);
                break;
        }
    }
    std::sort(etiquetas.begin(), etiquetas.end(),
              [](const Etiqueta& a, const Etiqueta& b) { return a.nodo < b.nodo; });

    const std::size_t filas = cuantos == 0 ? 1 : (cuantos + kPorFila - 1) / kPorFila;
    const auto filaDe = [](std::size_t i) { return i / kPorFila; };
    const auto xDe = [](std::size_t i) { return kMargen + static_cast<int>(i % kPorFila) * kPaso; };

    // A label climbs a row when it would run into the next label of its row.
    std::vector<int> alturas(filas, -1);
    for (std::size_t i = etiquetas.size(); i-- > 0;) {
        Etiqueta& e = etiquetas[i];
        for (std::size_t j = i + 1;
             j < etiquetas.size() && filaDe(etiquetas[j].nodo) == filaDe(e.nodo); j++) {
            if (xDe(e.nodo) + anchoDe(e.texto) + 6 > xDe(etiquetas[j].nodo)) {
                e.altura = std::max(e.altura, etiquetas[j].altura + 1);
            }
        }
        alturas[filaDe(e.nodo)] = std::max(alturas[filaDe(e.nodo)], e.altura);
    }

    // The top of each row's boxes.
    std::vector<int> yCaja(filas);
    int y = kMargen;
    for (std::size_t f = 0; f < filas; f++) {
        y += (alturas[f] + 1) * kAltoEtiqueta + (alturas[f] >= 0 ? kFlecha : 0);
        yCaja[f] = y;
        y += kAltoCaja + kEntreFilas;
    }

    std::string cuerpo;
    int ancho = kMargen +
                (cuantos == 0 ? 0
                              : static_cast<int>(std::min<std::size_t>(cuantos, kPorFila)) * kPaso -
                                    kEntreCajas);

    for (std::size_t i = 0; i < cuantos; i++) {
        const int x = xDe(i);
        const int yc = yCaja[filaDe(i)];
        const bool ultimo = i + 1 == cuantos;
        // A node at the address of a released one says whose it was.
        std::string reusado;
        for (const Puntero& p : liberados) {
            if (p.donde->reusada && p.donde->ocupante == i) {
                reusado += (reusado.empty() ? "" : " ") + std::string(p.nombre);
            }
        }
        cuerpo += "<g class=\"nodo\" data-nodo=\"" + n(static_cast<long>(i)) + "\" data-valor=\"" +
                  n(foto.valores[i]) + "\"" +
                  (reusado.empty() ? "" : " data-reusado-por=\"" + reusado + "\"") + ">";
        cuerpo += rect(x, yc, kAnchoInfo, kAltoCaja, "class=\"caja\"");
        cuerpo += rect(x + kAnchoInfo, yc, kAnchoProx, kAltoCaja, "class=\"prox\"");
        cuerpo += texto(x + kAnchoInfo / 2, yc + kAltoCaja / 2 + 6, n(foto.valores[i]),
                        "class=\"valor\" text-anchor=\"middle\"");
        if (ultimo) {
            cuerpo += linea(x + kAnchoInfo, yc + kAltoCaja, x + kAnchoCaja, yc, "class=\"fin\"");
        }
        cuerpo += "</g>\n";
        if (ultimo) {
            continue;
        }
        const int xp = x + kAnchoInfo + kAnchoProx / 2;
        const int ym = yc + kAltoCaja / 2;
        if (filaDe(i + 1) == filaDe(i)) {
            cuerpo +=
                linea(xp, ym, xDe(i + 1), ym, "class=\"enlace\" marker-end=\"url(#punta)\"") + "\n";
        } else {
            // To the next row: right, down below this row, back left, and in.
            const int xd = x + kAnchoCaja + kEntreCajas / 2;
            const int yb = yc + kAltoCaja + kEntreFilas / 2;
            const int ys = yCaja[filaDe(i + 1)] + kAltoCaja / 2;
            cuerpo += "<polyline points=\"" + n(xp) + "," + n(ym) + " " + n(xd) + "," + n(ym) +
                      " " + n(xd) + "," + n(yb) + " " + n(kMargen / 2) + "," + n(yb) + " " +
                      n(kMargen / 2) + "," + n(ys) + " " + n(kMargen) + "," + n(ys) +
                      "\" class=\"enlace\" marker-end=\"url(#punta)\"/>\n";
        }
    }

    for (const Etiqueta& e : etiquetas) {
        const int x = xDe(e.nodo) + 8;
        const int yc = yCaja[filaDe(e.nodo)];
        const int yTexto = yc - kFlecha - e.altura * kAltoEtiqueta - 6;
        cuerpo += "<g class=\"puntero\" data-punteros=\"" + e.nombres + "\" data-destino=\"" +
                  n(static_cast<long>(e.nodo)) + "\">";
        cuerpo += texto(x - 4, yTexto, e.texto, "class=\"etiqueta\"");
        cuerpo += linea(x, yTexto + 4, x, yc, "class=\"flecha\" marker-end=\"url(#punta)\"");
        cuerpo += "</g>\n";
        ancho = std::max(ancho, x - 4 + anchoDe(e.texto));
    }

    // The null pointers beside the chain, after its last box, or alone when
    // it is empty.
    int xNulo = cuantos == 0 ? kMargen : xDe(cuantos - 1) + kAnchoCaja + 18;
    for (const Puntero& p : punterosDe(foto)) {
        if (p.donde->estado == Donde::nulo) {
            const std::string nulo = std::string(p.nombre) + " = null";
            cuerpo += texto(xNulo, yCaja[filas - 1] + kAltoCaja / 2 + 6, nulo,
                            "class=\"nulo\" data-punteros=\"" + std::string(p.nombre) + "\"") +
                      "\n";
            xNulo += anchoDe(nulo) + 3 * static_cast<int>(kAnchoLetra);
            ancho = std::max(ancho, xNulo);
        }
    }
    if (cuantos == 0 && !hayNulo) {
        y = kMargen + kAltoCaja + kEntreFilas;
    }

    for (const Puntero& p : liberados) {
        // Apart from the chain: the label, a dashed arrow, a crossed-out box.
        const int x = kMargen;
        const int yTexto = y + kLetra;
        const int yc = yTexto + 4 + kFlecha;
        cuerpo += "<g class=\"puntero colgante\" data-punteros=\"" + std::string(p.nombre) +
                  "\" data-destino=\"liberado\">";
        cuerpo += texto(x + 4, yTexto, p.nombre, "class=\"etiqueta\"");
        cuerpo += linea(x + 8, yTexto + 4, x + 8, yc,
                        "class=\"flecha\" stroke-dasharray=\"5 4\" marker-end=\"url(#punta)\"");
        cuerpo += "</g>\n";
        std::string atributos =
            "class=\"liberado\" data-punteros=\"" + std::string(p.nombre) + "\"";
        if (p.donde->reusada) {
            atributos += " data-ocupante=\"" + n(static_cast<long>(p.donde->ocupante)) + "\"";
        }
        cuerpo += "<g " + atributos + ">";
        cuerpo += rect(x, yc, kAnchoCaja, kAltoCaja, "class=\"caja\" stroke-dasharray=\"5 4\"");
        cuerpo += linea(x, yc, x + kAnchoCaja, yc + kAltoCaja, "class=\"tachado\"");
        cuerpo += linea(x, yc + kAltoCaja, x + kAnchoCaja, yc, "class=\"tachado\"");
        cuerpo += texto(x + kAnchoCaja / 2, yc + kAltoCaja + 16, "liberado",
                        "class=\"marca\" text-anchor=\"middle\"");
        cuerpo += "</g>\n";
        const int xf = x + kAnchoCaja + 16;
        const std::string frase = std::string(p.nombre) + " es un puntero colgante: " + kYaLiberado;
        cuerpo += texto(xf, yc + 14, frase, "class=\"frase\"") + "\n";
        ancho = std::max(ancho, xf + anchoDe(frase));
        if (p.donde->reusada) {
            const std::string reuso = memoriaReusada(foto, p.donde->ocupante);
            cuerpo += texto(xf, yc + 34, reuso,
                            "class=\"reuso\" data-ocupante=\"" +
                                n(static_cast<long>(p.donde->ocupante)) + "\"") +
                      "\n";
            ancho = std::max(ancho, xf + anchoDe(reuso));
        }
        y = yc + kAltoCaja + 16 + kEntreFilas;
    }

    for (const Puntero& p : fueras) {
        // Only a stop of traza --lineas has one: a sentence below the rest.
        const std::string frase = std::string(p.nombre) + " = " + fueraDeLaCadena(foto, *p.donde);
        cuerpo += texto(kMargen, y + kLetra, frase,
                        "class=\"fuera\" data-punteros=\"" + std::string(p.nombre) + "\"") +
                  "\n";
        ancho = std::max(ancho, kMargen + anchoDe(frase));
        y += kLetra + kEntreFilas;
    }

    if (!nota.empty()) {
        const std::string entreParentesis = "(" + nota + ")";
        cuerpo += texto(kMargen, y + kLetra, entreParentesis, "class=\"nota\"") + "\n";
        ancho = std::max(ancho, kMargen + anchoDe(entreParentesis));
        y += kLetra + 8 + kEntreFilas;
    }

    ancho += kMargen;
    const int alto = y - kEntreFilas + kMargen;
    const std::string descripcion = escapar(alternativa(foto, nota));
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"dibujo\" width=\"" + n(ancho) +
           "\" height=\"" + n(alto) + "\" viewBox=\"0 0 " + n(ancho) + " " + n(alto) +
           "\" role=\"img\" aria-label=\"" + descripcion +
           "\" font-family=\"monospace\" font-size=\"" + n(kLetra) + "\">\n<title>" + descripcion +
           "</title>\n"
           "<defs><marker id=\"punta\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" "
           "markerWidth=\"5\" markerHeight=\"5\" orient=\"auto-start-reverse\">"
           "<path d=\"M0,0 L10,5 L0,10 z\" fill=\"currentColor\"/></marker></defs>\n"
           "<g fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\">\n" +
           cuerpo + "</g>\n</svg>\n";
}

std::string alternativa(const Foto& foto, const std::string& nota) {
    const std::size_t cuantos = foto.valores.size();
    std::string frase;
    if (cuantos == 0) {
        frase = "La lista está vacía.";
    } else {
        constexpr std::size_t kNombrados = 12;
        frase = cuantos == 1 ? "La lista tiene 1 nodo: "
                             : "La lista tiene " + n(static_cast<long>(cuantos)) + " nodos: ";
        const std::size_t nombrados = cuantos > kNombrados ? kNombrados - 2 : cuantos;
        for (std::size_t i = 0; i < nombrados; i++) {
            frase += (i == 0 ? "" : ", ") + n(foto.valores[i]);
        }
        if (nombrados < cuantos) {
            frase += " y " + n(static_cast<long>(cuantos - nombrados)) + " más";
        }
        frase += ".";
    }
    for (const Puntero& p : punterosDe(foto)) {
        frase += " " + std::string(p.nombre);
        switch (p.donde->estado) {
            case Donde::nulo:
                frase += " es null.";
                break;
            case Donde::nodo:
                frase += " apunta al " + nodoEn(foto, p.donde->posicion) + ".";
                break;
            case Donde::liberado:
                frase += std::string(" es un puntero colgante: ") + kYaLiberado;
                frase +=
                    p.donde->reusada ? "; " + memoriaReusada(foto, p.donde->ocupante) + "." : ".";
                break;
            case Donde::fuera:
                frase += " está " + fueraDeLaCadena(foto, *p.donde) + ".";
                break;
        }
    }
    if (!nota.empty()) {
        frase += " E" + nota.substr(1) + ".";
    }
    return frase;
}

}  // namespace traza
