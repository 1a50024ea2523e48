// Runs the built traza as a student does: on files it cannot read, on a
// binary file, and at its prompt through a pseudo-terminal, both as CMake
// builds it (with libedit when found) and as the one-line build does
// (without).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "../traza/traza.h"
#include "salida.h"

namespace {

// A scratch folder that anyone may enter, removed at the end.
class Carpeta {
public:
    Carpeta() {
        char plantilla[] = "/tmp/traza-programa-XXXXXX";
        ruta = mkdtemp(plantilla) != nullptr ? plantilla : "";
        EXPECT_FALSE(ruta.empty());
        EXPECT_EQ(chmod(ruta.c_str(), 0755), 0);
    }
    ~Carpeta() { std::system(("rm -rf '" + ruta + "'").c_str()); }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;
    std::string ruta;
};

int estadoDe(const Salida& salida) {
    return WIFEXITED(salida.estado) ? WEXITSTATUS(salida.estado) : -1;
}

struct ArchivoMalo {
    const char* caso;
    std::string nombre;   // inside the scratch folder
    std::string mensaje;  // after "traza: ", with the folder's path as DIR
};

// clang-format off
const ArchivoMalo archivosMalos[] = {
    {"a folder", "carpeta", "«DIR/carpeta» es una carpeta, no un archivo de operaciones"},
    {"a missing file", "falta.txt",
     "no existe el archivo «DIR/falta.txt» (traza --help explica cómo se usa)"},
    {"a missing file whose name holds a control byte", "fal\x1bta.txt",
     "no existe el archivo «DIR/fal\\x1bta.txt» (traza --help explica cómo se usa)"},
};
// clang-format on

std::string conCarpeta(std::string texto, const std::string& carpeta) {
    return texto.replace(texto.find("DIR"), 3, carpeta);
}

// Each gets its message and status 2, and nothing is drawn before it.
TEST(Archivo, CadaArchivoQueNoSePuedeLeerTieneSuMensaje) {
    const Carpeta carpeta;
    ASSERT_EQ(mkdir((carpeta.ruta + "/carpeta").c_str(), 0755), 0);
    for (const ArchivoMalo& a : archivosMalos) {
        SCOPED_TRACE(a.caso);
        const Salida salida =
            salidaDe(std::string(TRAZA_PATH) + " '" + carpeta.ruta + "/" + a.nombre + "' 2>&1");
        EXPECT_EQ(salida.texto, "traza: " + conCarpeta(a.mensaje, carpeta.ruta) + "\n");
        EXPECT_EQ(estadoDe(salida), traza::kEntradaMala);
    }
}

// A file without read permission. Root reads any file, so as root traza runs
// as the user nobody, through setpriv (util-linux).
TEST(Archivo, SinPermisoDeLectura) {
    const Carpeta carpeta;
    const std::string programa = carpeta.ruta + "/traza";
    const std::string archivo = carpeta.ruta + "/secreto.txt";
    ASSERT_EQ(std::system(("cp '" + std::string(TRAZA_PATH) + "' '" + programa + "'").c_str()), 0);
    std::ofstream(archivo) << "insPrimero 1\n";
    ASSERT_EQ(chmod(archivo.c_str(), 0), 0);
    std::string como;
    if (geteuid() == 0) {
        como = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (std::system((como + "true 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP()
                << "as root, unless setpriv can run traza as nobody, every file is readable";
        }
    }
    const Salida salida = salidaDe(como + "'" + programa + "' '" + archivo + "' 2>&1");
    EXPECT_EQ(salida.texto, "traza: no tienes permiso para leer «" + archivo + "»\n");
    EXPECT_EQ(estadoDe(salida), traza::kEntradaMala);
}

// traza's own executable, NULs and ELF bytes: one short line, escaped.
TEST(Archivo, UnArchivoBinarioSeCitaCortoYEscapado) {
    const Salida errores =
        salidaDe(std::string(TRAZA_PATH) + " " + TRAZA_PATH + " 2>&1 >/dev/null");
    EXPECT_EQ(estadoDe(errores), traza::kEntradaMala);
    EXPECT_EQ(errores.texto.rfind("traza: línea 1: «\\x7fELF", 0), 0u) << errores.texto;
    EXPECT_LT(errores.texto.size(), 200u) << errores.texto;
    EXPECT_EQ(errores.texto.find('\n'), errores.texto.size() - 1);
    for (const char c : errores.texto) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
    }
}

// traza - at a terminal: a pseudo-terminal whose other end the test reads
// and writes, as a person would type.
class Terminal {
public:
    // traza - (or traza --lineas - with conLineas).
    explicit Terminal(const char* programa, bool conLineas = false) {
        maestro = posix_openpt(O_RDWR | O_NOCTTY);
        if (maestro < 0 || grantpt(maestro) != 0 || unlockpt(maestro) != 0) {
            ADD_FAILURE() << "no pseudo-terminal";
            return;
        }
        const std::string esclavo = ptsname(maestro);
        inicial = modo();
        hijo = fork();
        if (hijo == 0) {
            // A new session, whose controlling terminal is the one it opens.
            setsid();
            const int terminal = open(esclavo.c_str(), O_RDWR);
            if (terminal < 0) {
                _exit(127);
            }
            dup2(terminal, 0);
            dup2(terminal, 1);
            dup2(terminal, 2);
            close(terminal);
            close(maestro);
            setenv("LC_ALL", "C.UTF-8", 1);
            setenv("TERM", "xterm", 1);
            if (conLineas) {
                execl(programa, programa, "--lineas", "-", static_cast<char*>(nullptr));
            } else {
                execl(programa, programa, "-", static_cast<char*>(nullptr));
            }
            _exit(127);
        }
    }
    ~Terminal() {
        if (hijo > 0 && !terminado) {
            kill(hijo, SIGKILL);
            waitpid(hijo, nullptr, 0);
        }
        if (maestro >= 0) {
            close(maestro);
        }
    }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void escribir(const std::string& texto) {
        ASSERT_EQ(write(maestro, texto.data(), texto.size()), static_cast<ssize_t>(texto.size()));
    }

    // What the terminal shows from the end of the last wait until texto
    // appears, with the terminal's CR LF as LF; all it showed if the program
    // ends or 10 seconds pass first.
    std::string esperar(const std::string& texto) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::size_t encontrado;
        while ((encontrado = visto.find(texto, desde)) == std::string::npos) {
            const auto quedan = std::chrono::duration_cast<std::chrono::milliseconds>(
                limite - std::chrono::steady_clock::now());
            pollfd espera{maestro, POLLIN, 0};
            char trozo[4096];
            ssize_t leidos = 0;
            if (quedan.count() <= 0 || poll(&espera, 1, static_cast<int>(quedan.count())) <= 0 ||
                (leidos = read(maestro, trozo, sizeof trozo)) <= 0) {
                ADD_FAILURE() << "never shown: " << texto;
                return visto.substr(desde);
            }
            for (ssize_t i = 0; i < leidos; i++) {
                if (trozo[i] != '\r') {
                    visto += trozo[i];
                }
            }
        }
        const std::size_t antes = desde;
        desde = encontrado + texto.size();
        return visto.substr(antes, desde - antes);
    }

    // The terminal's mode: the master end reports the one the program sets.
    // inicial is the one it had before the program started.
    termios inicial{};
    termios modo() const {
        termios modo{};
        EXPECT_EQ(tcgetattr(maestro, &modo), 0);
        return modo;
    }

    // The exit status, once the program has ended by itself.
    int estado() {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int estado = 0;
        while (waitpid(hijo, &estado, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limite) {
                return -1;
            }
            usleep(10000);
        }
        terminado = true;
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

private:
    int maestro = -1;
    pid_t hijo = -1;
    bool terminado = false;
    std::string visto;
    std::size_t desde = 0;
};

struct Programa {
    const char* nombre;
    const char* ruta;
    bool conEdicion;  // built with libedit
};

void PrintTo(const Programa& p, std::ostream* os) { *os << p.nombre; }

class Indicador : public testing::TestWithParam<Programa> {};

const char* const kIndicador = "traza> ";

// The first lines say how to write a line, how to get help and how to leave;
// a near-miss gets its name and the session goes on; ayuda lists the
// operations; salir ends it with status 0, bad line and all.
TEST_P(Indicador, GuiaAlPrincipianteYSigueTrasUnError) {
    Terminal terminal(GetParam().ruta);
    EXPECT_EQ(terminal.esperar(kIndicador), traza::presentacion() +
                                                "\n0. Lista lista;   Lista list;\n"
                                                "raiz = null   q = null\n" +
                                                kIndicador);
    terminal.escribir("insprimero 5\n");
    EXPECT_NE(terminal.esperar(kIndicador)
                  .find("traza: línea 1: «insprimero» no es una operación; "
                        "¿quisiste decir insPrimero?\n"),
              std::string::npos);
    terminal.escribir("vacía\n");
    EXPECT_NE(
        terminal.esperar(kIndicador).find("«vacía» no es una operación; ¿quisiste decir vacia?"),
        std::string::npos);
    terminal.escribir("insPrimero +3\n");
    EXPECT_NE(
        terminal.esperar(kIndicador).find("\n1. insPrimero(3, lista);   list.insPrimero(3);\n"),
        std::string::npos);
    terminal.escribir("ayuda\n");
    EXPECT_NE(terminal.esperar(kIndicador).find(traza::ayuda()), std::string::npos);
    terminal.escribir("salir\n");
    EXPECT_EQ(terminal.estado(), traza::kBien);
}

// Ctrl-D as soon as the prompt shows, at the first prompt and after a line,
// ends the session with status 0 and leaves the terminal in the mode it had
// (line mode and echo) for the shell that comes back.
TEST_P(Indicador, FinDeEntradaTermina) {
    Terminal terminal(GetParam().ruta);
    terminal.esperar(kIndicador);
    terminal.escribir("insPrimero 5\n");
    terminal.esperar(kIndicador);
    terminal.escribir("\x04");
    EXPECT_EQ(terminal.estado(), traza::kBien) << "Ctrl-D at the second prompt did not end traza";
    const termios despues = terminal.modo();
    EXPECT_EQ(despues.c_lflag, terminal.inicial.c_lflag)
        << "local modes (ICANON, ECHO...) not given back";
    EXPECT_EQ(despues.c_iflag, terminal.inicial.c_iflag) << "input modes not given back";

    Terminal enSeguida(GetParam().ruta);
    enSeguida.esperar(kIndicador);
    enSeguida.escribir("\x04");
    EXPECT_EQ(enSeguida.estado(), traza::kBien) << "Ctrl-D at the first prompt did not end traza";
}

// Line editing is promised only where it is compiled in.
TEST_P(Indicador, LaAyudaPrometeLasFlechasSoloConLibedit) {
    const std::string ayuda = salidaDe(std::string(GetParam().ruta) + " --help").texto;
    EXPECT_EQ(ayuda.find("Se puede editar la línea, y las flechas") != std::string::npos,
              GetParam().conEdicion);
    EXPECT_EQ(ayuda.find("se compiló sin\nlibedit") != std::string::npos, !GetParam().conEdicion);
    EXPECT_NE(ayuda.find(traza::operaciones()), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Compilaciones, Indicador,
                         testing::Values(Programa{"cmake", TRAZA_PATH, TRAZA_CON_EDICION != 0},
                                         Programa{"sin_libedit", TRAZA_SIN_EDICION_PATH, false}),
                         [](const testing::TestParamInfo<Programa>& info) {
                             return std::string(info.param.nombre);
                         });

// traza --lineas - reads every operation before gdb starts, but a bad line
// is reported as soon as it is typed, as at the prompt, and only the good
// lines are traced. It reads without libedit in either build.
TEST(IndicadorConLineas, UnaLineaMalaSeDiceEnSeguidaYLasDemasSeTrazan) {
    if (std::system("gdb --version >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "traza --lineas needs gdb";
    }
    Terminal terminal(TRAZA_PATH, true);
    terminal.esperar("después se ven todas, línea por línea.\n");
    terminal.escribir("insPrimero 1\n");
    terminal.escribir("insprimero 2\n");
    EXPECT_NE(terminal.esperar("¿quisiste decir insPrimero?\n")
                  .find("traza: línea 2: «insprimero» no es una operación"),
              std::string::npos);
    terminal.escribir("insPrimero 3\n\x04");
    const std::string traza = terminal.esperar("[3|*]-->[1|/]   q = null\n");
    EXPECT_NE(traza.find("\n2. insPrimero(3, lista);"), std::string::npos) << traza;
    EXPECT_EQ(traza.find("insPrimero(2"), std::string::npos) << traza;
    EXPECT_EQ(terminal.estado(), traza::kBien);
}

}  // namespace
