// The browser tests' one retry: a test runs again only when its engine's
// driver failed (FalloDelDriver), never when an assertion did, and a WebKit
// session whose driver died is replaced by the next tab instead of failing
// every later test.
import assert from "node:assert/strict";
import fs from "node:fs";
import { before, describe } from "node:test";
import { copiarPagina, FalloDelDriver, motores, otraVezSiElDriver, pestanasEn, test } from "./comun.mjs";

test("a driver's failure runs the test once more; an assertion's, or a second driver's failure, ends it", async () => {
  const delDriver = () => new FalloDelDriver("webkit", "no answer");
  const delaPrueba = () => new assert.AssertionError({ message: "expected 1, got 2" });
  const casos = [
    // what each run throws (null: it passes), the runs expected, what fails the test
    { tiros: [delDriver(), null], vueltas: 2, falla: null },
    { tiros: [delaPrueba(), null], vueltas: 1, falla: assert.AssertionError },
    { tiros: [delDriver(), delaPrueba()], vueltas: 2, falla: assert.AssertionError },
    { tiros: [delDriver(), delDriver()], vueltas: 2, falla: FalloDelDriver },
    { tiros: [null], vueltas: 1, falla: null },
  ];
  for (const { tiros, vueltas, falla } of casos) {
    const donde = `runs throwing ${tiros.map((t) => t?.name ?? "nothing").join(", ")}`;
    let hechas = 0;
    const avisos = [];
    const corrida = otraVezSiElDriver(
      async () => {
        const tiro = tiros[hechas++];
        if (tiro) throw tiro;
        return "hecho";
      },
      async (error) => avisos.push(error.message),
    );
    if (falla) await assert.rejects(corrida, falla, donde);
    else assert.equal(await corrida, "hecho", donde);
    assert.equal(hechas, vueltas, `${donde}: ran ${hechas} times, expected ${vueltas}`);
    assert.deepEqual(avisos, tiros[0] instanceof FalloDelDriver ? ["webkit: no answer"] : [], `${donde}: the notices`);
  }
});

if (motores.includes("webkit")) {
  describe("a dead WebKit session", () => {
    let copia;
    before(() => {
      copia = copiarPagina();
    });
    const bloque = pestanasEn("webkit");
    test("is a driver's failure, and the next tab opens on a new one", async () => {
      const pagina = await bloque.abrir(copia);
      // This process's own WebKitWebDriver, by its id: /proc/N/stat is
      // «N (name) state parent ...».
      const ids = fs
        .readdirSync("/proc")
        .filter((n) => /^\d+$/.test(n))
        .filter((n) => {
          try {
            const [, nombre, padre] = fs.readFileSync(`/proc/${n}/stat`, "utf8").match(/^\d+ \((.*)\) \S+ (\d+)/);
            return nombre === "WebKitWebDriver" && Number(padre) === process.pid;
          } catch {
            return false; // gone meanwhile
          }
        })
        .map(Number);
      assert.equal(ids.length, 1, `expected one WebKitWebDriver under this process, found ${ids.length}`);
      process.kill(ids[0]);
      await assert.rejects(
        async () => {
          for (;;) await pagina.texto("#contador"); // until the driver is gone
        },
        FalloDelDriver,
      );
      await bloque.abiertas.pop().cerrar();
      const otra = await bloque.abrir(copia);
      assert.match(await otra.texto("#contador"), /^paso 0 de \d+$/);
    });
  });
}
