// The printable worksheet (hoja.html) in each engine that prints: three A4
// sheets, exercise 1, exercises 2 and 3, and the answers, each sheet starting
// a page of its own even when the one before it is short, with room in each
// row and box to draw a chain by hand. Opened from file:// in a copy of the
// built page, as a teacher would.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe } from "node:test";
import { copiarPagina, hojasDelPdf, motores, noPuede, pestanasEn, test } from "./comun.mjs";

let copia;
before(() => {
  copia = copiarPagina();
});
after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

const kCm = 96 / 2.54; // CSS pixels in a centimetre

for (const nombreMotor of motores) describe(`the worksheet in ${nombreMotor}`, () => {
  const bloque = pestanasEn(nombreMotor);
  const abrir = () =>
    bloque.abrir(copia, { direccion: "file://" + path.join(copia, "hoja.html"), esperar: false });

  test("it prints as three A4 sheets, each starting its page even after a short one", { skip: noPuede(nombreMotor, "pdf") }, async () => {
    const pagina = await abrir();
    assert.equal(hojasDelPdf(await pagina.pdf()), 3, "the whole worksheet");
    // Each sheet but the first cut to its first heading: were a sheet to
    // follow the one before on the same page, the print would take fewer.
    for (const cual of [0, 1]) {
      const pagina = await abrir();
      await pagina.evaluar((i) => {
        const hoja = document.querySelectorAll(".hoja")[i];
        for (const e of [...hoja.children].slice(1)) e.remove();
      }, cual);
      const hojas = hojasDelPdf(await pagina.pdf());
      assert.equal(hojas, 3, `with sheet ${cual + 1} cut to its heading, the print takes ${hojas} sheets`);
    }
  });

  test("each line of exercise 1 and each drawing box leaves room to draw a chain", async () => {
    const pagina = await abrir();
    const alturas = await pagina.evaluar(() =>
      [...document.querySelectorAll(".cadenas tbody tr, .recuadro")].map((e) => e.getBoundingClientRect().height),
    );
    assert.equal(alturas.length, 8, "six lines of exercise 1 and the boxes of exercises 2 and 3");
    for (const [i, alto] of alturas.entries()) {
      assert.ok(alto >= 2 * kCm, `row or box ${i + 1} is ${(alto / kCm).toFixed(1)} cm high, under 2 cm`);
    }
  });
});
