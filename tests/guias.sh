#!/usr/bin/env bash
# Runs every command that README.md, LEEME.md and PROFESOR.md show, as a
# reader would: each guide in a fresh clone of this checkout's HEAD, its ```sh
# blocks in the order they stand, each line on its own from the top of the
# tree, with no input. The Markdown pages under docs/ and bench/ that a guide
# links to are part of it: their blocks run after the guide's own, in the
# order the guide first links them, in the same clone.
#
# A line must end with status 0, unless the block is preceded by one of:
#   <!-- status: N -->       the block's last line ends with status N
#   <!-- not run: REASON --> the block is not run (it needs a terminal, or a
#                            person); an `apt-get install` line in it is
#                            checked instead: every package it names must be
#                            installed here
#
# Usage: tests/guias.sh [GUIDE...]   (default: README.md LEEME.md PROFESOR.md)
set -uo pipefail
cd "$(dirname "$0")/.."
fuentes=$(pwd)

# Prints the lines of one guide's ```sh blocks, in order, as "run|STATUS|LINE"
# or "skip|0|LINE".
bloques() {
    awk '
        function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t]+$/, "", s); return s }
        dentro && trim($0) == "```" {
            for (i = 1; i <= k; i++) print (n < 0 ? "skip|0|" : "run|" (i == k ? n : 0) "|") lineas[i]
            dentro = 0; marca = ""; next
        }
        dentro {
            linea = $0
            sub("^" sangria, "", linea)
            if (trim(linea) != "") lineas[++k] = linea
            next
        }
        /^[ \t]*```sh[ \t]*$/ {
            dentro = 1; k = 0
            match($0, /^[ \t]*/); sangria = substr($0, 1, RLENGTH)
            n = 0
            if (marca ~ /^<!-- not run: /) n = -1
            else if (marca ~ /^<!-- status: [0-9]+ -->$/) { n = marca; gsub(/[^0-9]/, "", n) }
            next
        }
        trim($0) != "" { marca = trim($0) }
    ' "$1"
}

# The pages under docs/ and bench/ that a guide links to, in the order it
# first links them.
paginas() {
    grep -oE '\]\((docs|bench)/[^)#]*\.md' "$1" | cut -c3- | awk '!visto[$0]++'
}

# Every package an install line names must be installed here.
paquetes_instalados() {
    local falta=0 paquete
    for paquete in $(sed -E 's/.*apt-get install( -y)?//' <<<"$1"); do
        if ! dpkg-query -W -f='${Status}' "$paquete" 2>/dev/null | grep -q 'install ok installed'; then
            echo "    package not installed: $paquete"
            falta=1
        fi
    done
    return $falta
}

# Runs one guide's commands in a fresh clone; prints a summary line.
probar() {
    local guia=$1 clon salida corridas=0 saltadas=0 fallos=0 tipo estado linea real pagina
    local desde=$SECONDS
    clon=$(mktemp -d)
    salida="$clon.salida"
    git clone -q "$fuentes" "$clon/enlace"
    mkdir -p "$clon/home"
    while IFS='|' read -r pagina tipo estado linea; do
        if [ "$tipo" = skip ]; then
            saltadas=$((saltadas + 1))
            if [[ "$linea" == *"apt-get install"* ]] && ! paquetes_instalados "$linea"; then
                echo "$pagina: packages missing for: $linea"
                fallos=$((fallos + 1))
            fi
            continue
        fi
        corridas=$((corridas + 1))
        real=0
        (cd "$clon/enlace" && HOME="$clon/home" timeout 1800 bash -c "$linea") \
            </dev/null >"$salida" 2>&1 || real=$?
        if [ "$real" != "$estado" ]; then
            echo "$pagina: \`$linea\` ended with status $real, the guide announces $estado; its output:"
            tail -n 30 "$salida" | sed 's/^/    /'
            fallos=$((fallos + 1))
        fi
    done < <(for pagina in "$guia" $(paginas "$guia"); do
        bloques "$pagina" | sed "s|^|$pagina\||"
    done)
    rm -rf "$clon" "$salida"
    echo "$guia: $corridas commands run, $fallos failed; $saltadas not run; $((SECONDS - desde)) s"
    [ "$fallos" = 0 ]
}

guias=("$@")
[ ${#guias[@]} -gt 0 ] || guias=(README.md LEEME.md PROFESOR.md)
# The guides run side by side, each in its own clone.
informes=$(mktemp -d)
trap 'rm -rf "$informes"' EXIT
pids=()
for i in "${!guias[@]}"; do
    probar "${guias[$i]}" >"$informes/$i" 2>&1 &
    pids+=($!)
done
estado=0
for i in "${!guias[@]}"; do
    wait "${pids[$i]}" || estado=1
    cat "$informes/$i"
done
exit $estado
