// Helpers shared by the page's browser tests and the benchmark: where the
// built page and native traza are, how Chromium is found and started, and how
// a copy of the page is opened from file://.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const raiz = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
export const carpetaWeb = process.env.ENLACE_BUILD_WEB || path.join(raiz, "build-web");
export const carpetaPagina = path.join(carpetaWeb, "pagina");
export const carpetaNativa = process.env.ENLACE_BUILD || path.join(raiz, "build");
export const trazaNativa = path.join(carpetaNativa, "traza");

// Debian's Chromium, or the one CHROMIUM names.
export function buscarChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const carpeta of (process.env.PATH || "").split(path.delimiter)) {
    for (const nombre of ["chromium", "chromium-browser"]) {
      const ruta = path.join(carpeta, nombre);
      try {
        fs.accessSync(ruta, fs.constants.X_OK);
        return ruta;
      } catch {
        // not here
      }
    }
  }
  throw new Error("Chromium not found: install Debian's chromium or set CHROMIUM");
}

export function abrirNavegador() {
  return chromium.launch({
    executablePath: buscarChromium(),
    args: [
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
    ],
  });
}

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

// Opens the page in a new tab and waits until its first trace is done. The
// console errors and uncaught exceptions of the tab are kept in `errores`.
export async function abrirPagina(navegador, copia, ancho = 1280, alto = 900) {
  const pagina = await navegador.newPage({ viewport: { width: ancho, height: alto } });
  const errores = [];
  pagina.on("console", (mensaje) => {
    if (mensaje.type() === "error" || mensaje.type() === "warning") {
      errores.push(`console.${mensaje.type()}: ${mensaje.text()}`);
    }
  });
  pagina.on("pageerror", (fallo) => errores.push(`uncaught: ${fallo.message}`));
  pagina.on("requestfailed", (pedido) => errores.push(`request failed: ${pedido.url()}`));
  await pagina.goto(direccion(copia));
  await esperarTraza(pagina);
  return { pagina, errores };
}

export async function esperarTraza(pagina, tiempo = 30000) {
  await pagina.waitForSelector('#pasos[aria-busy="false"]', { timeout: tiempo });
}

// Puts a script in the text field without typing it (typing is quadratic in
// newlines), presses «Trazar» and waits for the trace to end.
export async function trazar(pagina, texto, tiempo = 30000) {
  await pagina.$eval("#operaciones", (campo, valor) => {
    campo.value = valor;
    campo.dispatchEvent(new Event("input", { bubbles: true }));
  }, texto);
  await pagina.click("#trazar");
  await esperarTraza(pagina, tiempo);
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

export async function contador(pagina) {
  return (await pagina.textContent("#contador")).trim();
}
