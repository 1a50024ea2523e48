#!/usr/bin/env python3
"""The probes on the students' kind of code: each patch here edits the
programs as a first-year student might (one construct or one mistake a
patch), and so do the answer key's answers to exercises 4 and 5
(tests/ejercicios/4-*.patch and 5-*.patch, read from there). Each edited tree
is built, its probes must have been written (no construct refused), and
traza --lineas must stop where gdb stops, record for record, on the examples
and on random scripts (tests/sondas_contra_gdb.py's comparison).

    tests/ediciones/comparar.py [--guiones N] [--trabajos N] [--pruebas] [PATCH...]

Builds are shared: each worker holds one copy of the tree, configured once,
and applies its patches to it in turn, so each build after the first remakes
only what the programs reach. Prints, for each patch, what differs, and
exits 1 if any does.
"""
import argparse
import concurrent.futures
import glob
import importlib.util
import os
import random
import shutil
import subprocess
import sys
import tempfile

RAIZ = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
AQUI = os.path.dirname(os.path.abspath(__file__))


def cargar_comparacion():
    carga = importlib.util.spec_from_file_location(
        "sondas_contra_gdb", os.path.join(RAIZ, "tests", "sondas_contra_gdb.py"))
    modulo = importlib.util.module_from_spec(carga)
    carga.loader.exec_module(modulo)
    return modulo


# Wrong answers that break the chain or the heap so that the trace itself
# falls with them (a segmentation fault, the allocator's abort on a double
# free or a corrupted heap, where each engine's layout decides when): no stop
# to compare; the answer key fails them.
CAEN = {"4-insPrimero-sin-ultimo.patch", "5-sin-reenlazar.patch",
        "4-libera-tambien-ultimo.patch", "5-libera-el-siguiente.patch"}


# What the probes must record on some script for an edit that adds members
# or a Nodo**, so that the comparison with gdb covered them.
REGISTRAN = {
    "contador.patch": '"enteros": [["cuantos", ',
    "4-correcta.patch": '["ultimo", "nodo ',
    "4-ultimo-en-el-ultimo-quitado.patch": '["ultimo", "liberado ',
    "5-correcta.patch": '"enlaces": [["enlace", "prox ',
}


def parches_por_defecto():
    ejercicios = sorted(glob.glob(os.path.join(RAIZ, "tests", "ejercicios", "[45]-*.patch")))
    return sorted(glob.glob(os.path.join(AQUI, "*.patch"))) + [
        p for p in ejercicios if os.path.basename(p) not in CAEN]


def correr(orden, cwd):
    return subprocess.run(orden, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)


class Trabajador:
    """One copy of the tree and its build folder."""

    def __init__(self, carpeta, nucleos):
        self.arbol = os.path.join(carpeta, "arbol")
        self.build = os.path.join(self.arbol, "build")
        self.nucleos = nucleos
        archivos = subprocess.run(["git", "ls-files", "-z"], cwd=RAIZ, check=True,
                                  stdout=subprocess.PIPE).stdout.split(b"\0")
        for archivo in archivos:
            if archivo:
                destino = os.path.join(self.arbol, archivo.decode())
                os.makedirs(os.path.dirname(destino), exist_ok=True)
                shutil.copy2(os.path.join(RAIZ, archivo.decode()), destino)
        subprocess.run(["git", "init", "-q"], cwd=self.arbol, check=True)
        self.configurado = False

    def pruebas(self, nombre):
        """With --pruebas: the whole build, and every test but those that hold
        the programs' text, which a correct edit may break."""
        hecho = correr(["cmake", "--build", "build", "--parallel", str(self.nucleos)], self.arbol)
        if hecho.returncode != 0:
            return "%s: la compilación entera falla:\n%s" % (nombre, hecho.stdout[-3000:])
        hecho = correr(["ctest", "--test-dir", "build", "-LE", "texto", "-j", str(self.nucleos)],
                       self.arbol)
        if hecho.returncode != 0:
            fallidas = [l.strip() for l in hecho.stdout.splitlines() if " - " in l and "(" in l]
            return "%s: fallan pruebas fuera de la etiqueta texto:\n%s" % (nombre, "\n".join(fallidas))
        return None

    def probar(self, parche, comparacion, guiones, pruebas=False):
        """None when the edited tree's probes stop where gdb does, else why not."""
        nombre = os.path.basename(parche)
        aplicado = correr(["git", "apply", "--whitespace=nowarn", parche], self.arbol)
        if aplicado.returncode != 0:
            return "%s no se aplica:\n%s" % (nombre, aplicado.stdout)
        try:
            if not self.configurado:
                hecho = correr(["cmake", "-S", ".", "-B", "build", "-DCMAKE_BUILD_TYPE=RelWithDebInfo"],
                               self.arbol)
                if hecho.returncode != 0:
                    return "%s: cmake falló:\n%s" % (nombre, hecho.stdout[-2000:])
                self.configurado = True
            hecho = correr(["cmake", "--build", "build", "--target", "traza", "traza-objetivo",
                            "--parallel", str(self.nucleos)], self.arbol)
            if hecho.returncode != 0:
                return "%s no compila:\n%s" % (nombre, hecho.stdout[-3000:])
            rechazos = [l for l in hecho.stdout.splitlines() if "no se pueden poner sondas" in l]
            if rechazos:
                return "%s: el generador no le puso sondas:\n  %s" % (nombre, "\n  ".join(rechazos))
            traza = os.path.join(self.build, "traza")
            azar = random.Random(nombre)
            casos = [(e, "") for e in comparacion.ejemplos()]
            for n in range(guiones):
                texto = comparacion.guion(azar)
                ruta = os.path.join(self.arbol, "guion-%d.txt" % n)
                with open(ruta, "w") as f:
                    f.write(texto)
                casos.append((ruta, texto))
            with concurrent.futures.ThreadPoolExecutor(self.nucleos) as hilos:
                for diferencia in hilos.map(lambda c: comparacion.comparar(traza, *c), casos):
                    if diferencia:
                        return "%s: las sondas y gdb no paran igual en %s" % (nombre, diferencia)
            if nombre in REGISTRAN and not any(
                    REGISTRAN[nombre] in comparacion.grabar(traza, archivo, False)[1]
                    for archivo, _ in casos):
                return "%s: ninguna parada de sus guiones registra %s" % (nombre, REGISTRAN[nombre])
            if pruebas and not os.path.basename(parche)[0].isdigit():
                return self.pruebas(nombre)
            return None
        finally:
            correr(["git", "apply", "-R", "--whitespace=nowarn", parche], self.arbol)


def main():
    argumentos = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    argumentos.add_argument("--guiones", type=int, default=12)
    # A third of the cores this process may run on (taskset, a CI's quota), not of the machine's.
    nucleos = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 2
    argumentos.add_argument("--trabajos", type=int, default=max(1, nucleos // 3))
    argumentos.add_argument("--pruebas", action="store_true",
                            help="also build everything and run ctest -LE texto on each edit "
                            "here (the answer key's are checked by tests/ejercicios/comprobar.sh)")
    argumentos.add_argument("parches", nargs="*")
    opciones = argumentos.parse_args()
    parches = [os.path.abspath(p) for p in opciones.parches] or parches_por_defecto()
    comparacion = cargar_comparacion()
    trabajos = max(1, min(opciones.trabajos, len(parches)))
    carpeta = tempfile.mkdtemp(prefix="ediciones-")
    try:
        trabajadores = [Trabajador(os.path.join(carpeta, str(i)), 3) for i in range(trabajos)]
        # Each worker takes its share of the patches, in turn.
        partes = [parches[i::trabajos] for i in range(trabajos)]

        def uno(i):
            return [(p, trabajadores[i].probar(p, comparacion, opciones.guiones, opciones.pruebas))
                    for p in partes[i]]

        fallos = 0
        with concurrent.futures.ThreadPoolExecutor(trabajos) as hilos:
            for resultados in hilos.map(uno, range(trabajos)):
                for parche, error in resultados:
                    print("%s %s" % ("FALLA" if error else "bien ", os.path.relpath(parche, RAIZ)))
                    if error:
                        print("  " + error.replace("\n", "\n  "))
                        fallos += 1
    finally:
        shutil.rmtree(carpeta, ignore_errors=True)
    print("ediciones: %d programas editados, %d con otras paradas que gdb" % (len(parches), fallos))
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
