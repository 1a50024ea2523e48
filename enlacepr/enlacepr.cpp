// A singly linked list of 16-bit integers in the structured style: Nodo and
// Lista are plain records, and every operation is a free function that is
// given the node or the list it works on.

#include <cstdint>
#include <cstdlib>
#include <iostream>

struct Nodo {
    std::int16_t info;
    Nodo* prox;  // null in the last node

    Nodo(std::int16_t x, Nodo* sig) : info(x), prox(sig) {}
};

// The list owns every node reachable from raiz. Copying the record copies the
// two pointers only: a copy shares the nodes and releases nothing.
struct Lista {
    Nodo* raiz;  // the first node; null when the list is empty
    Nodo* q;     // cursor: where the last walk stopped; owns nothing

    Lista() : raiz(nullptr), q(nullptr) {}
};

std::int16_t getInfo(Nodo* p) { return p->info; }

Nodo* getProx(Nodo* p) { return p->prox; }

void setInfo(std::int16_t x, Nodo* p) { p->info = x; }

// Relinks the node the cursor stands on, not a node of the caller's choice.
void setProx(Nodo* p, Lista lista) { lista.q->prox = p; }

int vacia(Lista lista) { return lista.raiz == nullptr ? 1 : 0; }

void borrLista(Lista& lista) {
    Nodo* p = lista.raiz;
    while (p != nullptr) {
        lista.raiz = p;
        p = getProx(p);  // read the successor before its node is released
        delete lista.raiz;
    }
    lista.raiz = nullptr;
}

void insPrimero(std::int16_t x, Lista& lista) { lista.raiz = new Nodo(x, lista.raiz); }

// There is no tail pointer: every append walks the whole chain.
void insUltimo(std::int16_t x, Lista& lista) {
    if (vacia(lista)) {
        lista.raiz = new Nodo(x, nullptr);
        return;
    }
    Nodo* p = lista.raiz;
    while (p != nullptr) {
        lista.q = p;
        p = getProx(lista.q);
    }
    // q is on the last node; the new node is linked only once it exists.
    setProx(new Nodo(x, nullptr), lista);
}

// Returns the first node holding x, or null. The cursor is left on the
// predecessor of that node, which is what loBorramos relinks.
Nodo* loEncuentro(std::int16_t x, Lista& lista) {
    Nodo* p = lista.raiz;
    while (p != nullptr && getInfo(p) != x) {
        lista.q = p;
        p = getProx(p);
    }
    return p;
}

// Returns the node that now links past the removed one, or null when no node
// held x. The first node has no predecessor, and the cursor may then be null
// or stale, so raiz moves on instead and the result is the new first node:
// null only when removing it emptied the list.
Nodo* loBorramos(std::int16_t x, Lista& lista) {
    Nodo* p = loEncuentro(x, lista);
    if (p == nullptr) {
        return nullptr;
    }
    if (p == lista.raiz) {
        lista.raiz = getProx(p);
        delete p;
        return lista.raiz;
    }
    setProx(getProx(p), lista);
    delete p;
    return lista.q;
}

void imprimir(Lista lista) {
    for (Nodo* p = lista.raiz; p != nullptr; p = getProx(p)) {
        std::cout << getInfo(p) << ",  ";
    }
    std::cout << " \n";
}

int main() {
    const std::int16_t frente[3] = {1, 2, 3};
    const std::int16_t fondon[3] = {7, 8, 9};
    std::int16_t i;
    Lista lista;

    std::cout << "Lista vinculada simple, en Prg. Estr. \n";
    std::cout << "===================================== \n\n";

    for (i = 0; i < 3; i++) {
        insPrimero(frente[i], lista);
    }
    std::cout << "Lista con {frente} \n";
    imprimir(lista);

    for (i = 0; i < 3; i++) {
        insUltimo(fondon[i], lista);
    }
    std::cout << "Lista con {frente} y {fondon} \n";
    imprimir(lista);

    if (loBorramos(7, lista) != nullptr) {
        std::cout << "loBorramos(7), lista queda: \n";
    } else {
        std::cout << "no loBorramos(7), lista queda: \n";
    }
    imprimir(lista);

    std::cout << "Terminamos ... \n";
    // The demonstration always ends with status 1. exit does not return to
    // main, so the nodes still in the list are never released: the system
    // takes the memory back with the process.
    std::exit(1);
}
