#!/usr/bin/env bash
# How fast traza --lineas follows the lines: stops per second with its probes
# and with gdb on the same scripts, and what gdb's driver (traza-lineas.py)
# adds to gdb's own stepping. A measurement to read, not a test: nothing here
# fails on a slow machine. Each case runs VUELTAS times (default 3) and prints
# the median; whole runs are timed, output thrown away.
#
#   bench/lineas.sh [NODOS] [TRAZA]     (defaults: 200, build/traza)
#
# The cases: the demonstration; NODOS appends and the removal of the last
# (3n² + 15n + 14 stops), through traza when it fits under traza's cap of
# 20,000 stops, and otherwise the largest such script that does (79 nodes),
# and NODOS whole with the cap lifted (TRAZA_LINEAS_TOPE, up to 200,000 stops);
# and NODOS under gdb without traza, so without the cap: the driver, and
# bench/pasos_gdb.py, which steps exactly as the driver does and reads
# nothing. Their ratio is what reading the list costs. At 200 nodes the gdb
# cases take minutes each; SIN_GDB=1 skips them.
set -euo pipefail
cd "$(dirname "$0")/.."
nodos=${1:-200}
traza=${2:-build/traza}
vueltas=${VUELTAS:-3}
carpeta=$(dirname "$traza")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# guion N FILE: N appends and the removal of the last.
guion() {
    for ((i = 0; i < $1; i++)); do echo "insUltimo $i"; done >"$2"
    echo "loBorramos $(($1 - 1))" >>"$2"
}
paradas_de() { echo $((3 * $1 * $1 + 15 * $1 + 14)); }
tope=79 # the most nodes whose script stays under traza's 20,000 stops
if [ "$(paradas_de "$nodos")" -le 20000 ]; then tope=$nodos; fi
# The probes take NODOS whole when TRAZA_LINEAS_TOPE can lift the cap that far.
mayor=200000
guion "$nodos" "$tmp/largo.txt"
guion "$tope" "$tmp/tope.txt"

# medir NAME COMMAND...: runs COMMAND, which leaves its stops' count in
# $tmp/paradas, VUELTAS times; prints the median run's seconds and stops per
# second, and keeps the median in mediana[NAME].
declare -A mediana
medir() {
    local nombre=$1
    shift
    echo "== $nombre" >&2
    local tiempos=() inicio fin
    for ((v = 0; v < vueltas; v++)); do
        inicio=$EPOCHREALTIME
        "$@"
        fin=$EPOCHREALTIME
        tiempos+=("$(awk -v a="$inicio" -v b="$fin" 'BEGIN { printf "%.3f", b - a }')")
    done
    local m
    m=$(printf '%s\n' "${tiempos[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }')
    mediana[$nombre]=$m
    awk -v n="$nombre" -v p="$(cat "$tmp/paradas")" -v s="$m" -v r="${tiempos[*]}" \
        'BEGIN { printf "%-46s %7d stops %9.3f s %10.0f stops/s   (runs: %s)\n", n, p, s, p / s, r }'
}

# traza --lineas [ARGS...] FILE, its stops counted from its output.
con_traza() {
    "$traza" --lineas "$@" >"$tmp/salida"
    grep -c '^enlace[pc][rl]\.cpp:' "$tmp/salida" >"$tmp/paradas"
}
# The functions gdb stops in and steps over, as traza passes them: each of
# nucleo/operaciones.def's functions in its program's namespace.
funciones() {
    sed -n "s/^$1(\(.*\))\$/\1/p" nucleo/operaciones.def |
        awk -F'"' '{ if ($2 != "") printf "pr::%s ", $2; if ($4 != "") printf "cl::%s ", $4 }'
}
entradas=$(funciones OPERACION)
saltadas=$(funciones SALTADA)
# SCRIPT under gdb as traza starts it, with no cap on the stops.
con_gdb() {
    TRAZA_LINEAS_ENTRADAS=$entradas TRAZA_LINEAS_SALTADAS=$saltadas \
    TRAZA_LINEAS_SALIDA=$tmp/registros TRAZA_LINEAS_OPERACIONES=$2 TRAZA_LINEAS_TOPE=0 \
        gdb -nx -batch -q -x "$1" "$carpeta/traza-objetivo" </dev/null >"$tmp/bitacora" 2>&1
    grep -q '^fin$' "$tmp/registros" || { cat "$tmp/bitacora" "$tmp/registros" >&2; exit 1; }
    if grep -q '^paradas' "$tmp/registros"; then
        awk '$1 == "paradas" { print $2 }' "$tmp/registros" >"$tmp/paradas"
    else
        grep -c '^parada	' "$tmp/registros" >"$tmp/paradas"
    fi
}

echo "machine: $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg); medians of $vueltas runs"
medir "demonstration, probes" con_traza
medir "demonstration, gdb" con_traza --depurador gdb
medir "$tope appends and a removal, probes" con_traza "$tmp/tope.txt"
if [ "$tope" != "$nodos" ] && [ "$(paradas_de "$nodos")" -le "$mayor" ]; then
    TRAZA_LINEAS_TOPE=$mayor medir "$nodos appends and a removal, probes (cap lifted)" \
        con_traza "$tmp/largo.txt"
fi
if [ "${SIN_GDB:-0}" != 1 ]; then
    medir "$tope appends and a removal, gdb" con_traza --depurador gdb "$tmp/tope.txt"
    medir "$nodos appends and a removal, gdb's driver" con_gdb "$carpeta/traza-lineas.py" "$tmp/largo.txt"
    medir "$nodos appends and a removal, gdb stepping" con_gdb bench/pasos_gdb.py "$tmp/largo.txt"
    awk -v a="${mediana["$nodos appends and a removal, gdb's driver"]}" \
        -v b="${mediana["$nodos appends and a removal, gdb stepping"]}" \
        'BEGIN { printf "driver / gdb stepping alone: %.2f\n", a / b }'
fi
