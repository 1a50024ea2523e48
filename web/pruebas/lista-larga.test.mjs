// The page with a 2,000-node list, in Chromium, Firefox and WebKit from
// file://: no jump holds it for more than 200 ms at a time. «Último», the
// «Paso» slider, «Anterior» from the end and a link that opens at the last
// step, on insPrimero lines, where every step moves every node, so that each
// step's drawing and its first stop's are new from end to end. What is held
// is the longest wait of a timer that ticks every few milliseconds in the
// page (a script put first in the copy's <head>, the same in every engine),
// from the press until both drawings are whole and a frame is drawn: a task,
// or a task and the frame it forces, that keeps the page from answering.
// The machine's load only adds to it, so each jump gets up to five tries and
// the quickest counts.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe } from "node:test";
import {
  copiarPagina,
  direccion,
  motores,
  pasosDe,
  pestanasEn,
  test,
  trazarEn,
  trazarNativo,
} from "./comun.mjs";
import { leerSvg, leerTexto } from "./dibujo.mjs";

const kNodos = 2000;
const kLimite = 200; // ms
const kIntentos = 5;
const guion = Array.from({ length: kNodos }, (_, i) => `insPrimero ${i % 100}`).join("\n") + "\n";

let copia;
before(() => {
  copia = copiarPagina();
  const indice = path.join(copia, "index.html");
  const latido = `<script>
window.__latido = { mayor: 0, antes: performance.now() };
(function tic() {
  var ahora = performance.now();
  __latido.mayor = Math.max(__latido.mayor, ahora - __latido.antes);
  __latido.antes = ahora;
  setTimeout(tic, 0);
})();
</script>`;
  const html = fs.readFileSync(indice, "utf8");
  assert.ok(html.includes('<meta charset="utf-8">'), "index.html has no <meta charset> to put the timer after");
  fs.writeFileSync(indice, html.replace('<meta charset="utf-8">', (m) => `${m}\n${latido}`));
});
after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

// In the page: step n on show, both drawings whole and nothing busy, and a
// frame drawn since; true once so. Step n of insPrimero lines has n nodes,
// and its first stop, before the call, the n - 1 of the step before.
function listo(n) {
  const nodos = (s) => document.querySelectorAll(`${s} svg g.nodo`).length;
  if (!document.getElementById("contador").textContent.startsWith(`paso ${n} `)) return false;
  if (document.querySelector('[aria-busy="true"]')) return false;
  if (nodos("#dibujo") !== n || (n > 0 && nodos("#dibujo-linea") !== n - 1)) return false;
  if (window.__dibujado === n) return true;
  if (window.__pidiendo !== n) {
    window.__pidiendo = n;
    requestAnimationFrame(() => requestAnimationFrame(() => (window.__dibujado = n)));
  }
  return false;
}

// Waits for listo(n), or says what the page shows instead.
async function esperarListo(pagina, n, tiempo) {
  try {
    await pagina.esperar(listo, n, tiempo);
  } catch {
    const visto = await pagina.evaluar(() => ({
      contador: document.getElementById("contador").textContent,
      ocupados: [...document.querySelectorAll('[aria-busy="true"]')].map((e) => e.id),
      paso: document.querySelectorAll("#dibujo svg g.nodo").length,
      parada: document.querySelectorAll("#dibujo-linea svg g.nodo").length,
    }));
    assert.fail(`step ${n} not whole on the page within ${tiempo / 1000} s: ${JSON.stringify(visto)}`);
  }
}

for (const nombreMotor of motores) {
  describe(`a 2,000-node list in ${nombreMotor}`, () => {
    const pestanas = pestanasEn(nombreMotor);

    // The longest wait from the action until step n is whole on the page.
    async function espera(pagina, accion, n) {
      await pagina.evaluar(() => {
        window.__latido.mayor = 0;
        window.__dibujado = window.__pidiendo = -1;
      });
      await accion();
      await esperarListo(pagina, n, 60000);
      return pagina.evaluar(() => window.__latido.mayor);
    }

    // Each jump's waits, up to five tries; the quickest is held.
    async function jugar(t, jugadas) {
      const vistas = Object.fromEntries(jugadas.map(([nombre]) => [nombre, []]));
      for (let i = 0; i < kIntentos; i++) {
        for (const [nombre, medir] of jugadas) vistas[nombre].push(await medir());
        if (jugadas.every(([nombre]) => Math.min(...vistas[nombre]) <= kLimite)) break;
      }
      const largas = [];
      for (const [nombre, ms] of Object.entries(vistas)) {
        const texto = `${nombre}: ${ms.map((m) => m.toFixed(0)).join(", ")} ms`;
        t.diagnostic(texto);
        if (Math.min(...ms) > kLimite) largas.push(texto);
      }
      const carga = `load ${os.loadavg()[0].toFixed(1)} on ${os.cpus().length} CPUs`;
      assert.deepEqual(largas, [], `held the page longer than ${kLimite} ms in every try (${carga})`);
    }

    test("«Último», the «Paso» slider and «Anterior» from the end", async (t) => {
      const pagina = await pestanas.abrir(copia, { ancho: 1366, alto: 768 });
      await trazarEn(pagina, guion, 120000);
      const medio = kNodos / 2;
      await jugar(t, [
        ["«Último»", () => espera(pagina, () => pagina.clic("#ultimo"), kNodos)],
        ["«Anterior» from the end", () => espera(pagina, () => pagina.clic("#anterior"), kNodos - 1)],
        [
          `the slider moved to step ${medio}`,
          () =>
            espera(
              pagina,
              () =>
                pagina.evaluar((m) => {
                  const d = document.getElementById("deslizador");
                  d.value = String(m);
                  d.dispatchEvent(new Event("input", { bubbles: true }));
                }, medio),
              medio,
            ),
        ],
      ]);
      // What is on show is whole and the engine's: step 1000 as native traza
      // draws it, and its first stop, before the call, the step before.
      // (leerTexto reads a diagram's first row of boxes; a long chain wraps
      // into rows, every box in it.)
      const nativos = pasosDe(trazarNativo(guion).salida);
      const esperado = (n) => ({
        valores: [...nativos[n].matchAll(/\[(-?\d+)\|[*/]\]/g)].map((m) => Number(m[1])),
        destinos: leerTexto(nativos[n].split("\n").slice(1).join("\n")).destinos,
      });
      const paso = await leerSvg(pagina, "#dibujo svg");
      assert.deepEqual(paso.valores, esperado(medio).valores, `step ${medio}'s values`);
      assert.deepEqual(paso.destinos, esperado(medio).destinos, `step ${medio}'s arrows`);
      const parada = await leerSvg(pagina, "#dibujo-linea svg");
      assert.deepEqual(parada.valores, esperado(medio - 1).valores, `the first stop of step ${medio}`);
      // «Primero» pressed while the last step's drawing is on its way: the
      // start's drawing stays, the other never lands after it.
      await pagina.evaluar(() => {
        document.getElementById("ultimo").click();
        document.getElementById("primero").click();
      });
      await pagina.esperar(
        () =>
          document.getElementById("contador").textContent.startsWith("paso 0 ") &&
          !document.querySelector('[aria-busy="true"]'),
        undefined,
        60000,
      );
      await new Promise((r) => setTimeout(r, 500));
      const tras = await pagina.evaluar(() => document.querySelectorAll("#dibujo svg g.nodo").length);
      assert.equal(tras, 0, "nodes drawn at step 0, half a second after «Último» then «Primero»");
      assert.deepEqual(await pagina.errores(), []);
    });

    test("a link that opens at the last step", async (t) => {
      const enlace = `${direccion(copia)}#operaciones=${encodeURIComponent(guion)}&paso=${kNodos}`;
      await jugar(t, [
        [
          "opening the link",
          async () => {
            const pagina = await pestanas.abrir(copia, { ancho: 1366, alto: 768, direccion: enlace, esperar: false });
            await esperarListo(pagina, kNodos, 120000);
            const mayor = await pagina.evaluar(() => window.__latido.mayor);
            assert.deepEqual(await pagina.errores(), []);
            await pestanas.abiertas.pop().cerrar();
            return mayor;
          },
        ],
      ]);
    });
  });
}
