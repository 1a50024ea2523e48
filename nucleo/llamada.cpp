// The execution of one order on a list of each program (llamada.h). This is
// the only file that includes the programs, so that each binary holds them
// once, and the only one that writes the seam (encurso.h).
#include "llamada.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../comun/listas.h"
#include "encurso.h"
#include "reciclaje.h"

namespace traza {

namespace {

// While it lives, what the programs write to cout is kept instead.
class Captura {
public:
    Captura() : antes(std::cout.rdbuf(texto.rdbuf())) {}
    ~Captura() { std::cout.rdbuf(antes); }
    Captura(const Captura&) = delete;
    Captura& operator=(const Captura&) = delete;
    std::string escrito() const { return texto.str(); }

private:
    std::ostringstream texto;
    std::streambuf* antes;
};

// One list, and what traza knows of its cursor: whether q holds the address of
// a node released since it was set. Only a comparison with the addresses of
// the live nodes is ever made with such a q.
template <class L>
class Lado {
public:
    using Nodo = typename L::Nodo;

    explicit Lado(const char* programa) : programa(programa) {}

    Efecto ejecutar(const Orden& orden) {
        // A dangling q is parked on a marker of traza's for the call. The
        // programs only ever write such a q, so if the marker is still there
        // afterwards the call left q alone, and it still dangles even if its
        // old address now holds a new node.
        Nodo* colgante = lista.q();
        if (qColgante) {
            lista.q() = marca();
        }
        // Only the list's own call runs with its recycling on: what traza
        // allocates around it, such as the result's text, is never the list's.
        std::optional<Nodo*> devuelto;
        std::optional<int> vacia;
        std::string escrito;
        llamadaEnCurso.programa = programa;
        llamadaEnCurso.marca = qColgante ? marca() : nullptr;
        llamadaEnCurso.colgante = colgante;
        enCurso.clear();
        for (const auto& m : lista.punteros()) {
            const auto c = std::find_if(colgantes.begin(), colgantes.end(),
                                        [&](const auto& c) { return c.first == m.first; });
            enCurso.push_back(c != colgantes.end() ? c->second : nullptr);
        }
        llamadaEnCurso.miembros = enCurso.data();
        llamadaEnCurso.cuantosMiembros = enCurso.size();
        if (orden.operacion == Operacion::imprimir) {
            Captura captura;
            lista.imprimir();
            escrito = captura.escrito();
        } else {
            EnLaLista enLaLista(reciclaje);
            switch (orden.operacion) {
                case Operacion::insPrimero:
                    lista.insPrimero(orden.x);
                    break;
                case Operacion::insUltimo:
                    lista.insUltimo(orden.x);
                    break;
                case Operacion::loEncuentro:
                    devuelto = lista.loEncuentro(orden.x);
                    break;
                case Operacion::loBorramos:
                    devuelto = lista.loBorramos(orden.x);
                    break;
                case Operacion::vacia:
                    vacia = lista.vacia();
                    break;
                case Operacion::borrLista:
                    lista.borrLista();
                    break;
                case Operacion::imprimir:
                    break;
            }
        }
        llamadaEnCurso.programa = nullptr;
        llamadaEnCurso.miembros = nullptr;
        llamadaEnCurso.cuantosMiembros = 0;

        Efecto efecto;
        efecto.devuelve = "no devuelve nada";
        if (vacia) {
            efecto.devuelve = "devuelve " + std::to_string(*vacia);
        }
        if (orden.operacion == Operacion::imprimir) {
            if (!escrito.empty() && escrito.back() == '\n') {
                escrito.pop_back();
            }
            efecto.devuelve = "escribe «" + escrito + "»";
        }

        const std::vector<Nodo*> nodos = cadena();
        if (lista.q() == marca()) {
            lista.q() = colgante;
        } else {
            qColgante = lista.q() != nullptr && posicion(lista.q(), nodos) == nodos.size();
        }

        Foto& foto = efecto.foto;
        for (Nodo* p : nodos) {
            foto.valores.push_back(L::info(p));
        }
        foto.raiz = donde(lista.raiz(), nodos);
        foto.q = donde(lista.q(), nodos);
        if (qColgante) {
            foto.q = Donde{Donde::liberado};
            foto.q.ocupante = posicion(lista.q(), nodos);
            foto.q.reusada = foto.q.ocupante < nodos.size();
        }
        miembros(foto, nodos);
        if (devuelto) {
            foto.resultado = donde(*devuelto, nodos);
            // A pointer off the chain after the call is one to a released node
            // (a student's edit can return it): never to be told as null.
            efecto.devuelve =
                foto.resultado->estado == Donde::nodo
                    ? "devuelve un puntero al " + nodoEn(foto, foto.resultado->posicion)
                : foto.resultado->estado == Donde::nulo
                    ? "devuelve null"
                    : "devuelve un puntero a un nodo ya liberado";
        }
        return efecto;
    }

    // The list as it stands before any call.
    Foto inicial() {
        Foto foto;
        miembros(foto, cadena());
        return foto;
    }

private:
    const char* programa;
    Reciclaje reciclaje;  // declared first, so that it outlives the list
    L lista;
    bool qColgante = false;
    // The members besides q left on a released node, and the address each
    // holds. Such a member stays released until the program writes it: a
    // later node at that address does not make it point there.
    std::vector<std::pair<std::string, const void*>> colgantes;
    std::vector<const void*> enCurso;  // the same by place, for llamadaEnCurso

    // Lista's members besides raiz and q, as the program declares them.
    void miembros(Foto& foto, const std::vector<Nodo*>& nodos) {
        std::vector<std::pair<std::string, const void*>> siguen;
        for (const auto& m : lista.punteros()) {
            const Nodo* p = static_cast<const Nodo*>(m.second);
            const auto antes = std::find_if(colgantes.begin(), colgantes.end(),
                                            [&](const auto& c) { return c.first == m.first; });
            const bool colgante = (antes != colgantes.end() && antes->second == m.second) ||
                                  (p != nullptr && posicion(p, nodos) == nodos.size());
            Donde d = donde(p, nodos);
            if (colgante) {
                d = Donde{Donde::liberado};
                d.ocupante = posicion(p, nodos);
                d.reusada = d.ocupante < nodos.size();
                siguen.emplace_back(m.first, m.second);
            }
            foto.miembros.emplace_back(m.first, d);
        }
        colgantes = std::move(siguen);
        for (const auto& e : lista.enteros()) {
            foto.enteros.emplace_back(e.first, e.second);
        }
    }

    static Nodo* marca() {
        static Nodo unaMarca(0, nullptr);
        return &unaMarca;
    }

    std::vector<Nodo*> cadena() {
        std::vector<Nodo*> nodos;
        for (Nodo* p = lista.raiz(); p != nullptr; p = L::prox(p)) {
            nodos.push_back(p);
        }
        return nodos;
    }

    // The index of p among the live nodes, or nodos.size() if it is none.
    static std::size_t posicion(const Nodo* p, const std::vector<Nodo*>& nodos) {
        return static_cast<std::size_t>(std::find(nodos.begin(), nodos.end(), p) - nodos.begin());
    }

    static Donde donde(const Nodo* p, const std::vector<Nodo*>& nodos) {
        if (p == nullptr) {
            return Donde{};
        }
        const std::size_t i = posicion(p, nodos);
        return i < nodos.size() ? Donde{Donde::nodo, i} : Donde{Donde::liberado};
    }
};

}  // namespace

LlamadaEnCurso llamadaEnCurso;

struct Lados::Listas {
    Lado<EnlacePr> pr{"enlacepr"};
    Lado<EnlaceCl> cl{"enlacecl"};
};

Lados::Lados() : listas(new Listas) {}

Lados::~Lados() = default;

void Lados::inicio(Foto& pr, Foto& cl) {
    pr = listas->pr.inicial();
    cl = listas->cl.inicial();
}

void Lados::ejecutar(int paso, const Orden& orden, Efecto& pr, Efecto& cl) {
    llamadaEnCurso.paso = paso;
    pr = listas->pr.ejecutar(orden);
    cl = listas->cl.ejecutar(orden);
}

}  // namespace traza
