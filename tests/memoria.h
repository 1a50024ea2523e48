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

// From here on, in this process, each block operator new hands out has pages
// of its own, and a released block's pages are made unreadable and never
// handed out again: a read or write of a released node (a use after free)
// stops the process at once with SIGSEGV, and a second release of a block
// aborts it. Each says so on standard error with the line below, which the
// report of a crashed case looks for. Without AddressSanitizer only: under it
// this does nothing, since the sanitizer watches released blocks itself.
void vigilarLiberados();
constexpr const char* kUsoDeUnLiberado = "memoria: uso de un bloque ya liberado";
constexpr const char* kDobleLiberacion = "memoria: un bloque liberado dos veces";

#endif
