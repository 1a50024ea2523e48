// traza's core, called directly: its line reader (good lines, near-misses,
// escaped and shortened quotes, and each bad line with its message and exit
// status), its diagrams in the situations that matter (the 80-column edges
// among them), and whole traces of both lists, a cursor left on a released
// node whose address a new node took included.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "../nucleo/comparacion.h"
#include "../nucleo/motivos.h"
#include "../nucleo/paradas.h"
#include "../nucleo/sesion.h"
#include "donde.h"
#include "texto.h"

namespace {

// What one whole trace leaves behind: the exit status that trazar returned, and its normal output
// and its error messages kept apart, so that a test can require one of them to be empty while it
// checks the other.
struct Resultado {
    int estado;
    std::string salida;
    std::string errores;
};

// Runs a complete trace over a text as if it were the input file. The streams are local to the
// call, so each trace starts from nothing and the tests cannot affect each other. It serves the
// tests that look only at the texts and the status; a test that needs the number of the failing
// line drives a Sesion itself.
Resultado trazarTexto(const std::string& texto) {
    std::istringstream entrada(texto);
    std::ostringstream salida;
    std::ostringstream errores;
    // The line source answers false at the end of the text, which is how trazar learns that no
    // lines are left. std::getline drops the \n but keeps a \r before it, so a line with a Windows
    // ending reaches the reader with its \r still on. A last line without \n is still delivered.
    const int estado = traza::trazar(
        [&](std::string& linea) { return static_cast<bool>(std::getline(entrada, linea)); }, salida,
        errores);
    return {estado, salida.str(), errores.str()};
}

// The last step of a trace: what follows its last empty line.
std::string ultimoPaso(const std::string& salida) {
    // Needs an output with at least one traced step, since the empty line being sought is the one
    // that separates a step from the one before. For the single line «vacia» the output is step 0,
    // an empty line and step 1, and the result starts at «1. vacia(lista);». Step 0 alone has no
    // empty line in it.
    return salida.substr(salida.rfind("\n\n") + 2);
}

// One row of the reader's table, in one of three forms. A good line has llamada set and error
// empty; a skipped line has llamada null and error empty; a bad line has error set, and then
// llamada is not looked at. The error is written without its «traza: línea 2: », which the test
// puts in front.
struct Linea {
    // A std::string and not a const char*, because some rows hold zero bytes. Those rows are
    // written with the s suffix, which keeps the full length; without it the text would end at the
    // first \0, and a row that begins with one would be an empty line.
    std::string texto;
    const char* llamada;  // how step 2 is written, or null for a line that is skipped
    std::string error;    // the message for line 2, or empty for a good line
};

using namespace std::string_literals;

// The tail for a word that resembles no operation. It starts with a space because the rows join it
// straight after the closing quote. These four strings must stay above the table of lines: that
// table joins them while it is being initialized, and globals of one source file are initialized
// in the order they are written.
const std::string noEsOperacion =
    " no es una operación: las operaciones son insPrimero, insUltimo, loEncuentro, loBorramos, "
    "vacia, imprimir y borrLista";
// For a well-formed integer outside the range, whatever its length: 32768 is one too many, -32769
// one too few, and a number of twenty digits gets the same words, so the reader may not let a long
// number wrap round into a valid one.
const std::string noEsValor = " no es un valor de 16 bits (-32768 a 32767)";
// For text that is not digits with at most one sign before them. When a good number is followed
// only by the punctuation of a call, the rows add what is left over: «5;» ends in «: sobra «;»».
// «3,5» and «1.5» get no such addition, because more digits follow the mark.
const std::string noEsEntero = " no es un número entero, como 5, -3 o +3";
// A whole message and not a tail: it replaces the quoted word. The rows expect it when the escape
// byte is followed by «[», both alone and after a good value; an escape followed by «x» is quoted
// like any other control byte. The doubled backslash puts the four visible characters \x1b in the
// message, not the byte itself.
const std::string conFlecha =
    "la línea lleva lo que envía una flecha u otra tecla especial (\\x1b): en un archivo, "
    "bórralo; en la terminal, esta traza se compiló sin libedit y no edita la línea: escríbela "
    "otra vez sin flechas";

// clang-format off
const Linea lineas[] = {
    {"insPrimero 5",            "2. insPrimero(5, lista);   list.insPrimero(5);",              ""},
    {"  insUltimo \t -32768  ", "2. insUltimo(-32768, lista);   list.insUltimo(-32768);",      ""},
    {"loEncuentro 32767\r",     "2. loEncuentro(32767, lista);   list.loEncuentro(32767);",    ""},
    {"loBorramos 007",          "2. loBorramos(7, lista);   list.loBorramos(7);",              ""},
    {"insPrimero +3",           "2. insPrimero(3, lista);   list.insPrimero(3);",              ""},
    {"insUltimo 4 # cuatro",    "2. insUltimo(4, lista);   list.insUltimo(4);",                ""},
    {"vacia",                   "2. vacia(lista);   list.vacia();",                            ""},
    {"\xef\xbb\xbfvacia",       "2. vacia(lista);   list.vacia();",                            ""},
    {"imprimir",                "2. imprimir(lista);   list.imprimir();",                      ""},
    {"borrLista",               "2. borrLista(lista);   list.~Lista(); y después una Lista nueva",     ""},
    {"",                        nullptr, ""},
    {"   \t ",                  nullptr, ""},
    {"# insPrimero 5",          nullptr, ""},
    {"#vacia",                  nullptr, ""},
    {"insPrimero 5#c",          "2. insPrimero(5, lista);   list.insPrimero(5);",              ""},
    {"vacia#insPrimero 5",      "2. vacia(lista);   list.vacia();",                            ""},
    // A near-miss gets the name: case, accents (also as a combining mark), a
    // typo or two, the call as the trace writes it; nothing when none is close.
    {"insprimero 5",            nullptr, "«insprimero» no es una operación; ¿quisiste decir insPrimero?"},
    {"INSULTIMO 3",             nullptr, "«INSULTIMO» no es una operación; ¿quisiste decir insUltimo?"},
    {"vacía",                   nullptr, "«vacía» no es una operación; ¿quisiste decir vacia?"},
    {"vaci\xcc\x81" "a",        nullptr, "«vaci\xcc\x81" "a» no es una operación; ¿quisiste decir vacia?"},
    {"insPrimro 5",             nullptr, "«insPrimro» no es una operación; ¿quisiste decir insPrimero?"},
    {"loBorarmos 5",            nullptr, "«loBorarmos» no es una operación; ¿quisiste decir loBorramos?"},
    {"vaica",                   nullptr, "«vaica» no es una operación; ¿quisiste decir vacia?"},
    {"lOEncuentro 5",           nullptr, "«lOEncuentro» no es una operación; ¿quisiste decir loEncuentro?"},
    {"insUtlimoo 5",            nullptr, "«insUtlimoo» no es una operación; ¿quisiste decir insUltimo?"},
    {"insPrmro 5",              nullptr, "«insPrmro» no es una operación; ¿quisiste decir insPrimero?"},
    {"vaciaa",                  nullptr, "«vaciaa» no es una operación; ¿quisiste decir vacia?"},
    {"vaci",                    nullptr, "«vaci» no es una operación; ¿quisiste decir vacia?"},
    {"vaa",                     nullptr, "«vaa»" + noEsOperacion},
    {"insPrimero(5, lista);",   nullptr, "«insPrimero(5,» no es una operación; ¿quisiste decir insPrimero 5?"},
    {"list.insPrimero(5);",     nullptr, "«list.insPrimero(5);» no es una operación; ¿quisiste decir insPrimero 5?"},
    {"list.insUltimo(-7);",     nullptr, "«list.insUltimo(-7);» no es una operación; ¿quisiste decir insUltimo -7?"},
    {"list.vacia();",           nullptr, "«list.vacia();» no es una operación; ¿quisiste decir vacia?"},
    {"insPrimero5",             nullptr, "«insPrimero5» no es una operación; ¿quisiste decir insPrimero 5?"},
    {"loborramos-12",           nullptr, "«loborramos-12» no es una operación; ¿quisiste decir loBorramos -12?"},
    {"vacia1",                  nullptr, "«vacia1» no es una operación; ¿quisiste decir vacia?"},
    {"borrLista()",             nullptr, "«borrLista()» no es una operación; ¿quisiste decir borrLista?"},
    {"Salir",                   nullptr, "«Salir» no es una operación; ¿quisiste decir salir?"},
    {"exit",                    nullptr, "«exit» no es una operación; ¿quisiste decir salir?"},
    {"5 insPrimero",            nullptr, "«5»" + noEsOperacion},
    // An arrow key's bytes, typed at a terminal in a build without libedit.
    {"\x1b[A",                  nullptr, conFlecha},
    {"insPrimero 4\x1b[D\x1b[C", nullptr, conFlecha},
    {"insPrimero 4\x1bx",       nullptr, "«4\\x1bx»" + noEsEntero},
    {"insPrimero",              nullptr, "falta el valor de «insPrimero»"},
    {"insPrimero 1 2",          nullptr, "«insPrimero» lleva un solo valor: sobra «2»"},
    {"vacia 3",                 nullptr, "«vacia» no lleva valor: sobra «3»"},
    {"salir 3",                 nullptr, "«salir» no lleva valor: sobra «3»"},
    {"insPrimero 70000",        nullptr, "«70000»" + noEsValor},
    {"insUltimo -32769",        nullptr, "«-32769»" + noEsValor},
    {"insUltimo 32768",         nullptr, "«32768»" + noEsValor},
    {"insUltimo +32768",        nullptr, "«+32768»" + noEsValor},
    {"loEncuentro 1.5",         nullptr, "«1.5»" + noEsEntero},
    {"insPrimero 3,5",          nullptr, "«3,5»" + noEsEntero},
    {"insPrimero 5.0",          nullptr, "«5.0»" + noEsEntero},
    {"insPrimero 5;",           nullptr, "«5;»" + noEsEntero + ": sobra «;»"},
    {"insPrimero -5);",         nullptr, "«-5);»" + noEsEntero + ": sobra «);»"},
    {"loBorramos 0x10",         nullptr, "«0x10»" + noEsEntero},
    {"insPrimero abc",          nullptr, "«abc»" + noEsEntero},
    {"insPrimero -",            nullptr, "«-»" + noEsEntero},
    {"insPrimero +",            nullptr, "«+»" + noEsEntero},
    {"insPrimero ++3",          nullptr, "«++3»" + noEsEntero},
    {"insPrimero +-3",          nullptr, "«+-3»" + noEsEntero},
    {"insPrimero 99999999999999999999", nullptr, "«99999999999999999999»" + noEsValor},
    // Quoted safely: control bytes, invalid UTF-8 (a stray byte, an overlong
    // form, a surrogate, a cut sequence) and invisible characters escaped,
    // accented text and a 4-byte character as they are, at most 40 columns,
    // never half a character.
    {"\0insPrimero 5"s,         nullptr, "«\\x00insPrimero» no es una operación; ¿quisiste decir insPrimero?"},
    {"\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0"s, nullptr,
     "«\\x7fELF\\x02\\x01\\x01\\x00\\x00\\x00\\x00\\x00…»" + noEsOperacion},
    {"insPrimero \xff\xc0\xaf\xed\xa0\x80\xc3", nullptr, "«\\xff\\xc0\\xaf\\xed\\xa0\\x80\\xc3»" + noEsEntero},
    {"insPrimero 5\x01\\",      nullptr, "«5\\x01\\\\»" + noEsEntero},
    {"insPrimero \xf0\x9f\x98\x80", nullptr, "«\xf0\x9f\x98\x80»" + noEsEntero},
    {"insPrimero \xf4\x8f\xbf\xbf", nullptr, "«\xf4\x8f\xbf\xbf»" + noEsEntero},
    {"insPrimero \xf4\x90\x80\x80", nullptr, "«\\xf4\\x90\\x80\\x80»" + noEsEntero},
    {"insPrimero 5\xe2\x80\x8b", nullptr, "«5\\u{200b}»" + noEsEntero},
    {"insPrimero 5\xe0\x80\x80", nullptr, "«5\\xe0\\x80\\x80»" + noEsEntero},
    {"insPrimero 5\xe2\x80\xae" "1\xc2\xa0", nullptr, "«5\\u{202e}1\\u{00a0}»" + noEsEntero},
    {"loBorramos ñandú",        nullptr, "«ñandú»" + noEsEntero},
    {"insPrimero " + std::string(40, '7'), nullptr, "«" + std::string(40, '7') + "»" + noEsValor},
    {"insPrimero " + std::string(41, '7'), nullptr, "«" + std::string(40, '7') + "…»" + noEsValor},
    {"insPrimero " + std::string(39, 'a') + "ññ", nullptr,
     "«" + std::string(39, 'a') + "ñ…»" + noEsEntero},
    {"insPrimero " + std::string(39, 'a') + "e\xcc\x81" "b", nullptr,
     "«" + std::string(39, 'a') + "e\xcc\x81…»" + noEsEntero},
    {"insPrimero " + std::string(37, 'a') + "\t", nullptr, "«" + std::string(37, 'a') + "»" + noEsEntero},
    {"insPrimero " + std::string(37, 'a') + "\x01", nullptr, "«" + std::string(37, 'a') + "…»" + noEsEntero},
    {std::string(1000000, 'x'), nullptr, "«" + std::string(40, 'x') + "…»" + noEsOperacion},
    {"insPrimero 5 " + std::string(1000000, '6'), nullptr,
     "«insPrimero» lleva un solo valor: sobra «" + std::string(40, '6') + "…»"},
};
// clang-format on

// Each line is the second of a trace between two good ones: a good line adds
// its step, a skipped one adds none, and a bad one stops the trace there with
// its message and status 2, keeping the step before it.
TEST(Lectura, CadaLineaSeTrazaSeSaltaOSeDetieneConSuMensaje) {
    // The expectations do not stop the loop, so one run reports every row that fails and not just
    // the first.
    for (const Linea& l : lineas) {
        // Cut to 60 characters because two rows are over a million characters long, and a failure
        // would otherwise print all of them.
        SCOPED_TRACE(l.texto.substr(0, 60));
        const Resultado r = trazarTexto("insPrimero 1\n" + l.texto + "\ninsPrimero 9\n");
        // The \n in front makes the search match only at the start of an output line, so the same
        // words inside another line would not count. The searches for steps 2 and 3 below rely on
        // it too.
        EXPECT_NE(r.salida.find("\n1. insPrimero(1, lista);"), std::string::npos);
        if (!l.error.empty()) {
            EXPECT_EQ(r.estado, traza::kEntradaMala);
            // Compared whole, not searched for, so that a second message, or the same one written
            // twice, also fails.
            EXPECT_EQ(r.errores, "traza: línea 2: " + l.error + "\n");
            // Two separate proofs that nothing was traced after the error: the bad line got no
            // step of its own, and the good line after it was not traced under any number.
            EXPECT_EQ(r.salida.find("\n2. "), std::string::npos);
            EXPECT_EQ(r.salida.find("insPrimero(9"), std::string::npos);
            continue;
        }
        EXPECT_EQ(r.estado, traza::kBien);
        EXPECT_EQ(r.errores, "");
        if (l.llamada != nullptr) {
            // The \n after the title requires it to be the whole line. For «insUltimo 4 # cuatro»
            // the step must end at «list.insUltimo(4);», with no trace of the comment.
            EXPECT_NE(r.salida.find(std::string("\n") + l.llamada + "\n"), std::string::npos);
            // The number of the last step tells a traced line from a skipped one. After a good
            // line the closing insPrimero 9 is step 3; after a skipped one it is step 2, because
            // steps count operations while error messages count lines of the file.
            EXPECT_NE(r.salida.find("\n3. insPrimero(9, lista);"), std::string::npos);
        } else {
            EXPECT_NE(r.salida.find("\n2. insPrimero(9, lista);"), std::string::npos);
        }
    }
}

// In a file, as at the prompt, ayuda lists the operations between two steps
// and salir ends the trace with the status so far.
TEST(Lectura, AyudaYSalirTambienEnUnArchivo) {
    // Three insPrimero around the two words under test: the first two show that ayuda does not
    // interrupt the trace, and the third, after salir, must leave no mark.
    const Resultado r = trazarTexto("insPrimero 1\nayuda\ninsPrimero 2\nsalir\ninsPrimero 9\n");
    EXPECT_EQ(r.estado, traza::kBien);
    EXPECT_EQ(r.errores, "");
    // One search joins the whole help text to the title of the second insPrimero. Finding it
    // proves that the help is written complete, that it comes just before that step, and that it
    // takes no number: the step after it is 2, not 3.
    const std::size_t ayuda = r.salida.find("\n" + traza::ayuda() + "\n2. insPrimero(2, lista);");
    EXPECT_NE(ayuda, std::string::npos);
    // This relies on the check above it. A search that fails gives npos, the largest possible
    // value, and that would pass as greater than any position.
    EXPECT_GT(ayuda, r.salida.find("\n1. insPrimero(1, lista);"));
    EXPECT_NE(traza::ayuda().find("  salir  "), std::string::npos);
    EXPECT_EQ(r.salida.find("insPrimero(9"), std::string::npos);
}

// A line too long ends the session there, and its number is the error's
// line, which the page's «Ir a la línea» goes to.
TEST(Lectura, UnaLineaDemasiadoLargaEsLaLineaDelError) {
    traza::Sesion sesion;
    // The 5000 characters exceed the limit of 4096 bytes that the message names. The empty line
    // before them is skipped but still counted, so the long line is number 3 even though only one
    // step has been traced by then.
    std::istringstream entrada("insPrimero 1\n\n" + std::string(5000, 'x') + "\ninsPrimero 2\n");
    std::ostringstream salida;
    std::ostringstream errores;
    std::string linea;
    // terminada is asked before reading, so once the long line has ended the session the loop
    // stops without reading «insPrimero 2». leerDe gets the error stream as well, because a line
    // can fail while it is being read, before there is any operation to trace.
    while (!sesion.terminada() && sesion.leerDe(entrada, linea, errores) != traza::Leida::fin) {
        sesion.trazarLinea(linea, salida, errores);
    }
    EXPECT_EQ(sesion.estado(), traza::kEntradaMala);
    EXPECT_EQ(sesion.lineaDelError(), 3);
    // rfind with position 0 looks only at the very start, so it works as a test for «starts with».
    // The rest of the message is left free to change, and the full text is printed if the start
    // differs.
    EXPECT_EQ(sesion.error().rfind("traza: línea 3: tiene más de 4096 bytes", 0), 0u)
        << sesion.error();
    EXPECT_EQ(salida.str().find("insPrimero(2"), std::string::npos);
}

// The demonstration's lines are in no file the student sees: its session
// names each error's operation, by its number and its text, instead of a
// line; and traza with no argument traces the demonstration so.
TEST(Lectura, EnLaDemostracionElErrorNombraSuOperacion) {
    traza::Sesion comun;
    traza::Sesion demostracion;
    // Set before the session's first line. From here on the two sessions get exactly the same
    // lines, so any difference between their messages comes from this call alone.
    demostracion.enLaDemostracion();
    // The list holds pointers so that the loop works on the two sessions themselves; a list of
    // Sesion values would trace on copies, and comun and demostracion would have no error to
    // compare afterwards.
    for (traza::Sesion* sesion : {&comun, &demostracion}) {
        // The form of trazarLinea without streams reports what became of the line through the
        // Resultado nested in Sesion, which is a different type from the struct of that name at
        // the top.
        EXPECT_EQ(sesion->trazarLinea("insPrimero 1"), traza::Sesion::Resultado::paso);
        EXPECT_EQ(sesion->trazarLinea("insPrmero 2"), traza::Sesion::Resultado::error);
    }
    const std::string linea = "traza: línea 2: ";
    // Fatal if it fails, because the next check removes this prefix by its length, and substr
    // throws when the message is shorter than that.
    ASSERT_EQ(comun.error().rfind(linea, 0), 0u) << comun.error();
    // The two messages may differ only in how they say where. «línea 2» becomes the operation's
    // number and its text, and everything after that, the suggested name included, must be the
    // same character for character, so the expected text is built from the ordinary message.
    EXPECT_EQ(demostracion.error(),
              "traza: en la demostración, en su operación 2, «insPrmero 2»: " +
                  comun.error().substr(linea.size()));
    EXPECT_EQ(demostracion.estado(), traza::kEntradaMala);
    std::ostringstream salida;
    std::ostringstream errores;
    EXPECT_EQ(traza::trazarLaDemostracion(salida, errores, [] { return true; }), traza::kBien);
    EXPECT_EQ(errores.str(), "");
    // Tracing the same operations as an ordinary text must give the same output, so what sets the
    // demonstration apart is confined to its error messages.
    EXPECT_EQ(salida.str(), trazarTexto(traza::kDemostracion).salida);
}

TEST(Lectura, UnaLineaMalaAlPrincipioNoTrazaNada) {
    const Resultado r = trazarTexto("insPrimero\ninsPrimero 1\n");
    EXPECT_EQ(r.estado, traza::kEntradaMala);
    EXPECT_EQ(r.errores, "traza: línea 1: falta el valor de «insPrimero»\n");
    // Step 0, the two empty lists, is written even though the first line is bad. The comparison is
    // exact, so any part of a step 1 after it would fail.
    EXPECT_EQ(r.salida, "0. Lista lista;   Lista list;\nraiz = null   q = null\n");
}

using traza::Donde;
using traza::Foto;

// One situation and its drawing. The tests name the situation in failures through caso, and
// compare the drawing whole, spaces and line ends included.
struct Dibujo {
    const char* caso;
    // Filled by position: the values of the chain, raiz, q, the result, and then any further named
    // pointers. In the result's place {} and Donde{} are not the same: {} means the operation gave
    // none and nothing is drawn, while Donde{} is a null result and is drawn as «resultado =
    // null». An empty q is drawn as «q = null» either way.
    Foto foto;
    // The widths in the edge cases can be checked by hand. «[-32761|*]-->» takes 13 columns and
    // «[1|*]-->» takes 8, so five of the first, one of the second and «[123|/]» make 65 + 8 + 7 =
    // 80, and 1234 makes 81. «   q = null» takes 11, so it fits after 69 columns and not after 70.
    const char* esperado;
};

// clang-format off
const Dibujo dibujos[] = {
    {"an empty list", {{}, {}, {}, {}},
     "raiz = null   q = null\n"},
    {"q null", {{3, 2, 1}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[3|*]-->[2|*]-->[1|/]   q = null\n"},
    {"q on a node, over the first character of its value", {{3, 2, 1, -7, 8}, nodo(0), nodo(3), {}},
     " raiz                    q\n"
     " |                       |\n"
     " v                       v\n"
     "[3|*]-->[2|*]-->[1|*]-->[-7|*]-->[8|/]\n"},
    {"raiz and q on the same node", {{4, 5}, nodo(0), nodo(0), {}},
     " raiz,q\n"
     " |\n"
     " v\n"
     "[4|*]-->[5|/]\n"},
    {"a null result", {{3, 2, 1}, nodo(0), nodo(2), Donde{}},
     " raiz            q\n"
     " |               |\n"
     " v               v\n"
     "[3|*]-->[2|*]-->[1|/]   resultado = null\n"},
    {"labels too long for their node rise above the next", {{3, 2, 1}, nodo(0), nodo(1), nodo(0)},
     " raiz,resultado\n"
     " |       q\n"
     " |       |\n"
     " v       v\n"
     "[3|*]-->[2|*]-->[1|/]\n"},
    {"q on a released node", {{2}, nodo(0), liberado(), {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"q on a released node whose address a new node took", {{5, 2}, nodo(0), reusada(0), {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[5|*]-->[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
     "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n"},
    {"an emptied list with a dangling q", {{}, {}, liberado(), Donde{}},
     "raiz = null   resultado = null\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"pointers to one released node share its line, as a node's label",
     {{2}, nodo(0), liberado(1), {}, {{"p", liberado(1)}}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q,p = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"pointers to one node outside the chain share its line",
     {{2}, nodo(0), fueraCon(1, Donde::aNodo), {}, {{"p", fueraCon(1, Donde::aNodo)}}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q,p = fuera de la cadena: apunta al nodo [1|*], cuyo prox apunta al nodo [2|/] (posición 1)\n"},
    {"two different nodes outside the chain, a line each",
     {{2}, nodo(0), fueraCon(1, Donde::aNulo), {}, {{"p", fueraCon(3, Donde::aNulo)}}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q = fuera de la cadena: apunta al nodo [1|/]\n"
     "p = fuera de la cadena: apunta al nodo [3|/]\n"},
    {"pointers to two released nodes, a line each, in the order of their first pointer",
     {{2}, nodo(0), liberado(2), {}, {{"p", liberado(3)}, {"s", liberado(2)}}},
     " raiz\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q,s = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"
     "p = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"a chain wider than 80 columns wraps, labels and all",
     {{-32761, -32762, -32763, -32764, -32765, -32766, -32767, -32768}, nodo(0), nodo(6), nodo(7)},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[-32766|*]-->\n"
     " q            resultado\n"
     " |            |\n"
     " v            v\n"
     "[-32767|*]-->[-32768|/]\n"},
    {"a chain of exactly 80 columns stays on one row; q = null then goes below it",
     {{-32761, -32762, -32763, -32764, -32765, 1, 123}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[1|*]-->[123|/]\n"
     "q = null\n"},
    {"one that would take 81 columns puts its last node on a row of its own",
     {{-32761, -32762, -32763, -32764, -32765, 1, 1234}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[-32765|*]-->[1|*]-->\n"
     "[1234|/]   q = null\n"},
    {"q = null beside a last row of 69 columns ends at column 80",
     {{-32761, -32762, -32763, -32764, 1, 12345}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[1|*]-->[12345|/]   q = null\n"},
    {"beside a last row of 70 columns it would not fit",
     {{-32761, -32762, -32763, -32764, 1, -12345}, nodo(0), {}, {}},
     " raiz\n"
     " |\n"
     " v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[1|*]-->[-12345|/]\n"
     "q = null\n"},
    {"a label that ends at column 80 stays over its node",
     {{-32761, -32762, -32763, -32764, 10, 11, 1}, nodo(0), nodo(5), nodo(6)},
     " raiz                                                         q        resultado\n"
     " |                                                            |        |\n"
     " v                                                            v        v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[10|*]-->[11|*]-->[1|/]\n"},
    {"a label that would end at column 81 takes its node to the next row",
     {{-32761, -32762, -32763, -32764, 100, 11, 1}, nodo(0), nodo(5), nodo(6)},
     " raiz                                                          q\n"
     " |                                                             |\n"
     " v                                                             v\n"
     "[-32761|*]-->[-32762|*]-->[-32763|*]-->[-32764|*]-->[100|*]-->[11|*]-->\n"
     " resultado\n"
     " |\n"
     " v\n"
     "[1|/]\n"},
    {"two labels one space apart share a row", {{4, 100, 5}, nodo(0), nodo(2), nodo(1)},
     " raiz    resultado q\n"
     " |       |         |\n"
     " v       v         v\n"
     "[4|*]-->[100|*]-->[5|/]\n"},
    {"with no space between them the left one rises", {{4, 10, 5}, nodo(0), nodo(2), nodo(1)},
     "         resultado\n"
     " raiz    |        q\n"
     " |       |        |\n"
     " v       v        v\n"
     "[4|*]-->[10|*]-->[5|/]\n"},
};
// clang-format on

TEST(Dibujo, CadaSituacion) {
    for (const Dibujo& d : dibujos) {
        SCOPED_TRACE(d.caso);
        // Labels stand one column inside their node. With 4, 100 and 5, resultado covers columns
        // 10 to 18 and q stands at 20, so one space is left and they share a row. With 10 instead
        // of 100, q moves to 19, right beside resultado, which therefore rises a row.
        EXPECT_EQ(traza::dibujar(d.foto), d.esperado);
    }
}

// Two places and whether == must hold between them. The rows fix which fields count for a released
// node: its order of release does, and so does the node that now occupies its address, but only if
// the address was reused. Its position does not count, so two that differ only there are equal.
struct DosLugares {
    const char* caso;
    Donde uno;
    Donde otro;
    bool iguales;
};

// clang-format off
const DosLugares pares[] = {
    {"two null pointers",                                 Donde{},                             Donde{},    true},
    {"the same node",                                     nodo(1),                             nodo(1),    true},
    {"two nodes",                                         nodo(1),                             nodo(2),    false},
    {"null and the first node",                           Donde{},                             nodo(0),    false},
    {"a released node and null",                          liberado(),                          Donde{},    false},
    {"a released node and the live node at its address",  reusada(0),                          nodo(0),    false},
    {"two released nodes, neither address reused",        liberado(),                          liberado(), true},
    {"a released node has no position to compare",        Donde{Donde::liberado, 3},           liberado(), true},
    {"two nodes released by one call, by their order",   liberado(1),                         liberado(2), false},
    {"one node released before the call, one in it",      liberado(0),                         liberado(1), false},
    {"the same node released by the call",                liberado(2),                         liberado(2), true},
    {"two released addresses reused by the same node",    reusada(1),                          reusada(1), true},
    {"two released addresses reused by different nodes",  reusada(0),                          reusada(1), false},
    {"one released address reused, one not",              reusada(0),                          liberado(), false},
    {"an address not reused has no occupant to compare",  Donde{Donde::liberado, 0, false, 2}, liberado(), true},
};
// clang-format on

// Each pair both ways round, with == and !=.
TEST(Donde, DosLugaresSonElMismoOSeDistinguen) {
    for (const DosLugares& p : pares) {
        SCOPED_TRACE(p.caso);
        // Both directions are needed because a comparison could look at the fields of one side
        // only. If the occupant were checked only when the left address is reused, reusada(0)
        // against liberado() would differ one way and be equal the other.
        EXPECT_EQ(p.uno == p.otro, p.iguales);
        EXPECT_EQ(p.otro == p.uno, p.iguales);
        EXPECT_EQ(p.uno != p.otro, !p.iguales);
    }
}

// A sequence of operations and the drawing expected after the last one. The earlier steps are not
// compared, so a row pins down only the state that the whole sequence leads to.
struct Traza {
    const char* caso;
    // Owns its text because one row is built by a function, not written as a literal.
    std::string entrada;
    const char* ultimoPaso;
};

// n appends, borrLista, and a new node: insUltimo leaves q on the node before
// the last, and borrLista releases the nodes from the first on, so q's block
// is the one released just before the last. The list keeps every block it
// released, however many, so that no build's allocator decides.
std::string llenarYBorrar(int n) {
    std::string entrada;
    // The values run from 1 to n, one append per line. With n = 66, borrLista is then step 67 and
    // the new node step 68, the number that the expected text of that row carries.
    for (int i = 1; i <= n; i++) {
        entrada += "insUltimo " + std::to_string(i) + "\n";
    }
    // The closing insertion is what shows which block is reused. For n = 66 the blocks are
    // released from 1 to 66, so the new node takes block 66, while q is still on block 65; q
    // dangles but its address has no new occupant.
    return entrada + "borrLista\ninsPrimero 5\n";
}

// clang-format off
const Traza trazas[] = {
    {"an absent value: a null result, q on the last node",
     "insUltimo 1\ninsUltimo 2\ninsUltimo 3\nloBorramos 5\n",
     "4. loBorramos(5, lista);   list.loBorramos(5);\n"
     "devuelve null\n"
     " raiz            q\n"
     " |               |\n"
     " v               v\n"
     "[1|*]-->[2|*]-->[3|/]   resultado = null\n"},
    {"with duplicates the first is found; q is not moved from the former last",
     "insUltimo 7\ninsUltimo 4\ninsUltimo 7\nloEncuentro 7\n",
     "4. loEncuentro(7, lista);   list.loEncuentro(7);\n"
     "devuelve un puntero al nodo [7|*] (posición 1)\n"
     " raiz,resultado\n"
     " |       q\n"
     " |       |\n"
     " v       v\n"
     "[7|*]-->[4|*]-->[7|/]\n"},
    {"vacia and imprimir give what the programs give",
     "insPrimero -4\nvacia\nimprimir\n",
     "3. imprimir(lista);   list.imprimir();\n"
     "escribe «-4,   »\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[-4|/]   q = null\n"},
    {"removing the first node leaves q on it, released",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\n",
     "3. loBorramos(1, lista);   list.loBorramos(1);\n"
     "devuelve un puntero al nodo [2|/] (posición 1)\n"
     " raiz,resultado\n"
     " |\n"
     " v\n"
     "[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"},
    {"the next node takes the released address, and q still dangles",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\ninsPrimero 5\n",
     "4. insPrimero(5, lista);   list.insPrimero(5);\n"
     "no devuelve nada\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[5|*]-->[2|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
     "    esa memoria guarda ahora el nodo [5|*] (posición 1)\n"},
    {"a walk that sets q to the reused address leaves it on the live node",
     "insUltimo 1\ninsUltimo 2\nloBorramos 1\ninsPrimero 5\nloEncuentro 2\n",
     "5. loEncuentro(2, lista);   list.loEncuentro(2);\n"
     "devuelve un puntero al nodo [2|/] (posición 2)\n"
     " raiz,q  resultado\n"
     " |       |\n"
     " v       v\n"
     "[5|*]-->[2|/]\n"},
    {"borrLista leaves enlacepr's q as it was; enlacecl's new Lista has it null",
     "insUltimo 1\ninsUltimo 2\nborrLista\n",
     "3. borrLista(lista);   list.~Lista(); y después una Lista nueva\n"
     "no devuelve nada\n"
     "raiz = null\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"
     "(en list, q es null)\n"},
    {"more nodes than any fixed store would hold: the next node takes the last released, not q's",
     llenarYBorrar(66),
     "68. insPrimero(5, lista);   list.insPrimero(5);\n"
     "no devuelve nada\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[5|/]\n"
     "q = liberado: puntero colgante, apunta a un nodo que ya se liberó\n"
     "(en list, q es null)\n"},
    {"vacia on an empty list returns 1",
     "vacia\n",
     "1. vacia(lista);   list.vacia();\n"
     "devuelve 1\n"
     "raiz = null   q = null\n"},
    {"vacia on a list with a node returns 0",
     "insPrimero 3\nvacia\n",
     "2. vacia(lista);   list.vacia();\n"
     "devuelve 0\n"
     " raiz\n"
     " |\n"
     " v\n"
     "[3|/]   q = null\n"},
};
// clang-format on

// Most of these draw q where insUltimo's walk leaves it, which exercise 4
// changes; at most three differing steps are shown.
TEST(Traza, ElUltimoPasoDeCadaSecuencia) {
    FIJA_EL_TEXTO(
        "es lo que dibuja traza donde los programas de hoy dejan q; si cambiaste a "
        "propósito dónde queda, cambia estos pasos en tests/traza_test.cpp");
    int distintos = 0;
    for (const Traza& t : trazas) {
        SCOPED_TRACE(t.caso);
        const Resultado r = trazarTexto(t.entrada);
        // These two checks stand outside the limit of three, so a sequence that fails to trace is
        // reported however many drawings already differ.
        EXPECT_EQ(r.estado, traza::kBien);
        EXPECT_EQ(r.errores, "");
        const std::string diferencia = primeraDiferencia(t.ultimoPaso, ultimoPaso(r.salida));
        // An empty difference means the two texts are equal, and the && then skips the count.
        // Every differing step is counted, but the value before the increment decides whether it
        // is shown: 0, 1 and 2 are, and from the fourth on they are only counted.
        if (!diferencia.empty() && distintos++ < 3) {
            ADD_FAILURE() << diferencia;
        }
    }
    // Gives the number of steps left out: with five different, three are shown and this line says
    // 2. With exactly three there is nothing left to say.
    if (distintos > 3) {
        ADD_FAILURE() << "y " << distintos - 3 << " pasos más son distintos";
    }
}

// 66 appends, borrLista and 66 insPrimero: the new nodes take the released
// blocks back, last released first, and the 65th takes q's. That needs every
// one of the 66 blocks kept; with a bounded store, the blocks past it went back
// to malloc, and whether q's address came back depended on the build.
TEST(Traza, UnaDireccionLiberadaVuelveIgualEnCadaCompilacion) {
    std::string entrada = llenarYBorrar(66);
    // Cuts off the closing «insPrimero 5», so the text ends with borrLista and every released
    // block is still waiting to be reused. Left in, that node would take block 66 and shift all
    // the pairs below by one.
    entrada.erase(entrada.rfind("insPrimero"));
    // The second insertion is the one that takes q's block: 1001 gets block 66, the last released,
    // and 1002 gets block 65, where q was left. As each new node goes to the front, 1066 ends at
    // position 1 and 1002 at position 65, as the expected text says.
    for (int i = 1001; i <= 1066; i++) {
        entrada += "insPrimero " + std::to_string(i) + "\n";
    }
    const Resultado r = trazarTexto(entrada);
    // Fatal, with the messages printed, because the last step of a trace that stopped early would
    // say nothing about addresses.
    ASSERT_EQ(r.estado, traza::kBien) << r.errores;
    const std::string paso = ultimoPaso(r.salida);
    // Only the end of the step is compared. «[1001|*]-->» takes 11 columns, so seven nodes fill a
    // row with 77, and 66 nodes make nine full rows and a last one of three, which is the row that
    // starts here with 1003.
    const std::string fin =
        "[1003|*]-->[1002|*]-->[1001|/]\n"
        "q = liberado: puntero colgante, apunta a un nodo que ya se liberó;\n"
        "    esa memoria guarda ahora el nodo [1002|*] (posición 65)\n"
        "(en list, q es null)\n";
    // Protects the subtraction in the next check: sizes are unsigned, so with a step shorter than
    // fin it would wrap round to a huge position and substr would throw.
    ASSERT_GE(paso.size(), fin.size()) << paso;
    EXPECT_EQ(paso.substr(paso.size() - fin.size()), fin) << "the whole last step:\n" << paso;
}

// The effect of one operation on each of the two lists, pr for enlacepr and cl for enlacecl, and
// the message comparar must give. An Efecto joins the picture of the list with the text of what
// the operation returned.
struct Comparacion {
    const char* caso;
    traza::Efecto pr;
    traza::Efecto cl;
    // The disagreeing rows differ in a single thing each, so the message can name only that. The
    // table does not say which difference is reported first when there are several.
    const char* desacuerdo;  // empty when the lists agree
};

// The common starting point: two nodes, raiz on the first, q on the second and no result. It must
// stay above the table, which copies it while being initialized.
const Foto dos{{4, 5}, nodo(0), nodo(1), {}};

// dos with a student's members: a Nodo* ultimo and an int cuantos.
Foto conMiembros(Donde ultimo, long long cuantos) {
    // Works on a copy, so dos stays without members for the rows that need it so.
    Foto foto = dos;
    // Members are kept as a name with its value, pointers in one list and integers in another. The
    // name is what the message quotes, as in «no coinciden en ultimo».
    foto.miembros = {{"ultimo", ultimo}};
    foto.enteros = {{"cuantos", cuantos}};
    return foto;
}

// clang-format off
const Comparacion comparaciones[] = {
    {"the same list", {dos, "devuelve 0"}, {dos, "devuelve 0"}, ""},
    {"other values", {dos, ""}, {{{4, 6}, nodo(0), nodo(1), {}}, ""},
     "enlacepr y enlacecl no coinciden en los valores: enlacepr «4 5», enlacecl «4 6»"},
    {"raiz elsewhere", {dos, ""}, {{{4, 5}, nodo(1), nodo(1), {}}, ""},
     "enlacepr y enlacecl no coinciden en raiz: enlacepr el nodo [4|*] (posición 1), "
     "enlacecl el nodo [5|/] (posición 2)"},
    {"q on another node", {dos, ""}, {{{4, 5}, nodo(0), nodo(0), {}}, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr el nodo [5|/] (posición 2), "
     "enlacecl el nodo [4|*] (posición 1)"},
    {"q null against a node", {{{4, 5}, nodo(0), Donde{}, {}}, ""}, {dos, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr null, enlacecl el nodo [5|/] (posición 2)"},
    {"enlacepr's q released, enlacecl's null: what borrLista leaves",
     {{{4, 5}, nodo(0), liberado(), {}}, ""}, {{{4, 5}, nodo(0), Donde{}, {}}, ""}, ""},
    {"enlacecl's q released, enlacepr's null",
     {{{4, 5}, nodo(0), Donde{}, {}}, ""}, {{{4, 5}, nodo(0), liberado(), {}}, ""},
     "enlacepr y enlacecl no coinciden en q: enlacepr null, enlacecl un nodo liberado"},
    {"both released, one address reused",
     {{{4, 5}, nodo(0), reusada(0), {}}, ""}, {{{4, 5}, nodo(0), liberado(), {}}, ""}, ""},
    {"another result", {dos, "devuelve 1"}, {dos, "devuelve 0"},
     "enlacepr y enlacecl no coinciden en el resultado: enlacepr «devuelve 1», enlacecl «devuelve 0»"},
    {"the same members", {conMiembros(nodo(1), 2), ""}, {conMiembros(nodo(1), 2), ""}, ""},
    {"ultimo on another node", {conMiembros(nodo(1), 2), ""}, {conMiembros(nodo(0), 2), ""},
     "enlacepr y enlacecl no coinciden en ultimo: enlacepr el nodo [5|/] (posición 2), "
     "enlacecl el nodo [4|*] (posición 1)"},
    {"ultimo released in both, one address reused",
     {conMiembros(reusada(0), 2), ""}, {conMiembros(liberado(), 2), ""}, ""},
    {"another count", {conMiembros(nodo(1), 2), ""}, {conMiembros(nodo(1), 3), ""},
     "enlacepr y enlacecl no coinciden en cuantos: enlacepr 2, enlacecl 3"},
    {"members only enlacepr has: drawn with a note, not a disagreement",
     {conMiembros(nodo(1), 2), ""}, {dos, ""}, ""},
};
// clang-format on

TEST(Comparacion, LasListasCoincidenODiceEnQue) {
    for (const Comparacion& c : comparaciones) {
        SCOPED_TRACE(c.caso);
        // comparar is looser than == between two places. Two released nodes agree even if only one
        // address was reused, since that depends on each list's own blocks, and a released q in
        // enlacepr agrees with a null one in enlacecl. The reverse, null in enlacepr and released
        // in enlacecl, is a disagreement.
        EXPECT_EQ(traza::comparar(c.pr, c.cl), c.desacuerdo);
    }
}

}  // namespace

namespace {

// Every errno a call can give reaches the student in Spanish: in the table's
// words, or by its number; never in the system's English.
TEST(Motivos, CadaErrnoSeDiceEnCastellano) {
    // Starts at 0, which strerror also has a phrase for, so even «no error» must have its own
    // words. A number with no entry in the table still passes, because the sentence with the
    // number is neither empty nor the system's.
    for (int error = 0; error < 134; error++) {
        const std::string motivo = traza::porQue(error);
        EXPECT_FALSE(motivo.empty()) << "errno " << error;
        // Compares the characters, since one side is a std::string. The text of strerror is used
        // at once and not stored, because a later call may overwrite its buffer.
        EXPECT_NE(motivo, std::strerror(error)) << "errno " << error << " in English";
    }
    EXPECT_EQ(traza::porQue(ENAMETOOLONG), "el nombre es demasiado largo");
    // A number far beyond the loop, to pin down the exact wording used when the table has nothing
    // for it.
    EXPECT_EQ(traza::porQue(9999), "el sistema dio el error número 9999");
}

}  // namespace

namespace {

// The JSON of --lineas keeps every well-formed character as it is, up to
// U+10FFFF (a Hangul syllable, an F4-led character), and turns each byte of
// what is not UTF-8 into U+FFFD, so that the whole still parses.
TEST(Grabacion, LosCaracteresPasanEnterosAlJson) {
    EXPECT_EQ(traza::grabacion(
                  {"vacia # \xea\xb0\x80 \xf4\x8f\xbf\xbf \xf4\x90\x80\x80 \xed\xa0\x80"}, {}),
              "{\"operaciones\": \"vacia # \xea\xb0\x80 \xf4\x8f\xbf\xbf "
              "\\ufffd\\ufffd\\ufffd\\ufffd \\ufffd\\ufffd\\ufffd\\n\",\n\"paradas\": [\n]}\n");
}

}  // namespace
