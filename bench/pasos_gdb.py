# gdb's own stepping of the lines that traza --lineas shows, for
# bench/lineas.sh: traza-lineas.py's steps, breakpoints and skips, run by
# its own functions, with each stop only counted, nothing read or written.
# What traza-lineas.py takes beyond this is what reading the list costs.
#   TRAZA_LINEAS_SALIDA=... TRAZA_LINEAS_OPERACIONES=... \
#       gdb -nx -batch -q -x bench/pasos_gdb.py build/traza-objetivo
import os
import types

import gdb

# The driver beside traza-objetivo, loaded as a module (its name has a hyphen).
ruta = os.path.join(os.path.dirname(gdb.selected_inferior().progspace.filename), "traza-lineas.py")
lineas = types.ModuleType("lineas")
with open(ruta, encoding="utf-8") as archivo:
    exec(compile(archivo.read(), ruta, "exec"), lineas.__dict__)


def contar(llamada, frame):
    lineas.paradas += 1


lineas.Llamada.parada = contar
try:
    lineas.principal()
    lineas.escribir("paradas", lineas.paradas)
finally:
    lineas.salida.close()
