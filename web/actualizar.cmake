# Replaces DESTINO (the repository's pagina/) with the files of the page just
# built in PAGINA, so that no file of an older build stays behind.
file(GLOB viejos "${DESTINO}/*")
if(viejos)
  file(REMOVE ${viejos})
endif()
file(GLOB archivos "${PAGINA}/*")
file(COPY ${archivos} DESTINATION "${DESTINO}")
message(STATUS "The page in the repository, ${DESTINO}, is this build's: commit it")
