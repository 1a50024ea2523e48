// gdb's way of following the lines for traza --lineas --depurador gdb: gdb
// runs traza-objetivo under traza-lineas.py, both beside traza, and writes
// the stops' records to a scratch folder of traza's. Where there is no gdb
// (Windows, the web page) it says so.
#ifndef ENLACE_TRAZA_GDB_H
#define ENLACE_TRAZA_GDB_H

#include <ostream>
#include <string>
#include <vector>

#include "../nucleo/paradas.h"

namespace traza {

// The stops of every call of ordenes, as gdb steps them. programa is argv[0],
// to find traza-objetivo and traza-lineas.py. Returns kBien, or
// kSinDepurador with a message on errores.
int paradasConGdb(const std::vector<std::string>& ordenes, const std::string& programa,
                  std::vector<Parada>& paradas, std::ostream& errores);

}  // namespace traza

#endif
