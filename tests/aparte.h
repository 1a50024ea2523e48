// Runs each case of a behaviour test in a child process of its own, so that a
// crash in the lists' code (a null or released node used) fails that case
// only, and the other cases still run. In the child, a released block is
// never handed out again and cannot be read (vigilarLiberados, memoria.h), so
// that the first use of a released node stops the case even in a build
// without the sanitizers. The child sends back, in Spanish, the
// operations it ran and what it found wrong; the parent reports each failed
// case in a few lines: the operations, what was expected, what happened.
#ifndef ENLACE_TESTS_APARTE_H
#define ENLACE_TESTS_APARTE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The child's side: what a case ran and what it found wrong.
class Informe {
public:
    explicit Informe(int descriptor) : fd(descriptor) {}

    // Said before the operation runs, so that a crash names it. It takes
    // no memory from operator new, so that it may stand inside a count of
    // the blocks a call takes (memoria.h).
    void operacion(const char* texto);
    // A check that failed: what was expected, what the list gave, and why
    // it matters.
    void falla(const std::string& esperado, const std::string& obtenido, const std::string& porque);
    // A check on a value; returns whether it held.
    bool igual(const std::string& obtenido, const std::string& esperado,
               const std::string& porque) {
        if (obtenido != esperado) {
            falla(esperado, obtenido, porque);
        }
        return obtenido == esperado;
    }
    bool cierto(bool condicion, const std::string& esperado, const std::string& obtenido,
                const std::string& porque) {
        if (!condicion) {
            falla(esperado, obtenido, porque);
        }
        return condicion;
    }

private:
    void enviar(char tipo, const char* texto, std::size_t largo);
    int fd;
};

// The parent's side: runs each case, and at the end of the test reports the
// failed ones as one failure, at most a few cases long.
class Casos {
public:
    Casos() = default;
    Casos(const Casos&) = delete;
    Casos& operator=(const Casos&) = delete;
    ~Casos();

    void correr(const std::string& caso, const std::function<void(Informe&)>& cuerpo);

private:
    std::vector<std::string> fallidos;  // one text per failed case
    int total = 0;
};

#endif
