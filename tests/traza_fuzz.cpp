// Feeds arbitrary text to the trace, one line after another, going on after a
// bad line as the prompt does, so that every line reaches the reader and its
// messages. Any crash, leak or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "../nucleo/sesion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    std::istringstream entrada(std::string(reinterpret_cast<const char*>(datos), largo));
    std::ostream nada(nullptr);  // drops what it is given
    traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); }, nada,
        nada, true);
    return 0;
}
