// A singly linked list of 16-bit integers in the class style: Nodo and Lista
// are classes, and every operation is a member function of the object it
// works on.

#include <cstdint>
#include <cstdlib>
#include <iostream>

class Nodo {
private:
    std::int16_t info;
    Nodo* prox;  // null in the last node

public:
    Nodo(std::int16_t x, Nodo* sig) : info(x), prox(sig) {}
    std::int16_t getInfo() const { return info; }
    Nodo* getProx() const { return prox; }
    void setInfo(std::int16_t x) { info = x; }
    void setProx(Nodo* p) { prox = p; }
};

// The list owns every node reachable from raiz and its destructor releases
// them, so a copy would release them twice: copying is not allowed.
class Lista {
private:
    Nodo* raiz;  // the first node; null when the list is empty
    Nodo* q;     // cursor: where the last walk stopped; owns nothing

public:
    int vacia() const { return raiz == nullptr ? 1 : 0; }
    Lista() : raiz(nullptr), q(nullptr) {}
    ~Lista();
    Lista(const Lista&) = delete;
    Lista& operator=(const Lista&) = delete;
    void insUltimo(std::int16_t x);
    void insPrimero(std::int16_t x);
    Nodo* loBorramos(std::int16_t x);
    Nodo* loEncuentro(std::int16_t x);
    void imprimir() const;
};

Lista::~Lista() {
    Nodo* p = raiz;
    while (p != nullptr) {
        raiz = p;
        p = p->getProx();  // read the successor before its node is released
        delete raiz;
    }
    raiz = nullptr;
}

void Lista::insPrimero(std::int16_t x) { raiz = new Nodo(x, raiz); }

// There is no tail pointer: every append walks the whole chain.
void Lista::insUltimo(std::int16_t x) {
    if (vacia()) {
        raiz = new Nodo(x, nullptr);
        return;
    }
    Nodo* p = raiz;
    while (p != nullptr) {
        q = p;
        p = q->getProx();
    }
    // q is on the last node; the new node is linked only once it exists.
    q->setProx(new Nodo(x, nullptr));
}

// Returns the first node holding x, or null. The cursor is left on the
// predecessor of that node, which is what loBorramos relinks.
Nodo* Lista::loEncuentro(std::int16_t x) {
    Nodo* p = raiz;
    while (p != nullptr && p->getInfo() != x) {
        q = p;
        p = p->getProx();
    }
    return p;
}

// Returns the node that now links past the removed one, or null when no node
// held x. The first node has no predecessor, and the cursor may then be null
// or stale, so raiz moves on instead and the result is the new first node:
// null only when removing it emptied the list.
Nodo* Lista::loBorramos(std::int16_t x) {
    Nodo* p = loEncuentro(x);
    if (p == nullptr) {
        return nullptr;
    }
    if (p == raiz) {
        raiz = p->getProx();
        delete p;
        return raiz;
    }
    q->setProx(p->getProx());
    delete p;
    return q;
}

void Lista::imprimir() const {
    for (Nodo* p = raiz; p != nullptr; p = p->getProx()) {
        std::cout << p->getInfo() << ",  ";
    }
    std::cout << " \n";
}

int main() {
    const std::int16_t frente[3] = {1, 2, 3};
    const std::int16_t fondon[3] = {7, 8, 9};
    std::int16_t i;
    Lista list;

    std::cout << "El mismo tema de listas, usando clases \n";
    std::cout << "====================================== \n\n";

    for (i = 0; i < 3; i++) {
        list.insPrimero(frente[i]);
    }
    std::cout << "Lista con {frente} \n";
    list.imprimir();

    for (i = 0; i < 3; i++) {
        list.insUltimo(fondon[i]);
    }
    std::cout << "Lista con {frente} y {fondon} \n";
    list.imprimir();

    if (list.loBorramos(7) != nullptr) {
        std::cout << "loBorramos(7), Lista queda: \n";
    } else {
        std::cout << "no loBorramos(7), lista queda: \n";
    }
    list.imprimir();

    std::cout << "Terminamos ... \n";
    // The demonstration always ends with status 1. exit does not return to
    // main, so the destructor of list never runs and its nodes are never
    // released: the system takes the memory back with the process.
    std::exit(1);
}
