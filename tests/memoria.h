// Control over the global allocator, replaced in memoria.cpp for the tests.
#ifndef ENLACE_TESTS_MEMORIA_H
#define ENLACE_TESTS_MEMORIA_H

#include <functional>

// The next operator new throws std::bad_alloc; the ones after it work again.
void fallarLaProximaReserva();

struct Bloques {
    long reservados = 0;  // handed out by operator new
    long liberados = 0;   // taken back by operator delete
};

// The blocks that llamada allocates and releases, and only those: the count
// stops when it returns or throws, so the blocks GoogleTest allocates for a
// failed expectation, before or after, are never counted.
Bloques contarBloques(const std::function<void()>& llamada);

#endif
