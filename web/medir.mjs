// Prints how quick the page committed in pagina/ is in headless Chromium,
// beside native traza: the time from opening the page (from file://, in a
// copy of pagina/) to its first drawing, and the time to trace 1,000
// operations, with the machine's load while it measured. A script to read,
// not a timed test: the figures depend on the machine.
//
//   node medir.mjs [loads] [runs]      (native traza from the default build)
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { abrirNavegador, copiarPagina, direccion, esperarTraza, raiz, trazaNativa } from "./pruebas/comun.mjs";

const cargas = Number(process.argv[2] || 15);
const vueltas = Number(process.argv[3] || 7);

const mediana = (xs) => {
  const o = [...xs].sort((a, b) => a - b);
  return o.length % 2 ? o[(o.length - 1) / 2] : (o[o.length / 2 - 1] + o[o.length / 2]) / 2;
};

// 1,000 operations of every kind that builds or walks the list, from a fixed
// seed, so that every run traces the same script.
function guion(cuantas) {
  let semilla = 12345;
  const azar = (n) => {
    semilla = (semilla * 1103515245 + 12345) % 2147483648;
    return semilla % n;
  };
  const operaciones = ["insPrimero", "insUltimo", "insUltimo", "loEncuentro", "loBorramos"];
  const lineas = [];
  for (let i = 0; i < cuantas; i++) {
    const op = operaciones[azar(operaciones.length)];
    lineas.push(`${op} ${azar(200) - 100}`);
  }
  return lineas.join("\n") + "\n";
}

const cargaAntes = os.loadavg()[0];
const copia = copiarPagina(path.join(raiz, "pagina"));
const navegador = await abrirNavegador();
try {
  // Opening the page: navigation start to the first <svg> in the drawing.
  const primeras = [];
  for (let i = 0; i < cargas; i++) {
    const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 } });
    await pagina.addInitScript(() => {
      new MutationObserver((cambios, observador) => {
        if (document.querySelector("#dibujo svg")) {
          window.primerDibujo = performance.now();
          observador.disconnect();
        }
      }).observe(document, { childList: true, subtree: true });
    });
    await pagina.goto(direccion(copia));
    await pagina.waitForFunction(() => window.primerDibujo !== undefined);
    primeras.push(await pagina.evaluate(() => window.primerDibujo));
    await pagina.close();
  }

  // Tracing: from the click on «Trazar» to the end of the trace.
  const texto = guion(1000);
  const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 } });
  await pagina.goto(direccion(copia));
  await esperarTraza(pagina);
  await pagina.$eval("#operaciones", (c, v) => {
    c.value = v;
  }, texto);
  const enPagina = [];
  let pasos = "";
  for (let i = 0; i < vueltas; i++) {
    enPagina.push(
      await pagina.evaluate(
        () =>
          new Promise((listo) => {
            const seccion = document.getElementById("pasos");
            const desde = performance.now();
            document.getElementById("trazar").click();
            const fin = () => listo(performance.now() - desde);
            if (seccion.getAttribute("aria-busy") === "false") return fin();
            new MutationObserver((_, o) => {
              if (seccion.getAttribute("aria-busy") === "false") {
                o.disconnect();
                fin();
              }
            }).observe(seccion, { attributes: true });
          }),
      ),
    );
    pasos = await pagina.textContent("#contador");
  }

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

  const p = mediana(primeras);
  const t = mediana(enPagina);
  const n = mediana(nativos);
  console.log(`Chromium ${navegador.version()}, pagina/ opened from file://`);
  console.log(
    `machine load (1-minute average) ${cargaAntes.toFixed(2)} before, ${os.loadavg()[0].toFixed(2)} after, ` +
      `on ${os.cpus().length} CPUs`,
  );
  console.log(
    `first drawing after opening the page: ${p.toFixed(0)} ms ` +
      `(median of ${cargas} loads, ${Math.min(...primeras).toFixed(0)}-${Math.max(...primeras).toFixed(0)} ms; goal 200 ms)`,
  );
  console.log(
    `tracing 1,000 operations (${pasos.trim()}): page ${t.toFixed(0)} ms, native traza ${n.toFixed(0)} ms, ` +
      `${(t / n).toFixed(1)}x native (medians of ${vueltas} runs; goal 5x)`,
  );
} finally {
  await navegador.close();
  fs.rmSync(copia, { recursive: true, force: true });
}
