#!/usr/bin/env python3
"""The proof that traza --lineas's probes stop where gdb stops: on the five
examples and on random scripts (a fixed seed), `traza --lineas --json` must
write the same stops, record for record, with the probes and with
--depurador gdb (the drawings come from the records, so they follow).

    tests/sondas_contra_gdb.py [TRAZA] [SCRIPTS]   (default build/traza, 1000)

The scripts are short, so that gdb's start dominates, and run one per core
that this process may use (taskset's too).
Prints the first difference (the script, and the two stops) and exits 1.
"""
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def ejemplos():
    """docs/ejemplos's examples as traza's argument: the demonstration is
    traza's own, every other one a file."""
    with open(os.path.join(RAIZ, "docs", "ejemplos"), encoding="utf-8") as f:
        nombres = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    return ["" if n == "demostracion" else "docs/%s.txt" % n for n in nombres]


def guion(azar):
    """A few operations on few values: removals of the first, the last, the
    only and an absent value, borrLista and refills, and the dangling cursors
    that removals leave."""
    lista, lineas = [], []
    for _ in range(azar.randint(2, 7)):
        eleccion = azar.random()
        if eleccion < 0.35 or not lista:
            v = azar.randint(-2, 4)
            if azar.random() < 0.5:
                lista.insert(0, v)
                lineas.append("insPrimero %d" % v)
            else:
                lista.append(v)
                lineas.append("insUltimo %d" % v)
        elif eleccion < 0.7:
            cual = azar.choice(["primero", "ultimo", "ausente", "cualquiera"])
            v = {"primero": lista[0], "ultimo": lista[-1], "ausente": 9,
                 "cualquiera": azar.choice(lista)}[cual]
            if v in lista:
                lista.remove(v)
            lineas.append("loBorramos %d" % v)
        elif eleccion < 0.8:
            lineas.append("loEncuentro %d" % azar.choice(lista + [9]))
        elif eleccion < 0.88:
            lista = []
            lineas.append("borrLista")
        else:
            lineas.append(azar.choice(["vacia", "imprimir"]))
    if azar.random() < 0.2:
        lineas.append("insPrimero 5")  # a new node where a dangling q may point
    return "\n".join(lineas) + "\n"


def grabar(traza, archivo, gdb):
    orden = [traza, "--lineas"] + (["--depurador", "gdb"] if gdb else []) + ["--json"]
    orden += [archivo] if archivo else []
    hecho = subprocess.run(orden, cwd=RAIZ, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           text=True)
    return hecho.returncode, hecho.stdout, hecho.stderr


def comparar(traza, archivo, texto):
    """None when both agree, else a few lines that say where they part."""
    (es, s, errs), (eg, g, errg) = grabar(traza, archivo, False), grabar(traza, archivo, True)
    nombre = archivo or "la demostración"
    # An edited program whose two lists part (status 3) is still compared:
    # both engines must stop alike up to there and say the same.
    if es != eg or es not in (0, 3) or (es == 3 and errs != errg):
        return "%s: estado %d con sondas (%s), %d con gdb (%s)" % (
            nombre, es, errs.strip(), eg, errg.strip())
    if s == g:
        return None
    ps, pg = json.loads(s)["paradas"], json.loads(g)["paradas"]
    i = next((i for i, (a, b) in enumerate(zip(ps, pg)) if a != b), min(len(ps), len(pg)))
    # A stop's members that are integers, and its Nodo**, where it has them.
    ver = lambda p: "(ninguna)" if p is None else "paso %d %s:%d %s %s%s" % (
        p["paso"], p["archivo"], p["linea"], p["valores"], p["punteros"],
        "".join(" %s %s" % (k, p[k]) for k in ("enteros", "enlaces") if k in p))
    if i < len(ps) and i < len(pg):
        # Beyond what ver shows: the line's text (the drawing follows the rest).
        if ps[i]["texto"] != pg[i]["texto"]:
            ver_ = ver
            ver = lambda p: ver_(p) + "\n          texto: %r" % p["texto"]
    return "%s:\n%s  parada %d de %d (sondas) y %d (gdb)\n  sondas: %s\n  gdb:    %s" % (
        nombre, texto, i + 1, len(ps), len(pg), ver(ps[i] if i < len(ps) else None),
        ver(pg[i] if i < len(pg) else None))


def main():
    traza = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(RAIZ, "build/traza")
    cuantos = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    azar = random.Random(19)
    carpeta = tempfile.mkdtemp(prefix="sondas-")
    casos = [(e, "") for e in ejemplos()]
    for n in range(cuantos):
        texto = guion(azar)
        ruta = os.path.join(carpeta, "guion-%d.txt" % n)
        with open(ruta, "w") as f:
            f.write(texto)
        casos.append((ruta, texto))
    try:
        # Each comparison waits on its two traza runs, nearly all of it gdb
        # starting: one thread a core keeps every core busy.
        nucleos = (len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity")
                   else os.cpu_count() or 2)
        hilos = concurrent.futures.ThreadPoolExecutor(nucleos)
        try:
            for diferencia in hilos.map(lambda c: comparar(traza, *c), casos):
                if diferencia:
                    print("Las sondas y gdb no paran igual en " + diferencia)
                    return 1
        finally:
            hilos.shutdown(cancel_futures=True)  # a difference ends it at once
    finally:
        for archivo in os.listdir(carpeta):
            os.unlink(os.path.join(carpeta, archivo))
        os.rmdir(carpeta)
    print("sondas y gdb: las mismas paradas en los 5 ejemplos y %d guiones al azar" % cuantos)
    return 0


if __name__ == "__main__":
    sys.exit(main())
