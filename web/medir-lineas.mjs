// Prints how soon the page committed in pagina/ shows the first line-by-line stop of 1,000 typed
// operations, in each browser engine: from the click on «Trazar» to
// "parada 1" of step 1 (the student presses «Siguiente» as soon as it is on),
// and, once the trace is done, from opening a link to the last step that has
// stops to its first stop, which runs the probes over every line up to it.
// That step is the last one, or the one where the cap on stops cut the line
// view, as «Último»'s note says; a step past the cap has no stop to measure.
// A script to read, not a timed test: the figures depend on the machine.
// Goal: 200 ms to the first stop.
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
// line view shows a stop; then, once the trace is done, «Último», whose note
// names the last step with stops when the cap cut them, and a link to that
// step, until its first stop shows. Times in ms: from the click on «Trazar»,
// and from opening the link.
function medirEnLaPagina() {
  return new Promise((listo) => {
    const $ = (id) => document.getElementById(id);
    const encendido = (b) => b.getAttribute("aria-disabled") !== "true" && !b.disabled;
    const esperar = (cond, luego) => {
      const mirar = () => (cond() ? luego() : setTimeout(mirar, 0));
      mirar();
    };
    const pasoMostrado = () => /^paso (\d+) /.exec($("contador").textContent.trim())?.[1];
    // Step n's first stop, drawn now: the line view is hidden at each new
    // trace and at each step without stops, so its counter is not stale.
    const enParada = (n) => () =>
      pasoMostrado() === String(n) && !$("con-lineas").hidden &&
      $("contador-lineas").textContent.startsWith("parada 1 de");
    const desde = performance.now();
    $("trazar").click();
    esperar(() => encendido($("siguiente")) && $("contador").textContent.trim().startsWith("paso 0 "), () => {
      $("siguiente").click();
      esperar(enParada(1), () => {
        const primera = performance.now() - desde;
        esperar(() => $("pasos").getAttribute("aria-busy") === "false", () => {
          const total = /de (\d+)$/.exec($("contador").textContent.trim())[1];
          $("ultimo").click();
          const cortada = /en el paso (\d+)\./.exec($("nota-lineas").textContent);
          const ultimo = cortada ? cortada[1] : total;
          // The same link as the run before would open nothing: clear it first.
          history.replaceState(null, "", location.pathname + location.search);
          const enlace = performance.now();
          location.hash = "operaciones=" + encodeURIComponent($("operaciones").value) + "&paso=" + ultimo;
          esperar(enParada(ultimo), () =>
            listo({
              primera,
              ultima: performance.now() - enlace,
              paradas: `paso ${ultimo} de ${total}, ${$("contador-lineas").textContent}`,
            }),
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
        `(${rango(primeras)}; goal 200 ms); a link to the last step with stops to its first stop (${paradas}) ` +
        `${mediana(ultimas).toFixed(0)} ms (${rango(ultimas)}); medians of ${vueltas} runs`,
    );
  } finally {
    await motor.cerrar();
  }
}
fs.rmSync(copia, { recursive: true, force: true });
