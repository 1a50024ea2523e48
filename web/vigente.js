// Fails when the page committed in pagina/ no longer matches the sources, by
// what it does rather than by its bytes (emscripten need not write the same
// bytes twice): its engine under node prints what native traza prints, with
// and without --lineas (so its probes are those of the current programs), the
// files it shows are the current ones, and its own HTML, CSS and JavaScript
// are web/'s.
//
//   node web/vigente.js [TRAZA]      (TRAZA: native traza, build/traza)
'use strict';

const fs = require('fs');
const path = require('path');
const { spawnSync } = require('child_process');

const raiz = path.resolve(__dirname, '..');
const pagina = path.join(raiz, 'pagina');
const trazaNativa = path.resolve(process.argv[2] || path.join(raiz, 'build', 'traza'));
const kReconstruir = 'cmake --preset web && cmake --build --preset pagina';
// The page's own files, as web/pagina.cmake copies them.
const kPropios = ['index.html', 'estilo.css', 'temas.css', 'estado.js', 'campo.js', 'pasos.js',
    'trazar.js', 'enlace.js', 'programas.js', 'inicio.js'];
const kArchivos = [...kPropios, 'motor.js', 'enlacepr.js', 'enlacecl.js'].sort();
const kTope = 1572864;

const viejas = [];
function vieja(parte, detalle) {
    viejas.push(`${parte}: ${detalle}`);
}

const leer = (ruta) => fs.readFileSync(path.join(raiz, ruta), 'utf8');

// The first character where two texts part, with a little of each around it.
function diferencia(esperado, visto) {
    let i = 0;
    while (i < esperado.length && esperado[i] === visto[i]) {
        i++;
    }
    const trozo = (t) => JSON.stringify(t.slice(Math.max(0, i - 40), i + 40));
    return `at character ${i}: expected ${trozo(esperado)}, the page has ${trozo(visto)}`;
}

function losArchivos() {
    const hay = fs.existsSync(pagina) ? fs.readdirSync(pagina).sort() : [];
    if (JSON.stringify(hay) !== JSON.stringify(kArchivos)) {
        vieja('its files', `pagina/ holds [${hay.join(', ')}], not [${kArchivos.join(', ')}]`);
        return false;
    }
    const total = kArchivos.reduce((t, a) => t + fs.statSync(path.join(pagina, a)).size, 0);
    if (total > kTope) {
        vieja('its size', `${total} bytes, more than 1.5 MB`);
    }
    for (const archivo of kPropios) {
        const propio = leer(path.join('web', archivo));
        const copia = fs.readFileSync(path.join(pagina, archivo), 'utf8');
        if (propio !== copia) {
            vieja(`pagina/${archivo}`, `not web/${archivo}, ${diferencia(propio, copia)}`);
        }
    }
    return true;
}

// Every file the engine read at build time, the demonstration and the
// functions it shows, against the source tree and native traza.
function losTextos(m) {
    const archivos = m.archivos();
    if (archivos.length === 0) {
        vieja('the engine', 'it holds no files of the source tree');
    }
    for (const { archivo, texto } of archivos) {
        const actual = fs.existsSync(path.join(raiz, archivo)) ? leer(archivo) : null;
        if (actual === null) {
            vieja(`the engine's ${archivo}`, 'the file is no longer in the source tree');
        } else if (actual !== texto) {
            vieja(`the engine's ${archivo}`, diferencia(actual, texto));
        }
    }
    // Every operation of traza's table; a piece of the file but for its
    // indentation, which the page leaves out of a member defined in its class.
    const operaciones = [...leer('nucleo/operaciones.def').matchAll(/^OPERACION\((\w+),/gm)]
        .map((o) => o[1]);
    const sinSangria = (t) => t.split('\n').map((l) => l.trimStart()).join('\n');
    for (const op of operaciones) {
        const c = m.codigo(op);
        for (const [lado, programa] of [['pr', 'enlacepr'], ['cl', 'enlacecl']]) {
            const fuente = sinSangria(leer(`${programa}/${programa}.cpp`));
            if (c[lado] === '' || !fuente.includes(sinSangria(c[lado]))) {
                vieja(`the engine's ${op} of ${programa}.cpp`, 'not a piece of the current file');
            }
        }
    }
    const nativa = spawnSync(trazaNativa, [], { encoding: 'utf8' });
    if (nativa.error || nativa.status !== 0) {
        throw new Error(`${trazaNativa} did not run (${nativa.error || nativa.status}): ` +
            'build the default preset first');
    }
    const s = new m.Sesion(m.demostracion());
    while (s.avanzar(200)) {
        // in slices, as the page runs it
    }
    if (s.salida() !== nativa.stdout) {
        vieja('the engine\'s demonstration', diferencia(nativa.stdout, s.salida()));
    }
    s.delete();
}

// The engine against native traza on the corpus and on 400 random scripts,
// plain and line by line.
function lasTrazas() {
    const r = spawnSync(process.execPath, [path.join(__dirname, 'comparar.js'),
        path.join(pagina, 'motor.js'), trazaNativa, path.join(raiz, 'tests', 'corpus'), '400', '13'],
    { encoding: 'utf8', maxBuffer: 1 << 26 });
    if (r.status !== 0) {
        const lineas = (r.stdout + r.stderr).trimEnd().split('\n');
        vieja('pagina/motor.js', 'its traces differ from native traza:\n    ' +
            lineas.slice(0, 8).join('\n    '));
    }
}

(async () => {
    if (losArchivos()) {
        const crearMotor = require(path.join(pagina, 'motor.js'));
        losTextos(await crearMotor());
        lasTrazas();
    }
    if (viejas.length) {
        console.log('pagina/, the page committed in the repository, is stale:');
        for (const v of viejas) {
            console.log('  - ' + v);
        }
        console.log(`Rebuild it with: ${kReconstruir}`);
        console.log('and commit pagina/.');
        process.exit(1);
    }
    console.log('pagina/ matches the sources: its engine traces as native traza, line by line ' +
        'too, and its files are the current ones');
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
