// traza: draws the chain, raiz and the cursor q of both programs' lists after
// every operation. See --help, or the README, for how it is run.
#include "traza.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lineas.h"

#ifdef ENLACE_CON_LIBEDIT
#include <editline/readline.h>
#include <termios.h>
#endif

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
#include <unistd.h>
#endif

namespace {

// --help: the usage, the operations, the prompt and the exit statuses.
std::string ayudaDelPrograma() {
    std::string texto = R"(Uso: traza [--svg CARPETA | --lineas] [ARCHIVO | -]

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
muestra la página web.

Con --lineas, muestra además, dentro de cada llamada, cada línea que ejecuta
el programa, primero en enlacepr y después en enlacecl, con la lista como
está en ese momento. Lee todas las operaciones antes de empezar, y necesita
gdb: si falta, lo dice y termina con estado de salida 4.

Ejemplo, quitar el primer nodo:
  printf 'insUltimo 1\ninsUltimo 2\nloBorramos 1\n' | traza -

Estado de salida: 0 si todo fue bien; 2 si el ARCHIVO no se puede leer o si
una línea está mal escrita (traza se detiene en ella y dice cuál es); 3 si
las dos listas no coinciden. En la terminal, una línea mal escrita no cambia
el estado: al salir es 0, salvo que las listas hayan dejado de coincidir (3).
)";
    return texto;
}

int trazarDesde(std::istream& entrada, const std::string& nombre,
                const traza::TextoDelPaso& textoDelPaso = nullptr) {
    const int estado = traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); },
        std::cout, std::cerr, false, textoDelPaso);
    if (entrada.bad()) {
        std::cerr << "traza: no se pudo leer " << traza::citar(nombre) << "\n";
        return traza::kEntradaMala;
    }
    return estado;
}

// At a terminal: a prompt, and a bad line is reported without ending the
// session, since the person typing can simply try again.
int interactivo() {
#ifdef ENLACE_CON_LIBEDIT
    // libedit reads the terminal's characters in the locale's encoding; in
    // the "C" locale that every program starts in, it drops an «í».
    std::setlocale(LC_CTYPE, "");
    rl_initialize();
    termios modo{};
    const bool conModo = tcgetattr(STDIN_FILENO, &modo) == 0;
#endif
    std::cout << traza::presentacion() << "\n";
    const auto siguiente = [&](std::string& linea) {
        std::cout.flush();
#ifdef ENLACE_CON_LIBEDIT
        // readline writes the prompt while the terminal is still in line
        // mode, and only then takes its keys one by one; a Ctrl-D typed in
        // between is kept by the terminal as the end of an empty line and
        // reaches libedit as a NUL, which ends nothing. So the terminal is in
        // libedit's mode before the prompt shows. readline then gives back
        // the mode it found, libedit's own, so the terminal's is put back.
        rl_prep_terminal(1);
        char* leida = readline("traza> ");
        if (conModo) {
            tcsetattr(STDIN_FILENO, TCSADRAIN, &modo);
        }
        if (leida == nullptr) {
            std::cout << "\n";
            return false;
        }
        linea = leida;
        if (!linea.empty()) {
            add_history(leida);
        }
        std::free(leida);
        return true;
#else
        std::cout << "traza> " << std::flush;
        if (!std::getline(std::cin, linea)) {
            std::cout << "\n";
            return false;
        }
        return true;
#endif
    };
    return traza::trazar(siguiente, std::cout, std::cerr, true);
}

bool entradaEsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdin)) != 0;
#else
    return isatty(STDIN_FILENO) != 0;
#endif
}

#ifdef _WIN32
// traza writes UTF-8. A Windows console shows it as such only with its output
// code page set so; the console's own is given back at the end, since the
// console outlives traza.
class ConsolaUtf8 {
public:
    ConsolaUtf8() : antes(GetConsoleOutputCP()) { SetConsoleOutputCP(CP_UTF8); }
    ~ConsolaUtf8() {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(stdout);
        if (antes != 0) {  // 0: there was no console
            SetConsoleOutputCP(antes);
        }
    }
    ConsolaUtf8(const ConsolaUtf8&) = delete;
    ConsolaUtf8& operator=(const ConsolaUtf8&) = delete;

private:
    UINT antes;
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

// What one argument names: nothing for the demonstration, - for the standard
// input (a prompt at a terminal, unless each step's drawing is written), or a
// file, checked before anything is drawn.
int trazarLo(const std::string* argumento, const traza::TextoDelPaso& textoDelPaso) {
    if (argumento == nullptr) {
        std::istringstream demostracion(traza::kDemostracion);
        return trazarDesde(demostracion, "la demostración", textoDelPaso);
    }
    const std::string& nombre = *argumento;
    if (nombre == "-") {
        return entradaEsTerminal() && !textoDelPaso
                   ? interactivo()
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
// stops, as the web page plays them.
int conLineas(std::vector<std::string> argumentos, const char* programa) {
    const bool json = argumentos.size() >= 2 && argumentos[1] == "--json";
    if (json) {
        argumentos.erase(argumentos.begin() + 1);
    }
    std::istringstream demostracion(traza::kDemostracion);
    std::ifstream archivo;
    std::istream* entrada = &demostracion;
    bool terminal = false;
    if (argumentos.size() == 2 && argumentos[1] == "-") {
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
    std::vector<std::string> lineas;
    for (std::string linea; !revision.terminada() && std::getline(*entrada, linea);) {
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
        lineas.push_back(linea);
    }
    if (entrada->bad()) {
        std::cerr << "traza: no se pudo leer la entrada\n";
        return traza::kEntradaMala;
    }
    if (!json) {
        return traza::trazarLineas(lineas, programa, std::cout, std::cerr);
    }
    std::vector<traza::Parada> paradas;
    const int estado = traza::paradasDe(lineas, programa, paradas, std::cerr);
    if (estado == traza::kBien) {
        std::cout << traza::grabacion(lineas, paradas);
    }
    return estado;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    const ConsolaUtf8 consola;
#endif
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    if (argumentos.size() == 1 && (argumentos[0] == "--help" || argumentos[0] == "-h")) {
        std::cout << ayudaDelPrograma();
        return traza::kBien;
    }
    if (!argumentos.empty() && argumentos[0] == "--lineas" &&
        (argumentos.size() <= 2 || (argumentos.size() == 3 && argumentos[1] == "--json"))) {
        return conLineas(argumentos, argv[0]);
    }
    // --svg DIR: each step's drawing also goes to DIR/paso-N.svg.
    traza::TextoDelPaso textoDelPaso;
    std::string carpeta;
    bool escrito = true;
    if (argumentos.size() >= 2 && argumentos[0] == "--svg") {
        carpeta = argumentos[1];
        argumentos.erase(argumentos.begin(), argumentos.begin() + 2);
        textoDelPaso = [&](const traza::Paso& paso) {
            const std::string nombre = carpeta + "/paso-" + std::to_string(paso.numero) + ".svg";
            std::ofstream archivo(nombre);
            archivo << paso.svg();
            if (escrito && !archivo) {
                std::cerr << "traza: no se puede escribir " << traza::citar(nombre) << "\n";
                escrito = false;
            }
            return paso.texto;
        };
    }
    if (argumentos.size() > 1 ||
        (argumentos.size() == 1 && argumentos[0].size() > 1 && argumentos[0][0] == '-')) {
        std::cerr << "traza: uso: traza [--svg CARPETA | --lineas] [ARCHIVO | -]   (traza --help "
                     "lo explica)\n";
        return traza::kEntradaMala;
    }
    const int estado = trazarLo(argumentos.empty() ? nullptr : &argumentos[0], textoDelPaso);
    return escrito ? estado : traza::kEntradaMala;
}
