// Prints how quick the page committed in pagina/ is in Chromium, Firefox and
// WebKit, beside native traza: the time from opening the page (from file://,
// in a copy of pagina/) to its first drawing, and the time to trace 1,000
// operations, with the machine's load while it measured. A script to read,
// not a timed test: the figures depend on the machine.
//
//   node medir.mjs [loads] [runs]        (native traza from the default build)
//   ENLACE_MOTORES=chromium node medir.mjs
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { abrirEn, abrirMotor, copiarPagina, motores, raiz, trazaNativa } from "./pruebas/comun.mjs";
import { guionDeMedida, mediana } from "./medida.mjs";

const cargas = Number(process.argv[2] || 15);
const vueltas = Number(process.argv[3] || 7);

// The copy gets one inline script, first in its <head>, that notes when the
// drawing's first <svg> appears: the same in every engine, with no driver's
// hook. Its time is from the navigation's start.
const copia = copiarPagina(path.join(raiz, "pagina"));
const indice = path.join(copia, "index.html");
const vigia = `<script>new MutationObserver(function (c, o) {
  if (document.querySelector("#dibujo svg")) { window.primerDibujo = performance.now(); o.disconnect(); }
}).observe(document, { childList: true, subtree: true });</script>`;
fs.writeFileSync(indice, fs.readFileSync(indice, "utf8").replace('<meta charset="utf-8">', (m) => m + "\n" + vigia));

const texto = guionDeMedida(1000);

// Native traza on the same script, from a file.
function medirNativo() {
  const archivo = path.join(fs.mkdtempSync(path.join(os.tmpdir(), "enlace-medir-")), "mil.txt");
  fs.writeFileSync(archivo, texto);
  const nativos = [];
  for (let i = 0; i < vueltas; i++) {
    const desde = process.hrtime.bigint();
    const r = spawnSync(trazaNativa, [archivo], { maxBuffer: 1 << 28 });
    nativos.push(Number(process.hrtime.bigint() - desde) / 1e6);
    if (r.status !== 0) throw new Error(`native traza ended with status ${r.status}`);
  }
  fs.rmSync(path.dirname(archivo), { recursive: true, force: true });
  return nativos;
}

async function medirMotor(nombre) {
  const motor = await abrirMotor(nombre);
  try {
    // Opening the page: navigation start to the first <svg> in the drawing.
    // The first load is the one with nothing cached.
    const primeras = [];
    for (let i = 0; i < cargas; i++) {
      const pagina = await abrirEn(motor, copia, { esperar: false });
      primeras.push(await pagina.esperar(() => window.primerDibujo));
      await pagina.cerrar();
    }
    // Tracing: from the click on «Trazar» to the end of the trace.
    const pagina = await abrirEn(motor, copia);
    await pagina.evaluar((v) => {
      document.getElementById("operaciones").value = v;
    }, texto);
    const enPagina = [];
    for (let i = 0; i < vueltas; i++) {
      await pagina.evaluar(() => {
        window.trazado = undefined;
        const seccion = document.getElementById("pasos");
        const desde = performance.now();
        document.getElementById("trazar").click();
        const fin = () => (window.trazado = performance.now() - desde);
        if (seccion.getAttribute("aria-busy") === "false") return fin();
        new MutationObserver((_, o) => {
          if (seccion.getAttribute("aria-busy") === "false") {
            o.disconnect();
            fin();
          }
        }).observe(seccion, { attributes: true });
      });
      enPagina.push(await pagina.esperar(() => window.trazado));
    }
    const pasos = (await pagina.texto("#contador")).trim();
    await pagina.cerrar();
    return { version: motor.version, primeras, enPagina, pasos };
  } finally {
    await motor.cerrar();
  }
}

const cargaAntes = os.loadavg()[0];
try {
  const medidos = [];
  for (const nombre of motores) medidos.push([nombre, await medirMotor(nombre)]);
  const n = mediana(medirNativo());
  console.log(
    `pagina/ opened from file://; machine load (1-minute average) ${cargaAntes.toFixed(2)} before, ` +
      `${os.loadavg()[0].toFixed(2)} after, on ${os.cpus().length} CPUs`,
  );
  for (const [nombre, { version, primeras, enPagina, pasos }] of medidos) {
    const p = mediana(primeras);
    const t = mediana(enPagina);
    const meta = nombre === "chromium" ? "; goal 200 ms" : "";
    console.log(`${nombre} (${version}):`);
    console.log(
      `  first drawing after opening the page: ${p.toFixed(0)} ms ` +
        `(median of ${cargas} loads, ${Math.min(...primeras).toFixed(0)}-${Math.max(...primeras).toFixed(0)} ms, ` +
        `the first ${primeras[0].toFixed(0)} ms${meta})`,
    );
    console.log(
      `  tracing 1,000 operations (${pasos}): ${t.toFixed(0)} ms, native traza ${n.toFixed(0)} ms, ` +
        `${(t / n).toFixed(1)}x native (medians of ${vueltas} runs; goal 5x)`,
    );
  }
} finally {
  fs.rmSync(copia, { recursive: true, force: true });
}
