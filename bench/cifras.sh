#!/usr/bin/env bash
# Rebuilds the cost figures of bench/README.md: runs the benchmark and the
# memory measurement, redraws the plot, and rewrites everything between the
# page's "cost figures" markers, with the machine they were measured on.
#
#   bench/cifras.sh [--short] [PAGE [PLOT_DIR]]   (default: bench/README.md bench)
#
# --short gives each case a millisecond, to prove the script works, not to
# measure. Needs the default preset's build tools, jq and gnuplot
# (Debian: jq gnuplot-nox).
set -euo pipefail
cd "$(dirname "$0")/.."
# Each case runs five times and reports its median, since a shared machine
# can slow one run down by half.
veces=5
tiempo=(--benchmark_min_time=0.1)
if [ "${1:-}" = --short ]; then
    veces=2
    tiempo=(--benchmark_min_time=0.001)
    shift
fi
readme=${1:-bench/README.md}
graficos=${2:-bench}
grafico="$graficos/cost-per-value.svg"
inicio='<!-- cost figures: begin -->'
fin='<!-- cost figures: end -->'
grep -qxF "$inicio" "$readme" && grep -qxF "$fin" "$readme" ||
    { echo "bench/cifras.sh: $readme has no cost figures markers" >&2; exit 1; }

# What it is doing, since the benchmark alone runs for a minute without a word.
paso() { echo "bench/cifras.sh: $*"; }

paso "building listas_bench and bytes_por_valor (default preset)"
cmake --preset default >/dev/null
cmake --build --preset default --target listas_bench bytes_por_valor --parallel >/dev/null
trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
casos=$(build/bench/listas_bench --benchmark_list_tests | wc -l)
paso "running listas_bench: $casos cases, $veces runs each$([ "$veces" = 5 ] && echo ", about a minute")"
build/bench/listas_bench "${tiempo[@]}" --benchmark_repetitions="$veces" \
    --benchmark_report_aggregates_only=true \
    --benchmark_out="$trabajo/bench.json" \
    --benchmark_out_format=json >/dev/null 2>"$trabajo/bench.log" ||
    { cat "$trabajo/bench.log" >&2; exit 1; }

# One line a measured case and n: name, n and nanoseconds per value.
jq -r '.benchmarks[] | select(.aggregate_name == "median")
       | [(.run_name | sub("/[0-9]+$"; "")), (.run_name | sub(".*/"; "")), 1e9 / .items_per_second]
       | @tsv' "$trabajo/bench.json" >"$trabajo/puntos.tsv"
# One line a case: name, the fitted complexity and its coefficient.
jq -r '.benchmarks[] | select(.aggregate_name == "BigO")
       | [.run_name, .big_o, .cpu_coefficient, .time_unit] | @tsv' \
    "$trabajo/bench.json" >"$trabajo/ajustes.tsv"

cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build/CMakeCache.txt)
banderas=$(sed -n 's/^CMAKE_CXX_FLAGS_RELWITHDEBINFO:[A-Z]*=//p' build/CMakeCache.txt)
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)

paso "measuring the heap per node (bytes_por_valor)"

{
    echo "$inicio"
    echo
    echo "Measured on $cpu ($(nproc) cores), $("$cxx" --version | head -n 1), \`$banderas\`."
    echo "Nanoseconds per value, the median of $veces runs; the last column fits the times to the"
    echo "complexity each case should have."
    echo
    echo "| case | n = 8 | n = 128 | n = 2048 | n = 8192 | fitted to |"
    echo "|---|---:|---:|---:|---:|---|"
    awk -F'\t' '
        function cifra(v) { return sprintf(v >= 100 ? "%.0f" : v >= 10 ? "%.1f" : "%.2f", v) }
        FNR == NR { ns[$1 "/" $2] = $3; next }
        {
            complejidad = $2 == "N^2" ? "n²" : "n"
            printf "| `%s` | %s | %s | %s | %s | %s %s × %s |\n", $1, cifra(ns[$1 "/8"]),
                cifra(ns[$1 "/128"]), cifra(ns[$1 "/2048"]), cifra(ns[$1 "/8192"]),
                cifra($3), $4, complejidad
        }' "$trabajo/puntos.tsv" "$trabajo/ajustes.tsv"
    echo
    echo "![Nanoseconds per value against n, both on log scales: flat lines for every case but the two appends, which rise with n](${grafico#"$(dirname "$readme")/"})"
    echo
    build/bench/bytes_por_valor
    echo
    echo "$fin"
} >"$trabajo/cifras.md"

paso "drawing $grafico"
gnuplot <<GNUPLOT
set terminal svg size 800,520 dynamic noenhanced font "sans,12"
set output "$grafico"
set title "Time per value against n"
set xlabel "n (values in the list)"
set ylabel "nanoseconds per value"
set logscale xy
set xrange [6:11000]
set format x "%.0f"
set key outside right
set grid
casos = system("cut -f1 '$trabajo/ajustes.tsv' | tr '\n' ' '")
plot for [caso in casos] "$trabajo/puntos.tsv" using 2:(strcol(1) eq caso ? \$3 : NaN) \
    with linespoints title caso
GNUPLOT

# Everything between the markers, the markers included, gives way to the new
# figures.
awk -v inicio="$inicio" -v fin="$fin" -v nuevo="$trabajo/cifras.md" '
    $0 == inicio { while ((getline linea < nuevo) > 0) print linea; dentro = 1; next }
    $0 == fin { dentro = 0; next }
    !dentro' "$readme" >"$trabajo/readme"
cat "$trabajo/readme" >"$readme"
paso "rewrote the cost figures in $readme and the plot $grafico"
