// traza: draws the chain, raiz and the cursor q of both programs' lists after
// every operation. See --help, or the README, for how it is run.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../lineas/lineas.h"
#include "../nucleo/motivos.h"
#include "../nucleo/sesion.h"
#include "carpeta.h"
#include "indicador.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// traza's options, in any order: the one table that parsing, the usage line
// and --help are made from.
struct Opcion {
    const char* nombre;
    const char* valor;  // what follows it, or null
    const char* de;     // the option it goes with, or null: the ones without
                        // one (--help apart) exclude each other
    const char* ayuda;
};

constexpr const char* kAyuda = "--help";

// clang-format off
constexpr Opcion kOpciones[] = {
    {"--svg", "CARPETA", nullptr, "escribe además el dibujo de cada paso en CARPETA/paso-N.svg"},
    {"--lineas", nullptr, nullptr, "muestra además cada línea que ejecutan los programas"},
    {"--depurador", "gdb", "--lineas", "las líneas las sigue gdb, no las sondas de traza"},
    {"--json", nullptr, "--lineas", "escribe solo las paradas, en JSON, como las lee la página"},
    {kAyuda, nullptr, nullptr, "escribe esta ayuda (también -h)"},
};
// clang-format on

std::string conValor(const Opcion& opcion) {
    return std::string(opcion.nombre) +
           (opcion.valor != nullptr ? std::string(" ") + opcion.valor : "");
}

// "traza [--svg CARPETA | --lineas [--depurador gdb] [--json]] [ARCHIVO | -]"
std::string lineaDeUso() {
    std::string modos;
    for (const Opcion& modo : kOpciones) {
        if (modo.de != nullptr || std::string(modo.nombre) == kAyuda) {
            continue;
        }
        modos += (modos.empty() ? "" : " | ") + conValor(modo);
        for (const Opcion& suya : kOpciones) {
            if (suya.de != nullptr && std::string(suya.de) == modo.nombre) {
                modos += " [" + conValor(suya) + "]";
            }
        }
    }
    return "traza [" + modos + "] [ARCHIVO | -]";
}

// One line for each option, its help aligned.
std::string listaDeOpciones() {
    std::size_t ancho = 0;
    for (const Opcion& opcion : kOpciones) {
        ancho = std::max(ancho, conValor(opcion).size());
    }
    std::string lista;
    for (const Opcion& opcion : kOpciones) {
        const std::string nombre = conValor(opcion);
        lista += "  " + nombre + std::string(ancho + 2 - nombre.size(), ' ') + opcion.ayuda + "\n";
    }
    return lista;
}

// --help: the usage, the options, the operations, the prompt and the exit
// statuses.
std::string ayudaDelPrograma() {
    std::string texto = "Uso: " + lineaDeUso() + "\n\n" + listaDeOpciones() + R"(
Sin argumentos, traza las operaciones de la demostración: tres insPrimero,
tres insUltimo y loBorramos(7). Con un ARCHIVO, o con - para la entrada
estándar, ejecuta las operaciones escritas allí, una por línea:

)";
    texto += traza::operaciones();
    texto += R"(
X es un entero de -32768 a 32767, como 5, -3 o +3. No cuentan las líneas en
blanco ni lo que sigue a un #, y da igual cuántos espacios separan las
palabras. Si una palabra se parece a una operación, como insprimero o vacía,
traza dice cuál quisiste escribir.

Si la entrada estándar es una terminal, traza - pide las operaciones una por
una con «traza> ». Una línea mal escrita no termina la sesión: traza dice qué
tiene de malo y espera la siguiente. «salir» termina, y también
)";
    texto += traza::kTeclaDeFin;
    texto += " al principio de una línea.";
#ifdef ENLACE_CON_LIBEDIT
    texto += R"( Se puede editar la línea, y las flechas
arriba y abajo vuelven a las líneas anteriores.)";
#elif !defined(_WIN32)
    texto += R"( Esta traza se compiló sin
libedit: la línea se lee tal cual, sin editarla con las flechas ni volver a
las anteriores.)";
#endif
    texto += R"(

En un archivo o una tubería, «ayuda» escribe la lista de operaciones en la
salida y «salir» termina la traza en esa línea, como si allí acabara la
entrada.

Cada operación se hace en dos listas: la de enlacepr (funciones libres) y la
de enlacecl (clases). Después de cada paso, traza escribe la llamada en los
dos estilos, lo que devolvió y el dibujo de la cadena con raiz, el cursor q y
el resultado, y comprueba que las dos listas coinciden. Con --svg CARPETA,
escribe además el dibujo de cada paso N en CARPETA/paso-N.svg, el mismo que
muestra la página web. La CARPETA tiene que existir; al final, traza quita
los paso-N.svg de una traza anterior que esta no escribió, y dice qué
escribió.

Con --lineas, muestra además, dentro de cada llamada, cada línea que ejecuta
el programa, primero en enlacepr y después en enlacecl, con la lista como
está antes de esa línea. Lee todas las operaciones antes de empezar. Las
paradas las ponen sondas en una copia de cada programa; con --depurador gdb
las encuentra gdb, y si falta, lo dice y termina con estado de salida 4.
Muestra como mucho )" +
             std::to_string(traza::kTopeDeParadas) +
             R"( paradas: en una traza más larga se detiene en el
paso que llega allí, lo dice y termina con estado 2.

Ejemplo, quitar el primer nodo:
  printf 'insUltimo 1\ninsUltimo 2\nloBorramos 1\n' | traza -

Estado de salida: 0 si todo fue bien; 2 si el ARCHIVO no se puede leer o si
una línea está mal escrita o es más larga que )" +
             std::to_string(traza::kLargoDeLinea) + R"( bytes (traza se detiene en
ella y dice cuál es); 3 si las dos listas no coinciden; 4 si --lineas no
puede seguir el programa; 5 si no se pudo escribir la salida o un archivo de
--svg. En la terminal, una línea mal escrita no cambia el estado: al salir es
0, salvo que las listas hayan dejado de coincidir (3).
)";
    return texto;
}

// The errno of the first failed write to the standard output, read as soon
// as a flush reports it, before another call can change it.
int errorDeSalida = 0;

// Whether the standard output still takes what is written to it.
bool salidaSana() {
    if (!std::cout) {
        if (errorDeSalida == 0) {
            errorDeSalida = errno;
        }
        return false;
    }
    return true;
}

// The exit status once everything is written: the trace's, or kSalidaMala
// when the standard output did not take all of it.
int alTerminar(int estado) {
    if (salidaSana() && std::cout.flush()) {
        return estado;
    }
    salidaSana();
    std::cerr << "traza: no se pudo escribir la salida: " << traza::porQue(errorDeSalida) << "\n";
    return traza::kSalidaMala;
}

// Traces entrada line by line, as it comes; stops at once when the output
// no longer takes the trace, or at a line too long to read.
int trazarDesde(std::istream& entrada, const std::string& nombre,
                const traza::TextoDelPaso& textoDelPaso = nullptr) {
    const int estado = traza::trazar(entrada, std::cout, std::cerr, salidaSana, textoDelPaso);
    if (entrada.bad()) {
        std::cerr << "traza: no se pudo leer " << traza::citar(nombre) << "\n";
        return traza::kEntradaMala;
    }
    return estado;
}

bool entradaEsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

#ifdef _WIN32
// traza reads and writes UTF-8. A Windows console shows it as such only with
// its output code page set so, and hands typed text over as UTF-8 (vacía,
// not vac\xa1a) only with its input code page set so; the console's own are
// given back at the end, since the console outlives traza.
class ConsolaUtf8 {
public:
    ConsolaUtf8() : salida(GetConsoleOutputCP()), entrada(GetConsoleCP()) {
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleCP(CP_UTF8);
    }
    ~ConsolaUtf8() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        // 0: there was no console
        if (salida != 0) {
            SetConsoleOutputCP(salida);
        }
        if (entrada != 0) {
            SetConsoleCP(entrada);
        }
    }
    ConsolaUtf8(const ConsolaUtf8&) = delete;
    ConsolaUtf8& operator=(const ConsolaUtf8&) = delete;

private:
    UINT salida;
    UINT entrada;
};
#endif

// Opens the file of operations that an argument names, or says why it cannot,
// before anything is drawn.
bool abrir(const std::string& nombre, std::ifstream& archivo) {
    // Opening a folder succeeds on Linux, and only its first read fails.
    const std::string cita = traza::citar(nombre);
    std::error_code error;
    const std::filesystem::file_type tipo = std::filesystem::status(nombre, error).type();
    if (tipo == std::filesystem::file_type::not_found) {
        std::cerr << "traza: no existe el archivo " << cita
                  << " (traza --help explica cómo se usa)\n";
        return false;
    }
    if (tipo == std::filesystem::file_type::directory) {
        std::cerr << "traza: " << cita << " es una carpeta, no un archivo de operaciones\n";
        return false;
    }
    errno = 0;
    archivo.open(nombre);
    if (!archivo) {
        std::cerr << "traza: "
                  << (errno == EACCES ? "no tienes permiso para leer " : "no se puede abrir ")
                  << cita << "\n";
        return false;
    }
    return true;
}

// Whether the standard input was closed when traza started (main then gave
// its number to /dev/null, so that no file traza opens takes it).
bool entradaCerrada = false;

// The standard input, checked as abrir checks a file: closed, or a folder,
// it has no operations to read, and saying so beats an empty trace.
bool entradaLegible() {
    if (entradaCerrada) {
        std::cerr << "traza: la entrada estándar está cerrada: no hay operaciones que leer\n";
        return false;
    }
#ifndef _WIN32
    struct stat datos {};
    if (fstat(STDIN_FILENO, &datos) == 0 && S_ISDIR(datos.st_mode)) {
        std::cerr << "traza: la entrada estándar es una carpeta, no un archivo de operaciones\n";
        return false;
    }
#endif
    return true;
}

// A standard stream closed when traza starts gets /dev/null under its
// number, opened the wrong way round: writes to a closed standard output then
// fail as they should, and no file that traza opens later (an SVG, a file of
// operations) can take the number 1 and receive the trace.
void ocuparCerrados() {
#ifndef _WIN32
    for (int numero : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(numero, F_GETFD) == -1 && errno == EBADF) {
            entradaCerrada = entradaCerrada || numero == STDIN_FILENO;
            // open takes the lowest free number: this one, as the lower
            // ones are open by now.
            static_cast<void>(open("/dev/null", numero == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        }
    }
#endif
}

// What one argument names: nothing for the demonstration, - for the standard
// input (a prompt at a terminal, unless each step's drawing is written), or a
// file, checked before anything is drawn.
int trazarLo(const std::string* argumento, const traza::TextoDelPaso& textoDelPaso) {
    if (argumento == nullptr) {
        return traza::trazarLaDemostracion(std::cout, std::cerr, salidaSana, textoDelPaso);
    }
    const std::string& nombre = *argumento;
    if (nombre == "-") {
        if (!entradaLegible()) {
            return traza::kEntradaMala;
        }
        return entradaEsTerminal() && !textoDelPaso
                   ? traza::interactivo(salidaSana)
                   : trazarDesde(std::cin, "la entrada estándar", textoDelPaso);
    }
    std::ifstream archivo;
    if (!abrir(nombre, archivo)) {
        return traza::kEntradaMala;
    }
    return trazarDesde(archivo, nombre, textoDelPaso);
}

// traza --lineas [--json] [ARCHIVO | -]: one gdb session follows one run, so
// every operation is read first, even at a terminal. With --json, only the
// stops, as JSON.
int conLineas(const std::vector<std::string>& argumentos, bool json, const char* programa,
              traza::Depurador depurador) {
    std::istringstream demostracion(traza::kDemostracion);
    std::ifstream archivo;
    std::istream* entrada = &demostracion;
    bool terminal = false;
    if (argumentos.size() == 2 && argumentos[1] == "-") {
        if (!entradaLegible()) {
            return traza::kEntradaMala;
        }
        terminal = entradaEsTerminal();
        if (terminal) {
            std::cerr << "traza: escribe las operaciones, una por línea, y termina con "
                      << traza::kTeclaDeFin << ": después se ven todas, línea por línea.\n";
        }
        entrada = &std::cin;
    } else if (argumentos.size() == 2) {
        if (!abrir(argumentos[1], archivo)) {
            return traza::kEntradaMala;
        }
        entrada = &archivo;
    }
    // At a terminal each line is checked as it is typed, as at traza's own
    // prompt: a bad one is reported at once and left out, and ayuda answers
    // at once, so that what was typed before stays.
    traza::Sesion revision(true);
    std::vector<std::string> ordenes;
    std::string linea;
    long leidas = 0;
    for (traza::Leida leida; !revision.terminada() &&
                             (leida = traza::leerLinea(*entrada, linea)) != traza::Leida::fin;) {
        leidas++;
        if (leida == traza::Leida::larga) {
            std::cerr << traza::lineaLarga(leidas) << "\n";
            return traza::kEntradaMala;
        }
        if (terminal) {
            const traza::Sesion::Resultado resultado = revision.trazarLinea(linea);
            if (resultado == traza::Sesion::Resultado::ayuda) {
                std::cout << traza::ayuda() << std::flush;
                continue;
            }
            if (resultado == traza::Sesion::Resultado::error && revision.estado() == traza::kBien) {
                std::cerr << revision.error() << "\n";
                continue;
            }
        }
        ordenes.push_back(linea);
    }
    if (entrada->bad()) {
        const std::string nombre = entrada == &archivo ? argumentos[1] : "la entrada estándar";
        std::cerr << "traza: no se pudo leer " << traza::citar(nombre) << "\n";
        return traza::kEntradaMala;
    }
    if (!json) {
        return traza::trazarLineas(ordenes, programa, std::cout, std::cerr, depurador);
    }
    return traza::grabarLineas(ordenes, programa, std::cout, std::cerr, depurador);
}

// What the command line asks for: each option given, with its value, and
// the file, if any.
struct Pedido {
    std::map<std::string, std::string> opciones;
    std::optional<std::string> archivo;
    bool tiene(const char* nombre) const { return opciones.count(nombre) != 0; }
};

std::string usoEnUnaLinea() {
    return "traza: uso: " + lineaDeUso() + "   (traza --help lo explica)";
}

// Reads the arguments, in any order, into pedido; an argument it cannot take
// gets a message on the standard error, and false.
bool leerArgumentos(const std::vector<std::string>& argumentos, Pedido& pedido) {
    for (std::size_t i = 0; i < argumentos.size(); i++) {
        const std::string argumento = argumentos[i] == "-h" ? kAyuda : argumentos[i];
        if (argumento.size() < 2 || argumento[0] != '-') {
            if (pedido.archivo) {
                std::cerr << usoEnUnaLinea() << "\n";
                return false;
            }
            pedido.archivo = argumento;
            continue;
        }
        const Opcion* opcion = nullptr;
        for (const Opcion& o : kOpciones) {
            opcion = argumento == o.nombre ? &o : opcion;
        }
        if (opcion == nullptr) {
            std::cerr << "traza: " << traza::citar(argumento) << " no es una opción de traza\n"
                      << usoEnUnaLinea() << "\n";
            return false;
        }
        if (pedido.tiene(opcion->nombre)) {
            std::cerr << "traza: " << opcion->nombre << " va una sola vez\n";
            return false;
        }
        std::string valor;
        if (opcion->valor != nullptr) {
            // An option in its place is a value forgotten, not a folder's name.
            if (i + 1 == argumentos.size() || argumentos[i + 1].rfind("--", 0) == 0) {
                std::cerr << "traza: falta " << opcion->valor << " tras " << opcion->nombre
                          << " (traza "
                          << (opcion->de != nullptr ? std::string(opcion->de) + " " : "")
                          << conValor(*opcion) << ")\n";
                return false;
            }
            valor = argumentos[++i];
        }
        pedido.opciones[opcion->nombre] = valor;
    }
    if (pedido.tiene(kAyuda)) {
        return true;
    }
    const Opcion* modo = nullptr;
    for (const Opcion& opcion : kOpciones) {
        if (!pedido.tiene(opcion.nombre)) {
            continue;
        }
        if (opcion.de != nullptr && !pedido.tiene(opcion.de)) {
            std::cerr << "traza: " << opcion.nombre << " va con " << opcion.de << ": traza "
                      << opcion.de << " " << conValor(opcion) << "\n";
            return false;
        }
        if (opcion.de == nullptr && modo != nullptr) {
            std::cerr << "traza: " << modo->nombre << " y " << opcion.nombre << " no van juntas\n"
                      << usoEnUnaLinea() << "\n";
            return false;
        }
        modo = opcion.de == nullptr ? &opcion : modo;
    }
    const auto depurador = pedido.opciones.find("--depurador");
    if (depurador != pedido.opciones.end() && depurador->second != "gdb") {
        std::cerr << "traza: --depurador solo conoce gdb, y recibió "
                  << traza::citar(depurador->second) << "\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    const ConsolaUtf8 consola;
#endif
    ocuparCerrados();
    Pedido pedido;
    if (!leerArgumentos(std::vector<std::string>(argv + 1, argv + argc), pedido)) {
        return traza::kEntradaMala;
    }
    if (pedido.tiene(kAyuda)) {
        std::cout << ayudaDelPrograma();
        return alTerminar(traza::kBien);
    }
    const std::string* archivo = pedido.archivo ? &*pedido.archivo : nullptr;
    if (pedido.tiene("--lineas")) {
        // --depurador gdb: gdb follows the lines instead of traza's probes.
        const traza::Depurador depurador =
            pedido.tiene("--depurador") ? traza::Depurador::gdb : traza::depuradorPorDefecto();
        std::vector<std::string> argumentos = {"--lineas"};
        if (archivo != nullptr) {
            argumentos.push_back(*archivo);
        }
        return alTerminar(conLineas(argumentos, pedido.tiene("--json"), argv[0], depurador));
    }
    // --svg DIR: each step's drawing also goes to DIR/paso-N.svg.
    traza::TextoDelPaso textoDelPaso;
    std::optional<traza::Dibujos> dibujos;
    if (pedido.tiene("--svg")) {
        dibujos.emplace(pedido.opciones["--svg"]);
        textoDelPaso = [&](const traza::Paso& paso) {
            dibujos->escribir(paso);
            return paso.texto;
        };
    }
    if (dibujos && !dibujos->puedeEscribir()) {
        return traza::kEntradaMala;
    }
    const int estado = alTerminar(trazarLo(archivo, textoDelPaso));
    return dibujos ? dibujos->alTerminar(estado) : estado;
}
