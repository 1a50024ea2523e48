// Runs each order on a list of each program and compares the two. This is the
// only file that includes the programs, so that each binary holds them once.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../comun/listas.h"
#include "reciclaje.h"
#include "traza.h"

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
        if (devuelto) {
            foto.resultado = donde(*devuelto, nodos);
            efecto.devuelve =
                foto.resultado->estado == Donde::nodo
                    ? "devuelve un puntero al " + nodoEn(foto, foto.resultado->posicion)
                    : "devuelve null";
        }
        return efecto;
    }

private:
    const char* programa;
    Reciclaje reciclaje;  // declared first, so that it outlives the list
    L lista;
    bool qColgante = false;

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

// The call in both styles: insUltimo(8, lista);   list.insUltimo(8);
std::string llamadas(const Orden& orden) {
    if (orden.operacion == Operacion::borrLista) {
        return "borrLista(lista);   list.~Lista(); y después una Lista nueva";
    }
    const std::string nombre = nombreDe(orden.operacion);
    const std::string x = llevaValor(orden.operacion) ? std::to_string(orden.x) : "";
    return nombre + "(" + x + (x.empty() ? "" : ", ") + "lista);   list." + nombre + "(" + x + ");";
}

std::string describir(const Donde& donde, const Foto& foto) {
    switch (donde.estado) {
        case Donde::nulo:
            return "null";
        case Donde::nodo:
            return "el " + nodoEn(foto, donde.posicion);
        case Donde::liberado:
            return donde.reusada ? "un nodo liberado, cuya dirección ocupa ahora el nodo " +
                                       caja(foto, donde.ocupante)
                                 : "un nodo liberado";
        case Donde::fuera:
            return "un nodo fuera de la cadena";
    }
    return "";
}

// The cursors' part of comparar: whether a new node took a released address
// is the allocator's doing, not the program's.
bool mismoCursor(const Donde& pr, const Donde& cl) {
    if (pr.estado == Donde::liberado) {
        return cl.estado != Donde::nodo;
    }
    return pr == cl;
}

}  // namespace

std::string comparar(const Efecto& pr, const Efecto& cl) {
    const auto diferencia = [](const std::string& que, const std::string& dePr,
                               const std::string& deCl) {
        return "enlacepr y enlacecl no coinciden en " + que + ": enlacepr " + dePr + ", enlacecl " +
               deCl;
    };
    const auto valores = [](const Foto& foto) {
        std::string texto;
        for (std::size_t i = 0; i < foto.valores.size(); i++) {
            texto += (i == 0 ? "" : " ") + std::to_string(foto.valores[i]);
        }
        return "«" + texto + "»";
    };
    if (pr.foto.valores != cl.foto.valores) {
        return diferencia("los valores", valores(pr.foto), valores(cl.foto));
    }
    if (pr.foto.raiz != cl.foto.raiz) {
        return diferencia("raiz", describir(pr.foto.raiz, pr.foto),
                          describir(cl.foto.raiz, cl.foto));
    }
    if (!mismoCursor(pr.foto.q, cl.foto.q)) {
        return diferencia("q", describir(pr.foto.q, pr.foto), describir(cl.foto.q, cl.foto));
    }
    if (pr.devuelve != cl.devuelve) {
        return diferencia("el resultado", "«" + pr.devuelve + "»", "«" + cl.devuelve + "»");
    }
    return "";
}

struct Traza::Lados {
    Lado<EnlacePr> pr{"enlacepr"};
    Lado<EnlaceCl> cl{"enlacecl"};
};

LlamadaEnCurso llamadaEnCurso;

Traza::Traza() : lados(new Lados) {}

Traza::~Traza() = default;

Paso Traza::inicio() const {
    Paso paso;
    paso.llamada = "Lista lista;   Lista list;";
    paso.texto = "0. " + paso.llamada + "\n" + dibujar(paso.foto);
    return paso;
}

std::optional<Paso> Traza::paso(const Orden& orden, std::string& desacuerdo) {
    llamadaEnCurso.paso = pasos + 1;
    Efecto pr = lados->pr.ejecutar(orden);
    const Efecto cl = lados->cl.ejecutar(orden);
    pasos++;

    desacuerdo = comparar(pr, cl);
    if (!desacuerdo.empty()) {
        return std::nullopt;
    }
    Paso paso;
    paso.numero = pasos;
    paso.operacion = nombreDe(orden.operacion);
    paso.llamada = llamadas(orden);
    paso.devuelve = pr.devuelve;
    paso.texto =
        std::to_string(pasos) + ". " + paso.llamada + "\n" + pr.devuelve + "\n" + dibujar(pr.foto);
    if (pr.foto.q != cl.foto.q) {
        paso.nota = "en list, q es " + describir(cl.foto.q, cl.foto);
        paso.texto += "(" + paso.nota + ")\n";
    }
    paso.foto = std::move(pr.foto);
    return paso;
}

std::string Paso::svg() const { return dibujarSvg(foto, nota); }

std::string Paso::alternativa() const { return traza::alternativa(foto, nota); }

Sesion::Sesion(bool seguirTrasError) : seguirTrasError(seguirTrasError), ultimo_(traza.inicio()) {}

Sesion::Resultado Sesion::trazarLinea(const std::string& linea) {
    if (terminada()) {
        return Resultado::nada;
    }
    lineas++;
    const Lectura lectura = leer(linea);
    if (lectura.comando == Comando::salir) {
        salio = true;
        return Resultado::nada;
    }
    if (lectura.comando == Comando::ayuda) {
        return Resultado::ayuda;
    }
    std::string problema = lectura.error;
    if (lectura.orden) {
        std::optional<Paso> paso = traza.paso(*lectura.orden, problema);
        if (paso) {
            ultimo_ = std::move(*paso);
            ultimo_.linea = lineas;
            return Resultado::paso;
        }
    }
    if (problema.empty()) {
        return Resultado::nada;
    }
    error_ = "traza: línea " + std::to_string(lineas) + ": " + problema;
    lineaDelError_ = lineas;
    if (lectura.orden) {
        estado_ = kDesacuerdo;
    } else if (!seguirTrasError) {
        estado_ = kEntradaMala;
    }
    return Resultado::error;
}

int trazar(const std::function<bool(std::string&)>& siguiente, std::ostream& salida,
           std::ostream& errores, bool seguirTrasError, const TextoDelPaso& textoDelPaso) {
    const auto texto = [&](const Paso& paso) {
        return textoDelPaso ? textoDelPaso(paso) : paso.texto;
    };
    Sesion sesion(seguirTrasError);
    salida << texto(sesion.ultimo());
    std::string linea;
    while (!sesion.terminada() && siguiente(linea)) {
        switch (sesion.trazarLinea(linea)) {
            case Sesion::Resultado::paso:
                salida << "\n" << texto(sesion.ultimo());
                break;
            case Sesion::Resultado::error:
                errores << sesion.error() << "\n";
                break;
            case Sesion::Resultado::ayuda:
                salida << "\n" << ayuda();
                break;
            case Sesion::Resultado::nada:
                break;
        }
        salida.flush();
    }
    return sesion.estado();
}

}  // namespace traza
