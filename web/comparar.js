// Runs the web engine under node on every file of a corpus folder and on
// random scripts, and checks that its standard output, error text and exit
// status are byte for byte those of native traza on the same input: plain,
// with --lineas and with --lineas --json (the engine's probes against
// native traza's), and that the stops the page shows step by step are those
// of --lineas --json. Native traza gets the very bytes the engine gets (the
// text in UTF-8, with what was not UTF-8 in a file, or a lone surrogate, as
// U+FFFD); the corpus and the scripts reach accented bad lines (vacía,
// insÚltimo), so that the near-miss suggestions and the quoting of text that
// is not ASCII are compared too, and the check fails if no script reaches
// one; a script of 150 appends checks the cut at 20,000 stops.
//
//   node web/comparar.js MOTOR.js TRAZA CORPUS [SCRIPTS [SEED]]
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const [motorJs, trazaNativa, corpus, cuantosTexto = '300', semillaTexto = '13'] =
    process.argv.slice(2);
if (!corpus) {
    console.error('usage: node web/comparar.js MOTOR.js TRAZA CORPUS [SCRIPTS [SEED]]');
    process.exit(2);
}

// mulberry32: a small seeded generator, so that every run makes the same scripts.
function generador(semilla) {
    let a = semilla >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// Scripts that reach the cases where the lists' pointers are hardest to
// follow: few distinct values, so searches and removals hit; removing the
// node q stands on, so q dangles; inserting after a removal, so a new node
// may take the released address; borrLista; and now and then a bad line,
// blank space, a comment or a carriage return.
function script(azar) {
    const uno = (lista) => lista[Math.floor(azar() * lista.length)];
    const valor = () => String(uno([1, 2, 3, 4, 5, -1, 0, 32767, -32768]));
    // Accented slips and lone surrogates too: the near-miss suggestions and
    // the quoting of text that is not ASCII are compared as well.
    const malas = ['insPrimero', 'insUltimo 1 2', 'vacia 3', 'insPrimero 70000', 'loBorramos x',
        'borrlista', 'loEncuentro 0x1', 'imprimir ya', 'insUltimo -32769', '5', 'vacía',
        'insÚltimo 3', 'loBorramos ñandú', '\uD800insPrimero 1', 'insPrimero 1\uDC00'];
    const lineas = [];
    const largo = 1 + Math.floor(azar() * 60);
    for (let i = 0; i < largo; i++) {
        const r = azar();
        let linea;
        if (r < 0.22) {
            linea = 'insUltimo ' + valor();
        } else if (r < 0.40) {
            linea = 'insPrimero ' + valor();
        } else if (r < 0.55) {
            linea = 'loBorramos ' + valor();
        } else if (r < 0.67) {
            linea = 'loEncuentro ' + valor();
        } else if (r < 0.73) {
            linea = 'borrLista';
        } else if (r < 0.79) {
            linea = 'vacia';
        } else if (r < 0.85) {
            linea = 'imprimir';
        } else if (r < 0.89) {
            linea = uno(['', '   ', '# un comentario', '#insPrimero 1']);
        } else if (r < 0.90) {
            linea = uno(malas);
        } else {
            linea = uno(['  insUltimo\t', '\tloBorramos  ', ' insPrimero  ']) + valor() +
                uno(['', ' ', '\r', '\t']);
        }
        lineas.push(linea);
    }
    return lineas.join('\n') + (azar() < 0.8 ? '\n' : '');
}

function nativa(texto, opciones = []) {
    const r = spawnSync(trazaNativa, [...opciones, '-'], { input: texto, maxBuffer: 1 << 28 });
    if (r.error) {
        throw r.error;
    }
    return { salida: r.stdout.toString('latin1'), errores: r.stderr.toString('latin1'),
        estado: r.status };
}

// The engine's strings are UTF-8 decoded; compare bytes, as latin1.
const bytes = (t) => Buffer.from(t, 'utf8').toString('latin1');

// traza --lineas [--json] in the engine.
function webLineas(m, texto, json) {
    const r = m.lineas(texto, json);
    return { salida: bytes(r.salida), errores: bytes(r.errores), estado: r.estado };
}

// The stops the page shows, step by step, in the fields that --json writes
// (the drawing as traza --lineas prints it).
function paradasDeLaPagina(s) {
    const paradas = [];
    for (let paso = 1; paso < s.numPasos(); paso++) {
        for (let j = 0; j < s.numParadas(paso); j++) {
            const { archivo, linea, texto } = s.parada(paso, j);
            paradas.push({ paso, archivo, linea, texto, dibujo: s.textoDeParada(paso, j) });
        }
    }
    return paradas;
}

function web(m, texto) {
    const s = new m.Sesion(texto);
    try {
        while (s.avanzar(200)) {
            // in slices, as the page runs it
        }
        if (s.aviso() !== '') {
            throw new Error('the step cap stopped a script of the comparison');
        }
        const error = s.error();
        return { salida: bytes(s.salida()), errores: error === '' ? '' : bytes(error + '\n'),
            estado: s.estado(), paradas: paradasDeLaPagina(s) };
    } finally {
        s.delete();
    }
}

// A script longer than the page's step cap: the engine stops after the cap's
// last step, with the native output up to there and a message naming the
// line it stopped at, and traces a long script in slices of bounded time.
function tope(m) {
    const n = m.tope();
    const lineas = [];
    for (let i = 0; i < 50 * n; i++) {
        lineas.push(i % 4 === 3 ? 'loBorramos ' + (i % 7) : 'insUltimo ' + (i % 9));
    }
    const texto = lineas.join('\n') + '\n';
    const s = new m.Sesion(texto);
    const inicio = Date.now();
    let tajadas = 0;
    let peor = 0;
    try {
        for (let sigue = true; sigue; tajadas++) {
            const antes = Date.now();
            sigue = s.avanzar(200);
            peor = Math.max(peor, Date.now() - antes);
        }
        const total = Date.now() - inicio;
        const nativaHastaElTope = nativa(lineas.slice(0, n + 1).join('\n')).salida;
        const salida = Buffer.from(s.salida(), 'utf8').toString('latin1');
        const bien = s.numPasos() === n + 1 && nativaHastaElTope.startsWith(salida + `\n${n + 1}. `) &&
            s.aviso().includes(`${n} pasos`) && s.aviso().includes(`línea ${n + 1}.`) &&
            s.paso(n).numero === n && s.paso(n + 1) === undefined && s.error() === '';
        console.log(`${lineas.length} lines: stopped at step ${s.numPasos() - 1} in ${total} ms, ` +
            `${tajadas} slices of 200 lines, the slowest ${peor} ms; ` +
            (bien ? 'as native traza up to there' : `WRONG: ${JSON.stringify(s.aviso())}`));
        return bien;
    } finally {
        s.delete();
    }
}

// A script past the 20,000 stops of --lineas: the engine's --lineas, its
// --json and the page's stops stop where native traza's do, with its message.
function topeDeParadas(m) {
    const texto = Array.from({ length: 150 }, (_, i) => `insUltimo ${i}`).join('\n') + '\n';
    let bien = true;
    for (const opciones of [['--lineas'], ['--lineas', '--json']]) {
        const n = nativa(texto, opciones);
        const w = webLineas(m, texto, opciones.length === 2);
        if (n.estado !== 2 || !n.errores.includes('como mucho 20000 paradas') ||
            n.salida !== w.salida || n.errores !== w.errores || n.estado !== w.estado) {
            console.log(`the stops' cap, traza ${opciones.join(' ')}: native status ${n.estado}, ` +
                `web ${w.estado}; ` + (n.salida !== w.salida ? primeraDiferencia(n.salida, w.salida)
                : `native errors ${JSON.stringify(n.errores)}, web ${JSON.stringify(w.errores)}`));
            bien = false;
        }
    }
    const s = new m.Sesion(texto);
    try {
        while (s.avanzar(200)) {
            // in slices, as the page runs it
        }
        const paradas = paradasDeLaPagina(s);
        const grabadas = JSON.parse(nativa(texto, ['--lineas', '--json']).salida).paradas;
        const ultimo = grabadas[grabadas.length - 1].paso;
        const nota = s.notaDeLineas(ultimo + 1);
        if (paradas.length !== grabadas.length || !nota.includes(`en el paso ${ultimo}.`)) {
            console.log(`the stops' cap in the page: ${paradas.length} stops, native ` +
                `${grabadas.length}; after step ${ultimo} it says ${JSON.stringify(nota)}`);
            bien = false;
        }
    } finally {
        s.delete();
    }
    console.log(`150 appends: --lineas cut at 20,000 stops ${bien ? 'as native traza' : 'WRONG'}`);
    return bien;
}

function primeraDiferencia(a, b) {
    let i = 0;
    while (i < a.length && a[i] === b[i]) {
        i++;
    }
    const trozo = (t) => JSON.stringify(Buffer.from(t.slice(Math.max(0, i - 60), i + 60),
        'latin1').toString('utf8'));
    return `at byte ${i}:\n  native: ${trozo(a)}\n  web:    ${trozo(b)}`;
}

(async () => {
    const inicio = Date.now();
    const m = await require(path.resolve(motorJs))();
    const casos = fs.readdirSync(corpus).sort().map((nombre) => ({
        nombre: path.join(corpus, nombre),
        bytes: fs.readFileSync(path.join(corpus, nombre)),
    }));
    const azar = generador(Number(semillaTexto));
    for (let i = 0; i < Number(cuantosTexto); i++) {
        casos.push({ nombre: `random script ${i} (seed ${semillaTexto})`, texto: script(azar) });
    }
    let fallos = 0;
    let colgantes = 0;
    let reusos = 0;
    let acentos = 0;
    let lineasConParadas = 0;
    const estados = {};
    // The bad lines quoted with text that is not ASCII, as native traza
    // writes them (in latin1, as every output here is compared).
    const latin1 = (t) => Buffer.from(t, 'utf8').toString('latin1');
    const citadas = ['«vacía»', '«insÚltimo»', '«ñandú»', '\uFFFD'].map(latin1);
    for (const caso of casos) {
        // Corpus files are bytes and the random scripts text; the engine
        // takes text, as the page does, and native traza gets the very bytes
        // that the engine gets: the text in UTF-8, with what was not UTF-8
        // in a file (or a lone surrogate) as U+FFFD.
        // (Buffer.from writes a lone surrogate as U+FFFD.)
        const texto = caso.bytes !== undefined ? caso.bytes.toString('utf8') : caso.texto;
        const entrada = Buffer.from(texto, 'utf8');
        const n = nativa(entrada);
        const w = web(m, texto);
        const nl = nativa(entrada, ['--lineas']);
        const wl = webLineas(m, texto, false);
        const nj = nativa(entrada, ['--lineas', '--json']);
        const wj = webLineas(m, texto, true);
        // The page's stops, against the native JSON's (read as UTF-8). At a
        // line too long to read, native --lineas refuses the whole input,
        // and the page, which traces up to it, shows the stops of the lines
        // before it.
        const larga = /^traza: línea (\d+): tiene más de/.exec(
            Buffer.from(nj.errores, 'latin1').toString('utf8'));
        const nativaJson = larga === null ? nj : nativa(Buffer.from(
            texto.split('\n').slice(0, Number(larga[1]) - 1).join('\n'), 'utf8'),
        ['--lineas', '--json']);
        const grabadas = nativaJson.salida === '' ? [] : JSON.parse(Buffer.from(nativaJson.salida, 'latin1')
            .toString('utf8')).paradas.map(({ paso, archivo, linea, texto: t, dibujo }) =>
            ({ paso, archivo, linea, texto: t, dibujo }));
        n.paradas = bytes(JSON.stringify(grabadas));
        w.paradas = bytes(JSON.stringify(w.paradas));
        for (const campo of ['salida', 'errores', 'estado']) {
            n['lineas ' + campo] = nl[campo];
            w['lineas ' + campo] = wl[campo];
            n['json ' + campo] = nj[campo];
            w['json ' + campo] = wj[campo];
        }
        lineasConParadas += grabadas.length > 0 ? 1 : 0;
        estados[n.estado] = (estados[n.estado] || 0) + 1;
        colgantes += n.salida.includes('puntero colgante') ? 1 : 0;
        reusos += n.salida.includes('esa memoria guarda ahora') ? 1 : 0;
        acentos += citadas.some((c) => n.errores.includes(c)) ? 1 : 0;
        for (const campo of Object.keys(n)) {
            if (n[campo] !== w[campo]) {
                fallos++;
                console.log(`${caso.nombre}: ${campo} differs ` +
                    (campo.endsWith('estado') ? `(native ${n[campo]}, web ${w[campo]})`
                        : primeraDiferencia(n[campo], w[campo])));
                if (fallos <= 3) {
                    console.log('  script: ' + JSON.stringify(texto));
                }
                break;
            }
        }
    }
    fallos += tope(m) ? 0 : 1;
    fallos += topeDeParadas(m) ? 0 : 1;
    if (acentos === 0) {
        fallos++;
        console.log('no script reached a line with an accent or a lone surrogate: the quoting ' +
            'of text that is not ASCII went uncompared');
    }
    const resumen = Object.keys(estados).map((e) => `${estados[e]} with status ${e}`).join(', ');
    console.log(`${casos.length} scripts (${resumen}; ${colgantes} with a dangling pointer, ` +
        `${reusos} with its address reused, ${acentos} stopped at a line quoted with an accent ` +
        `or U+FFFD; ${lineasConParadas} with stops line by line): ${fallos} differ from native ` +
        `traza, plain, with --lineas or with --lineas --json; ${Date.now() - inicio} ms`);
    process.exit(fallos === 0 ? 0 : 1);
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
