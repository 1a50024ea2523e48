// The page as one lesson, in Chromium, Firefox and WebKit from file://: the
// step controls, the whole drawing and the program's marked line in the
// window at once at laptop and desktop sizes (and the drawing's top on a
// phone), playing and the «Paso» slider, the jump to each program's stops,
// the keys after a click on a drawing, the arrows on paper, a real paste,
// and typed text that outlives a reload. Every control is found by its role
// and its accessible name, never by id or class.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe } from "node:test";
import { anchoMinimo, copiarPagina, direccion, esperarTrazaEn, motores, pestanasEn, test, trazaNativa } from "./comun.mjs";
import { leerSvg, leerTexto } from "./dibujo.mjs";

let copia;
before(() => {
  copia = copiarPagina();
});
after(() => {
  if (copia) fs.rmSync(copia, { recursive: true, force: true });
});

// In the page: the shown elements with a role and a name, as a user finds
// them. A button's name is its text, a field's its label's, a group's its
// aria-label; the driver's own accessibility tree confirms the names once
// (contarPorRol), so that this stays honest.
function marcarPorNombre(rol, nombre, marca) {
  const selectores = {
    button: "button",
    slider: 'input[type="range"]',
    group: '[role="group"]',
    combobox: "select",
    textbox: "textarea",
  };
  const nombreDe = (e) => {
    if (e.hasAttribute("aria-label")) return e.getAttribute("aria-label");
    if (e.labels && e.labels.length) return e.labels[0].textContent;
    return e.textContent;
  };
  const hallados = [...document.querySelectorAll(selectores[rol])].filter(
    (e) => e.getClientRects().length > 0 && nombreDe(e).trim() === nombre,
  );
  if (hallados.length !== 1) return `${hallados.length} ${rol}s named «${nombre}»`;
  document.querySelectorAll(`[data-prueba="${marca}"]`).forEach((e) => e.removeAttribute("data-prueba"));
  hallados[0].setAttribute("data-prueba", marca);
  return "";
}

async function porNombre(pagina, rol, nombre) {
  const marca = `${rol}-${nombre}`.replace(/[^a-zA-Z0-9áéíóúñÁÉÍÓÚÑ-]/g, "_");
  const fallo = await pagina.evaluar(marcarPorNombre, rol, nombre, marca);
  assert.equal(fallo, "", `looking for the ${rol} «${nombre}»`);
  return `[data-prueba="${marca}"]`;
}

const marcaDe = (selector) => selector.slice('[data-prueba="'.length, -2);
const pulsar = async (pagina, rol, nombre) => pagina.clic(await porNombre(pagina, rol, nombre));

// In the page: the text of the shown element, without children, that the
// pattern matches in whole («paso 3 de 7», «parada 2 de 30», a stop's heading).
function textoQue(patron) {
  const re = new RegExp(patron);
  for (const e of document.body.querySelectorAll("*")) {
    if (e.children.length === 0 && e.getClientRects().length > 0 && re.test(e.textContent.trim())) {
      return e.textContent.trim();
    }
  }
  return "";
}
const contador = (pagina) => pagina.evaluar(textoQue, "^paso \\d+ de \\d+$");
const paradaEs = (pagina) => pagina.evaluar(textoQue, "^parada \\d+ de \\d+$");
const cabecera = (pagina) => pagina.evaluar(textoQue, "^enlace(pr|cl)\\.cpp:\\d+ \\| ");
const esperarContador = (pagina, texto, tiempo = 5000) =>
  pagina.esperar(
    ([f, t]) => new Function(`return (${f})`)()("^paso \\d+ de \\d+$") === t,
    [textoQue.toString(), texto],
    tiempo,
  );

// In the page: what of each named thing is not wholly inside the window,
// cut off by a box that scrolls, or covered by another element. `partes`
// of a group are also its drawing's boxes and labels, or its marked line.
function fueraDeLaVentana(pedidos) {
  const fallos = [];
  const ventana = { left: 0, top: 0, right: document.documentElement.clientWidth, bottom: innerHeight };
  const dentro = (r, c) =>
    r.left >= c.left - 0.5 && r.right <= c.right + 0.5 && r.top >= c.top - 0.5 && r.bottom <= c.bottom + 0.5;
  const donde = (r) => `${Math.round(r.left)},${Math.round(r.top)} to ${Math.round(r.right)},${Math.round(r.bottom)}`;
  const comprobar = (e, que) => {
    const r = e.getBoundingClientRect();
    if (r.width === 0 && r.height === 0) return fallos.push(`${que}: not shown`);
    if (!dentro(r, ventana)) {
      return fallos.push(`${que}: at ${donde(r)}, outside the ${ventana.right}×${ventana.bottom} window`);
    }
    for (let a = e.parentElement; a && a !== document.body; a = a.parentElement) {
      if (!(a instanceof HTMLElement)) continue;
      const s = getComputedStyle(a);
      if (s.overflowX === "visible" && s.overflowY === "visible") continue;
      const c = a.getBoundingClientRect();
      const visible = {
        left: c.left + a.clientLeft,
        top: c.top + a.clientTop,
        right: c.left + a.clientLeft + a.clientWidth,
        bottom: c.top + a.clientTop + a.clientHeight,
      };
      if (!dentro(r, visible)) return fallos.push(`${que}: at ${donde(r)}, cut off by its scrolling box at ${donde(visible)}`);
    }
    const encima = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const svg = e.closest("svg");
    if (!encima || !(e.contains(encima) || encima.contains(e) || (svg && svg.contains(encima)))) {
      fallos.push(`${que}: covered by ${encima ? encima.tagName.toLowerCase() + "." + encima.className : "nothing"}`);
    }
  };
  for (const { marca, que, partes } of pedidos) {
    const e = document.querySelector(`[data-prueba="${marca}"]`);
    if (!e) {
      fallos.push(`${que}: not found`);
      continue;
    }
    // A pane's marked line must be in view, not the whole pane.
    if (partes !== "marca") comprobar(e, que);
    if (partes === "dibujo") {
      const svg = e.querySelector("svg");
      if (!svg) {
        fallos.push(`${que}: no drawing`);
        continue;
      }
      const cajas = svg.querySelectorAll("g.nodo rect.caja, g.liberado rect.caja, g.fuera rect.caja");
      cajas.forEach((c, i) => comprobar(c, `${que}, box ${i + 1}`));
      svg.querySelectorAll("text.etiqueta, text.nulo").forEach((t) => comprobar(t, `${que}, «${t.textContent}»`));
    } else if (partes === "marca") {
      const m = e.querySelector("mark");
      if (m) comprobar(m, `${que}, its marked line`);
      else fallos.push(`${que}: no marked line`);
    }
  }
  return fallos;
}

const mandosDelPaso = [
  ["button", "Primero"],
  ["button", "Anterior"],
  ["button", "Siguiente"],
  ["button", "Último"],
  ["button", "Reproducir"],
  ["slider", "Paso"],
];
const dibujoDelPaso = ["group", "Dibujo del paso", "dibujo"];
const vistaDeLineas = [
  ["button", "Línea anterior"],
  ["button", "Línea siguiente"],
  ["button", "enlacepr"],
  ["button", "enlacecl"],
  ["group", "La lista antes de esta línea", "dibujo"],
  ["group", "El archivo del programa, con la línea marcada", "marca"],
];

async function loQueNoSeVe(pagina, cosas) {
  const pedidos = [];
  for (const [rol, nombre, partes] of cosas) {
    pedidos.push({ marca: marcaDe(await porNombre(pagina, rol, nombre)), que: `${rol} «${nombre}»`, partes });
  }
  return pagina.evaluar(fueraDeLaVentana, pedidos);
}

// Native traza --lineas: the stops of step n, each "archivo:linea | ..."
// followed by its diagram.
function paradasNativas(script, n) {
  const r = spawnSync(trazaNativa, ["--lineas", "-"], { input: script, encoding: "utf8" });
  assert.equal(r.status, 0, r.stderr);
  return r.stdout
    .split(/\n\n(?=\d+\. )/)
    [n].split("\n\n")
    .slice(1, -1);
}

for (const nombreMotor of motores) describe(`the lesson in one view in ${nombreMotor}`, () => {
  const bloque = pestanasEn(nombreMotor);
  const abrir = (opciones) => bloque.abrir(copia, opciones);

  const tamanos = [
    [1280, 720],
    [1366, 768],
    [1920, 1080],
  ];
  for (const [ancho, alto] of tamanos) {
    test(`at ${ancho}×${alto} the controls, the whole drawing and the marked line are in the window together`, async () => {
      const pagina = await abrir({ ancho, alto });
      const demostracion = await pagina.valor("textarea");
      const momentos = [
        ["on opening", [], mandosDelPaso.concat([dibujoDelPaso])],
        ["after «Siguiente»", [["button", "Siguiente"]], mandosDelPaso.concat([dibujoDelPaso], vistaDeLineas)],
        ["after «Línea siguiente»", [["button", "Línea siguiente"]], mandosDelPaso.concat([dibujoDelPaso], vistaDeLineas)],
      ];
      for (const [cuando, pulsaciones, cosas] of momentos) {
        for (const [rol, nombre] of pulsaciones) await pulsar(pagina, rol, nombre);
        assert.deepEqual(await loQueNoSeVe(pagina, cosas), [], `${cuando}, at ${ancho}×${alto}`);
      }
      // A link to a step and stop opens with them in view.
      const enlace = `${direccion(copia)}#operaciones=${encodeURIComponent(demostracion)}&paso=5&parada=12`;
      await pagina.ir("about:blank");
      await pagina.ir(enlace);
      await esperarTrazaEn(pagina);
      assert.equal(await contador(pagina), "paso 5 de 7");
      assert.match(await paradaEs(pagina), /^parada 12 de \d+$/);
      const cosas = mandosDelPaso.concat([dibujoDelPaso], vistaDeLineas);
      assert.deepEqual(await loQueNoSeVe(pagina, cosas), [], `a link to step 5, stop 12, at ${ancho}×${alto}`);
      if (ancho === 1366) {
        // The names found in the page are those of the accessibility tree.
        for (const [rol, nombre] of cosas) {
          assert.equal(await pagina.contarPorRol(rol, nombre), 1, `the ${rol} «${nombre}» in the accessibility tree`);
        }
      }
    });
  }

  test("on a phone, after «Siguiente» the drawing's top and its first box are in view", { skip: 390 < anchoMinimo(nombreMotor) && `${nombreMotor}'s window is never 390 px wide` }, async () => {
    const pagina = await abrir({ ancho: 390, alto: 844 });
    await pulsar(pagina, "button", "Siguiente");
    assert.equal(await contador(pagina), "paso 1 de 7");
    const visto = await pagina.evaluar((m) => {
      const grupo = document.querySelector(`[data-prueba="${m}"]`);
      const caja = grupo.querySelector("svg rect.caja").getBoundingClientRect();
      return { arriba: grupo.getBoundingClientRect().top, caja: [caja.top, caja.bottom], alto: innerHeight };
    }, marcaDe(await porNombre(pagina, "group", "Dibujo del paso")));
    assert.ok(visto.arriba >= 0 && visto.arriba < visto.alto, `the drawing's top at ${visto.arriba} in ${visto.alto}`);
    assert.ok(visto.caja[0] >= 0 && visto.caja[1] <= visto.alto, `its first box at ${visto.caja} in ${visto.alto}`);
  });

  test("«Reproducir» plays to the last step at the pace «Velocidad» sets, and «Pausa» stops it", async () => {
    const pagina = await abrir();
    // The time between two steps, measured in the page while it plays.
    const ritmo = (patron) =>
      pagina.evaluar(
        ([f, patron]) =>
          new Promise((listo) => {
            const leer = new Function(`return (${f})`)();
            const vistos = [];
            let antes = leer(patron);
            const mirar = () => {
              const ahora = leer(patron);
              if (ahora !== antes) {
                antes = ahora;
                vistos.push(performance.now());
              }
              if (vistos.length === 3) listo(vistos[2] - vistos[1]);
              else requestAnimationFrame(mirar);
            };
            mirar();
          }),
        [textoQue.toString(), "^paso \\d+ de \\d+$"],
      );
    const velocidad = await porNombre(pagina, "combobox", "Velocidad");
    const cuantas = await pagina.evaluar((s) => document.querySelector(s).options.length, velocidad);
    const medidas = [];
    for (const i of [0, cuantas - 1]) {
      if ((await contador(pagina)) !== "paso 0 de 7") await pulsar(pagina, "button", "Primero");
      await pagina.elegir(velocidad, i);
      await pulsar(pagina, "button", "Reproducir");
      medidas.push(await ritmo());
      await pulsar(pagina, "button", "Pausa");
    }
    const [lento, rapido] = medidas;
    assert.ok(lento >= 1.5 * rapido, `the two ends of «Velocidad» step every ${lento.toFixed(0)} and ${rapido.toFixed(0)} ms`);
    // Paused, it stays.
    const parado = await contador(pagina);
    await new Promise((r) => setTimeout(r, rapido * 2.5));
    assert.equal(await contador(pagina), parado, "it went on after «Pausa»");
    // Played to the end, it stops there and offers «Reproducir» again.
    await pulsar(pagina, "button", "Reproducir");
    await esperarContador(pagina, "paso 7 de 7", 20000);
    await porNombre(pagina, "button", "Reproducir");
    const pausa = await pagina.evaluar(() => [...document.querySelectorAll("button")].some((b) => b.textContent === "Pausa"));
    assert.equal(pausa, false, "«Pausa» is still offered at the last step");
  });

  test("the slider «Paso» jumps to a step, Home and End to the first and the last, each with its drawing", async () => {
    const pagina = await abrir();
    const demostracion = await pagina.valor("textarea");
    const nativos = spawnSync(trazaNativa, ["-"], { input: demostracion, encoding: "utf8" }).stdout.replace(/\n$/, "").split("\n\n");
    const dibujoEs = async (n) => {
      const esperado = leerTexto(nativos[n].split("\n").slice(1).join("\n"));
      const visto = await leerSvg(pagina, `${await porNombre(pagina, "group", "Dibujo del paso")} svg`);
      assert.deepEqual(visto.valores, esperado.valores, `step ${n}'s values`);
      assert.deepEqual(visto.destinos, esperado.destinos, `step ${n}'s arrows`);
    };
    const deslizador = await porNombre(pagina, "slider", "Paso");
    await pagina.clic(deslizador);
    await pagina.esperar(([f, p]) => new Function(`return (${f})`)()(p) !== "paso 0 de 7", [textoQue.toString(), "^paso \\d+ de \\d+$"], 5000).catch(() => {});
    const [, enMedio] = (await contador(pagina)).match(/^paso (\d+) de 7$/).map(Number);
    assert.ok(enMedio > 0 && enMedio < 7, `a click in the slider's middle shows step ${enMedio}`);
    await dibujoEs(enMedio);
    await pagina.tecla("End");
    await esperarContador(pagina, "paso 7 de 7");
    await dibujoEs(7);
    await pagina.tecla("Home");
    await esperarContador(pagina, "paso 0 de 7");
    await dibujoEs(0);
  });

  test("«enlacecl» jumps to enlacecl's first stop, right after enlacepr's last, and «enlacepr» back to stop 1", async () => {
    const pagina = await abrir();
    const demostracion = await pagina.valor("textarea");
    const paradas = paradasNativas(demostracion, 4);
    const primeraCl = paradas.findIndex((p) => p.startsWith("enlacecl.cpp:"));
    assert.ok(primeraCl > 0, "native traza --lineas has stops of both programs in step 4");
    for (let i = 0; i < 4; i++) await pulsar(pagina, "button", "Siguiente");
    await pulsar(pagina, "button", "enlacecl");
    assert.equal(await paradaEs(pagina), `parada ${primeraCl + 1} de ${paradas.length}`);
    assert.equal(await cabecera(pagina), paradas[primeraCl].split("\n")[0]);
    await pulsar(pagina, "button", "enlacepr");
    assert.equal(await paradaEs(pagina), `parada 1 de ${paradas.length}`);
    assert.equal(await cabecera(pagina), paradas[0].split("\n")[0]);
  });

  test("a step marks its call's line in both programs' code, and a stop moves its own program's mark", async () => {
    const pagina = await abrir();
    const demostracion = await pagina.valor("textarea");
    const paradas = paradasNativas(demostracion, 4).map((p) => p.split("\n")[0]);
    const primera = (archivo) => paradas.find((p) => p.startsWith(archivo + ":"));
    const marcada = async (archivo) => {
      const grupo = await porNombre(pagina, "group", `Código de ${archivo}`);
      return pagina.evaluar((s) => document.querySelector(`${s} mark`)?.textContent ?? "", grupo);
    };
    const texto = (cabecera) => cabecera.replace(/^[a-z]+\.cpp:\d+ \| /, "");
    for (let i = 0; i < 4; i++) await pulsar(pagina, "button", "Siguiente");
    for (const archivo of ["enlacepr.cpp", "enlacecl.cpp"]) {
      assert.equal(await marcada(archivo), texto(primera(archivo)), `step 4's call in ${archivo}`);
    }
    // Stop 2 is in enlacepr's function: its pane follows, enlacecl's stays.
    await pulsar(pagina, "button", "Línea siguiente");
    assert.ok(paradas[1].startsWith("enlacepr.cpp:"), paradas[1]);
    assert.equal(await marcada("enlacepr.cpp"), texto(paradas[1]));
    assert.equal(await marcada("enlacecl.cpp"), texto(primera("enlacecl.cpp")));
  });

  test("a click on either drawing leaves ← and → stepping: steps on the step's, stops on the line view's", async () => {
    const pagina = await abrir();
    await pulsar(pagina, "button", "Siguiente");
    await pagina.pulsar(await porNombre(pagina, "group", "Dibujo del paso"));
    await pagina.tecla("ArrowRight");
    assert.equal(await contador(pagina), "paso 2 de 7", "→ after a click on the step's drawing");
    await pagina.tecla("ArrowLeft");
    assert.equal(await contador(pagina), "paso 1 de 7", "← after a click on the step's drawing");
    await pagina.pulsar(await porNombre(pagina, "group", "La lista antes de esta línea"));
    await pagina.tecla("ArrowRight");
    assert.match(await paradaEs(pagina), /^parada 2 de \d+$/, "→ after a click on the line view's drawing");
    await pagina.tecla("ArrowLeft");
    assert.match(await paradaEs(pagina), /^parada 1 de \d+$/, "← after a click on the line view's drawing");
    assert.equal(await contador(pagina), "paso 1 de 7");
  });

  test("printed, the step's drawing keeps every arrow, box and label, and its text alternative", async () => {
    const pagina = await abrir();
    await pulsar(pagina, "button", "Último");
    // Every shape drawn, and the name of each that is hidden.
    const dibujadas = () =>
      pagina.evaluar(() => {
        const svg = document.querySelector('[role="group"][aria-label="Dibujo del paso"] svg');
        const formas = [...svg.querySelectorAll("rect, line, polyline, path, polygon, text")];
        const vistas = formas.filter((e) => {
          const r = e.getBoundingClientRect();
          return r.width + r.height > 0 && getComputedStyle(e).visibility !== "hidden";
        });
        const leyenda = svg.closest("figure").querySelector("figcaption");
        return {
          vistas: vistas.length,
          flechas: vistas.filter((e) => /line/.test(e.tagName)).length,
          leyenda: leyenda.getClientRects().length > 0 ? leyenda.textContent : "",
        };
      });
    const pantalla = await dibujadas();
    assert.ok(pantalla.flechas > 0, "no arrow on screen");
    // Chromium prints for real; elsewhere the page's print rules are applied
    // through the CSS object model, over the screen's.
    if (pagina.imprimir) {
      await pagina.imprimir(true);
    } else {
      // The page's style sheets, read from the copy: from file://, WebKit lets
      // no script read a sheet's rules.
      const hojas = [...fs.readFileSync(path.join(copia, "index.html"), "utf8").matchAll(/<link rel="stylesheet" href="([^"]+)">/g)].map(
        (m) => fs.readFileSync(path.join(copia, m[1]), "utf8"),
      );
      assert.ok(hojas.length > 0, "the page links no style sheet");
      await pagina.evaluar((hojas) => {
        const reglas = [];
        for (const texto of hojas) {
          const leida = document.createElement("style");
          leida.media = "not all";
          leida.textContent = texto;
          document.head.appendChild(leida);
          for (const r of leida.sheet.cssRules) {
            if (r.media && [...r.media].includes("print")) {
              for (const d of r.cssRules) if (!d.cssText.startsWith("@page")) reglas.push(d.cssText);
            }
          }
          leida.remove();
        }
        const s = document.createElement("style");
        s.textContent = reglas.join("\n");
        document.head.appendChild(s);
      }, hojas);
    }
    const papel = await dibujadas();
    assert.equal(papel.flechas, pantalla.flechas, "arrows on paper, of those on screen");
    assert.equal(papel.vistas, pantalla.vistas, "shapes on paper, of those on screen");
    assert.equal(papel.leyenda, pantalla.leyenda, "the text alternative on paper");
  });

  const estrecho = Math.max(320, anchoMinimo(nombreMotor));
  test(`at ${estrecho} px every button's label lies inside it, and no example makes the page scroll sideways`, async () => {
    const pagina = await abrir({ ancho: estrecho, alto: 800 });
    const menu = await porNombre(pagina, "combobox", "Ejemplos");
    const ejemplos = await pagina.evaluar((s) => document.querySelector(s).options.length, menu);
    for (let i = 0; i < ejemplos; i++) {
      if (await pagina.evaluar((s, i) => document.querySelector(s).options[i].disabled, menu, i)) continue;
      await pagina.elegir(menu, i);
      await esperarTrazaEn(pagina);
      await pulsar(pagina, "button", "Siguiente");
      const visto = await pagina.evaluar(() => {
        const cruzan = [];
        for (const b of document.querySelectorAll("button")) {
          if (b.getClientRects().length === 0) continue;
          const caja = b.getBoundingClientRect();
          const rango = document.createRange();
          rango.selectNodeContents(b);
          for (const r of rango.getClientRects()) {
            if (r.left < caja.left || r.right > caja.right || r.top < caja.top || r.bottom > caja.bottom) {
              cruzan.push(`«${b.textContent.trim()}»: its label ${Math.round(r.left)}–${Math.round(r.right)} in ${Math.round(caja.left)}–${Math.round(caja.right)}`);
              break;
            }
          }
        }
        return { cruzan, sobra: document.documentElement.scrollWidth - document.documentElement.clientWidth, x: scrollX };
      });
      const ejemplo = await pagina.evaluar((s) => document.querySelector(s).selectedOptions[0].textContent, menu);
      assert.deepEqual(visto.cruzan, [], `${ejemplo}, at ${estrecho} px`);
      assert.equal(visto.sobra, 0, `${ejemplo}: the page is ${visto.sobra} px wider than the window`);
      assert.equal(visto.x, 0, `${ejemplo}: the page scrolled sideways`);
    }
  });

  test("a real paste of 1 MB into «Operaciones», into the emptied field and over its own text, takes at most twice as long as into a bare textarea", async () => {
    const pagina = await abrir();
    const texto = Array.from({ length: 80000 }, (_, i) => `insUltimo ${i % 1000}`).join("\n") + "\n";
    assert.ok(texto.length > 1024 * 1024);
    // Copied once with Ctrl+C from a field on a blank page, as from another
    // program: a field of the page's own would put a long text in it before
    // the paste. Then pasted with Ctrl+V into the emptied field, and over
    // the field's own text, selected, as a student replaces a script: a page
    // can hold an edit only while a field already holds a long text (a paste
    // into an empty one ran at a bare textarea's pace in a page that took
    // 40 s over 260 KB of its own). Each timed from the keys to the first
    // frame drawn after the field took the text (a paste can hold the page
    // before its events fire, or after them); the least of three of each,
    // the page's and the bare textarea's taken in turns, so that a busy
    // moment of the machine weighs on both (of two, Firefox's page once took
    // 739 ms to the bare textarea's 366 while the other test files ran).
    await pagina.ir("about:blank");
    await pagina.evaluar((t) => {
      const fuente = document.createElement("textarea");
      document.body.appendChild(fuente);
      fuente.value = t;
      fuente.focus();
      fuente.select();
    }, texto);
    await pagina.atajo("c");
    const casos = { vacio: "into the emptied field", encima: "over the field's own text" };
    const pegar = async (destino, tiempos) => {
      for (const como of Object.keys(casos)) {
        await pagina.evaluar(
          (s, vaciar) => {
            const campo = document.querySelector(s);
            if (vaciar) campo.value = "";
            campo.focus();
            campo.select();
            window.__pegado = false;
            campo.addEventListener(
              "input",
              () => requestAnimationFrame(() => setTimeout(() => (window.__pegado = true), 0)),
              { once: true },
            );
          },
          destino,
          como === "vacio",
        );
        const desde = Date.now();
        await pagina.atajo("v").catch((e) => {
          throw new Error(`the paste ${casos[como]} held the page past the driver's wait: ${e.message}`);
        });
        await pagina.esperar(() => window.__pegado, undefined, 300000);
        tiempos[como] = Math.min(tiempos[como] ?? Infinity, Date.now() - desde);
        const largo = await pagina.evaluar((s) => document.querySelector(s).value.length, destino);
        assert.equal(largo, texto.length, `pasted ${casos[como]}: not whole`);
      }
    };
    const enLaPagina = {};
    const desnudo = {};
    for (let vez = 0; vez < 3; vez++) {
      await pagina.ir(direccion(copia));
      await esperarTrazaEn(pagina);
      await pegar(await porNombre(pagina, "textbox", "Operaciones"), enLaPagina);
      await pagina.ir("about:blank");
      await pagina.evaluar(() => document.body.appendChild(document.createElement("textarea")));
      await pegar("textarea", desnudo);
    }
    const lentos = Object.entries(casos)
      .filter(([como]) => enLaPagina[como] > 2 * desnudo[como])
      .map(([como, que]) => `${que}: ${enLaPagina[como]} ms in the page, ${desnudo[como]} ms in a bare textarea`);
    assert.deepEqual(lentos, [], "a paste took more than twice a bare textarea's time");
  });

  test("typed text comes back after a reload, with «Recuperar mi texto»", async () => {
    const pagina = await abrir();
    const propio = "insPrimero 5\n# mío\ninsUltimo 6\n";
    await pagina.poner("textarea", propio);
    await pagina.ir(direccion(copia));
    await esperarTrazaEn(pagina);
    if ((await pagina.valor("textarea")) !== propio) {
      await pulsar(pagina, "button", "Recuperar mi texto");
      await esperarTrazaEn(pagina);
    }
    assert.equal(await pagina.valor("textarea"), propio);
    await pagina.evaluar(() => localStorage.clear());
  });
});
