#!/usr/bin/env bash
# comprobar.sh leaves nothing behind. It runs with TMPDIR a fresh empty
# folder on three answers: one that passes, one that does not apply (it
# fails), and one stopped by SIGTERM halfway; after each, that folder must be
# empty again and the working tree as it was, and what it says is Spanish.
set -uo pipefail
cd "$(dirname "$0")/../.."
base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
mkdir "$base/tmp"
printf 'Resultado: correcta\n\n--- a/copia.cpp\n+++ b/copia.cpp\n@@ -1 +1 @@\n-no hay tal línea\n+nada\n' \
    >"$base/2-no-se-aplica.patch"
antes=$(git status --porcelain)
fallos=0
falla() {
    echo "FAIL: $*"
    fallos=$((fallos + 1))
}

# restos CASE: the scratch folder must be empty and the tree unchanged.
restos() {
    local quedan
    quedan=$(ls -A "$base/tmp")
    [ -z "$quedan" ] || falla "$1: comprobar.sh left in TMPDIR: $quedan"
    rm -rf "${base:?}/tmp/"* "$base/tmp/".[!.]* 2>/dev/null
    [ "$(git status --porcelain)" = "$antes" ] || falla "$1: the working tree changed"
}

# caso NAME PATCH STATUS TEXT: ends with STATUS and says TEXT.
caso() {
    local estado=0
    TMPDIR=$base/tmp tests/ejercicios/comprobar.sh "$2" >"$base/salida" 2>&1 || estado=$?
    [ "$estado" = "$3" ] || falla "$1: status $estado, expected $3"
    grep -qF -- "$4" "$base/salida" || falla "$1: its output does not say «$4»"
    if [ "$fallos" != 0 ]; then
        sed 's/^/    | /' "$base/salida"
    fi
    restos "$1"
}

caso "a correct answer" tests/ejercicios/2-correcta.patch 0 "bien: muestra lo que se espera de ella"
caso "a patch that does not apply" "$base/2-no-se-aplica.patch" 1 "no se puede aplicar al proyecto"

# Stopped once its scratch copy exists (the copy of the tree comes first).
TMPDIR=$base/tmp tests/ejercicios/comprobar.sh tests/ejercicios/2-correcta.patch \
    >"$base/salida" 2>&1 &
corrida=$!
for _ in $(seq 100); do
    [ -z "$(ls -A "$base/tmp")" ] || break
    sleep 0.05
done
kill -TERM "$corrida"
estado=0
wait "$corrida" || estado=$?
[ "$estado" = 143 ] || falla "stopped by SIGTERM: status $estado, expected 143"
restos "stopped by SIGTERM"

[ "$fallos" = 0 ] && echo "comprobar.sh left nothing behind in 3 runs"
[ "$fallos" = 0 ]
