// Replaces the global operator new and delete, so that a test can make one
// allocation fail, can count the blocks one call takes and gives back, and,
// without AddressSanitizer, can stop at the first use of a released block.
// Under the sanitizers both go to malloc and free, which they still watch.
#include "memoria.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "../comun/asan.h"

#ifndef ENLACE_CON_ASAN
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

bool fallarLaProxima = false;
Bloques* cuenta = nullptr;  // while contarBloques runs its call

class Contando {
public:
    explicit Contando(Bloques& bloques) { cuenta = &bloques; }
    ~Contando() { cuenta = nullptr; }
    Contando(const Contando&) = delete;
    Contando& operator=(const Contando&) = delete;
};

#ifndef ENLACE_CON_ASAN
// Outside vigilarLiberados (in the parent process of the cases, or once its
// region is full), a released block goes back to malloc only after 256 more
// releases. malloc
// hands the block just released to the next request of its size, so a stale
// pointer to a removed node would point at the node allocated next, and a
// list that keeps such a pointer would look right by luck. Held back, the
// block stays this process's memory (a write through the stale pointer lands
// there) and the new node gets another address: the wrong chain shows.
// AddressSanitizer holds released blocks back itself, and reports their use.
class Retenidos {
public:
    void retener(void* bloque) {
        std::free(bloques[siguiente]);
        bloques[siguiente] = bloque;
        siguiente = (siguiente + 1) % kCuantos;
    }

private:
    static constexpr std::size_t kCuantos = 256;
    void* bloques[kCuantos] = {};
    std::size_t siguiente = 0;
};

// Trivially destructible, so that it is still there for the blocks released
// by the destructors of other static objects.
Retenidos retenidos;

void decir(const char* linea) {
    const std::size_t largo = std::strlen(linea);
    if (write(STDERR_FILENO, linea, largo) == static_cast<ssize_t>(largo)) {
        (void)!write(STDERR_FILENO, "\n", 1);
    }
}

// The blocks of vigilarLiberados: one reserved region, handed out a whole
// page or more at a time and never twice, so that a released block's pages
// can be made unreadable without touching any other block. A case of the
// tests takes a few hundred blocks; when the region is full, operator new
// goes back to malloc.
class Vigilados {
public:
    void empezar() {
        pagina = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* region = mmap(nullptr, kPaginas * pagina, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        inicio = region == MAP_FAILED ? nullptr : static_cast<char*>(region);
    }
    bool contiene(const void* p) const {
        const auto* c = static_cast<const char*>(p);
        return inicio != nullptr && c >= inicio && c < inicio + kPaginas * pagina;
    }
    void* reservar(std::size_t bytes) {
        if (inicio == nullptr) {
            return nullptr;
        }
        const std::size_t paginas = bytes == 0 ? 1 : (bytes + pagina - 1) / pagina;
        if (paginas > kPaginas - usadas) {
            return nullptr;
        }
        char* bloque = inicio + usadas * pagina;
        if (mprotect(bloque, paginas * pagina, PROT_READ | PROT_WRITE) != 0) {
            return nullptr;
        }
        largo[usadas] = static_cast<std::uint32_t>(paginas);
        usadas += paginas;
        return bloque;
    }
    void liberar(void* p) {
        const std::size_t desde = static_cast<std::size_t>(static_cast<char*>(p) - inicio);
        const std::size_t i = desde / pagina;
        if (desde % pagina != 0 || largo[i] == 0) {
            decir("memoria: delete de un puntero que operator new no entregó");
            std::abort();
        }
        if (liberado[i]) {
            decir(kDobleLiberacion);
            std::abort();
        }
        liberado[i] = true;
        // The pages go back to the system, but their addresses stay taken.
        madvise(p, largo[i] * pagina, MADV_DONTNEED);
        mprotect(p, largo[i] * pagina, PROT_NONE);
    }

private:
    static constexpr std::size_t kPaginas = 16384;  // 64 MiB of 4 KiB pages
    char* inicio = nullptr;
    std::size_t pagina = 0;
    std::size_t usadas = 0;
    std::uint32_t largo[kPaginas] = {};  // the pages of the block that starts there
    bool liberado[kPaginas] = {};
};

Vigilados vigilados;

// A fault inside the region is a released block used: said, then the default
// action (restored by SA_RESETHAND) ends the process as the fault comes back.
void alFallar(int, siginfo_t* info, void*) {
    if (vigilados.contiene(info->si_addr)) {
        decir(kUsoDeUnLiberado);
    }
}
#endif

}  // namespace

void fallarLaProximaReserva() { fallarLaProxima = true; }

void vigilarLiberados() {
#ifndef ENLACE_CON_ASAN
    vigilados.empezar();
    struct sigaction accion = {};
    accion.sa_sigaction = alFallar;
    accion.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigemptyset(&accion.sa_mask);
    sigaction(SIGSEGV, &accion, nullptr);
#endif
}

Bloques contarBloques(const std::function<void()>& llamada) {
    Bloques bloques;
    const Contando contando(bloques);
    llamada();
    return bloques;
}

void* operator new(std::size_t bytes) {
    if (fallarLaProxima) {
        fallarLaProxima = false;
        throw std::bad_alloc();
    }
    void* bloque = nullptr;
#ifndef ENLACE_CON_ASAN
    bloque = vigilados.reservar(bytes);
#endif
    if (bloque == nullptr) {
        bloque = std::malloc(bytes == 0 ? 1 : bytes);
    }
    if (bloque == nullptr) {
        throw std::bad_alloc();
    }
    if (cuenta != nullptr) {
        cuenta->reservados++;
    }
    return bloque;
}

void operator delete(void* bloque) noexcept {
    if (bloque == nullptr) {
        return;
    }
    if (cuenta != nullptr) {
        cuenta->liberados++;
    }
#ifdef ENLACE_CON_ASAN
    std::free(bloque);
#else
    if (vigilados.contiene(bloque)) {
        vigilados.liberar(bloque);
    } else {
        retenidos.retener(bloque);
    }
#endif
}

void operator delete(void* bloque, std::size_t) noexcept { operator delete(bloque); }
