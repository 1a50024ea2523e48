#!/usr/bin/env bash
# The answer key of LEEME's exercises 2, 4, 5 and 6. Each patch here is one
# answer, a correct one or a typical wrong one, to the real files (exercises
# 2 and 6 edit copia.cpp, a copy of one program). Each is applied to one
# scratch copy of this tree, the exercise's check runs exactly as LEEME
# writes it, and the patch is taken back out; the build folders are kept
# from one patch to the next, so each build is incremental. A teacher runs
# it too (PROFESOR.md), so what it prints is Spanish. It leaves nothing
# behind: its scratch copy and its outputs live in one folder, removed at the
# end however it ends.
#
# A patch's first lines say what it holds:
#   Resultado: correcta | mal
#   Dice: TEXT   each command of the check must print TEXT (any number of lines)
#   Sin: TEXT    no command of the check may print TEXT
# A correct answer passes its check, but for the tests LEEME names as
# expected failures (kept below, and looked up in LEEME); a wrong one fails
# it, and the output says TEXT, which points at the cause. Exercises 2 and 6
# are experiments, not tests that pass or fail: there «correcta» is the
# experiment as LEEME asks it, «mal» a typical slip, and TEXT what each shows.
#
# A patch with no Resultado line is a student's answer to exercise 4 or 5,
# named N-...patch (git diff > 4-NOMBRE.patch): it is checked the same way, and
# the script says whether the check accepts it, with the check's last lines
# when it does not; the status is then 1.
#
# Usage: tests/ejercicios/comprobar.sh [PATCH...]   (default: every patch here)
set -uo pipefail
# The patches named, from where the script was started.
parches=()
for parche in "$@"; do
    parches+=("$(realpath -m "$parche")")
done
cd "$(dirname "$0")/../.."
raiz=$(pwd)

# Each exercise's check, one command a line, as LEEME shows it.
declare -A ordenes=(
    [2]='g++ -std=c++11 -Wall -Wextra -fsanitize=address copia.cpp -o copia && ./copia'
    [4]='cmake --preset default && cmake --build --preset ejercicios --parallel && ctest --preset ejercicios
cmake --preset asan-gcc && cmake --build --preset ejercicios-asan --parallel && ctest --preset ejercicios-asan'
    [5]='cmake --preset default && cmake --build --preset ejercicios --parallel && ctest --preset ejercicios
cmake --preset asan-gcc && cmake --build --preset ejercicios-asan --parallel && ctest --preset ejercicios-asan'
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
rechazadas=0 # students' answers that the check does not accept
mal() {
    echo "  PROBLEMA: $*"
    fallos=$((fallos + 1))
}

# LEEME must still give each check and name each expected failure.
for n in "${!ordenes[@]}"; do
    texto=$(ejercicio "$n")
    while IFS= read -r orden; do
        grep -qxF "   $orden" <<<"$texto" ||
            mal "el ejercicio $n de LEEME ya no muestra la orden \`$orden\`: pon al día $0"
    done <<<"${ordenes[$n]}"
    for prueba in ${esperadas[$n]:-}; do
        grep -qF "\`$prueba\`" <<<"$texto" ||
            mal "el ejercicio $n de LEEME no nombra \`$prueba\` entre las pruebas que fallan a propósito"
    done
done

trabajo=$(mktemp -d)
trap 'rm -rf "$trabajo"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
copia=$trabajo/copia
salida=$trabajo/salida
una=$trabajo/una
mkdir "$copia"
git ls-files -z | xargs -0 cp --parents -t "$copia"

[ ${#parches[@]} -gt 0 ] || parches=("$raiz"/tests/ejercicios/*.patch)
for parche in "${parches[@]}"; do
    if [ ! -f "$parche" ]; then
        mal "$parche: no existe ese archivo"
        continue
    fi
    nombre=$(basename "$parche" .patch)
    n=${nombre%%-*}
    resultado=$(sed -n 's/^Resultado: //p' "$parche")
    if [ -z "${ordenes[$n]:-}" ]; then
        echo "== $nombre"
        mal "$nombre: su nombre no empieza con el número de un ejercicio que se comprueba aquí (2, 4, 5 o 6)"
        continue
    fi
    if [ -z "$resultado" ] && [ -n "${copias[$n]:-}" ]; then
        echo "== $nombre"
        mal "$nombre: una respuesta entregada se comprueba aquí solo en los ejercicios 4 y 5"
        continue
    fi
    echo "== $nombre (ejercicio $n, ${resultado:-una respuesta entregada})"
    antes=$fallos
    acepta=1
    cd "$copia"
    if [ -n "${copias[$n]:-}" ]; then
        cp "${copias[$n]}" copia.cpp
    fi
    if ! git apply "$parche"; then
        mal "$nombre no se puede aplicar al proyecto"
        cd "$raiz"
        continue
    fi
    : >"$salida"
    fallo_la_orden=0
    while IFS= read -r orden; do
        estado=0
        timeout 900 bash -c "$orden" >"$una" 2>&1 </dev/null || estado=$?
        cat "$una" >>"$salida"
        if grep -q 'tests passed' "$una"; then
            # What ctest says failed, one name a line, against what LEEME names.
            fallidas=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' "$una" | sort)
            if [ "$fallidas" != "$(tr ' ' '\n' <<<"${esperadas[$n]:-}" | sed '/^$/d' | sort)" ]; then
                acepta=0
                if [ "$resultado" = correcta ]; then
                    mal "$nombre: \`$orden\` hizo fallar otras pruebas que las que nombra LEEME:" $fallidas
                fi
            fi
            [ "$estado" = 0 ] || fallo_la_orden=1
        elif [ -z "$resultado" ]; then
            acepta=0
        elif [ -z "${copias[$n]:-}" ]; then
            acepta=0
            mal "$nombre: \`$orden\` no ejecutó ninguna prueba (estado $estado)"
            tail -n 20 "$una" | sed 's/^/    /'
        fi
        # Each command of the check must say it: the plain build and the
        # sanitizers' alike.
        while IFS= read -r texto; do
            grep -qF -- "$texto" "$una" ||
                mal "$nombre: lo que escribe \`$orden\` no dice «$texto»"
        done < <(sed -n 's/^Dice: //p' "$parche")
        while IFS= read -r texto; do
            ! grep -qF -- "$texto" "$una" ||
                mal "$nombre: lo que escribe \`$orden\` dice «$texto», y no debería"
        done < <(sed -n 's/^Sin: //p' "$parche")
    done <<<"${ordenes[$n]}"
    if [ "$resultado" = mal ] && [ -z "${copias[$n]:-}" ] && [ "$fallo_la_orden" = 0 ]; then
        mal "$nombre: una respuesta equivocada pasó la comprobación"
    fi
    # The verdict given to a student's patch, tried on every answer here.
    if [ -z "${copias[$n]:-}" ] && [ "$resultado" = correcta ] && [ "$acepta" = 0 ]; then
        mal "$nombre: entregada por un estudiante, se diría que la comprobación no la acepta"
    elif [ -z "${copias[$n]:-}" ] && [ "$resultado" = mal ] && [ "$acepta" = 1 ]; then
        mal "$nombre: entregada por un estudiante, se diría que la comprobación la acepta"
    fi
    if [ -z "$resultado" ] && [ "$fallos" = "$antes" ]; then
        if [ "$acepta" = 1 ]; then
            echo "  la comprobación la acepta: pasan todas las pruebas, salvo las que LEEME anuncia"
        else
            rechazadas=$((rechazadas + 1))
            # What the tests say went wrong, the first cases of it; all of
            # the output's end when no test ran (it did not compile).
            echo "  la comprobación NO la acepta:"
            dijo=$(grep -E '(caso falla|casos fallan):$|^«|^  (operaciones|se esperaba|y se obtuvo|el programa se cayó)|^[[:space:]]+[0-9]+ - ' "$salida" | head -n 30)
            [ -n "$dijo" ] || dijo=$(tail -n 40 "$salida")
            sed 's/^/    | /' <<<"$dijo"
        fi
    elif [ "$fallos" != "$antes" ]; then
        echo "  lo último que escribió la comprobación:"
        tail -n 40 "$salida" | sed 's/^/    | /'
    elif [ -n "${copias[$n]:-}" ]; then
        echo "  bien: muestra lo que se espera de ella"
    elif [ "$resultado" = correcta ]; then
        echo "  bien: la comprobación la acepta"
    else
        echo "  bien: la comprobación la rechaza y dice por qué"
    fi
    if [ -n "${copias[$n]:-}" ]; then
        rm -f copia.cpp copia
    else
        git apply -R "$parche" || mal "$nombre no se puede quitar del proyecto"
    fi
    cd "$raiz"
done

problemas=problemas
[ "$fallos" != 1 ] || problemas=problema
respuestas="respuestas comprobadas"
[ ${#parches[@]} != 1 ] || respuestas="respuesta comprobada"
echo "clave de los ejercicios: ${#parches[@]} $respuestas, $fallos $problemas"
if [ "$rechazadas" = 1 ]; then
    echo "1 respuesta entregada no pasa la comprobación"
elif [ "$rechazadas" != 0 ]; then
    echo "$rechazadas respuestas entregadas no pasan la comprobación"
fi
[ "$fallos" = 0 ] && [ "$rechazadas" = 0 ]
