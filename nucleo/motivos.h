// Why a call to the system failed, from its errno, in Spanish words a
// student can act on: the one table behind every such message of traza's.
#ifndef ENLACE_TRAZA_MOTIVOS_H
#define ENLACE_TRAZA_MOTIVOS_H

#include <string>

namespace traza {

// The reason, to follow a colon or stand in parentheses; an errno the table
// lacks is given by its number, never in the system's English.
std::string porQue(int error);

}  // namespace traza

#endif
