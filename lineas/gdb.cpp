// gdb's way of following the lines (gdb.h): runs gdb on traza-objetivo with
// traza-lineas.py, and reads the stops it records. gdb is started with an
// argument vector, never through a shell: the operations travel in a file of
// traza's own, so no name the user typed reaches gdb.
#include "gdb.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../nucleo/lectura.h"
#include "../nucleo/motivos.h"
#include "../nucleo/sesion.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;
#endif

namespace traza {

#ifdef _WIN32

int paradasConGdb(const std::vector<std::string>&, const std::string&, std::vector<Parada>&,
                  std::ostream& errores) {
    errores << "traza: --depurador gdb no está disponible en Windows: gdb sigue el programa "
               "línea por línea en Linux.\n";
    return kSinDepurador;
}

#elif defined(__EMSCRIPTEN__)

// The web page's engine holds traza --lineas for the probes' sake.
int paradasConGdb(const std::vector<std::string>&, const std::string&, std::vector<Parada>&,
                  std::ostream& errores) {
    errores << "traza: en la página no hay gdb: sus sondas siguen las líneas.\n";
    return kSinDepurador;
}

#else

namespace {

// The folder of traza's executable itself: argv[0] with every link resolved,
// so that a link to traza in another folder still finds what stands beside
// the real one; when argv[0] names no folder (traza was found on the PATH),
// the running executable, as Linux names it.
std::string carpetaDeTraza(const std::string& programa) {
    std::string ruta = programa;
    if (ruta.find('/') != std::string::npos) {
        if (char* real = realpath(ruta.c_str(), nullptr)) {
            ruta = real;
            std::free(real);
        }
    } else {
        std::vector<char> enlace(4096);
        const ssize_t leidos = readlink("/proc/self/exe", enlace.data(), enlace.size() - 1);
        if (leidos > 0) {
            ruta.assign(enlace.data(), static_cast<std::size_t>(leidos));
        }
    }
    const std::size_t barra = ruta.rfind('/');
    return barra == std::string::npos ? "." : ruta.substr(0, barra);
}

bool existe(const std::string& ruta) { return access(ruta.c_str(), R_OK) == 0; }

// A scratch folder, removed with what traza put in it.
class Carpeta {
public:
    Carpeta() {
        const char* tmp = std::getenv("TMPDIR");
        donde = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        const std::string plantilla = donde + "/traza-lineas-XXXXXX";
        std::vector<char> nombre(plantilla.begin(), plantilla.end());
        nombre.push_back('\0');
        if (mkdtemp(nombre.data()) != nullptr) {
            ruta = nombre.data();
        } else {
            error = errno;
        }
    }
    ~Carpeta() { quitar(); }
    void quitar() {
        if (ruta.empty()) {
            return;
        }
        for (const char* archivo : {kOperaciones, kParadas, kBitacora}) {
            unlink((ruta + "/" + archivo).c_str());
        }
        rmdir(ruta.c_str());
        ruta.clear();
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    static constexpr const char* kOperaciones = "operaciones.txt";
    static constexpr const char* kParadas = "paradas.txt";
    static constexpr const char* kBitacora = "gdb.txt";
    std::string donde;  // where it is made: TMPDIR, or /tmp
    std::string ruta;   // empty if it could not be made, and then error says why
    int error = 0;
    std::string de(const char* archivo) const { return ruta + "/" + archivo; }
};

// Whether the disk that holds carpeta is full, or nearly: gdb's records of
// one more stop would not fit (they take a few hundred bytes each).
bool sinEspacio(const std::string& carpeta) {
    struct statvfs datos {};
    return statvfs(carpeta.c_str(), &datos) == 0 &&
           (static_cast<unsigned long long>(datos.f_bavail) * datos.f_frsize < 16 * 1024 ||
            datos.f_favail == 0);
}

// The step, if any, of which the stops lack one program's lines: the run did
// not go through every call it should have. When cut, the steps after the cut
// have none, and the cut one may lack enlacecl's. pasos is read from the
// lines alone, and past a disagreement the trace makes fewer: the steps after
// the last with stops are checked as the trace reaches them (lineas.cpp).
int pasoSinParadas(const std::vector<Parada>& paradas, std::size_t pasos, bool cortada) {
    std::vector<int> vistos(pasos + 1, 0);  // 1 for enlacepr, 2 for enlacecl
    for (const Parada& parada : paradas) {
        if (parada.paso >= 1 && static_cast<std::size_t>(parada.paso) <= pasos) {
            vistos[static_cast<std::size_t>(parada.paso)] |=
                parada.archivo == "enlacepr.cpp" ? 1 : 2;
        }
    }
    const std::size_t hasta = paradas.empty() ? std::min<std::size_t>(pasos, 1)
                                              : static_cast<std::size_t>(paradas.back().paso);
    for (std::size_t k = 1; k <= hasta && k <= pasos; k++) {
        if (vistos[k] != 3 && !(cortada && k == hasta && vistos[k] == 1)) {
            return static_cast<int>(k);
        }
    }
    return 0;
}

// The signal that asked traza to stop while gdb runs, or 0.
volatile std::sig_atomic_t senal = 0;

extern "C" void anotarSenal(int numero) { senal = numero; }

// While it lives, SIGINT, SIGQUIT, SIGTERM and SIGHUP are noted instead of ending
// traza, so that traza can first stop gdb and the program it follows and
// remove its folder; then it ends by the same signal, as it would have.
class Senales {
public:
    Senales() {
        struct sigaction nota {};
        nota.sa_handler = anotarSenal;
        sigemptyset(&nota.sa_mask);
        for (std::size_t i = 0; i < kCuantas; i++) {
            sigaction(kSenales[i], &nota, &antes[i]);
        }
    }
    // A signal noted after gdb ended, once the folder is gone (it is made
    // after this), ends traza here.
    ~Senales() {
        for (std::size_t i = 0; i < kCuantas; i++) {
            sigaction(kSenales[i], &antes[i], nullptr);
        }
        if (senal != 0) {
            raise(senal);
        }
    }
    Senales(const Senales&) = delete;
    Senales& operator=(const Senales&) = delete;

    // Ends traza by the signal noted, with its usual disposition.
    [[noreturn]] void terminarPor(int numero) {
        for (std::size_t i = 0; i < kCuantas; i++) {
            sigaction(kSenales[i], &antes[i], nullptr);
        }
        signal(numero, SIG_DFL);
        raise(numero);
        _exit(128 + numero);
    }

private:
    static constexpr std::size_t kCuantas = 4;
    static constexpr int kSenales[kCuantas] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
    struct sigaction antes[kCuantas] {};
};

// Ends gdb and every process it started: gdb runs in a process group of its
// own, which its program joins, and a program left traced by a gdb that dies
// would run on alone, so each child gdb has is also ended by name.
void terminarGdb(pid_t gdb) {
    std::ifstream lista("/proc/" + std::to_string(gdb) + "/task/" + std::to_string(gdb) +
                        "/children");
    std::vector<pid_t> hijos;
    for (pid_t hijo; lista >> hijo;) {
        hijos.push_back(hijo);
        kill(hijo, SIGKILL);
    }
    kill(-gdb, SIGKILL);
    kill(gdb, SIGKILL);
    while (waitpid(gdb, nullptr, 0) < 0 && errno == EINTR) {
    }
    // A traced program dies of SIGKILL only once its tracer has let it go:
    // wait, a few seconds at most, until it is gone or a zombie.
    const auto vive = [](pid_t hijo) {
        std::ifstream estado("/proc/" + std::to_string(hijo) + "/stat");
        std::string numero, nombre, letra;
        return estado >> numero >> nombre >> letra && letra != "Z" && letra != "X";
    };
    for (int vuelta = 0; vuelta < 500; vuelta++) {
        if (std::none_of(hijos.begin(), hijos.end(), vive)) {
            break;
        }
        const timespec espera{0, 10 * 1000 * 1000};
        nanosleep(&espera, nullptr);
    }
}

// What traza-lineas.py noted in gdb's output: each program file changed
// since traza-objetivo was built, whose lines gdb would place wrong.
void avisosDeGdb(const std::string& bitacora, std::ostream& errores) {
    std::ifstream archivo(bitacora);
    const std::string marca = "traza-aviso\t";
    for (std::string linea; std::getline(archivo, linea);) {
        if (linea.compare(0, marca.size(), marca) == 0) {
            errores << "traza: aviso: " << linea.substr(marca.size())
                    << " cambió después de compilar traza-objetivo, y las líneas que se "
                       "muestran pueden no ser las que corren; vuelve a compilar (cmake --build "
                       "--preset programs).\n";
        }
    }
}

// The first line of gdb's own output that says what went wrong, if any.
std::string queDijoGdb(const std::string& bitacora) {
    std::ifstream archivo(bitacora);
    std::string linea;
    while (std::getline(archivo, linea)) {
        if (linea.find("rror") != std::string::npos ||
            linea.find("not permitted") != std::string::npos ||
            linea.find("not supported") != std::string::npos) {
            return linea;
        }
    }
    return "";
}

}  // namespace

int paradasConGdb(const std::vector<std::string>& ordenes, const std::string& programa,
                  std::vector<Parada>& paradas, std::ostream& errores) {
    const std::string carpeta = carpetaDeTraza(programa);
    const std::string objetivo = carpeta + "/traza-objetivo";
    const std::string guion = carpeta + "/traza-lineas.py";
    if (!existe(objetivo) || !existe(guion)) {
        errores << "traza: --lineas necesita traza-objetivo y traza-lineas.py en la carpeta "
                << carpeta << "/, donde está traza; se compilan con CMake (cmake --build "
                << "--preset programs).\n";
        return kSinDepurador;
    }
    // From before the folder is made, so that no signal can leave it behind.
    Senales senales;
    Carpeta temporal;
    if (temporal.ruta.empty()) {
        errores << "traza: no se pudo crear una carpeta temporal para gdb en "
                << citar(temporal.donde) << " (" << porQue(temporal.error)
                << "). La variable TMPDIR dice dónde crearla; sin ella, en /tmp.\n";
        return kSinDepurador;
    }
    {
        std::ofstream operaciones(temporal.de(Carpeta::kOperaciones));
        for (const std::string& linea : ordenes) {
            operaciones << linea << "\n";
        }
        if (!operaciones.flush()) {
            errores << "traza: no se pudo escribir en " << citar(temporal.ruta) << " ("
                    << porQue(sinEspacio(temporal.ruta) ? ENOSPC : errno)
                    << "). La variable TMPDIR dice dónde escribir; sin ella, en /tmp.\n";
            return kSinDepurador;
        }
    }

    // Every name travels whole: the files in the environment, which gdb and
    // traza-objetivo read as they are, and the target as gdb's one file
    // argument, which it never splits (--args would be split again at every
    // space, quote or backslash).
    std::vector<std::string> entorno;
    for (char** v = environ; *v != nullptr; v++) {
        if (std::strncmp(*v, "TRAZA_LINEAS_", 13) != 0) {
            entorno.emplace_back(*v);
        }
    }
    entorno.push_back("TRAZA_LINEAS_SALIDA=" + temporal.de(Carpeta::kParadas));
    entorno.push_back("TRAZA_LINEAS_OPERACIONES=" + temporal.de(Carpeta::kOperaciones));
    entorno.push_back("TRAZA_LINEAS_TOPE=" + std::to_string(topeDeParadas()));
    // The functions that gdb stops in and steps over, from operaciones.def,
    // as traza-objetivo names them: each program in its namespace.
    std::string entradas;
    std::string saltadas;
    const auto nombrar = [](std::string& lista, const char* funcion, const char* programa) {
        if (*funcion != '\0') {
            lista += (lista.empty() ? "" : " ") + std::string(programa) + "::" + funcion;
        }
    };
#define OPERACION(nombre, llevaValor, enlacepr, enlacecl, ayuda) \
    nombrar(entradas, enlacepr, "pr");                           \
    nombrar(entradas, enlacecl, "cl");
#define SALTADA(enlacepr, enlacecl)    \
    nombrar(saltadas, enlacepr, "pr"); \
    nombrar(saltadas, enlacecl, "cl");
#include "../nucleo/operaciones.def"
    entorno.push_back("TRAZA_LINEAS_ENTRADAS=" + entradas);
    entorno.push_back("TRAZA_LINEAS_SALTADAS=" + saltadas);
    const std::vector<std::string> argumentos = {"gdb", "-nx", "-batch", "-q",
                                                 "-x",  guion, objetivo};
    const auto punteros = [](const std::vector<std::string>& textos) {
        std::vector<char*> p;
        for (const std::string& t : textos) {
            p.push_back(const_cast<char*>(t.c_str()));
        }
        p.push_back(nullptr);
        return p;
    };
    std::vector<char*> argv = punteros(argumentos);
    std::vector<char*> envp = punteros(entorno);

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    const std::string bitacora = temporal.de(Carpeta::kBitacora);
    posix_spawn_file_actions_addopen(&acciones, 1, bitacora.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&atributos, 0);
    pid_t gdb = 0;
    const int lanzado = posix_spawnp(&gdb, "gdb", &acciones, &atributos, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    posix_spawnattr_destroy(&atributos);
    int estado = 0;
    // Polled rather than waited for, so that a signal arriving at any moment
    // is seen within a few milliseconds.
    while (lanzado == 0 && waitpid(gdb, &estado, WNOHANG) == 0) {
        if (senal != 0) {
            terminarGdb(gdb);
            temporal.quitar();
            senales.terminarPor(senal);
        }
        const timespec espera{0, 10 * 1000 * 1000};
        nanosleep(&espera, nullptr);
    }
    if (senal != 0) {
        temporal.quitar();
        senales.terminarPor(senal);
    }
    if (lanzado == ENOENT || (lanzado == 0 && WIFEXITED(estado) && WEXITSTATUS(estado) == 127)) {
        // What else follows the lines, if anything, paradasDe says.
        errores << "traza: gdb, el depurador, no se encontró en el PATH. Hay que instalarlo (en "
                   "Debian o Ubuntu: apt-get install gdb).\n";
        return kSinDepurador;
    }
    if (lanzado != 0) {
        errores << "traza: no se pudo iniciar gdb (" << porQue(lanzado) << ").\n";
        return kSinDepurador;
    }

    avisosDeGdb(bitacora, errores);
    std::ifstream registros(temporal.de(Carpeta::kParadas));
    std::string error;
    const std::vector<long> pasos = lineaDeCadaPaso(ordenes);
    if (!registros || !leerParadas(registros, paradas, error, pasos.size())) {
        if (sinEspacio(temporal.ruta)) {
            errores << "traza: gdb no pudo escribir sus paradas en " << citar(temporal.donde)
                    << ": no queda espacio en el disco. Libera espacio, o di con la variable "
                       "TMPDIR otra carpeta donde escribirlas.\n";
            return kSinDepurador;
        }
        const std::string dijo = queDijoGdb(bitacora);
        std::string motivo = error;
        if (!dijo.empty() && motivo.find(dijo) == std::string::npos) {
            if (!motivo.empty() && motivo.back() == '.') {
                motivo.pop_back();
            }
            motivo += (motivo.empty() ? "" : "; ") + dijo;
        }
        if (motivo.empty()) {
            motivo = "gdb terminó sin decir por qué";
        }
        // gdb's own English words for the one refusal a student meets often
        // give way to what to do about it.
        if (motivo.find("ptrace") != std::string::npos ||
            motivo.find("not permitted") != std::string::npos) {
            motivo =
                "el sistema no le permite seguir otro programa (ptrace): en un contenedor, "
                "hay que darle permiso (docker run --cap-add=SYS_PTRACE); en Linux, también "
                "lo impide /proc/sys/kernel/yama/ptrace_scope.";
        }
        errores << "traza: gdb no pudo seguir el programa línea por línea: " << motivo;
        errores << (motivo.back() == '.' ? "" : ".") << "\n";
        return kSinDepurador;
    }
    if (const int paso = pasoSinParadas(paradas, pasos.size(), paradas.size() > topeDeParadas())) {
        errores << "traza: gdb no dio las líneas del paso " << paso << " (línea "
                << pasos[static_cast<std::size_t>(paso) - 1]
                << " de las operaciones): --lineas no muestra una traza incompleta.\n";
        return kSinDepurador;
    }
    return kBien;
}

#endif

}  // namespace traza
