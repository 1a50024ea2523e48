#!/usr/bin/env python3
"""Writes, from one of the programs' files, the copy that traza --lineas runs:
the same code with a probe before every line where g++ -O0 and gdb would stop,
found from clang's view of the file (its JSON AST), not from its layout.

    generar.py [--operaciones OPERACIONES.def] PROGRAMA.cpp COPIA.cpp [CLANG++]

The functions it probes, and those it leaves alone, are those of traza's
table of the operations (nucleo/operaciones.def, the default).

Every probe goes on the line of the code it stands before, so the copy's
lines are the file's lines, and a #line makes the compiler's messages name
the file itself. What the probes copy from g++ and gdb:
- a stop at the first line of a function, and at its closing brace once its
  body is done or after return (return E computes E, stops at }, returns);
- one stop per line: a line entered again without leaving it gives none, and
  neither does coming back to a line from a call made in it;
- a statement over several lines stops once, at its first line (gdb's stops
  on the lines that continue it are reported there by traza-lineas.py);
- a body without braces gets them in the copy, and its own stop (on its if's
  or loop's line, that line's);
- a while stops at each test of its condition; a for before its init and at
  each increment and test, for the parts written; a do at its while's line at
  each test; a switch at its test and at the statements of the case it takes;
- a declaration as a condition stops in its value; a while whose condition
  declares also stops at its body's closing brace, at the end of each turn;
- the functions that gdb skips (the accessors, the constructors) get no
  probes; vacia stops only when it is the traced call;
- a function's node pointers (and Nodo**) are shown once their declaration's
  line has had a stop and execution moved on, and only where they are in
  scope; at the closing brace only the function's own; none at ~Lista's (gdb
  reads none);
- Lista's own members are read at every stop, through the table written at
  the copy's end (TrazaMiembros), whose sondas the traced call's frame is
  given with the list.
A file with CRLF line ends or a byte order mark is read as gdb reads it. A
construct whose stops it does not know (goto, try, a lambda, a range for) or
a program that does not compile is refused with the file and line: the copy
is then the program as it is, without probes, and traza --lineas says why it
has no stops.
"""
import bisect
import json
import os
import re
import subprocess
import sys

# The table of the operations, beside this script unless --operaciones names
# it (CMake does).
OPERACIONES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "nucleo", "operaciones.def")


def leer_tabla(ruta):
    """The calls that traza makes (gdb's breakpoints) and the functions that
    gdb steps over, from the table, as clang names them in either program. A
    line that starts an entry and does not read as one is refused."""
    formas = {"OPERACION": r'OPERACION\(\w+, \w+, "([^"]*)", "([^"]*)", ".*"\)$',
              "SALTADA": r'SALTADA\("([^"]*)", "([^"]*)"\)$'}
    leidas = {"OPERACION": set(), "SALTADA": set()}
    with open(ruta, encoding="utf-8") as f:
        for numero, linea in enumerate(f, 1):
            clase = linea.split("(", 1)[0]
            if clase not in formas:
                continue
            leida = re.match(formas[clase], linea.rstrip("\n"))
            if leida is None:
                raise SystemExit("generar.py: %s:%d: no se lee como %s(...)" % (ruta, numero, clase))
            leidas[clase].update(f for f in leida.groups() if f)
    if not leidas["OPERACION"]:
        raise SystemExit("generar.py: %s no tiene ninguna OPERACION" % ruta)
    return leidas["OPERACION"], leidas["SALTADA"]


NODO = "Nodo *"
DOBLE = "Nodo **"  # exercise 5's enlace: shown as what it points at
PUNTEROS = (NODO, DOBLE)
# What a refusal calls the constructs it meets most.
NOMBRES = {"GotoStmt": "un goto", "LabelStmt": "una etiqueta", "CXXTryStmt": "un try",
           "LambdaExpr": "una lambda",
           "StmtExpr": "una expresión con sentencias", "CXXForRangeStmt": "un for de rango"}
R = "::traza::sondas::"


class Rechazo(Exception):
    pass


class Macro(Exception):
    """Code that a macro wrote: its offsets are not the file's text."""


class Copia:
    """The file's bytes (clang's offsets count bytes) and the changes to make."""

    def __init__(self, ruta, texto):
        self.ruta = ruta
        self.texto = texto
        self.inicios = [0] + [i + 1 for i, c in enumerate(texto) if c == 0x0A]
        # (offset, order, text, end of what it replaces): at one offset, a
        # larger order goes further left, so wrappers nest.
        self.cambios = []

    def linea(self, offset):
        return bisect.bisect_right(self.inicios, offset)

    def saltar(self, i):
        """The offset of the first token from i on: past blanks and comments."""
        t = self.texto
        while i < len(t):
            if t[i] in b" \t\r\n\f\v":
                i += 1
            elif t.startswith(b"//", i):
                i = t.find(b"\n", i)
                i = len(t) if i < 0 else i
            elif t.startswith(b"/*", i):
                i = t.find(b"*/", i)
                i = len(t) if i < 0 else i + 2
            else:
                break
        return i

    def rechazar(self, offset, que):
        raise Rechazo("%s:%d: no se pueden poner sondas en %s" %
                      (self.ruta, self.linea(offset), que))

    def poner(self, offset, texto, orden=0, hasta=None):
        self.cambios.append((offset, orden, texto, offset if hasta is None else hasta))

    def escrito(self):
        partes, pos = [], 0
        for offset, _, texto, hasta in sorted(self.cambios, key=lambda c: (c[0], -c[1])):
            partes.append(self.texto[pos:offset])
            partes.append(texto.encode("utf-8"))
            pos = max(pos, hasta)
        partes.append(self.texto[pos:])
        return b"".join(partes)


def inicio(n):
    b = n["range"]["begin"]
    if "expansionLoc" in b or "spellingLoc" in b:
        raise Macro(b.get("expansionLoc", b).get("offset"))
    return b["offset"]


def fin(n):
    """The offset just past the node's last token."""
    e = n["range"]["end"]
    return e["offset"] + e["tokLen"]


class Funcion:
    def __init__(self, copia, decl, nombre, clase, lista):
        self.copia = copia
        self.decl = decl
        self.nombre = nombre
        self.clase = clase
        self.lista = lista
        self.cuerpo = next(n for n in decl["inner"] if n["kind"] == "CompoundStmt")
        self.cierre = self.cuerpo["range"]["end"]["offset"]
        self.lineaCierre = copia.linea(self.cierre)
        self.destructor = decl["kind"] == "CXXDestructorDecl"
        # The node pointers (and Nodo**) in scope, innermost block last:
        # (name, line of its declaration, 0 for an argument, its type).
        self.ambitos = [[(p["name"], 0, p["type"]["qualType"]) for p in decl["inner"]
                         if p["kind"] == "ParmVarDecl" and
                         p.get("type", {}).get("qualType") in PUNTEROS and "name" in p]]

    def locales(self, solo_de_la_funcion=False):
        vistos, lista = set(), []
        ambitos = self.ambitos[:2] if solo_de_la_funcion else self.ambitos
        for ambito in reversed(ambitos):
            for nombre, linea, tipo in ambito:
                if nombre not in vistos:
                    vistos.add(nombre)
                    lista.append((nombre, linea, tipo))
        return lista

    def sonda(self, linea, locales):
        args = "".join(', %s%s("%s", &%s, %d)' % (R, "doble" if t == DOBLE else "local", n, n, l)
                       for n, l, t in locales)
        return "%sparada(sondaMarco, %d%s)" % (R, linea, args)

    def sonda_en(self, nodo):
        return self.sonda(self.copia.linea(inicio(nodo)), self.locales())

    def cierre_sonda(self):
        locales = [] if self.destructor else self.locales(True)
        return self.sonda(self.lineaCierre, locales)

    def generar(self):
        c = self.copia
        abre = inicio(self.cuerpo) + 1
        corto = self.nombre.split("::")[-1]
        if self.lista is None:
            marco = '%sMarco sondaMarco(sondaArchivo, "%s", %s);' % (R, corto, self.clase)
        else:
            # The list itself too, for its own members (sondaMiembros).
            marco = '%sMarco sondaMarco(sondaArchivo, "%s", %s, &%sraiz, &%sq, %s, &sondaMiembros);' % (
                R, corto, self.clase, self.lista, self.lista,
                "this" if self.lista == "this->" else "&" + self.lista[:-1])
        c.poner(abre, " " + marco)
        self.bloque(self.cuerpo, funcion=True)

    def bloque(self, compuesto, funcion=False):
        self.ambitos.append([])
        sentencias = compuesto.get("inner", [])
        for s in sentencias:
            self.sentencia(s)
        if funcion and not (sentencias and sentencias[-1]["kind"] == "ReturnStmt"):
            self.copia.poner(self.cierre, self.cierre_sonda() + "; ", orden=-9)
        self.ambitos.pop()

    def punto_y_coma(self, n):
        """The offset just past the ; that ends statement n (clang's range
        ends before it), over spaces, line ends and comments."""
        t = self.copia.texto
        i = self.copia.saltar(fin(n))
        if i >= len(t) or t[i] != 0x3B:
            self.copia.rechazar(inicio(n), "una sentencia que no acaba en ;")
        return i + 1

    def fin_sentencia(self, n):
        """The offset just past statement n, its ; or } included."""
        k = n["kind"]
        if k in ("CompoundStmt", "DeclStmt", "NullStmt"):
            return fin(n)
        if k in ("IfStmt", "WhileStmt", "ForStmt", "SwitchStmt", "CaseStmt", "DefaultStmt"):
            return self.fin_sentencia(n["inner"][-1])
        return self.punto_y_coma(n)

    def cuerpo_de(self, n):
        """A body: a block, or one statement, which gets braces so that its
        probe stays inside it (on its own line it has its own stop; on its
        if's or loop's line it shares that line's)."""
        if n["kind"] == "CompoundStmt":
            self.bloque(n)
            return
        self.copia.poner(inicio(n), "{ ", orden=8)
        self.copia.poner(self.fin_sentencia(n), " }", orden=-8)
        self.ambitos.append([])
        self.sentencia(n)
        self.ambitos.pop()

    def condicion(self, n, linea):
        """A test: a stop at linea each time it runs."""
        c = self.copia
        self.expresiones(n)
        c.poner(inicio(n), "(" + self.sonda(linea, self.locales()) + ", ", orden=4)
        c.poner(fin(n), ")", orden=-4)

    def declarar(self, decls, linea):
        for d in decls:
            if d["kind"] == "VarDecl" and d.get("type", {}).get("qualType") in PUNTEROS:
                self.ambitos[-1].append((d["name"], linea, d["type"]["qualType"]))

    def con_declaracion(self, n, partes, linea):
        """The parts of an if, while or switch before its body: an init
        statement (its stop before the whole statement), a declaration as
        its condition (the test stops in its initialiser), or a plain
        condition. Returns the parts that remain."""
        c = self.copia
        if n.get("hasInit"):
            init, partes = partes[0], partes[1:]
            c.poner(inicio(n), self.sonda(linea, self.locales()) + "; ", orden=5)
            self.expresiones(init)
            if init["kind"] == "DeclStmt":
                self.declarar(init.get("inner", []), linea)
        if n.get("hasVar"):
            decl, partes = partes[0], partes[2:]  # the declaration, and its value as the test
            variable = decl["inner"][0]
            valor = (variable.get("inner") or [None])[-1]
            if valor is None:
                c.rechazar(inicio(decl), "una declaración sin valor en una condición")
            self.expresiones(decl)
            # From its second test on, a loop's variable is shown as it was
            # left by the turn before, as gdb shows it.
            self.declarar([variable], linea)
            c.poner(inicio(valor), "(" + self.sonda(linea, self.locales()) + ", ", orden=4)
            c.poner(fin(valor), ")", orden=-4)
        else:
            self.condicion(partes[0], linea)
            partes = partes[1:]
        return partes

    def sentencia(self, n):
        c = self.copia
        k = n["kind"]
        linea = c.linea(inicio(n))
        if k == "CompoundStmt":
            self.bloque(n)
        elif k == "NullStmt":
            pass
        elif k == "DeclStmt":
            decls = n.get("inner", [])
            primera = decls[0] if decls else {}
            if (len(decls) == 1 and primera.get("kind") == "VarDecl" and
                    primera.get("init") == "c" and primera.get("type", {}).get("qualType") in PUNTEROS):
                # A node pointer declared in a loop's body: from the second
                # turn on, gdb shows it at its declaration's line as the turn
                # before left it, so the stop goes in its value, where it is
                # in scope.
                self.declarar(decls, linea)
                valor = primera["inner"][-1]
                c.poner(inicio(valor), "(" + self.sonda(linea, self.locales()) + ", ", orden=4)
                c.poner(fin(valor), ")", orden=-4)
                self.expresiones(n)
                return
            if any("init" in d for d in decls):
                c.poner(inicio(n), self.sonda_en(n) + "; ", orden=5)
            self.expresiones(n)
            self.declarar(decls, linea)
        elif k == "ReturnStmt":
            fin_ = self.punto_y_coma(n)
            valor = n.get("inner")
            self.expresiones(n)
            antes = self.sonda_en(n) + "; "
            if valor:
                e = valor[0]
                # The word return becomes the declaration of the value; after
                # the ; come the stop at } and the return.
                c.poner(inicio(n), "{ " + antes + "auto&& sondaValor = ", orden=5,
                        hasta=inicio(e))
                c.poner(fin_, " " + self.cierre_sonda() + "; return sondaValor; }", orden=-5)
            else:
                c.poner(inicio(n), "{ " + antes + self.cierre_sonda() + "; ", orden=5)
                c.poner(fin_, " }", orden=-5)
        elif k in ("IfStmt", "WhileStmt", "SwitchStmt"):
            # Names in the condition live through the bodies.
            self.ambitos.append([])
            partes = self.con_declaracion(n, n["inner"], linea)
            for cuerpo in partes:
                self.cuerpo_de(cuerpo)
            self.ambitos.pop()
            if k == "WhileStmt" and n.get("hasVar") and partes[0]["kind"] == "CompoundStmt":
                # g++ ends each turn of such a loop at its body's }, and gdb
                # stops there, where the loop's variable is out of scope.
                cierre = partes[0]["range"]["end"]["offset"]
                c.poner(cierre, self.sonda(c.linea(cierre), self.locales()) + "; ", orden=-9)
        elif k == "DoStmt":
            # Its test stops at the line of its while, never at do.
            cuerpo, cond = n["inner"]
            self.cuerpo_de(cuerpo)
            self.condicion(cond, c.linea(c.texto.rindex(b"while", 0, inicio(cond))))
        elif k == "ForStmt":
            # inner: init, condition variable, cond, inc, body ({} when absent).
            # A stop for each part written: the init once, then each test
            # and increment (on one line, one stop).
            init, variable, cond, inc, cuerpo = n["inner"]
            if variable:
                c.rechazar(inicio(n), "un for con una declaración en su condición")
            self.ambitos.append([])
            if init:
                c.poner(inicio(n), self.sonda(linea, self.locales()) + "; ", orden=5)
                self.expresiones(init)
                if init["kind"] == "DeclStmt":
                    self.declarar(init.get("inner", []), linea)
            if cond:
                self.condicion(cond, linea)
            if inc:
                self.condicion(inc, linea)
            self.cuerpo_de(cuerpo)
            self.ambitos.pop()
        elif k in ("CaseStmt", "DefaultStmt"):
            # The label has no stop; the statement it labels does.
            self.sentencia(n["inner"][-1])
        elif k in ("BreakStmt", "ContinueStmt") or not k.endswith("Stmt"):
            c.poner(inicio(n), self.sonda_en(n) + "; ", orden=5)
            self.expresiones(n)
        else:
            c.rechazar(inicio(n), NOMBRES.get(k, "un " + k))

    def expresiones(self, n):
        """Wraps new and delete so the probes know which nodes a call made and
        released; refuses lambdas and statement expressions."""
        if not n:
            return
        k = n.get("kind", "")
        if k in ("LambdaExpr", "StmtExpr"):
            self.copia.rechazar(inicio(n), NOMBRES[k])
        if k == "CXXNewExpr":
            self.copia.poner(inicio(n), R + "nuevo(", orden=2)
            self.copia.poner(fin(n), ")", orden=-2)
        if k == "CXXDeleteExpr":
            operando = n["inner"][0]
            self.copia.poner(inicio(operando), R + "liberado(", orden=2)
            self.copia.poner(fin(operando), ")", orden=-2)
        for h in n.get("inner", []) or []:
            self.expresiones(h)


def nombre_completo(decl, clase_de):
    padre = clase_de.get(decl.get("parentDeclContextId"))
    return (padre + "::" if padre else "") + decl["name"]


def generar(ruta, clang, entradas, saltadas):
    with open(ruta, "rb") as f:
        texto = f.read()
    hecho = subprocess.run(
        [clang, "-std=c++17", "-Xclang", "-ast-dump=json", "-fsyntax-only", ruta],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if hecho.returncode != 0:
        # The compiler's own message names the file and line; the copy,
        # without probes, makes the build say it again.
        for linea in hecho.stderr.decode("utf-8", "replace").splitlines():
            error = re.match(r"(.*?):(\d+):\d+: (?:fatal )?error: (.*)", linea)
            if error:
                raise Rechazo("%s:%s: el programa no compila (clang++ dice: %s)" % (
                    os.path.basename(error.group(1)), error.group(2), error.group(3)))
        raise Rechazo("%s: el programa no compila (clang++ terminó con estado %d)" % (
            os.path.basename(ruta), hecho.returncode))
    arbol = json.loads(hecho.stdout)
    copia = Copia(os.path.basename(ruta), texto)
    # Only the file's own declarations: clang names a file when it changes.
    archivo, propias = None, []
    for n in arbol["inner"]:
        archivo = n.get("loc", {}).get("file", archivo)
        if archivo is not None and os.path.samefile(archivo, ruta) and n.get("range"):
            propias.append(n)
    clase_de, funciones, nodo, lista_decl = {}, [], None, None
    for n in propias:
        if n["kind"] == "CXXRecordDecl" and "inner" in n:
            clase_de[n["id"]] = n["name"]
            if n["name"] == "Nodo":
                nodo = n
            if n["name"] == "Lista":
                lista_decl = n
            for m in n["inner"]:
                if m["kind"] in ("CXXMethodDecl", "CXXConstructorDecl", "CXXDestructorDecl"):
                    funciones.append((n["name"] + "::" + m["name"], m))
        elif n["kind"] in ("FunctionDecl", "CXXMethodDecl", "CXXDestructorDecl",
                           "CXXConstructorDecl"):
            funciones.append((None, n))
    if nodo is None:
        raise Rechazo("%s: no hay un struct o class Nodo" % copia.ruta)
    llave = texto.index(b"{", nodo["loc"]["offset"])
    copia.poner(llave + 1, " friend struct %sAcceso;" % R)
    miembros = miembros_de(lista_decl)
    if lista_decl is not None:
        llave = texto.index(b"{", lista_decl["loc"]["offset"])
        copia.poner(llave + 1, " friend struct TrazaMiembros;")

    for nombre, decl in funciones:
        if nombre is None:
            nombre = nombre_completo(decl, clase_de)
        if not any(n["kind"] == "CompoundStmt" for n in decl.get("inner", [])):
            continue  # a declaration, or defaulted or deleted
        entrada, saltada = nombre in entradas, nombre in saltadas
        if saltada and not entrada:
            continue
        clase = R + ("kSoloTrazada" if saltada else "kTrazable" if entrada else "kAnidada")
        lista = None
        for p in decl.get("inner", []):
            if p["kind"] == "ParmVarDecl" and p.get("type", {}).get("qualType") in ("Lista &", "Lista"):
                lista = p["name"] + "."
        if lista is None and nombre.startswith("Lista::"):
            lista = "this->"
        if entrada and lista is None:
            raise Rechazo("%s:%d: %s no recibe la lista" %
                          (copia.ruta, copia.linea(decl["loc"]["offset"]), nombre))
        try:
            Funcion(copia, decl, nombre, clase, lista).generar()
        except Macro as m:
            copia.rechazar(m.args[0] if m.args[0] is not None else decl["loc"]["offset"], "una macro")

    escrito = copia.escrito()
    # A byte order mark must not follow the #line (g++ would read it as a
    # stray character); the lines are shown without it, and without the
    # carriage returns of a Windows file, as gdb's driver reads them.
    bom = b"\xef\xbb\xbf"
    if escrito.startswith(bom):
        escrito = escrito[len(bom):]
    lineas = [l[:-1] if l.endswith(b"\r") else l for l in texto[len(bom):].split(b"\n")] \
        if texto.startswith(bom) else [l[:-1] if l.endswith(b"\r") else l for l in texto.split(b"\n")]
    tabla = ",\n".join('    "%s"' % literal(l) for l in lineas)
    cabecera = ("// Written by lineas/sondas/generar.py from %s: edit that file, not this.\n"
                "extern const %sArchivo sondaArchivo;\n"
                "static void sondaMiembros(const void* lista, %sMiembros& miembros);\n"
                "#line 1 \"%s\"\n" %
                (copia.ruta, R, R, os.path.abspath(ruta)))
    pie = ("\nconst char* const sondaLineas[] = {\n%s};\n"
           "const %sArchivo sondaArchivo = {\"%s\", sondaLineas, %d};\n"
           "static const %sOrigen sondaOrigen(\"%s\", %dULL, %dULL);\n" %
           (tabla, R, copia.ruta, len(lineas), R,
            literal(os.path.abspath(ruta).encode("utf-8")), len(texto), fnv1a(texto)))
    return (cabecera.encode("utf-8") + escrito + pie.encode("utf-8") +
            tabla_de_miembros(miembros, sondas=True))


# The integer types a member may have to be shown with its value.
ENTEROS = {"char", "signed char", "unsigned char", "short", "unsigned short", "int", "unsigned int",
           "long", "unsigned long", "long long", "unsigned long long", "int8_t", "uint8_t",
           "int16_t", "uint16_t", "int32_t", "uint32_t", "int64_t", "uint64_t", "size_t"}


def entero(tipo):
    tipo = re.sub(r"^const |^std::|\bconst$", "", tipo.strip()).strip()
    return re.sub(r"^std::", "", tipo) in ENTEROS


def miembros_de(lista):
    """Lista's members besides raiz and q that traza draws, in declaration
    order: (name, "puntero") for a Nodo*, (name, "entero") for an integer."""
    miembros = []
    for m in (lista or {}).get("inner", []):
        if m["kind"] != "FieldDecl" or m.get("name") in (None, "", "raiz", "q"):
            continue
        tipo = m.get("type", {})
        escrito = tipo.get("qualType", "")
        real = tipo.get("desugaredQualType", escrito)
        if re.match(r"^((struct|class) )?Nodo \*( const)?$", escrito):
            miembros.append((m["name"], "puntero"))
        elif entero(real) or entero(escrito):
            miembros.append((m["name"], "entero"))
    return miembros


def tabla_de_miembros(miembros, sondas=False):
    """The table the core reads of Lista's members: node pointers first, then
    integers, each in declaration order. Its own friend lets it read a class's
    private members. With the probes, also what they read of them at a stop
    (sondaMiembros)."""
    punteros = ", ".join('{"%s", l.%s}' % (n, n) for n, k in miembros if k == "puntero")
    enteros = ", ".join('{"%s", static_cast<long long>(l.%s)}' % (n, n)
                        for n, k in miembros if k == "entero")
    return ("struct TrazaMiembros {\n"
            "    static std::vector<std::pair<const char*, Nodo*>> punteros(const Lista& l) {\n"
            "        (void)l;\n        return {%s};\n    }\n"
            "    static std::vector<std::pair<const char*, long long>> enteros(const Lista& l) {\n"
            "        (void)l;\n        return {%s};\n    }\n%s"
            "};\n%s" % (punteros, enteros, de_las_sondas(miembros) if sondas else "",
                         "static void sondaMiembros(const void* lista, %sMiembros& miembros) {\n"
                         "    TrazaMiembros::sondas(lista, miembros);\n}\n" % R if sondas else "")
            ).encode("utf-8")


def de_las_sondas(miembros):
    """TrazaMiembros::sondas: the members' fields and values, for a stop."""
    leidos = "".join("        m.%s(\"%s\", %sl.%s);\n" % ("puntero" if k == "puntero" else "entero", n,
                                                        "&" if k == "puntero" else "", n)
                     for n, k in sorted(miembros, key=lambda m: m[1] != "puntero"))
    return ("    static void sondas(const void* p, %sMiembros& m) {\n"
            "        const Lista& l = *static_cast<const Lista*>(p);\n"
            "        (void)l;\n        (void)m;\n%s    }\n" % (R, leidos))


def sin_sondas(ruta, motivo):
    """The program as it is, and the reason it has no probes."""
    with open(ruta, "rb") as f:
        texto = f.read()
    return ("// Written by lineas/sondas/generar.py from %s, without probes: %s\n"
            "#line 1 \"%s\"\n" % (os.path.basename(ruta), motivo, os.path.abspath(ruta))
            ).encode("utf-8") + texto + (
            "\nstatic const %sSinSondas sondaRechazo(\"%s\");\n" %
            (R, literal(motivo.encode("utf-8")))).encode("utf-8") + tabla_de_miembros([])


def fnv1a(datos):
    """The 64-bit FNV-1a hash, as sondas.cpp computes it of the file."""
    h = 0xCBF29CE484222325
    for b in datos:
        h = ((h ^ b) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def literal(linea):
    """A line's bytes as the inside of a C++ string literal."""
    escrito = ""
    for b in linea:
        if b in (0x22, 0x5C) or b < 0x20 or b >= 0x7F or b == 0x3F:
            escrito += "\\%03o" % b
        else:
            escrito += chr(b)
    return escrito


def main():
    argumentos = sys.argv[1:]
    tabla = OPERACIONES
    if argumentos[:1] == ["--operaciones"] and len(argumentos) > 1:
        tabla, argumentos = argumentos[1], argumentos[2:]
    if len(argumentos) not in (2, 3):
        sys.exit("uso: generar.py [--operaciones OPERACIONES.def] PROGRAMA.cpp COPIA.cpp [CLANG++]")
    programa, destino = argumentos[0], argumentos[1]
    entradas, saltadas = leer_tabla(tabla)
    try:
        escrito = generar(programa, argumentos[2] if len(argumentos) == 3 else "clang++",
                          entradas, saltadas)
    except Rechazo as e:
        # The program is still built, as it is and without probes, so that
        # its tests run; traza --lineas then says why it has no stops.
        print("generar.py: %s; traza --lineas no lo seguirá sin --depurador gdb" % e,
              file=sys.stderr)
        escrito = sin_sondas(programa, str(e))
    with open(destino + ".tmp", "wb") as f:
        f.write(escrito)
    os.replace(destino + ".tmp", destino)


if __name__ == "__main__":
    main()
