// Helpers shared by the page's browser tests and the benchmark: where the
// built page and native traza are, how a copy of the page is opened from
// file:// (or served), native traza's output cut into steps, and a test
// block's tabs in one engine. The engines themselves are navegadores.mjs's;
// what tests need of it is passed on from here.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { after, afterEach, before, test as pruebaDeNode } from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { abrirMotor, FalloDelDriver } from "./navegadores.mjs";

export { abrirMotor, anchoMinimo, escalaDeEspera, FalloDelDriver, limites, motores, noPuede } from "./navegadores.mjs";

export const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const carpetaWeb = process.env.ENLACE_BUILD_WEB || path.join(raiz, "build-web");
export const carpetaPagina = path.join(carpetaWeb, "pagina");
export const carpetaNativa = process.env.ENLACE_BUILD || path.join(raiz, "build");
export const trazaNativa = path.join(carpetaNativa, "traza");

// A fresh copy of the built page in a scratch folder, as a teacher would copy
// it to a USB stick: the tests open the copy, never the build folder itself.
// `desde` is another built page, such as the one committed in pagina/.
export function copiarPagina(desde = carpetaPagina) {
  if (!fs.existsSync(path.join(desde, "index.html"))) {
    throw new Error(`${desde}/index.html is missing: build the web preset first`);
  }
  const copia = fs.mkdtempSync(path.join(os.tmpdir(), "enlace-pagina-"));
  fs.cpSync(desde, copia, { recursive: true });
  return copia;
}

export function direccion(copia) {
  return "file://" + path.join(copia, "index.html");
}

// A static web server for a copy of the page, as a teacher's host would be:
// `const s = await servir(copia)`, then s.direccion, and s.close().
export async function servir(copia) {
  const tipos = { ".html": "text/html", ".css": "text/css", ".js": "text/javascript" };
  const servidor = http.createServer((pedido, respuesta) => {
    const nombre = path.basename(new URL(pedido.url, "http://x").pathname) || "index.html";
    const ruta = path.join(copia, nombre);
    if (!fs.existsSync(ruta)) {
      respuesta.writeHead(404).end();
      return;
    }
    respuesta.writeHead(200, { "Content-Type": tipos[path.extname(nombre)] || "application/octet-stream" });
    respuesta.end(fs.readFileSync(ruta));
  });
  await new Promise((listo) => servidor.listen(0, "127.0.0.1", listo));
  return { direccion: `http://127.0.0.1:${servidor.address().port}/`, close: () => servidor.close() };
}

// Native traza on the same script, through its standard input.
export function trazarNativo(texto) {
  const r = spawnSync(trazaNativa, ["-"], { input: texto, encoding: "utf8", maxBuffer: 1 << 28 });
  if (r.error) throw r.error;
  return { salida: r.stdout, error: r.stderr, estado: r.status };
}

// traza's output cut into its steps: each step after an empty line.
export function pasosDe(salida) {
  return salida.replace(/\n$/, "").split("\n\n");
}

// waits, unless told not to, until its first trace is done.
// `ajustes` asks for what a reader's browser may set: { esquema: "dark" or
// "light", forzados: true (forced colors), javascript: false, impresion: true
// (print media) }; an engine that cannot make one throws, and limites says so.
export async function abrirEn(
  motor,
  copia,
  { ancho = 1280, alto = 900, direccion: d, esperar = true, ajustes = {} } = {},
) {
  const p = await motor.abrir(d || direccion(copia), ancho, alto, ajustes);
  if (esperar) await esperarTrazaEn(p);
  return p;
}

// The blocks whose engine is running, for `test` to close their tabs.
const bloques = new Set();

async function cerrarPestanas(bloque) {
  while (bloque.abiertas.length) await bloque.abiertas.pop().cerrar();
}

// fn(), and once more if it failed for its engine's driver (FalloDelDriver:
// a dead session, a dropped connection), after antes(error); never again
// when anything else, an assertion above all, failed.
export async function otraVezSiElDriver(fn, antes) {
  try {
    return await fn();
  } catch (error) {
    if (!(error instanceof FalloDelDriver)) throw error;
    await antes(error);
    return await fn();
  }
}

// node:test's test, run through otraVezSiElDriver: the failed engine's tabs
// are closed, the next tab it opens starts a new session, and the output says
// so.
export function test(nombre, opciones, fn) {
  if (typeof opciones === "function") [opciones, fn] = [{}, opciones];
  return pruebaDeNode(nombre, opciones, (t) =>
    otraVezSiElDriver(
      () => fn(t),
      async (error) => {
        const aviso = `${error.message}: the engine's driver failed, not the page; its session is restarted and the test run again, once`;
        t.diagnostic(aviso);
        console.error(`«${nombre}»: ${aviso}`);
        for (const bloque of bloques) {
          if (bloque.motor?.nombre !== error.motor) continue;
          // A dead session's tabs may fail to close: they are dropped all the same.
          while (bloque.abiertas.length) await bloque.abiertas.pop().cerrar().catch(() => {});
        }
      },
    ),
  );
}
Object.assign(test, { skip: pruebaDeNode.skip, todo: pruebaDeNode.todo, only: pruebaDeNode.only });

// For a describe block in one engine: the engine, started before the
// block's tests and stopped after them, and the tabs its tests open
// (abiertas), each closed after its test.
export function pestanasEn(nombreMotor) {
  const bloque = {
    motor: null,
    abiertas: [],
    async abrir(copia, opciones) {
      const pagina = await abrirEn(bloque.motor, copia, opciones);
      bloque.abiertas.push(pagina);
      return pagina;
    },
  };
  before(async () => {
    bloque.motor = await abrirMotor(nombreMotor);
    bloques.add(bloque);
  });
  afterEach(() => cerrarPestanas(bloque));
  after(async () => {
    bloques.delete(bloque);
    await bloque.motor?.cerrar();
  });
  return bloque;
}

export function esperarTrazaEn(p, tiempo = 30000) {
  return p.esperar(() => document.querySelector("#pasos")?.getAttribute("aria-busy") === "false", undefined, tiempo);
}

// Puts a script in the field, presses «Trazar» and waits for the trace to end.
// First the drawings on their way land: a long list's, after a resize, grows
// a frame at a time and moves «Trazar», below it, down the page, and a click
// taken meanwhile lands where the button stood (WebKit, a 2,000-node list).
export async function trazarEn(p, texto, tiempo = 30000) {
  await p.evaluar(() => new Promise((listo) => requestAnimationFrame(() => requestAnimationFrame(() => listo(true)))));
  await p.esperar(() => !document.querySelector('[aria-busy="true"]'), undefined, tiempo);
  await p.poner("#operaciones", texto);
  await p.clic("#trazar");
  await esperarTrazaEn(p, tiempo);
}

// The pages of a PDF: its /Type /Page objects, in the open or (Firefox's) in
// compressed object streams.
export function hojasDelPdf(pdf) {
  const textos = [pdf.toString("latin1")];
  for (const m of textos[0].matchAll(/\/FlateDecode[^]*?stream\r?\n/g)) {
    const desde = m.index + m[0].length;
    try {
      textos.push(zlib.inflateSync(pdf.subarray(desde, pdf.indexOf("endstream", desde))).toString("latin1"));
    } catch {
      // not a stream this regular expression cut right: its pages are elsewhere
    }
  }
  return textos.join("\n").match(/\/Type\s*\/Page(?![s\w])/g)?.length ?? 0;
}
