// traza --lineas: runs gdb on traza-objetivo with traza-lineas.py, reads the
// stops it records, and prints the trace with each call's stops. gdb is
// started with an argument vector, never through a shell: the operations
// travel in a file of traza's own, so no name the user typed reaches gdb.
#include "lineas.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Goes over the same operations twice: paradasDe has gdb run them and collects the stops, then
// trazarConParadas traces them again and inserts the stops into the text of their steps.
// trazarLineas joins the two and prints no trace when the first pass fails. The step number is all
// that ties a stop to its place, so both passes must number steps alike. Within paradasDe the
// order is fixed: make the scratch folder, write the operations, run gdb and wait for it, then
// read the records before the folder goes.
extern char** environ;
#endif

namespace traza {
// The two lambdas keep their place in leidas and siguiente, which trazar advances through them as
// it asks for lines and steps; both vectors are walked once, front to back.
int trazarConParadas(const std::vector<std::string>& lineas, const std::vector<Parada>& paradas,
                     std::ostream& salida, std::ostream& errores) {
    std::size_t leidas = 0;
    const auto siguienteLinea = [&](std::string& linea) {
        if (leidas == lineas.size()) {
            return false;
        }
        linea = lineas[leidas++];
        return true;
    };
    // Each step's call, then its stops, then what it returned and the list
    // after it, as traza draws them.
    std::size_t siguiente = 0;
    const auto conParadas = [&](const Paso& paso) {
        std::string paradasDelPaso;
        // Relies on the stops being in ascending step order. With stops of steps 1, 1 and 2, step
        // 1 takes the first two and leaves siguiente at the third. A stop with a number below the
        // current step is passed over, so it can't block those after it.
        while (siguiente < paradas.size() && paradas[siguiente].paso <= paso.numero) {
            if (paradas[siguiente].paso == paso.numero) {
                paradasDelPaso += "\n" + textoDe(paradas[siguiente]);
            }
            siguiente++;
        }
        std::string texto = paso.texto;
        if (!paradasDelPaso.empty()) {
            // The stops go in after the first line of the step's text, which is the call, and
            // before the result and the list. A step with no stops keeps its text unchanged.
            texto.insert(texto.find('\n') + 1, paradasDelPaso + "\n");
        }
        return texto;
    };
    return trazar(siguienteLinea, salida, errores, false, conParadas);
}

int trazarLineas(const std::vector<std::string>& lineas, const std::string& programa,
                 std::ostream& salida, std::ostream& errores) {
    std::vector<Parada> paradas;
    const int estado = paradasDe(lineas, programa, paradas, errores);
    return estado != kBien ? estado : trazarConParadas(lineas, paradas, salida, errores);
}

#ifdef _WIN32

// Leaves the stops empty and returns a status other than kBien, so trazarLineas ends before
// tracing anything.
int paradasDe(const std::vector<std::string>&, const std::string&, std::vector<Parada>&,
              std::ostream& errores) {
    errores << "traza: --lineas no está disponible en Windows: necesita gdb, que sigue el "
               "programa línea por línea en Linux. Sin --lineas, traza funciona igual.\n";
    return kSinDepurador;
}

#else

namespace {

// The folder of traza: the one that argv[0] names, or when it names none (traza
// was found on the PATH), that of the running executable on Linux.
std::string carpetaDeTraza(const std::string& programa) {
    std::string ruta = programa;
    if (ruta.find('/') == std::string::npos) {
        std::vector<char> enlace(4096);
        // readlink writes no terminating null, so the path is built from the count it returns. If
        // it fails, ruta still has no slash and the folder becomes ".", the current one.
        const ssize_t leidos = readlink("/proc/self/exe", enlace.data(), enlace.size() - 1);
        if (leidos > 0) {
            ruta.assign(enlace.data(), static_cast<std::size_t>(leidos));
        }
    }
    const std::size_t barra = ruta.rfind('/');
    // For "/traza" the slash is at 0 and the result is empty; callers add "/" and a name, which
    // still gives a path in the root.
    return barra == std::string::npos ? "." : ruta.substr(0, barra);
}

bool existe(const std::string& ruta) { return access(ruta.c_str(), R_OK) == 0; }

// A scratch folder, removed with what traza put in it.
class Carpeta {
public:
    Carpeta() {
        const char* tmp = std::getenv("TMPDIR");
        std::string plantilla =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/traza-lineas-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy of the
        // template.
        std::vector<char> nombre(plantilla.begin(), plantilla.end());
        nombre.push_back('\0');
        if (mkdtemp(nombre.data()) != nullptr) {
            ruta = nombre.data();
        }
    }
    ~Carpeta() {
        if (ruta.empty()) {
            return;
        }
        // rmdir removes only an empty folder, so a new file written there must also be added to
        // this list. unlink on a file that was never created just fails, which is harmless here.
        for (const char* archivo : {kOperaciones, kParadas, kBitacora}) {
            unlink((ruta + "/" + archivo).c_str());
        }
        rmdir(ruta.c_str());
    }
    // A copy would hold the same path, and the first of the two to be destroyed would delete the
    // folder under the other.
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    static constexpr const char* kOperaciones = "operaciones.txt";
    static constexpr const char* kParadas = "paradas.txt";
    static constexpr const char* kBitacora = "gdb.txt";
    std::string ruta;  // empty if it could not be made
    std::string de(const char* archivo) const { return ruta + "/" + archivo; }
};

// The first line of gdb's own output that says what went wrong, if any.
std::string queDijoGdb(const std::string& bitacora) {
    std::ifstream archivo(bitacora);
    std::string linea;
    while (std::getline(archivo, linea)) {
        // Leaving out the first letter matches both "Error" and "error".
        if (linea.find("rror") != std::string::npos ||
            linea.find("not permitted") != std::string::npos ||
            linea.find("not supported") != std::string::npos) {
            return linea;
        }
    }
    return "";
}

}  // namespace

int paradasDe(const std::vector<std::string>& lineas, const std::string& programa,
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
    const Carpeta temporal;
    if (temporal.ruta.empty()) {
        errores << "traza: no se pudo crear una carpeta temporal para gdb\n";
        return kSinDepurador;
    }
    {
        // The inner block closes the file, and so flushes it, before gdb is started and reads it.
        std::ofstream operaciones(temporal.de(Carpeta::kOperaciones));
        for (const std::string& linea : lineas) {
            operaciones << linea << "\n";
        }
        if (!operaciones) {
            errores << "traza: no se pudo escribir en " << temporal.ruta << "\n";
            return kSinDepurador;
        }
    }

    std::vector<std::string> entorno;
    for (char** v = environ; *v != nullptr; v++) {
        // Any inherited value is dropped, so the one added below is the only one; 20 is the length
        // of the name with its equals sign.
        if (std::strncmp(*v, "TRAZA_LINEAS_SALIDA=", 20) != 0) {
            entorno.emplace_back(*v);
        }
    }
    entorno.push_back("TRAZA_LINEAS_SALIDA=" + temporal.de(Carpeta::kParadas));
    const std::vector<std::string> argumentos = {
        "gdb",    "-nx",    "-batch",
        "-q",     "-x",     guion,
        "--args", objetivo, temporal.de(Carpeta::kOperaciones)};
    // The pointers borrow the strings' own storage, so argumentos and entorno must stay alive and
    // unchanged until the spawn. The closing nullptr marks the end of each array for posix_spawnp.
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
    // With /dev/null as its input, gdb can't consume what is meant for traza or wait for someone
    // to type.
    posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
    const std::string bitacora = temporal.de(Carpeta::kBitacora);
    posix_spawn_file_actions_addopen(&acciones, 1, bitacora.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The actions run in the order they were added: descriptor 1 must already be the log when it
    // is duplicated onto 2, or errors would go to traza's own output.
    posix_spawn_file_actions_adddup2(&acciones, 1, 2);
    pid_t gdb = 0;
    const int lanzado = posix_spawnp(&gdb, "gdb", &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    if (lanzado == 0) {
        // A signal can interrupt the wait, in which case it is repeated; going on early would read
        // records that gdb is still writing.
        while (waitpid(gdb, &estado, 0) < 0 && errno == EINTR) {
        }
    }
    // A program that isn't found can show up in two ways, depending on the system: as ENOENT from
    // the spawn itself, or as a child that exits with 127.
    if (lanzado == ENOENT || (lanzado == 0 && WIFEXITED(estado) && WEXITSTATUS(estado) == 127)) {
        errores << "traza: --lineas necesita gdb, el depurador, y no se encontró en el PATH. Hay "
                   "que instalarlo (en Debian o Ubuntu: apt-get install gdb). Sin --lineas, "
                   "traza funciona igual.\n";
        return kSinDepurador;
    }
    if (lanzado != 0) {
        errores << "traza: no se pudo iniciar gdb: " << std::strerror(lanzado) << "\n";
        return kSinDepurador;
    }

    std::ifstream registros(temporal.de(Carpeta::kParadas));
    std::string error;
    // Success is judged by the records and not by gdb's exit status. If the file can't be opened,
    // leerParadas isn't called and error stays empty, so the reason has to come from gdb's log.
    if (!registros || !leerParadas(registros, paradas, error)) {
        const std::string dijo = queDijoGdb(bitacora);
        std::string motivo = error;
        // The log's line is added only when the reason doesn't already contain it, so the same
        // text isn't printed twice.
        if (!dijo.empty() && motivo.find(dijo) == std::string::npos) {
            motivo += (motivo.empty() ? "" : "; ") + dijo;
        }
        // Besides giving the user something to read, this keeps motivo from being empty when
        // back() is called on it below.
        if (motivo.empty()) {
            motivo = "gdb terminó sin decir por qué";
        }
        errores << "traza: gdb no pudo seguir el programa línea por línea: " << motivo;
        errores << (motivo.back() == '.' ? "" : ".");
        if (motivo.find("ptrace") != std::string::npos ||
            motivo.find("not permitted") != std::string::npos) {
            errores << " El sistema no le permite a gdb seguir otro programa (ptrace): en un "
                       "contenedor, hay que darle permiso (docker run --cap-add=SYS_PTRACE); en "
                       "Linux, también lo impide /proc/sys/kernel/yama/ptrace_scope.";
        }
        errores << "\n";
        return kSinDepurador;
    }
    return kBien;
}

#endif

}  // namespace traza
