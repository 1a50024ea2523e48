// Lista enlazada simple de enteros de 16 bits, en estilo de clases: Nodo y
// Lista son clases, y cada operación es una función miembro del objeto con que
// trabaja.

#include <cstdint>
#include <cstdlib>
#include <iostream>

class Nodo {
private:
    std::int16_t info;
    Nodo* prox;  // nulo en el último nodo

public:
    Nodo(std::int16_t x, Nodo* sig) : info(x), prox(sig) {}
    std::int16_t getInfo() const { return info; }
    Nodo* getProx() const { return prox; }
    void setInfo(std::int16_t x) { info = x; }
    void setProx(Nodo* p) { prox = p; }
};

// La lista es dueña de todos los nodos que se alcanzan desde raiz, y su
// destructor los libera: una copia los liberaría dos veces, por eso no se
// permite copiar.
class Lista {
private:
    Nodo* raiz;  // el primer nodo; nulo si la lista está vacía
    Nodo* q;     // cursor: el nodo anterior a donde se detuvo el último recorrido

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
        p = p->getProx();  // el siguiente se lee antes de liberar su nodo
        delete raiz;
    }
    raiz = nullptr;
}

void Lista::insPrimero(std::int16_t x) { raiz = new Nodo(x, raiz); }

// No hay puntero al último nodo: cada agregado recorre la cadena entera.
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
    // q está en el último nodo; el nodo nuevo se enlaza cuando ya existe.
    q->setProx(new Nodo(x, nullptr));
}

// Devuelve el primer nodo que guarda x, o nulo. El cursor queda en el nodo
// anterior a ese, que es el que loBorramos reenlaza.
Nodo* Lista::loEncuentro(std::int16_t x) {
    Nodo* p = raiz;
    while (p != nullptr && p->getInfo() != x) {
        q = p;
        p = p->getProx();
    }
    return p;
}

// Devuelve el nodo que ahora enlaza por encima del quitado, o nulo si ningún
// nodo guardaba x. El primer nodo no tiene anterior, y el cursor puede estar
// nulo o apuntar a un nodo ya liberado: entonces avanza raiz, y el resultado es
// el nuevo primer nodo, nulo solo si la lista quedó vacía.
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
    // La demostración termina siempre con estado 1. exit no vuelve a main, así
    // que el destructor de list nunca se ejecuta y sus nodos no se liberan: el
    // sistema recupera esa memoria cuando termina el proceso.
    std::exit(1);
}
