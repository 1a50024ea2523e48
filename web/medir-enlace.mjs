// Prints how long a link to a late step keeps the page's main thread busy at
// a time, in Chromium: the page opened at #operaciones=...&paso=N on N-line
// scripts, the longest task (PerformanceObserver "longtask") from the load
// until the step and its first stop show, their drawings whole (no box
// aria-busy). A script to read, not a timed test: the figures depend on the
// machine. Goal: no task longer than 200 ms. web/pruebas/lista-larga.test.mjs
// holds that goal in every engine.
//
//   node web/medir-enlace.mjs [LINES]
//
// ENLACE_PAGINA=build-web/pagina measures a build before it is committed.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { copiarPagina, direccion, raiz } from "./pruebas/comun.mjs";
import { buscarChromium } from "./pruebas/navegadores.mjs";
import { guionDeMedida } from "./medida.mjs";

const n = Number(process.argv[2] || 2000);
const guiones = {
  "insPrimero each line": Array.from({ length: n }, (_, i) => `insPrimero ${i % 100}`).join("\n") + "\n",
  "insUltimo each line": Array.from({ length: n }, (_, i) => `insUltimo ${i % 100}`).join("\n") + "\n",
  "mixed (the benchmark's script)": guionDeMedida(n),
};

const copia = copiarPagina(process.env.ENLACE_PAGINA || path.join(raiz, "pagina"));
const navegador = await puppeteer.launch({
  browser: "chrome",
  executablePath: buscarChromium(),
  headless: true,
  args: ["--no-sandbox", "--no-first-run"],
});
console.log(`machine load (1-minute average) ${os.loadavg()[0].toFixed(2)} on ${os.cpus().length} CPUs`);
try {
  for (const [nombre, texto] of Object.entries(guiones)) {
    const pagina = await navegador.newPage();
    await pagina.evaluateOnNewDocument(() => {
      window.tareasLargas = [];
      new PerformanceObserver((lista) => {
        for (const e of lista.getEntries()) window.tareasLargas.push(e.duration);
      }).observe({ type: "longtask", buffered: true });
    });
    const inicio = Date.now();
    await pagina.goto(`${direccion(copia)}#operaciones=${encodeURIComponent(texto)}&paso=${n}`);
    await pagina.waitForFunction(
      (n) =>
        document.querySelector("#pasos")?.getAttribute("aria-busy") === "false" &&
        !document.querySelector('[aria-busy="true"]') &&
        document.getElementById("contador").textContent.trim().startsWith(`paso ${n} `),
      { timeout: 300000, polling: 100 },
      n,
    );
    const total = Date.now() - inicio;
    // The drawing's last frame, and the observer's report of it.
    await new Promise((listo) => setTimeout(listo, 300));
    const r = await pagina.evaluate(() => ({
      peor: Math.max(0, ...window.tareasLargas),
      largas: window.tareasLargas.filter((d) => d > 200).length,
      paradas: document.getElementById("contador-lineas").textContent,
      nota: document.getElementById("nota-lineas").textContent.slice(0, 60),
    }));
    console.log(
      `${n} lines, ${nombre}, paso=${n}: shown in ${total} ms; longest task ${r.peor.toFixed(0)} ms, ` +
        `${r.largas} over 200 ms (goal: none); line view: ${r.paradas || r.nota}`,
    );
    await pagina.close();
  }
} finally {
  await navegador.close();
  fs.rmSync(copia, { recursive: true, force: true });
}
