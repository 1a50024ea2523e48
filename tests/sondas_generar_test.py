#!/usr/bin/env python3
"""lineas/sondas/generar.py on small programs: every probe stands on the line
it names, so an edited program is probed where it now is; and a construct
whose stops it does not know is refused with the file and line, and the copy is then the program as it is.

    sondas_generar_test.py GENERAR.py PROGRAMA.cpp   (ctest passes both)
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERAR, PROGRAMA = sys.argv[1], sys.argv[2]


def generar(texto):
    """The generator's status, message and copy for a program's text."""
    with tempfile.TemporaryDirectory() as carpeta:
        fuente = os.path.join(carpeta, "enlacepr.cpp")
        with open(fuente, "w", encoding="utf-8") as f:
            f.write(texto)
        copia = os.path.join(carpeta, "copia.cpp")
        hecho = subprocess.run([sys.executable, GENERAR, fuente, copia],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        escrito = None
        if os.path.exists(copia):
            with open(copia, encoding="utf-8") as f:
                escrito = f.read()
        return hecho.returncode, hecho.stderr.strip(), escrito


def paradas_por_linea(copia):
    """For each line of the program in the copy, the lines its probes name."""
    lineas = copia.split("\n")
    inicio = next(i for i, l in enumerate(lineas) if l.startswith("#line 1 ")) + 1
    return {i + 1: [int(n) for n in re.findall(r"parada\(sondaMarco, (\d+)", l)]
            for i, l in enumerate(lineas[inicio:])}


class Generar(unittest.TestCase):
    def setUp(self):
        with open(PROGRAMA, encoding="utf-8") as f:
            self.programa = f.read()

    def assertProbesOnTheirLines(self, copia, cierres):
        for linea, nombradas in paradas_por_linea(copia).items():
            # A line's probes name it, but for the stop at } after a return.
            otras = [n for n in nombradas if n != linea and n not in cierres]
            self.assertEqual(otras, [], "line %d of the copy has probes for lines %s"
                             % (linea, otras))

    def test_every_probe_names_its_own_line_in_an_edited_program(self):
        editado = self.programa.replace(
            "    Nodo* p = lista.raiz;\n    while (p != nullptr && getInfo(p) != x) {",
            "    // un comentario nuevo\n\n    Nodo* p = lista.raiz;\n    Nodo* r = p;\n"
            "    while (p != nullptr && getInfo(p) != x) {\n        r = p;")
        self.assertNotEqual(editado, self.programa, "the edit did not apply")
        estado, mensaje, copia = generar(editado)
        self.assertEqual(estado, 0, mensaje)
        lineas = editado.split("\n")
        cierres = {i + 1 for i, l in enumerate(lineas) if l == "}"}
        self.assertProbesOnTheirLines(copia, cierres)
        r = next(i + 1 for i, l in enumerate(lineas) if l == "    Nodo* r = p;")
        self.assertIn('local("r", &r, %d)' % r, copia)
        self.assertIn('"    Nodo* r = p;"', copia, "the copy's table of lines lacks the new line")

    def test_refuses_what_it_cannot_probe_with_the_file_and_line(self):
        cuerpo = "void insPrimero(std::int16_t x, Lista& lista) {\n    %s\n}\n"
        casos = [
            ("do { lista.q = lista.raiz; } while (x > 0);", "un do ... while"),
            ("switch (x) { default: break; }", "un switch"),
            ("if (x > 0) lista.q = nullptr;", "un if sin llaves"),
            ("while (x > 0) x--;", "un while sin llaves"),
            ("for (;;) { break; }", "un for sin condición"),
            ("lista.raiz =\n        new Nodo(x, lista.raiz);", "una sentencia que ocupa varias líneas"),
            ("auto f = [] { return 1; };", "una lambda"),
        ]
        linea = next(i + 1 for i, l in enumerate(self.programa.split("\n"))
                     if l.startswith("void insPrimero(")) + 1
        for codigo, motivo in casos:
            with self.subTest(codigo=codigo):
                original = next(l for l in self.programa.split("\n")
                                if l.startswith("void insPrimero("))
                estado, mensaje, copia = generar(
                    self.programa.replace(original, cuerpo % codigo))
                self.assertEqual(estado, 0, mensaje)
                self.assertIn("enlacepr.cpp:%d: no se pueden poner sondas en" % linea, mensaje)
                self.assertIn(motivo, mensaje)
                # The copy is the program as it is, and says why.
                self.assertNotIn("parada(", copia, "probes written for:\n" + codigo)
                self.assertIn("SinSondas sondaRechazo(\"enlacepr.cpp:%d: " % linea, copia)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
