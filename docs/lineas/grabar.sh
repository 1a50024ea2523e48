#!/usr/bin/env bash
# Records, for every example the web page offers (docs/ejemplos), the stops
# of traza --lineas --json as gdb finds them: docs/lineas/NAME.json, gdb's
# word that the probes are held to where no gdb runs (the page steps with its
# own probes). Run it
# from anywhere after a build with gdb installed, when the programs or traza's
# drawings change; lineas_test fails until the recordings are current, and
# sondas_test until traza's probes give the same without gdb.
#   docs/lineas/grabar.sh [TRAZA]     (default: build/traza)
set -euo pipefail
cd "$(dirname "$0")/../.."
traza=${1:-build/traza}
# docs/ejemplos: demostracion is traza's own, every other name docs/NAME.txt.
for ejemplo in $(grep -v '^#' docs/ejemplos); do
    if [ "$ejemplo" = demostracion ]; then
        "$traza" --lineas --depurador gdb --json >docs/lineas/demostracion.json
    else
        "$traza" --lineas --depurador gdb --json "docs/$ejemplo.txt" >"docs/lineas/$ejemplo.json"
    fi
done
