// Prints how soon the page committed in pagina/ shows the first line-by-line stop of 1,000 typed
// operations, in each browser engine: from the click on «Trazar» to
// "parada 1" of step 1 (the student presses «Siguiente» as soon as it is on),
// and to the first stop of the last step (pressing «Último» once the trace is
// done), which runs the probes over every line. A script to read, not a timed
// test: the figures depend on the machine. Goal: 200 ms to the first stop.
//
//   xvfb-run -a node web/medir-lineas.mjs [runs]
//
// ENLACE_MOTORES picks the engines, as for the tests; ENLACE_PAGINA=build-web/pagina
// measures a build before it is committed.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { abrirEn, abrirMotor, copiarPagina, motores, raiz } from "./pruebas/comun.mjs";
import { guionDeMedida, mediana } from "./medida.mjs";

const vueltas = Number(process.argv[2] || 7);

// In the page: «Trazar», then «Siguiente» as soon as it is on, until the
// line view shows a stop; then «Último» once the trace is done, until its
// first stop shows. Times in ms from the click on «Trazar».
function medirEnLaPagina() {
  return new Promise((listo) => {
    const $ = (id) => document.getElementById(id);
    const encendido = (b) => b.getAttribute("aria-disabled") !== "true" && !b.disabled;
    const esperar = (cond, luego) => {
      const mirar = () => (cond() ? luego() : setTimeout(mirar, 0));
      mirar();
    };
    const desde = performance.now();
    const enParada = (n) => () => /^paso (\d+) /.exec($("contador").textContent.trim())?.[1] === String(n) &&
      $("contador-lineas").textContent.startsWith("parada 1 de");
    $("trazar").click();
    esperar(() => encendido($("siguiente")) && $("contador").textContent.trim().startsWith("paso 0 "), () => {
      $("siguiente").click();
      esperar(enParada(1), () => {
        const primera = performance.now() - desde;
        esperar(() => $("pasos").getAttribute("aria-busy") === "false", () => {
          const total = /de (\d+)$/.exec($("contador").textContent.trim())[1];
          $("ultimo").click();
          esperar(enParada(total), () =>
            listo({ primera, ultima: performance.now() - desde, paradas: $("contador-lineas").textContent }),
          );
        });
      });
    });
  });
}

const copia = copiarPagina(process.env.ENLACE_PAGINA || path.join(raiz, "pagina"));
const texto = guionDeMedida(1000);
console.log(`machine load (1-minute average) ${os.loadavg()[0].toFixed(2)} on ${os.cpus().length} CPUs`);
for (const nombre of motores) {
  const motor = await abrirMotor(nombre);
  try {
    const pagina = await abrirEn(motor, copia);
    await pagina.poner("#operaciones", texto);
    const primeras = [];
    const ultimas = [];
    let paradas = "";
    for (let i = 0; i < vueltas; i++) {
      const r = await pagina.evaluar(medirEnLaPagina);
      primeras.push(r.primera);
      ultimas.push(r.ultima);
      paradas = r.paradas;
    }
    const rango = (xs) => `${Math.min(...xs).toFixed(0)}-${Math.max(...xs).toFixed(0)}`;
    console.log(
      `${nombre}: 1,000 typed operations, «Trazar» to step 1's first stop ${mediana(primeras).toFixed(0)} ms ` +
        `(${rango(primeras)}; goal 200 ms); to the last step's first stop (${paradas}) ` +
        `${mediana(ultimas).toFixed(0)} ms (${rango(ultimas)}); medians of ${vueltas} runs`,
    );
  } finally {
    await motor.cerrar();
  }
}
fs.rmSync(copia, { recursive: true, force: true });
