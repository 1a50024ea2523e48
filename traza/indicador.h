// traza's prompt: what it does when its input is a terminal. With libedit
// (ENLACE_CON_LIBEDIT) the line can be edited and recalled.
#ifndef ENLACE_TRAZA_INDICADOR_H
#define ENLACE_TRAZA_INDICADOR_H

#include <functional>

namespace traza {

// Traces what is typed at the prompt traza>, line by line, while salidaSana
// says the standard output still takes the trace; a bad line is reported
// without ending the session. Returns the exit status.
int interactivo(const std::function<bool()>& salidaSana);

}  // namespace traza

#endif
