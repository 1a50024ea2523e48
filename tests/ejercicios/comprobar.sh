#!/usr/bin/env bash
# The answer key of LEEME's exercises 2, 4, 5 and 6. Each patch here is one
# answer, a correct one or a typical wrong one, to the real files (exercises
# 2 and 6 edit copia.cpp, a copy of one program). Each is applied to one
# scratch copy of this tree, the exercise's check runs exactly as LEEME
# writes it, and the patch is taken back out; the build folders are kept
# from one patch to the next, so each build is incremental.
#
# A patch's first lines say what it holds:
#   Resultado: correcta | mal
#   Dice: TEXT   each command of the check must print TEXT (any number of lines)
#   Sin: TEXT    no command of the check may print TEXT
# A correct answer passes its check, but for the tests LEEME names as
# expected failures (kept below, and looked up in LEEME); a wrong one fails
# it, and the output says TEXT, which points at the cause.
#
# Usage: tests/ejercicios/comprobar.sh [PATCH...]   (default: every patch here)
set -uo pipefail
cd "$(dirname "$0")/../.."
raiz=$(pwd)

# Each exercise's check, one command a line, as LEEME shows it.
declare -A ordenes=(
    [2]='g++ -std=c++11 -Wall -Wextra -fsanitize=address copia.cpp -o copia && ./copia'
    [4]='cmake --preset default && cmake --build --preset ejercicios --parallel && ctest --preset ejercicios
cmake --preset asan-gcc && cmake --build --preset ejercicios-asan --parallel && ctest --preset ejercicios-asan'
    [5]='cmake --preset default && cmake --build --preset ejercicios --parallel && ctest --preset ejercicios'
    [6]='g++ -std=c++11 -g copia.cpp -o copia && valgrind ./copia'
)
# The program each copia.cpp starts from.
declare -A copias=([2]=enlacepr/enlacepr.cpp [6]=enlacecl/enlacecl.cpp)
# The tests a correct answer fails, and LEEME says so.
declare -A esperadas=(
    [4]='Operaciones.CursorTrasInsUltimo<EnlacePr> Operaciones.CursorTrasInsUltimo<EnlaceCl>'
)

# Exercise N's text in LEEME: from its "N. **" to the next exercise.
ejercicio() {
    awk -v n="$1" '
        /<!-- exercises: end -->/ { dentro = 0 }
        /^[0-9]+\. \*\*/ { dentro = ($0 ~ "^" n "\\. ") }
        dentro
    ' LEEME.md
}

fallos=0
mal() {
    echo "  FAIL: $*"
    fallos=$((fallos + 1))
}

# LEEME must still give each check and name each expected failure.
for n in "${!ordenes[@]}"; do
    texto=$(ejercicio "$n")
    while IFS= read -r orden; do
        grep -qxF "   $orden" <<<"$texto" ||
            mal "LEEME's exercise $n no longer shows the command \`$orden\`; update $0"
    done <<<"${ordenes[$n]}"
    for prueba in ${esperadas[$n]:-}; do
        grep -qF "\`$prueba\`" <<<"$texto" ||
            mal "LEEME's exercise $n does not name \`$prueba\` as an expected failure"
    done
done

copia=$(mktemp -d)
trap 'rm -rf "$copia"' EXIT
git ls-files -z | xargs -0 cp --parents -t "$copia"

parches=("$@")
[ ${#parches[@]} -gt 0 ] || parches=(tests/ejercicios/*.patch)
for parche in "${parches[@]}"; do
    parche=$(realpath "$parche")
    nombre=$(basename "$parche" .patch)
    n=${nombre%%-*}
    resultado=$(sed -n 's/^Resultado: //p' "$parche")
    echo "== $nombre (exercise $n, $resultado)"
    antes=$fallos
    cd "$copia"
    if [ -n "${copias[$n]:-}" ]; then
        cp "${copias[$n]}" copia.cpp
    fi
    if ! git apply "$parche"; then
        mal "$nombre does not apply"
        cd "$raiz"
        continue
    fi
    salida=$copia.salida
    : >"$salida"
    fallo_la_orden=0
    while IFS= read -r orden; do
        estado=0
        timeout 900 bash -c "$orden" >"$salida.una" 2>&1 </dev/null || estado=$?
        cat "$salida.una" >>"$salida"
        if grep -q 'tests passed' "$salida.una"; then
            # What ctest says failed, one name a line, against what LEEME names.
            fallidas=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$salida.una" | sort)
            if [ "$resultado" = correcta ] &&
                [ "$fallidas" != "$(tr ' ' '\n' <<<"${esperadas[$n]:-}" | sed '/^$/d' | sort)" ]; then
                mal "$nombre: \`$orden\` failed other tests than LEEME names:" $fallidas
            fi
            [ "$estado" = 0 ] || fallo_la_orden=1
        elif [ -z "${copias[$n]:-}" ]; then
            mal "$nombre: \`$orden\` ran no tests (status $estado)"
            tail -n 20 "$salida.una" | sed 's/^/    /'
        fi
        # Each command of the check must say it: the plain build and the
        # sanitizers' alike.
        while IFS= read -r texto; do
            grep -qF -- "$texto" "$salida.una" ||
                mal "$nombre: the output of \`$orden\` does not say «$texto»"
        done < <(sed -n 's/^Dice: //p' "$parche")
        while IFS= read -r texto; do
            ! grep -qF -- "$texto" "$salida.una" ||
                mal "$nombre: the output of \`$orden\` says «$texto»"
        done < <(sed -n 's/^Sin: //p' "$parche")
    done <<<"${ordenes[$n]}"
    if [ "$resultado" = mal ] && [ -z "${copias[$n]:-}" ] && [ "$fallo_la_orden" = 0 ]; then
        mal "$nombre: a wrong answer passed the check"
    fi
    if [ "$fallos" != "$antes" ]; then
        echo "  the check's output, last lines:"
        tail -n 40 "$salida" | sed 's/^/    | /'
    fi
    if [ -n "${copias[$n]:-}" ]; then
        rm -f copia.cpp copia
    else
        git apply -R "$parche" || mal "$nombre does not come back out"
    fi
    cd "$raiz"
done

echo "answer key: ${#parches[@]} answers checked, $fallos problems"
[ "$fallos" = 0 ]
