// What the two lists cost as they grow, beside std::forward_list doing the
// same work. Each row is named operation/list/n, and reports values per
// second, so that the time of one value can be read at every n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <forward_list>

#include "../comun/listas.h"

namespace {

// std::forward_list behind the calls of the adapters. Appending goes through
// insert_after on a kept iterator to the last element, which is what a tail
// pointer would give the list.
struct ForwardList {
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

// Each pass builds a list of n values and releases it, both on the clock: the
// release is the same walk for all three lists, and pausing the clock around
// it would cost more than a short list takes.
template <class L, class Insertar>
void construirListas(benchmark::State& estado, Insertar insertar) {
    const std::int64_t n = estado.range(0);
    for (auto _ : estado) {
        L l;
        for (std::int64_t i = 0; i < n; i++) {
            insertar(l, valor(i));
        }
        benchmark::ClobberMemory();
    }
    estado.SetItemsProcessed(estado.iterations() * n);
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
    estado.SetItemsProcessed(estado.iterations() * n);
    estado.SetComplexityN(n);
}

// Sizes from 8 to 8192, and the complexity each case should have, to which
// its times are fitted.
void lineal(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(8, 8192)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}

void cuadratico(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)
        ->Range(8, 8192)
        ->Complexity(benchmark::oNSquared)
        ->Unit(benchmark::kMicrosecond);
}

BENCHMARK_TEMPLATE(insPrimero, EnlacePr)->Name("insPrimero/enlacepr")->Apply(lineal);
BENCHMARK_TEMPLATE(insPrimero, EnlaceCl)->Name("insPrimero/enlacecl")->Apply(lineal);
BENCHMARK_TEMPLATE(insPrimero, ForwardList)->Name("push_front/forward_list")->Apply(lineal);
BENCHMARK_TEMPLATE(insUltimo, EnlacePr)->Name("insUltimo/enlacepr")->Apply(cuadratico);
BENCHMARK_TEMPLATE(insUltimo, EnlaceCl)->Name("insUltimo/enlacecl")->Apply(cuadratico);
BENCHMARK_TEMPLATE(insUltimo, ForwardList)->Name("insert_after/forward_list")->Apply(lineal);
BENCHMARK_TEMPLATE(loEncuentro, EnlacePr)->Name("loEncuentro/enlacepr")->Apply(lineal);
BENCHMARK_TEMPLATE(loEncuentro, EnlaceCl)->Name("loEncuentro/enlacecl")->Apply(lineal);
BENCHMARK_TEMPLATE(loEncuentro, ForwardList)->Name("find/forward_list")->Apply(lineal);

}  // namespace
