// The structured program as shipped, kept here for the tests of the probes' generator
// (tests/sondas_generar_test.py), so that a student's edits of enlacepr.cpp do not move them.
// Lista enlazada simple de enteros de 16 bits, en estilo estructurado: Nodo y
// Lista son registros simples, y cada operación es una función libre que recibe
// el nodo o la lista con que trabaja.

#include <cstdint>
#include <cstdlib>
#include <iostream>

struct Nodo {
    std::int16_t info;
    Nodo* prox;  // nulo en el último nodo

    Nodo(std::int16_t x, Nodo* sig) : info(x), prox(sig) {}
};

// La lista es dueña de todos los nodos que se alcanzan desde raiz. Copiar el
// registro copia solo los dos punteros: la copia comparte los nodos y no libera
// nada.
struct Lista {
    Nodo* raiz;  // el primer nodo; nulo si la lista está vacía
    Nodo* q;     // cursor: el nodo anterior a donde se detuvo el último recorrido

    Lista() : raiz(nullptr), q(nullptr) {}
};

std::int16_t getInfo(Nodo* p) { return p->info; }

Nodo* getProx(Nodo* p) { return p->prox; }

void setInfo(std::int16_t x, Nodo* p) { p->info = x; }

// Reenlaza el nodo donde está el cursor, no uno que elija quien la llama.
void setProx(Nodo* p, Lista lista) { lista.q->prox = p; }

int vacia(Lista lista) { return lista.raiz == nullptr ? 1 : 0; }

void borrLista(Lista& lista) {
    Nodo* p = lista.raiz;
    while (p != nullptr) {
        lista.raiz = p;
        p = getProx(p);  // el siguiente se lee antes de liberar su nodo
        delete lista.raiz;
    }
    lista.raiz = nullptr;
}

void insPrimero(std::int16_t x, Lista& lista) { lista.raiz = new Nodo(x, lista.raiz); }

// No hay puntero al último nodo: cada agregado recorre la cadena entera.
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
    // q está en el último nodo; el nodo nuevo se enlaza cuando ya existe.
    setProx(new Nodo(x, nullptr), lista);
}

// Devuelve el primer nodo que guarda x, o nulo. El cursor queda en el nodo
// anterior a ese, que es el que loBorramos reenlaza.
Nodo* loEncuentro(std::int16_t x, Lista& lista) {
    Nodo* p = lista.raiz;
    while (p != nullptr && getInfo(p) != x) {
        lista.q = p;
        p = getProx(p);
    }
    return p;
}

// Devuelve el nodo que ahora enlaza por encima del quitado, o nulo si ningún
// nodo guardaba x. El primer nodo no tiene anterior, y el cursor puede estar
// nulo o apuntar a un nodo ya liberado: entonces avanza raiz, y el resultado es
// el nuevo primer nodo, nulo solo si la lista quedó vacía.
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
    // La demostración termina siempre con estado 1. Nunca llama a borrLista,
    // así que los nodos que quedan en la lista no se liberan: el sistema
    // recupera esa memoria cuando termina el proceso.
    std::exit(1);
}
