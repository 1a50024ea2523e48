// traza --svg's folder of drawings (carpeta.h).
#include "carpeta.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "../nucleo/motivos.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace traza {

namespace {

#ifndef _WIN32
int escribirAparte(const std::string& ruta, const std::string& texto);
#endif

// A file written whole or not at all: the text goes to a new file of
// traza's in the same folder, created without following any link and opened
// by no one else, and only then takes the name, which replaces a link or an
// old file but never writes through it. Returns 0, or the errno that stopped it.
int escribirArchivo(const std::string& ruta, const std::string& texto) {
#ifdef _WIN32
    std::ofstream archivo(ruta, std::ios::binary);
    archivo << texto;
    // Closing flushes what the stream still holds, so the test that follows also sees a write that
    // fails only at the flush.
    archivo.close();
    return archivo ? 0 : (errno != 0 ? errno : EIO);
#else
    // A signal that ends traza waits while the new file has no name of its
    // own, so that no .traza-XXXXXX is left behind.
    sigset_t finales;
    // The caller's own mask is kept and put back, so a signal that was already blocked on entry
    // stays blocked afterwards.
    sigset_t antes;
    sigemptyset(&finales);
    for (const int senal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        sigaddset(&finales, senal);
    }
    sigprocmask(SIG_BLOCK, &finales, &antes);
    const int error = escribirAparte(ruta, texto);
    // A signal that arrived meanwhile is delivered here, when the new file has already been
    // renamed or unlinked.
    sigprocmask(SIG_SETMASK, &antes, nullptr);
    return error;
#endif
}

#ifndef _WIN32
// escribirArchivo's work, with the signals held.
int escribirAparte(const std::string& ruta, const std::string& texto) {
    // The same folder keeps the later rename within one file system. For dib/paso-3.svg the
    // template is dib/.traza-XXXXXX; with no slash, rfind gives npos, npos + 1 wraps to 0 and the
    // prefix is empty.
    std::string temporal = ruta.substr(0, ruta.rfind('/') + 1) + ".traza-XXXXXX";
    // mkstemp replaces the X's in temporal itself, which is then the real name that rename and
    // unlink need.
    const int numero = mkstemp(temporal.data());
    if (numero == -1) {
        return errno;
    }
    // umask can be read only by setting it, hence the two calls. mkstemp creates the file with
    // mode 0600; fchmod gives it the mode of an ordinary new file, so a mask of 022 yields 0644.
    const mode_t mascara = umask(0);
    umask(mascara);
    int error = fchmod(numero, 0666 & ~mascara) == 0 ? 0 : errno;
    // write may take only part of the text, so hecho advances by what was taken. An interrupted
    // call adds 0 and is tried again.
    for (std::size_t hecho = 0; error == 0 && hecho < texto.size();) {
        const ssize_t escritos = write(numero, texto.data() + hecho, texto.size() - hecho);
        if (escritos < 0 && errno != EINTR) {
            error = errno;
        }
        hecho += escritos > 0 ? static_cast<std::size_t>(escritos) : 0;
    }
    // The descriptor is closed even after a failure, but the first error is the one kept. A failed
    // close also prevents the rename.
    if (close(numero) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporal.c_str(), ruta.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporal.c_str());
    }
    return error;
}
#endif

}  // namespace

bool Dibujos::puedeEscribir() {
    namespace fs = std::filesystem;
    const std::string cita = citar(carpeta);
    if (carpeta.empty()) {
        std::cerr << "traza: --svg necesita el nombre de una carpeta, y recibió uno vacío\n";
        return false;
    }
    std::error_code error;
    // status follows links, so a link to a folder is accepted.
    const fs::file_type tipo = fs::status(carpeta, error).type();
    if (tipo == fs::file_type::not_found) {
        std::cerr << "traza: no existe la carpeta " << cita
                  << " para los dibujos; créala antes (mkdir) o elige otra\n";
        return false;
    }
    if (tipo != fs::file_type::directory) {
        std::cerr << "traza: " << cita << " no es una carpeta: --svg escribe los dibujos en "
                  << "una carpeta\n";
        return false;
    }
#ifndef _WIN32
    // Creating and renaming entries in a folder takes both write and search permission on it.
    if (access(carpeta.c_str(), W_OK | X_OK) != 0) {
        std::cerr << "traza: no tienes permiso para escribir en la carpeta " << cita << "\n";
        return false;
    }
#endif
    for (const auto& [numero, entrada] : anteriores()) {
        // symlink_status looks at the link itself: a link to a folder passes, because rename
        // replaces the link, whereas a real folder could not be replaced by a file.
        const fs::file_type suyo = fs::symlink_status(entrada, error).type();
        if (suyo != fs::file_type::regular && suyo != fs::file_type::symlink) {
            std::cerr << "traza: " << entrada.filename().string() << ", en " << cita
                      << ", no es un archivo (es una carpeta, una tubería o un dispositivo), "
                         "y traza no lo reemplaza; quítalo o elige otra carpeta\n";
            return false;
        }
    }
    return true;
}

void Dibujos::escribir(const Paso& paso) {
    // The first failure is kept and stops all later drawings; alTerminar turns it into the exit
    // status.
    if (error != 0) {
        return;
    }
    const std::string nombre = "paso-" + std::to_string(paso.numero) + ".svg";
    error = escribirArchivo(carpeta + "/" + nombre, paso.svg());
    if (error != 0) {
        std::cerr << "traza: no se pudo escribir " << nombre << " en " << citar(carpeta) << ": "
                  << porQue(error) << "\n";
        return;
    }
    // Only a finished drawing is recorded, since alTerminar removes each paso-N.svg whose number
    // is not here. With 0, 1 and 2 recorded, an old paso-5.svg goes.
    escritos.push_back(paso.numero);
}

int Dibujos::alTerminar(int estado) {
    std::size_t quitados = 0;
    for (const auto& [numero, entrada] : anteriores()) {
        if (std::find(escritos.begin(), escritos.end(), numero) == escritos.end()) {
            // This error hides the member of the same name, so a failed removal is not counted and
            // does not change the status returned.
            std::error_code error;
            quitados += std::filesystem::remove(entrada, error) ? 1 : 0;
        }
    }
    if (!escritos.empty()) {
        std::cerr << "traza: escribió "
                  << (escritos.size() == 1
                          ? "paso-0.svg"
                          : "paso-0.svg a paso-" + std::to_string(escritos.back()) + ".svg")
                  << " en " << citar(carpeta);
        if (quitados > 0) {
            std::cerr << "; quitó " << quitados << " paso-N.svg de una traza anterior";
        }
        std::cerr << "\n";
    }
    return error != 0 ? kSalidaMala : estado;
}

std::vector<std::pair<int, std::filesystem::path>> Dibujos::anteriores() const {
    std::vector<std::pair<int, std::filesystem::path>> hallados;
    std::error_code error;
    // If the folder cannot be opened, the iterator starts at its end and the result is empty.
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta, error)) {
        const std::string nombre = entrada.path().filename().string();
        // The prefix and suffix take 9 characters, so a longer name has at least one character
        // between them. The limit of 18 leaves at most 9 digits, and 999999999 fits a 32-bit int,
        // so stoi cannot overflow. paso-12.svg has 11 characters, which leaves 2 for the number.
        if (nombre.size() <= 9 || nombre.size() > 18 || nombre.compare(0, 5, "paso-") != 0 ||
            nombre.compare(nombre.size() - 4, 4, ".svg") != 0) {
            continue;
        }
        const std::string numero = nombre.substr(5, nombre.size() - 9);
        // paso-07.svg is skipped, since escribir never produces that name, while paso-0.svg is
        // accepted.
        if (numero.find_first_not_of("0123456789") != std::string::npos ||
            (numero[0] == '0' && numero.size() > 1)) {
            continue;
        }
        hallados.emplace_back(std::stoi(numero), entrada.path());
    }
    return hallados;
}

}  // namespace traza
