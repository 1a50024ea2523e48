# gdb's own stepping of the lines that traza --lineas shows, for
# bench/lineas.sh: traza-lineas.py's steps, breakpoints and skips, run by
# its own functions, with each stop only counted, nothing read or written.
# What traza-lineas.py takes beyond this is what reading the list costs.
#   TRAZA_LINEAS_SALIDA=... TRAZA_LINEAS_OPERACIONES=... \
#       gdb -nx -batch -q -x bench/pasos_gdb.py build/traza-objetivo
import importlib.util
import os

import gdb

ruta = os.path.join(os.path.dirname(gdb.selected_inferior().progspace.filename), "traza-lineas.py")
especificacion = importlib.util.spec_from_file_location("lineas", ruta)
lineas = importlib.util.module_from_spec(especificacion)
especificacion.loader.exec_module(lineas)


def contar(llamada, frame):
    lineas.paradas += 1


lineas.Llamada.parada = contar
try:
    lineas.principal()
    lineas.escribir("paradas", lineas.paradas)
finally:
    lineas.salida.close()
