// Draws arbitrary lists: the fuzzer's bytes choose the values (up to 200
// nodes, so that the chain wraps into many rows), where raiz, q, the result
// and up to three locals point, and the note below, and each is drawn as SVG,
// as its text alternative and as the text diagram. Any crash or sanitizer
// report is a finding, and so is a drawing that is not one <svg> element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../nucleo/dibujo.h"

namespace {

// Reads the fuzzer's bytes in order; past their end, zeros.
class Bytes {
public:
    Bytes(const std::uint8_t* datos, std::size_t largo) : datos(datos), largo(largo) {}
    std::uint8_t uno() { return i < largo ? datos[i++] : 0; }
    std::string resto() {
        const std::string texto(reinterpret_cast<const char*>(datos) + i, largo - i);
        i = largo;
        return texto;
    }

private:
    const std::uint8_t* datos;
    std::size_t largo;
    std::size_t i = 0;
};

// A place that a pointer can hold in a list of n nodes, as the trace makes them.
traza::Donde donde(Bytes& b, std::size_t n) {
    traza::Donde d;
    const std::uint8_t tipo = b.uno();
    switch (tipo % 4) {
        case 1:
            if (n > 0) {
                d.estado = traza::Donde::nodo;
                d.posicion = b.uno() % n;
            }
            break;
        case 2:
            d.estado = traza::Donde::liberado;
            d.reusada = n > 0 && (tipo & 0x10) != 0;
            d.ocupante = n > 0 ? b.uno() % n : 0;
            d.liberacion = tipo >> 6;  // which released node: a few are enough to mix
            break;
        case 3:
            d.estado = traza::Donde::fuera;
            d.valor = static_cast<std::int16_t>(b.uno() << 8 | b.uno());
            d.enlace = static_cast<traza::Donde::Enlace>(
                b.uno() % (n > 0 ? 3 : 2) == 1 && n > 0 ? traza::Donde::aNodo
                : (tipo & 0x20) != 0                    ? traza::Donde::aFuera
                                                        : traza::Donde::aNulo);
            d.posicion = d.enlace == traza::Donde::aNodo ? b.uno() % n : 0;
            break;
        default:
            break;
    }
    return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    Bytes b(datos, largo);
    traza::Foto foto;
    const std::size_t n = b.uno() % 201;
    for (std::size_t i = 0; i < n; i++) {
        foto.valores.push_back(static_cast<std::int16_t>(b.uno() << 8 | b.uno()));
    }
    foto.raiz = donde(b, n);
    foto.q = donde(b, n);
    const std::uint8_t extras = b.uno();
    if (extras & 1) {
        foto.resultado = donde(b, n);
    }
    for (int i = 0; i < (extras >> 1) % 4; i++) {
        foto.locales.emplace_back(std::string(1, static_cast<char>('a' + i)), donde(b, n));
    }
    const std::string nota = b.resto();
    const std::string svg = traza::dibujarSvg(foto, nota);
    if (svg.rfind("<svg", 0) != 0 || svg.find("</svg>") == std::string::npos ||
        svg.find("<svg", 1) != std::string::npos) {
        std::abort();
    }
    traza::alternativa(foto, nota);
    traza::dibujar(foto);
    return 0;
}
