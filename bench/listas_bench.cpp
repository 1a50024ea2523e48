// What the two lists cost as they grow, beside std::forward_list doing the
// same work. Pr is enlacepr, Cl is enlacecl, Fl is std::forward_list.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <forward_list>
#include <optional>

#include "../tests/listas.h"

namespace {

// std::forward_list behind the calls of the test adapters. Appending goes
// through insert_after on a kept iterator to the last element, which is what
// a tail pointer would give the list.
struct Fl {
    std::forward_list<std::int16_t> lista;
    std::forward_list<std::int16_t>::iterator ultimo = lista.before_begin();

    void insPrimero(std::int16_t x) {
        lista.push_front(x);
        if (ultimo == lista.before_begin()) {
            ultimo = lista.begin();
        }
    }
    void insUltimo(std::int16_t x) { ultimo = lista.insert_after(ultimo, x); }
    auto loEncuentro(std::int16_t x) { return std::find(lista.begin(), lista.end(), x); }
};

// The values stored are 0 to 999, so a negative one is never found.
std::int16_t valor(std::int64_t i) { return static_cast<std::int16_t>(i % 1000); }
constexpr std::int16_t kAusente = -1;

// Each pass builds a list of n values with insertar and releases it with the
// clock stopped.
template <class L, class Insertar>
void construirListas(benchmark::State& estado, Insertar insertar) {
    const std::int64_t n = estado.range(0);
    std::optional<L> l;
    for (auto _ : estado) {
        l.emplace();
        for (std::int64_t i = 0; i < n; i++) {
            insertar(*l, valor(i));
        }
        estado.PauseTiming();
        l.reset();
        estado.ResumeTiming();
    }
    estado.SetComplexityN(n);
}

template <class L>
void insPrimero(benchmark::State& estado) {
    construirListas<L>(estado, [](L& l, std::int16_t x) { l.insPrimero(x); });
}

template <class L>
void insUltimo(benchmark::State& estado) {
    construirListas<L>(estado, [](L& l, std::int16_t x) { l.insUltimo(x); });
}

// One list of n values, built before the clock starts; each pass walks it all.
template <class L>
void loEncuentro(benchmark::State& estado) {
    const std::int64_t n = estado.range(0);
    L l;
    for (std::int64_t i = 0; i < n; i++) {
        l.insPrimero(valor(i));
    }
    for (auto _ : estado) {
        benchmark::DoNotOptimize(l.loEncuentro(kAusente));
    }
    estado.SetComplexityN(n);
}

void deOchoAOchoMil(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(8, 8192)->Complexity()->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(insPrimero, Pr)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(insPrimero, Cl)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(insPrimero, Fl)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(insUltimo, Pr)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(insUltimo, Cl)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(insUltimo, Fl)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(loEncuentro, Pr)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(loEncuentro, Cl)->Apply(deOchoAOchoMil);
BENCHMARK_TEMPLATE(loEncuentro, Fl)->Apply(deOchoAOchoMil);

}  // namespace
