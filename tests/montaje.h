// A tmpfs mounted for as long as a test needs it: a disk that is full, has
// no inode left or is read-only, as no permission can make one for root.
#ifndef ENLACE_TESTS_MONTAJE_H
#define ENLACE_TESTS_MONTAJE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

// Mounted at ruta (made here) with mount's opciones, when the tests run as
// root and the kernel lets them; montado says whether it was.
class Montaje {
public:
    Montaje(std::string donde, const std::string& opciones) : ruta(std::move(donde)) {
        montado =
            geteuid() == 0 && mkdir(ruta.c_str(), 0755) == 0 &&
            std::system(
                ("mount -t tmpfs -o " + opciones + " tmpfs '" + ruta + "' 2>/dev/null").c_str()) ==
                0;
    }
    ~Montaje() {
        if (montado) {
            std::system(("umount '" + ruta + "'").c_str());
        }
    }
    Montaje(const Montaje&) = delete;
    Montaje& operator=(const Montaje&) = delete;
    std::string ruta;
    bool montado = false;
};

#endif
