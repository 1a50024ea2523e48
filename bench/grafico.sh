#!/usr/bin/env bash
# Plots append time against n, for both lists and std::forward_list, from the
# benchmark's JSON output. Needs gnuplot (Debian: gnuplot-nox).
#
#   build/bench/listas_bench --benchmark_out=bench.json --benchmark_out_format=json
#   bench/grafico.sh bench.json docs/insUltimo.svg
set -euo pipefail
json=${1:?usage: bench/grafico.sh BENCH.json [OUT.svg]}
svg=${2:-docs/insUltimo.svg}
datos=$(mktemp)
trap 'rm -f "$datos"' EXIT

# One line for each measured append: style, n and CPU time in microseconds.
# The benchmark writes one field per line, "name" first and "time_unit" last.
awk -F': ' '
    /"name":/ { gsub(/[",]/, "", $2); nombre = $2 }
    /"run_type":/ { gsub(/[",]/, "", $2); tipo = $2 }
    /"cpu_time":/ { gsub(/,/, "", $2); tiempo = $2 }
    /"time_unit":/ {
        if (tipo == "iteration" && nombre ~ /^insUltimo</) {
            split(nombre, partes, "[<>/]")
            print partes[2], partes[4], tiempo
        }
    }
' "$json" >"$datos"

gnuplot <<GNUPLOT
set terminal svg size 720,460 dynamic noenhanced font "sans,12"
set output "$svg"
set title "Appending n values"
set xlabel "n (values appended)"
set ylabel "time per list built (microseconds)"
set logscale xy
set xrange [6:11000]
set format x "%.0f"
set key top left
set grid
plot "$datos" using 2:(strcol(1) eq "Pr" ? \$3 : NaN) with linespoints title "enlacepr insUltimo", \
     "$datos" using 2:(strcol(1) eq "Cl" ? \$3 : NaN) with linespoints title "enlacecl insUltimo", \
     "$datos" using 2:(strcol(1) eq "Fl" ? \$3 : NaN) with linespoints title "std::forward_list insert_after"
GNUPLOT
echo "wrote $svg"
