// The line reader: one operation per line, its value (if it takes one) after
// it, separated by any amount of blank space; what follows a # is a comment.
// Its messages are what a beginner reads first, so a near-miss gets the right
// name, and whatever was typed (or whatever a binary file holds) is quoted
// short and escaped.
#include "lectura.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace traza {

namespace {

struct Nombre {
    const char* texto;
    Operacion operacion;
    bool llevaValor;
    const char* ayuda;
};

const Nombre nombres[] = {
#define OPERACION(nombre, llevaValor, enlacepr, enlacecl, ayuda) \
    {#nombre, Operacion::nombre, llevaValor, ayuda},
#include "operaciones.def"
};

struct NombreDeComando {
    const char* texto;
    Comando comando;
    const char* ayuda;
};

const NombreDeComando comandos[] = {
    {"ayuda", Comando::ayuda, "escribe esta lista de operaciones"},
    {"salir", Comando::salir, "termina, como el fin de la entrada"}};

// Words a beginner may try for a command, with the one meant.
const char* const parecidos[][2] = {
    {"exit", "salir"}, {"quit", "salir"}, {"help", "ayuda"}, {"?", "ayuda"}};

const Nombre& nombreDeLa(Operacion operacion) {
    return *std::find_if(std::begin(nombres), std::end(nombres),
                         [&](const Nombre& n) { return n.operacion == operacion; });
}

// Characters that a terminal does not show, or shows as a plain space, or
// that reorder or redraw the text around them.
bool invisible(char32_t c) {
    return (c >= 0x80 && c <= 0xa0) || c == 0xad || (c >= 0x200b && c <= 0x200f) ||
           (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff;
}

// Accents, which a beginner may type or may leave out, only combine.
bool combinante(char32_t c) { return c >= 0x300 && c <= 0x36f; }

std::string hex(const char* formato, unsigned valor) {
    char texto[16];
    std::snprintf(texto, sizeof texto, formato, valor);
    return texto;
}

constexpr std::size_t kColumnasCitadas = 40;

// citar's text, without the quotation marks. The limit counts columns as
// shown, so that a binary file's escapes stay as short as plain text.
std::string escaparParaMensaje(const std::string& texto) {
    std::string cita;
    std::size_t columnas = 0;
    for (std::size_t i = 0; i < texto.size();) {
        const Caracter c = caracterEn(texto, i);
        const unsigned char byte = static_cast<unsigned char>(texto[i]);
        std::string visto;
        if (c.bytes == 0) {
            visto = hex("\\x%02x", byte);
        } else if (c.codigo == '\t') {
            visto = "\\t";
        } else if (c.codigo == '\n') {
            visto = "\\n";
        } else if (c.codigo == '\r') {
            visto = "\\r";
        } else if (c.codigo == '\\') {
            visto = "\\\\";
        } else if (c.codigo < 0x20 || c.codigo == 0x7f) {
            visto = hex("\\x%02x", byte);
        } else if (invisible(c.codigo)) {
            visto = hex("\\u{%04x}", static_cast<unsigned>(c.codigo));
        }
        // A character shown as is takes one column, and a combining accent
        // none, so that it stays with its letter.
        const std::size_t ancho = !visto.empty() ? visto.size() : combinante(c.codigo) ? 0 : 1;
        if (columnas + ancho > kColumnasCitadas) {
            cita += "…";
            break;
        }
        if (visto.empty()) {
            cita.append(texto, i, c.bytes);
        } else {
            cita += visto;
        }
        columnas += ancho;
        i += c.bytes == 0 ? 1 : c.bytes;
    }
    return cita;
}

// The word as it is compared with the names: lower case, without accents,
// control bytes or invisible characters, any other character or stray byte
// as one byte that no name holds.
std::string plegar(const std::string& palabra) {
    // Latin-1's letters from U+00C0 (upper case) and U+00E0 (lower case).
    const char* const sinAcento = "aaaaaaaceeeeiiiidnooooo\x01ouuuuy\x01s";
    const char kOtro = '\x01';
    std::string plegada;
    for (std::size_t i = 0; i < palabra.size();) {
        const Caracter c = caracterEn(palabra, i);
        i += c.bytes == 0 ? 1 : c.bytes;
        if (c.bytes == 0) {
            plegada += kOtro;
        } else if (c.codigo < 0x80) {
            const char letra = static_cast<char>(c.codigo);
            if (letra >= 'A' && letra <= 'Z') {
                plegada += static_cast<char>(letra - 'A' + 'a');
            } else if (c.codigo >= 0x20 && c.codigo != 0x7f) {
                plegada += letra;
            }
        } else if (c.codigo >= 0xc0 && c.codigo <= 0xff) {
            plegada += sinAcento[c.codigo & 0x1f];
        } else if (!invisible(c.codigo) && !combinante(c.codigo)) {
            plegada += kOtro;
        }
    }
    return plegada;
}

// How many characters to insert, delete, replace or swap with the next to
// turn a into b.
std::size_t distancia(const std::string& a, const std::string& b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); i++) {
        for (std::size_t j = 0; j <= b.size(); j++) {
            if (i == 0 || j == 0) {
                d[i][j] = i + j;
                continue;
            }
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                                d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

// The name that the word most likely meant, or null when none is close: the
// same name but for case and accents, or one or two typos away (one for the
// short names), and no other name as close.
const char* quisoDecir(const std::string& palabra) {
    const std::string plegada = plegar(palabra);
    for (const auto& parecido : parecidos) {
        if (plegada == parecido[0]) {
            return parecido[1];
        }
    }
    std::vector<const char*> candidatos;
    for (const Nombre& n : nombres) {
        candidatos.push_back(n.texto);
    }
    for (const NombreDeComando& c : comandos) {
        candidatos.push_back(c.texto);
    }
    const char* mejor = nullptr;
    std::size_t menor = 0;
    bool empate = false;
    for (const char* candidato : candidatos) {
        const std::string nombre = plegar(candidato);
        const std::size_t tolerancia = nombre.size() <= 5 ? 1 : 2;
        // Lengths that far apart need more edits: no need to count them.
        if (plegada.size() > nombre.size() + tolerancia ||
            nombre.size() > plegada.size() + tolerancia) {
            continue;
        }
        const std::size_t d = distancia(plegada, nombre);
        if (d > tolerancia) {
            continue;
        }
        if (mejor == nullptr || d < menor) {
            mejor = candidato;
            menor = d;
            empate = false;
        } else if (d == menor) {
            empate = true;
        }
    }
    return empate ? nullptr : mejor;
}

// The message for a first word that names nothing. Three slips keep their
// value in the suggestion: the calls as the trace writes them,
// «insPrimero(5,» and «list.insPrimero(5);» (whatever stands before a dot is
// left out), and the value stuck to the name, «insPrimero5».
std::string noEsUnaOperacion(const std::string& palabra) {
    const std::string inicio = citar(palabra) + " no es una operación";
    std::size_t corte = palabra.find('(');
    const std::size_t punto = palabra.rfind('.', corte);
    const std::size_t desde = punto == std::string::npos ? 0 : punto + 1;
    std::string valor;
    if (corte != std::string::npos) {
        const std::string dentro = palabra.substr(corte + 1);
        valor = dentro.substr(0, dentro.find_first_of(",)"));
    } else {
        // Past the last character that is not a digit; 0 when all are.
        corte = palabra.find_last_not_of("0123456789") + 1;
        if (corte > 0 && corte < palabra.size()) {
            if (palabra[corte - 1] == '-' || palabra[corte - 1] == '+') {
                corte--;
            }
            valor = palabra.substr(corte);
        } else {
            corte = std::string::npos;
        }
    }
    const char* nombre =
        quisoDecir(palabra.substr(desde, corte == std::string::npos ? corte : corte - desde));
    if (nombre == nullptr) {
        std::string todas;
        const std::size_t cuantas = std::size(nombres);
        for (std::size_t i = 0; i < cuantas; i++) {
            todas += std::string(i == 0 ? "" : i == cuantas - 1 ? " y " : ", ") + nombres[i].texto;
        }
        return inicio + ": las operaciones son " + todas;
    }
    std::string sugerencia = nombre;
    const auto operacion = std::find_if(std::begin(nombres), std::end(nombres),
                                        [&](const Nombre& n) { return sugerencia == n.texto; });
    if (operacion != std::end(nombres) && operacion->llevaValor && !valor.empty()) {
        sugerencia += " " + escaparParaMensaje(valor);
    }
    return inicio + "; ¿quisiste decir " + sugerencia + "?";
}

// Whether the word holds what an arrow or another special key sends at a
// terminal, which only a build without libedit lets through (or an editor,
// or a copied terminal session, into a file): an escape byte
// that starts the word or a sequence («\x1b[D», «\x1bOD»). Quoted, its bytes
// would only confuse.
bool llevaTecla(const std::string& palabra) {
    if (palabra[0] == '\x1b') {
        return true;
    }
    for (std::size_t i = palabra.find('\x1b'); i != std::string::npos && i + 1 < palabra.size();
         i = palabra.find('\x1b', i + 1)) {
        if (palabra[i + 1] == '[' || palabra[i + 1] == 'O') {
            return true;
        }
    }
    return false;
}

}  // namespace

Caracter caracterEn(const std::string& texto, std::size_t i) {
    const auto byte = [&](std::size_t j) { return static_cast<unsigned char>(texto[j]); };
    const unsigned char primero = byte(i);
    if (primero < 0x80) {
        return {primero, 1};
    }
    std::size_t bytes = 0;
    char32_t codigo = 0;
    if (primero >= 0xc2 && primero <= 0xdf) {
        bytes = 2;
        codigo = primero & 0x1f;
    } else if (primero >= 0xe0 && primero <= 0xef) {
        bytes = 3;
        codigo = primero & 0x0f;
    } else if (primero >= 0xf0 && primero <= 0xf4) {
        bytes = 4;
        codigo = primero & 0x07;
    } else {
        return {0, 0};
    }
    if (texto.size() - i < bytes) {
        return {0, 0};
    }
    for (std::size_t j = i + 1; j < i + bytes; j++) {
        if ((byte(j) & 0xc0) != 0x80) {
            return {0, 0};
        }
        codigo = (codigo << 6) | (byte(j) & 0x3f);
    }
    const bool larga = (bytes == 3 && codigo < 0x800) || (bytes == 4 && codigo < 0x10000);
    if (larga || codigo > 0x10ffff || (codigo >= 0xd800 && codigo <= 0xdfff)) {
        return {0, 0};
    }
    return {codigo, bytes};
}

const char* nombreDe(Operacion operacion) { return nombreDeLa(operacion).texto; }

std::string citar(const std::string& texto) { return "«" + escaparParaMensaje(texto) + "»"; }

bool llevaValor(Operacion operacion) { return nombreDeLa(operacion).llevaValor; }

const char* ayudaDe(Operacion operacion) { return nombreDeLa(operacion).ayuda; }

const char* operaciones() {
    // Each name (and its X) indented in a column of 16, the help after it; a
    // help's next lines go on under its start.
    static const std::string texto = [] {
        const std::string sangria = "  ";
        const std::size_t columna = 16;
        std::string lineas;
        const auto linea = [&](std::string nombre, const char* ayuda) {
            nombre.resize(std::max(nombre.size() + 1, columna), ' ');
            lineas += sangria + nombre;
            for (const char* c = ayuda; *c != '\0'; c++) {
                lineas += *c == '\n' ? "\n" + std::string(sangria.size() + columna, ' ')
                                     : std::string(1, *c);
            }
            lineas += "\n";
        };
        for (const Nombre& n : nombres) {
            linea(std::string(n.texto) + (n.llevaValor ? " X" : ""), n.ayuda);
        }
        for (const NombreDeComando& c : comandos) {
            linea(c.texto, c.ayuda);
        }
        return lineas;
    }();
    return texto.c_str();
}

std::string ayuda() {
    return std::string("Las operaciones, una por línea (X es un entero de -32768 a 32767):\n") +
           operaciones();
}

std::string presentacion() {
    return std::string(
               "Una operación por línea, como «insPrimero 5»; «ayuda» las muestra;\n"
               "«salir» o ") +
           kTeclaDeFin + " termina.\n";
}

Leida leerLinea(std::istream& entrada, std::string& linea) {
    linea.clear();
    std::istream::sentry listo(entrada, true);
    if (!listo) {
        return Leida::fin;
    }
    std::streambuf& bytes = *entrada.rdbuf();
    for (;;) {
        std::char_traits<char>::int_type c;
        try {
            c = bytes.sbumpc();
        } catch (const std::ios_base::failure&) {
            // libstdc++'s file buffer throws when a read fails (EIO, as from
            // /proc/self/mem): the caller says so, as for any bad stream.
            entrada.setstate(std::ios::badbit);
            return Leida::fin;
        }
        if (c == std::char_traits<char>::eof()) {
            entrada.setstate(linea.empty() ? std::ios::eofbit | std::ios::failbit
                                           : std::ios::eofbit);
            return linea.empty() ? Leida::fin : Leida::linea;
        }
        if (c == '\n') {
            return Leida::linea;
        }
        if (linea.size() == kLargoDeLinea) {
            return Leida::larga;
        }
        linea += static_cast<char>(c);
    }
}

std::string lineaLarga(long numero) {
    return "traza: línea " + std::to_string(numero) + ": tiene más de " +
           std::to_string(kLargoDeLinea) +
           " bytes, y traza no lee líneas tan largas (una operación cabe en pocas letras); "
           "¿es un archivo de operaciones?";
}

Lectura leer(const std::string& linea) {
    // A byte order mark, as some Windows editors write, is not part of the
    // first word; a # starts a comment anywhere, even stuck to a value.
    const std::string bom = "\xef\xbb\xbf";
    const std::size_t inicio = linea.compare(0, bom.size(), bom) == 0 ? bom.size() : 0;
    std::istringstream palabras(linea.substr(inicio, linea.find('#', inicio) - inicio));
    std::vector<std::string> partes{std::istream_iterator<std::string>(palabras),
                                    std::istream_iterator<std::string>()};
    Lectura lectura;
    if (partes.empty()) {
        return lectura;
    }
    if (std::any_of(partes.begin(), partes.end(), llevaTecla)) {
        lectura.error =
            "la línea lleva lo que envía una flecha u otra tecla especial (\\x1b): en un archivo, "
            "bórralo; en la terminal, esta traza se compiló sin libedit y no edita la línea: "
            "escríbela otra vez sin flechas";
        return lectura;
    }
    const auto comando =
        std::find_if(std::begin(comandos), std::end(comandos),
                     [&](const NombreDeComando& c) { return partes[0] == c.texto; });
    const Nombre* nombre = std::find_if(std::begin(nombres), std::end(nombres),
                                        [&](const Nombre& n) { return partes[0] == n.texto; });
    if (comando == std::end(comandos) && nombre == std::end(nombres)) {
        lectura.error = noEsUnaOperacion(partes[0]);
        return lectura;
    }
    const bool conValor = nombre != std::end(nombres) && nombre->llevaValor;
    const std::size_t esperadas = conValor ? 2 : 1;
    if (partes.size() > esperadas) {
        lectura.error = citar(partes[0]) + (conValor ? " lleva un solo valor" : " no lleva valor") +
                        ": sobra " + citar(partes[esperadas]);
        return lectura;
    }
    if (comando != std::end(comandos)) {
        lectura.comando = comando->comando;
        return lectura;
    }
    Orden orden{nombre->operacion};
    if (conValor) {
        if (partes.size() < 2) {
            lectura.error = "falta el valor de " + citar(partes[0]);
            return lectura;
        }
        // from_chars takes an optional minus sign and decimal digits only, and
        // reports a value beyond 16 bits instead of wrapping it; a plus sign
        // before a digit is what a student writes for a positive number.
        const std::string& texto = partes[1];
        const char* inicio = texto.data();
        const char* fin = texto.data() + texto.size();
        if (texto.size() > 1 && texto[0] == '+' && texto[1] >= '0' && texto[1] <= '9') {
            inicio++;
        }
        const auto leido = std::from_chars(inicio, fin, orden.x);
        if (leido.ec == std::errc::result_out_of_range && leido.ptr == fin) {
            lectura.error = citar(texto) + " no es un valor de 16 bits (-32768 a 32767)";
            return lectura;
        }
        if (leido.ec != std::errc() || leido.ptr != fin) {
            lectura.error = citar(texto) + " no es un número entero, como 5, -3 o +3";
            // What follows a whole number, as in «5;» or «5)», copied from a call.
            if (leido.ec == std::errc() &&
                std::string(leido.ptr, fin).find_first_not_of(",;)") == std::string::npos) {
                lectura.error += ": sobra " + citar(std::string(leido.ptr, fin));
            }
            return lectura;
        }
    }
    lectura.orden = orden;
    return lectura;
}

}  // namespace traza
