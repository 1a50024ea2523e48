#!/usr/bin/env python3
"""traza-lineas.py's reading of a program's lines: which lines only continue
a statement begun above, and where it began (gdb stops on some of them, and
the driver reports such a stop at the statement's first line). Without gdb:
the driver is loaded with a stand-in for gdb's module, which it only imports.

    continuaciones_test.py TRAZA-LINEAS.py   (ctest passes it)
"""
import importlib.util
import os
import sys
import types
import unittest

DRIVER = sys.argv[1]

# Each case: the code, and its continuation lines with their statement's
# first line.
CASOS = [
    ("one statement a line, a block, braces on their own line", """
void f(Lista& lista) {
    Nodo* p = lista.raiz;
    while (p != nullptr)
    {
        p = getProx(p);
    }
}""", {}),
    ("a declaration, a condition, a call and a ternary over two lines", """
void f(int x, Lista& lista) {
    Nodo* nuevo = new Nodo(x,
                           lista.raiz);
    while (p != nullptr &&
           getInfo(p) != x) {
        q->setProx(
            p->getProx());
    }
    return a > b ? a
                 : b;
}""", {4: 3, 6: 5, 8: 7, 11: 10}),
    ("std::cout over three lines, a for's parts on three", """
void f(Lista lista) {
    for (Nodo* p = lista.raiz;
         p != nullptr;
         p = getProx(p)) {
        std::cout << getInfo(p)
                  << ","
                  << "  ";
    }
}""", {4: 3, 5: 3, 7: 6, 8: 6}),
    ("bodies without braces on the next line are statements of their own", """
void f(int x) {
    if (x > 0)
        x--;
    else
        x++;
    while (x > 0)
        x--;
    for (;;)
        break;
    do
        x++;
    while (x < 3);
}""", {}),
    ("case and access labels, a list of values, comments and strings", """
class Lista {
public:
    int v[2] = {
        1, 2};
};
void f(int x) {
    switch (x) {
        case 1:
            x = 2;  // a comment; with { and (
            break;
        default:
            x = ';' + "{ \\" (";
    }
    /* a comment
       over two lines */
    x = x ? 1
          : 0;
}""", {5: 4, 18: 17}),
]


class Continuaciones(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        sys.modules["gdb"] = types.ModuleType("gdb")
        os.environ.update(TRAZA_LINEAS_ENTRADAS="", TRAZA_LINEAS_SALTADAS="",
                          TRAZA_LINEAS_SALIDA=os.devnull)
        carga = importlib.util.spec_from_file_location("traza_lineas", DRIVER)
        cls.driver = importlib.util.module_from_spec(carga)
        carga.loader.exec_module(cls.driver)

    def test_each_line_that_continues_a_statement_names_its_first(self):
        for que, codigo, esperadas in CASOS:
            with self.subTest(que):
                # The code starts on line 2 (after the opening newline).
                self.assertEqual(self.driver.continuaciones(codigo), esperadas,
                                 "continuation line: first line, in:" + codigo)

    def test_a_windows_file_reads_the_same(self):
        _, codigo, esperadas = CASOS[1]
        self.assertEqual(self.driver.continuaciones(codigo.replace("\n", "\r\n")), esperadas)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
