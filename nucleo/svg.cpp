// The diagram of a list as an SVG drawing, from the same Foto and the same
// plano as the text diagram: each node a box, its value in a text of its own
// and its pointer in a cell beside it, an arrow to the next node, a slash in
// the last node's cell. The labels of one node are joined (raiz,q) above it,
// with an arrow down to its box; a null pointer is written beside the chain;
// each released node, and each live node outside the chain, is one box apart,
// below, with the names of all its pointers together over it: a dashed arrow
// to a crossed-out box for a released node, a plain box marked «fuera de la
// cadena» with its prox arrow (or slash) for a node outside the chain. Given a
// width, the chain wraps into rows and the sentences into lines to fit it.
//
// The page's tests find things by attribute: each node is
// <g class="nodo" data-nodo="I">, each label <g class="puntero"
// data-punteros="raiz q" data-destino="I"> whose <line class="flecha"> ends on
// that node's box; data-destino="liberado" for a released node, whose box is
// <g class="liberado" data-punteros="q p">, with data-ocupante="I" when node I
// now has its address, and that node then has data-reusado-por="q p";
// data-destino="fuera" for a node outside the chain, whose box is <g
// class="fuera" data-punteros="p" data-valor="V">, its prox a <line
// class="enlace" data-hacia="I"> (or "fuera") or a <line class="fin">; a null
// pointer is <text class="nulo" data-punteros="q">, and the sentence about a
// pointer outside the chain <text class="fuera" data-punteros="p">; a Nodo**
// at a stop <text class="doble" data-doble="enlace">.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dibujo.h"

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

std::string escaparXml(const std::string& texto) {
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
           atributos + ">" + escaparXml(contenido) + "</text>";
}

}  // namespace

namespace {

// A sentence in lines of at most ancho pixels, cut at spaces (a longer word
// stays whole); each line but the last keeps its space, so that the text's
// content is the sentence as the text diagram writes it.
std::vector<std::string> partir(const std::string& frase, int ancho) {
    std::vector<std::string> lineas(1);
    std::size_t desde = 0;
    while (desde < frase.size()) {
        std::size_t hasta = frase.find(' ', desde);
        hasta = hasta == std::string::npos ? frase.size() : hasta + 1;
        const std::string palabra = frase.substr(desde, hasta - desde);
        std::string sinEspacio = lineas.back() + palabra;
        if (!sinEspacio.empty() && sinEspacio.back() == ' ') {
            sinEspacio.pop_back();
        }
        if (ancho > 0 && !lineas.back().empty() && anchoDe(sinEspacio) > ancho) {
            lineas.push_back("");
        }
        lineas.back() += palabra;
        desde = hasta;
    }
    return lineas;
}

constexpr int kAltoLinea = 20;  // between the lines of one sentence

// A sentence at (x, y), its first baseline, in as many lines as ancho needs;
// y is moved below it.
std::string frase(int x, int& y, const std::string& contenido, int ancho,
                  const std::string& atributos, int& derecha) {
    const std::vector<std::string> lineas = partir(contenido, ancho);
    std::string t = "<text x=\"" + n(x) + "\" y=\"" + n(y) +
                    "\" fill=\"currentColor\" stroke=\"none\" " + atributos + ">";
    for (std::size_t i = 0; i < lineas.size(); i++) {
        t += lineas.size() == 1
                 ? escaparXml(lineas[i])
                 : "<tspan x=\"" + n(x) + "\" y=\"" + n(y + static_cast<int>(i) * kAltoLinea) +
                       "\">" + escaparXml(lineas[i]) + "</tspan>";
        const std::string& l = lineas[i];
        derecha = std::max(
            derecha, x + anchoDe(!l.empty() && l.back() == ' ' ? l.substr(0, l.size() - 1) : l));
    }
    y += static_cast<int>(lineas.size()) * kAltoLinea;
    return t + "</text>\n";
}

// Where the chain's rows go, for the width given.
struct Rejilla {
    int anchoDado;           // 0: the default width
    int tope;                // the right edge nothing may pass
    int topeFrases;          // and the one sentences wrap within
    std::size_t porFila;     // nodes a row
    std::vector<int> yCaja;  // the top of each row's boxes
    std::size_t filaDe(std::size_t i) const { return i / porFila; }
    int xDe(std::size_t i) const { return kMargen + static_cast<int>(i % porFila) * kPaso; }
};

// Each released node and each live node outside the chain, from y down: y
// is moved below them, and ancho widened to hold them.
std::string dibujarApartes(const Foto& foto, const Plano& plano, const Rejilla& r, int& y,
                           int& ancho) {
    std::string cuerpo;
    // One box below the rest, its pointers' names together over it, and its sentences beside
    // it, or under it when the width leaves too little room beside.
    std::vector<int> yFuera;  // the bottom of each outside box drawn, for aFuera
    const auto fueras =
        std::count_if(plano.apartes.begin(), plano.apartes.end(),
                      [](const Aparte& a) { return a.donde->estado == Donde::fuera; });
    for (const Aparte& a : plano.apartes) {
        const bool liberado = a.donde->estado == Donde::liberado;
        const std::string nombres = juntos(a.nombres, " ");
        const std::string rotulo = juntos(a.nombres, ",");
        const int x = kMargen;
        const int yTexto = y + kLetra;
        const int yc = yTexto + 4 + kFlecha;
        cuerpo += std::string("<g class=\"puntero") + (liberado ? " colgante" : "") +
                  "\" data-punteros=\"" + nombres + "\" data-destino=\"" +
                  (liberado ? "liberado" : "fuera") + "\">";
        cuerpo += texto(x + 4, yTexto, rotulo, "class=\"etiqueta\"");
        cuerpo +=
            linea(x + 8, yTexto + 4, x + 8, yc,
                  std::string("class=\"flecha\" ") + (liberado ? "stroke-dasharray=\"5 4\" " : "") +
                      "marker-end=\"url(#punta)\"");
        cuerpo += "</g>\n";
        ancho = std::max(ancho, x + 4 + anchoDe(rotulo));
        if (liberado) {
            std::string atributos = "class=\"liberado\" data-punteros=\"" + nombres + "\"";
            if (a.donde->reusada) {
                atributos += " data-ocupante=\"" + n(static_cast<long>(a.donde->ocupante)) + "\"";
            }
            cuerpo += "<g " + atributos + ">";
            cuerpo += rect(x, yc, kAnchoCaja, kAltoCaja, "class=\"caja\" stroke-dasharray=\"5 4\"");
            cuerpo += linea(x, yc, x + kAnchoCaja, yc + kAltoCaja, "class=\"tachado\"");
            cuerpo += linea(x, yc + kAltoCaja, x + kAnchoCaja, yc, "class=\"tachado\"");
            cuerpo += texto(x + kAnchoCaja / 2, yc + kAltoCaja + 16, "liberado",
                            "class=\"marca\" text-anchor=\"middle\"");
            cuerpo += "</g>\n";
        } else {
            const int xp = x + kAnchoInfo + kAnchoProx / 2;
            const int ym = yc + kAltoCaja / 2;
            cuerpo += "<g class=\"fuera\" data-punteros=\"" + nombres + "\" data-valor=\"" +
                      n(a.donde->valor) + "\">";
            cuerpo += rect(x, yc, kAnchoInfo, kAltoCaja, "class=\"caja\"");
            cuerpo += rect(x + kAnchoInfo, yc, kAnchoProx, kAltoCaja, "class=\"prox\"");
            cuerpo += texto(x + kAnchoInfo / 2, yc + kAltoCaja / 2 + 6, n(a.donde->valor),
                            "class=\"valor\" text-anchor=\"middle\"");
            cuerpo += texto(x, yc + kAltoCaja + 16, "fuera de la cadena", "class=\"marca\"");
            ancho = std::max(ancho, x + anchoDe("fuera de la cadena"));
            if (a.donde->enlace == Donde::aNulo) {
                cuerpo +=
                    linea(x + kAnchoInfo, yc + kAltoCaja, x + kAnchoCaja, yc, "class=\"fin\"");
            } else if (a.donde->enlace == Donde::aNodo && a.donde->posicion < foto.valores.size()) {
                // Up to the bottom of the node its prox points at.
                const std::size_t k = a.donde->posicion;
                cuerpo += linea(xp, ym, r.xDe(k) + kAnchoInfo / 2, r.yCaja[r.filaDe(k)] + kAltoCaja,
                                "class=\"enlace\" data-hacia=\"" + n(static_cast<long>(k)) +
                                    "\" marker-end=\"url(#punta)\"");
            } else if (a.donde->enlace == Donde::aFuera && yFuera.size() == 1 && fueras == 2) {
                // Up to the other node outside the chain, when there is only
                // one other: the records say no more than "another".
                cuerpo += linea(xp, ym, x + kAnchoInfo / 2, yFuera.back(),
                                "class=\"enlace\" data-hacia=\"fuera\" marker-end=\"url(#punta)\"");
            }
            cuerpo += "</g>\n";
            yFuera.push_back(yc + kAltoCaja);
        }
        // The sentences: beside the box when 24 letters fit there, else under it.
        int xf = x + kAnchoCaja + 16;
        int yf = yc + 14;
        int yFin = yc + kAltoCaja + 16 + kEntreFilas;
        if (r.anchoDado > 0 && r.tope + kMargen / 2 - xf < 24 * kAnchoLetra) {
            xf = kMargen;
            yf = yFin;
        }
        const int anchoFrase = r.topeFrases + kMargen / 2 - xf;
        int derecha = 0;
        for (const char* nombre : a.nombres) {
            const std::string dicho =
                liberado ? std::string(nombre) + " es un puntero colgante: " + kYaLiberado
                         : std::string(nombre) + " = " + fueraDeLaCadena(foto, *a.donde);
            cuerpo +=
                frase(xf, yf, dicho, anchoFrase,
                      liberado ? "class=\"frase\""
                               : "class=\"fuera\" data-punteros=\"" + std::string(nombre) + "\"",
                      derecha);
        }
        if (liberado && a.donde->reusada) {
            cuerpo += frase(
                xf, yf, memoriaReusada(foto, a.donde->ocupante), anchoFrase,
                "class=\"reuso\" data-ocupante=\"" + n(static_cast<long>(a.donde->ocupante)) + "\"",
                derecha);
        }
        ancho = std::max(ancho, derecha);
        y = std::max(yFin, yf - kLetra + kEntreFilas);
    }

    return cuerpo;
}

// A label starts over its node's box, or further left where it would pass
// the right edge.
int xEtiqueta(const Etiqueta& e, const Rejilla& r) {
    return std::max(kMargen / 2,
                    std::min(r.xDe(e.nodo) + 4, r.tope + kMargen / 2 - anchoDe(e.texto)));
}

// The rows for a chain of cuantos nodes in the width given (0: six nodes a
// row), with the labels' heights in each row (alturas). y is left below the
// last row.
Rejilla rejilla(std::size_t cuantos, int anchoDado, std::vector<Etiqueta>& etiquetas, int& y) {
    Rejilla r{};
    r.anchoDado = anchoDado;
    r.tope = anchoDado > 0 ? anchoDado - kMargen : 1 << 20;
    // Sentences wrap within the width given, or else within a full row's.
    r.topeFrases = anchoDado > 0 ? r.tope : kPorFila * kPaso - kEntreCajas;
    r.porFila =
        anchoDado > 0
            ? static_cast<std::size_t>(std::max(1, (anchoDado - 2 * kMargen + kEntreCajas) / kPaso))
            : kPorFila;
    const std::size_t filas = cuantos == 0 ? 1 : (cuantos + r.porFila - 1) / r.porFila;
    std::vector<int> alturas(filas, -1);
    for (std::size_t desde = 0; desde < etiquetas.size();) {
        const std::size_t fila = r.filaDe(etiquetas[desde].nodo);
        std::size_t hasta = desde;
        std::vector<Tramo> tramos;
        for (; hasta < etiquetas.size() && r.filaDe(etiquetas[hasta].nodo) == fila; hasta++) {
            const int x = xEtiqueta(etiquetas[hasta], r);
            tramos.push_back({x, x + anchoDe(etiquetas[hasta].texto) + 6});
        }
        const std::vector<std::size_t> apiladas = traza::alturas(tramos);
        for (std::size_t i = desde; i < hasta; i++) {
            etiquetas[i].altura = static_cast<int>(apiladas[i - desde]);
            alturas[fila] = std::max(alturas[fila], etiquetas[i].altura);
        }
        desde = hasta;
    }
    y = kMargen;
    for (std::size_t f = 0; f < filas; f++) {
        y += (alturas[f] + 1) * kAltoEtiqueta + (alturas[f] >= 0 ? kFlecha : 0);
        r.yCaja.push_back(y);
        y += kAltoCaja + kEntreFilas;
    }
    return r;
}

// The chain's boxes, and the arrows between them: along a row, or round to
// the next one. ancho is widened to hold them.
std::string dibujarCadena(const Foto& foto, const Plano& plano, const Rejilla& r, int& ancho) {
    const std::size_t cuantos = foto.valores.size();
    std::string cuerpo;
    for (std::size_t i = 0; i < cuantos; i++) {
        const int x = r.xDe(i);
        const int yc = r.yCaja[r.filaDe(i)];
        const bool ultimo = i + 1 == cuantos;
        // A node at the address of a released one says whose it was.
        std::string reusado;
        for (const Aparte& a : plano.apartes) {
            if (a.donde->estado == Donde::liberado && a.donde->reusada && a.donde->ocupante == i) {
                reusado += (reusado.empty() ? "" : " ") + juntos(a.nombres, " ");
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
        if (r.filaDe(i + 1) == r.filaDe(i)) {
            cuerpo +=
                linea(xp, ym, r.xDe(i + 1), ym, "class=\"enlace\" marker-end=\"url(#punta)\"") +
                "\n";
        } else {
            // To the next row: right, down below this row, back left, and in.
            const int xd = x + kAnchoCaja + kEntreCajas / 2;
            const int yb = yc + kAltoCaja + kEntreFilas / 2;
            const int ys = r.yCaja[r.filaDe(i + 1)] + kAltoCaja / 2;
            cuerpo += "<polyline points=\"" + n(xp) + "," + n(ym) + " " + n(xd) + "," + n(ym) +
                      " " + n(xd) + "," + n(yb) + " " + n(kMargen / 2) + "," + n(yb) + " " +
                      n(kMargen / 2) + "," + n(ys) + " " + n(kMargen) + "," + n(ys) +
                      "\" class=\"enlace\" marker-end=\"url(#punta)\"/>\n";
            ancho = std::max(ancho, xd);
        }
    }
    return cuerpo;
}

// The labels over the chain, each with its arrow down to its node's box.
std::string dibujarEtiquetas(const std::vector<Etiqueta>& etiquetas, const Rejilla& r, int& ancho) {
    std::string cuerpo;
    for (const Etiqueta& e : etiquetas) {
        const int x = r.xDe(e.nodo) + 8;
        const int xt = xEtiqueta(e, r);
        const int yc = r.yCaja[r.filaDe(e.nodo)];
        const int yTexto = yc - kFlecha - e.altura * kAltoEtiqueta - 6;
        cuerpo += "<g class=\"puntero\" data-punteros=\"" + e.nombres + "\" data-destino=\"" +
                  n(static_cast<long>(e.nodo)) + "\">";
        cuerpo += texto(xt, yTexto, e.texto, "class=\"etiqueta\"");
        cuerpo += linea(x, yTexto + 4, x, yc, "class=\"flecha\" marker-end=\"url(#punta)\"");
        cuerpo += "</g>\n";
        ancho = std::max(ancho, xt + anchoDe(e.texto));
    }
    return cuerpo;
}

// The null pointers beside the chain, after its last box, or alone when it
// is empty; below the last row when they do not fit beside it (y then moves
// down).
std::string dibujarNulos(const Foto& foto, std::size_t cuantos, const Plano& plano,
                         const Rejilla& r, int& y, int& ancho) {
    std::string cuerpo;
    int xNulo = cuantos == 0 ? kMargen : r.xDe(cuantos - 1) + kAnchoCaja + 18;
    int yNulo = r.yCaja.back() + kAltoCaja / 2 + 6;
    // The null pointers, then Lista's integers with their values, then (at a
    // stop) what each Nodo** points at.
    std::vector<std::pair<std::string, std::string>> alLado;  // (attributes, text)
    for (const char* nombre : plano.nulos) {
        alLado.emplace_back("class=\"nulo\" data-punteros=\"" + std::string(nombre) + "\"",
                            std::string(nombre) + " = null");
    }
    for (const auto& entero : foto.enteros) {
        alLado.emplace_back("class=\"entero\" data-entero=\"" + entero.first + "\"",
                            entero.first + " = " + std::to_string(entero.second));
    }
    for (const auto& enlace : foto.enlaces) {
        alLado.emplace_back("class=\"doble\" data-doble=\"" + escaparXml(enlace.first) + "\"",
                            enlace.first + " = " + destinoEnTexto(foto, enlace.second));
    }
    for (const auto& [atributos, nulo] : alLado) {
        if (xNulo + anchoDe(nulo) > r.tope + kMargen / 2 && xNulo > kMargen) {
            xNulo = kMargen;
            yNulo += kAltoCaja;
            y += kAltoCaja;
        }
        cuerpo += texto(xNulo, yNulo, nulo, atributos) + "\n";
        ancho = std::max(ancho, xNulo + anchoDe(nulo));
        xNulo += anchoDe(nulo) + 3 * static_cast<int>(kAnchoLetra);
    }
    return cuerpo;
}

// The <svg> element around the drawing's body, its text alternative as its
// title.
std::string envolver(const std::string& cuerpo, int ancho, int alto,
                     const std::string& descripcion) {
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

}  // namespace

std::string dibujarSvg(const Foto& foto, const std::string& nota, int anchoDado) {
    const std::size_t cuantos = foto.valores.size();
    const Plano plano = traza::plano(foto);
    std::vector<Etiqueta> etiquetas;
    for (std::size_t i = 0; i < cuantos; i++) {
        if (!plano.sobre[i].empty()) {
            etiquetas.push_back({i, juntos(plano.sobre[i], ","), juntos(plano.sobre[i], " ")});
        }
    }
    int y = 0;
    const Rejilla r = rejilla(cuantos, anchoDado, etiquetas, y);

    int ancho =
        kMargen +
        (cuantos == 0 ? 0 : static_cast<int>(std::min(cuantos, r.porFila)) * kPaso - kEntreCajas);
    std::string cuerpo = dibujarCadena(foto, plano, r, ancho);
    cuerpo += dibujarEtiquetas(etiquetas, r, ancho);
    cuerpo += dibujarNulos(foto, cuantos, plano, r, y, ancho);
    if (cuantos == 0 && plano.nulos.empty() && foto.enteros.empty() && foto.enlaces.empty()) {
        y = kMargen + kAltoCaja + kEntreFilas;
    }
    cuerpo += dibujarApartes(foto, plano, r, y, ancho);
    if (!nota.empty()) {
        int yNota = y + kLetra;
        int derecha = 0;
        cuerpo += frase(kMargen, yNota, "(" + nota + ")", r.topeFrases - kMargen, "class=\"nota\"",
                        derecha);
        ancho = std::max(ancho, derecha);
        y = yNota - kAltoLinea + 8 + kEntreFilas;
    }

    // The right margin: within the width given, unless one box or one word
    // is wider than it.
    ancho = anchoDado > 0 && ancho + kMargen / 2 <= anchoDado ? std::min(anchoDado, ancho + kMargen)
                                                              : ancho + kMargen;
    return envolver(cuerpo, ancho, y - kEntreFilas + kMargen, escaparXml(alternativa(foto, nota)));
}

std::string fraseDe(const Foto& foto, const std::string& nombre, const Donde& donde) {
    switch (donde.estado) {
        case Donde::nulo:
            return nombre + " es null.";
        case Donde::nodo:
            return nombre + " apunta al " + nodoDicho(foto, donde.posicion) + ".";
        case Donde::liberado:
            return nombre + " es un puntero colgante: " + kYaLiberado +
                   (donde.reusada
                        ? "; esa memoria es ahora la del " + nodoDicho(foto, donde.ocupante) + "."
                        : ".");
        case Donde::fuera: {
            const std::string prox = donde.enlace == Donde::aNulo ? "es null"
                                     : donde.enlace == Donde::aNodo
                                         ? "apunta al " + nodoDicho(foto, donde.posicion)
                                         : "apunta a otro nodo fuera de la cadena";
            return nombre + " apunta a un nodo fuera de la cadena que guarda " +
                   std::to_string(donde.valor) + ", y su prox " + prox + ".";
        }
    }
    return "";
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
        frase += " " + fraseDe(foto, p.nombre, *p.donde);
    }
    for (const auto& entero : foto.enteros) {
        frase += " " + entero.first + " vale " + std::to_string(entero.second) + ".";
    }
    for (const auto& enlace : foto.enlaces) {
        const Destino& d = enlace.second;
        frase += " " + enlace.first +
                 (d.estado == Destino::nulo   ? " es null."
                  : d.estado == Destino::otro ? " " + destinoEnTexto(foto, d) + "."
                  : d.estado == Destino::prox
                      ? " apunta al prox del " + nodoDicho(foto, d.posicion) + "."
                      : " apunta a " + destinoEnTexto(foto, d).substr(1) + ".");
    }
    if (!nota.empty()) {
        // "en list, q es…" starts a sentence; a member's name is kept as written.
        frase += (nota.rfind("en ", 0) == 0 ? " E" + nota.substr(1) : " " + nota) + ".";
    }
    return frase;
}

}  // namespace traza
