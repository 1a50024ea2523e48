// The errno table (motivos.h).
#include "motivos.h"

#include <cerrno>
#include <string>

namespace traza {

// The phrases come back in lower case and without a full stop, since the caller sets them inside a
// sentence of its own. The errno arrives by value, so the caller must have copied it before
// another library call could overwrite it. Two labels of equal value would not compile, which
// matters when adding a case that some systems define as an alias.
std::string porQue(int error) {
    switch (error) {
        // A call can fail without setting errno; without this case the default would speak of
        // error number 0.
        case 0:
            return "el sistema no dijo por qué";
        case ENOSPC:
            return "no queda espacio en el disco";
#ifdef EDQUOT
        case EDQUOT:
            return "no queda espacio en tu cuota del disco";
#endif
        case EFBIG:
            return "el archivo pasa del tamaño que el sistema permite";
        case EPIPE:
            return "el programa que la leía la cerró";
        case EBADF:
            return "está cerrada";
        case ENOENT:
            return "la carpeta no existe";
        case ENOTDIR:
            return "no es una carpeta";
        case EISDIR:
            return "es una carpeta";
        case EEXIST:
            return "ya existe";
        case EACCES:
        case EPERM:
            return "no hay permiso";
        case EROFS:
            return "es de solo lectura";
        case ENAMETOOLONG:
            return "el nombre es demasiado largo";
#ifdef ELOOP
        case ELOOP:
            return "hay demasiados enlaces simbólicos en el camino";
#endif
        case EMFILE:
        case ENFILE:
            return "hay demasiados archivos abiertos";
        case ENOMEM:
            return "no queda memoria";
        case EIO:
            return "el disco dio un error al leer o escribir";
        // EBUSY falls through to the return below, which stands outside the #ifdef so that it
        // still has one where ETXTBSY is not defined.
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return "está en uso";
        case ENOEXEC:
            return "no es un programa que este sistema pueda ejecutar";
        case E2BIG:
            return "los argumentos son demasiado largos";
        case EAGAIN:
            return "el sistema no tiene recursos libres ahora; prueba otra vez";
        case EINTR:
            return "una señal lo interrumpió";
        case EXDEV:
            return "está en otro disco";
        case ENXIO:
        case ENODEV:
            return "el dispositivo no existe";
        case EINVAL:
            return "el sistema no lo admite ahí";
        // Also takes the errnos whose #ifdef left them out; an unlisted 200 ends in "número 200".
        default:
            return "el sistema dio el error número " + std::to_string(error);
    }
}

}  // namespace traza
