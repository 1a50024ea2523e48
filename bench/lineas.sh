#!/usr/bin/env bash
# How fast traza --lineas follows the lines: stops per second with its probes
# and with gdb, on the same scripts (the demonstration; NODOS appends and the
# removal of the last, 3n² + 15n + 14 stops), whole runs timed, output
# thrown away. A measurement to read, not a test: nothing here fails on a
# slow machine. gdb's long case takes minutes (532 s at 200 nodes, measured);
# SIN_GDB=1 skips it.
#   bench/lineas.sh [NODOS] [TRAZA]     (defaults: 200, build/traza)
set -euo pipefail
cd "$(dirname "$0")/.."
nodos=${1:-200}
traza=${2:-build/traza}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for ((i = 0; i < nodos; i++)); do echo "insUltimo $i"; done >"$tmp/largo.txt"
echo "loBorramos $((nodos - 1))" >>"$tmp/largo.txt"

# medir NAME FILE ARGS...: the run's seconds, its stops and stops per second.
medir() {
    local nombre=$1 archivo=$2
    shift 2
    echo "== $nombre" >&2
    local inicio=$EPOCHREALTIME
    "$traza" --lineas "$@" ${archivo:+"$archivo"} >"$tmp/salida"
    local fin=$EPOCHREALTIME
    local paradas
    paradas=$(grep -c '^enlace[pc][rl]\.cpp:' "$tmp/salida")
    awk -v n="$nombre" -v p="$paradas" -v a="$inicio" -v b="$fin" \
        'BEGIN { s = b - a; printf "%-44s %8d stops %9.3f s %12.0f stops/s\n", n, p, s, p / s }'
}

medir "demonstration, probes" ""
medir "demonstration, gdb" "" --depurador gdb
medir "$nodos appends and a removal, probes" "$tmp/largo.txt"
if [ "${SIN_GDB:-0}" != 1 ]; then
    medir "$nodos appends and a removal, gdb" "$tmp/largo.txt" --depurador gdb
fi
