# Writes PAGINA/lineas.js: the stops that traza --lineas recorded natively
# under gdb for every example (RAIZ/docs/lineas/*.json, each a JavaScript
# literal as it stands), and the text of both programs' files, for the page
# to play a call line by line. The files' bytes travel as %XX escapes, so no
# character in them needs quoting.
file(GLOB grabaciones "${RAIZ}/docs/lineas/*.json")
set(js "// Made by the web build from docs/lineas/*.json and the programs' files.\n")
string(APPEND js "var lineasGrabadas = {\n  grabaciones: [\n")
foreach(grabacion IN LISTS grabaciones)
  file(READ "${grabacion}" json)
  string(APPEND js "${json},\n")
endforeach()
string(APPEND js "  ],\n  fuentes: {\n")
foreach(programa enlacepr enlacecl)
  file(READ "${RAIZ}/${programa}/${programa}.cpp" bytes HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "%\\1" bytes "${bytes}")
  string(APPEND js "    \"${programa}.cpp\": decodeURIComponent(\"${bytes}\"),\n")
endforeach()
string(APPEND js "  }\n};\n")
file(WRITE "${PAGINA}/lineas.js" "${js}")
