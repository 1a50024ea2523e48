// Control over the global allocator, replaced in memoria.cpp for the tests.
#ifndef ENLACE_TESTS_MEMORIA_H
#define ENLACE_TESTS_MEMORIA_H

// The next operator new throws std::bad_alloc; the ones after it work again.
void fallarLaProximaReserva();

// How many blocks from operator new are not yet released.
long bloquesVivos();

#endif
