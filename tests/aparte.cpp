// Each case in a child process: see aparte.h. The child writes records to a
// pipe, each a type byte, its text and a NUL: 'O' an operation about to run,
// 'F' a failed check (expected, obtained and why, split by \x1f), 'E' the
// case's end. A child that never writes 'E' crashed, and its standard error,
// kept in a scratch file, may say how (a sanitizer's report).
#include "aparte.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <sstream>

#include "memoria.h"

namespace {

constexpr unsigned kSegundos = 10;  // a case that takes longer is stuck in a loop
// Failed cases beyond this number are counted in the failure message but their texts are left out.
constexpr std::size_t kCasosMostrados = 4;

// write may take only part of what it is given, as a pipe can, so the loop resumes at the first
// byte not yet taken. A failed write ends it in silence, and the reader then sees a shorter
// stream.
void escribirTodo(int fd, const char* texto, std::size_t largo) {
    std::size_t hecho = 0;
    while (hecho < largo) {
        const ssize_t n = write(fd, texto + hecho, largo - hecho);
        if (n <= 0) {
            return;
        }
        hecho += static_cast<std::size_t>(n);
    }
}

// Reads until read gives 0 (end of file) or an error. On a pipe, the end comes only once every
// copy of the write end is closed. Each chunk is appended with its length, so the NULs between
// records survive.
std::string leerTodo(int fd) {
    std::string texto;
    char trozo[4096];
    ssize_t n;
    while ((n = read(fd, trozo, sizeof trozo)) > 0) {
        texto.append(trozo, static_cast<std::size_t>(n));
    }
    return texto;
}

// getline yields no last empty piece after a closing separator, so "Oa", NUL, "E", NUL gives two
// parts, and an empty text gives none. A last piece without its separator is still returned.
std::vector<std::string> partes(const std::string& texto, char separador) {
    std::vector<std::string> trozos;
    std::string trozo;
    std::istringstream entrada(texto);
    while (std::getline(entrada, trozo, separador)) {
        trozos.push_back(trozo);
    }
    return trozos;
}

// The one or two lines of a sanitizer's report that say what went wrong and
// where, in the programs' files; empty when there is no report.
std::string informeDelSanitizador(const std::string& errores) {
    const struct {
        const char* clase;
        const char* dice;
    } clases[] = {
        {"heap-use-after-free", "usó un nodo que ya se había liberado"},
        {"SEGV", "usó un puntero null o que no apunta a memoria suya"},
        {"attempting double-free", "liberó dos veces el mismo nodo"},
        {"stack-buffer-overflow", "leyó o escribió fuera de un arreglo"},
        {"heap-buffer-overflow", "leyó o escribió fuera de un bloque"},
    };
    std::string dicho;
    bool enPila = false;
    bool pilaAcabada = false;
    int marcos = 0;
    for (const std::string& linea : partes(errores, '\n')) {
        const std::size_t error = linea.find("ERROR: AddressSanitizer: ");
        if (error != std::string::npos && dicho.empty()) {
            // 25 is the length of the marker just found. From "heap-use-after-free on address ..."
            // the cut at " on " keeps the class alone, and a class in the table then puts its
            // Spanish sentence in front, with the sanitizer's own words in parentheses.
            const std::string resto = linea.substr(error + 25);
            dicho = "AddressSanitizer: " + resto.substr(0, resto.find(" on "));
            for (const auto& c : clases) {
                if (resto.rfind(c.clase, 0) == 0) {
                    dicho = std::string(c.dice) + " (" + dicho + ")";
                }
            }
        }
        const std::size_t ub = linea.find(": runtime error:");
        if (ub != std::string::npos && dicho.empty()) {
            // The search for the slash goes backwards from the error mark, so a slash later in the
            // message does not count. "/a/b/enlacepr.cpp:12:5: runtime error: ..." is kept from
            // "enlacepr.cpp" on.
            const std::size_t barra = linea.rfind('/', ub);
            dicho = std::string(linea.find("null pointer") != std::string::npos
                                    ? "usó un puntero null"
                                    : "hizo algo que C++ no define") +
                    " (UndefinedBehaviorSanitizer: " +
                    linea.substr(barra == std::string::npos ? 0 : barra + 1) + ")";
        }
        // The first two frames in a program's files, of the report's first
        // stack only (the use, not where the block was freed): where the
        // student looks, and who called it (an accessor's caller, often).
        if (dicho.empty() || pilaAcabada) {
            continue;
        }
        // Stack frames are the lines that begin with four spaces and "#". Other lines before the
        // first frame are passed over; the first one after a frame closes the stack, and later
        // stacks are ignored.
        if (linea.rfind("    #", 0) != 0) {
            pilaAcabada = enPila;
            continue;
        }
        enPila = true;
        const std::size_t en = linea.find(" in ");
        if (marcos < 2 && en != std::string::npos &&
            (linea.find("enlacepr.cpp") != std::string::npos ||
             linea.find("enlacecl.cpp") != std::string::npos)) {
            // Drops the folders from the frame's path but keeps the function: "f(int, int)
            // /a/b/enlacepr.cpp:30:5" becomes "f(int, int) enlacepr.cpp:30:5". The last space is
            // the one used because a signature may hold spaces too.
            std::string donde = linea.substr(en + 4);
            const std::size_t espacio = donde.rfind(' ');
            const std::size_t barra = donde.rfind('/');
            if (espacio != std::string::npos && barra != std::string::npos && barra > espacio) {
                donde = donde.substr(0, espacio + 1) + donde.substr(barra + 1);
            }
            dicho += (marcos++ == 0 ? "\n  en " : "\n  llamada desde ") + donde;
        }
    }
    return dicho;
}

// Goes from the most precise evidence to the least: a sanitizer's report, then the two marks
// looked for in the standard error, then the signal, then the exit status. A process stopped by a
// sanitizer may end by a signal or by a plain status, so the text has to be looked at first.
std::string comoTermino(int estado, const std::string& errores) {
    const std::string sanitizador = informeDelSanitizador(errores);
    if (!sanitizador.empty()) {
        return sanitizador;
    }
    if (errores.find(kUsoDeUnLiberado) != std::string::npos) {
        return "usó un nodo que ya se había liberado (lo leyó o escribió después de su "
               "delete, o la cadena lleva a él)";
    }
    if (errores.find(kDobleLiberacion) != std::string::npos) {
        return "liberó dos veces el mismo nodo";
    }
    if (WIFSIGNALED(estado)) {
        switch (WTERMSIG(estado)) {
            case SIGSEGV:
                return "violación de segmento: usó un puntero null o que no apunta a memoria "
                       "suya";
            case SIGALRM:
                return "no terminó en " + std::to_string(kSegundos) +
                       " s: ¿un bucle que no avanza, o una cadena que vuelve sobre sí misma?";
            case SIGABRT: {
                const std::vector<std::string> lineas = partes(errores, '\n');
                return "abortó" + (lineas.empty() ? "" : ": " + lineas.front());
            }
            default:
                return "terminó por la señal " + std::to_string(WTERMSIG(estado));
        }
    }
    return "terminó antes de acabar el caso, con estado " + std::to_string(WEXITSTATUS(estado));
}

std::string unidas(const std::vector<std::string>& operaciones) {
    if (operaciones.empty()) {
        return "ninguna";
    }
    std::string texto;
    for (const std::string& o : operaciones) {
        texto += (texto.empty() ? "" : ", ") + o;
    }
    return texto;
}

}  // namespace

// The closing write of one byte from "" sends the NUL that ends the record, so a text must hold no
// NUL itself. Nothing is buffered in the process: what was sent before a crash is already in the
// pipe for the parent.
void Informe::enviar(char tipo, const char* texto, std::size_t largo) {
    escribirTodo(fd, &tipo, 1);
    escribirTodo(fd, texto, largo);
    escribirTodo(fd, "", 1);
}

void Informe::operacion(const char* texto) { enviar('O', texto, std::strlen(texto)); }

void Informe::falla(const std::string& esperado, const std::string& obtenido,
                    const std::string& porque) {
    const std::string texto = esperado + "\x1f" + obtenido + "\x1f" + porque;
    enviar('F', texto.data(), texto.size());
}

// Forks, runs the case's body in the child and turns the records it sent into at most one entry in
// fallidos. The ASSERT lines return from here if the pipe, the scratch file or the fork fails, and
// the body is then not run.
void Casos::correr(const std::string& caso, const std::function<void(Informe&)>& cuerpo) {
    total++;
    int tubo[2];
    std::FILE* errores = std::tmpfile();
    ASSERT_EQ(pipe(tubo), 0);
    ASSERT_NE(errores, nullptr);
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t hijo = fork();
    ASSERT_NE(hijo, -1);
    if (hijo == 0) {
        close(tubo[0]);
        // From here on, whatever the child writes to its standard error lands in the scratch file,
        // apart from the records in the pipe.
        dup2(fileno(errores), STDERR_FILENO);
        // Nothing here handles SIGALRM, so its default action ends a stuck child, and comoTermino
        // recognises that signal.
        alarm(kSegundos);
        vigilarLiberados();
        Informe informe(tubo[1]);
        try {
            cuerpo(informe);
        } catch (const std::exception& e) {
            // An exception becomes a failed check, and 'E' is still sent after it, so the case is
            // reported as a failure and not as a crash.
            informe.falla("que el caso terminara", std::string("una excepción: ") + e.what(),
                          "ninguna de estas operaciones lanza una excepción aquí");
        }
        // The length 2 takes in the literal's own NUL, which closes the record.
        escribirTodo(tubo[1], "E", 2);
        // _exit skips static destructors and exit handlers, and keeps the child from returning
        // into the rest of the test, which belongs to the parent.
        _exit(0);
    }
    // The parent's copy of the write end has to go before the read, or leerTodo would never see
    // the end of the pipe.
    close(tubo[1]);
    // Reading comes before waitpid: a child that filled the pipe would block in its write while
    // the parent waited for it to end.
    const std::string registros = leerTodo(tubo[0]);
    close(tubo[0]);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    // Both processes share one file position, which the child's writes moved to the end of its
    // text.
    std::rewind(errores);
    const std::string textoDeErrores = leerTodo(fileno(errores));
    std::fclose(errores);

    std::vector<std::string> operaciones;
    std::string primerFallo;
    int fallos = 0;
    bool acabo = false;
    for (const std::string& r : partes(registros, '\0')) {
        if (r.empty()) {
            continue;
        }
        const std::string texto = r.substr(1);
        if (r[0] == 'O') {
            operaciones.push_back(texto);
        } else if (r[0] == 'E') {
            // Only the first failure keeps its text, with the operations announced up to that
            // moment; later ones just raise the count.
            acabo = true;
        } else if (r[0] == 'F' && fallos++ == 0) {
            const std::vector<std::string> f = partes(texto, '\x1f');
            primerFallo = "  operaciones: " + unidas(operaciones) + "\n  se esperaba: " + f.at(0) +
                          "\n  y se obtuvo: " + f.at(1) + "\n  " + f.at(2);
        }
    }
    if (!acabo) {
        // An operation is announced before it runs, so the last one received is where the child
        // stopped.
        const std::string ultima = operaciones.empty() ? "el caso" : "«" + operaciones.back() + "»";
        fallidos.push_back("«" + caso + "»\n  operaciones: " + unidas(operaciones) +
                           "\n  el programa se cayó en " + ultima + ": " +
                           comoTermino(estado, textoDeErrores) +
                           (fallos > 0 ? "\n  antes, falló:\n" + primerFallo : ""));
    } else if (fallos > 0) {
        fallidos.push_back("«" + caso + "»\n" + primerFallo +
                           (fallos > 1 ? "\n  (y " + std::to_string(fallos - 1) +
                                             " comprobaciones más de este caso)"
                                       : ""));
    }
}

// With 6 failed cases out of 20, the message opens with "6 de 20 casos fallan:", shows the first 4
// and ends with "(y 2 casos más)". The singular wording depends on the total run, not on how many
// failed.
Casos::~Casos() {
    if (fallidos.empty()) {
        return;
    }
    std::string texto = std::to_string(fallidos.size()) + " de " + std::to_string(total) +
                        (total == 1 ? " caso falla:" : " casos fallan:");
    for (std::size_t i = 0; i < fallidos.size() && i < kCasosMostrados; i++) {
        texto += "\n" + fallidos[i];
    }
    if (fallidos.size() > kCasosMostrados) {
        texto += "\n(y " + std::to_string(fallidos.size() - kCasosMostrados) + " casos más)";
    }
    ADD_FAILURE() << texto;
}
