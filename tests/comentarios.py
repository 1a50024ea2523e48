#!/usr/bin/env python3
"""Every file that a comment names exists: in each tracked source, build and
script file, a word in a comment that looks like a file name (a name with one
of the tree's extensions, with or without folders) must be a tracked file,
from the top of the tree or from the file's own folder, or, without folders,
the name of one somewhere in the tree. A name with a placeholder in capitals
(docs/NAME.txt, paso-N.svg) is a pattern, not a file; a file that the build
makes from FILE.in counts as FILE.in's.

    tests/comentarios.py    (run by .ci/run; prints each bad name and exits 1)
"""
import os
import re
import subprocess
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Files named in comments that are made by someone else than the build: the
# copy of one program that LEEME's exercises 2 and 6 have the student make.
AJENOS = {"copia.cpp"}

EXTENSIONES = "cpp|h|def|py|sh|mjs|js|cmake|md|json|txt|css|html|in|svg|patch"
NOMBRE = re.compile(r"(?<![\w./-])((?:[\w.-]+/)*[\w.-]+\.(?:%s))(?![\w/])" % EXTENSIONES)
PLANTILLA = re.compile(r"(?<![A-Za-z])[A-Z]+(?![A-Za-z])")
# Where a comment starts, by the file's kind.
MARCAS = {".cpp": "//", ".h": "//", ".def": "//", ".mjs": "//", ".js": "//",
          ".py": "#", ".sh": "#", ".cmake": "#"}


def marca_de(ruta):
    if os.path.basename(ruta) == "CMakeLists.txt":
        return "#"
    extension = os.path.splitext(ruta)[1]
    if extension in MARCAS:
        return MARCAS[extension]
    if ruta.startswith(".ci/"):
        return "#"
    return None


def main():
    rutas = subprocess.run(["git", "ls-files"], cwd=RAIZ, stdout=subprocess.PIPE, text=True,
                           check=True).stdout.split("\n")
    rutas = [r for r in rutas if r]
    archivos = set(rutas)
    nombres = {os.path.basename(r) for r in rutas}
    malos = []
    for ruta in rutas:
        # pagina/ is built from web/, whose comments this reads already.
        marca = marca_de(ruta)
        if marca is None or ruta.startswith("pagina/"):
            continue
        with open(os.path.join(RAIZ, ruta), encoding="utf-8", errors="replace") as f:
            lineas = f.read().split("\n")
        for n, linea in enumerate(lineas, 1):
            inicio = linea.find(marca)
            if inicio < 0:
                continue
            for nombre in NOMBRE.findall(linea[inicio + len(marca):]):
                nombre = nombre.rstrip(".")
                cerca = os.path.normpath(os.path.join(os.path.dirname(ruta), nombre))
                conocido = (nombre in archivos or cerca in archivos or nombre + ".in" in archivos
                            or cerca + ".in" in archivos or ("/" not in nombre and nombre in nombres))
                if conocido or nombre in AJENOS or PLANTILLA.search(nombre):
                    continue
                malos.append("%s:%d: %s" % (ruta, n, nombre))
    for malo in malos:
        print(malo + ": a comment names a file that is not in the tree")
    return 1 if malos else 0


if __name__ == "__main__":
    sys.exit(main())
