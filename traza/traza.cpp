// traza: draws the chain, raiz and the cursor q of both programs' lists after
// every operation. See --help, or the README, for how it is run.
#include "traza.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "lineas.h"

#ifdef ENLACE_CON_LIBEDIT
#include <editline/readline.h>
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

const char* const kAyuda = R"(Uso: traza [ARCHIVO | -]

Sin argumentos, traza las operaciones de la demostración: tres insPrimero,
tres insUltimo y loBorramos(7). Con un ARCHIVO, o con - para la entrada
estándar, ejecuta las operaciones escritas allí, una por línea:

  insPrimero X    pone un nodo nuevo con X al frente
  insUltimo X     agrega un nodo nuevo con X al final
  loEncuentro X   busca el primer nodo que guarda X
  loBorramos X    quita el primer nodo que guarda X
  vacia           dice si la lista está vacía (1) o no (0)
  imprimir        escribe la lista como la escriben los programas
  borrLista       borra la lista entera (en enlacecl: el destructor y una
                  Lista nueva)

X es un entero de -32768 a 32767. No cuentan las líneas en blanco ni las que
empiezan con #, y da igual cuántos espacios separan las palabras. Si la
entrada estándar es una terminal, traza - pide las operaciones de a una, y
se puede editar la línea y volver a las anteriores con las flechas.
Con --svg CARPETA delante, dibuja además cada paso N en CARPETA/paso-N.svg.
Con --lineas delante, muestra además, dentro de cada llamada, cada línea que
corre el programa, primero en enlacepr y después en enlacecl, con la lista
como está en ese momento (necesita gdb; estado de salida 4 si falta).

Cada operación se hace en dos listas: la de enlacepr (funciones libres) y la
de enlacecl (clases). Después de cada paso, traza escribe la llamada en los
dos estilos, lo que devolvió y el dibujo de la cadena con raiz, el cursor q y
el resultado, y comprueba que las dos listas coinciden.

Ejemplo, quitar el primer nodo:
  printf 'insUltimo 1\ninsUltimo 2\nloBorramos 1\n' | traza -

Estado de salida: 0 si todo fue bien, 2 si una línea está mal escrita (traza
se detiene en ella y dice cuál es), 3 si las dos listas no coinciden.
)";

int trazarDesde(std::istream& entrada, const std::string& nombre,
                const std::function<void(const traza::Paso&)>& alPaso = nullptr) {
    const int estado = traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); },
        std::cout, std::cerr, false, alPaso);
    if (entrada.bad()) {
        std::cerr << "traza: no se pudo leer «" << nombre << "»\n";
        return traza::kEntradaMala;
    }
    return estado;
}

// At a terminal: a prompt, and a bad line is reported without ending the
// session, since the person typing can simply try again.
int interactivo() {
    const auto siguiente = [](std::string& linea) {
        std::cout.flush();
#ifdef ENLACE_CON_LIBEDIT
        char* leida = readline("traza> ");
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
        return static_cast<bool>(std::getline(std::cin, linea));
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

// traza --svg DIR [ARCHIVO | -]: the trace as usual, and each step's drawing
// in DIR/paso-N.svg. The standard input is read as a file, even at a terminal.
int conSvg(const std::vector<std::string>& argumentos) {
    const std::string carpeta = argumentos[1];
    bool escrito = true;
    const auto alPaso = [&](const traza::Paso& paso) {
        const std::string nombre = carpeta + "/paso-" + std::to_string(paso.numero) + ".svg";
        std::ofstream archivo(nombre);
        archivo << paso.svg();
        if (escrito && !archivo) {
            std::cerr << "traza: no se puede escribir «" << nombre << "»\n";
            escrito = false;
        }
    };
    int estado;
    if (argumentos.size() == 2) {
        std::istringstream demostracion(traza::kDemostracion);
        estado = trazarDesde(demostracion, "la demostración", alPaso);
    } else if (argumentos[2] == "-") {
        estado = trazarDesde(std::cin, "la entrada estándar", alPaso);
    } else {
        std::ifstream archivo(argumentos[2]);
        if (!archivo) {
            std::cerr << "traza: no se puede abrir «" << argumentos[2] << "»\n";
            return traza::kEntradaMala;
        }
        estado = trazarDesde(archivo, argumentos[2], alPaso);
    }
    return escrito ? estado : traza::kEntradaMala;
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
    if (argumentos.size() == 2 && argumentos[1] == "-") {
        if (entradaEsTerminal()) {
            std::cerr << "traza: escriba las operaciones, una por línea, y termine con "
#ifdef _WIN32
                         "Ctrl+Z y Enter"
#else
                         "Ctrl+D"
#endif
                         ": después se ven todas, línea por línea.\n";
        }
        entrada = &std::cin;
    } else if (argumentos.size() == 2) {
        archivo.open(argumentos[1]);
        if (!archivo) {
            std::cerr << "traza: no se puede abrir «" << argumentos[1] << "»\n";
            return traza::kEntradaMala;
        }
        entrada = &archivo;
    }
    std::vector<std::string> lineas;
    for (std::string linea; std::getline(*entrada, linea);) {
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
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    if (argumentos.empty()) {
        std::istringstream demostracion(traza::kDemostracion);
        return trazarDesde(demostracion, "la demostración");
    }
    const std::string& primero = argumentos[0];
    if (primero == "--svg" && argumentos.size() >= 2 && argumentos.size() <= 3) {
        return conSvg(argumentos);
    }
    if (primero == "--lineas" &&
        (argumentos.size() <= 2 || (argumentos.size() == 3 && argumentos[1] == "--json"))) {
        return conLineas(argumentos, argv[0]);
    }
    if (argumentos.size() == 1 && (primero == "--help" || primero == "-h")) {
        std::cout << kAyuda;
        return traza::kBien;
    }
    if (argumentos.size() > 1 || (primero.size() > 1 && primero[0] == '-')) {
        std::cerr << "traza: uso: traza [ARCHIVO | -]   (traza --help lo explica)\n";
        return traza::kEntradaMala;
    }
    if (primero == "-") {
        return entradaEsTerminal() ? interactivo() : trazarDesde(std::cin, "la entrada estándar");
    }
    std::ifstream archivo(primero);
    if (!archivo) {
        std::cerr << "traza: no se puede abrir «" << primero << "»\n";
        return traza::kEntradaMala;
    }
    return trazarDesde(archivo, primero);
}
