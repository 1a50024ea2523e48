// Prints the memory of the page's tab in each engine (the resident memory of
// the engine's largest content process, from /proc): with a bare page, then
// the page opened, after tracing
// 1,000 operations, after stepping through their 1,000 steps, after 300 line
// stops, and after 10 s idle. A script to read, not a timed test.
//
//   node web/medir-memoria.mjs            (ENLACE_MOTORES picks the engines)
//   ENLACE_PAGINA=pagina node web/medir-memoria.mjs
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { abrirEn, abrirMotor, copiarPagina, motores, raiz } from "./pruebas/comun.mjs";
import { guionDeMedida } from "./medida.mjs";
import { recorrerPasos, recorrerParadas } from "./pruebas/recorrido.mjs";

const desde = process.env.ENLACE_PAGINA ? path.resolve(raiz, process.env.ENLACE_PAGINA) : undefined;
const copia = copiarPagina(desde);
fs.writeFileSync(path.join(copia, "vacia.html"), '<!doctype html><meta charset="utf-8"><title>vacía</title><p>vacía');
const mib = (m) => (m.memoria()[0].kib / 1024).toFixed(0);
for (const nombre of motores) {
  const m = await abrirMotor(nombre);
  try {
    const vacia = await m.abrir(pathToFileURL(path.join(copia, "vacia.html")).href, 1366, 768);
    await new Promise((r) => setTimeout(r, 1000));
    const filas = [["vacía", mib(m)]];
    await vacia.cerrar();
    const p = await abrirEn(m, copia, { ancho: 1366, alto: 768 });
    filas.push(["abierta", mib(m)]);
    await p.poner("#operaciones", guionDeMedida(1000));
    await p.clic("#trazar");
    await p.esperar(() => document.querySelector("#pasos").getAttribute("aria-busy") === "false", undefined, 120000);
    filas.push(["trazada", mib(m)]);
    await recorrerPasos(p, 1000);
    filas.push(["1000 pasos", mib(m)]);
    await recorrerParadas(p, 300);
    filas.push(["300 paradas", mib(m)]);
    await new Promise((r) => setTimeout(r, 10000));
    filas.push(["10 s después", mib(m)]);
    console.log(`${nombre} ${m.version}: ` + filas.map(([q, v]) => `${q} ${v} MiB`).join(", "));
    console.log("  " + m.memoria().map((x) => `${x.pid}:${(x.kib / 1024).toFixed(0)}`).join(" "));
    await p.cerrar();
  } finally {
    await m.cerrar();
  }
}
