#!/usr/bin/env python3
"""lineas/sondas/generar.py on small edits of a program: every probe stands
on the line it names, so an edited program is probed where it now is; each
construct a student writes gets its stops on the lines where gdb stops (the
corpus in tests/ediciones compares them with gdb itself), and the copy
compiles and runs as the program does, CRLF line ends and a byte order mark
included; each copy knows whether its file changed since it was probed (what
traza --lineas reads to warn of a stale build); a construct whose stops it
does not know, or a program that does not compile, is refused with the file
and line, and the copy is then the program as it is.

    sondas_generar_test.py GENERAR.py PROGRAMA.cpp [C++]

(ctest passes tests/sondas_programa.cpp, its own copy of the structured
program, and the build's compiler.)
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERAR, PROGRAMA = sys.argv[1], sys.argv[2]
COMPILADOR = sys.argv[3] if len(sys.argv) > 3 else "c++"
SONDAS = os.path.dirname(os.path.abspath(GENERAR))
# What the probes' runtime reads of traza's core, and nothing more.
RUNTIME = []  # its objects, built once
EN_CURSO = ('#include "%s"\nnamespace traza { LlamadaEnCurso llamadaEnCurso; }\n' %
            os.path.join(SONDAS, "..", "..", "nucleo", "encurso.h"))


def generar(texto, carpeta):
    """The generator's status, message and copy for a program's bytes."""
    fuente = os.path.join(carpeta, "enlacepr.cpp")
    with open(fuente, "wb") as f:
        f.write(texto.encode("utf-8") if isinstance(texto, str) else texto)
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


def compilar(orden):
    return subprocess.run([COMPILADOR, "-std=c++17", "-O0"] + orden, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


def runtime(carpeta):
    """The probes' runtime built once, as an object to link each copy with."""
    en_curso = os.path.join(carpeta, "encurso.cpp")
    with open(en_curso, "w") as f:
        f.write(EN_CURSO)
    objetos = []
    for fuente in (os.path.join(SONDAS, "sondas.cpp"), en_curso):
        objetos.append(os.path.join(carpeta, os.path.basename(fuente) + ".o"))
        hecho = compilar(["-c", fuente, "-o", objetos[-1]])
        assert hecho.returncode == 0, hecho.stdout
    return objetos


def ejecutar(carpeta, fuente):
    """What a program (the original, or a copy with its probes and their
    runtime) prints; the build's errors if it does not build."""
    programa = os.path.join(carpeta, "programa")
    hecho = compilar(["-include", os.path.join(SONDAS, "sondas.h"), fuente] + RUNTIME +
                     ["-o", programa])
    if hecho.returncode != 0:
        return None, "\n".join([l for l in hecho.stdout.split("\n") if ": error: " in l][:3])
    try:
        corrida = subprocess.run([programa], stdout=subprocess.PIPE, text=True, timeout=20)
    except subprocess.TimeoutExpired:
        return None, "it runs for ever"
    return corrida.stdout, None


def reemplazar(programa, firma, nueva):
    """The program with the function that starts with firma written anew."""
    lineas = programa.split("\n")
    desde = next(i for i, l in enumerate(lineas) if l.startswith(firma))
    hasta = desde if lineas[desde].endswith("}") else lineas.index("}", desde)
    return "\n".join(lineas[:desde] + nueva.strip("\n").split("\n") + lineas[hasta + 1:])


# Functions written as students write them, each keeping what the program
# prints, and the lines each line's probes name: from the function's first
# line, 1. A return names the closing brace's line too (its stop there),
# from the line of its ;.
CASOS = [
    ("an else without braces, on its own line and on its else's", "Nodo* loBorramos(", """
Nodo* loBorramos(std::int16_t x, Lista& lista) {
    Nodo* p = loEncuentro(x, lista);
    if (p == nullptr) return nullptr;
    bool primero = p == lista.raiz;
    if (primero) lista.raiz = getProx(p);
    else
        setProx(getProx(p), lista);
    delete p;
    if (primero)
        return lista.raiz;
    else return lista.q;
}""", {2: [2], 3: [3, 3, 12], 4: [4], 5: [5, 5], 7: [7], 8: [8], 9: [9], 10: [10, 12],
       11: [11, 12], 12: [12]}),
    ("an else if chain", "Nodo* loBorramos(", """
Nodo* loBorramos(std::int16_t x, Lista& lista) {
    Nodo* p = loEncuentro(x, lista);
    Nodo* r = nullptr;
    if (p == nullptr) {
    } else if (p == lista.raiz) {
        lista.raiz = getProx(p);
        r = lista.raiz;
        delete p;
    } else r = lista.q, setProx(getProx(p), lista), delete p;
    return r;
}""", {2: [2], 3: [3], 4: [4], 5: [5], 6: [6], 7: [7], 8: [8], 9: [9], 10: [10, 11]}),
    ("return x;} with no space, a bare block, two pointers declared at once",
     "Nodo* loEncuentro(", """
Nodo* loEncuentro(std::int16_t x, Lista& lista) {
    Nodo *p = lista.raiz, *r = p;
    { }
    while (p != nullptr && getInfo(p) != x) {
        {
            lista.q = p;
        }
        p = getProx(p);
    }
    return p;}""", {2: [2], 4: [4], 6: [6], 8: [8], 10: [10, 10]}),
    ("a for without its increment, and one without its init", "void imprimir(", """
void imprimir(Lista lista) {
    for (Nodo* p = lista.raiz; p != nullptr;) {
        std::cout << getInfo(p) << ",  ";
        p = getProx(p);
    }
    Nodo* p = nullptr;
    for (; p != nullptr; p = getProx(p)) {
    }
    for (;;) break;
    std::cout << " \\n";
}""", {2: [2, 2], 3: [3], 4: [4], 6: [6], 7: [7, 7], 9: [9], 10: [10], 11: [11]}),
    ("do ... while stops at its while, never at do", "void insUltimo(", """
void insUltimo(std::int16_t x, Lista& lista) {
    if (vacia(lista)) {
        lista.raiz = new Nodo(x, nullptr);
        return;
    }
    Nodo* p = lista.raiz;
    do {
        lista.q = p;
        p = getProx(lista.q);
    } while (p != nullptr);
    do p = nullptr; while (p != nullptr);
    setProx(new Nodo(x, nullptr), lista);
}""", {2: [2], 3: [3], 4: [4, 13], 6: [6], 8: [8], 9: [9], 10: [10], 11: [11, 11], 12: [12],
       13: [13]}),
    ("switch: its test, and each case's statements, but no label", "void insUltimo(", """
void insUltimo(std::int16_t x, Lista& lista) {
    switch (vacia(lista)) {
        case 1:
            lista.raiz = new Nodo(x, nullptr);
            return;
        default:
            break;
    }
    Nodo* p = lista.raiz;
    while (p != nullptr) lista.q = p, p = getProx(lista.q);
    setProx(new Nodo(x, nullptr), lista);
}""", {2: [2], 4: [4], 5: [5, 12], 7: [7], 9: [9], 10: [10, 10], 11: [11], 12: [12]}),
    ("statements over several lines: one stop, at the first", "Nodo* loEncuentro(", """
Nodo* loEncuentro(std::int16_t x, Lista& lista) {
    Nodo* p =
        lista.raiz;
    while (p != nullptr &&
           getInfo(p) != x) {
        lista.q =
            p;
        p = getProx(
            p);
    }
    return p != nullptr ? p
                        : nullptr;
}""", {3: [2], 4: [4], 6: [6], 8: [8], 11: [11], 12: [13]}),  # a node pointer's stop is in its value
    ("a declaration as a condition; a while's ends each turn at its }", "Nodo* loEncuentro(", """
Nodo* loEncuentro(std::int16_t x, Lista& lista) {
    Nodo* p = lista.raiz;
    if (Nodo* r = p) lista.q = r;
    while (Nodo* r = p) {
        if (getInfo(r) == x) break;
        lista.q = r;
        p = getProx(r);
    }
    return p;
}""", {2: [2], 3: [3, 3], 4: [4], 5: [5, 5], 6: [6], 7: [7], 8: [8], 9: [9, 10]}),
]


class Generar(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PROGRAMA, encoding="utf-8") as f:
            cls.programa = f.read()
        cls.carpeta = tempfile.TemporaryDirectory()
        RUNTIME[:] = runtime(cls.carpeta.name)
        with tempfile.TemporaryDirectory() as carpeta:
            cls.salida, errores = ejecutar(carpeta, PROGRAMA)
        assert errores is None, errores

    @classmethod
    def tearDownClass(cls):
        cls.carpeta.cleanup()

    def probar(self, texto):
        """The generator's status and message, the copy, and what the copy
        prints or the errors of its build."""
        with tempfile.TemporaryDirectory() as carpeta:
            estado, mensaje, copia = generar(texto, carpeta)
            if estado != 0 or mensaje:
                return estado, mensaje, copia, None, None
            return (estado, mensaje, copia) + ejecutar(carpeta, os.path.join(carpeta, "copia.cpp"))

    def assertProbesOnTheirLines(self, copia, cierres):
        for linea, nombradas in paradas_por_linea(copia).items():
            # A line's probes name it, but for the stop at } after a return.
            otras = [n for n in nombradas if n != linea and n not in cierres]
            self.assertEqual(otras, [], "line %d of the copy has probes for lines %s"
                             % (linea, otras))

    def assertProbedAndRuns(self, probado):
        """The copy has probes, builds, and prints what the program prints."""
        estado, mensaje, copia, salida, errores = probado
        self.assertEqual((estado, mensaje), (0, ""), "the generator refused the program")
        self.assertIsNone(errores, "the copy does not build and run")
        self.assertEqual(salida, self.salida, "the copy prints other than the program")
        return copia

    def test_every_probe_names_its_own_line_in_an_edited_program(self):
        editado = self.programa.replace(
            "    Nodo* p = lista.raiz;\n    while (p != nullptr && getInfo(p) != x) {",
            "    // un comentario nuevo\n\n    Nodo* p = lista.raiz;\n    Nodo* r = p;\n"
            "    while (p != nullptr && getInfo(p) != x) {\n        r = p;")
        self.assertNotEqual(editado, self.programa, "the edit did not apply")
        copia = self.assertProbedAndRuns(self.probar(editado))
        lineas = editado.split("\n")
        cierres = {i + 1 for i, l in enumerate(lineas) if l == "}"}
        self.assertProbesOnTheirLines(copia, cierres)
        r = next(i + 1 for i, l in enumerate(lineas) if l == "    Nodo* r = p;")
        self.assertIn('local("r", &r, %d)' % r, copia)
        self.assertIn('"    Nodo* r = p;"', copia, "the copy's table of lines lacks the new line")

    def test_lists_the_members_of_lista_that_traza_draws(self):
        # Node pointers, then integers of any width, each in declaration
        # order; raiz, q, a Nodo**, a bool and a double are not in the table.
        editado = self.programa.replace(
            "    Nodo* q;     // cursor: el nodo anterior a donde se detuvo el último recorrido\n",
            "    Nodo* q;     // cursor: el nodo anterior a donde se detuvo el último recorrido\n"
            "    std::size_t largo = 0;\n    Nodo* ultimo = nullptr;\n    Nodo** enlace = nullptr;\n"
            "    bool vacia = true;\n    unsigned short vueltas = 0;\n    double media = 0;\n"
            "    struct Nodo *penultimo = nullptr;\n    const int tope = 9;\n")
        self.assertNotEqual(editado, self.programa, "the edit did not apply")
        copia = self.assertProbedAndRuns(self.probar(editado))
        self.assertTrue("struct TrazaMiembros {" in copia, "the copy has no table of Lista's members")
        tabla = copia[copia.index("struct TrazaMiembros {"):]
        self.assertIn('return {{"ultimo", l.ultimo}, {"penultimo", l.penultimo}};', tabla)
        self.assertIn('return {{"largo", static_cast<long long>(l.largo)}, '
                      '{"vueltas", static_cast<long long>(l.vueltas)}, '
                      '{"tope", static_cast<long long>(l.tope)}};', tabla)

    def test_each_construct_stops_where_gdb_does(self):
        textos = [reemplazar(self.programa, firma, funcion) for _, firma, funcion, _ in CASOS]
        with concurrent.futures.ThreadPoolExecutor(4) as hilos:
            probados = list(hilos.map(self.probar, textos))
        for (que, firma, funcion, esperadas), texto, probado in zip(CASOS, textos, probados):
            with self.subTest(que):
                primera = next(i for i, l in enumerate(texto.split("\n")) if l.startswith(firma))
                copia = self.assertProbedAndRuns(probado)
                largo = funcion.strip("\n").count("\n") + 1
                por_linea = paradas_por_linea(copia)
                vistas = {l - primera: sorted(n - primera for n in por_linea[l])
                          for l in range(primera + 1, primera + largo + 1) if por_linea[l]}
                self.assertEqual(vistas, esperadas, "the lines each line's probes name, from "
                                 "the function's first line, 1:\n" + funcion)

    def test_a_windows_file_is_probed_as_the_same_program(self):
        # CRLF line ends, and a byte order mark before them: the same stops
        # on the same lines, and lines shown without their \r.
        casos = [("LF", self.programa.encode()),
                 ("CRLF", self.programa.replace("\n", "\r\n").encode()),
                 ("BOM and CRLF", b"\xef\xbb\xbf" + self.programa.replace("\n", "\r\n").encode())]
        with concurrent.futures.ThreadPoolExecutor(3) as hilos:
            probados = list(hilos.map(self.probar, [t for _, t in casos]))
        esperada = paradas_por_linea(self.assertProbedAndRuns(probados[0]))
        for (que, _), probado in zip(casos[1:], probados[1:]):
            with self.subTest(que):
                copia = self.assertProbedAndRuns(probado)
                self.assertEqual(paradas_por_linea(copia), esperada)
                self.assertNotIn("\\015", copia, "a line of the copy's table keeps its \\r")

    def test_the_copy_knows_whether_its_file_changed_since(self):
        # What traza --lineas reads to warn of a stale build: at exit, a
        # line per copy's file, whether it differs from what was probed.
        informe = os.path.join(self.carpeta.name, "informe.cpp")
        with open(informe, "w") as f:
            f.write('#include <cstdio>\n#include "%s"\nnamespace { struct Informe { ~Informe() {\n'
                    '    for (auto o = traza::sondas::Origen::todos(); *o; ++o)\n'
                    '        std::printf("%%s %%d\\n", (*o)->ruta, (*o)->cambio());\n'
                    '} } informe; }\n' % os.path.join(SONDAS, "sondas.h"))
        with tempfile.TemporaryDirectory() as carpeta:
            estado, mensaje, _ = generar(self.programa, carpeta)
            self.assertEqual((estado, mensaje), (0, ""))
            programa = os.path.join(carpeta, "programa")
            fuente = os.path.join(carpeta, "enlacepr.cpp")
            hecho = compilar(["-include", os.path.join(SONDAS, "sondas.h"),
                              os.path.join(carpeta, "copia.cpp"), informe] + RUNTIME + ["-o", programa])
            self.assertEqual(hecho.returncode, 0, hecho.stdout[-2000:])
            for que, cambio, esperado in [
                    ("as probed", lambda: None, "0"),
                    ("one byte changed, the size kept", lambda: self.reescribir(fuente, b"Nodo", b"Nodi"), "1"),
                    ("a line added", lambda: self.reescribir(fuente, b"\n", b"\n\n"), "1"),
                    ("removed", lambda: os.unlink(fuente), "0")]:
                cambio()
                salida = subprocess.run([programa], stdout=subprocess.PIPE, text=True).stdout
                with self.subTest(que):
                    self.assertIn("%s %s\n" % (fuente, esperado), salida,
                                  "expected %s for the file %s" % (esperado, que))

    @staticmethod
    def reescribir(ruta, antes, despues):
        with open(ruta, "rb") as f:
            texto = f.read()
        with open(ruta, "wb") as f:
            f.write(texto.replace(antes, despues, 1))

    def test_refuses_what_it_cannot_probe_with_the_file_and_line(self):
        cuerpo = "void insPrimero(std::int16_t x, Lista& lista) {\n    %s\n}\n"
        casos = [
            ("goto fin; fin: lista.q = nullptr;", "un goto"),
            ("try { lista.q = nullptr; } catch (...) {}", "un try"),
            ("auto f = [] { return 1; };", "una lambda"),
            ("for (int v : {1, 2}) { x = v; }", "un for de rango"),
            ("NADA;", "una macro"),  # NADA defined on the line before the function
            ("lista.q = nullptr", "el programa no compila (clang++ dice: expected ';'"),
        ]
        original = next(l for l in self.programa.split("\n") if l.startswith("void insPrimero("))
        programa = self.programa.replace(original, "#define NADA lista.q = nullptr\n" + original)
        linea = next(i + 1 for i, l in enumerate(programa.split("\n"))
                     if l.startswith("void insPrimero(")) + 1
        for codigo, motivo in casos:
            with self.subTest(codigo=codigo), tempfile.TemporaryDirectory() as carpeta:
                estado, mensaje, copia = generar(programa.replace(original, cuerpo % codigo), carpeta)
                self.assertEqual(estado, 0, mensaje)
                self.assertIn("enlacepr.cpp:%d: " % linea, mensaje)
                self.assertIn(motivo, mensaje)
                # The copy is the program as it is, and says why.
                self.assertNotIn("parada(", copia, "probes written for:\n" + codigo)
                self.assertIn("SinSondas sondaRechazo(\"enlacepr.cpp:%d: " % linea, copia)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
