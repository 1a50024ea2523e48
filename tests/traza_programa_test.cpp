// Runs the built traza as a student does: a folder, a missing file and an
// unreadable one (as root, run as the user nobody through setpriv), a binary
// file, a closed standard input or a folder as it, /dev/zero, a line past
// 4096 bytes and a read that fails (/proc/self/mem), each exit status against
// the number --help gives; --svg (each unusable folder, a planted FIFO,
// symlink and hard link, an earlier run's extra drawings); failed writes
// (/dev/full, a closed standard output, a pipe closed with SIGPIPE ignored,
// an SVG past the file size limit); and its prompt through a pseudo-terminal,
// both as CMake builds it (with libedit when found) and as the one-line build
// does (without): Ctrl-D pressed the moment the prompt shows, the prompt's
// line ended and the terminal's modes given back after it, the up arrow
// bringing back the line before, and traza --lineas - reporting a bad line as
// it is typed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../nucleo/sesion.h"
#include "montaje.h"
#include "salida.h"
#ifdef ENLACE_CON_SONDAS
#include "../lineas/sondas/sondas.h"
#endif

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
    {"a missing file whose name holds a newline", "fal\nta.txt",
     "no existe el archivo «DIR/fal\\nta.txt» (traza --help explica cómo se usa)"},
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
        const Salida salida = salidaDe("'" + std::string(TRAZA_PATH) + "' '" + carpeta.ruta + "/" +
                                       a.nombre + "' 2>&1");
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

// The start of traza's own executable, NULs and ELF bytes: one short line,
// escaped. Only its first 1024 bytes, so that the first line is under 4096
// bytes in every build (where the executable's first newline falls depends
// on how it was linked).
TEST(Archivo, UnArchivoBinarioSeCitaCortoYEscapado) {
    const Carpeta carpeta;
    const std::string binario = carpeta.ruta + "/binario";
    ASSERT_EQ(
        std::system(("head -c 1024 '" + std::string(TRAZA_PATH) + "' >'" + binario + "'").c_str()),
        0);
    const Salida errores =
        salidaDe("'" + std::string(TRAZA_PATH) + "' '" + binario + "' 2>&1 >/dev/null");
    EXPECT_EQ(estadoDe(errores), traza::kEntradaMala);
    EXPECT_EQ(errores.texto.rfind("traza: línea 1: «\\x7fELF", 0), 0u) << errores.texto;
    EXPECT_LT(errores.texto.size(), 200u) << errores.texto;
    EXPECT_EQ(errores.texto.find('\n'), errores.texto.size() - 1);
    for (const char c : errores.texto) {
        EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << static_cast<int>(c);
    }
}

// Runs orden through the shell, TRAZA standing for the built traza and DIR
// for carpeta, with standard error joined to what is read.
Salida conTraza(std::string orden, const std::string& carpeta) {
    for (std::size_t i; (i = orden.find("TRAZA")) != std::string::npos;) {
        orden.replace(i, 5, "'" + std::string(TRAZA_PATH) + "'");
    }
    for (std::size_t i; (i = orden.find("DIR")) != std::string::npos;) {
        orden.replace(i, 3, "'" + carpeta + "'");
    }
    return salidaDe(orden);
}

struct Caso {
    const char* caso;
    const char* orden;    // for conTraza
    std::string escrito;  // all it writes, or its first line when the trace is long
    int estado;
};

// Runs each case in carpeta, where DIR in what it writes stands for carpeta.
void comprobar(const std::vector<Caso>& casos, const std::string& carpeta) {
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        const Salida salida = conTraza(c.orden, carpeta);
        std::string escrito = c.escrito;
        if (escrito.find("DIR") != std::string::npos) {
            escrito = conCarpeta(escrito, carpeta);
        }
        EXPECT_EQ(salida.texto, escrito);
        EXPECT_EQ(estadoDe(salida), c.estado);
    }
}

// What reaches traza as its standard input, or as a file, that holds no
// operations a person wrote: each gets a message naming it, and status 2,
// before anything is drawn or at the line it cannot take. A line is read
// only up to its limit: /dev/zero, one endless line, stops at once, where
// reading it whole would run out of memory or time.
TEST(Archivo, LaEntradaEstandarYLasLineasLargasComoUnArchivo) {
    const Carpeta carpeta;
    const std::string larga = "4096";
    // 4096 bytes, as --help says, in sizes of their own: a change of the
    // constant shows here.
    {
        std::ofstream(carpeta.ruta + "/justa.txt")
            << "insPrimero 1\n"
            << "insPrimero 2" << std::string(4084, ' ') << "\n";
        std::ofstream(carpeta.ruta + "/larga.txt")
            << "insPrimero 1\n"
            << "insPrimero 2" << std::string(4085, ' ') << "\n";
    }
    const std::string muyLarga = ": tiene más de " + larga +
                                 " bytes, y traza no lee líneas tan largas (una operación cabe "
                                 "en pocas letras); ¿es un archivo de operaciones?\n";
    // clang-format off
    const Caso casos[] = {
        {"standard input closed", "TRAZA - <&- 2>&1",
         "traza: la entrada estándar está cerrada: no hay operaciones que leer\n", traza::kEntradaMala},
        {"standard input a folder", "TRAZA - <DIR 2>&1",
         "traza: la entrada estándar es una carpeta, no un archivo de operaciones\n", traza::kEntradaMala},
        {"--lineas, standard input closed", "TRAZA --lineas - <&- 2>&1",
         "traza: la entrada estándar está cerrada: no hay operaciones que leer\n", traza::kEntradaMala},
        {"/dev/zero, one endless line", "timeout 10 TRAZA /dev/zero 2>&1 >/dev/null",
         "traza: línea 1" + muyLarga, traza::kEntradaMala},
        {"--lineas on /dev/zero", "timeout 10 TRAZA --lineas /dev/zero 2>&1",
         "traza: línea 1" + muyLarga, traza::kEntradaMala},
        {"a line one byte over the limit", "TRAZA DIR/larga.txt 2>&1 >/dev/null",
         "traza: línea 2" + muyLarga, traza::kEntradaMala},
        {"a line at the limit is read", "TRAZA DIR/justa.txt 2>&1 | grep -c '^2. insPrimero(2'",
         "1\n", 0},
    };
    // clang-format on
    comprobar({std::begin(casos), std::end(casos)}, carpeta.ruta);
}

// The exit statuses as traza --help gives them, in numbers, each from a run
// that ends with it, with its message: a read error (/proc/self/mem fails
// with EIO) among them. Two lists that part (3) cannot be played with the
// programs as they are, so its constant is held to the number instead.
TEST(Estado, CadaEstadoEsElQueDiceLaAyuda) {
    std::string ayuda = conTraza("TRAZA --help", "").texto;
    std::replace(ayuda.begin(), ayuda.end(), '\n', ' ');
    const std::string sinGdb = "traza: gdb, el depurador, no se encontró en el PATH";
    const struct {
        int estado;
        const char* enLaAyuda;
        const char* orden;    // for conTraza, or null
        std::string empieza;  // what it writes starts with this
    } casos[] = {
        {0, "0 si todo fue bien", "TRAZA 2>&1 >/dev/null", ""},
        {2, "2 si el ARCHIVO no se puede leer", "TRAZA /proc/self/mem 2>&1 >/dev/null",
         "traza: no se pudo leer «/proc/self/mem»\n"},
        {2, "2 si el ARCHIVO no se puede leer", "TRAZA --lineas /proc/self/mem 2>&1",
         "traza: no se pudo leer «/proc/self/mem»\n"},
        {3, "3 si las dos listas no coinciden", nullptr, ""},
        {4, "4 si --lineas no puede seguir el programa",
         "PATH=/nonexistent TRAZA --lineas --depurador gdb 2>&1 >/dev/null", sinGdb},
        {4, "4 si --lineas no puede seguir el programa",
         "PATH=/nonexistent TRAZA --lineas --depurador gdb --json 2>&1", sinGdb},
        {5, "5 si no se pudo escribir la salida", "TRAZA 2>&1 >/dev/full",
         "traza: no se pudo escribir la salida: no queda espacio en el disco\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.orden != nullptr ? caso.orden : caso.enLaAyuda);
        EXPECT_NE(ayuda.find(caso.enLaAyuda), std::string::npos) << "not in --help:\n" << ayuda;
        if (caso.orden == nullptr) {
            EXPECT_EQ(traza::kDesacuerdo, caso.estado);
            continue;
        }
        const Salida salida = conTraza(caso.orden, "");
        EXPECT_EQ(estadoDe(salida), caso.estado) << salida.texto;
        EXPECT_EQ(salida.texto.substr(0, caso.empieza.size()), caso.empieza);
        if (caso.empieza.empty()) {
            EXPECT_EQ(salida.texto, "");
        }
    }
}

// Options in any order do what they do in the order --help gives: the same
// output and status.
TEST(Opciones, CualquierOrdenDaLoMismo) {
    const Carpeta carpeta;
    std::ofstream(carpeta.ruta + "/ops.txt") << "vacia\n";
    ASSERT_EQ(mkdir((carpeta.ruta + "/a").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((carpeta.ruta + "/b").c_str(), 0755), 0);
    const struct {
        const char* como;  // the order --help gives
        std::vector<const char*> ordenes;
    } casos[] = {
        {"TRAZA --lineas --json DIR/ops.txt",
         {"TRAZA --json --lineas DIR/ops.txt", "TRAZA DIR/ops.txt --lineas --json",
          "TRAZA --json DIR/ops.txt --lineas"}},
        {"TRAZA --svg DIR/a DIR/ops.txt", {"TRAZA DIR/ops.txt --svg DIR/b"}},
    };
    for (const auto& caso : casos) {
        const Salida esperada = conTraza(std::string(caso.como) + " 2>&1", carpeta.ruta);
        EXPECT_NE(estadoDe(esperada), traza::kEntradaMala) << caso.como << "\n" << esperada.texto;
        for (const char* orden : caso.ordenes) {
            SCOPED_TRACE(std::string(orden) + ", against " + caso.como);
            Salida salida = conTraza(std::string(orden) + " 2>&1", carpeta.ruta);
            // --svg names its folder in what it says it wrote.
            const std::size_t b = salida.texto.rfind("/b»");
            if (b != std::string::npos) {
                salida.texto[b + 1] = 'a';
            }
            EXPECT_EQ(salida.texto, esperada.texto);
            EXPECT_EQ(estadoDe(salida), estadoDe(esperada));
        }
    }
    if (std::system("command -v gdb >/dev/null") == 0) {
        const Salida esperada =
            conTraza("TRAZA --lineas --depurador gdb --json DIR/ops.txt 2>&1", carpeta.ruta);
        EXPECT_EQ(estadoDe(esperada), traza::kBien) << esperada.texto;
        for (const char* orden : {"TRAZA --depurador gdb --json DIR/ops.txt --lineas",
                                  "TRAZA --json --lineas --depurador gdb DIR/ops.txt"}) {
            SCOPED_TRACE(orden);
            const Salida salida = conTraza(std::string(orden) + " 2>&1", carpeta.ruta);
            EXPECT_EQ(salida.texto, esperada.texto);
            EXPECT_EQ(estadoDe(salida), traza::kBien);
        }
    }
}

// What the options cannot take: a message that says what is wrong, the usage
// line where no option was meant, status 2, and nothing traced.
TEST(Opciones, LoQueNoSeEntiendeTieneSuMensaje) {
    const std::string uso =
        "traza: uso: traza [--svg CARPETA | --lineas [--depurador gdb] [--json]] [ARCHIVO | -]"
        "   (traza --help lo explica)\n";
    // clang-format off
    const Caso casos[] = {
        {"an unknown option", "TRAZA --foo 2>&1", "traza: «--foo» no es una opción de traza\n" + uso,
         traza::kEntradaMala},
        {"an unknown option after a good one", "TRAZA --lineas -x 2>&1",
         "traza: «-x» no es una opción de traza\n" + uso, traza::kEntradaMala},
        {"two files", "TRAZA a b 2>&1", uso, traza::kEntradaMala},
        {"--depurador with no value", "TRAZA --lineas --depurador 2>&1",
         "traza: falta gdb tras --depurador (traza --lineas --depurador gdb)\n", traza::kEntradaMala},
        {"--depurador followed by an option", "TRAZA --lineas --depurador --json 2>&1",
         "traza: falta gdb tras --depurador (traza --lineas --depurador gdb)\n", traza::kEntradaMala},
        {"--depurador with another value", "TRAZA --lineas --depurador lldb 2>&1",
         "traza: --depurador solo conoce gdb, y recibió «lldb»\n", traza::kEntradaMala},
        {"--svg with no folder", "TRAZA --svg 2>&1",
         "traza: falta CARPETA tras --svg (traza --svg CARPETA)\n", traza::kEntradaMala},
        {"--json without --lineas", "TRAZA --json 2>&1",
         "traza: --json va con --lineas: traza --lineas --json\n", traza::kEntradaMala},
        {"--svg with --lineas", "TRAZA --lineas --svg DIR 2>&1",
         "traza: --svg y --lineas no van juntas\n" + uso, traza::kEntradaMala},
        {"an option twice", "TRAZA --lineas --lineas 2>&1",
         "traza: --lineas va una sola vez\n", traza::kEntradaMala},
    };
    // clang-format on
    comprobar({std::begin(casos), std::end(casos)}, "/tmp");
}

// Every option of the table is in --help, with what it takes, and in its
// usage line.
TEST(Opciones, LaAyudaLasNombraTodas) {
    const std::string ayuda = conTraza("TRAZA --help", "").texto;
    const std::string uso = ayuda.substr(0, ayuda.find('\n'));
    EXPECT_EQ(uso,
              "Uso: traza [--svg CARPETA | --lineas [--depurador gdb] [--json]] [ARCHIVO | -]");
    for (const char* opcion : {"\n  --svg CARPETA ", "\n  --lineas ", "\n  --depurador gdb ",
                               "\n  --json ", "\n  --help "}) {
        EXPECT_NE(ayuda.find(opcion), std::string::npos) << "no line for" << opcion << "in:\n"
                                                         << ayuda;
    }
}

// --lineas --json stops at a bad line as --lineas does: its message and
// status 2, and no stop of the lines after it.
TEST(Opciones, LineasJsonSeDetieneEnUnaLineaMala) {
    const Carpeta carpeta;
    std::ofstream(carpeta.ruta + "/malo.txt") << "insPrimero 1\nfoo 2\ninsPrimero 3\n";
    const std::string mensaje = "traza: línea 2: «foo» no es una operación";
    for (const char* orden : {"TRAZA --lineas DIR/malo.txt 2>&1 >/dev/null",
                              "TRAZA --lineas --json DIR/malo.txt 2>&1 >/dev/null"}) {
        SCOPED_TRACE(orden);
        const Salida salida = conTraza(orden, carpeta.ruta);
        if (estadoDe(salida) == traza::kSinDepurador) {
            GTEST_SKIP() << "this build has no probes: " << salida.texto;
        }
        EXPECT_EQ(salida.texto.substr(0, mensaje.size()), mensaje);
        EXPECT_EQ(estadoDe(salida), traza::kEntradaMala);
    }
    const std::string json =
        conTraza("TRAZA --lineas --json DIR/malo.txt 2>/dev/null", carpeta.ruta).texto;
    EXPECT_NE(json.find("\"paso\": 1,"), std::string::npos) << json;
    EXPECT_EQ(json.find("\"paso\": 2,"), std::string::npos) << json;
}

// A write that fails is never a success: a full disk (under --lineas too,
// where the trace stops there and reads no further line), a closed standard
// output, a pipe closed while SIGPIPE is ignored (the trace stops there, not
// after 200,000 lines), a drawing that cannot be written. Each says so once
// and ends with status 5.
TEST(Salida, UnaEscrituraFallidaTieneSuMensajeYSuEstado) {
    const Carpeta carpeta;
    {
        std::ofstream larga(carpeta.ruta + "/larga.txt");
        for (int i = 0; i < 200000; i++) {
            larga << "insPrimero 1\nloBorramos 1\n";
        }
    }
    ASSERT_EQ(mkdir((carpeta.ruta + "/dibujos").c_str(), 0755), 0);
    // clang-format off
    const Caso casos[] = {
        {"a full disk", "TRAZA 2>&1 >/dev/full",
         "traza: no se pudo escribir la salida: no queda espacio en el disco\n", traza::kSalidaMala},
        {"--help to a full disk", "TRAZA --help 2>&1 >/dev/full",
         "traza: no se pudo escribir la salida: no queda espacio en el disco\n", traza::kSalidaMala},
        {"--lineas to a full disk stops there, before a bad line",
         "printf 'insPrimero 1\\nmalo\\n' | TRAZA --lineas - 2>&1 >/dev/full",
         "traza: no se pudo escribir la salida: no queda espacio en el disco\n", traza::kSalidaMala},
        {"a closed standard output", "TRAZA 2>&1 >&-",
         "traza: no se pudo escribir la salida: está cerrada\n", traza::kSalidaMala},
        {"an SVG over the file size limit, SIGXFSZ ignored",
         "trap '' XFSZ; ulimit -f 0; TRAZA --svg DIR/dibujos 2>&1 >/dev/null",
         "traza: no se pudo escribir paso-0.svg en «DIR/dibujos»: el archivo pasa del tamaño que "
         "el sistema permite\n", traza::kSalidaMala},
    };
    // clang-format on
    comprobar({std::begin(casos), std::end(casos)}, carpeta.ruta);
    // head reads one byte and leaves: traza's next write fails, and it stops
    // there, long before the 400,000 lines are traced.
    const Salida tubo = conTraza(
        "trap '' PIPE; { timeout 60 TRAZA DIR/larga.txt 2>DIR/errores; echo \"estado $?\" "
        ">>DIR/errores; } | head -c 1 >/dev/null; cat DIR/errores",
        carpeta.ruta);
    EXPECT_EQ(tubo.texto,
              "traza: no se pudo escribir la salida: el programa que la leía la cerró\n"
              "estado 5\n");
}

// traza --svg DIR checks DIR before it draws anything: each fault has its
// message, status 2 and no trace. A FIFO where a drawing goes would hang the
// write for good; it is refused instead.
TEST(Svg, UnaCarpetaQueNoSirveSeDiceAntesDeDibujar) {
    const Carpeta carpeta;
    std::ofstream(carpeta.ruta + "/archivo") << "insPrimero 1\n";
    ASSERT_EQ(mkdir((carpeta.ruta + "/tubo").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((carpeta.ruta + "/tubo/paso-3.svg").c_str(), 0644), 0);
    // clang-format off
    const Caso casos[] = {
        {"an empty name", "TRAZA --svg '' 2>&1",
         "traza: --svg necesita el nombre de una carpeta, y recibió uno vacío\n", traza::kEntradaMala},
        {"a missing folder", "TRAZA --svg DIR/falta 2>&1",
         "traza: no existe la carpeta «DIR/falta» para los dibujos; créala antes (mkdir) o elige "
         "otra\n", traza::kEntradaMala},
        {"a file, not a folder", "TRAZA --svg DIR/archivo 2>&1",
         "traza: «DIR/archivo» no es una carpeta: --svg escribe los dibujos en una carpeta\n",
         traza::kEntradaMala},
        {"a FIFO where a drawing goes", "timeout 10 TRAZA --svg DIR/tubo 2>&1",
         "traza: paso-3.svg, en «DIR/tubo», no es un archivo (es una carpeta, una tubería o un "
         "dispositivo), y traza no lo reemplaza; quítalo o elige otra carpeta\n", traza::kEntradaMala},
    };
    // clang-format on
    comprobar({std::begin(casos), std::end(casos)}, carpeta.ruta);
}

// A folder traza may not write in: said before anything is drawn. Root
// writes anywhere, so as root traza runs as nobody, as SinPermisoDeLectura
// does.
TEST(Svg, UnaCarpetaSinPermisoDeEscrituraSeDiceAntesDeDibujar) {
    const Carpeta carpeta;
    const std::string programa = carpeta.ruta + "/traza";
    const std::string cerrada = carpeta.ruta + "/cerrada";
    ASSERT_EQ(std::system(("cp '" + std::string(TRAZA_PATH) + "' '" + programa + "'").c_str()), 0);
    ASSERT_EQ(mkdir(cerrada.c_str(), 0555), 0);
    std::string como;
    if (geteuid() == 0) {
        como = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
        if (std::system((como + "true 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "as root, unless setpriv can run traza as nobody, every folder is "
                            "writable";
        }
    }
    const Salida salida = salidaDe(como + "'" + programa + "' --svg '" + cerrada + "' 2>&1");
    EXPECT_EQ(salida.texto,
              "traza: no tienes permiso para escribir en la carpeta «" + cerrada + "»\n");
    EXPECT_EQ(estadoDe(salida), traza::kEntradaMala);
}

std::string contenido(const std::string& ruta) {
    std::ifstream archivo(ruta);
    return std::string(std::istreambuf_iterator<char>(archivo), {});
}

// A link planted where a drawing goes is replaced, never written through: its
// target keeps what it held. A second, shorter run leaves only its own
// drawings, and traza says what it wrote and what it removed.
TEST(Svg, EscribeSoloSusDibujosYSoloDondeSeLePide) {
    const Carpeta carpeta;
    const std::string dibujos = carpeta.ruta + "/dibujos";
    const std::string ajeno = carpeta.ruta + "/ajeno.txt";
    ASSERT_EQ(mkdir(dibujos.c_str(), 0755), 0);
    std::ofstream(ajeno) << "de otro\n";
    ASSERT_EQ(symlink(ajeno.c_str(), (dibujos + "/paso-1.svg").c_str()), 0);
    ASSERT_EQ(link(ajeno.c_str(), (dibujos + "/paso-2.svg").c_str()), 0);
    const Salida primera = conTraza("TRAZA --svg DIR/dibujos 2>&1 >/dev/null", carpeta.ruta);
    EXPECT_EQ(primera.texto, "traza: escribió paso-0.svg a paso-7.svg en «" + dibujos + "»\n");
    EXPECT_EQ(estadoDe(primera), traza::kBien);
    EXPECT_EQ(contenido(ajeno), "de otro\n");
    for (const char* paso : {"/paso-1.svg", "/paso-2.svg"}) {
        struct stat datos {};
        ASSERT_EQ(lstat((dibujos + paso).c_str(), &datos), 0);
        EXPECT_TRUE(S_ISREG(datos.st_mode) && datos.st_nlink == 1) << paso << " is still a link";
        EXPECT_EQ(contenido(dibujos + paso).rfind("<svg", 0), 0u) << paso;
    }

    std::ofstream(dibujos + "/paso-7b.svg") << "no es de traza\n";
    std::ofstream(dibujos + "/paso-01.svg") << "tampoco, con un cero delante\n";
    for (const char* anterior : {"/paso-10.svg", "/paso-123.svg"}) {
        std::ofstream(dibujos + anterior) << "de una traza anterior\n";
    }
    const Salida segunda = conTraza(
        "printf 'insPrimero 1\\ninsPrimero 2\\n' | TRAZA --svg DIR/dibujos - 2>&1 >/dev/null",
        carpeta.ruta);
    EXPECT_EQ(segunda.texto, "traza: escribió paso-0.svg a paso-2.svg en «" + dibujos +
                                 "»; quitó 7 paso-N.svg de una traza anterior\n");
    const Salida quedan = conTraza("ls -A DIR/dibujos", carpeta.ruta);
    EXPECT_EQ(quedan.texto, "paso-0.svg\npaso-01.svg\npaso-1.svg\npaso-2.svg\npaso-7b.svg\n");
}

// A folder with no room: no inode left for the new file (mkstemp fails), or
// no block left halfway through a drawing (a short write). Each says why,
// ends with status 5, leaves no file of its own behind, and every drawing
// left is whole.
TEST(Svg, UnDiscoLlenoSeDiceYNoDejaNadaAMedias) {
    const Carpeta carpeta;
    {
        std::ofstream larga(carpeta.ruta + "/larga.txt");
        for (int i = 0; i < 60; i++) {
            larga << "insUltimo " << i << "\n";
        }
    }
    const struct {
        const char* caso;
        const char* opciones;
    } casos[] = {{"no inode left", "nr_inodes=1"},
                 {"no block left, halfway through a drawing", "size=40k"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const Montaje lleno(carpeta.ruta + "/" + caso.opciones, caso.opciones);
        if (!lleno.montado) {
            GTEST_SKIP() << "no tmpfs of " << caso.opciones
                         << " to fill (it takes root, and a kernel that allows it)";
        }
        const Salida salida = conTraza(
            "TRAZA --svg " + std::string("DIR/") + caso.opciones + " DIR/larga.txt 2>&1 >/dev/null",
            carpeta.ruta);
        EXPECT_EQ(estadoDe(salida), traza::kSalidaMala);
        const std::string mensaje = "traza: no se pudo escribir paso-";
        EXPECT_EQ(salida.texto.substr(0, mensaje.size()), mensaje) << salida.texto;
        EXPECT_NE(salida.texto.find(": no queda espacio en el disco\n"), std::string::npos)
            << salida.texto;
        EXPECT_EQ(conTraza("ls -A DIR | grep -v '^paso-[0-9]*[.]svg$'", lleno.ruta).texto, "")
            << "left in the folder besides whole drawings";
        for (const auto& dibujo : std::filesystem::directory_iterator(lleno.ruta)) {
            const std::string texto = contenido(dibujo.path().string());
            EXPECT_EQ(texto.substr(texto.size() - std::min<std::size_t>(7, texto.size())),
                      "</svg>\n")
                << dibujo.path() << " is cut short";
        }
    }
}

// The drawings take the mode the umask gives, the first and every later one:
// the umask traza reads it by is set back each time.
TEST(Svg, LosDibujosTomanElModoDeLaMascara) {
    const Carpeta carpeta;
    const Salida salida = conTraza("umask 027; TRAZA --svg DIR >/dev/null 2>&1", carpeta.ruta);
    ASSERT_EQ(estadoDe(salida), traza::kBien);
    for (const char* dibujo : {"/paso-0.svg", "/paso-1.svg", "/paso-7.svg"}) {
        struct stat datos {};
        ASSERT_EQ(stat((carpeta.ruta + dibujo).c_str(), &datos), 0) << dibujo;
        EXPECT_EQ(datos.st_mode & 07777, 0640u) << dibujo << " with umask 027";
    }
}

// A signal that ends traza while a drawing has no name yet (stopped by gdb at
// the rename that gives it one) ends it once the drawing has its name: no
// .traza-XXXXXX is left.
TEST(Svg, UnaSenalNoDejaUnDibujoSinNombre) {
    if (std::system("command -v gdb >/dev/null") != 0) {
        GTEST_SKIP() << "no gdb on the PATH (Debian: apt-get install gdb)";
    }
    const Carpeta carpeta;
    std::ofstream(carpeta.ruta + "/uno.txt") << "insPrimero 1\n";
    const Salida salida = conTraza(
        "timeout 60 gdb -nx -batch -q -ex 'handle SIGINT nostop noprint pass' "
        "-ex 'set breakpoint pending on' -ex 'break rename' -ex run "
        "-ex 'python import os, signal; os.kill(gdb.selected_inferior().pid, signal.SIGINT)' "
        "-ex continue --args TRAZA --svg DIR DIR/uno.txt 2>&1 | grep '^Program terminated'; "
        "ls -A DIR",
        carpeta.ruta);
    EXPECT_EQ(salida.texto,
              "Program terminated with signal SIGINT, Interrupt.\npaso-0.svg\nuno.txt\n");
}

// traza - at a terminal: a pseudo-terminal whose other end the test reads
// and writes, as a person would type.
class Terminal {
public:
    explicit Terminal(const char* programa, const std::vector<std::string>& argumentos = {"-"}) {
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
            std::vector<char*> argv{const_cast<char*>(programa)};
            for (const std::string& a : argumentos) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execv(programa, argv.data());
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
            if (!leerMas(limite)) {
                ADD_FAILURE() << "never shown: " << texto;
                return visto.substr(desde);
            }
        }
        const std::size_t antes = desde;
        desde = encontrado + texto.size();
        return visto.substr(antes, desde - antes);
    }

    // What the terminal shows from the end of the last wait until the
    // program ends and closes it (10 seconds at most).
    std::string resto() {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (leerMas(limite)) {
        }
        const std::size_t antes = desde;
        desde = visto.size();
        return visto.substr(antes);
    }

    // Adds to visto what the terminal shows next, CR LF as LF; false once the
    // program has closed it or limite has passed.
    bool leerMas(std::chrono::steady_clock::time_point limite) {
        const auto quedan = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        pollfd espera{maestro, POLLIN, 0};
        char trozo[4096];
        ssize_t leidos = 0;
        if (quedan.count() <= 0 || poll(&espera, 1, static_cast<int>(quedan.count())) <= 0 ||
            (leidos = read(maestro, trozo, sizeof trozo)) <= 0) {
            return false;
        }
        for (ssize_t i = 0; i < leidos; i++) {
            if (trozo[i] != '\r') {
                visto += trozo[i];
            }
        }
        return true;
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
        const int fin = esperarFin();
        return WIFEXITED(fin) ? WEXITSTATUS(fin) : -1;
    }

    // How the program ended, as waitpid says, or -1 after 10 seconds.
    int esperarFin() {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int estado = 0;
        while (waitpid(hijo, &estado, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limite) {
                return -1;
            }
            usleep(10000);
        }
        terminado = true;
        return estado;
    }

    pid_t pid() const { return hijo; }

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
// ends the session with status 0, ends the prompt's line, so that the shell's
// prompt starts on a line of its own, and leaves the terminal in the mode it
// had (line mode and echo) for the shell that comes back.
TEST_P(Indicador, FinDeEntradaTermina) {
    Terminal terminal(GetParam().ruta);
    terminal.esperar(kIndicador);
    terminal.escribir("insPrimero 5\n");
    terminal.esperar(kIndicador);
    terminal.escribir("\x04");
    EXPECT_EQ(terminal.estado(), traza::kBien) << "Ctrl-D at the second prompt did not end traza";
    // libedit echoes the key as ^D.
    std::string resto = terminal.resto();
    if (GetParam().conEdicion && resto.rfind("^D", 0) == 0) {
        resto.erase(0, 2);
    }
    EXPECT_EQ(resto, "\n") << "after Ctrl-D, what follows the prompt";
    const termios despues = terminal.modo();
    EXPECT_EQ(despues.c_lflag, terminal.inicial.c_lflag)
        << "local modes (ICANON, ECHO...) not given back";
    EXPECT_EQ(despues.c_iflag, terminal.inicial.c_iflag) << "input modes not given back";

    Terminal enSeguida(GetParam().ruta);
    enSeguida.esperar(kIndicador);
    enSeguida.escribir("\x04");
    EXPECT_EQ(enSeguida.estado(), traza::kBien) << "Ctrl-D at the first prompt did not end traza";
}

// With libedit, the up arrow brings back the line before, which then runs
// again; without it, its bytes are a line that says what they are.
TEST_P(Indicador, LaFlechaArribaVuelveALaLineaAnterior) {
    Terminal terminal(GetParam().ruta);
    terminal.esperar(kIndicador);
    terminal.escribir("insPrimero 5\n");
    terminal.esperar(kIndicador);
    terminal.escribir("\x1b[A\n");
    const std::string tras = terminal.esperar(kIndicador);
    if (GetParam().conEdicion) {
        EXPECT_NE(tras.find("\n2. insPrimero(5, lista);   list.insPrimero(5);\n"),
                  std::string::npos)
            << tras;
    } else {
        EXPECT_NE(tras.find("traza: línea 2: la línea lleva lo que envía una flecha"),
                  std::string::npos)
            << tras;
    }
    terminal.escribir("salir\n");
    EXPECT_EQ(terminal.estado(), traza::kBien);
}

// Line editing is promised only where it is compiled in.
TEST_P(Indicador, LaAyudaPrometeLasFlechasSoloConLibedit) {
    const std::string ayuda = salidaDe("'" + std::string(GetParam().ruta) + "' --help").texto;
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

// The processes that pid started, as Linux lists them.
std::vector<pid_t> hijosDe(pid_t pid) {
    std::ifstream lista("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                        "/children");
    std::vector<pid_t> hijos;
    for (pid_t hijo; lista >> hijo;) {
        hijos.push_back(hijo);
    }
    return hijos;
}

std::string nombreDe(pid_t pid) {
    std::ifstream nombre("/proc/" + std::to_string(pid) + "/comm");
    std::string texto;
    std::getline(nombre, texto);
    return texto;
}

// Whether pid runs still: a zombie is dead, waiting for its parent to read
// its status, and in a container whose first process reads none it stays.
bool vive(pid_t pid) {
    std::ifstream estado("/proc/" + std::to_string(pid) + "/stat");
    std::string numero, nombre, letra;
    return static_cast<bool>(estado >> numero >> nombre >> letra) && letra != "Z" && letra != "X";
}

// Ctrl-C and Ctrl-\ at the terminal, SIGTERM and SIGHUP during a long traza --lineas,
// whose scratch folder is under a TMPDIR with a space in its name: traza
// ends by that signal, and leaves neither gdb nor the program gdb follows
// running, nor its folder.
TEST(Senal, LineasNoDejaNadaAndandoNiNadaEscrito) {
    if (std::system("command -v gdb >/dev/null") != 0) {
        GTEST_SKIP() << "no gdb on the PATH (Debian: apt-get install gdb)";
    }
    const Carpeta carpeta;
    const std::string temporal = carpeta.ruta + "/t m";
    ASSERT_EQ(mkdir(temporal.c_str(), 0755), 0);
    {
        std::ofstream largo(carpeta.ruta + "/largo.txt");
        for (int i = 1; i <= 100; i++) {
            largo << "insUltimo " << i << "\n";
        }
    }
    const char* antes = std::getenv("TMPDIR");
    const std::string tmpdir = antes != nullptr ? antes : "";
    setenv("TMPDIR", temporal.c_str(), 1);
    struct Corte {
        const char* caso;
        int senal;
        const char* tecla;  // typed at the terminal, or null: sent with kill
    };
    for (const Corte& c : {Corte{"Ctrl-C", SIGINT, "\x03"}, Corte{"Ctrl-\\", SIGQUIT, "\x1c"},
                           Corte{"SIGTERM", SIGTERM, nullptr}, Corte{"SIGHUP", SIGHUP, nullptr}}) {
        SCOPED_TRACE(c.caso);
        Terminal terminal(TRAZA_PATH,
                          {"--lineas", "--depurador", "gdb", carpeta.ruta + "/largo.txt"});
        // gdb and all it started, once the program it follows runs.
        std::vector<pid_t> procesos;
        bool objetivo = false;
        for (int vuelta = 0; vuelta < 500 && !objetivo; vuelta++) {
            usleep(10000);
            procesos = hijosDe(terminal.pid());
            for (std::size_t i = 0; i < procesos.size(); i++) {
                const std::vector<pid_t> suyos = hijosDe(procesos[i]);
                procesos.insert(procesos.end(), suyos.begin(), suyos.end());
                objetivo = objetivo || nombreDe(procesos[i]) == "traza-objetivo";
            }
        }
        ASSERT_TRUE(objetivo) << "traza-objetivo never ran under gdb";
        usleep(300000);
        if (c.tecla != nullptr) {
            terminal.escribir(c.tecla);
        } else {
            kill(terminal.pid(), c.senal);
        }
        const int fin = terminal.esperarFin();
        ASSERT_NE(fin, -1) << "traza was still running 10 s after the signal";
        EXPECT_TRUE(WIFSIGNALED(fin) && WTERMSIG(fin) == c.senal)
            << "expected an end by signal " << c.senal << ", got wait status " << fin;
        for (const pid_t p : procesos) {
            EXPECT_FALSE(vive(p)) << "process " << p << " still runs";
            kill(p, SIGKILL);
        }
        EXPECT_EQ(conTraza("ls -A DIR", temporal).texto, "") << "the scratch folder is left";
    }
    if (antes != nullptr) {
        setenv("TMPDIR", tmpdir.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

// traza --lineas - reads every operation before it follows a line, but a bad line
// is reported as soon as it is typed, as at the prompt, and only the good
// lines are traced. It reads without libedit in either build.
TEST(IndicadorConLineas, UnaLineaMalaSeDiceEnSeguidaYLasDemasSeTrazan) {
#ifdef ENLACE_CON_SONDAS
    if (const char* motivo = traza::sondas::SinSondas::sin()) {
        GTEST_SKIP() << "the probes' generator left a program without probes: " << motivo;
    }
#endif
    Terminal terminal(TRAZA_PATH, {"--lineas", "-"});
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
