// traza --lineas: runs gdb on traza-objetivo with traza-lineas.py, reads the
// stops it records, and prints the trace with each call's stops. gdb is
// started with an argument vector, never through a shell: the operations
// travel in a file of traza's own, so no name the user typed reaches gdb.
#include "lineas.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace traza {

namespace {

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

bool numero(const std::string& texto, long& valor) {
    if (texto.empty()) {
        return false;
    }
    char* fin = nullptr;
    errno = 0;
    valor = std::strtol(texto.c_str(), &fin, 10);
    return errno == 0 && *fin == '\0';
}

// WHERE as traza-lineas.py writes it: nulo, nodo I, liberado, liberado I,
// fuera V nulo, fuera V nodo I, fuera V fuera.
bool leerDonde(const std::string& texto, std::size_t nodos, Donde& donde) {
    std::istringstream palabras(texto);
    std::vector<std::string> p;
    for (std::string palabra; palabras >> palabra;) {
        p.push_back(palabra);
    }
    long i = 0;
    long v = 0;
    const auto indice = [&](const std::string& t) {
        return numero(t, i) && i >= 0 && static_cast<std::size_t>(i) < nodos;
    };
    if (p.size() == 1 && p[0] == "nulo") {
        donde = Donde{};
    } else if (p.size() == 2 && p[0] == "nodo" && indice(p[1])) {
        donde = Donde{Donde::nodo, static_cast<std::size_t>(i)};
    } else if (p.size() == 1 && p[0] == "liberado") {
        donde = Donde{Donde::liberado};
    } else if (p.size() == 2 && p[0] == "liberado" && indice(p[1])) {
        donde = Donde{Donde::liberado, 0, true, static_cast<std::size_t>(i)};
    } else if (p.size() >= 3 && p[0] == "fuera" && numero(p[1], v) && v >= -32768 && v <= 32767) {
        donde = Donde{Donde::fuera};
        donde.valor = static_cast<std::int16_t>(v);
        if (p.size() == 3 && p[2] == "nulo") {
            donde.enlace = Donde::aNulo;
        } else if (p.size() == 3 && p[2] == "fuera") {
            donde.enlace = Donde::aFuera;
        } else if (p.size() == 4 && p[2] == "nodo" && indice(p[3])) {
            donde.enlace = Donde::aNodo;
            donde.posicion = static_cast<std::size_t>(i);
        } else {
            return false;
        }
    } else {
        return false;
    }
    return true;
}

// The inverse of leerDonde.
std::string escritoDe(const Donde& donde) {
    switch (donde.estado) {
        case Donde::nulo:
            return "nulo";
        case Donde::nodo:
            return "nodo " + std::to_string(donde.posicion);
        case Donde::liberado:
            return donde.reusada ? "liberado " + std::to_string(donde.ocupante) : "liberado";
        case Donde::fuera:
            return "fuera " + std::to_string(donde.valor) +
                   (donde.enlace == Donde::aNulo   ? " nulo"
                    : donde.enlace == Donde::aNodo ? " nodo " + std::to_string(donde.posicion)
                                                   : " fuera");
    }
    return "";
}

std::string enJson(const std::string& texto) {
    std::string escrito = "\"";
    for (const char c : texto) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            escrito += '\\';
            escrito += c;
        } else if (c == '\n') {
            escrito += "\\n";
        } else if (u < 0x20) {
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

std::string textoDe(const Parada& parada) {
    return parada.archivo + ":" + std::to_string(parada.linea) + " | " + parada.texto + "\n" +
           dibujar(parada.foto);
}

bool leerParadas(std::istream& registros, std::vector<Parada>& paradas, std::string& error) {
    std::string linea;
    for (long n = 1; std::getline(registros, linea); n++) {
        const std::string tipo = linea.substr(0, linea.find('\t'));
        bool bien = false;
        if (tipo == "fin") {
            return true;
        }
        if (tipo == "error") {
            error = linea.substr(linea.find('\t') + 1);
            return false;
        }
        if (tipo == "parada") {
            const std::vector<std::string> c = campos(linea, 5);
            long paso = 0;
            Parada parada;
            if (c.size() == 5 && numero(c[1], paso) && numero(c[3], parada.linea) && paso > 0) {
                parada.paso = static_cast<int>(paso);
                parada.archivo = c[2];
                parada.texto = c[4];
                paradas.push_back(parada);
                bien = true;
            }
        } else if (!paradas.empty() && tipo == "valores") {
            Foto& foto = paradas.back().foto;
            bien = true;
            const std::vector<std::string> c = campos(linea, SIZE_MAX);
            for (std::size_t i = 1; i < c.size(); i++) {
                long valor = 0;
                bien = bien && numero(c[i], valor) && valor >= -32768 && valor <= 32767;
                foto.valores.push_back(static_cast<std::int16_t>(valor));
            }
        } else if (!paradas.empty() && tipo == "puntero") {
            const std::vector<std::string> c = campos(linea, 3);
            Foto& foto = paradas.back().foto;
            Donde donde;
            bien = c.size() == 3 && leerDonde(c[2], foto.valores.size(), donde);
            if (c[1] == "raiz") {
                foto.raiz = donde;
            } else if (c[1] == "q") {
                foto.q = donde;
            } else {
                foto.locales.emplace_back(c[1], donde);
            }
        }
        if (!bien) {
            error = "registro " + std::to_string(n) + " mal formado";
            return false;
        }
    }
    error = "gdb terminó antes de que terminaran las operaciones";
    return false;
}

int trazarConParadas(const std::vector<std::string>& lineas, const std::vector<Parada>& paradas,
                     std::ostream& salida, std::ostream& errores) {
    std::size_t siguiente = 0;
    const auto alPaso = [&](std::string& texto, int numero) {
        // The call's line, then its stops, then what it returned and the
        // list after it, as traza draws them.
        const std::size_t finDeLlamada = texto.find('\n') + 1;
        std::string paradasDelPaso;
        while (siguiente < paradas.size() && paradas[siguiente].paso <= numero) {
            if (paradas[siguiente].paso == numero) {
                paradasDelPaso += "\n" + textoDe(paradas[siguiente]);
            }
            siguiente++;
        }
        texto.insert(finDeLlamada, paradasDelPaso + (paradasDelPaso.empty() ? "" : "\n"));
    };
    Sesion sesion;
    salida << sesion.ultimo().texto;
    for (const std::string& linea : lineas) {
        if (sesion.terminada()) {
            break;
        }
        switch (sesion.trazarLinea(linea)) {
            case Sesion::Resultado::paso: {
                std::string texto = sesion.ultimo().texto;
                alPaso(texto, sesion.ultimo().numero);
                salida << "\n" << texto;
                break;
            }
            case Sesion::Resultado::error:
                errores << sesion.error() << "\n";
                break;
            case Sesion::Resultado::nada:
                break;
        }
    }
    salida.flush();
    return sesion.estado();
}

std::string grabacion(const std::vector<std::string>& lineas, const std::vector<Parada>& paradas) {
    std::string operaciones;
    for (const std::string& linea : lineas) {
        operaciones += linea + "\n";
    }
    std::string json = "{\"operaciones\": " + enJson(operaciones) + ",\n\"paradas\": [";
    for (std::size_t i = 0; i < paradas.size(); i++) {
        const Parada& p = paradas[i];
        const Foto& foto = p.foto;
        std::string valores;
        for (std::size_t j = 0; j < foto.valores.size(); j++) {
            valores += (j == 0 ? "" : ", ") + std::to_string(foto.valores[j]);
        }
        std::string punteros = "[\"raiz\", " + enJson(escritoDe(foto.raiz)) + "], [\"q\", " +
                               enJson(escritoDe(foto.q)) + "]";
        for (const auto& local : foto.locales) {
            punteros += ", [" + enJson(local.first) + ", " + enJson(escritoDe(local.second)) + "]";
        }
        json += std::string(i == 0 ? "" : ",") + "\n  {\"paso\": " + std::to_string(p.paso) +
                ", \"archivo\": " + enJson(p.archivo) + ", \"linea\": " + std::to_string(p.linea) +
                ", \"texto\": " + enJson(p.texto) + ",\n   \"valores\": [" + valores +
                "], \"punteros\": [" + punteros + "],\n   \"dibujo\": " + enJson(dibujar(foto)) +
                "}";
    }
    return json + "\n]}\n";
}

int trazarLineas(const std::vector<std::string>& lineas, const std::string& programa,
                 std::ostream& salida, std::ostream& errores) {
    std::vector<Parada> paradas;
    const int estado = paradasDe(lineas, programa, paradas, errores);
    return estado != kBien ? estado : trazarConParadas(lineas, paradas, salida, errores);
}

#ifdef _WIN32

int paradasDe(const std::vector<std::string>&, const std::string&, std::vector<Parada>&,
              std::ostream& errores) {
    errores << "traza: --lineas no está disponible en Windows: necesita gdb, que sigue el "
               "programa línea por línea en Linux. Sin --lineas, traza funciona igual.\n";
    return kSinDepurador;
}

#else

namespace {

// The folder of the running traza: its real path on Linux, else the folder
// that argv[0] names.
// The folder of traza: the one that argv[0] names, or when it names none (traza
// was found on the PATH), that of the running executable on Linux.
std::string carpetaDeTraza(const std::string& programa) {
    std::string ruta = programa;
    if (ruta.find('/') == std::string::npos) {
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
        std::string plantilla =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/traza-lineas-XXXXXX";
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
        for (const char* archivo : {kOperaciones, kParadas, kBitacora}) {
            unlink((ruta + "/" + archivo).c_str());
        }
        rmdir(ruta.c_str());
    }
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
        errores << "traza: --lineas necesita traza-objetivo y traza-lineas.py junto a traza, en "
                << carpeta << "; se compilan con CMake (cmake --build --preset programs).\n";
        return kSinDepurador;
    }
    const Carpeta temporal;
    if (temporal.ruta.empty()) {
        errores << "traza: no se pudo crear una carpeta temporal para gdb\n";
        return kSinDepurador;
    }
    {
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
        if (std::strncmp(*v, "TRAZA_LINEAS_SALIDA=", 20) != 0) {
            entorno.emplace_back(*v);
        }
    }
    entorno.push_back("TRAZA_LINEAS_SALIDA=" + temporal.de(Carpeta::kParadas));
    const std::vector<std::string> argumentos = {
        "gdb",    "-nx",    "-batch",
        "-q",     "-x",     guion,
        "--args", objetivo, temporal.de(Carpeta::kOperaciones)};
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
    pid_t gdb = 0;
    const int lanzado = posix_spawnp(&gdb, "gdb", &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    int estado = 0;
    if (lanzado == 0) {
        while (waitpid(gdb, &estado, 0) < 0 && errno == EINTR) {
        }
    }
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
    if (!registros || !leerParadas(registros, paradas, error)) {
        const std::string dijo = queDijoGdb(bitacora);
        const std::string motivo = error + (dijo.empty() ? "" : " (" + dijo + ")");
        errores << "traza: gdb no pudo seguir el programa línea por línea: " << motivo << ".";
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
