// The stops of traza --lineas as records and text (paradas.h): the records
// that traza-lineas.py writes, read into pictures, each stop's text, the cap,
// and the JSON of traza --lineas --json.
#include "paradas.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "sesion.h"

namespace traza {

namespace {

// Splits at tabs into at most hasta fields. The loop stops one field short of that, so "parada",
// "3", "a.cpp", "12" and a text with a tab inside still make five. There is at least one field
// even for an empty line, so callers may read the first without asking, but must check the size
// before the others.
std::vector<std::string> campos(const std::string& linea, std::size_t hasta) {
    // The last field takes the rest of the line: a stop's text may hold tabs.
    std::vector<std::string> partes;
    std::size_t inicio = 0;
    while (partes.size() + 1 < hasta) {
        const std::size_t tab = linea.find('\t', inicio);
        if (tab == std::string::npos) {
            break;
        }
        partes.push_back(linea.substr(inicio, tab - inicio));
        inicio = tab + 1;
    }
    partes.push_back(linea.substr(inicio));
    return partes;
}

// True only if the whole text is one decimal number that fits a long. valor is written even on
// failure, so it counts only after a true.
bool numero(const std::string& texto, long& valor) {
    // strtol would read an empty text as 0 with fin already on the terminator, and it would pass
    // for a number.
    if (texto.empty()) {
        return false;
    }
    char* fin = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an older error would make
    // a good number fail.
    errno = 0;
    valor = std::strtol(texto.c_str(), &fin, 10);
    return errno == 0 && *fin == '\0';
}

}  // namespace

// Both engines stop recording here, gdb's driver through its environment.
std::size_t topeDeParadas() {
    const char* texto = std::getenv("TRAZA_LINEAS_TOPE");
    // atol gives 0 for a text that is not a number, which then counts as no setting at all.
    const long tope = texto != nullptr ? std::atol(texto) : 0;
    // A value out of range is not clamped: zero, a negative one or one above kTopeMayor gives
    // kTopeDeParadas.
    return tope > 0 && static_cast<std::size_t>(tope) <= kTopeMayor ? static_cast<std::size_t>(tope)
                                                                    : kTopeDeParadas;
}

// Accepts "nulo", "nodo i", "liberado n", "liberado n nodo i" and "fuera v" followed by "nulo",
// "fuera" or "nodo i". Each i must be below nodos, the length of the picture's chain: with two
// nodes, "nodo 1" is read and "nodo 2" refused. After a false, donde may be half written and must
// be dropped.
bool leerDonde(const std::string& texto, std::size_t nodos, Donde& donde) {
    std::istringstream palabras(texto);
    std::vector<std::string> p;
    for (std::string palabra; palabras >> palabra;) {
        p.push_back(palabra);
    }
    long i = 0;
    long v = 0;
    // Leaves the index it checked in i, so i is to be read right after a call that gave true.
    const auto indice = [&](const std::string& t) {
        return numero(t, i) && i >= 0 && static_cast<std::size_t>(i) < nodos;
    };
    if (p.size() == 1 && p[0] == "nulo") {
        donde = Donde{};
    } else if (p.size() == 2 && p[0] == "nodo" && indice(p[1])) {
        donde = Donde{Donde::nodo, static_cast<std::size_t>(i)};
    } else if ((p.size() == 2 || p.size() == 4) && p[0] == "liberado" && numero(p[1], v) &&
               v >= 0) {
        donde = Donde{Donde::liberado};
        donde.liberacion = static_cast<std::size_t>(v);
        // The longer form says that a live node now stands at the released address: "liberado 2
        // nodo 0" sets liberacion to 2 and ocupante to 0.
        if (p.size() == 4) {
            if (p[2] != "nodo" || !indice(p[3])) {
                return false;
            }
            donde.reusada = true;
            donde.ocupante = static_cast<std::size_t>(i);
        }
    } else if (p.size() >= 3 && p[0] == "fuera" && numero(p[1], v) && v >= -32768 && v <= 32767) {
        donde = Donde{Donde::fuera};
        // The range was checked in the condition, so the cast loses nothing.
        donde.valor = static_cast<std::int16_t>(v);
        if (p.size() == 3 && p[2] == "nulo") {
            donde.enlace = Donde::aNulo;
        } else if (p.size() == 3 && p[2] == "fuera") {
            donde.enlace = Donde::aFuera;
        } else if (p.size() == 4 && p[2] == "nodo" && indice(p[3])) {
            donde.enlace = Donde::aNodo;
            // Here posicion is the node that the off-chain node links to, not its own place:
            // "fuera 7 nodo 1" holds 7 and points at node 1.
            donde.posicion = static_cast<std::size_t>(i);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

// Reads where a link leads, under the same index rule as leerDonde: "prox i" needs i below nodos.
// destino is reset first, so a refused text leaves it at its default. The words are split at
// spaces, so a member's name must be a single word.
bool leerDestino(const std::string& texto, std::size_t nodos, Destino& destino) {
    std::istringstream palabras(texto);
    std::vector<std::string> p;
    for (std::string palabra; palabras >> palabra;) {
        p.push_back(palabra);
    }
    long i = 0;
    destino = Destino{};
    if (p.size() == 1 && (p[0] == "nulo" || p[0] == "raiz" || p[0] == "q" || p[0] == "otro")) {
        destino.estado = p[0] == "nulo"   ? Destino::nulo
                         : p[0] == "raiz" ? Destino::raiz
                         : p[0] == "q"    ? Destino::q
                                          : Destino::otro;
    } else if (p.size() == 2 && p[0] == "miembro") {
        destino.estado = Destino::miembro;
        destino.nombre = p[1];
    } else if (p.size() == 2 && p[0] == "prox" && numero(p[1], i) && i >= 0 &&
               static_cast<std::size_t>(i) < nodos) {
        destino.estado = Destino::prox;
        destino.posicion = static_cast<std::size_t>(i);
    } else {
        return false;
    }
    return true;
}

// Writes the words leerDestino reads, so the two must change together; a link of node 3 is "prox
// 3".
std::string escritoDe(const Destino& destino) {
    switch (destino.estado) {
        case Destino::nulo:
            return "nulo";
        case Destino::raiz:
            return "raiz";
        case Destino::q:
            return "q";
        case Destino::miembro:
            return "miembro " + destino.nombre;
        case Destino::prox:
            return "prox " + std::to_string(destino.posicion);
        case Destino::otro:
            return "otro";
    }
    // Reached only by a state that has no case above.
    return "";
}

// The inverse of leerDonde.
std::string escritoDe(const Donde& donde) {
    switch (donde.estado) {
        case Donde::nulo:
            return "nulo";
        case Donde::nodo:
            return "nodo " + std::to_string(donde.posicion);
        case Donde::liberado:
            return "liberado " + std::to_string(donde.liberacion) +
                   (donde.reusada ? " nodo " + std::to_string(donde.ocupante) : "");
        case Donde::fuera:
            // An off-chain node has no index, so its value stands for it, and then where its link
            // goes: value 7 linked to node 1 gives "fuera 7 nodo 1".
            return "fuera " + std::to_string(donde.valor) +
                   (donde.enlace == Donde::aNulo   ? " nulo"
                    : donde.enlace == Donde::aNodo ? " nodo " + std::to_string(donde.posicion)
                                                   : " fuera");
    }
    return "";
}

namespace {

// A JSON string: what is not UTF-8 (a binary file's bytes among the
// operations) becomes U+FFFD, so that the whole still parses.
std::string enJson(const std::string& texto) {
    std::string escrito = "\"";
    for (std::size_t i = 0; i < texto.size(); i++) {
        const char c = texto[i];
        const unsigned char u = static_cast<unsigned char>(c);
        const std::size_t largo = caracterEn(texto, i).bytes;
        // Only this one byte is replaced, and reading goes on at the next, so two bad bytes in a
        // row give two marks.
        if (largo == 0) {
            escrito += "\\ufffd";
        } else if (largo > 1) {
            escrito.append(texto, i, largo);
            // The loop's own step adds the last byte: a character of three bytes moves i by two
            // here and by one there.
            i += largo - 1;
        } else if (c == '"' || c == '\\') {
            escrito += '\\';
            escrito += c;
        } else if (c == '\n') {
            escrito += "\\n";
        } else if (u < 0x20) {
            // JSON allows no raw control character in a string. The two halves of the byte pick
            // its hexadecimal digits, so a tab, 0x09, is escaped as 0009.
            const char* const cifras = "0123456789abcdef";
            escrito += "\\u00";
            escrito += cifras[u >> 4];
            escrito += cifras[u & 0xF];
        } else {
            escrito += c;
        }
    }
    return escrito + "\"";
}

}  // namespace

std::string textoDeLaParada(const Parada& parada) {
    std::string texto;
    escribirParada(texto, parada);
    return texto;
}

// Appends to texto without clearing it, so that several stops can be gathered in one string. The
// heading has the form "a.cpp:12 | text", and the drawing starts on the line below.
void escribirParada(std::string& texto, const Parada& parada) {
    texto.append(parada.archivo).append(":").append(std::to_string(parada.linea)).append(" | ");
    texto.append(parada.texto).append("\n");
    dibujarEn(texto, parada.foto);
}

// A "parada" record opens a stop and the records after it fill the last one opened, until "fin".
// "valores" must come before the pointers and links of its stop, because their indices are checked
// against the values read so far. paradas is not cleared at the start, and on a false it keeps
// what was read, its last stop perhaps incomplete.
bool leerParadas(std::istream& registros, std::vector<Parada>& paradas, std::string& error,
                 std::size_t pasos) {
    std::string linea;
    for (long n = 1; std::getline(registros, linea); n++) {
        // Without a tab, find gives npos and substr takes the whole line, so a bare "fin" is
        // recognised.
        const std::string tipo = linea.substr(0, linea.find('\t'));
        bool bien = false;
        if (tipo == "fin") {
            return true;
        }
        if (tipo == "error") {
            // With no tab, npos + 1 wraps to 0 and the message is the whole line, not an
            // exception.
            error = linea.substr(linea.find('\t') + 1);
            return false;
        }
        if (tipo == "parada") {
            // The fields are the type, the step, the file, the line number and the text. Several
            // stops may share a step, so an equal step is accepted and only a lower one refused.
            const std::vector<std::string> c = campos(linea, 5);
            long paso = 0;
            Parada parada;
            // Steps come in order: an earlier one after a later one would
            // be dropped from the trace.
            if (c.size() == 5 && numero(c[1], paso) && numero(c[3], parada.linea) && paso > 0 &&
                static_cast<unsigned long>(paso) <= std::min(pasos, kMasPasos) &&
                (paradas.empty() || paso >= paradas.back().paso)) {
                parada.paso = static_cast<int>(paso);
                parada.archivo = c[2];
                parada.texto = c[4];
                paradas.push_back(parada);
                bien = true;
            }
        } else if (!paradas.empty() && tipo == "valores") {
            Foto& foto = paradas.back().foto;
            // A record with no values is well formed: it is the picture of an empty list.
            bien = true;
            const std::vector<std::string> c = campos(linea, SIZE_MAX);
            for (std::size_t i = 1; i < c.size(); i++) {
                long valor = 0;
                // Once a field fails, bien stays false and the rest are pushed without being read;
                // the check after the chain then refuses the whole record.
                bien = bien && numero(c[i], valor) && valor >= -32768 && valor <= 32767;
                foto.valores.push_back(static_cast<std::int16_t>(valor));
            }
        } else if (!paradas.empty() && tipo == "puntero") {
            const std::vector<std::string> c = campos(linea, 3);
            Foto& foto = paradas.back().foto;
            Donde donde;
            bien = c.size() == 3 && leerDonde(c[2], foto.valores.size(), donde);
            if (!bien) {
                // a record cut short has no name to read (the fuzzer found it)
            } else if (c[1] == "raiz") {
                foto.raiz = donde;
            } else if (c[1] == "q") {
                foto.q = donde;
            } else {
                // Any name but raiz and q is taken for a local variable; the list's other members
                // have the record "miembro" of their own.
                foto.locales.emplace_back(c[1], donde);
            }
        } else if (!paradas.empty() && tipo == "miembro") {
            const std::vector<std::string> c = campos(linea, 3);
            Foto& foto = paradas.back().foto;
            Donde donde;
            bien = c.size() == 3 && !c[1].empty() && leerDonde(c[2], foto.valores.size(), donde);
            if (bien) {
                foto.miembros.emplace_back(c[1], donde);
            }
        } else if (!paradas.empty() && tipo == "entero") {
            const std::vector<std::string> c = campos(linea, 3);
            // fin stays null when the record lacks fields, so the size is tested before *fin is
            // read. strtoll is used because long has only 32 bits on some systems, while the value
            // is kept as a long long.
            char* fin = nullptr;
            errno = 0;
            const long long valor = c.size() == 3 ? std::strtoll(c[2].c_str(), &fin, 10) : 0;
            bien = c.size() == 3 && !c[1].empty() && !c[2].empty() && errno == 0 && *fin == '\0';
            if (bien) {
                paradas.back().foto.enteros.emplace_back(c[1], valor);
            }
        } else if (!paradas.empty() && tipo == "enlace") {
            const std::vector<std::string> c = campos(linea, 3);
            Foto& foto = paradas.back().foto;
            Destino destino;
            bien =
                c.size() == 3 && !c[1].empty() && leerDestino(c[2], foto.valores.size(), destino);
            if (bien) {
                foto.enlaces.emplace_back(c[1], destino);
            }
        }
        // Also reached by an unknown type, and by a detail record that comes while paradas is
        // still empty. n counts from 1, so the message gives the record's line.
        if (!bien) {
            error = "registro " + std::to_string(n) + " mal formado";
            return false;
        }
    }
    // The input ran out without "fin": the stops read may look complete, yet the recording is
    // reported as cut short.
    error = "gdb terminó antes de que terminaran las operaciones";
    return false;
}

// Leaves the object and its "paradas" array open: the stops follow, and then kPieDeGrabacion has
// to close both. The orders become one string, each ended by a newline.
std::string cabeceraDeGrabacion(const std::vector<std::string>& ordenes) {
    std::string operaciones;
    for (const std::string& linea : ordenes) {
        operaciones += linea + "\n";
    }
    return "{\"operaciones\": " + enJson(operaciones) + ",\n\"paradas\": [";
}

// Appends one stop to a recording begun by cabeceraDeGrabacion. primera must be true for the first
// stop alone: it leaves out the comma, and a wrong value makes the JSON invalid.
void escribirEnGrabacion(std::string& json, const Parada& p, bool primera) {
    const Foto& foto = p.foto;
    json.append(primera ? "" : ",").append("\n  {\"paso\": ").append(std::to_string(p.paso));
    json.append(", \"archivo\": ").append(enJson(p.archivo));
    json.append(", \"linea\": ").append(std::to_string(p.linea));
    json.append(", \"texto\": ").append(enJson(p.texto)).append(",\n   \"valores\": [");
    for (std::size_t j = 0; j < foto.valores.size(); j++) {
        json.append(j == 0 ? "" : ", ").append(std::to_string(foto.valores[j]));
    }
    // raiz and q come first, then the other members, then the locals, each as a pair of its name
    // and the words of escritoDe.
    json.append("], \"punteros\": [[\"raiz\", ").append(enJson(escritoDe(foto.raiz)));
    json.append("], [\"q\", ").append(enJson(escritoDe(foto.q))).append("]");
    for (const auto* punteros : {&foto.miembros, &foto.locales}) {
        // This p is a pointer's name and place, and hides the stop p until the loop ends.
        for (const auto& p : *punteros) {
            json.append(", [").append(enJson(p.first)).append(", ");
            json.append(enJson(escritoDe(p.second))).append("]");
        }
    }
    json.append("]");
    // Only a program that has them: the shipped ones' recordings stay as they were.
    if (!foto.enteros.empty()) {
        json.append(", \"enteros\": [");
        for (std::size_t j = 0; j < foto.enteros.size(); j++) {
            json.append(j == 0 ? "[" : ", [").append(enJson(foto.enteros[j].first)).append(", ");
            json.append(std::to_string(foto.enteros[j].second)).append("]");
        }
        json.append("]");
    }
    // As with "enteros", the key is missing when there are no links, so a reader must take its
    // absence as an empty list.
    if (!foto.enlaces.empty()) {
        json.append(", \"enlaces\": [");
        for (std::size_t j = 0; j < foto.enlaces.size(); j++) {
            json.append(j == 0 ? "[" : ", [").append(enJson(foto.enlaces[j].first)).append(", ");
            json.append(enJson(escritoDe(foto.enlaces[j].second))).append("]");
        }
        json.append("]");
    }
    json.append(",\n   \"dibujo\": ").append(enJson(dibujar(foto))).append("}");
}

// With no stops the array is simply empty, since the header and the closing text do not depend on
// them.
std::string grabacion(const std::vector<std::string>& ordenes, const std::vector<Parada>& paradas) {
    std::string json = cabeceraDeGrabacion(ordenes);
    for (std::size_t i = 0; i < paradas.size(); i++) {
        escribirEnGrabacion(json, paradas[i], i == 0);
    }
    return json + kPieDeGrabacion;
}

// Turns a picture into its values, one Lugar for each pointer, and the list of answers to choose
// from. Whatever opcion a pointer gets is also in opciones: the loops add the phrases for nodes on
// and off the chain, and the last insert adds the fixed ones.
Registro registro(const Foto& foto, const std::string& nota) {
    Registro r;
    r.valores = foto.valores;
    // The note may also say which members only one program has.
    r.qAparte = nota.rfind("en list, q es ", 0) == 0;
    // When there is a result, the rotation below takes it to be the last entry and brings it to
    // the front, the others keeping their order: raiz, q, result becomes result, raiz, q.
    std::vector<Puntero> punteros = punterosDe(foto);
    // The result is asked first: it is what the call gives back.
    std::rotate(punteros.rbegin(), punteros.rbegin() + (foto.resultado ? 1 : 0), punteros.rend());
    // Nodes are named by value, not by position, so two nodes that hold 5 share one phrase, which
    // anadir keeps only once.
    const auto guarda = [](std::int16_t v) { return "el nodo que guarda " + std::to_string(v); };
    const auto anadir = [&r](const std::string& opcion) {
        if (std::find(r.opciones.begin(), r.opciones.end(), opcion) == r.opciones.end()) {
            r.opciones.push_back(opcion);
        }
    };
    for (std::size_t i = 0; i < foto.valores.size(); i++) {
        // Looks for the value among the nodes before this one. With 4, 7, 4 the third finds the
        // first, and the flag then stays true.
        r.repetidos = r.repetidos || std::find(foto.valores.begin(), foto.valores.begin() + i,
                                               foto.valores[i]) != foto.valores.begin() + i;
        anadir(guarda(foto.valores[i]));
    }
    for (const Puntero& p : punteros) {
        const Donde& d = *p.donde;
        // The two empty texts are clave and opcion, which the switch fills in.
        Lugar l{p.nombre, escritoDe(d), "", "", fraseDe(foto, p.nombre, d)};
        switch (d.estado) {
            case Donde::nulo:
                l.clave = "nulo";
                l.opcion = "null";
                break;
            case Donde::liberado:
                l.clave = "liberado";
                l.opcion = "un nodo ya liberado";
                break;
            case Donde::nodo:
                // The key holds the value, so pointers to different nodes with equal values get
                // the same key; repetidos tells that this can happen. at throws if the position is
                // past the values.
                l.clave = "nodo:" + std::to_string(foto.valores.at(d.posicion));
                l.opcion = guarda(foto.valores.at(d.posicion));
                break;
            case Donde::fuera:
                // The key sets an off-chain node apart from one in the chain, "fuera:7" against
                // "nodo:7", though both get the same option.
                l.clave = "fuera:" + std::to_string(d.valor);
                l.opcion = guarda(d.valor);
                break;
        }
        r.punteros.push_back(l);
    }
    // These options go after the chain's, and a value the chain already has adds nothing.
    for (const Puntero& p : punteros) {
        if (p.donde->estado == Donde::fuera) {
            anadir(guarda(p.donde->valor));
        }
    }
    // "null" and "un nodo ya liberado" must match the texts set in the switch letter for letter,
    // or a pointer's option would not be among those offered.
    r.opciones.insert(r.opciones.end(), {kNuevo, "null", "un nodo ya liberado"});
    return r;
}

std::string registroEnJson(const Registro& registro) {
    std::string valores;
    for (const std::int16_t v : registro.valores) {
        valores += (valores.empty() ? "" : ", ") + std::to_string(v);
    }
    std::string punteros;
    std::string lugares;
    // One pass builds both arrays, so entry i of "lugares" describes the same pointer as entry i
    // of "punteros".
    for (const Lugar& l : registro.punteros) {
        // Read before punteros grows, because it decides the comma of both arrays.
        const bool primero = punteros.empty();
        punteros += (primero ? "[" : ", [") + enJson(l.nombre) + ", " + enJson(l.donde) + "]";
        lugares += (primero ? "{\"clave\": " : ", {\"clave\": ") + enJson(l.clave) +
                   ", \"opcion\": " + enJson(l.opcion) + ", \"frase\": " + enJson(l.frase) + "}";
    }
    std::string opciones;
    for (const std::string& o : registro.opciones) {
        opciones += (opciones.empty() ? "" : ", ") + enJson(o);
    }
    const auto si = [](bool b) { return b ? "true" : "false"; };
    return "{\"valores\": [" + valores + "], \"punteros\": [" + punteros + "], \"lugares\": [" +
           lugares + "], \"opciones\": [" + opciones + "], \"nuevo\": " + enJson(kNuevo) +
           ", \"repetidos\": " + si(registro.repetidos) + ", \"qAparte\": " + si(registro.qAparte) +
           "}";
}

// Gives the line, counted from 1, of each step, with step k at index k - 1. Blank lines and
// comments count as lines but make no step: an order, a comment and an order give 1 and 3. It
// stops at «salir» or at the first line that holds a mistake and no order, as no step comes after
// them.
std::vector<long> lineaDeCadaPaso(const std::vector<std::string>& ordenes) {
    std::vector<long> pasos;
    for (std::size_t i = 0; i < ordenes.size(); i++) {
        const Lectura lectura = leer(ordenes[i]);
        if (lectura.comando == Comando::salir || (!lectura.orden && !lectura.error.empty())) {
            break;
        }
        if (lectura.orden) {
            pasos.push_back(static_cast<long>(i) + 1);
        }
    }
    return pasos;
}

std::string avisoDelTope(std::size_t tope, int paso) {
    return "traza: --lineas muestra como mucho " + std::to_string(tope) +
           (tope == 1 ? " parada" : " paradas") +
           ", y esta traza tiene más: se detuvo en el paso " + std::to_string(paso) +
           ". Sin --lineas, traza sigue todas las operaciones.";
}

std::size_t lineasCubiertas(const std::vector<std::string>& ordenes, std::vector<Parada>& paradas,
                            std::string& aviso) {
    const std::size_t tope = topeDeParadas();
    // Exactly as many stops as the cap is a whole trace; only one more shows that it was cut.
    if (paradas.size() <= tope) {
        return ordenes.size();
    }
    paradas.resize(tope);
    // Taken after the resize, so it is the step of the last stop kept, which may itself have lost
    // its later stops.
    const int paso = paradas.back().paso;
    aviso = avisoDelTope(tope, paso);
    const std::vector<long> pasos = lineaDeCadaPaso(ordenes);
    const std::size_t k = static_cast<std::size_t>(paso);
    // The steps come from the records and the lines from ordenes; if the two do not agree, the
    // index would fall outside pasos, so all the lines are counted instead.
    return k >= 1 && k <= pasos.size() ? static_cast<std::size_t>(pasos[k - 1]) : ordenes.size();
}

}  // namespace traza
