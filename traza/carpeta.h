// traza --svg CARPETA: each step's drawing written to the folder, each file
// whole or not at all.
#ifndef ENLACE_TRAZA_CARPETA_H
#define ENLACE_TRAZA_CARPETA_H

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../nucleo/sesion.h"

namespace traza {

// The folder is checked before anything is drawn; each step's drawing
// replaces CARPETA/paso-N.svg; at the end the paso-N.svg that this run did
// not write, left by a longer run, are removed, so that the folder holds this
// trace's drawings and no others.
class Dibujos {
public:
    explicit Dibujos(std::string carpeta) : carpeta(std::move(carpeta)) {}

    // Whether the folder can take the drawings; if not, says why.
    bool puedeEscribir();

    void escribir(const Paso& paso);

    // Removes what an earlier run left and says what this one wrote; the
    // status is kSalidaMala if a drawing could not be written.
    int alTerminar(int estado);

private:
    std::string carpeta;
    std::vector<int> escritos;
    int error = 0;

    // The folder's paso-N.svg, N written in decimal without leading zeros.
    std::vector<std::pair<int, std::filesystem::path>> anteriores() const;
};

}  // namespace traza

#endif
