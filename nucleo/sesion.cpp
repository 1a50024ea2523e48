// The session: both lists side by side, the wording of each step, and the
// one loop that reads the lines and writes what each gives (sesion.h).
#include "sesion.h"

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "comparacion.h"
#include "llamada.h"

namespace traza {

namespace {

// The call in both styles: insUltimo(8, lista);   list.insUltimo(8);
std::string llamadas(const Orden& orden) {
    // borrLista has no call of that name in the class style, where the destructor does the work,
    // so the pattern below cannot spell it.
    if (orden.operacion == Operacion::borrLista) {
        return "borrLista(lista);   list.~Lista(); y después una Lista nueva";
    }
    const std::string nombre = nombreDe(orden.operacion);
    // An empty x doubles as "takes no value" and drops the comma too: insUltimo with 8 gives
    // "insUltimo(8, lista);", an operation without a value gives just "(lista);" after its name.
    const std::string x = llevaValor(orden.operacion) ? std::to_string(orden.x) : "";
    return nombre + "(" + x + (x.empty() ? "" : ", ") + "lista);   list." + nombre + "(" + x + ");";
}

// The call in words: both styles' calls, then what the operation does,
// "insUltimo(8, lista) en enlacepr y list.insUltimo(8) en enlacecl: agrega un
// nodo nuevo con 8 al final."
std::string llamadaDicha(const Orden& orden) {
    const std::string nombre = nombreDe(orden.operacion);
    const std::string x = llevaValor(orden.operacion) ? std::to_string(orden.x) : "";
    std::string hace;
    for (const char* c = ayudaDe(orden.operacion); *c != '\0'; c++) {
        // The help text is a template: each X becomes the order's value and each line break a
        // space, so the result stays one sentence. Every other byte is copied as it is, which
        // keeps accented letters whole.
        hace += *c == 'X' ? x : *c == '\n' ? " " : std::string(1, *c);
    }
    const std::string cl = orden.operacion == Operacion::borrLista
                               ? "list.~Lista()"
                               : "list." + nombre + "(" + x + ")";
    return nombre + "(" + x + (x.empty() ? "" : ", ") + "lista) en enlacepr y " + cl +
           " en enlacecl: " + hace + ".";
}

// What a call returned, in words: a node by its value, null as no node.
std::string devueltoDicho(const Foto& foto, const std::string& devuelve) {
    // Without a resultado there is no pointer to put in words, so the text of devuelve already
    // serves.
    if (!foto.resultado) {
        return devuelve;
    }
    switch (foto.resultado->estado) {
        case Donde::nodo:
            return "devuelve un puntero al " + nodoDicho(foto, foto.resultado->posicion);
        case Donde::nulo:
            return "devuelve null: ningún nodo";
        case Donde::liberado:
            return "devuelve un puntero a un nodo ya liberado";
        case Donde::fuera:
            return "devuelve un puntero a un nodo fuera de la cadena";
    }
    return devuelve;
}

// The members only one program declares join the drawing (the values of both
// lists are equal, so their positions are too), and the note says whose they
// are: "ultimo solo está en enlacepr".
std::string soloEnUno(Foto& foto, const Foto& cl) {
    std::vector<std::string> soloPr;
    std::vector<std::string> soloCl;
    // Generic because miembros and enteros pair a name with different types; only the name, first,
    // is compared.
    const auto tiene = [](const auto& miembros, const std::string& nombre) {
        for (const auto& m : miembros) {
            if (m.first == nombre) {
                return true;
            }
        }
        return false;
    };
    for (const auto& m : foto.miembros) {
        if (!tiene(cl.miembros, m.first)) {
            soloPr.push_back(m.first);
        }
    }
    for (const auto& e : foto.enteros) {
        if (!tiene(cl.enteros, e.first)) {
            soloPr.push_back(e.first);
        }
    }
    for (const auto& m : cl.miembros) {
        if (!tiene(foto.miembros, m.first)) {
            // This changes the caller's foto, so callers draw it only after this call. A member
            // that both lists have keeps enlacepr's value, and enlacecl's own go after enlacepr's.
            foto.miembros.push_back(m);
            soloCl.push_back(m.first);
        }
    }
    for (const auto& e : cl.enteros) {
        if (!tiene(foto.enteros, e.first)) {
            foto.enteros.push_back(e);
            soloCl.push_back(e.first);
        }
    }
    std::string nota;
    for (const auto* lado : {&soloPr, &soloCl}) {
        if (lado->empty()) {
            continue;
        }
        std::string nombres;
        for (std::size_t i = 0; i < lado->size(); i++) {
            // Two names give "a y b", three give "a, b y c": nothing before the first, " y "
            // before the last, a comma before the others.
            nombres += (i == 0 ? "" : i + 1 == lado->size() ? " y " : ", ") + (*lado)[i];
        }
        nota += std::string(nota.empty() ? "" : "; ") + nombres +
                (lado->size() == 1 ? " solo está en " : " solo están en ") +
                (lado == &soloPr ? "enlacepr" : "enlacecl");
    }
    return nota;
}

}  // namespace

// Both lists, run side by side on the same orders, and the wording of each
// step.
struct Sesion::Listas {
    Lados lados;
    // Counts orders run, not lines read, so blank lines and comments leave no gaps in the step
    // numbers.
    int pasos = 0;

    // The lists as they start, before any call.
    Paso inicio();

    // Runs the order on both lists and returns the step. When the two lists
    // do not agree, the step is not returned and desacuerdo says how they
    // differ.
    std::optional<Paso> paso(const Orden& orden, std::string& desacuerdo);
};

Paso Sesion::Listas::inicio() {
    Paso paso;
    Foto cl;
    lados.inicio(paso.foto, cl);
    paso.nota = soloEnUno(paso.foto, cl);
    // At the start the note holds only member names and no node's box, so the spoken form needs no
    // other wording.
    paso.notaDicha = paso.nota;
    paso.llamada = "Lista lista;   Lista list;";
    paso.llamadaDicha = "Empiezan las listas: Lista lista en enlacepr y Lista list en enlacecl.";
    paso.texto = "0. " + paso.llamada + "\n" + dibujar(paso.foto);
    if (!paso.nota.empty()) {
        paso.texto += "(" + paso.nota + ")\n";
    }
    return paso;
}

std::optional<Paso> Sesion::Listas::paso(const Orden& orden, std::string& desacuerdo) {
    Efecto pr;
    Efecto cl;
    // Raised before the run, so the first order is step 1 and 0 stays for the start.
    pasos++;
    lados.ejecutar(pasos, orden, pr, cl);

    // An empty text means that the lists agree. Otherwise no step is built, and the session's last
    // step stays the one before this order.
    desacuerdo = comparar(pr, cl);
    if (!desacuerdo.empty()) {
        return std::nullopt;
    }
    Paso paso;
    paso.numero = pasos;
    paso.operacion = nombreDe(orden.operacion);
    paso.llamada = llamadas(orden);
    paso.llamadaDicha = llamadaDicha(orden);
    paso.devuelve = pr.devuelve;
    paso.devuelveDicho = devueltoDicho(pr.foto, pr.devuelve);
    // Must come before dibujar(pr.foto) below, since it adds enlacecl's own members to that foto.
    const std::string solo = soloEnUno(pr.foto, cl.foto);
    paso.texto =
        std::to_string(pasos) + ". " + paso.llamada + "\n" + pr.devuelve + "\n" + dibujar(pr.foto);
    // A different q got past comparar, so it is no disagreement, only something to tell. The text
    // shows enlacepr's q, and the note gives enlacecl's, once in the drawing's terms and once in
    // words.
    if (pr.foto.q != cl.foto.q) {
        paso.nota = "en list, q es " + describir(cl.foto.q, cl.foto);
        paso.notaDicha = "en list, q es " + describir(cl.foto.q, cl.foto, true);
    }
    if (!solo.empty()) {
        paso.nota += (paso.nota.empty() ? "" : "; ") + solo;
        paso.notaDicha += (paso.notaDicha.empty() ? "" : "; ") + solo;
    }
    if (!paso.nota.empty()) {
        paso.texto += "(" + paso.nota + ")\n";
    }
    // Moved last, because the texts above still read pr.foto.
    paso.foto = std::move(pr.foto);
    return paso;
}

std::string Paso::svg() const { return dibujarSvg(foto, notaDicha); }

// The traza:: is needed: inside the class the bare name finds this member, which takes no
// arguments.
std::string Paso::alternativa() const { return traza::alternativa(foto, notaDicha); }

std::string Paso::dicho() const {
    std::string dicho = llamadaDicha;
    if (!devuelveDicho.empty()) {
        // "devuelve…", "escribe…", "no devuelve nada" start a sentence.
        std::string frase = devuelveDicho;
        // Only an ASCII first letter is raised, so "devuelve null" becomes "Devuelve null"; the
        // check above guarantees that there is a first letter.
        if (frase[0] >= 'a' && frase[0] <= 'z') {
            frase[0] = static_cast<char>(frase[0] - 'a' + 'A');
        }
        dicho += " " + frase + ".";
    }
    return dicho + " " + alternativa();
}

// ultimo_ is filled through listas, which works because listas is declared before it in the class;
// members are built in that order, whatever this list says.
Sesion::Sesion(bool seguirTrasError)
    : listas(new Listas), seguirTrasError(seguirTrasError), ultimo_(listas->inicio()) {}

// Defined here because Listas is incomplete in the header, and unique_ptr needs the whole type to
// delete it.
Sesion::~Sesion() = default;

Sesion::Resultado Sesion::trazarLinea(const std::string& linea) {
    if (terminada()) {
        return Resultado::nada;
    }
    // Blank lines and comments count too, so the number in an error is the line's place in the
    // input.
    leidas++;
    const Lectura lectura = leer(linea);
    if (lectura.comando == Comando::salir) {
        salio = true;
        return Resultado::nada;
    }
    if (lectura.comando == Comando::ayuda) {
        return Resultado::ayuda;
    }
    // Starts as the reading error. If there is an order, paso replaces it with the disagreement,
    // or with nothing; still empty after that, the line was blank or a comment.
    std::string problema = lectura.error;
    if (lectura.orden) {
        std::optional<Paso> paso = listas->paso(*lectura.orden, problema);
        if (paso) {
            ultimo_ = std::move(*paso);
            // Listas knows only step numbers. An order after two comment lines is step 1 with
            // linea 3.
            ultimo_.linea = leidas;
            return Resultado::paso;
        }
    }
    if (problema.empty()) {
        return Resultado::nada;
    }
    error_ = demostracion ? "traza: en la demostración, en su operación " + std::to_string(leidas) +
                                ", " + citar(linea) + ": " + problema
                          : "traza: línea " + std::to_string(leidas) + ": " + problema;
    lineaDelError_ = leidas;
    // A line with an order gets this far only when the lists disagree, and that ends the trace
    // even with seguirTrasError. An unreadable line under seguirTrasError leaves estado_ at kBien,
    // so the next line is still traced, while error_ keeps the message.
    if (lectura.orden) {
        estado_ = kDesacuerdo;
    } else if (!seguirTrasError) {
        estado_ = kEntradaMala;
    }
    return Resultado::error;
}

Sesion::Resultado Sesion::trazarLinea(const std::string& linea, std::ostream& salida,
                                      std::ostream& errores, const TextoDelPaso& textoDelPaso) {
    const Resultado resultado = trazarLinea(linea);
    switch (resultado) {
        case Resultado::paso:
            // An empty textoDelPaso tests false, and the step's own text is written.
            salida << "\n" << (textoDelPaso ? textoDelPaso(ultimo_) : ultimo_.texto);
            break;
        case Resultado::error:
            errores << error_ << "\n";
            break;
        case Resultado::ayuda:
            salida << "\n" << ayuda();
            break;
        case Resultado::nada:
            break;
    }
    return resultado;
}

Leida Sesion::leerDe(std::istream& entrada, std::string& linea, std::ostream& errores) {
    const Leida leida = leerLinea(entrada, linea);
    // Such a line never reaches trazarLinea, so it is counted and reported here, and it ends the
    // trace whatever seguirTrasError says. A trace already ended keeps its first error and status.
    if (leida == Leida::larga && !terminada()) {
        leidas++;
        error_ = lineaLarga(leidas);
        lineaDelError_ = leidas;
        estado_ = kEntradaMala;
        errores << error_ << "\n";
    }
    return leida;
}

namespace {

// trazar's loop, for a session that siguiente may read through.
int recorrer(Sesion& sesion, const std::function<bool(std::string&)>& siguiente,
             std::ostream& salida, std::ostream& errores, const TextoDelPaso& textoDelPaso) {
    // The start is written before any line is asked for, without the empty line that precedes
    // later steps.
    salida << (textoDelPaso ? textoDelPaso(sesion.ultimo()) : sesion.ultimo().texto);
    std::string linea;
    // terminada is asked first, so no line is taken from the input once the trace has ended.
    while (!sesion.terminada() && siguiente(linea)) {
        sesion.trazarLinea(linea, salida, errores, textoDelPaso);
        // Flushed per line, so each step is out before siguiente waits for more input.
        salida.flush();
    }
    return sesion.estado();
}

}  // namespace

int trazar(const std::function<bool(std::string&)>& siguiente, std::ostream& salida,
           std::ostream& errores, bool seguirTrasError, const TextoDelPaso& textoDelPaso) {
    Sesion sesion(seguirTrasError);
    return recorrer(sesion, siguiente, salida, errores, textoDelPaso);
}

int trazar(std::istream& entrada, std::ostream& salida, std::ostream& errores,
           const std::function<bool()>& seguir, const TextoDelPaso& textoDelPaso) {
    Sesion sesion;
    return recorrer(
        sesion,
        [&](std::string& linea) {
            // seguir goes first, so a stop consumes no line. End of input and an overlong line
            // both end the loop; they differ in the status that leerDe leaves in this same sesion,
            // which recorrer returns.
            return seguir() && sesion.leerDe(entrada, linea, errores) == Leida::linea;
        },
        salida, errores, textoDelPaso);
}

int trazarLaDemostracion(std::ostream& salida, std::ostream& errores,
                         const std::function<bool()>& seguir, const TextoDelPaso& textoDelPaso) {
    std::istringstream entrada(kDemostracion);
    Sesion sesion;
    // Set before the loop, because an error's wording is chosen when the error arises.
    sesion.enLaDemostracion();
    return recorrer(
        sesion,
        [&](std::string& linea) {
            return seguir() && sesion.leerDe(entrada, linea, errores) == Leida::linea;
        },
        salida, errores, textoDelPaso);
}

}  // namespace traza
