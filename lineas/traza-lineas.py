# traza --lineas: gdb runs traza-objetivo (traza's core built -O0 -g) under
# this script, which stops before every line that the programs' own functions
# run inside each traced call and writes, for each stop, where it is, where
# the list's pointers and the function's node pointers point, the list's own
# integers, and what the function's Nodo** point at.
#
# The records, and the TRAZA_LINEAS_* variables that traza passes in the
# environment (an argument would be split at its spaces by gdb), are stated
# in docs/arquitectura.md, "The stop records"; nucleo/paradas.cpp reads them.
import os
import re
import struct
import sys

import gdb

# The programs' functions whose lines a reader follows (the traced calls), and
# those stepped over (the one-line accessors, vacia when another calls it, the
# constructors), as traza names them from its table of the operations
# (operaciones.def); the standard library and traza's own code are stepped
# over too.
ENTRADAS = os.environ["TRAZA_LINEAS_ENTRADAS"].split()
SALTADAS = os.environ["TRAZA_LINEAS_SALTADAS"].split()
PROGRAMAS = ("enlacepr.cpp", "enlacecl.cpp")
MAS_NODOS = 100000  # a chain longer than this is cut: it can only be a fault

salida = open(os.environ["TRAZA_LINEAS_SALIDA"], "w", encoding="utf-8")
# For each program, Lista's other node pointers that held a released node's
# address when its last call began: traza-objetivo's core has no table of
# members, so the driver keeps what traza's core works out after each call.
colgantes_de = {}
TOPE = int(os.environ.get("TRAZA_LINEAS_TOPE", "0")) or None
fuentes = {}
paradas = 0


class Tope(Exception):
    """TOPE stops are recorded: the run goes no further."""


def escribir(*campos):
    salida.write("\t".join(map(str, campos)) + "\n")


def archivo_de(frame):
    """The program file a frame runs in, or None for any other code."""
    sal = frame.find_sal()
    if sal.symtab is None:
        return None
    nombre = os.path.basename(sal.symtab.filename)
    return nombre if nombre in PROGRAMAS else None


class Falta(Exception):
    """A program's file, whose lines the stops show, is not where the build saw it."""


def fuente(frame):
    """The lines of the file a frame runs in, and its continuation lines."""
    ruta = frame.find_sal().symtab.fullname()
    if ruta not in fuentes:
        try:
            # As the probes' copies show them: no byte order mark, no \r.
            with open(ruta, encoding="utf-8-sig", errors="replace") as f:
                texto = f.read()
        except OSError:
            raise Falta(os.path.normpath(ruta))
        fuentes[ruta] = (texto.split("\n"), continuaciones(texto))
        # gdb knows the lines as they were built: a file changed since then
        # shows other lines, so traza warns, through gdb's own output.
        objetivo = gdb.selected_inferior().progspace.filename
        if objetivo and os.path.getmtime(ruta) > os.path.getmtime(objetivo):
            print("traza-aviso\t" + os.path.normpath(ruta), flush=True)
    return fuentes[ruta]


def texto_de(frame, linea):
    lineas = fuente(frame)[0]
    return lineas[linea - 1] if 0 < linea <= len(lineas) else ""


PALABRA = re.compile(r"[A-Za-z_]\w*|\d[\w.']*")
CABECERAS = ("if", "while", "for", "switch")
# What may come just before a block's {; after anything else a { opens a
# list of values (Nodo{x, p}, = {1, 2}), part of the statement.
ANTES_DE_BLOQUE = (")", "else", "do", "const", "override", "noexcept", "{", "}", ";", ":")


def continuaciones(texto):
    """Each line that only continues a statement begun on an earlier line,
    with that line: g++ makes gdb stop on some of them, unevenly, and the
    stop is reported at the statement's first line. A statement ends at its
    ; or at a block's brace; the head of an if, while, for or switch at its
    closing parenthesis, else and do at themselves, a case label at its :."""
    lineas, linea, i, n = {}, 1, 0, len(texto)
    inicio = None  # the line where the statement now read began
    abiertos = []  # for each ( [ or { open: h (a head), p (an expression), b (a block)
    anterior, primera_de_la_sentencia, etiqueta = None, None, False
    vista = 0  # the last line whose first token was seen
    while i < n:
        c = texto[i]
        if c == "\n":
            linea += 1
            i += 1
            continue
        if c in " \t\r\f\v":
            i += 1
            continue
        if texto.startswith("//", i):
            i = texto.find("\n", i)
            i = n if i < 0 else i
            continue
        if texto.startswith("/*", i):
            fin = texto.find("*/", i)
            fin = n if fin < 0 else fin + 2
            linea += texto.count("\n", i, fin)
            i = fin
            continue
        if c == "#" and vista != linea:
            # A preprocessor line, with its continuations.
            while i < n and texto[i] != "\n":
                if texto.startswith("\\\n", i):
                    linea += 1
                    i += 1
                i += 1
            continue
        # A token: a line's first one inside a statement begun above
        # continues it.
        if vista != linea:
            vista = linea
            if inicio is not None and inicio < linea:
                lineas[linea] = inicio
        palabra = PALABRA.match(texto, i)
        if c in "\"'":
            j = i + 1
            while j < n and texto[j] != c and texto[j] != "\n":
                j += 2 if texto[j] == "\\" else 1
            token, i = c, j + 1
        elif palabra:
            token, i = palabra.group(), palabra.end()
        elif texto.startswith("::", i):
            token, i = "::", i + 2
        else:
            token, i = c, i + 1
        if token == "}":
            if abiertos and abiertos.pop() == "b":
                inicio, etiqueta = None, False
            anterior = token
            continue
        if inicio is None:
            inicio, primera_de_la_sentencia = linea, token
        if token in ("(", "["):
            abiertos.append("h" if token == "(" and anterior in CABECERAS and
                            all(a == "b" for a in abiertos) else "p")
        elif token == ")" or token == "]":
            if abiertos and abiertos.pop() == "h":
                inicio = None
        elif token == "{":
            if all(a == "b" for a in abiertos) and (
                    anterior in ANTES_DE_BLOQUE or anterior is None or inicio == linea and
                    primera_de_la_sentencia == "{" or
                    primera_de_la_sentencia in ("struct", "class", "union", "enum", "namespace")):
                abiertos.append("b")
                inicio = None
            else:
                abiertos.append("p")
        elif token == ";" and all(a == "b" for a in abiertos):
            inicio, etiqueta = None, False
        elif token in ("else", "do") and all(a == "b" for a in abiertos):
            inicio = None
        elif token in ("case", "default", "public", "private", "protected"):
            etiqueta = True
        elif token == ":" and etiqueta and all(a == "b" for a in abiertos):
            inicio, etiqueta = None, False
        anterior = token
    return lineas


def nombre_de(frame):
    funcion = frame.function()
    return funcion.name if funcion is not None else (frame.name() or "")


def es_asignador(frame):
    nombre = nombre_de(frame)
    return nombre.startswith("operator new") or nombre.startswith("operator delete")


def en_curso():
    """What traza's core says of the list's call now running: all that this
    script reads of the core, by this one name (encurso.h's LlamadaEnCurso)."""
    return gdb.parse_and_eval("traza::llamadaEnCurso")


def lado_de():
    """For a call of a program's function made by traza: the core's word on
    it; None for any other call (the lists' destructors at exit)."""
    llamada = en_curso()
    if int(llamada["programa"]) == 0:
        return None
    return llamada


def es_nodo(tipo):
    tipo = tipo.strip_typedefs()
    if tipo.code != gdb.TYPE_CODE_PTR:
        return False
    apuntado = tipo.target().strip_typedefs()
    return apuntado.code == gdb.TYPE_CODE_STRUCT and apuntado.name in ("pr::Nodo", "cl::Nodo")


def es_doble(tipo):
    """A Nodo** (exercise 5's enlace)."""
    tipo = tipo.strip_typedefs()
    return tipo.code == gdb.TYPE_CODE_PTR and es_nodo(tipo.target())


def es_entero(tipo):
    """An integer member, as the probes' generator takes them: no bool, enum
    or wide character."""
    tipo = tipo.strip_typedefs()
    return tipo.code == gdb.TYPE_CODE_INT and tipo.name not in (
        "wchar_t", "char8_t", "char16_t", "char32_t")


FORMATOS = {(1, True): "b", (1, False): "B", (2, True): "h", (2, False): "H", (4, True): "i",
            (8, True): "q", (4, False): "I", (8, False): "Q"}


def campos_de(tipo):
    """A struct's data members, in declaration order (static ones have no bitpos)."""
    return [c for c in tipo.fields() if hasattr(c, "bitpos") and c.name and not c.is_base_class]


def disposicion(tipo, *nombres):
    """Unpacks the named fields of a struct's bytes, named in the order
    they lie in memory."""
    campos = {c.name: c for c in campos_de(tipo)}
    formato, donde = "<" if sys.byteorder == "little" else ">", 0
    for nombre in nombres:
        campo = campos[nombre]
        if campo.bitpos // 8 < donde:
            raise gdb.GdbError("traza-lineas: %s no sigue a los campos anteriores" % nombre)
        formato += "x" * (campo.bitpos // 8 - donde)
        codigo = campo.type.strip_typedefs().code
        signo = codigo == gdb.TYPE_CODE_INT and campo.type.is_signed
        formato += FORMATOS[(campo.type.sizeof, signo)]
        donde = campo.bitpos // 8 + campo.type.sizeof
    return struct.Struct(formato)


class Memoria:
    """The traced list and its nodes read as raw bytes, laid out as gdb's
    types say: at a stop, the list in one read and the chain in one more (the
    span its nodes took at the last stop), where gdb.Value would read each
    field of each node apart. This reading was most of the driver's time."""

    # The nodes lie among traza's own blocks, some 600 bytes apart (100 nodes
    # span 63 KB): one read of the span is far faster than one per node.
    # Wider than this, they are read node by node.
    ZONA = 1 << 22

    def __init__(self, lista):
        tipo = lista.type.strip_typedefs()
        if lista.address is None:
            raise gdb.GdbError("traza-lineas: la lista no está en memoria")
        self.inferior = gdb.selected_inferior()
        self.lista = int(lista.address)
        self.tam_lista = tipo.sizeof
        # Lista's fields read from its type: raiz and q, and the student's own
        # (every other node pointer, then every integer, in declaration order).
        campos = campos_de(tipo)
        propios = [c for c in campos if c.name not in ("raiz", "q")]
        self.punteros = [c.name for c in propios if es_nodo(c.type)]
        self.enteros = [c.name for c in propios if es_entero(c.type)]
        # Where each node pointer field lies, for what a Nodo** points at.
        self.campo = {c.name: c.bitpos // 8 for c in campos if es_nodo(c.type)}
        leidos = sorted(["raiz", "q"] + self.punteros + self.enteros,
                        key=lambda n: next(c.bitpos for c in campos if c.name == n))
        self.sin_signo = {c.name: 1 << (8 * c.type.sizeof) for c in propios if es_entero(c.type)
                          and c.type.sizeof == 8 and not c.type.strip_typedefs().is_signed}
        self.orden = leidos
        self.lista_de = disposicion(tipo, *leidos).unpack_from
        nodo = tipo["raiz"].type.strip_typedefs().target().strip_typedefs()
        self.tam = nodo.sizeof
        self.nodo_de = disposicion(nodo, "info", "prox").unpack_from
        self.prox = next(c.bitpos // 8 for c in campos_de(nodo) if c.name == "prox")
        self.zona = None  # (start, end) of the chain's nodes at the last stop
        self.ultima = None  # (raiz, start, bytes, chain) of the last chain read whole from them

    def leer(self, direccion, tam):
        return self.inferior.read_memory(direccion, tam).tobytes()

    def campos(self):
        """Each of the list's fields read (raiz, q and the student's own), by name."""
        valores = dict(zip(self.orden, self.lista_de(self.leer(self.lista, self.tam_lista))))
        for nombre, modulo in self.sin_signo.items():
            if valores[nombre] >= modulo // 2:
                valores[nombre] -= modulo  # as the probes' long long holds it
        return valores

    def nodo(self, direccion):
        """A node's info and prox; gdb.MemoryError where it cannot be read."""
        return self.nodo_de(self.leer(direccion, self.tam))

    def cadena(self, raiz):
        """The chain from raiz: each node's index by its address, and the
        valores record. Most stops change no node: the same raiz and the
        same bytes, where all the chain lay, give the same chain."""
        datos, inicio, fin = b"", 0, 0
        if self.zona is not None and self.zona[1] - self.zona[0] <= self.ZONA:
            inicio, fin = self.zona
            try:
                datos = self.leer(inicio, fin - inicio)
            except gdb.MemoryError:
                inicio = fin = 0
            if self.ultima is not None and self.ultima[:3] == (raiz, inicio, datos):
                return self.ultima[3]
        nodos, valores, todos = [], [], True
        p = raiz
        while p and len(nodos) < MAS_NODOS:
            nodos.append(p)
            if inicio <= p and p + self.tam <= fin:
                info, p = self.nodo_de(datos, p - inicio)
            else:
                info, p = self.nodo(p)
                todos = False
            valores.append(info)
        cadena = ({d: i for i, d in enumerate(nodos)}, "\t".join(["valores", *map(str, valores)]))
        self.ultima = (raiz, inicio, datos, cadena) if todos and datos else None
        if nodos:
            self.zona = (min(nodos), max(nodos) + self.tam)
        return cadena


bloques = {}


def punteros_de(bloque):
    """From a block out to its function's: each block and its node
    pointers and Nodo** (the symbol, whether it is an argument, whether it is
    a Nodo**), in gdb's order. The same for every stop in the block, so
    worked out once."""
    clave = (bloque.start, bloque.end)
    if clave not in bloques:
        cadena = []
        while bloque is not None:
            cadena.append((bloque, [(s, s.is_argument, es_doble(s.type)) for s in bloque
                                    if s.name != "this" and (s.is_argument or s.is_variable)
                                    and (es_nodo(s.type) or es_doble(s.type))]))
            if bloque.function is not None:
                break
            bloque = bloque.superblock
        bloques[clave] = cadena
    return bloques[clave]


class Llamada:
    """One traced call of a program's function, from its first line to its
    return, and the frames of the program's functions it has entered."""

    def __init__(self, base, llamada):
        self.paso = int(llamada["paso"])
        self.programa = llamada["programa"].string()
        self.base = base
        # pr's functions take the list by reference (imprimir and vacia by
        # value, which they do not change); cl's are its members.
        lista = base.read_var("lista") if self.programa == "enlacepr" else base.read_var("this")
        codigo = lista.type.strip_typedefs().code
        if codigo == gdb.TYPE_CODE_REF:
            lista = lista.referenced_value()
        elif codigo == gdb.TYPE_CODE_PTR:
            lista = lista.dereference()
        self.memoria = Memoria(lista)
        self.marca = int(llamada["marca"]) or None
        self.anterior = int(llamada["colgante"])
        self.liberados = {}  # address: its release's number in the call, from 1
        self.bajas = 0
        # As traza's core decides after each call: a member still dangles if
        # it dangled and holds the same address, or if it holds a node that is
        # not in the chain. Such a member is released, even once a new node
        # takes its address, until the program writes it: name: (address,
        # its release's number, 0 before the call).
        campos = self.memoria.campos()
        cadena = self.memoria.cadena(campos["raiz"])[0] if campos["raiz"] else {}
        antes = colgantes_de.get(self.programa, {})
        colgantes_de[self.programa] = {
            n: campos[n] for n in self.memoria.punteros
            if campos[n] and (antes.get(n) == campos[n] or campos[n] not in cadena)}
        self.pegados = {n: (d, 0) for n, d in colgantes_de[self.programa].items()}
        self.marcos = []  # [frame, lines run, last stop line, last line gdb stopped at]

    def marco(self, frame):
        """What this call knows of one of its frames: the lines it has run,
        and the line of its last stop."""
        self.marcos = [m for m in self.marcos if m[0].is_valid()]
        for m in self.marcos:
            if m[0] == frame:
                return m
        self.marcos.append([frame, set(), None, None])
        return self.marcos[-1]

    def parada(self, frame):
        cruda = frame.find_sal().line
        marco = self.marco(frame)
        # A stop on a line that continues a statement is the statement's,
        # at its first line, unless the statement had its stop and has not
        # been left since (gdb may go from the first line to the next and
        # back again within one statement).
        primera = fuente(frame)[1]
        linea = primera.get(cruda, cruda)
        anterior, marco[3] = marco[3], cruda
        if anterior is not None and primera.get(anterior, anterior) == linea:
            return
        if marco[2] is not None:
            marco[1].add(marco[2])
        marco[2] = linea
        global paradas
        # One stop past the cap tells traza that the run was cut there.
        if TOPE is not None and paradas > TOPE:
            raise Tope()
        paradas += 1
        escribir("parada", self.paso, archivo_de(frame), linea, texto_de(frame, linea))

        campos = self.memoria.campos()
        raiz, q = campos["raiz"], campos["q"]
        self.direcciones, registro = {}, "valores"
        if raiz and not self.es_liberado(raiz):
            self.direcciones, registro = self.memoria.cadena(raiz)
        salida.write(registro + "\n")
        escribir("puntero", "raiz", self.donde(raiz))
        escribir("puntero", "q", self.donde(q))
        for nombre in self.memoria.punteros:
            escribir("miembro", nombre, self.donde_del_miembro(nombre, campos[nombre]))
        for nombre in self.memoria.enteros:
            escribir("entero", nombre, campos[nombre])
        # A called function's pointers are named with it: «p (de setProx)».
        de = "" if frame == self.base else " (de %s)" % nombre_de(frame).split("(")[0].split("::")[-1]
        for nombre, direccion, doble in self.locales(frame, marco[1]):
            if doble:
                escribir("enlace", nombre + de, self.destino(direccion))
            else:
                escribir("puntero", nombre + de, self.donde(direccion))

    def donde_del_miembro(self, nombre, direccion):
        pegado = self.pegados.get(nombre)
        if pegado is not None and direccion == pegado[0]:
            i = self.direcciones.get(direccion)
            return "liberado %d" % pegado[1] + ("" if i is None else " nodo %d" % i)
        self.pegados.pop(nombre, None)  # the program wrote it
        return self.donde(direccion)

    def destino(self, direccion):
        """What a Nodo** holding direccion points at: a DESTINO of the records."""
        if direccion == 0:
            return "nulo"
        for nombre, desde in self.memoria.campo.items():
            if direccion == self.memoria.lista + desde:
                return nombre if nombre in ("raiz", "q") else "miembro " + nombre
        i = self.direcciones.get(direccion - self.memoria.prox)
        return "otro" if i is None else "prox %d" % i

    def es_liberado(self, direccion):
        return direccion in self.liberados or (self.marca is not None and direccion == self.marca)

    def donde(self, direccion):
        if direccion == 0:
            return "nulo"
        if self.marca is not None and direccion == self.marca:
            direccion = self.anterior
            i = self.direcciones.get(direccion)
            return "liberado 0" if i is None else "liberado 0 nodo %d" % i
        if direccion in self.liberados:
            return "liberado %d" % self.liberados[direccion]
        if direccion in self.direcciones:
            return "nodo %d" % self.direcciones[direccion]
        try:
            info, prox = self.memoria.nodo(direccion)
        except gdb.MemoryError:
            return "liberado 0"  # unreadable, and not released in this call
        if prox == 0:
            return "fuera %d nulo" % info
        if prox in self.direcciones:
            return "fuera %d nodo %d" % (info, self.direcciones[prox])
        return "fuera %d fuera" % info

    def locales(self, frame, ejecutadas):
        """The node pointers of the running function, its arguments and the
        locals whose declaration has run in this call: before that, gdb
        reads whatever the stack held."""
        encontrados = []
        for bloque, simbolos in punteros_de(frame.block()):
            for simbolo, argumento, doble in simbolos:
                linea = fuente(frame)[1].get(simbolo.line, simbolo.line)
                if not argumento and linea not in ejecutadas:
                    continue
                if simbolo.name not in (e[0] for e in encontrados):
                    try:
                        encontrados.append((simbolo.name, int(frame.read_var(simbolo, bloque)),
                                            doble))
                    except gdb.error:
                        pass  # at a destructor's closing brace, its locals are gone
        return encontrados

    def asignador(self, frame):
        """Leaves an allocator's frame, noting what it released or gave."""
        nombre = nombre_de(frame)
        if nombre.startswith("operator delete"):
            argumentos = [s for s in frame.block() if s.is_argument]
            direccion = int(frame.read_var(argumentos[0])) if argumentos else 0
            if direccion and direccion not in self.liberados:
                self.bajas += 1
                self.liberados[direccion] = self.bajas
            gdb.execute("finish", to_string=True)
        else:
            gdb.execute("finish", to_string=True)
            dada = int(gdb.history(0))
            numero = self.liberados.pop(dada, None)
            if numero is not None:
                # A member still on that released node stays released.
                campos = self.memoria.campos()
                for nombre in self.memoria.punteros:
                    if campos[nombre] == dada:
                        self.pegados[nombre] = (dada, numero)


def seguir(llamada):
    """Steps through one traced call until it returns."""
    llamada.parada(gdb.selected_frame())
    while True:
        gdb.execute("step", to_string=True)
        while True:
            if not llamada.base.is_valid():
                return
            frame = gdb.selected_frame()
            if archivo_de(frame) is not None:
                break
            # Out of any other code: finish may land at the start of the
            # program's next line, which is then a stop, or in the middle of
            # the line that called it, which step ends.
            if es_asignador(frame):
                llamada.asignador(frame)
            else:
                gdb.execute("finish", to_string=True)
            frame = gdb.selected_frame()
            if archivo_de(frame) is None or frame.find_sal().pc == frame.pc():
                continue
            gdb.execute("step", to_string=True)
        if frame.find_sal().pc == frame.pc():
            llamada.parada(frame)


def vivo():
    inferior = gdb.selected_inferior()
    return inferior.pid != 0 and len(inferior.threads()) > 0


def principal():
    for orden in ("set pagination off", "set confirm off", "set startup-with-shell off",
                  "set print frame-info short-location"):
        gdb.execute(orden)
    for nombre in SALTADAS:
        gdb.execute("skip -function " + nombre, to_string=True)
    gdb.execute("skip -gfile /usr/*", to_string=True)
    entradas = [gdb.Breakpoint(nombre, internal=True) for nombre in ENTRADAS]
    try:
        # Not to_string: what gdb says when the start fails (a refused
        # ptrace, say) goes to its log, where traza looks for it.
        gdb.execute("run")
    except gdb.error as e:
        escribir("error", str(e).replace("\n", " "))
        return
    try:
        while vivo():
            frame = gdb.selected_frame()
            lado = lado_de() if archivo_de(frame) is not None else None
            if lado is not None:
                for b in entradas:
                    b.enabled = False
                seguir(Llamada(frame, lado))
                for b in entradas:
                    b.enabled = True
            gdb.execute("continue", to_string=True)
    except Tope:
        gdb.execute("kill", to_string=True)
        escribir("fin")
        return
    except Falta as falta:
        gdb.execute("kill", to_string=True)
        escribir("error", "no está %s, el archivo del programa cuyas líneas muestra --lineas "
                 "(lo lee del árbol donde se compiló traza)" % falta.args[0])
        return
    # A run that did not reach its end is no trace: a signal, or a status
    # other than 0 (traza-objetivo's usage message, a file it cannot open).
    estado = gdb.convenience_variable("_exitcode")
    if estado is None:
        senal = gdb.convenience_variable("_exitsignal")
        escribir("error", "traza-objetivo terminó por la señal %s" % senal)
    elif int(estado) != 0:
        escribir("error", "traza-objetivo terminó con estado %d" % int(estado))
    else:
        escribir("fin")


# Run by gdb's -x as the main script; bench/pasos_gdb.py imports it instead.
if __name__ == "__main__":
    try:
        principal()
    finally:
        salida.close()
