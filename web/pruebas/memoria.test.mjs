// The tab's memory in Chromium, Firefox and WebKit from file://: after a
// student steps through the 1,000 steps of a traced script and 300 line
// stops, the engine's largest content process (the tab's, or larger) stays
// within its bound, read from /proc as resident memory; and the drawing,
// its pieces reused step after step, is still the engine's own drawing.
import assert from "node:assert/strict";
import fs from "node:fs";
import { after, before, describe } from "node:test";
import { guionDeMedida } from "../medida.mjs";
import { copiarPagina, motores, pestanasEn, test } from "./comun.mjs";
import { recorrerParadas, recorrerPasos } from "./recorrido.mjs";

// In MiB, resident. After the walk Chromium holds 251 to 275 and Firefox 203
// to 211 (Firefox kept every drawing it parsed, near 900, until a moved
// node's element was reused; a string made per number of every moved piece
// took it to 342, and Chromium to 305; a regular expression's match per
// attribute kept Chromium at 271 to 293, and once past 300 under the load of
// the other test files). WebKitGTK's web
// process holds 225 to 250 with a bare page (160 of them shared libraries:
// Mesa's LLVM, WebKit's and JavaScriptCore's own) and 350 to 530 more after
// the walk, as its heaps grew and keep: its bound is the bare page's memory
// and 600 (parsing every moved node anew, the page reached 835 to 1,100).
const kTope = 300;
const kEncimaDeLaVacia = { webkit: 600 };

let copia;
before(() => {
  copia = copiarPagina();
  fs.writeFileSync(`${copia}/vacia.html`, '<!doctype html><meta charset="utf-8"><title>vacía</title><p>vacía');
});
after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

// In the page: the drawing on show, against the engine's SVG of that step
// parsed afresh, as the page puts a drawing it does not reuse (the white
// space between its pieces aside). "" if the same, else where they part.
function comoElDelMotor() {
  // Drawn to the width of the step's box, as the page draws it.
  const caja = document.querySelector("#dibujo");
  const estilo = getComputedStyle(caja);
  pagina.motor.ponerAncho(Math.floor(caja.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight)));
  const molde = document.createElement("template");
  molde.innerHTML = pagina.sesion.dibujoDelPaso(pagina.actual).svg;
  const marcado = (svg) => svg.lastElementChild.outerHTML.replace(/>\s+</g, "><");
  const fresco = marcado(molde.content.querySelector("svg"));
  const visto = marcado(document.querySelector("#dibujo svg"));
  if (fresco === visto) return "";
  let i = 0;
  while (fresco[i] === visto[i]) i++;
  const desde = Math.max(0, i - 120);
  return `step ${pagina.actual}, from character ${desde}: shown «${visto.slice(desde, i + 120)}», the engine's «${fresco.slice(desde, i + 120)}»`;
}

const mib = (motor) => Math.round(motor.memoria()[0].kib / 1024);

for (const nombreMotor of motores) {
  describe(`the tab's memory in ${nombreMotor}`, () => {
    const bloque = pestanasEn(nombreMotor);

    test("1,000 steps and 300 line stops stay within the bound, the drawing the engine's own", async (t) => {
      let tope = kTope;
      if (nombreMotor in kEncimaDeLaVacia) {
        const vacia = await bloque.motor.abrir(`file://${copia}/vacia.html`, 1366, 768);
        await new Promise((r) => setTimeout(r, 1000));
        tope = mib(bloque.motor) + kEncimaDeLaVacia[nombreMotor];
        await vacia.cerrar();
      }
      const p = await bloque.abrir(copia, { ancho: 1366, alto: 768 });
      const abierta = mib(bloque.motor);
      await p.poner("#operaciones", guionDeMedida(1000));
      await p.clic("#trazar");
      await p.esperar(() => document.querySelector("#pasos").getAttribute("aria-busy") === "false", undefined, 120000);
      await recorrerPasos(p, 1000);
      assert.equal(await p.texto("#contador"), "paso 1000 de 1000");
      // A long list's drawing lands a few frames after its step shows.
      await p.esperar(() => !document.querySelector('[aria-busy="true"]'));
      assert.equal(await p.evaluar(comoElDelMotor), "");
      const tras = mib(bloque.motor);
      assert.equal(await recorrerParadas(p, 300), 300);
      const final = mib(bloque.motor);
      const cifras = `opened ${abierta}, after 1,000 steps ${tras}, after 300 line stops ${final}`;
      t.diagnostic(`${cifras} (MiB, at most ${tope})`);
      assert.ok(Math.max(tras, final) <= tope, `at most ${tope} MiB; ${cifras}`);
    });
  });
}
