// The recycling of a list's released blocks, behind traza's replacement of the
// global operator new and delete (reciclaje.cpp).
//
// A program running alone gets back, for its next node, the block it has just
// released. traza allocates between two calls (its diagrams, its strings), so
// without help those allocations would take the released blocks, and a new node
// would never show up at the address that a dangling q still holds. So each
// list keeps, aside, the blocks released during its own calls, and hands them
// back to its next allocations, the last released that fits first. It keeps
// every such block until the list is destroyed (a node is 16 bytes, and a kept
// block is taken again before any new one), so whether a node takes a
// dangling q's address never depends on the build's own allocator.
//
// Every block carries a small header saying which list's call allocated it, if
// any. A block is kept only when it is released during a call of the list that
// allocated it: traza's own blocks, and another list's, go back to the system,
// so whether a node reuses an address never depends on how traza (or its
// standard library) happens to allocate.
#ifndef ENLACE_TRAZA_RECICLAJE_H
#define ENLACE_TRAZA_RECICLAJE_H

#include <cstddef>

namespace traza {

class Reciclaje {
public:
    Reciclaje();
    ~Reciclaje();  // returns the blocks it still keeps to the system
    Reciclaje(const Reciclaje&) = delete;
    Reciclaje& operator=(const Reciclaje&) = delete;

    // How many released blocks it keeps now.
    std::size_t guardados() const { return cuantos; }

private:
    friend class Asignador;  // reciclaje.cpp: operator new and delete

    // Tells the lists apart for the life of the program, even when one is
    // built where another one was.
    unsigned long long id;
    // What operator new returned, grown with malloc's realloc, since growing
    // it through operator new would recycle into itself.
    void** bloques = nullptr;
    std::size_t cuantos = 0;
    std::size_t capacidad = 0;
};

// While it lives, a call of reciclaje's list is running: what operator new
// gives belongs to that list, and what the list releases is kept for it. One
// at a time; make it live only around the list's own call.
class EnLaLista {
public:
    explicit EnLaLista(Reciclaje& reciclaje);
    ~EnLaLista();
    EnLaLista(const EnLaLista&) = delete;
    EnLaLista& operator=(const EnLaLista&) = delete;
};

}  // namespace traza

#endif
