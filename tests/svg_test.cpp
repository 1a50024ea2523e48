// traza's SVG drawing and its text alternative, against the same pictures as
// the text diagrams: for each Foto, at the default width and at the widths
// the page gives it, the drawing is parsed back and its parts checked by
// geometry (each label's arrow ends on the top of its node's box, the chain's
// arrows on the next box, one box for each released node and each node
// outside the chain), and traza --svg writes the same drawings for the steps
// it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../nucleo/dibujo.h"
#include "../nucleo/sesion.h"
#include "donde.h"
#include "salida.h"

namespace {

using traza::Donde;
using traza::Foto;

// Just enough of XML for the writer's output: elements with attributes, text,
// and a check that every element is closed where it should be.
struct Elemento {
    std::string nombre;
    std::map<std::string, std::string> atributos;
    std::string texto;
    // Index of the enclosing element in the vector that analizar returns, or -1 at the top level.
    // It is an index and not a pointer because the vector reallocates while the parse adds
    // elements.
    int padre = -1;

    // A missing attribute reads as "", the same as an empty one. The tests count on this:
    // comparing data-reusado-por or data-ocupante with "" is how they say that the attribute
    // should not be there.
    std::string operator[](const std::string& atributo) const {
        const auto a = atributos.find(atributo);
        return a == atributos.end() ? "" : a->second;
    }
    // atof stops at the first character that is not part of a number and gives 0 when there is
    // none, so a missing coordinate reads as 0 and does not fail by itself.
    double num(const std::string& atributo) const { return std::atof((*this)[atributo].c_str()); }
};

// Undoes the writer's escaping, one entity at a time over the whole text. &amp; has to come last:
// "&amp;lt;" stands for the text "&lt;", and decoding &amp; first would leave "&lt;" for a later
// pass to turn into "<".
std::string sinEntidades(std::string texto) {
    const std::pair<const char*, const char*> entidades[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entidades) {
        // Searching on from i + 1 steps past the character just put in, so "&amp;amp;" becomes
        // "&amp;" and is not decoded a second time.
        for (std::size_t i = texto.find(e.first); i != std::string::npos;
             i = texto.find(e.first, i + 1)) {
            texto.replace(i, std::string(e.first).size(), e.second);
        }
    }
    return texto;
}

// Parses in one pass, keeping a stack of the open elements' indices. The elements come out in
// document order, so a parent always has a lower index than its children; dentro and contenido
// rely on that order. Malformed input is reported with EXPECT, which does not stop the parse, so
// the caller still gets the elements read so far.
std::vector<Elemento> analizar(const std::string& svg) {
    std::vector<Elemento> elementos;
    std::vector<int> abiertos;
    // An attribute's value may hold no quote, no raw < and no & unless it begins a lowercase named
    // entity. A value that breaks this does not match, so the attribute is left out and a later
    // comparison sees "".
    const std::regex atributo("([A-Za-z_:][-A-Za-z0-9_:.]*)=\"([^\"<&]*(?:&[a-z]+;[^\"<&]*)*)\"");
    std::size_t i = 0;
    while (i < svg.size()) {
        const std::size_t abre = svg.find('<', i);
        const std::string texto =
            svg.substr(i, abre == std::string::npos ? std::string::npos : abre - i);
        // Text between tags must have its > escaped. A raw one here means that the writer left a
        // character unescaped or that a tag was cut short by a > inside one of its attributes.
        EXPECT_EQ(texto.find_first_of(">"), std::string::npos) << "a stray > in " << texto;
        // Text goes to the innermost open element only; an element's own texto never includes that
        // of its children. Text outside the root, such as a final newline, belongs to no element
        // and is dropped.
        if (!abiertos.empty()) {
            elementos[abiertos.back()].texto += sinEntidades(texto);
        }
        if (abre == std::string::npos) {
            break;
        }
        // The tag ends at the first >, even inside quotes, so this parser needs the writer to
        // escape > in attribute values too.
        const std::size_t cierra = svg.find('>', abre);
        EXPECT_NE(cierra, std::string::npos);
        if (cierra == std::string::npos) {
            break;
        }
        const std::string etiqueta = svg.substr(abre + 1, cierra - abre - 1);
        i = cierra + 1;
        if (etiqueta[0] == '/') {
            EXPECT_FALSE(abiertos.empty()) << "</" << etiqueta << "> closes nothing";
            // A closing tag with nothing open has already been reported above; the guard keeps
            // back() and pop_back() from being called on an empty stack, which is undefined
            // behaviour.
            if (!abiertos.empty()) {
                // The tag still has its slash, so closing a g compares "/g" with "/g". On a
                // mismatch the element is popped all the same, and the parse goes on with its
                // parent.
                EXPECT_EQ("/" + elementos[abiertos.back()].nombre, etiqueta);
                abiertos.pop_back();
            }
            continue;
        }
        Elemento e;
        // The name ends at the first space or slash, so "line x1=..." gives "line" and a bare "g"
        // is taken whole, because find_first_of then returns npos.
        e.nombre = etiqueta.substr(0, etiqueta.find_first_of(" /"));
        e.padre = abiertos.empty() ? -1 : abiertos.back();
        for (std::sregex_iterator a(etiqueta.begin(), etiqueta.end(), atributo), fin; a != fin;
             ++a) {
            e.atributos[(*a)[1]] = sinEntidades((*a)[2]);
        }
        elementos.push_back(e);
        // A tag that ends in a slash closes itself: it can have no children or text, and pushing
        // it would make the following elements its descendants.
        if (etiqueta.back() != '/') {
            abiertos.push_back(static_cast<int>(elementos.size() - 1));
        }
    }
    EXPECT_TRUE(abiertos.empty()) << "an element is never closed";
    return elementos;
}

struct Rect {
    double x, y, ancho, alto;
    // The edges count as inside. An arrow that ends exactly on a box's side must be found in that
    // box, so these comparisons cannot be strict.
    bool contiene(double px, double py) const {
        return px >= x && px <= x + ancho && py >= y && py <= y + alto;
    }
    // Here the edges do not count: boxes that only touch do not cross. With {0, 0, 10, 10} and
    // {10, 0, 5, 5}, the test 10 < 10 fails. A rectangle of width 0 still crosses one that has it
    // strictly between its sides, which is how an arrow is tested against a label.
    bool cruza(const Rect& otro) const {
        return x < otro.x + otro.ancho && otro.x < x + ancho && y < otro.y + otro.alto &&
               otro.y < y + alto;
    }
};

// A parsed drawing, queried by element name and class. Its methods take and return indices into
// the parsed elements, and index 0 is the root. The geometry methods read only an element's own
// attributes: a transform or an attribute inherited from a parent is not taken into account.
class Dibujo {
public:
    // Parsing happens here, so a malformed drawing fails at its construction, under whatever
    // SCOPED_TRACE is active at that point.
    explicit Dibujo(const std::string& svg) : e(analizar(svg)) {}

    // The indices come in document order, which is the order the tests use to match elements with
    // their expected lists. An empty clase accepts any element of that name, with or without a
    // class.
    std::vector<int> todos(const std::string& nombre, const std::string& clase) const {
        std::vector<int> hallados;
        for (std::size_t i = 0; i < e.size(); i++) {
            if (e[i].nombre == nombre && (clase.empty() || tieneClase(e[i], clase))) {
                hallados.push_back(static_cast<int>(i));
            }
        }
        return hallados;
    }

    // The first descendant of element padre that is a nombre of class clase.
    int dentro(int padre, const std::string& nombre, const std::string& clase) const {
        // Returns -1 when nothing matches. The search covers descendants at any depth, not just
        // direct children, and the first one in document order wins.
        for (std::size_t i = 0; i < e.size(); i++) {
            if (e[i].nombre == nombre && (clase.empty() || tieneClase(e[i], clase)) &&
                desciende(static_cast<int>(i), padre)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // With the -1 that dentro returns for no match, the cast gives a huge index and at() throws
    // std::out_of_range. The test then fails with an exception where operator[] of the vector
    // would read outside its memory.
    const Elemento& operator[](int i) const { return e.at(static_cast<std::size_t>(i)); }

    Rect rect(int i) const {
        const Elemento& r = (*this)[i];
        return {r.num("x"), r.num("y"), r.num("width"), r.num("height")};
    }

    // Where a text is drawn: its baseline at y, a monospace font of 16 px.
    Rect caja(int i) const {
        const Elemento& t = (*this)[i];
        const std::string& texto = t.texto;
        long letras = 0;
        for (const char c : texto) {
            // Counts characters, not bytes: in UTF-8 the bytes after a character's first have 10
            // as their top bits, and they are skipped. "está" is 5 bytes but 4 letters, so its
            // width is 38.4 and not 48.
            letras += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }
        const double ancho = letras * 9.6;
        // A centred text's x is its middle, so half the width is taken off to get the left edge: 4
        // letters centred at 50 span from 30.8 to 69.2. The box goes from 12 above the baseline to
        // 2 below it.
        const double x = t["text-anchor"] == "middle" ? t.num("x") - ancho / 2 : t.num("x");
        return {x, t.num("y") - 12, ancho, 14};
    }

    // A text's words, its lines' (tspan) included.
    std::string contenido(int i) const {
        // The element's own text comes first and its descendants' after, in document order. Text
        // that follows a child is therefore moved before it: "a", a tspan with "b", then "c" reads
        // as "acb". Descendants always come later in the vector, so the search can start after i.
        std::string todo = (*this)[i].texto;
        for (std::size_t j = static_cast<std::size_t>(i) + 1; j < e.size(); j++) {
            if (desciende(static_cast<int>(j), i)) {
                todo += e[j].texto;
            }
        }
        return todo;
    }

    std::size_t size() const { return e.size(); }

private:
    std::vector<Elemento> e;

    // Compares whole words of the class attribute, so an element may carry several classes, and
    // one whose name merely contains clase does not match.
    static bool tieneClase(const Elemento& el, const std::string& clase) {
        std::istringstream clases(el["class"]);
        std::string c;
        while (clases >> c) {
            if (c == clase) {
                return true;
            }
        }
        return false;
    }
    // Climbs from parent to parent until it meets padre or the top. It ends because each parent
    // has a lower index than its child. An element is not its own descendant.
    bool desciende(int i, int padre) const {
        for (int p = e[static_cast<std::size_t>(i)].padre; p != -1;
             p = e[static_cast<std::size_t>(p)].padre) {
            if (p == padre) {
                return true;
            }
        }
        return false;
    }
};

// Every text, line of text and box lies within the drawing's width and
// height: nothing is cut at an edge.
void dentroDelLienzo(const Dibujo& d) {
    const double ancho = d[0].num("width");
    const double alto = d[0].num("height");
    // partes and nombres run in parallel: each box is pushed together with the name that the
    // failure messages give it.
    std::vector<Rect> partes;
    std::vector<std::string> nombres;
    for (const char* nombre : {"text", "tspan"}) {
        for (const int t : d.todos(nombre, "")) {
            // A text whose words are all in tspans has no text of its own and is skipped here;
            // each of its lines is measured as a tspan instead. Measuring both would add an empty
            // box at the parent's position.
            if (!d[t].texto.empty()) {
                partes.push_back(d.caja(t));
                nombres.push_back("«" + d[t].texto + "»");
            }
        }
    }
    for (const int r : d.todos("rect", "")) {
        partes.push_back(d.rect(r));
        nombres.push_back("a box");
    }
    for (std::size_t i = 0; i < partes.size(); i++) {
        const Rect& r = partes[i];
        EXPECT_GE(r.x, 0) << nombres[i] << " passes the left edge";
        EXPECT_LE(r.x + r.ancho, ancho) << nombres[i] << " passes the right edge";
        EXPECT_GE(r.y, 0) << nombres[i] << " passes the top edge";
        EXPECT_LE(r.y + r.alto, alto) << nombres[i] << " passes the bottom edge";
    }
}

// Whether the segment from (x1, y1) to (x2, y2), across or down, enters r.
bool entraEn(const Rect& r, double x1, double y1, double x2, double y2) {
    // Compares the segment's bounding box with r, which is exact only for segments that go
    // straight across or down. The strict comparisons let one run along a side: with r = {10, 10,
    // 20, 20}, a vertical at x = 10 does not enter, since 10 > 10 is false, but one at x = 15 from
    // y = 0 to 50 does.
    return std::min(x1, x2) < r.x + r.ancho && std::max(x1, x2) > r.x &&
           std::min(y1, y2) < r.y + r.alto && std::max(y1, y2) > r.y;
}

struct Etiqueta {
    const char* punteros;  // as data-punteros lists them
    const char* destino;   // a node's index, or "liberado"
};

// One picture and what its drawing must show. The expectations are written by hand and are the
// same at each width, so nothing here may depend on where the rows break. In a Foto's fourth
// place, {} means that there is no result, while Donde{} is a result that is null; only the second
// is drawn and said.
struct Caso {
    const char* caso;
    Foto foto;
    // Each label must be found under these exact names, and the number of labels must match too,
    // so an extra label in the drawing fails as well as a missing one.
    std::vector<Etiqueta> etiquetas;
    std::vector<std::string> nulos;  // the null pointers, in order
    std::vector<int> liberados;      // per released box: the reusing node, or -1
    const char* alternativa;
};

// The two ends are the limits of int16_t, and -32768 is the widest value a box has to hold: 6
// letters, 57.6 px. Between them each index holds its own number, so index 13 holds 13 and is said
// as position 14. With 20 nodes, the alternative lists the first ten values and counts the rest.
const std::vector<std::int16_t> veinte = {-32768, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                          10,     11, 12, 13, 14, 15, 16, 17, 18, 32767};

// clang-format off
const Caso casos[] = {
    {"an empty list", {{}, {}, {}, {}}, {}, {"raiz", "q"}, {},
     "La lista está vacía. raiz es null. q es null."},
    {"the demonstration's step 6: q over 8 after appending 9",
     {{3, 2, 1, 7, 8, 9}, nodo(0), nodo(4), {}}, {{"raiz", "0"}, {"q", "4"}}, {}, {},
     "La lista tiene 6 nodos: 3, 2, 1, 7, 8, 9. raiz apunta al nodo que guarda 3 (posición 1). q "
     "apunta al nodo que guarda 8 (posición 5)."},
    {"three labels on one node are joined", {{4}, nodo(0), nodo(0), nodo(0)},
     {{"raiz q resultado", "0"}}, {}, {},
     "La lista tiene 1 nodo: 4. raiz apunta al nodo que guarda 4 (posición 1). q apunta al nodo "
     "que guarda 4 (posición 1). resultado apunta al nodo que guarda 4 (posición 1)."},
    {"a null result beside the chain, q null too", {{1, 2, 3}, nodo(0), Donde{}, Donde{}},
     {{"raiz", "0"}}, {"q", "resultado"}, {},
     "La lista tiene 3 nodos: 1, 2, 3. raiz apunta al nodo que guarda 1 (posición 1). q es null. "
     "resultado es null."},
    {"a long label next to another rises above it", {{7, 4, 7}, nodo(0), nodo(1), nodo(0)},
     {{"raiz resultado", "0"}, {"q", "1"}}, {}, {},
     "La lista tiene 3 nodos: 7, 4, 7. raiz apunta al nodo que guarda 7 (posición 1). q apunta "
     "al nodo que guarda 4 (posición 2). resultado apunta al nodo que guarda 7 (posición 1)."},
    {"q released after removing the first node, its address not reused",
     {{2}, nodo(0), liberado(), nodo(0)}, {{"raiz resultado", "0"}, {"q", "liberado"}}, {}, {-1},
     "La lista tiene 1 nodo: 2. raiz apunta al nodo que guarda 2 (posición 1). q es un puntero "
     "colgante: apunta a un nodo que ya se liberó. resultado apunta al nodo que guarda 2 "
     "(posición 1)."},
    {"q released, its address now the first node's", {{5, 2}, nodo(0), reusada(0), {}},
     {{"raiz", "0"}, {"q", "liberado"}}, {}, {0},
     "La lista tiene 2 nodos: 5, 2. raiz apunta al nodo que guarda 5 (posición 1). q es un "
     "puntero colgante: apunta a un nodo que ya se liberó; esa memoria es ahora la del nodo que "
     "guarda 5 (posición 1)."},
    {"q released, its address now the last node's", {{5, 2, 9}, nodo(0), reusada(2), nodo(1)},
     {{"raiz", "0"}, {"resultado", "1"}, {"q", "liberado"}}, {}, {2},
     "La lista tiene 3 nodos: 5, 2, 9. raiz apunta al nodo que guarda 5 (posición 1). q es un "
     "puntero colgante: apunta a un nodo que ya se liberó; esa memoria es ahora la del nodo que "
     "guarda 9 (posición 3). resultado apunta al nodo que guarda 2 (posición 2)."},
    {"after borrLista: raiz null beside nothing, q released", {{}, Donde{}, liberado(), {}},
     {{"q", "liberado"}}, {"raiz"}, {-1},
     "La lista está vacía. raiz es null. q es un puntero colgante: apunta a un nodo que ya se "
     "liberó."},
    {"q and p on one released node: one box, both names on it",
     {{2}, nodo(0), liberado(), {}, {{"p", liberado()}}},
     {{"raiz", "0"}, {"q p", "liberado"}}, {}, {-1},
     "La lista tiene 1 nodo: 2. raiz apunta al nodo que guarda 2 (posición 1). q es un puntero "
     "colgante: apunta a un nodo que ya se liberó. p es un puntero colgante: apunta a un nodo "
     "que ya se liberó."},
    {"raiz and q on two released nodes: a box each", {{}, liberado(3), liberado(2), {}, {{"p", Donde{}}}},
     {{"raiz", "liberado"}, {"q", "liberado"}}, {"p"}, {-1, -1},
     "La lista está vacía. raiz es un puntero colgante: apunta a un nodo que ya se liberó. q es "
     "un puntero colgante: apunta a un nodo que ya se liberó. p es null."},
    {"two long labels on the last nodes of a row",
     {{1, 2, 3, 4, 5, 6, 7}, nodo(5), nodo(6), nodo(5), {{"p", nodo(6)}}},
     {{"raiz resultado", "5"}, {"q p", "6"}}, {}, {},
     "La lista tiene 7 nodos: 1, 2, 3, 4, 5, 6, 7. raiz apunta al nodo que guarda 6 (posición "
     "6). q apunta al nodo que guarda 7 (posición 7). p apunta al nodo que guarda 7 (posición "
     "7). resultado apunta al nodo que guarda 6 (posición 6)."},
    {"a long chain wraps, its labels on later rows",
     {veinte, nodo(0), nodo(13), nodo(19)},
     {{"raiz", "0"}, {"q", "13"}, {"resultado", "19"}}, {}, {},
     "La lista tiene 20 nodos: -32768, 1, 2, 3, 4, 5, 6, 7, 8, 9 y 10 más. raiz apunta al nodo "
     "que guarda -32768 (posición 1). q apunta al nodo que guarda 13 (posición 14). resultado "
     "apunta al nodo que guarda 32767 (posición 20)."},
};
// clang-format on

// Each case at the default width, and at widths the page gives it: a phone's
// (two nodes a row), a narrower one (one node a row) and a laptop's.
TEST(Svg, EachFotoDrawsItsNodesLabelsAndReleasedBoxes) {
    // Width 0 asks for the default, which the limit further down takes to be at most 900. An
    // ASSERT in these loops leaves the whole test, so it is kept for what later lines index or
    // divide the work by; the rest are EXPECTs, and one run reports as many differences as it can.
    for (const int anchoDado : {0, 294, 200, 700})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + ", width " + std::to_string(anchoDado));
            const std::string svg = traza::dibujarSvg(c.foto, "", anchoDado);
            const Dibujo d(svg);
            ASSERT_GT(d.size(), 0u);
            EXPECT_EQ(d[0].nombre, "svg");
            // The same sentence has to be in three places: what alternativa returns, the root's
            // aria-label and the one title element.
            EXPECT_EQ(traza::alternativa(c.foto), c.alternativa);
            EXPECT_EQ(d[0]["aria-label"], c.alternativa);
            const std::vector<int> titulos = d.todos("title", "");
            ASSERT_EQ(titulos.size(), 1u);
            EXPECT_EQ(d[titulos[0]].texto, c.alternativa);
            const double ancho = d[0].num("width");
            const double alto = d[0].num("height");
            // Readable without zooming out: a long chain wraps instead of growing,
            // within the width given.
            EXPECT_LE(ancho, anchoDado > 0 ? anchoDado : 900);
            dentroDelLienzo(d);

            // The nodes in chain order, each value in a text of its own inside its box.
            const std::vector<int> nodos = d.todos("g", "nodo");
            // The sizes must agree before the loop, because node i of the drawing is compared with
            // valores[i].
            ASSERT_EQ(nodos.size(), c.foto.valores.size());
            std::vector<Rect> cajas;
            std::vector<Rect> enteros;  // each node's box and its prox
            for (std::size_t i = 0; i < nodos.size(); i++) {
                EXPECT_EQ(d[nodos[i]]["data-nodo"], std::to_string(i));
                const int rect = d.dentro(nodos[i], "rect", "caja");
                const int valor = d.dentro(nodos[i], "text", "valor");
                ASSERT_NE(rect, -1);
                ASSERT_NE(valor, -1);
                cajas.push_back(d.rect(rect));
                const int prox = d.dentro(nodos[i], "rect", "prox");
                ASSERT_NE(prox, -1);
                const Rect r = d.rect(prox);
                // Spans from the value box's left side to the right side of its prox. With a value
                // box at x = 20 and a prox at x = 80, 30 wide, the whole is 80 + 30 - 20 = 90
                // wide. The connectors between rows are checked against this, so that they cannot
                // cut through a prox either.
                enteros.push_back({cajas[i].x, cajas[i].y, r.x + r.ancho - cajas[i].x, r.alto});
                EXPECT_EQ(d[valor].texto, std::to_string(c.foto.valores[i]));
                const Rect texto = d.caja(valor);
                // Two opposite corners are enough: if both are inside the box, the whole text is.
                EXPECT_TRUE(cajas[i].contiene(texto.x, texto.y) &&
                            cajas[i].contiene(texto.x + texto.ancho, texto.y + texto.alto))
                    << "the value of node " << i << " spills out of its box";
                EXPECT_EQ(d.dentro(nodos[i], "line", "fin") != -1, i + 1 == nodos.size())
                    << "only the last node's pointer is crossed out, not node " << i << "'s";
                EXPECT_LE(cajas[i].x + cajas[i].ancho, ancho);
                EXPECT_LE(cajas[i].y + cajas[i].alto, alto);
            }
            // Each arrow of the chain ends on the left side of the next box.
            const std::regex ultimoPunto("(-?[0-9.]+),(-?[0-9.]+)\"?$");
            // alcanzado[j] becomes true once some arrow ends on the left side of box j. Lines join
            // nodes within a row and polylines go from one row to the next; both mark the same
            // vector, which is checked after them.
            std::vector<bool> alcanzado(cajas.size(), false);
            {
                const std::string clase = "enlace";
                for (const int i : d.todos("line", clase)) {
                    for (std::size_t j = 0; j < cajas.size(); j++) {
                        // The x values are compared exactly, with no tolerance, so the writer must
                        // print an arrow's end and its box's side as the same number. The y may be
                        // anywhere on that side.
                        alcanzado[j] =
                            alcanzado[j] || (d[i].num("x2") == cajas[j].x &&
                                             cajas[j].contiene(d[i].num("x2"), d[i].num("y2")));
                    }
                }
                // Between rows: from the prox of the row's last node, around
                // the boxes, never through one, into the next row's first.
                for (const int i : d.todos("polyline", clase)) {
                    std::smatch fin;
                    const std::string puntos = d[i]["points"];
                    ASSERT_TRUE(std::regex_search(puntos, fin, ultimoPunto));
                    const double x = std::atof(fin[1].str().c_str());
                    const double y = std::atof(fin[2].str().c_str());
                    // cajas.size() stands for no box found. The check after the loop also rules
                    // out 0, since the connector's origin is node hacia - 1 and that would wrap
                    // around for the first node.
                    std::size_t hacia = cajas.size();
                    for (std::size_t j = 0; j < cajas.size(); j++) {
                        if (x == cajas[j].x && cajas[j].contiene(x, y)) {
                            alcanzado[j] = true;
                            hacia = j;
                        }
                    }
                    ASSERT_TRUE(hacia > 0 && hacia < cajas.size()) << puntos;
                    std::vector<std::pair<double, double>> p;
                    std::istringstream pares(puntos);
                    // Reads "x,y" pairs separated by spaces: ignore() skips the comma, and the
                    // extraction skips the blanks before the next x. "10,20 30,40" gives (10, 20)
                    // and (30, 40), and the loop ends when the text runs out.
                    for (double px, py; pares >> px && pares.ignore() && pares >> py;) {
                        p.emplace_back(px, py);
                    }
                    ASSERT_GE(p.size(), 2u) << puntos;
                    EXPECT_TRUE(enteros[hacia - 1].contiene(p[0].first, p[0].second))
                        << "the connector to node " << hacia << " starts at (" << p[0].first << ", "
                        << p[0].second << "), not on node " << hacia - 1;
                    for (std::size_t k = 1; k < p.size(); k++) {
                        for (std::size_t j = 0; j < cajas.size(); j++) {
                            // The first segment starts inside the prox of node hacia - 1, so that
                            // node alone is excused, and for k = 1 alone. Later segments may not
                            // go back into it. The destination needs no exception: the connector
                            // stops on its left side, and entraEn does not count touching a side
                            // as entering.
                            EXPECT_FALSE((k > 1 || j != hacia - 1) &&
                                         entraEn(enteros[j], p[k - 1].first, p[k - 1].second,
                                                 p[k].first, p[k].second))
                                << "the connector to node " << hacia << " crosses node " << j
                                << ": " << puntos;
                        }
                    }
                }
            }
            // Starts at 1 because the chain has no arrow to its first node; raiz's label points at
            // it instead, when there is one.
            for (std::size_t j = 1; j < cajas.size(); j++) {
                EXPECT_TRUE(alcanzado[j]) << "no arrow reaches node " << j;
            }
            // An arrow for each pair of neighbours and no more. The empty chain is a case apart
            // because size() is unsigned, and 0 - 1 would be a huge number.
            EXPECT_EQ(d.todos("line", "enlace").size() + d.todos("polyline", "enlace").size(),
                      cajas.empty() ? 0 : cajas.size() - 1);

            // The labels: one per node they point at, each arrow down to its box,
            // and no label over another label or another label's arrow.
            const std::vector<int> punteros = d.todos("g", "puntero");
            ASSERT_EQ(punteros.size(), c.etiquetas.size());
            std::vector<Rect> textos;
            std::vector<std::pair<double, Rect>> flechas;  // x, and the span from y1 to y2
            for (const Etiqueta& esperada : c.etiquetas) {
                SCOPED_TRACE(esperada.punteros);
                // Found by its names and not by its order, since the writer may place the labels
                // in another order than the case lists them.
                int hallada = -1;
                for (const int p : punteros) {
                    if (d[p]["data-punteros"] == esperada.punteros) {
                        hallada = p;
                    }
                }
                ASSERT_NE(hallada, -1);
                EXPECT_EQ(d[hallada]["data-destino"], esperada.destino);
                const int texto = d.dentro(hallada, "text", "etiqueta");
                const int flecha = d.dentro(hallada, "line", "flecha");
                ASSERT_NE(texto, -1);
                ASSERT_NE(flecha, -1);
                // data-punteros separates the names with spaces, but the text drawn joins them
                // with commas: "raiz q resultado" is written "raiz,q,resultado".
                std::string escrito = esperada.punteros;
                for (char& ch : escrito) {
                    ch = ch == ' ' ? ',' : ch;
                }
                EXPECT_EQ(d[texto].texto, escrito);
                const Elemento& l = d[flecha];
                EXPECT_EQ(l.num("x1"), l.num("x2")) << "the arrow goes straight down";
                EXPECT_LT(l.num("y1"), l.num("y2"));
                Rect destino{};
                if (std::string(esperada.destino) == "liberado") {
                    int caja = -1;
                    // A released node has no index, so its box is found by the names of the
                    // pointers on it. With raiz and q on two released nodes, both labels have the
                    // destination "liberado", and only the names tell which box belongs to which.
                    for (const int g : d.todos("g", "liberado")) {
                        if (d[g]["data-punteros"] == esperada.punteros) {
                            caja = d.dentro(g, "rect", "caja");
                        }
                    }
                    ASSERT_NE(caja, -1);
                    destino = d.rect(caja);
                    EXPECT_NE(l["stroke-dasharray"], "") << "a dangling pointer's arrow is dashed";
                } else {
                    destino = cajas.at(std::stoul(esperada.destino));
                }
                EXPECT_EQ(l.num("y2"), destino.y) << "the arrow ends on the top of its box";
                EXPECT_GE(l.num("x2"), destino.x);
                EXPECT_LE(l.num("x2"), destino.x + destino.ancho);
                const Rect t = d.caja(texto);
                // caja puts a text's bottom 2 below its baseline, and 1 px of overlap is allowed,
                // so the baseline must be at least 1 px above the arrow's start.
                EXPECT_LE(t.y + t.alto, l.num("y1") + 1) << "the label stands above its arrow";
                EXPECT_LE(t.x, l.num("x1"));
                EXPECT_LE(t.x + t.ancho, ancho);
                EXPECT_GE(t.y, 0);
                textos.push_back(t);
                // The arrow is kept as a rectangle of width 0, so that cruza can compare it with
                // the labels.
                flechas.push_back(
                    {l.num("x1"), {l.num("x1"), l.num("y1"), 0, l.num("y2") - l.num("y1")}});
            }
            // Goes over the ordered pairs, because the second check is not symmetric: label j on
            // arrow i is a different fault from label i on arrow j. A label and its own arrow are
            // left out; they were compared above.
            for (std::size_t i = 0; i < textos.size(); i++) {
                for (std::size_t j = 0; j < textos.size(); j++) {
                    if (i != j) {
                        EXPECT_FALSE(textos[i].cruza(textos[j])) << "labels " << i << " and " << j;
                        EXPECT_FALSE(textos[j].cruza(flechas[i].second))
                            << "label " << j << " is on the arrow of label " << i;
                    }
                }
            }

            // The null pointers beside the chain, after its last box; on an
            // empty list, where its first box would be.
            const std::vector<int> nulos = d.todos("text", "nulo");
            ASSERT_EQ(nulos.size(), c.nulos.size());
            // An empty chain has no box to measure from, so a list of one node is drawn at the
            // same width, and the first null text must start where that node's box does.
            if (cajas.empty() && !nulos.empty()) {
                const Dibujo conUno(traza::dibujarSvg({{1}, nodo(0), {}, {}}, "", anchoDado));
                const std::vector<int> uno = conUno.todos("g", "nodo");
                ASSERT_EQ(uno.size(), 1u);
                EXPECT_EQ(d.caja(nulos[0]).x, conUno.rect(conUno.dentro(uno[0], "rect", "caja")).x);
            }
            for (std::size_t i = 0; i < nulos.size(); i++) {
                EXPECT_EQ(d[nulos[i]]["data-punteros"], c.nulos[i]);
                EXPECT_EQ(d[nulos[i]].texto, c.nulos[i] + " = null");
                const Rect t = d.caja(nulos[i]);
                // Decides from the drawing itself which of two layouts was used: a text whose top
                // is below the last box has gone to a line of its own. That is accepted only when
                // a width was given; at the default width the text must fit beside the box.
                if (!cajas.empty() && t.y > cajas.back().y + cajas.back().alto) {
                    // No room beside the last box: the next line, from the left.
                    EXPECT_GT(anchoDado, 0);
                    EXPECT_LE(t.x, cajas.back().x);
                } else if (!cajas.empty()) {
                    // Beside the chain means to the right of the last value box and within its
                    // height, so that the text reads as being on the same row.
                    EXPECT_GT(t.x, cajas.back().x + cajas.back().ancho);
                    EXPECT_GE(t.y, cajas.back().y);
                    EXPECT_LE(t.y + t.alto, cajas.back().y + cajas.back().alto);
                }
                if (i > 0) {
                    EXPECT_FALSE(t.cruza(d.caja(nulos[i - 1])));
                }
                EXPECT_LE(t.x + t.ancho, ancho);
            }

            // The released nodes, drawn apart below the chain and crossed out,
            // and the sentence about reuse exactly when a node took the address.
            const std::vector<int> liberados = d.todos("g", "liberado");
            ASSERT_EQ(liberados.size(), c.liberados.size());
            const std::vector<int> reusos = d.todos("text", "reuso");
            // Counts the reuse sentences matched so far. They are taken in the same order as the
            // released boxes that need one, and any left over at the end is an error.
            std::size_t reusados = 0;
            for (std::size_t i = 0; i < liberados.size(); i++) {
                const int g = liberados[i];
                const int caja = d.dentro(g, "rect", "caja");
                ASSERT_NE(caja, -1);
                for (const Rect& r : cajas) {
                    // Compared with each node's box and not just the last, since the rows of a
                    // wrapped chain end at different heights.
                    EXPECT_GT(d.rect(caja).y, r.y + r.alto)
                        << "the released box is below the chain";
                }
                EXPECT_NE(d.dentro(g, "line", "tachado"), -1);
                const int marca = d.dentro(g, "text", "marca");
                ASSERT_NE(marca, -1);
                EXPECT_EQ(d[marca].texto, "liberado");
                const int ocupante = c.liberados[i];
                // For a box that was not reused the attribute must be missing or empty, which is
                // what "" checks.
                EXPECT_EQ(d[g]["data-ocupante"], ocupante < 0 ? "" : std::to_string(ocupante));
                // The occupied node names the pointers of the released box, and the other nodes
                // name nothing; with -1 no j matches, so all must be empty. Since each released
                // box is compared with all the nodes, a case with a reused address can have just
                // that one released box.
                for (std::size_t j = 0; j < nodos.size(); j++) {
                    EXPECT_EQ(d[nodos[j]]["data-reusado-por"],
                              static_cast<int>(j) == ocupante ? d[g]["data-punteros"] : "");
                }
                if (ocupante >= 0) {
                    ASSERT_LT(reusados, reusos.size());
                    const Elemento& frase = d[reusos[reusados++]];
                    EXPECT_EQ(frase["data-ocupante"], std::to_string(ocupante));
                    // The sentence may be split into tspan lines to fit the width, so it is put
                    // together with contenido before comparing.
                    EXPECT_EQ(d.contenido(reusos[reusados - 1]),
                              "esa memoria guarda ahora el " +
                                  traza::nodoEn(c.foto, static_cast<std::size_t>(ocupante)));
                }
            }
            EXPECT_EQ(reusos.size(), reusados) << "a reuse sentence where no address was reused";
        }
}

// At a stop, each Nodo** is written beside the chain, within the drawing
// (alone when the chain is empty), and its text alternative says it too.
TEST(Svg, EachNodoDobleIsWrittenBesideTheChainAndInTheAlternative) {
    // Here enlaces pairs the name of each Nodo** with the place it points at: the prox of node 0,
    // raiz itself, or nothing. Both lists stay alive as locals because the cases below hold
    // references to them and not copies.
    Foto dos;
    dos.valores = {3, 4};
    dos.raiz = nodo(0);
    dos.enlaces = {{"enlace", destino(traza::Destino::prox, 0)},
                   {"e (de f)", destino(traza::Destino::raiz)}};
    Foto vacia;
    vacia.enlaces = {{"enlace", destino(traza::Destino::nulo)}};
    const struct {
        const char* caso;
        const Foto& foto;
        std::vector<std::string> textos;  // the doble texts, in order
        // It begins with a space, so comparing it with the end of the alternative also checks that
        // the sentences are separated from the one before.
        std::string frases;               // the alternative's end
    } casos[] = {
        {"a chain of two",
         dos,
         {"enlace = &prox del nodo [3|*] (posición 1)", "e (de f) = &raiz"},
         " enlace apunta al prox del nodo que guarda 3 (posición 1). e (de f) apunta a raiz."},
        {"an empty chain", vacia, {"enlace = null"}, " enlace es null."},
    };
    // 294 is the narrow width at which the other tests draw too. The texts must be whole and in
    // order at both widths, each in a single element, since only the text's own words are compared
    // and not those of a tspan.
    for (const int anchoDado : {0, 294})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(c.caso) + ", width " + std::to_string(anchoDado));
            const Dibujo d(traza::dibujarSvg(c.foto, "", anchoDado));
            std::vector<std::string> textos;
            for (const int t : d.todos("text", "doble")) {
                textos.push_back(d[t].texto);
            }
            EXPECT_EQ(textos, c.textos);
            dentroDelLienzo(d);
            const std::string alternativa = traza::alternativa(c.foto, "");
            // The size is compared first: if the alternative were shorter than the expected end,
            // the unsigned subtraction would wrap around and compare() would throw.
            EXPECT_TRUE(alternativa.size() >= c.frases.size() &&
                        alternativa.compare(alternativa.size() - c.frases.size(), c.frases.size(),
                                            c.frases) == 0)
                << "the alternative ends «" << alternativa << "», not «" << c.frases << "»";
        }
}

// Two different nodes outside the chain are two boxes, each under its own
// pointer, with its own value.
TEST(Svg, TwoNodesOutsideTheChainAreTwoBoxes) {
    // Two different values, 7 and 8, so that joining the nodes into one box, or swapping their
    // values, changes what is found.
    const Foto foto{
        {3}, nodo(0), fueraCon(7, Donde::aNulo), {}, {{"p", fueraCon(8, Donde::aNulo)}}};
    const Dibujo d(traza::dibujarSvg(foto));
    const std::vector<int> cajas = d.todos("g", "fuera");
    ASSERT_EQ(cajas.size(), 2u) << "q and p point at two nodes outside the chain";
    std::vector<std::string> vistas;
    for (const int g : cajas) {
        vistas.push_back(d[g]["data-punteros"] + "=" + d[d.dentro(g, "text", "valor")].texto);
    }
    // Sorted before comparing, so the test does not fix the order in which the boxes are drawn.
    std::sort(vistas.begin(), vistas.end());
    EXPECT_EQ(vistas, (std::vector<std::string>{"p=8", "q=7"}));
}

// A live node outside the chain (a stop of traza --lineas): one box of its own
// below the chain, with the names of all its pointers over it, marked «fuera
// de la cadena», and its prox drawn: an arrow that ends on the node it points
// at, or the last node's slash.
TEST(Svg, ANodeOutsideTheChainIsABoxWithItsProxArrow) {
    struct CasoFuera {
        const char* caso;
        Foto foto;
        const char* punteros;  // over the outside box
        int hacia;             // the node its prox points at, or -1 for null
    };
    // Each case must have a local in first place, since the checks below read the expected value
    // and sentence from locales[0]. In the third case q and p hold the same place, so they must
    // share one box and one label, and the prox arrow goes to index 6, the last of the seven
    // nodes.
    const CasoFuera casosFuera[] = {
        {"a new node, its prox on the first",
         {{3, 2}, nodo(0), nodo(1), {}, {{"p", fueraCon(7, Donde::aNodo, 0)}}},
         "p",
         0},
        {"a new node, its prox null",
         {{3}, nodo(0), nodo(0), {}, {{"p", fueraCon(7, Donde::aNulo)}}},
         "p",
         -1},
        {"q and p on the node just unlinked, its prox on the new first",
         {{2, 5, 6, 8, 9, 10, 11},
          nodo(0),
          fueraCon(1, Donde::aNodo, 6),
          {},
          {{"p", fueraCon(1, Donde::aNodo, 6)}}},
         "q p",
         6},
    };
    for (const int anchoDado : {0, 294})
        for (const CasoFuera& c : casosFuera) {
            SCOPED_TRACE(std::string(c.caso) + ", width " + std::to_string(anchoDado));
            const Dibujo d(traza::dibujarSvg(c.foto, "", anchoDado));
            const std::vector<int> cajas = d.todos("g", "fuera");
            ASSERT_EQ(cajas.size(), 1u) << "one box for the node, however many point at it";
            const int g = cajas[0];
            EXPECT_EQ(d[g]["data-punteros"], c.punteros);
            const int caja = d.dentro(g, "rect", "caja");
            const int valor = d.dentro(g, "text", "valor");
            const int marca = d.dentro(g, "text", "marca");
            ASSERT_NE(caja, -1);
            ASSERT_NE(valor, -1);
            ASSERT_NE(marca, -1);
            const Rect r = d.rect(caja);
            EXPECT_EQ(d[valor].texto, std::to_string(c.foto.locales[0].second.valor));
            EXPECT_EQ(d[marca].texto, "fuera de la cadena");
            for (const int n : d.todos("g", "nodo")) {
                const Rect en = d.rect(d.dentro(n, "rect", "caja"));
                // Strictly below each node, so on a wrapped chain the box has to clear the last
                // row too.
                EXPECT_GT(r.y, en.y + en.alto) << "the outside box is below the chain";
            }
            // Its label's arrow ends on the top of its box.
            int etiqueta = -1;
            for (const int p : d.todos("g", "puntero")) {
                // Takes the label whose destination is an outside node; labels on the chain carry
                // a node's index there. With a single outside box, at most one such label is
                // expected.
                if (d[p]["data-destino"] == "fuera") {
                    etiqueta = p;
                }
            }
            ASSERT_NE(etiqueta, -1);
            EXPECT_EQ(d[etiqueta]["data-punteros"], c.punteros);
            const Elemento& flecha = d[d.dentro(etiqueta, "line", "flecha")];
            EXPECT_EQ(flecha.num("y2"), r.y);
            EXPECT_TRUE(r.contiene(flecha.num("x2"), flecha.num("y2")));
            // Its prox.
            const int enlace = d.dentro(g, "line", "enlace");
            // A null prox is drawn as a slash and a non-null one as an arrow, never both, so each
            // branch also checks that the other sign is missing.
            if (c.hacia < 0) {
                EXPECT_EQ(enlace, -1);
                EXPECT_NE(d.dentro(g, "line", "fin"), -1) << "a null prox is crossed out";
            } else {
                ASSERT_NE(enlace, -1) << "no prox arrow";
                EXPECT_EQ(d.dentro(g, "line", "fin"), -1);
                const int destino = d.todos("g", "nodo").at(static_cast<std::size_t>(c.hacia));
                const Rect en = d.rect(d.dentro(destino, "rect", "caja"));
                // Any point of the box or its edges will do, unlike the chain's own arrows, which
                // must end on the left side: this one comes up from below, and its target may be
                // in any row.
                EXPECT_TRUE(en.contiene(d[enlace].num("x2"), d[enlace].num("y2")))
                    << "the prox arrow ends at (" << d[enlace]["x2"] << ", " << d[enlace]["y2"]
                    << "), not on node " << c.hacia;
                EXPECT_TRUE(d.rect(d.dentro(g, "rect", "prox"))
                                .contiene(d[enlace].num("x1"), d[enlace].num("y1")))
                    << "it starts in the box's prox";
            }
            // Each pointer's sentence, as the text diagram writes it.
            const std::vector<int> frases = d.todos("text", "fuera");
            // One sentence for each local and one more if q is outside too; the comparison adds 1
            // or 0. The third case has q and p there and needs 2. The local's sentence is then the
            // last, which is why back() is the one compared.
            ASSERT_EQ(frases.size(), c.foto.locales.size() + (c.foto.q.estado == Donde::fuera));
            EXPECT_EQ(d.contenido(frases.back()),
                      c.foto.locales[0].first + " = " +
                          traza::fueraDeLaCadena(c.foto, c.foto.locales[0].second));
            EXPECT_LE(d[0].num("width"), anchoDado > 0 ? anchoDado : 900);
            dentroDelLienzo(d);
        }

    // Two nodes outside the chain, the second's prox on the first (loBorramos
    // holding both): the arrow ends on the first one's box.
    Foto dos{{3},
             nodo(0),
             nodo(0),
             {},
             {{"p", fueraCon(4, Donde::aNodo, 0)}, {"s", fueraCon(9, Donde::aFuera)}}};
    // s says only that its prox is on some outside node, without telling which, and p's box is the
    // only other one. The boxes are taken in drawing order, p's first, so cajas[1] is the one
    // whose arrow is checked.
    const Dibujo d(traza::dibujarSvg(dos));
    const std::vector<int> cajas = d.todos("g", "fuera");
    ASSERT_EQ(cajas.size(), 2u);
    const int enlace = d.dentro(cajas[1], "line", "enlace");
    ASSERT_NE(enlace, -1) << "the second outside node has no prox arrow";
    EXPECT_TRUE(d.rect(d.dentro(cajas[0], "rect", "caja"))
                    .contiene(d[enlace].num("x2"), d[enlace].num("y2")))
        << "its arrow ends at (" << d[enlace]["x2"] << ", " << d[enlace]["y2"] << ")";
}

// Steps traced one line at a time, as the page traces them.
std::vector<traza::Paso> pasosDe(const std::string& texto) {
    // The first entry is the session's state before any line is read, so a text with n valid
    // operations gives n + 1 steps.
    traza::Sesion sesion;
    std::vector<traza::Paso> pasos = {sesion.ultimo()};
    std::istringstream lineas(texto);
    std::string linea;
    while (std::getline(lineas, linea)) {
        // Only lines that produce a step are kept. A line with any other result adds nothing, so
        // ultimo() is not copied twice for the same step.
        if (sesion.trazarLinea(linea) == traza::Sesion::Resultado::paso) {
            pasos.push_back(sesion.ultimo());
        }
    }
    return pasos;
}

// A file that cannot be opened gives "", so a drawing that traza did not write shows up as a
// difference from the expected one.
std::string leido(const std::string& ruta) {
    std::ifstream archivo(ruta);
    std::ostringstream texto;
    texto << archivo.rdbuf();
    return texto.str();
}

// traza --svg DIR prints what traza prints and writes each step's drawing, the
// one the SVG writer makes from that step's Foto.
TEST(Svg, TrazaWritesTheDrawingOfEachStep) {
    struct Entrada {
        const char* argumento;  // after --svg DIR
        std::string texto;
    };
    // With no argument traza traces its demonstration, so the expected steps come from
    // kDemostracion; with " -" it reads the operations from its standard input. The space is part
    // of the argument because it is pasted straight onto the command.
    const Entrada entradas[] = {
        {"", traza::kDemostracion},
        // loEncuentro 2 leaves q on the first node, which loBorramos 1 releases.
        {" -",
         "insUltimo 1\ninsUltimo 2\nloEncuentro 2\n\nloBorramos 1\ninsPrimero 5\nborrLista\n"},
    };
    for (const Entrada& e : entradas) {
        SCOPED_TRACE(e.texto);
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char plantilla[] = "/tmp/svg_test.XXXXXX";
        ASSERT_NE(mkdtemp(plantilla), nullptr);
        const std::string carpeta = plantilla;
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the command reads it.
        std::ofstream(carpeta + "/entrada") << e.texto;
        const std::string traza = "'" + std::string(TRAZA_PATH) + "'";
        // The input is redirected only for the case that reads it. The file is written in both
        // cases, and removed at the end in both.
        const std::string entrada = *e.argumento ? " <" + carpeta + "/entrada" : "";
        const Salida conSvg = salidaDe(traza + " --svg " + carpeta + e.argumento + entrada);
        // The same run without --svg. Comparing the two outputs shows that asking for drawings
        // changes nothing in what is printed.
        const Salida sola = salidaDe(traza + e.argumento + entrada);
        EXPECT_EQ(WEXITSTATUS(conSvg.estado), traza::kBien);
        EXPECT_EQ(conSvg.texto, sola.texto);
        // The same text is traced again inside this process, and each file must be equal to the
        // drawing of its step, byte for byte.
        const std::vector<traza::Paso> pasos = pasosDe(e.texto);
        for (const traza::Paso& paso : pasos) {
            const std::string archivo = carpeta + "/paso-" + std::to_string(paso.numero) + ".svg";
            EXPECT_EQ(leido(archivo), paso.svg()) << archivo;
            // Each file is removed once compared, so that the directory is empty at the end if
            // traza wrote nothing else.
            std::remove(archivo.c_str());
        }
        // After borrLista, enlacecl's q is null where enlacepr's dangles:
        // the drawing says so below, as the text does.
        const traza::Paso& ultimo = pasos.back();
        const std::vector<int> notas = Dibujo(ultimo.svg()).todos("text", "nota");
        // Chosen by the last operation and not by the input, so either input may end in borrLista.
        // Any other ending must have no note at all.
        if (ultimo.operacion == "borrLista") {
            ASSERT_EQ(notas.size(), 1u);
            EXPECT_EQ(Dibujo(ultimo.svg())[notas[0]].texto, "(en list, q es null)");
            EXPECT_NE(ultimo.texto.find("\n(en list, q es null)\n"), std::string::npos);
            const std::string alternativa = ultimo.alternativa();
            // " En list, q es null." is 20 bytes long, with no accented letters, so the last 20
            // bytes are the whole sentence and the space before it.
            EXPECT_EQ(alternativa.substr(alternativa.size() - 20), " En list, q es null.");
        } else {
            EXPECT_TRUE(notas.empty());
        }
        EXPECT_FALSE(std::ifstream(carpeta + "/paso-" + std::to_string(pasos.size()) + ".svg"))
            << "a drawing for a step that was not traced";
        std::remove((carpeta + "/entrada").c_str());
        // rmdir fails on a directory that is not empty, so any file beyond the input and the
        // compared drawings is caught here, whatever its name.
        EXPECT_EQ(rmdir(carpeta.c_str()), 0) << "traza wrote more files than steps";
    }
}

// A node outside the chain, in the text alternative: by its value, and where
// its prox points, in words.
TEST(Svg, ANodeOutsideTheChainIsSaidInWords) {
    // One case for each place an outside node's prox can point at: null, a node of the chain, or
    // another outside node. Index 1 is said as position 2, because the positions in words count
    // from 1.
    const struct {
        Donde donde;
        const char* frase;
    } casos[] = {
        {fueraCon(7, Donde::aNulo),
         "p apunta a un nodo fuera de la cadena que guarda 7, y su prox es null."},
        {fueraCon(7, Donde::aNodo, 1),
         "p apunta a un nodo fuera de la cadena que guarda 7, y su prox apunta al nodo que "
         "guarda 4 (posición 2)."},
        {fueraCon(7, Donde::aFuera),
         "p apunta a un nodo fuera de la cadena que guarda 7, y su prox apunta a otro nodo fuera "
         "de la cadena."},
    };
    for (const auto& c : casos) {
        const Foto foto{{3, 4}, nodo(0), Donde{}, {}, {{"p", c.donde}}};
        // The sentence is checked twice: by itself, and as a part of the whole alternative, where
        // p is one of the list's locals.
        EXPECT_EQ(traza::fraseDe(foto, "p", c.donde), c.frase);
        EXPECT_NE(traza::alternativa(foto).find(c.frase), std::string::npos)
            << traza::alternativa(foto);
    }
}

// What the page's live region says of each step: the call, what it returned
// and the text alternative, once, each node named by its value, with no box
// symbols, whatever the step (the start, a result, null, a released address
// reused, enlacecl's q apart after borrLista).
TEST(PasoEnPalabras, EachStepIsSaidOnceInWords) {
    const std::vector<traza::Paso> pasos = pasosDe(
        "insUltimo 1\ninsUltimo 2\nloBorramos 1\ninsPrimero 5\nloEncuentro 2\n"
        "loEncuentro 9\nvacia\nimprimir\nborrLista\n");
    // The starting step and one for each of the nine lines. The cases index pasos by number, so
    // step k is the result of line k, and a line that gave no step would shift the ones after it.
    ASSERT_EQ(pasos.size(), 10u);
    const struct {
        std::size_t paso;
        const char* dicho;  // the whole of it, or its start when it ends in "…"
    } casos[] = {
        {0,
         "Empiezan las listas: Lista lista en enlacepr y Lista list en enlacecl. La lista está "
         "vacía. raiz es null. q es null."},
        {1,
         "insUltimo(1, lista) en enlacepr y list.insUltimo(1) en enlacecl: agrega un nodo "
         "nuevo con 1 al final. No devuelve nada. La lista tiene 1 nodo: 1. raiz apunta al "
         "nodo que guarda 1 (posición 1). q es null."},
        {4,
         "insPrimero(5, lista) en enlacepr y list.insPrimero(5) en enlacecl: pone un nodo "
         "nuevo con 5 al frente. No devuelve nada. La lista tiene 2 nodos: 5, 2. raiz apunta "
         "al nodo que guarda 5 (posición 1). q es un puntero colgante: apunta a un nodo que ya "
         "se liberó; esa memoria es ahora la del nodo que guarda 5 (posición 1)."},
        {5,
         "loEncuentro(2, lista) en enlacepr y list.loEncuentro(2) en enlacecl: busca el primer "
         "nodo que guarda 2. Devuelve un puntero al nodo que guarda 2 (posición 2). La lista "
         "tiene 2 nodos: 5, 2. raiz apunta al nodo que guarda 5 (posición 1). q apunta al nodo "
         "que guarda 5 (posición 1). resultado apunta al nodo que guarda 2 (posición 2)."},
        {6,
         "loEncuentro(9, lista) en enlacepr y list.loEncuentro(9) en enlacecl: busca el primer "
         "nodo que guarda 9. Devuelve null: ningún nodo. …"},
        {7,
         "vacia(lista) en enlacepr y list.vacia() en enlacecl: dice si la lista está vacía (1) "
         "o no (0). Devuelve 0. …"},
        {9,
         "borrLista(lista) en enlacepr y list.~Lista() en enlacecl: borra la lista entera (en "
         "enlacecl: el destructor y una Lista nueva). No devuelve nada. La lista está vacía. "
         "raiz es null. q es un puntero colgante: apunta a un nodo que ya se liberó. En list, "
         "q es null."},
    };
    for (const auto& c : casos) {
        const std::string dicho = pasos[c.paso].dicho();
        const std::string esperado = c.dicho;
        // rfind gives the byte where the final "…" starts, so what is compared is the text before
        // it, its last space included. For step 7 that ends in "Devuelve 0. ", and the list's
        // description after it is left free. If dicho is shorter, substr returns what there is and
        // the comparison fails without throwing.
        const std::size_t corte = esperado.rfind("…");
        if (corte == std::string::npos) {
            EXPECT_EQ(dicho, esperado) << "step " << c.paso;
        } else {
            EXPECT_EQ(dicho.substr(0, corte), esperado.substr(0, corte)) << "step " << c.paso;
        }
    }
    // Goes over all ten steps, also those with no expected text above, because these rules hold
    // whatever the step is.
    for (const traza::Paso& paso : pasos) {
        const std::string dicho = paso.dicho();
        EXPECT_EQ(dicho.find_first_of("[|*"), std::string::npos)
            << "step " << paso.numero << " is said with a box's symbols: «" << dicho << "»";
        const std::size_t alternativa = dicho.find(paso.alternativa());
        EXPECT_NE(alternativa, std::string::npos) << dicho;
        // Searches again from just after the first appearance. If there was none, npos + 1 wraps
        // to 0 and this search finds nothing either, so a missing alternative is reported once, by
        // the check before.
        EXPECT_EQ(dicho.find(paso.alternativa(), alternativa + 1), std::string::npos)
            << "step " << paso.numero << " says its drawing twice: «" << dicho << "»";
    }
    // The transcript keeps its boxes.
    EXPECT_NE(pasos[4].texto.find("esa memoria guarda ahora el nodo [5|*] (posición 1)"),
              std::string::npos)
        << pasos[4].texto;
}

}  // namespace
