// traza's prompt (indicador.h): a line at a time from the terminal, through
// libedit where the build has it, and from a Windows console as UTF-16.
#include "indicador.h"

#include <clocale>
#include <cstdlib>
#include <iostream>
#include <string>

#include "../nucleo/sesion.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#ifdef ENLACE_CON_LIBEDIT
#include <editline/readline.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace traza {

#ifdef _WIN32
namespace {

// A line typed at the console, as UTF-8, or false at the input's end
// (Ctrl-Z and Enter). It is read as UTF-16 from the console itself: read as
// bytes, even with the console's code page at UTF-8, what is not ASCII is
// lost on many Windows versions. A standard input that is no console is read
// as a file.
bool lineaDeLaConsola(std::string& linea) {
    const HANDLE consola = GetStdHandle(STD_INPUT_HANDLE);
    DWORD modo = 0;
    if (GetConsoleMode(consola, &modo) == 0) {
        return static_cast<bool>(std::getline(std::cin, linea));
    }
    std::wstring leida;
    wchar_t trozo[256];
    for (DWORD leidos = 0; leida.empty() || leida.back() != L'\n';) {
        if (ReadConsoleW(consola, trozo, 256, &leidos, nullptr) == 0 || leidos == 0) {
            if (leida.empty()) {
                return false;
            }
            break;
        }
        leida.append(trozo, leidos);
    }
    while (!leida.empty() && (leida.back() == L'\n' || leida.back() == L'\r')) {
        leida.pop_back();
    }
    if (!leida.empty() && leida[0] == L'\x1a') {
        return false;
    }
    const int largo = static_cast<int>(leida.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, leida.data(), largo, nullptr, 0, nullptr, nullptr);
    linea.assign(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, leida.data(), largo, &linea[0], bytes, nullptr, nullptr);
    return true;
}

}  // namespace
#endif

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
#ifdef _WIN32
        if (!lineaDeLaConsola(linea)) {
#else
        if (!std::getline(std::cin, linea)) {
#endif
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
