// «Predecir» as a student plays it, in Chromium, Firefox and WebKit from
// file://, every control found by role and name: each question's pointer, its
// choices and its right answer are worked out here from native traza alone
// (the step drawings' marks of traza --svg, the stops of traza --lineas
// --json), never from the page; right and wrong answers, the score, the link
// that reopens the same round, links with bad values, and the class plan's
// links in PROFESOR.md.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { createRequire } from "node:module";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe } from "node:test";
import {
  anchoMinimo,
  carpetaPagina,
  copiarPagina,
  direccion,
  esperarTrazaEn,
  motores,
  pestanasEn,
  raiz,
  test,
  trazaNativa,
  trazarEn,
} from "./comun.mjs";

let copia;
before(() => {
  copia = copiarPagina();
});
after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

// --- Native records ----------------------------------------------------

const guarda = (v) => `el nodo que guarda ${v}`;

// Each step's record from the marks of native traza --svg: the chain's values,
// each pointer's place key, and whether enlacecl's q is elsewhere (the note).
function pasosNativos(texto) {
  const carpeta = fs.mkdtempSync(path.join(os.tmpdir(), "enlace-svg-"));
  try {
    const r = spawnSync(trazaNativa, ["--svg", carpeta, "-"], { input: texto, encoding: "utf8" });
    assert.equal(r.status, 0, r.stderr);
    const pasos = [];
    for (let i = 0; fs.existsSync(path.join(carpeta, `paso-${i}.svg`)); i++) {
      const svg = fs.readFileSync(path.join(carpeta, `paso-${i}.svg`), "utf8");
      const valores = [...svg.matchAll(/class="nodo" data-nodo="(\d+)" data-valor="(-?\d+)"/g)].map((m) => Number(m[2]));
      const claves = {};
      const poner = (nombres, clave) => {
        for (const n of nombres.split(" ")) claves[n] = clave;
      };
      for (const m of svg.matchAll(/class="puntero" data-punteros="([^"]+)" data-destino="(\d+)"/g)) {
        poner(m[1], `nodo:${valores[Number(m[2])]}`);
      }
      for (const m of svg.matchAll(/class="liberado" data-punteros="([^"]+)"/g)) poner(m[1], "liberado");
      for (const m of svg.matchAll(/class="fuera" data-punteros="([^"]+)" data-valor="(-?\d+)"/g)) poner(m[1], `fuera:${m[2]}`);
      for (const m of svg.matchAll(/class="nulo" data-punteros="([^"]+)"/g)) poner(m[1], "nulo");
      const orden = ["resultado", "raiz", "q"].filter((n) => n in claves);
      pasos.push({ valores, claves, orden, qAparte: /class="nota"/.test(svg) });
    }
    return pasos;
  } finally {
    fs.rmSync(carpeta, { recursive: true, force: true });
  }
}

// The stops of native traza --lineas --json, each as a record like a step's.
function paradasNativas(texto) {
  const r = spawnSync(trazaNativa, ["--lineas", "--json", "-"], { input: texto, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return JSON.parse(r.stdout).paradas.map((p) => {
    const claves = {};
    for (const [nombre, donde] of p.punteros) {
      const w = donde.split(" ");
      claves[nombre] =
        w[0] === "nodo" ? `nodo:${p.valores[Number(w[1])]}` : w[0] === "fuera" ? `fuera:${w[1]}` : w[0];
    }
    return { ...p, claves, orden: p.punteros.map((x) => x[0]), qAparte: false };
  });
}

// The choices that record A offers, and the one that names B's place of x.
function opcionesDe(a) {
  const vistos = [...a.valores, ...a.orden.filter((n) => a.claves[n].startsWith("fuera:")).map((n) => a.claves[n].slice(6))];
  return [...new Set(vistos.map((v) => guarda(v))), "un nodo nuevo", "null", "un nodo ya liberado"];
}
function nombreDelLugar(a, clave) {
  if (clave === "nulo") return "null";
  if (clave === "liberado") return "un nodo ya liberado";
  const v = clave.split(":")[1];
  return opcionesDe(a).includes(guarda(v)) ? guarda(v) : "un nodo nuevo";
}

// What a move from record a to record b asks: {puntero, opciones, correcta},
// {linea: true} between two stops where no pointer moves, or null at a
// call's end where none moves.
function esperada(a, b, { entreParadas, alFinal }) {
  const sinQ = !entreParadas && b.qAparte;
  let x = b.orden.find((n) => !(sinQ && n === "q") && a.claves[n] !== b.claves[n]);
  if (!x && entreParadas) return { linea: true };
  if (!x && alFinal) return null;
  x ??= sinQ ? "raiz" : "q";
  return { puntero: x, opciones: opcionesDe(a), correcta: nombreDelLugar(a, b.claves[x]) };
}

// --- Finding by role and name ------------------------------------------

// Marks the one element of that role and name (within ambito, a CSS
// selector) and returns a selector for it.
let marcas = 0;
async function porRol(pagina, rol, nombre, ambito = "button, input, [role]") {
  const marca = `m${++marcas}`;
  nombre = nombre.replace(/\s+/g, " "); // as an accessible name is computed
  if (pagina.pagina) {
    const hallados = await pagina.pagina.$$(`::-p-aria([name="${nombre}"][role="${rol}"])`);
    assert.equal(hallados.length, 1, `one ${rol} named «${nombre}», found ${hallados.length}`);
    await hallados[0].evaluate((e, m) => e.setAttribute("data-prueba", m), marca);
  } else {
    const todos = await pagina.pedir("POST", "/elements", { using: "css selector", value: ambito });
    const ids = [];
    for (const e of todos) {
      const id = Object.values(e)[0];
      if (
        (await pagina.pedir("GET", `/element/${id}/computedrole`)) === rol &&
        (await pagina.pedir("GET", `/element/${id}/computedlabel`)) === nombre
      ) {
        ids.push(e);
      }
    }
    assert.equal(ids.length, 1, `one ${rol} named «${nombre}», found ${ids.length}`);
    await pagina.pedir("POST", "/execute/sync", {
      script: "arguments[0].setAttribute('data-prueba', arguments[1]);",
      args: [ids[0], marca],
    });
  }
  return `[data-prueba="${marca}"]`;
}

// The question on show: its name (the question), its description and its
// choices, or null when none is on show.
const laPregunta = (pagina) =>
  pagina.evaluar(() => {
    const g = [...document.querySelectorAll('[role="group"][aria-labelledby]')].find((e) => e.getClientRects().length);
    if (!g) return null;
    const nombre = document.getElementById(g.getAttribute("aria-labelledby")).textContent;
    return {
      nombre,
      contexto: document.getElementById(g.getAttribute("aria-describedby")).textContent,
      opciones: [...g.querySelectorAll("button")].map((b) => b.textContent),
      foco: g.contains(document.activeElement) ? document.activeElement.textContent : null,
    };
  });
const estados = (pagina) =>
  pagina.evaluar(() => [...document.querySelectorAll('[role="status"]')].map((e) => e.textContent).filter((t) => t));
const veredicto = async (pagina) => (await estados(pagina)).find((t) => /^(¡Bien!|No es así|Esta línea)/.test(t)) ?? "";
const puntos = async (pagina) => (await estados(pagina)).find((t) => /^Aciertos: /.test(t)) ?? "";

function enlaceDe(texto, extra) {
  return direccion(copia) + "#operaciones=" + encodeURIComponent(texto) + "&" + extra;
}

// Answers the question on show, right or wrong, and checks the verdict.
async function responder(pagina, esperado, acertar, donde) {
  const elegida = acertar ? esperado.correcta : esperado.opciones.find((o) => o !== esperado.correcta);
  await pagina.clic(await porRol(pagina, "button", elegida, ".predecir-opciones button"));
  const v = await veredicto(pagina);
  const prefijo = acertar ? "¡Bien! " : `No es así: elegiste «${elegida}». `;
  assert.ok(v.startsWith(prefijo), `${donde}: expected the verdict to start «${prefijo}», it says «${v}»`);
  return v.slice(prefijo.length);
}

// The engine's records, which the page grades with, under node: each step's
// and each stop's are native traza's (the same pointers, places and values).
test("the engine's records of steps and stops are native traza's", async () => {
  const crearMotor = createRequire(import.meta.url)(path.join(carpetaPagina, "motor.js"));
  const m = await crearMotor();
  const guiones = [
    "insUltimo 10\ninsUltimo 20\nloBorramos 10\ninsPrimero 30\nimprimir\nborrLista\n",
    "insUltimo 1\ninsUltimo 2\ninsUltimo 3\nloBorramos 2\nloEncuentro 3\nloBorramos 3\nvacia\n",
    fs.readFileSync(path.join(raiz, "docs", "ejercicio-1.txt"), "utf8"),
  ];
  for (const texto of guiones) {
    const s = new m.Sesion(texto);
    try {
      while (s.avanzar(200));
      const pasos = pasosNativos(texto);
      assert.equal(s.numPasos(), pasos.length);
      pasos.forEach((nativo, i) => {
        const r = JSON.parse(s.registro(i));
        const claves = Object.fromEntries(r.punteros.map((p, k) => [p[0], r.lugares[k].clave]));
        assert.deepEqual({ valores: r.valores, claves, qAparte: r.qAparte }, { valores: nativo.valores, claves: nativo.claves, qAparte: nativo.qAparte }, `step ${i} of ${JSON.stringify(texto)}`);
        assert.deepEqual(r.punteros.map((p) => p[0]), nativo.orden, `step ${i}: resultado, raiz, q`);
      });
      const paradas = paradasNativas(texto);
      const deLaPagina = [];
      for (let n = 1; n < s.numPasos(); n++) {
        for (let j = 0; j < s.numParadas(n); j++) {
          const r = JSON.parse(s.registroDeParada(n, j));
          deLaPagina.push({ paso: n, valores: r.valores, punteros: r.punteros });
        }
      }
      assert.deepEqual(deLaPagina, paradas.map((p) => ({ paso: p.paso, valores: p.valores, punteros: p.punteros })));
      assert.equal(s.registro(s.numPasos()), "");
      assert.equal(s.registroDeParada(1, s.numParadas(1)), "");
    } finally {
      s.delete();
    }
  }
});

for (const nombreMotor of motores) {
  describe(`«Predecir» in ${nombreMotor}`, () => {
    const bloque = pestanasEn(nombreMotor);
    const ancho = Math.max(anchoMinimo(nombreMotor), 1024);
    const abrir = async (enlace) => {
      const pagina = await bloque.abrir(copia, { direccion: enlace, ancho, alto: 900 });
      await pagina.esperar(() => !document.querySelector("#predecir-modo")?.disabled);
      return pagina;
    };
    const contador = (pagina) => pagina.texto("#contador");

    // A dangling q whose memory a new node takes, and borrLista; then
    // operations on an empty list, and the last node removed.
    const guiones = [
      "insUltimo 10\ninsUltimo 20\nloBorramos 10\ninsPrimero 30\nimprimir\nborrLista\n",
      "vacia\nloBorramos 3\ninsPrimero 4\nloBorramos 4\nloEncuentro 4\nimprimir\n",
    ];
    for (const texto of guiones) test(`each operation of ${JSON.stringify(texto.split("\n")[1])}…: the pointer, the choices and the grade from native traza; back and forth asks nothing again`, async () => {
      const nativos = pasosNativos(texto);
      const m = nativos.length - 1;
      const pagina = await abrir(enlaceDe(texto, "predecir=operaciones"));
      const modo = await porRol(pagina, "checkbox", "Predecir");
      assert.equal(await pagina.evaluar((s) => document.querySelector(s).checked, modo), true);
      const siguiente = await porRol(pagina, "button", "Siguiente");
      let bien = 0;
      for (let n = 1; n < nativos.length; n++) {
        const esperado = esperada(nativos[n - 1], nativos[n], {});
        // The first by keyboard alone: Enter on «Siguiente», End, Enter.
        if (n === 1) {
          await pagina.enfocar(siguiente);
          await pagina.tecla("Enter");
        } else {
          await pagina.clic(siguiente);
        }
        const p = await laPregunta(pagina);
        assert.ok(p, `step ${n}: no question came`);
        assert.equal(p.nombre, `¿A dónde apuntará ${esperado.puntero}?`, `step ${n}`);
        assert.deepEqual(p.opciones, esperado.opciones, `step ${n}'s choices`);
        assert.match(p.contexto, new RegExp(`^Paso ${n}: `), `step ${n}'s context`);
        assert.equal(await contador(pagina), `paso ${n - 1} de ${m}`, `step ${n} is shown before the answer`);
        assert.equal(p.foco, p.opciones[0], `step ${n}: the focus is on the first choice`);
        const acertar = n % 2 === 1;
        let frase;
        if (n === 1) {
          const i = esperado.opciones.indexOf(esperado.correcta);
          await pagina.tecla("End");
          for (let k = esperado.opciones.length - 1; k > i; k--) await pagina.tecla("ArrowLeft");
          await pagina.tecla("Enter");
          const v = await veredicto(pagina);
          assert.ok(v.startsWith("¡Bien! "), `by keyboard: «${v}»`);
          frase = v.slice(7);
          assert.equal(await pagina.foco(), "siguiente", "the focus goes back to «Siguiente»");
        } else {
          frase = await responder(pagina, esperado, acertar, `step ${n}`);
        }
        if (acertar) bien++;
        assert.equal(await contador(pagina), `paso ${n} de ${m}`);
        const alternativa = await pagina.texto("#alternativa");
        assert.ok(frase.startsWith(esperado.puntero + " ") && alternativa.includes(frase.replace(/ Terminaste.*/, "")),
          `step ${n}: «${frase}» is not the drawing's sentence about ${esperado.puntero} in «${alternativa}»`);
        assert.equal(await puntos(pagina), `Aciertos: ${bien} de ${n}`);
      }
      assert.match(await veredicto(pagina), new RegExp(` Terminaste: ${bien} de ${m}\\.$`));
      // Going back and forth again shows the steps with no question, no grade.
      await pagina.clic(await porRol(pagina, "button", "Primero"));
      assert.equal(await veredicto(pagina), "", "a move clears the verdict");
      for (let n = 1; n <= 3; n++) await pagina.clic(siguiente);
      assert.equal(await laPregunta(pagina), null);
      assert.equal(await contador(pagina), `paso 3 de ${m}`);
      assert.equal(await puntos(pagina), `Aciertos: ${bien} de ${m}`);
      // «texto» holds every answer: hidden while the mode is on.
      assert.equal(await pagina.visible("#vista-texto"), false);
      assert.deepEqual(await pagina.errores(), []);
    });

    test("the copied link reopens the same round, and the hand-in line carries the score and that link", async () => {
      const texto = "insPrimero 5\ninsPrimero 5\nloBorramos 5\nloEncuentro 5\nvacia\n";
      const nativos = pasosNativos(texto);
      const pagina = await abrir(enlaceDe(texto, "paso=2&predecir=operaciones"));
      assert.equal(await contador(pagina), "paso 2 de 5", "the round starts at its step, shown whole");
      const siguiente = await porRol(pagina, "button", "Siguiente");
      await pagina.clic(siguiente);
      const primera = await laPregunta(pagina);
      const esperado = esperada(nativos[2], nativos[3], {});
      assert.equal(primera.nombre, `¿A dónde apuntará ${esperado.puntero}?`);
      assert.match(primera.contexto, /Hay valores repetidos: cada nodo se nombra por su valor\./);
      // The same move again only brings the focus back to the choices.
      await pagina.enfocar(siguiente);
      await pagina.tecla("ArrowRight");
      assert.equal(await contador(pagina), "paso 2 de 5");
      assert.equal((await laPregunta(pagina))?.foco, primera.opciones[0]);
      // Another move withdraws the question, ungraded.
      await pagina.clic(await porRol(pagina, "button", "Anterior"));
      assert.equal(await laPregunta(pagina), null);
      assert.equal(await puntos(pagina), "Aciertos: 0 de 0");
      await pagina.clic(siguiente);
      await pagina.clic(siguiente);
      await responder(pagina, esperada(nativos[2], nativos[3], {}), true, "step 3");
      await pagina.clic(await porRol(pagina, "button", "Copiar enlace"));
      const enlace = await pagina.valor("#enlace");
      assert.match(enlace, /&paso=2&predecir=operaciones&programa=enlacepr$/);
      await pagina.clic(await porRol(pagina, "button", "Copiar resultado"));
      assert.equal(await pagina.valor('[aria-label="Tu resultado"]'), `Aciertos: 1 de 1 en ${enlace}`);
      await pagina.cerrar(); // WebKit has one tab at a time
      bloque.abiertas.pop();
      const otra = await abrir(enlace);
      assert.equal(await contador(otra), "paso 2 de 5");
      await otra.clic(await porRol(otra, "button", "Siguiente"));
      assert.deepEqual(await laPregunta(otra), { ...primera, foco: primera.opciones[0] });
      // «Último» jumps: the places it passes are shown, and never asked.
      await otra.clic(await porRol(otra, "button", "Último"));
      assert.equal(await laPregunta(otra), null);
      await otra.clic(await porRol(otra, "button", "Anterior"));
      await otra.clic(await porRol(otra, "button", "Siguiente"));
      assert.equal(await laPregunta(otra), null);
      assert.equal(await contador(otra), "paso 5 de 5");
      assert.equal(await puntos(otra), "Aciertos: 0 de 0");
    });

    // Line by line, in each program: every stop of the round's calls.
    const rondas = [
      { programa: "enlacecl", paso: 3, texto: "insUltimo 1\ninsUltimo 2\ninsUltimo 3\nloBorramos 2\nloEncuentro 3\n" },
      { programa: "enlacepr", paso: 2, texto: "insUltimo 10\ninsUltimo 20\nloBorramos 10\ninsPrimero 30\nborrLista\n" },
    ];
    for (const r of rondas) {
      test(`each line of ${r.programa}, graded from native traza --lineas --json, and a new round in the other program`, async () => {
        const pasos = pasosNativos(r.texto);
        const paradas = paradasNativas(r.texto).filter((p) => p.archivo === `${r.programa}.cpp`);
        const pagina = await abrir(enlaceDe(r.texto, `paso=${r.paso}&predecir=lineas&programa=${r.programa}`));
        const lineaSiguiente = await porRol(pagina, "button", "Línea siguiente");
        let bien = 0;
        let total = 0;
        for (let n = r.paso + 1; n < pasos.length; n++) {
          const suyas = paradas.filter((p) => p.paso === n);
          // From the previous call's end to the first stop: no line runs.
          await pagina.clic(lineaSiguiente);
          assert.equal(await laPregunta(pagina), null, `call ${n}'s first stop asks nothing`);
          assert.equal(await pagina.visible("#dibujo"), false, `call ${n}'s drawing is hidden until its end`);
          for (let j = 0; j < suyas.length; j++) {
            const alFinal = j === suyas.length - 1;
            const b = alFinal ? pasos[n] : suyas[j + 1];
            const esperado = esperada(suyas[j], b, { entreParadas: !alFinal, alFinal });
            const donde = `call ${n}, ${suyas[j].archivo}:${suyas[j].linea}`;
            assert.equal(await pagina.texto("#linea-actual"), `${suyas[j].archivo}:${suyas[j].linea} | ${suyas[j].texto}`, donde);
            await pagina.clic(lineaSiguiente);
            const p = await laPregunta(pagina);
            if (p) {
              assert.equal(await pagina.texto("#linea-actual"), `${suyas[j].archivo}:${suyas[j].linea} | ${suyas[j].texto}`,
                `${donde}: the next stop is shown before the answer`);
            }
            if (esperado === null) {
              assert.equal(p, null, `${donde}: no pointer moves, nothing is asked`);
              assert.match(await veredicto(pagina), /^Esta línea no mueve ningún puntero, y la llamada termina\./);
              continue;
            }
            assert.ok(p, `${donde}: no question came`);
            assert.match(p.contexto, new RegExp(`^Se ejecuta la línea ${suyas[j].linea} de ${r.programa}\\.cpp: `), donde);
            if (esperado.linea) {
              const lineas = [...new Map(suyas.map((s) => [s.linea, `línea ${s.linea}: ${s.texto.trim()}`])).entries()]
                .sort((x, y) => x[0] - y[0])
                .map((x) => x[1]);
              esperado.opciones = lineas;
              esperado.correcta = `línea ${b.linea}: ${b.texto.trim()}`;
              assert.equal(p.nombre, "¿Cuál será la próxima línea?", donde);
            } else {
              assert.equal(p.nombre, `¿A dónde apuntará ${esperado.puntero}?`, donde);
            }
            assert.deepEqual(p.opciones, esperado.opciones, `${donde}: the choices`);
            const acertar = esperado.opciones.length === 1 || total % 2 === 0;
            const frase = await responder(pagina, esperado, acertar, donde);
            total++;
            if (acertar) bien++;
            if (esperado.linea) assert.equal(frase, `La próxima parada es la ${esperado.correcta}.`, donde);
            else assert.ok(frase.startsWith(esperado.puntero + " "), `${donde}: «${frase}»`);
            assert.equal(await puntos(pagina), `Aciertos: ${bien} de ${total}`, donde);
          }
          assert.match(await pagina.texto("#contador-lineas"), new RegExp(`en ${r.programa}, la llamada terminó$`));
          assert.equal(await pagina.visible("#dibujo"), true, `call ${n}'s drawing once it ended`);
        }
        assert.match(await veredicto(pagina), new RegExp(` Terminaste: ${bien} de ${total}\\.$`));
        // Back over answered lines and forward again: shown, never asked again.
        const lineaAnterior = await porRol(pagina, "button", "Línea anterior");
        await pagina.clic(lineaAnterior);
        await pagina.clic(lineaAnterior);
        assert.equal(await veredicto(pagina), "", "a move clears the verdict");
        await pagina.clic(lineaSiguiente);
        await pagina.clic(lineaSiguiente);
        assert.equal(await laPregunta(pagina), null);
        assert.match(await pagina.texto("#contador-lineas"), /, la llamada terminó$/);
        assert.equal(await puntos(pagina), `Aciertos: ${bien} de ${total}`);
        // Another program: a new round, at 0 de 0, with that program's stops.
        const otro = r.programa === "enlacepr" ? "enlacecl" : "enlacepr";
        await pagina.clic(await porRol(pagina, "radio", otro));
        assert.equal(await puntos(pagina), "Aciertos: 0 de 0");
        await pagina.clic(await porRol(pagina, "button", "Anterior"));
        await pagina.clic(lineaSiguiente);
        assert.match(await pagina.texto("#linea-actual"), new RegExp(`^${otro}\\.cpp:`));
        assert.match(await pagina.texto("#contador-lineas"), new RegExp(`^parada 1 de \\d+ en ${otro}$`));
        assert.deepEqual(await pagina.errores(), []);
      });
    }

    test("turning the mode on asks from the step on show; off, the step and «texto» come back whole", async () => {
      const pagina = await abrir(direccion(copia));
      await trazarEn(pagina, "insPrimero 1\ninsPrimero 2\nloEncuentro 1\n");
      const siguiente = await porRol(pagina, "button", "Siguiente");
      await pagina.clic(siguiente);
      await pagina.clic(siguiente);
      assert.equal(await laPregunta(pagina), null, "the mode is off when the page opens");
      const modo = await porRol(pagina, "checkbox", "Predecir");
      await pagina.clic(modo);
      assert.equal(await pagina.contarPorRol("radiogroup", "Qué predecir"), 1);
      await pagina.clic(siguiente);
      const p = await laPregunta(pagina);
      assert.ok(p, "no question after turning the mode on");
      assert.match(p.contexto, /^Paso 3: loEncuentro\(1, lista\);/);
      assert.equal(await pagina.visible("#vista-texto"), false);
      await pagina.clic(modo);
      assert.equal(await laPregunta(pagina), null);
      assert.equal(await pagina.visible("#vista-texto"), true);
      assert.equal(await contador(pagina), "paso 2 de 3");
      assert.equal(await pagina.visible("#dibujo"), true);
      // A link without «predecir» turns the mode off.
      await pagina.clic(modo);
      await pagina.evaluar(() => {
        location.hash = "#operaciones=insPrimero%209&paso=1";
      });
      await pagina.esperar(() => document.querySelector("#contador").textContent === "paso 1 de 1");
      assert.equal(await pagina.evaluar((m) => document.querySelector(m).checked, modo), false);
      assert.equal(await pagina.visible("#vista-texto"), true);
    });

    test("while a question is open, play shows nothing; the slider and End withdraw it ungraded; at line level the stops' jumps are gone", async () => {
      const texto = "insPrimero 1\ninsPrimero 2\ninsPrimero 3\nloEncuentro 1\n";
      const pagina = await abrir(enlaceDe(texto, "predecir=operaciones"));
      const siguiente = await porRol(pagina, "button", "Siguiente");
      const reproducir = await porRol(pagina, "button", "Reproducir");
      // «normal»: a step each second. Two steps must not pass between the
      // two clicks below, and a WebKit click takes up to 400 ms on 2 busy
      // cores: «rápida» (400 ms) left too little room.
      await pagina.elegir("#velocidad", 1);
      let antes;
      // Still after more than two steps' time.
      const quieto = async (donde) => {
        await new Promise((r) => setTimeout(r, 2250));
        assert.equal(await contador(pagina), antes, `${donde}: the step moved on and showed the answer`);
        assert.ok((await laPregunta(pagina))?.foco, `${donde}: the question and its focus stay`);
        assert.equal(await pagina.texto(reproducir), "Reproducir", `${donde}: play is paused`);
      };
      // Playing, then «Siguiente» at the frontier: the question pauses play.
      await pagina.clic(reproducir);
      await pagina.clic(siguiente);
      antes = await contador(pagina);
      assert.ok(/^paso [01] de 4$/.test(antes), `play went past the first step: ${antes}`);
      await quieto("a question opened while playing");
      // The arrow on a drawing that does not scroll is «Siguiente»'s: with
      // the question open, it only brings the focus back to the choices.
      await pagina.enfocar("#dibujo");
      await pagina.tecla("ArrowRight");
      await quieto("→ on the drawing");
      await pagina.clic(reproducir);
      await quieto("«Reproducir» with a question open");
      // The slider and End jump: the question goes, ungraded.
      await pagina.poner("#deslizador", "2");
      await pagina.esperar(() => document.querySelector("#contador").textContent === "paso 2 de 4");
      assert.equal(await laPregunta(pagina), null, "the slider left the question open");
      await pagina.clic(siguiente);
      assert.match((await laPregunta(pagina))?.contexto ?? "", /^Paso 3: /, "the slider's step counts as shown, and the next asks");
      await pagina.enfocar(siguiente);
      await pagina.tecla("End");
      assert.equal(await contador(pagina), "paso 4 de 4");
      assert.equal(await laPregunta(pagina), null, "End left the question open");
      assert.equal(await puntos(pagina), "Aciertos: 0 de 0");
      // Line level walks one program's stops: «Programa» picks it.
      await pagina.clic(await porRol(pagina, "radio", "cada línea"));
      assert.deepEqual(
        [await pagina.visible("#ir-a-enlacepr"), await pagina.visible("#ir-a-enlacecl"), await pagina.visible("#linea-siguiente")],
        [false, false, true],
        "at line level: the jumps to enlacepr's and enlacecl's stops hidden, «Línea siguiente» shown",
      );
      await pagina.clic(await porRol(pagina, "radio", "cada operación"));
      assert.equal(await pagina.visible("#ir-a-enlacecl"), true);
      assert.deepEqual(await pagina.errores(), []);
    });

    // Playing is «Siguiente» (or «Línea siguiente») on a timer: over answered
    // places it shows them, and at the frontier it stops, asks and waits.
    const reproducirHastaQuePare = async (pagina, boton, tecla) => {
      if (tecla) await pagina.tecla(tecla);
      else await pagina.clic(boton);
      await pagina.esperar((s) => document.querySelector(s).textContent === "Reproducir", boton, 15000);
      return laPregunta(pagina);
    };

    test("play stops at the first step not yet answered and asks; after the answer it stays paused, with the focus on «Reproducir»; → on the slider asks as «Siguiente»", async () => {
      const texto = "insUltimo 10\ninsUltimo 20\nloBorramos 10\ninsPrimero 30\nimprimir\n";
      const nativos = pasosNativos(texto);
      const m = nativos.length - 1;
      const pagina = await abrir(enlaceDe(texto, "predecir=operaciones"));
      const siguiente = await porRol(pagina, "button", "Siguiente");
      const reproducir = await porRol(pagina, "button", "Reproducir");
      await pagina.elegir("#velocidad", 2); // «rápida»: a step each 400 ms
      const pregunta = (n) => esperada(nativos[n - 1], nativos[n], {});
      await pagina.clic(siguiente);
      await responder(pagina, pregunta(1), true, "step 1");
      await pagina.clic(await porRol(pagina, "button", "Primero"));
      // Step 1 was answered: play shows it, then asks for step 2.
      for (const [n, acertar, como] of [[2, false, "pressed"], [3, true, "Enter on «Reproducir» after the answer"]]) {
        const p = await reproducirHastaQuePare(pagina, reproducir, n === 3 && "Enter");
        const visto = await contador(pagina);
        assert.ok(p, `play (${como}) went on to «${visto}» and asked nothing; expected a question before step ${n}`);
        assert.equal(visto, `paso ${n - 1} de ${m}`, `play (${como}) stopped at the wrong step`);
        assert.equal(p.nombre, `¿A dónde apuntará ${pregunta(n).puntero}?`, `step ${n}`);
        assert.deepEqual(p.opciones, pregunta(n).opciones, `step ${n}'s choices`);
        assert.equal(p.foco, p.opciones[0], `step ${n}: the focus is on the first choice`);
        await responder(pagina, pregunta(n), acertar, `step ${n}`);
        assert.equal(await contador(pagina), `paso ${n} de ${m}`, `step ${n} shown after the answer`);
        assert.equal(await pagina.foco(), "reproducir", "the focus goes back to «Reproducir»");
        await new Promise((r) => setTimeout(r, 900));
        assert.equal(await contador(pagina), `paso ${n} de ${m}`, `after step ${n}'s answer, play moved on by itself`);
        assert.equal(await laPregunta(pagina), null, `after step ${n}'s answer, play asked again by itself`);
      }
      assert.equal(await puntos(pagina), "Aciertos: 2 de 3");
      // The slider one step on from the frontier is «Siguiente»: it asks.
      await pagina.enfocar("#deslizador");
      await pagina.tecla("ArrowRight");
      const seMovio = (antes) =>
        document.querySelector("#contador").textContent !== antes ||
        [...document.querySelectorAll('[role="group"][aria-labelledby]')].some((e) => e.getClientRects().length);
      await pagina.esperar(seMovio, `paso 3 de ${m}`, 5000).catch(() => {});
      const p = await laPregunta(pagina);
      assert.ok(p, `→ on the slider showed «${await contador(pagina)}» and asked nothing`);
      assert.equal(p.nombre, `¿A dónde apuntará ${pregunta(4).puntero}?`, "step 4, from the slider");
      assert.equal(await contador(pagina), `paso 3 de ${m}`);
      assert.deepEqual(await pagina.errores(), []);
    });

    test("at line level play walks the chosen program's stops and stops to ask at each line not yet answered", async () => {
      const texto = "insUltimo 1\ninsUltimo 2\nloBorramos 1\n";
      const suyas = paradasNativas(texto).filter((p) => p.archivo === "enlacecl.cpp" && p.paso === 3);
      assert.ok(suyas.length >= 3, "loBorramos 1 stops at least three times in enlacecl");
      const pagina = await abrir(enlaceDe(texto, "paso=2&predecir=lineas&programa=enlacecl"));
      const reproducir = await porRol(pagina, "button", "Reproducir");
      await pagina.elegir("#velocidad", 2);
      // From step 2's end, the first stop of call 3 runs no line: play shows
      // it, and asks before the second.
      for (const j of [0, 1]) {
        const esperado = esperada(suyas[j], suyas[j + 1], { entreParadas: true });
        const p = await reproducirHastaQuePare(pagina, reproducir);
        const visto = await pagina.texto("#linea-actual");
        assert.ok(p, `play went on to «${await contador(pagina)}», «${visto}», and asked nothing; expected a question at enlacecl.cpp:${suyas[j].linea}`);
        assert.equal(visto, `${suyas[j].archivo}:${suyas[j].linea} | ${suyas[j].texto}`, `play stopped at another stop than ${j + 1}`);
        if (esperado.linea) assert.equal(p.nombre, "¿Cuál será la próxima línea?", `stop ${j + 1}`);
        else assert.equal(p.nombre, `¿A dónde apuntará ${esperado.puntero}?`, `stop ${j + 1}`);
        const nombreDeLinea = (s) => `línea ${s.linea}: ${s.texto.trim()}`;
        const opciones = esperado.linea
          ? [...new Map(suyas.map((s) => [s.linea, nombreDeLinea(s)]))].sort((x, y) => x[0] - y[0]).map((x) => x[1])
          : esperado.opciones;
        assert.deepEqual(p.opciones, opciones, `stop ${j + 1}'s choices`);
        const correcta = esperado.linea ? nombreDeLinea(suyas[j + 1]) : esperado.correcta;
        await responder(pagina, { opciones, correcta }, true, `stop ${j + 1}`);
        assert.equal(await pagina.texto("#linea-actual"), `${suyas[j + 1].archivo}:${suyas[j + 1].linea} | ${suyas[j + 1].texto}`);
      }
      assert.equal(await puntos(pagina), "Aciertos: 2 de 2");
      assert.deepEqual(await pagina.errores(), []);
    });

    test("at line level, with the step's drawing hidden, a narrower window redraws the line view's drawing to fit its box", async () => {
      const texto = Array.from({ length: 15 }, (_, i) => `insUltimo ${i}\n`).join("") + "loBorramos 7\n";
      const pagina = await bloque.abrir(copia, { direccion: enlaceDe(texto, "paso=15&predecir=lineas"), ancho: 1920, alto: 1080 });
      await pagina.esperar(() => !document.querySelector("#predecir-modo")?.disabled);
      await pagina.clic(await porRol(pagina, "button", "Línea siguiente"));
      const dibujo = await porRol(pagina, "group", "La lista antes de esta línea");
      assert.equal(await pagina.visible("#dibujo"), false, "the step's drawing is hidden until the call ends");
      const sobra = (s) => {
        const caja = document.querySelector(s);
        return caja.scrollWidth - caja.clientWidth;
      };
      await pagina.tamano(1024, 768);
      // The page draws again on resize: up to 5 s for the drawing to fit.
      await pagina.esperar((s) => {
        const caja = document.querySelector(s);
        return caja.scrollWidth - caja.clientWidth <= 1;
      }, dibujo, 5000).catch(() => {});
      const px = await pagina.evaluar(sobra, dibujo);
      assert.ok(px <= 1, `at 1024×768 the line view's drawing, drawn for 1920 px, scrolls ${px} px sideways in its box`);
      assert.deepEqual(await pagina.errores(), []);
    });

    test("past the stops' cap, a call is asked at line level as at operation level, and the question says so", async () => {
      const texto = Array.from({ length: 90 }, (_, i) => `insUltimo ${i + 1}\n`).join("") + "loBorramos 1\n";
      const nativos = pasosNativos(texto);
      const r = spawnSync(trazaNativa, ["--lineas", "--json", "-"], { input: texto, encoding: "utf8", maxBuffer: 1 << 28 });
      const conParadas = new Set(JSON.parse(r.stdout).paradas.map((p) => p.paso));
      assert.ok(!conParadas.has(90) && !conParadas.has(91), "native traza --lineas stops before step 90");
      const pagina = await abrir(enlaceDe(texto, "paso=89&predecir=lineas"));
      const siguiente = await porRol(pagina, "button", "Siguiente");
      for (const n of [90, 91]) {
        await pagina.clic(siguiente);
        const p = await laPregunta(pagina);
        const esperado = esperada(nativos[n - 1], nativos[n], {});
        assert.ok(p, `step ${n}: no question`);
        assert.equal(p.nombre, `¿A dónde apuntará ${esperado.puntero}?`, `step ${n}`);
        assert.match(p.contexto, new RegExp(`^Paso ${n}: .* Esta llamada no tiene paradas en enlacepr`), `step ${n}`);
        assert.deepEqual(p.opciones, esperado.opciones, `step ${n}'s choices`);
        await responder(pagina, esperado, true, `step ${n}`);
        assert.equal(await contador(pagina), `paso ${n} de 91`);
      }
    });

    test("a link whose «predecir» or «programa» this page does not know: the usual message, the demonstration, the student's text kept", async () => {
      const pagina = await abrir(direccion(copia));
      const demostracion = await pagina.valor("#operaciones");
      const casos = [
        ["predecir=cada", "su «predecir» no es «operaciones» ni «lineas»"],
        ["predecir=lineas&programa=enlace", "su «programa» no es «enlacepr» ni «enlacecl»"],
      ];
      for (const [clave, fallo] of casos) {
        await pagina.poner("#operaciones", "insPrimero 7\n");
        await pagina.evaluar((h) => {
          location.hash = h;
        }, "#operaciones=insPrimero%201&" + clave);
        await esperarTrazaEn(pagina);
        await pagina.esperar(() => !document.querySelector("#aviso-enlace").hidden);
        assert.equal(await pagina.texto("#aviso-enlace"), `Este enlace no se pudo leer: ${fallo}. Aquí tienes la demostración.`);
        assert.equal(await pagina.valor("#operaciones"), demostracion, clave);
        assert.equal(await pagina.evaluar(() => document.querySelector("#predecir-modo").checked), false, clave);
        await pagina.clic(await porRol(pagina, "button", "Recuperar mi texto"));
        assert.equal(await pagina.valor("#operaciones"), "insPrimero 7\n", `${clave}: the typed text comes back`);
      }
    });

    test("at the narrowest width the mode, the question and every choice stay inside the window", async () => {
      const texto = "insUltimo 10\ninsUltimo 20\nloBorramos 10\n";
      const angosto = Math.max(320, anchoMinimo(nombreMotor));
      const pagina = await bloque.abrir(copia, {
        direccion: enlaceDe(texto, "paso=2&predecir=lineas"),
        ancho: angosto,
        alto: 800,
      });
      await pagina.esperar(() => !document.querySelector("#predecir-modo")?.disabled);
      const boton = await porRol(pagina, "button", "Línea siguiente");
      await pagina.clic(boton);
      await pagina.clic(boton);
      assert.ok(await laPregunta(pagina), "no question");
      const fuera = await pagina.evaluar(() =>
        [...document.querySelectorAll("#predecir label, #predecir button, .predecir-opcion, #predecir-que")]
          .filter((e) => {
            const r = e.getBoundingClientRect();
            return r.width && (r.left < 0 || r.right > innerWidth);
          })
          .map((e) => e.textContent)
          .concat(document.documentElement.scrollWidth > innerWidth ? ["the page scrolls sideways"] : []),
      );
      assert.deepEqual(fuera, [], `at ${angosto} px`);
      const alto = await pagina.evaluar(() => document.querySelector(".predecir-opcion").getBoundingClientRect().height);
      assert.ok(alto >= 44, `a choice is ${alto} px tall, less than 2.75rem`);
    });

    test("PROFESOR.md's prediction links open their round", async () => {
      const profesor = fs.readFileSync(path.join(raiz, "PROFESOR.md"), "utf8");
      const enlaces = [...profesor.matchAll(/index\.html(#operaciones=[^)\s>]*predecir=[^)\s>]*)/g)].map((m) => m[1]);
      const niveles = new Set(enlaces.map((e) => new URLSearchParams(e.slice(1)).get("predecir")));
      assert.deepEqual([...niveles].sort(), ["lineas", "operaciones"], `PROFESOR.md's links: ${enlaces.join(" ")}`);
      for (const e of enlaces) {
        const pagina = await abrir(direccion(copia) + e);
        const nivel = new URLSearchParams(e.slice(1)).get("predecir");
        assert.equal(await pagina.evaluar(() => document.querySelector("#predecir-modo").checked), true, e);
        const boton = await porRol(pagina, "button", nivel === "lineas" ? "Línea siguiente" : "Siguiente");
        await pagina.clic(boton);
        if (nivel === "lineas") await pagina.clic(boton);
        assert.ok(await laPregunta(pagina), `${e}: no question`);
        assert.deepEqual(await pagina.errores(), [], e);
        await pagina.cerrar();
        bloque.abiertas.pop();
      }
    });
  });
}
