# Copies the page's files from FUENTE (web/) to PAGINA (build-web/pagina),
# removes any other file there (left by an older build: the committed page
# must not take it), and prints the folder's size, which must stay within
# 1.5 MB.
cmake_minimum_required(VERSION 3.22)
set(propios index.html estilo.css temas.css
    estado.js campo.js pasos.js trazar.js enlace.js programas.js inicio.js)
set(modulos motor.js enlacepr.js enlacecl.js)  # written there by the build
foreach(archivo IN LISTS propios)
  if(EXISTS "${FUENTE}/${archivo}")
    file(COPY "${FUENTE}/${archivo}" DESTINATION "${PAGINA}")
  else()
    message(WARNING "web/${archivo} is missing: the page is incomplete")
  endif()
endforeach()
file(GLOB archivos "${PAGINA}/*")
set(total 0)
foreach(archivo IN LISTS archivos)
  get_filename_component(nombre "${archivo}" NAME)
  if(nombre IN_LIST propios OR nombre IN_LIST modulos)
    file(SIZE "${archivo}" bytes)
    math(EXPR total "${total} + ${bytes}")
  else()
    file(REMOVE_RECURSE "${archivo}")
    message(STATUS "Removed ${nombre} from ${PAGINA}: it is not part of the page")
  endif()
endforeach()
math(EXPR kb "${total} / 1024")
message(STATUS "The page, ${PAGINA}: ${total} bytes (${kb} KiB)")
if(total GREATER 1572864)
  message(FATAL_ERROR "The page is larger than 1.5 MB")
endif()
