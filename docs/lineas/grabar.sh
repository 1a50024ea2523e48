#!/usr/bin/env bash
# Records, for every example the web page offers, the stops of traza --lineas
# --json as gdb finds them: docs/lineas/NAME.json, gdb's word that the probes
# are held to where no gdb runs (the page steps with its own probes). Run it
# from anywhere after a build with gdb installed, when the programs or traza's
# drawings change; lineas_test fails until the recordings are current, and
# sondas_test until traza's probes give the same without gdb.
#   docs/lineas/grabar.sh [TRAZA]     (default: build/traza)
set -euo pipefail
cd "$(dirname "$0")/../.."
traza=${1:-build/traza}
"$traza" --lineas --depurador gdb --json >docs/lineas/demostracion.json
for ejemplo in quitar-el-primero ejercicio-1 ejercicio-2 ejercicio-3; do
    "$traza" --lineas --depurador gdb --json "docs/$ejemplo.txt" >"docs/lineas/$ejemplo.json"
done
