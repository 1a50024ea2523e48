// What one value costs in memory in each list: the bytes a node asks operator
// new for, and the bytes the heap really grows by per node, measured over many
// nodes. Prints a Markdown table and a sentence for bench/README.md.
#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <forward_list>
#include <iostream>
#include <new>

#include "../comun/listas.h"

namespace {

std::size_t ultimoPedido = 0;  // the size of the last operator new

}  // namespace

void* operator new(std::size_t bytes) {
    ultimoPedido = bytes;
    void* bloque = std::malloc(bytes == 0 ? 1 : bytes);
    if (bloque == nullptr) {
        throw std::bad_alloc();
    }
    return bloque;
}

void operator delete(void* bloque) noexcept { std::free(bloque); }

void operator delete(void* bloque, std::size_t) noexcept { std::free(bloque); }

namespace {

struct Medida {
    std::size_t pedido;  // by one node
    long porNodo;        // heap growth, rounded to a byte
};

template <class L>
Medida medir() {
    constexpr int kNodos = 100000;
    Medida medida{};
    {
        L una;
        una.push_front(1);
        medida.pedido = ultimoPedido;
    }
    const std::size_t antes = mallinfo2().uordblks;
    {
        L l;
        for (int i = 0; i < kNodos; i++) {
            l.push_front(static_cast<std::int16_t>(i));
        }
        medida.porNodo = std::lround(static_cast<double>(mallinfo2().uordblks - antes) / kNodos);
    }
    return medida;
}

// The two programs' lists under forward_list's name for a front insertion.
template <class Enlace>
struct ConPushFront : Enlace {
    void push_front(std::int16_t x) { this->insPrimero(x); }
};

}  // namespace

int main() {
    const struct {
        const char* lista;
        Medida medida;
    } filas[] = {
        {"`enlacepr`", medir<ConPushFront<EnlacePr>>()},
        {"`enlacecl`", medir<ConPushFront<EnlaceCl>>()},
        {"`std::forward_list`", medir<std::forward_list<std::int16_t>>()},
    };
    std::cout << "| list | the value | a node: its `sizeof`, what `new` is asked for | heap per "
                 "node, measured |\n"
              << "|---|---:|---:|---:|\n";
    for (const auto& f : filas) {
        std::cout << "| " << f.lista << " | " << sizeof(std::int16_t) << " B | " << f.medida.pedido
                  << " B | " << f.medida.porNodo << " B |\n";
    }
    const std::size_t relleno = sizeof(pr::Nodo) - sizeof(std::int16_t) - sizeof(pr::Nodo*);
    std::cout << "\nA node holds the " << sizeof(std::int16_t) << "-byte value, " << relleno
              << " bytes of padding that put the " << sizeof(pr::Nodo*)
              << "-byte pointer `prox` on a multiple of " << alignof(pr::Nodo*)
              << ", and the pointer. The allocator then keeps a header of its own before"
              << " each block and rounds the block up to its alignment, so each value takes "
              << filas[0].medida.porNodo << " bytes of heap, "
              << filas[0].medida.porNodo / static_cast<long>(sizeof(std::int16_t))
              << " times its own size.\n";
}
