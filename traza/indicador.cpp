// traza's prompt (indicador.h): a line at a time from the terminal, through
// libedit where the build has it.
#include "indicador.h"

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "../nucleo/sesion.h"

#ifdef ENLACE_CON_LIBEDIT
#include <editline/readline.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace traza {

// At a terminal: a prompt, and a bad line is reported without ending the
// session, since the person typing can simply try again.
int interactivo(const std::function<bool()>& salidaSana) {
#ifdef ENLACE_CON_LIBEDIT
    // libedit reads the terminal's characters in the locale's encoding; in
    // the "C" locale that every program starts in, it drops an «í».
    std::setlocale(LC_CTYPE, "");
    rl_initialize();
    termios modo{};
    const bool conModo = tcgetattr(STDIN_FILENO, &modo) == 0;
#endif
    std::cout << presentacion() << "\n";
    const auto siguiente = [&](std::string& linea) {
        std::cout.flush();
#ifdef ENLACE_CON_LIBEDIT
        // readline writes the prompt while the terminal is still in line
        // mode, and only then takes its keys one by one; a Ctrl-D typed in
        // between is kept by the terminal as the end of an empty line and
        // reaches libedit as a NUL, which ends nothing. So the terminal is in
        // libedit's mode before the prompt shows. readline then gives back
        // the mode it found, libedit's own, so the terminal's is put back.
        rl_prep_terminal(1);
        char* leida = readline("traza> ");
        if (conModo) {
            tcsetattr(STDIN_FILENO, TCSADRAIN, &modo);
        }
        if (leida == nullptr) {
            std::cout << "\n";
            return false;
        }
        linea = leida;
        if (!linea.empty()) {
            add_history(leida);
        }
        std::free(leida);
        return true;
#else
        std::cout << "traza> " << std::flush;
        if (!std::getline(std::cin, linea)) {
            std::cout << "\n";
            return false;
        }
        return true;
#endif
    };
    return trazar([&](std::string& linea) { return salidaSana() && siguiente(linea); }, std::cout,
                  std::cerr, true);
}

}  // namespace traza
