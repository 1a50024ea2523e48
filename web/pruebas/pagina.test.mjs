// The page in three browser engines (Chromium, Firefox, WebKit), opened from
// file:// in a copy of the built folder (and from a static server), stepped
// with buttons and keys and checked against native traza and the native
// programs, arrow by arrow in the SVG, at 1280 and 390 px, with no console
// error. At sizes from 320×800 to 2560×1440 (1366×768 and 1920×1080 among
// them), every node's box and every label of a step and of a line stop must
// be within the window's width, nothing scrolled sideways, values at 12 px or
// more. Screenshots are left in build-web/pagina-ENGINE-WIDTH.png and, of the
// drawing, build-web/dibujo-paso-ENGINE-WIDTH.png and dibujo-linea-.... Each
// test is written once, on comun.mjs's API, and runs in every engine; where
// one cannot make a check, the test says so by name.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe } from "node:test";
import {
  anchoMinimo,
  carpetaNativa,
  carpetaWeb,
  copiarPagina,
  direccion,
  esperarTrazaEn,
  limites,
  motores,
  pasosDe,
  pestanasEn,
  raiz,
  servir,
  trazarEn,
  trazarNativo,
  trazaNativa,
  test,
} from "./comun.mjs";
import { leerSvg, leerTexto } from "./dibujo.mjs";

const docs = (nombre) => fs.readFileSync(path.join(raiz, "docs", nombre), "utf8");

let copia;

// Opens the «texto» view; the page fills it once the view is open.
async function abrirTexto(pagina) {
  await pagina.clic("#vista-texto button");
  await pagina.esperar(() => document.getElementById("texto").textContent !== "");
}

const contador = async (pagina) => (await pagina.texto("#contador")).trim();

// The stops of step n in native traza --lineas's output: each
// "enlacepr.cpp:51 | ..." with its diagram.
const paradasDelPaso = (salida, n) =>
  salida
    .split(/\n\n(?=\d+\. )/)
    [n].split("\n\n")
    .slice(1, -1)
    .map((p) => p.replace(/\n$/, ""));

// The line view shows stop j of paradas (native's): its line, the drawing
// with the same arrows as the text diagram (p included), and that line
// marked in the program's file.
async function laParadaEs(pagina, paradas, j) {
  assert.equal(await pagina.texto("#contador-lineas"), `parada ${j + 1} de ${paradas.length}`);
  const cabecera = await pagina.texto("#linea-actual");
  const [cabeceraNativa, ...dibujoNativo] = paradas[j].split("\n");
  assert.equal(cabecera, cabeceraNativa);
  const esperado = leerTexto(dibujoNativo.join("\n"));
  const visto = await leerSvg(pagina, "#dibujo-linea svg");
  assert.deepEqual(visto.valores, esperado.valores, paradas[j]);
  assert.deepEqual(visto.destinos, esperado.destinos, paradas[j]);
  const fuera = dibujoNativo.find((l) => l.startsWith("p = fuera de la cadena"));
  assert.equal(visto.textos.find((t) => t.startsWith("p = fuera")), fuera, paradas[j]);
  const marcada = await pagina.texto("#fuente-linea mark");
  const [, numero, texto] = /^[a-z]+\.cpp:(\d+) \| (.*)$/.exec(cabecera);
  assert.equal(marcada.replace(/\n$/, "").replace(/^ *\d+ {2}/, ""), texto);
  assert.equal(Number(/^ *(\d+)/.exec(marcada)[1]), Number(numero));
}

before(() => {
  copia = copiarPagina();
});

after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

for (const nombreMotor of motores) describe(`the page in ${nombreMotor}`, () => {
  const bloque = pestanasEn(nombreMotor);
  const abrir = (opciones) => bloque.abrir(copia, opciones);
  const sinErrores = async (pagina) => assert.deepEqual(await pagina.errores(), []);
  if (limites[nombreMotor]?.consola) {
    test.skip(`console errors before the page has loaded: ${limites[nombreMotor].consola}`);
  }

  test("opens from file:// with the demonstration traced and drawn", async () => {
    const pagina = await abrir();
    const demostracion = trazarNativo(await pagina.valor("#operaciones"));
    assert.equal(demostracion.estado, 0);
    const nativo = spawnSync(path.join(carpetaNativa, "traza"), [], { encoding: "utf8" });
    assert.equal(demostracion.salida, nativo.stdout, "the field holds the demonstration's operations");
    const pasos = pasosDe(nativo.stdout).length - 1;
    assert.equal(await contador(pagina), `paso 0 de ${pasos}`);
    assert.ok(await pagina.visible("#dibujo svg"));
    // The controls by their accessible names, as a screen reader announces them.
    assert.equal(await pagina.contarPorRol("textbox", "Operaciones"), 1);
    const botones = ["Trazar", "Primero", "Anterior", "Siguiente", "Último", "Ejecutar enlacepr", "Ejecutar enlacecl"];
    for (const boton of botones) {
      assert.equal(await pagina.contarPorRol("button", boton), 1, boton);
    }
    assert.equal(await pagina.contarPorRol(limites[nombreMotor]?.rolDelMenu ?? "combobox", "Ejemplos"), 1);
    await sinErrores(pagina);
  });

  test("opens from a static web server as well", async () => {
    const servidor = await servir(copia);
    try {
      const pagina = await abrir({ direccion: servidor.direccion });
      assert.match(await contador(pagina), /^paso 0 de [1-9]/);
      assert.ok(await pagina.visible("#dibujo svg"));
      await pagina.clic("#ejecutar-enlacecl");
      await pagina.esperar(() => document.getElementById("estado-enlacecl").textContent.startsWith("estado de salida 1:"));
      await sinErrores(pagina);
    } finally {
      servidor.close();
    }
  });

  test("steps with the buttons and the keys, showing each call and result as traza writes them", async () => {
    const pagina = await abrir();
    const script = "insPrimero 4\ninsUltimo 5\nloEncuentro 5\nvacia\n";
    await trazarEn(pagina, script);
    const nativos = pasosDe(trazarNativo(script).salida);
    const ultimo = nativos.length - 1;
    const enPantalla = async (i) => {
      assert.equal(await contador(pagina), `paso ${i} de ${ultimo}`);
      const [llamada, devuelve] = nativos[i].split("\n");
      assert.equal(`${i}. ${await pagina.texto("#llamada")}`, llamada);
      if (i > 0) assert.equal(await pagina.texto("#devuelve"), devuelve);
    };
    await enPantalla(0);
    assert.ok(await pagina.desactivado("#anterior"));
    assert.ok(await pagina.desactivado("#primero"));
    for (let i = 1; i <= ultimo; i++) {
      await pagina.clic("#siguiente");
      await enPantalla(i);
    }
    assert.ok(await pagina.desactivado("#siguiente"));
    assert.ok(await pagina.desactivado("#ultimo"));
    await pagina.clic("#primero");
    await enPantalla(0);
    await pagina.clic("#ultimo");
    await enPantalla(ultimo);
    await pagina.clic("#anterior");
    await enPantalla(ultimo - 1);

    // The keys step from anywhere but the text field, where they move the caret.
    await pagina.enfocar("#primero");
    await pagina.tecla("ArrowLeft");
    await enPantalla(ultimo - 2);
    await pagina.tecla("ArrowRight");
    await enPantalla(ultimo - 1);
    await pagina.enfocar("#operaciones");
    await pagina.tecla("ArrowLeft");
    await enPantalla(ultimo - 1);
    assert.equal(await pagina.valor("#operaciones"), script, "the keys did not change the text");

    // Enter held on «Siguiente» past the last step stays there, focus included.
    await pagina.clic("#primero");
    await pagina.enfocar("#siguiente");
    for (let i = 0; i < ultimo + 3; i++) await pagina.tecla("Enter");
    await enPantalla(ultimo);
    assert.equal(await pagina.foco(), "siguiente");

    // The code of the call just made, from both programs.
    const pr = await pagina.texto("#codigo-pr");
    const cl = await pagina.texto("#codigo-cl");
    const fuentePr = fs.readFileSync(path.join(raiz, "enlacepr", "enlacepr.cpp"), "utf8");
    const fuenteCl = fs.readFileSync(path.join(raiz, "enlacecl", "enlacecl.cpp"), "utf8");
    assert.match(pr, /\bvacia\b/);
    assert.match(cl, /\bvacia\b/);
    const sinSangria = (t) => t.split("\n").map((l) => l.trim()).filter(Boolean);
    for (const [codigo, fuente] of [[pr, fuentePr], [cl, fuenteCl]]) {
      const lineas = sinSangria(fuente);
      for (const l of sinSangria(codigo)) assert.ok(lineas.includes(l), `«${l}» is not in the program`);
    }
    assert.notEqual(pr, cl);
    await sinErrores(pagina);
  });

  test("an example's call plays line by line, forward and back, as native traza --lineas prints it", async () => {
    const pagina = await abrir();
    // Native traza --lineas: step 4 (insUltimo 7) is its call's line, then
    // each stop after an empty line: "enlacepr.cpp:51 | ..." and its diagram.
    const nativo = spawnSync(trazaNativa, ["--lineas"], { encoding: "utf8" });
    assert.equal(nativo.status, 0, nativo.stderr);
    const paradas = paradasDelPaso(nativo.stdout, 4);
    assert.ok(paradas.length > 10);
    for (let i = 0; i < 4; i++) await pagina.clic("#siguiente");
    assert.equal(await contador(pagina), "paso 4 de 7");
    const enPantalla = (j) => laParadaEs(pagina, paradas, j);
    await enPantalla(0);
    assert.match(await pagina.texto("#alternativa-linea"), /raiz apunta al nodo que guarda 3 \(posición 1\)/);
    assert.ok(await pagina.desactivado("#linea-anterior"));
    for (let j = 1; j < paradas.length; j++) {
      await pagina.clic("#linea-siguiente");
      await enPantalla(j);
    }
    assert.ok(await pagina.desactivado("#linea-siguiente"));
    await pagina.clic("#linea-anterior");
    await enPantalla(paradas.length - 2);
    // The next step starts again at its first line.
    await pagina.clic("#siguiente");
    assert.match(await pagina.texto("#contador-lineas"), /^parada 1 de \d+$/);

    await sinErrores(pagina);
  });

  // Typed operations, not an example: removing the only node (the case the
  // exercises ask about), and a cursor left on a node whose address a new
  // node took; each before another call, whose stops must not join them.
  for (const [nombre, script, paso] of [
    ["the only node removed", "insPrimero 1\nloBorramos 1\nvacia\n", 2],
    ["a dangling q whose address is reused", "insUltimo 1\ninsUltimo 2\nloEncuentro 2\nloBorramos 2\ninsUltimo 3\nvacia\n", 5],
  ]) {
    test(`typed operations play line by line as native traza --lineas prints them: ${nombre}`, async () => {
      const pagina = await abrir();
      const nativo = spawnSync(trazaNativa, ["--lineas", "-"], { input: script, encoding: "utf8" });
      assert.equal(nativo.status, 0, nativo.stderr);
      const paradas = paradasDelPaso(nativo.stdout, paso);
      await trazarEn(pagina, script);
      for (let i = 0; i < paso; i++) await pagina.clic("#siguiente");
      assert.match(await pagina.texto("#nota-lineas"), /las mismas paradas que traza --lineas/);
      for (let j = 0; j < paradas.length; j++) {
        if (j > 0) await pagina.clic("#linea-siguiente");
        await laParadaEs(pagina, paradas, j);
      }
      assert.ok(await pagina.desactivado("#linea-siguiente"));
      await sinErrores(pagina);
    });
  }

  test("past 20,000 stops the line view shows those before the cap and says so", async () => {
    // Appends only: the stops grow with the square of the list.
    const lineas = Array.from({ length: 150 }, (_, i) => `insUltimo ${i}`);
    const script = lineas.join("\n") + "\n";
    const nativo = spawnSync(trazaNativa, ["--lineas", "--json", "-"], {
      input: script,
      encoding: "utf8",
      maxBuffer: 1 << 28,
    });
    assert.equal(nativo.status, 2, nativo.stderr);
    const { paradas } = JSON.parse(nativo.stdout);
    assert.equal(paradas.length, 20000);
    const ultima = paradas[paradas.length - 1];
    const delPaso = paradas.filter((p) => p.paso === ultima.paso).length;
    const enlace = `#operaciones=${encodeURIComponent(script)}&paso=${ultima.paso}&parada=${delPaso}`;
    const pagina = await abrir({ direccion: direccion(copia) + enlace });
    assert.equal(await contador(pagina), `paso ${ultima.paso} de ${lineas.length}`);
    assert.equal(await pagina.texto("#contador-lineas"), `parada ${delPaso} de ${delPaso}`);
    assert.equal(await pagina.texto("#linea-actual"), `${ultima.archivo}:${ultima.linea} | ${ultima.texto}`);
    const nota = new RegExp(`como mucho 20000 paradas.*hasta la parada 20000, en el paso ${ultima.paso}\\.`);
    assert.match(await pagina.texto("#nota-lineas"), nota);
    // The steps after it are drawn, one per call, and say the same.
    await pagina.clic("#siguiente");
    assert.ok(!(await pagina.visible("#con-lineas")));
    assert.match(await pagina.texto("#nota-lineas"), nota);
    assert.match(await pagina.texto("#llamada"), new RegExp(`insUltimo\\(${ultima.paso}`));
    await sinErrores(pagina);
  });

  test("one node, one box: q and p on a freed node share a «liberado» box; an unlinked node has its own", async () => {
    const pagina = await abrir();
    const script = docs("quitar-el-primero.txt");
    const nativo = spawnSync(trazaNativa, ["--lineas", path.join(raiz, "docs", "quitar-el-primero.txt")], {
      encoding: "utf8",
    });
    assert.equal(nativo.status, 0, nativo.stderr);
    // Step 3 removes the first node: its stops after the call's own line.
    const paradas = nativo.stdout.split(/\n\n(?=\d+\. )/)[3].split("\n\n").slice(1, -1);
    await trazarEn(pagina, script);
    for (let i = 0; i < 3; i++) await pagina.clic("#siguiente");
    let juntosLiberados = 0;
    let juntosFuera = 0;
    for (let j = 0; j < paradas.length; j++) {
      if (j > 0) await pagina.clic("#linea-siguiente");
      // One line for each released node, its pointers' names joined: "q,p = liberado: ...".
      const liberados = [...paradas[j].matchAll(/^([\w,]+) = liberado/gm)].map((m) => m[1].split(","));
      // "q,p = fuera de la cadena: apunta al nodo [1|*], cuyo prox apunta al nodo [2|/] (posición 1)"
      const caja = "\\[(-?\\d+)\\|([*/])\\]";
      const prox = ", cuyo prox apunta al nodo \\[-?\\d+\\|[*/]\\] \\(posición (\\d+)\\)";
      const frase = new RegExp(`^([\\w,]+) = fuera de la cadena: apunta al nodo ${caja}(?:${prox})?`, "gm");
      const fuera = [...paradas[j].matchAll(frase)];
      const visto = await pagina.evaluar(() => {
        const svg = document.querySelector("#dibujo-linea svg");
        const dentro = (linea, rect) => {
          const m = linea.getScreenCTM();
          const p = svg.createSVGPoint();
          p.x = linea.x2.baseVal.value;
          p.y = linea.y2.baseVal.value;
          const f = p.matrixTransform(m);
          const r = rect.getBoundingClientRect();
          return f.x >= r.left - 2 && f.x <= r.right + 2 && f.y >= r.top - 2 && f.y <= r.bottom + 2;
        };
        return {
          liberados: [...svg.querySelectorAll("g.liberado")].map((g) => g.getAttribute("data-punteros")),
          etiquetas: [...svg.querySelectorAll("g.puntero")].map((g) => g.textContent),
          fuera: [...svg.querySelectorAll("g.fuera")].map((g) => {
            const enlace = g.querySelector("line.enlace");
            const nodo = enlace && svg.querySelector(`g.nodo[data-nodo="${enlace.getAttribute("data-hacia")}"] rect`);
            return {
              punteros: g.getAttribute("data-punteros"),
              valor: g.getAttribute("data-valor"),
              marca: g.querySelector("text.marca")?.textContent,
              hacia: enlace && nodo && dentro(enlace, nodo) ? Number(enlace.getAttribute("data-hacia")) : null,
              fin: !!g.querySelector("line.fin"),
            };
          }),
        };
      });
      const donde = paradas[j];
      assert.deepEqual(visto.liberados, liberados.map((nombres) => nombres.join(" ")), donde);
      for (const nombres of liberados) {
        assert.ok(visto.etiquetas.includes(nombres.join(",")), donde);
        juntosLiberados += nombres.length > 1;
      }
      assert.equal(visto.fuera.length, fuera.length, donde);
      if (fuera.length) {
        const [, , valor, prox, posicion] = fuera[0];
        assert.deepEqual(
          visto.fuera[0],
          {
            punteros: fuera[0][1].split(",").join(" "),
            valor,
            marca: "fuera de la cadena",
            hacia: prox === "*" ? Number(posicion) - 1 : null,
            fin: prox === "/",
          },
          donde,
        );
        juntosFuera += fuera[0][1].includes(",");
      }
    }
    assert.ok(juntosLiberados > 0, "no stop has two pointers on the freed node");
    assert.ok(juntosFuera > 0, "no stop has two pointers on the unlinked node");
    await sinErrores(pagina);
  });

  test("the «texto» view is native traza's output, and leaves the drawing in view", async () => {
    const pagina = await abrir();
    await abrirTexto(pagina);
    const nombres = await pagina.evaluar(() =>
      [...document.querySelectorAll("#ejemplos option:not([disabled])")].map((o) => o.textContent),
    );
    assert.ok(nombres.length >= 5, `the menu has ${nombres.length} examples`);
    const delMenu = [];
    for (let i = 0; i < nombres.length; i++) {
      await pagina.elegir("#ejemplos", i);
      await esperarTrazaEn(pagina);
      const script = await pagina.valor("#operaciones");
      delMenu.push(script);
      const nativo = trazarNativo(script);
      assert.equal(await pagina.texto("#texto"), nativo.salida, nombres[i]);
      assert.ok(await pagina.visible("#dibujo svg"), `${nombres[i]}: the drawing is hidden`);
    }
    // docs/ejemplos: the demonstration is traza's own, every other name docs/NAME.txt.
    const textos = docs("ejemplos")
      .split("\n")
      .filter((n) => n && !n.startsWith("#") && n !== "demostracion")
      .map((n) => docs(`${n}.txt`));
    for (const t of textos) assert.ok(delMenu.includes(t), `the menu lacks:\n${t}`);
    await sinErrores(pagina);
  });

  test("each label's arrow ends at the box that traza's text diagram shows", async () => {
    const pagina = await abrir();
    const scripts = [
      await pagina.valor("#operaciones"),
      docs("quitar-el-primero.txt"),
      docs("ejercicio-1.txt"),
      docs("ejercicio-2.txt"),
      docs("ejercicio-3.txt"),
      "insUltimo -32768\ninsUltimo 32767\nloEncuentro 32767\nloBorramos -32768\n" +
        "loEncuentro 5\nborrLista\ninsPrimero 0\n",
    ];
    for (const script of scripts) {
      await trazarEn(pagina, script);
      const nativos = pasosDe(trazarNativo(script).salida);
      for (let i = 0; i < nativos.length; i++) {
        if (i > 0) await pagina.clic("#siguiente");
        const esperado = leerTexto(nativos[i]);
        const visto = await leerSvg(pagina);
        const donde = `step ${i} of\n${script}`;
        assert.deepEqual(visto.valores, esperado.valores, donde);
        assert.deepEqual(visto.destinos, esperado.destinos, donde);
        assert.equal(visto.liberados > 0, /= liberado/.test(nativos[i]), donde);
        const reuso = visto.textos.find((t) => t.startsWith("esa memoria"));
        const reusoNativo = nativos[i].match(/esa memoria guarda ahora el [^\n]*/);
        assert.equal(reuso, reusoNativo?.[0], donde);
      }
    }
    await sinErrores(pagina);
  });

  test("q is over 8 after appending 9, and «liberado» only once the first node is removed", async () => {
    const pagina = await abrir();
    const paso = async (script, i) => {
      await trazarEn(pagina, script);
      await pagina.enfocar("#primero");
      for (let k = 0; k < i; k++) await pagina.tecla("ArrowRight");
      assert.match(await pagina.texto("#contador"), new RegExp(`^paso ${i} de`));
      return leerSvg(pagina);
    };
    const demostracion = await pagina.valor("#operaciones");
    const tras9 = await paso(demostracion, 6);
    assert.equal(tras9.valores[tras9.destinos.q], 8, JSON.stringify(tras9));

    const quitar = docs("quitar-el-primero.txt");
    const antes = await paso(quitar, 2);
    assert.equal(antes.destinos.q, 0);
    assert.equal(antes.liberados, 0);
    assert.ok(!antes.textos.includes("liberado"));
    const despues = await paso(quitar, 3);
    assert.equal(despues.destinos.q, "liberado");
    assert.ok(despues.textos.includes("liberado"));
    assert.ok(!despues.textos.some((t) => t.startsWith("esa memoria")), "no node took the address yet");

    // Exercise 3: the next new node takes the released address, and the
    // drawing names it; one step earlier it says nothing of the kind.
    const ejercicio3 = docs("ejercicio-3.txt");
    const sinReuso = await paso(ejercicio3, 3);
    assert.ok(!sinReuso.textos.some((t) => t.startsWith("esa memoria")));
    const conReuso = await paso(ejercicio3, 4);
    const frase = conReuso.textos.find((t) => t.startsWith("esa memoria"));
    assert.ok(frase, JSON.stringify(conReuso.textos));
    assert.match(frase, /\[5\|\*\] \(posición 1\)/);
    assert.match(await pagina.texto("#alternativa"), /esa memoria es ahora la del nodo que guarda 5 \(posición 1\)/);
    await sinErrores(pagina);
  });

  test("the drawing's Spanish text alternative is its caption, saying where raiz and q point", async () => {
    const pagina = await abrir();
    await pagina.clic("#ultimo");
    const visto = await pagina.evaluar(() => {
      const svg = document.querySelector("#dibujo svg");
      const leyenda = svg.closest("figure").querySelector("figcaption");
      return { oculto: svg.getAttribute("aria-hidden"), leyenda: leyenda.getClientRects().length ? leyenda.textContent : "" };
    });
    // The caption is shown beside the drawing, so the drawing itself is left
    // out of what a screen reader reads rather than named with it again.
    assert.equal(visto.oculto, "true");
    assert.match(visto.leyenda, /raiz apunta al nodo que guarda/);
    assert.match(visto.leyenda, /\bq\b/);
    await sinErrores(pagina);
  });

  const malas = [
    ["an unknown operation", "insUltimo 1\ninsUltimo 2\n\n# dos pasos\nfoo 3\ninsUltimo 4\n"],
    ["a value out of range", "insPrimero 1\ninsUltimo 32768\n"],
    ["a missing value", "insPrimero 7\nloBorramos\n"],
    ["a value where none goes", "vacia 3\n"],
    ["far down the field", Array.from({ length: 39 }, (_, i) => `insPrimero ${i}`).join("\n") + "\nvaciar\n"],
  ];
  for (const [caso, script] of malas) {
    test(`a bad line (${caso}) gets traza's message at that line, and the steps before it stay`, async () => {
      const pagina = await abrir();
      await trazarEn(pagina, script);
      const nativo = trazarNativo(script);
      assert.equal(nativo.estado, 2);
      const mensaje = nativo.error.replace(/\n$/, "");
      const linea = Number(mensaje.match(/línea (\d+)/)[1]);
      assert.equal(await pagina.texto("#error"), mensaje);
      assert.ok(await pagina.visible("#error"));
      assert.equal(await pagina.texto("#numeros mark"), String(linea));
      assert.ok(await pagina.visible("#marca"));
      // The number and the band behind the text are on the same line, in view.
      const numero = await pagina.caja("#numeros mark");
      const banda = await pagina.caja("#marca");
      const campo = await pagina.caja("#operaciones");
      const medio = (caja) => caja.y + caja.height / 2;
      assert.ok(Math.abs(medio(numero) - medio(banda)) < 4, JSON.stringify({ numero, banda }));
      assert.ok(banda.y >= campo.y && banda.y + banda.height <= campo.y + campo.height, "the bad line is in view");
      assert.equal(await pagina.valor("#operaciones"), script, "the typed text stays");
      const pasos = pasosDe(nativo.salida).length - 1;
      assert.equal(await contador(pagina), `paso 0 de ${pasos}`);
      await abrirTexto(pagina);
      assert.equal(await pagina.texto("#texto"), nativo.salida);
      if (pasos > 0) {
        await pagina.clic("#ultimo");
        const llamada = pasosDe(nativo.salida)[pasos].split("\n")[0];
        assert.equal(`${pasos}. ${await pagina.texto("#llamada")}`, llamada);
      }
      // «Ir a la línea» selects the bad line for mending.
      // Pressed from the keyboard: in WebKit a click right after «texto»
      // opened could land while the layout still moved, and go nowhere.
      await pagina.evaluar(() => document.querySelector("#ir-a-la-linea").focus());
      await pagina.tecla("Enter");
      const elegida = await pagina.evaluar(() => {
        const c = document.querySelector("#operaciones");
        return c.value.slice(c.selectionStart, c.selectionEnd);
      });
      assert.equal(elegida, script.split("\n")[linea - 1]);
      await sinErrores(pagina);
    });
  }

  for (const programa of ["enlacepr", "enlacecl"]) {
    test(`«Ejecutar ${programa}» shows the real program's transcript and its exit status`, async () => {
      const pagina = await abrir();
      const nativo = spawnSync(path.join(carpetaNativa, programa), [], { encoding: "utf8" });
      assert.equal(nativo.status, 1);
      await pagina.clic(`#ejecutar-${programa}`);
      await pagina.esperar(
        (p) => document.getElementById(`estado-${p}`).textContent.startsWith("estado de salida"),
        programa,
      );
      // The status, and that it is the one the program ends with on purpose.
      assert.equal(
        await pagina.texto(`#estado-${programa}`),
        "estado de salida 1: la demostración termina siempre así, no es un error",
      );
      assert.equal(await pagina.texto(`#salida-${programa}`), nativo.stdout.replace(/\n$/, ""));
      // Once more: each run is a fresh program.
      await pagina.clic(`#ejecutar-${programa}`);
      await pagina.esperar(
        (p) => document.getElementById(`estado-${p}`).textContent.startsWith("estado de salida 1:"),
        programa,
      );
      assert.equal(await pagina.texto(`#salida-${programa}`), nativo.stdout.replace(/\n$/, ""));
      await sinErrores(pagina);
    });
  }

  test("a 100,000-line script is traced in slices, stops at the cap with a message, and the page answers", async () => {
    const pagina = await abrir();
    const lineas = [];
    for (let i = 0; i < 100000; i++) lineas.push(i % 3 === 2 ? `loBorramos ${i - 1}` : `insUltimo ${i}`);
    const script = lineas.join("\n") + "\n";
    await pagina.evaluar((v) => {
      document.querySelector("#operaciones").value = v;
    }, script);
    // The status between slices, seen from inside the page: the whole trace
    // may end before a driver's round trip, so aria-busy after the click
    // does not tell.
    await pagina.evaluar(() => {
      const estado = document.getElementById("estado");
      window.estadosVistos = [];
      new MutationObserver(() => window.estadosVistos.push(estado.textContent)).observe(estado, {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
    await pagina.clic("#trazar");
    // While it traces, the buttons work, and a frame is drawn within a second.
    // By key: the cap's message may move the button under a pointer's click.
    await pagina.esperar(() => !document.querySelector("#siguiente").disabled);
    await pagina.enfocar("#siguiente");
    await pagina.tecla("Enter");
    assert.match(await contador(pagina), /^paso 1 de \d+$/);
    let peor = 0;
    while ((await pagina.atributo("#pasos", "aria-busy")) === "true") {
      // Timed inside the page: a driver's round trip is not the page's frame.
      peor = Math.max(
        peor,
        await pagina.evaluar(
          () =>
            new Promise((listo) => {
              const desde = performance.now();
              requestAnimationFrame(() => listo(performance.now() - desde));
            }),
        ),
      );
    }
    assert.ok(peor < 1000, `the page froze for ${Math.round(peor)} ms`);
    const estados = await pagina.evaluar(() => window.estadosVistos);
    assert.ok(
      estados.some((e) => /^Trazando… [1-9]\d* pasos\.$/.test(e)),
      `traced in one go: the status said only ${JSON.stringify(estados.slice(0, 5))}`,
    );
    const aviso = await pagina.texto("#aviso");
    assert.ok(await pagina.visible("#aviso"));
    assert.match(aviso, /traza/);
    const [, , ultimo] = (await contador(pagina)).match(/^paso (\d+) de (\d+)$/).map(Number);
    assert.ok(ultimo >= 2000, `only ${ultimo} steps`);
    const desde = Date.now();
    await pagina.clic("#ultimo");
    assert.equal(await contador(pagina), `paso ${ultimo} de ${ultimo}`);
    assert.ok(Date.now() - desde < 3000, `the last step took ${Date.now() - desde} ms`);
    const nativos = pasosDe(trazarNativo(lineas.slice(0, 3000).join("\n")).salida);
    assert.equal(`${ultimo}. ${await pagina.texto("#llamada")}`, nativos[ultimo].split("\n")[0]);
    assert.equal(await pagina.valor("#operaciones"), script);
    await sinErrores(pagina);
  });

  test("every control is reached by Tab and shows where the focus is", async () => {
    const pagina = await abrir();
    await pagina.clic("#ejecutar-enlacepr");
    await pagina.clic("#siguiente");
    const controles = await pagina.evaluar(() =>
      [...document.querySelectorAll("button:not([hidden]):not(:disabled), select, textarea, summary")]
        .filter((c) => c.offsetParent !== null)
        .map((c) => c.id || c.tagName.toLowerCase()),
    );
    // From the top of the page down to its end, once: after Tab wraps round
    // through the browser's own toolbar, headless Firefox shows no focus ring.
    const alcanzados = new Set();
    await pagina.clic("h1");
    for (let i = 0; i < 40; i++) {
      await pagina.tecla("Tab");
      const foco = await pagina.evaluar(() => {
        const e = document.activeElement;
        // The text field shows its focus on the frame around it.
        const marco = e.tagName === "TEXTAREA" ? e.closest(".editor") : e;
        const estilo = getComputedStyle(marco);
        return {
          id: e.id || e.tagName.toLowerCase(),
          visible: estilo.outlineStyle !== "none" && parseFloat(estilo.outlineWidth) >= 2,
        };
      });
      if (foco.id === "body") break;
      assert.ok(foco.visible, `${foco.id} shows no focus`);
      alcanzados.add(foco.id);
    }
    for (const c of controles) assert.ok(alcanzados.has(c), `${c} is not reached by Tab`);
    await sinErrores(pagina);
  });

  for (const ancho of [1280, 390]) {
    const nota = ancho < anchoMinimo(nombreMotor) && `${nombreMotor}'s window is never ${ancho} px wide`;
    const nombre = `at ${ancho} px only the drawing and the code scroll sideways, and body text is at least 16 px`;
    test(nombre, { skip: nota }, async () => {
      const pagina = await abrir({ ancho, alto: 844 });
      const largo =
        Array.from({ length: 12 }, (_, i) => `insUltimo ${-32768 + i}`).join("\n") + "\nloEncuentro -32760\n";
      await trazarEn(pagina, largo);
      await pagina.clic("#ultimo");
      await abrirTexto(pagina);
      // One program after the other: enlacepr's output, shown when its run
      // ends, moves the button below it, and a click sent meanwhile misses it.
      await pagina.clic("#ejecutar-enlacepr");
      await pagina.esperar(() => document.getElementById("estado-enlacepr").textContent.startsWith("estado"));
      await pagina.clic("#ejecutar-enlacecl");
      await pagina.esperar(() => document.getElementById("estado-enlacecl").textContent.startsWith("estado"));
      const medidas = await pagina.evaluar(() => ({
        pagina: document.documentElement.scrollWidth,
        ventana: document.documentElement.clientWidth,
        letra: Math.min(
          ...[...document.querySelectorAll("p, li, label, button, select, textarea, pre, summary, figcaption")]
            .filter((e) => e.offsetParent !== null)
            .map((e) => parseFloat(getComputedStyle(e).fontSize)),
        ),
        // Wider than its box: only the drawing, the code and the text trace may be.
        anchos: [...document.querySelectorAll("body *")]
          .filter((e) => e.offsetParent !== null && e.scrollWidth > e.clientWidth + 1)
          .filter((e) => getComputedStyle(e).overflowX !== "visible")
          .map((e) => `${e.tagName.toLowerCase()}#${e.id}.${e.className}`),
      }));
      assert.ok(medidas.pagina <= medidas.ventana, `the page is ${medidas.pagina} px wide in ${medidas.ventana}`);
      assert.ok(medidas.letra >= 16, `text at ${medidas.letra} px`);
      // The drawing, the code, the program's file in the line view and the text trace
      // (traza's diagrams, 80 columns) scroll in their own boxes; so does the text
      // field, on a line longer than itself.
      const permitidos =
        /^(div#dibujo\.|pre#\.desliza|pre#fuente-linea\.desliza|pre#texto\.|textarea#operaciones\.|pre#numeros\.)/;
      for (const a of medidas.anchos) assert.match(a, permitidos, `${a} scrolls sideways`);
      await pagina.captura(path.join(carpetaWeb, `pagina-${nombreMotor}-${ancho}.png`));
      await sinErrores(pagina);
    });
  }

  // The whole drawing at every size: each node's box and each label inside the
  // window's width with nothing scrolled sideways, values at 12 px or more.
  const tamanos = [
    [320, 800],
    [360, 800],
    [390, 844],
    [414, 896],
    [480, 800],
    [600, 900],
    [768, 1024],
    [1024, 768],
    [1280, 800],
    [1366, 768],
    [1440, 900],
    [1920, 1080],
    [2560, 1440],
  ];
  const capturas = [390, 1280, 1920];
  const estrechos = tamanos.filter(([ancho]) => ancho < anchoMinimo(nombreMotor)).map(([a]) => a);
  test(
    "the whole drawing fits the window's width at every size, its values at 12 px or more",
    { skip: estrechos.length === tamanos.length && `${nombreMotor} makes none of the sizes` },
    async (t) => {
      if (estrechos.length) t.diagnostic(`${nombreMotor}'s window is never ${estrechos.join(", ")} px wide`);
      const pagina = await abrir({ ancho: 1280, alto: 800 });
      const demostracion = await pagina.valor("#operaciones");
      const dosMil = Array.from({ length: 2000 }, (_, i) => `insUltimo ${i - 1000}`).join("\n") + "\n";
      const casos = [
        ["the demonstration's last step", demostracion, "#ultimo", "#dibujo"],
        ["q left on the freed first node", docs("quitar-el-primero.txt"), 3, "#dibujo"],
        ["2,000 nodes", dosMil, "#ultimo", "#dibujo"],
        ["a line stop in the middle of insUltimo 7", demostracion, 4, "#dibujo-linea"],
      ];
      for (const [caso, script, paso, donde] of casos) {
        await pagina.tamano(1280, 800);
        await trazarEn(pagina, script);
        if (paso === "#ultimo") await pagina.clic("#ultimo");
        else for (let i = 0; i < paso; i++) await pagina.clic("#siguiente");
        // A long list's drawing lands a few frames after the click.
        await pagina.esperar(() => !document.querySelector('[aria-busy="true"]'));
        if (donde === "#dibujo-linea") {
          const [, paradas] = (await pagina.texto("#contador-lineas")).match(/de (\d+)$/).map(Number);
          for (let j = 1; j < paradas / 2; j++) await pagina.clic("#linea-siguiente");
        }
        for (const [ancho, alto] of tamanos) {
          if (estrechos.includes(ancho)) continue;
          await pagina.tamano(ancho, alto);
          // The page draws again on resize, in the window's next frame; until
          // then a layout shows the new box around the old drawing. Wait up
          // to 5 s for the drawing to fit inside the box's padding, as checked
          // below (its width against the box's outer one let a drawing made
          // at 600 px through at 1024 px, 12 px too wide); the checks say
          // what is wrong if it never fits.
          await pagina.esperar(
            (d) => {
              const caja = document.querySelector(d);
              return caja.querySelector("svg") && !caja.hasAttribute("aria-busy") && caja.scrollWidth <= caja.clientWidth + 1;
            },
            donde,
            5000,
          ).catch(() => {});
          const visto = await pagina.evaluar((d) => {
            const caja = document.querySelector(d);
            caja.scrollIntoView({ block: "start" });
            const svg = caja.querySelector("svg");
            const partes = [
              ...svg.querySelectorAll("g.nodo rect.caja, g.liberado rect.caja, g.fuera rect.caja"),
              ...svg.querySelectorAll("text.etiqueta, text.nulo"),
            ];
            const fuera = [];
            for (const e of partes) {
              const r = e.getBoundingClientRect();
              if (r.left < 0 || r.right > innerWidth) {
                const nombre =
                  e.tagName === "rect" ? `box of ${e.parentNode.getAttribute("data-valor")}` : `«${e.textContent}»`;
                fuera.push(`${nombre} from ${Math.round(r.left)} to ${Math.round(r.right)}`);
              }
            }
            const escala = svg.getScreenCTM().a;
            const letras = [...svg.querySelectorAll("text.valor")].map(
              (v) => escala * parseFloat(getComputedStyle(v).fontSize),
            );
            return {
              partes: partes.length,
              fuera: fuera.slice(0, 5),
              letra: Math.min(...letras),
              pagina: document.documentElement.scrollWidth - document.documentElement.clientWidth,
              desplazada: scrollX,
              caja: caja.scrollWidth - caja.clientWidth,
            };
          }, donde);
          const en = `${caso}, at ${ancho}×${alto} in ${nombreMotor}`;
          assert.ok(visto.partes > 0, `${en}: nothing drawn`);
          assert.deepEqual(visto.fuera, [], `${en}: outside the window`);
          assert.ok(visto.letra >= 12, `${en}: values at ${visto.letra.toFixed(1)} px`);
          assert.equal(visto.pagina, 0, `${en}: the page is wider than the window`);
          assert.equal(visto.desplazada, 0, `${en}: the page is scrolled sideways`);
          assert.ok(visto.caja <= 1, `${en}: the drawing's box scrolls ${visto.caja} px sideways`);
          if (caso === casos[0][0]) {
            // The code below: whole 80-column lines from 1280 px up; narrower,
            // a pane scrolls inside itself and takes the focus, so keys scroll it.
            const panel = await pagina.evaluar(() =>
              [...document.querySelectorAll("#codigo pre")].map((p) => {
                // One column's width, from the longest line as drawn.
                const largo = Math.max(...p.textContent.split("\n").map((l) => l.length));
                const columna = p.querySelector("code").getBoundingClientRect().width / largo;
                const relleno = parseFloat(getComputedStyle(p).paddingLeft) * 2;
                return {
                  sobra: p.scrollWidth - p.clientWidth,
                  columnas: Math.floor((p.clientWidth - relleno) / columna),
                  desliza: getComputedStyle(p).overflowX,
                  foco: p.tabIndex,
                };
              }),
            );
            for (const p of panel) {
              if (ancho >= 1280) {
                assert.ok(p.sobra <= 0, `${en}: a code pane cuts its lines (${p.sobra} px more)`);
                assert.ok(p.columnas >= 80, `${en}: a code pane holds ${p.columnas} columns`);
              } else {
                assert.equal(p.desliza, "auto", `${en}: a code pane does not scroll`);
                assert.equal(p.foco, 0, `${en}: a code pane takes no focus`);
              }
            }
          }
          if (capturas.includes(ancho) && (caso === casos[0][0] || caso === casos[3][0])) {
            const nombre = caso === casos[0][0] ? "paso" : "linea";
            await pagina.captura(path.join(carpetaWeb, `dibujo-${nombre}-${nombreMotor}-${ancho}.png`), false);
          }
        }
      }
      await sinErrores(pagina);
    },
  );
});
