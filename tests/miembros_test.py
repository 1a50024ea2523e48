#!/usr/bin/env python3
"""What a student adds to Lista is drawn: each patch of the table is applied
to a scratch copy of the tree, traza is built there and run on a short
script, and its text and SVG must show the added members, read from the
program's own declarations: a Nodo* over its node or «liberado» when it was
left on a released node, an integer with its value, and a note when only one
program has it. At the stops of --lineas too, inside called functions, with
the running function's Nodo** saying what it points at; where gdb is
installed, its stops must read the same, byte for byte. And a call's result
off the chain is named as released. The patches hold the programs' text, so
this does too.

    miembros_test.py FUENTES C++ [C]
"""
import os
import shutil
import subprocess
import sys
import tempfile

FUENTES, CXX = sys.argv[1], sys.argv[2]
CC = sys.argv[3] if len(sys.argv) > 3 else None
# gdb's stops are held to the probes only under g++ (CMake's compiler id, or
# GNU when run by hand): clang places some stops at closing braces elsewhere,
# and the probes follow g++.
CON_GXX = os.environ.get("ENLACE_COMPILADOR", "GNU") == "GNU"
GUION = "insUltimo 3\ninsUltimo 4\nloBorramos 4\ninsPrimero 5\n"

# (patch, only these files of it or None, what the text must hold, what the
# last step's SVG must hold)
CASOS = [
    ("tests/ejercicios/4-correcta.patch", None, [
        "0. Lista lista;   Lista list;\nraiz = null   q = null   ultimo = null\n",
        " raiz    ultimo\n |       |\n v       v\n[3|*]-->[4|/]   q = null\n",
        # after loBorramos(4), ultimo moves back to the node before it
        " raiz,q,ultimo,resultado\n |\n v\n[3|/]\n",
    ], ['data-punteros="q ultimo"']),
    ("tests/ejercicios/4-ultimo-en-el-ultimo-quitado.patch", None, [
        "[3|/]\nultimo = liberado: puntero colgante, apunta a un nodo que ya se liberó\n",
        # still released when a new node takes its address
        "[5|*]-->[3|/]\nultimo = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
        "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n",
    ], ["ultimo es un puntero colgante"]),
    ("tests/ediciones/contador.patch", None, [
        "raiz = null   q = null   cuantos = 0\n",
        "[3|*]-->[4|/]   cuantos = 2\n",
        "[3|/]   cuantos = 1\n",
        "[5|*]-->[3|/]   cuantos = 2\n",
    ], ['data-entero="cuantos">cuantos = 2<', "cuantos vale 2."]),
    ("tests/ediciones/contador.patch", "enlacepr/enlacepr.cpp", [
        "[5|*]-->[3|/]   cuantos = 2\n(cuantos solo está en enlacepr)\n",
    ], ["(cuantos solo está en enlacepr)"]),
    # a result off the chain is a released node, never null
    ("tests/ediciones/devuelve-el-liberado.patch", None, [
        "3. loBorramos(4, lista);   list.loBorramos(4);\n"
        "devuelve un puntero a un nodo ya liberado\n",
    ], []),
]


# At the stops of traza --lineas: (patch, script, what its output must hold).
# Each stop is its header line and the drawing under it.
LINEAS = [
    ("tests/ejercicios/4-ultimo-en-el-ultimo-quitado.patch", GUION, [
        # the node ultimo held is released in the call...
        "enlacepr.cpp:97 |     return lista.q;\n raiz,q\n |\n v\n[3|/]\n"
        "ultimo,p = liberado: puntero colgante, apunta a un nodo que ya se liberó\n",
        # ...and ultimo stays released when the next call's node takes that address
        "enlacecl.cpp:57 |     if (ultimo == nullptr) {\n raiz    q\n |       |\n v       v\n"
        "[5|*]-->[3|/]\nultimo = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
        "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n",
    ]),
    ("tests/ejercicios/4-correcta.patch", GUION, [
        # by its plain name inside a function the traced call called
        "enlacecl.cpp:19 |     void setProx(Nodo* p) { prox = p; }\n raiz,ultimo\n |\n v\n"
        "[3|/]   q = null\n",
        "enlacepr.cpp:51 |     if (lista.ultimo == nullptr) {\n raiz    q,ultimo\n",
    ]),
    ("tests/ediciones/contador.patch", GUION, [
        "enlacepr.cpp:34 | void setProx(Nodo* p, Lista lista) { lista.q->prox = p; }\n raiz,q\n"
        " |\n v\n[3|/]   cuantos = 1\n",
        "enlacepr.cpp:69 | }\n raiz,q\n |\n v\n[3|*]-->[4|/]   p = null   cuantos = 2\n",
    ]),
    ("tests/ejercicios/5-correcta.patch", "insUltimo 3\ninsUltimo 4\nloBorramos 4\n", [
        "enlacepr.cpp:82 |         lista.q = *enlace;\n raiz,q\n |\n v\n[3|*]-->[4|/]\n"
        "enlace = &raiz\n",
        "enlacepr.cpp:89 |     *enlace = getProx(p);\n raiz,q  p\n |       |\n v       v\n"
        "[3|*]-->[4|/]\nenlace = &prox del nodo [3|*] (posición 1)\n",
    ]),
]


def correr(orden, carpeta, entrada=None):
    return subprocess.run(orden, cwd=carpeta, input=entrada, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


def plano(caso, traza, arbol, carpeta, textos, svgs):
    """What the plain trace and its SVG lack of what they must hold."""
    shutil.rmtree(carpeta, ignore_errors=True)
    os.mkdir(carpeta)
    texto = correr([traza, "-"], arbol, GUION).stdout
    correr([traza, "--svg", carpeta, "-"], arbol, GUION)
    with open(os.path.join(carpeta, "paso-4.svg"), encoding="utf-8") as f:
        svg = f.read()
    fallos = []
    falta = [e for e in textos if e not in texto]
    if falta:
        fallos.append("%s: traza no escribe\n%s\nsino:\n%s" % (caso, falta[0], texto))
    falta = [e for e in svgs if e not in svg]
    if falta:
        fallos.append("%s: paso-4.svg no tiene %r" % (caso, falta[0]))
    return fallos


def lineas(caso, traza, arbol, guion, textos, con_gdb):
    """What traza --lineas lacks, and where gdb's stops read otherwise."""
    texto = correr([traza, "--lineas", "-"], arbol, guion).stdout
    fallos = []
    falta = [e for e in textos if e not in texto]
    if falta:
        fallos.append("%s: traza --lineas no escribe\n%s\nsino:\n%s" % (caso, falta[0], texto))
    if con_gdb:
        gdb = correr([traza, "--lineas", "--depurador", "gdb", "-"], arbol, guion).stdout
        if gdb != texto:
            a, b = texto.splitlines() + [""], gdb.splitlines() + [""]
            i = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)) - 1)
            fallos.append("%s: con gdb, la línea %d de la salida es\n%s\ny con las sondas\n%s"
                          % (caso, i + 1, b[i], a[i]))
    return fallos


def main():
    fallos = []
    with tempfile.TemporaryDirectory() as tmp:
        arbol = os.path.join(tmp, "arbol")
        shutil.copytree(FUENTES, arbol, ignore=shutil.ignore_patterns(
            ".git", "build*", "node_modules", "pagina"))
        originales = {p: open(os.path.join(arbol, p), "rb").read()
                      for p in ("enlacepr/enlacepr.cpp", "enlacecl/enlacecl.cpp")}
        orden = ["cmake", "-S", ".", "-B", "build", "-DCMAKE_BUILD_TYPE=Debug",
                 "-DCMAKE_CXX_COMPILER=" + CXX]
        if CC:
            orden.append("-DCMAKE_C_COMPILER=" + CC)
        hecho = correr(orden, arbol)
        if hecho.returncode != 0:
            sys.exit("cmake falló:\n" + hecho.stdout[-2000:])
        # One build for each patch (and files of it): its plain checks, then
        # those of --lineas.
        construcciones = {}
        for parche, solo, textos, svgs in CASOS:
            construcciones.setdefault((parche, solo), []).append((None, textos, svgs))
        for parche, guion, textos in LINEAS:
            construcciones.setdefault((parche, None), []).append((guion, textos, None))
        for (parche, solo), comprobaciones in construcciones.items():
            for ruta, bytes_ in originales.items():
                with open(os.path.join(arbol, ruta), "wb") as f:
                    f.write(bytes_)
            caso = parche + (" (solo %s)" % solo if solo else "")
            aplicar = ["git", "apply"] + (["--include=" + solo] if solo else []) + \
                [os.path.join(FUENTES, parche)]
            hecho = correr(aplicar, arbol)
            if hecho.returncode != 0:
                fallos.append("%s: no se aplica:\n%s" % (caso, hecho.stdout))
                continue
            con_gdb = CON_GXX and shutil.which("gdb") and any(g for g, _, _ in comprobaciones)
            objetivos = ["traza"] + (["traza-objetivo"] if con_gdb else [])
            hecho = correr(["cmake", "--build", "build", "--target", *objetivos, "--parallel", "4"],
                           arbol)
            if hecho.returncode != 0:
                fallos.append("%s: no compila:\n%s" % (caso, hecho.stdout[-2000:]))
                continue
            traza = os.path.join(arbol, "build", "traza")
            for guion, textos, svgs in comprobaciones:
                if guion is None:
                    fallos += plano(caso, traza, arbol, os.path.join(tmp, "svg"), textos, svgs)
                else:
                    fallos += lineas(caso + " (--lineas)", traza, arbol, guion, textos, con_gdb)
    if fallos:
        sys.exit("\n\n".join(fallos))
    print("%d ediciones dibujadas como se esperaba%s" % (
        len(CASOS) + len(LINEAS), "" if CON_GXX and shutil.which("gdb") else
        " (sin comparar con gdb: necesita gdb y un traza-objetivo hecho con g++)"))


if __name__ == "__main__":
    main()
