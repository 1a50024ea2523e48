// The page as a student and a teacher use it, opened from file:// in a copy of
// the built folder: links to a step, a keyboard that never loses typed text,
// ayuda and salir, missing or broken files, what a screen reader hears, and
// the page in a dark scheme, in forced colors and on paper.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  abrirNavegador,
  abrirPagina,
  contador,
  copiarPagina,
  direccion,
  esperarTraza,
  pasosDe,
  raiz,
  servir,
  trazar,
  trazarNativo,
} from "./comun.mjs";

let navegador;
let copia;
const copias = [];

before(async () => {
  copia = copiarPagina();
  navegador = await abrirNavegador();
});

after(async () => {
  await navegador?.close();
  for (const c of [copia, ...copias]) if (c) fs.rmSync(c, { recursive: true, force: true });
});

const docs = (nombre) => fs.readFileSync(path.join(raiz, "docs", nombre), "utf8");
const foco = (pagina) => pagina.evaluate(() => document.activeElement.id || document.activeElement.tagName);

// Opens an address (a link, with its fragment) in a new tab, as a click on it would.
async function abrirEnlace(enlace) {
  const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 } });
  const errores = [];
  pagina.on("pageerror", (fallo) => errores.push(`uncaught: ${fallo.message}`));
  pagina.on("console", (m) => m.type() === "error" && errores.push(`console.error: ${m.text()}`));
  await pagina.goto(enlace);
  await esperarTraza(pagina);
  return { pagina, errores };
}

async function copiarEnlace(pagina) {
  await pagina.click("#copiar-enlace");
  await pagina.waitForFunction(() => document.getElementById("enlace").value !== "");
  return pagina.inputValue("#enlace");
}

describe("a link to a trace", () => {
  test("a 2,000-line script with accents comes back at the same step", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    const lineas = [];
    for (let i = 0; i < 2000; i++) {
      lineas.push(i % 10 === 0 ? `# ¿dónde quedó q? paso ${i}, «ñandú»` : `insUltimo ${(i % 300) - 150}`);
    }
    const script = lineas.join("\n") + "\n";
    await trazar(pagina, script);
    for (let i = 0; i < 5; i++) await pagina.click("#siguiente");
    const enElPaso = await contador(pagina);
    assert.equal(enElPaso, "paso 5 de 1800");
    const enlace = await copiarEnlace(pagina);
    assert.ok(enlace.startsWith(direccion(copia) + "#"), enlace.slice(0, 200));
    // The address bar holds it as well.
    assert.equal(await pagina.evaluate(() => location.href), enlace);

    const otra = await abrirEnlace(enlace);
    assert.equal(await otra.pagina.inputValue("#operaciones"), script);
    assert.equal(await contador(otra.pagina), enElPaso);
    assert.equal(await otra.pagina.textContent("#llamada"), await pagina.textContent("#llamada"));
    assert.ok(await otra.pagina.isHidden("#aviso-enlace"));
    assert.deepEqual([...errores, ...otra.errores], []);
  });

  test("a link opens from a web server as from disk", async () => {
    const servidor = await servir(copia);
    try {
      const script = "insPrimero 7\n# ¿y q?\ninsUltimo 8\nloEncuentro 8\n";
      const { pagina, errores } = await abrirEnlace(
        `${servidor.direccion}#operaciones=${encodeURIComponent(script)}&paso=2`,
      );
      assert.equal(await pagina.inputValue("#operaciones"), script);
      assert.equal(await contador(pagina), "paso 2 de 3");
      assert.equal(`2. ${await pagina.textContent("#llamada")}`, pasosDe(trazarNativo(script).salida)[2].split("\n")[0]);
      assert.deepEqual(errores, []);
      await pagina.close();
    } finally {
      servidor.close();
    }
  });

  test("an example's link keeps the line stop, and a second link in the same tab is read", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    await trazar(pagina, docs("ejercicio-1.txt"));
    for (let i = 0; i < 3; i++) await pagina.click("#siguiente");
    for (let j = 0; j < 4; j++) await pagina.click("#linea-siguiente");
    const parada = await pagina.textContent("#contador-lineas");
    assert.match(parada, /^parada 5 de \d+$/);
    const linea = await pagina.textContent("#linea-actual");
    const enlace = await copiarEnlace(pagina);

    // Pasted into a tab that holds typed text: that trace, and the typed text one press away.
    const propio = "insPrimero 41\ninsPrimero 42\n";
    const otra = await abrirPagina(navegador, copia);
    await trazar(otra.pagina, propio);
    await otra.pagina.evaluate((e) => {
      location.hash = e.slice(e.indexOf("#"));
    }, enlace);
    await otra.pagina.waitForFunction((p) => document.getElementById("contador-lineas").textContent === p, parada);
    assert.equal(await contador(otra.pagina), "paso 3 de 6");
    assert.equal(await otra.pagina.textContent("#linea-actual"), linea);
    assert.equal(await otra.pagina.inputValue("#operaciones"), docs("ejercicio-1.txt"));
    await otra.pagina.click("#recuperar");
    await esperarTraza(otra.pagina);
    assert.equal(await otra.pagina.inputValue("#operaciones"), propio);
    assert.deepEqual([...errores, ...otra.errores], []);
  });

  // The demonstration, with a Spanish message, for every fragment that is not
  // a link the page made; the field then holds the demonstration.
  const malos = [
    ["10 MB", "#operaciones=" + "insPrimero%201%0A".repeat(10 * 1024 * 1024 / 16), /es demasiado largo/],
    ["a broken escape", "#operaciones=insPrimero%E0%A4%A", /carácter mal escrito/],
    ["no operations", "#paso=3", /no trae operaciones/],
    ["a step that is not a number", "#operaciones=insPrimero%201&paso=uno", /«paso» no es un número/],
    ["something else", "#operaciones=vacia&javascript=alert(1)", /algo que esta página no conoce/],
    ["garbage", "#\u0000\u00ff<script>alert(1)</script>%%%", /no se pudo leer/],
  ];
  for (const [caso, fragmento, porque] of malos) {
    test(`a fragment with ${caso} gets a Spanish message and the demonstration`, async () => {
      const { pagina, errores } = await abrirPagina(navegador, copia);
      const demostracion = await pagina.inputValue("#operaciones");
      const pasos = await contador(pagina);
      await pagina.fill("#operaciones", "insPrimero 9\n");
      // Chromium opens no address over 2 MB: the fragment arrives as a hashchange.
      await pagina.evaluate((f) => {
        window.alerta = false;
        window.alert = () => (window.alerta = true);
        location.hash = f;
      }, fragmento);
      await pagina.waitForSelector("#aviso-enlace:not([hidden])");
      await esperarTraza(pagina);
      const aviso = await pagina.textContent("#aviso-enlace");
      assert.match(aviso, /^Este enlace no se pudo leer: /);
      assert.match(aviso, porque);
      assert.equal(await pagina.inputValue("#operaciones"), demostracion);
      assert.equal(await contador(pagina), pasos);
      assert.equal(await pagina.evaluate(() => window.alerta), false);
      // The text it replaced comes back.
      await pagina.click("#recuperar");
      assert.equal(await pagina.inputValue("#operaciones"), "insPrimero 9\n");
      assert.deepEqual(errores, []);
    });
  }

  test("operations too long for a link get a message instead of a link the page would refuse", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    const script = Array.from({ length: 50000 }, (_, i) => `# comentario ${i}, con ñ`).join("\n") + "\ninsPrimero 1\n";
    await trazar(pagina, script);
    await pagina.click("#copiar-enlace");
    assert.match(await pagina.textContent("#enlace-copiado"), /^Estas operaciones no caben en un enlace \(\d+ caracteres; caben 1000000\)/);
    assert.ok(await pagina.isHidden("#enlace"));
    assert.deepEqual(errores, []);
  });

  test("a link's operations go only through traza's reader: markup is a bad line", async () => {
    const script = '<img src=x onerror="window.ejecutado=1">\n';
    const { pagina, errores } = await abrirEnlace(direccion(copia) + "#operaciones=" + encodeURIComponent(script));
    assert.equal(await pagina.inputValue("#operaciones"), script);
    assert.equal(await pagina.textContent("#error"), trazarNativo(script).error.replace(/\n$/, ""));
    assert.equal(await pagina.evaluate(() => window.ejecutado), undefined);
    assert.equal(await pagina.$$eval("img", (imgs) => imgs.length), 0);
    assert.deepEqual(errores, []);
  });
});

describe("the keyboard", () => {
  test("a typed script survives ↑, ↓ and → on the examples menu, or comes back with one press", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    const propio = "insPrimero 10\ninsUltimo 20\n";
    await trazar(pagina, propio);
    await pagina.focus("#ejemplos");
    for (const tecla of ["ArrowDown", "ArrowDown", "ArrowUp", "ArrowRight"]) {
      await pagina.keyboard.press(tecla);
      await esperarTraza(pagina);
    }
    const enElCampo = await pagina.inputValue("#operaciones");
    if (enElCampo !== propio) {
      assert.ok(await pagina.isVisible("#recuperar"), "the typed text is gone, and no «Recuperar mi texto»");
      await pagina.click("#recuperar");
      await esperarTraza(pagina);
      assert.equal(await pagina.inputValue("#operaciones"), propio);
      assert.equal(await foco(pagina), "operaciones", "the focus went with the button");
      assert.ok(await pagina.isHidden("#recuperar"));
    }
    assert.equal(await contador(pagina), "paso 0 de 2");

    // Text typed over an example after that is not lost to the button either.
    await pagina.selectOption("#ejemplos", { index: 1 });
    await esperarTraza(pagina);
    await pagina.fill("#operaciones", "vacia\n");
    await pagina.click("#recuperar");
    assert.equal(await pagina.inputValue("#operaciones"), propio);
    await pagina.click("#recuperar");
    assert.equal(await pagina.inputValue("#operaciones"), "vacia\n");
    assert.deepEqual(errores, []);
  });

  test("ten Enters on «Siguiente» end at the last step, with the focus still on it", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    await trazar(pagina, "insPrimero 1\ninsPrimero 2\ninsPrimero 3\n");
    await pagina.focus("#siguiente");
    for (let i = 0; i < 10; i++) await pagina.keyboard.press("Enter");
    assert.equal(await contador(pagina), "paso 3 de 3");
    assert.equal(await foco(pagina), "siguiente");
    assert.equal(await pagina.getAttribute("#siguiente", "aria-disabled"), "true");
    // On the first step, the same for «Anterior» going back.
    await pagina.focus("#anterior");
    for (let i = 0; i < 10; i++) await pagina.keyboard.press("Enter");
    assert.equal(await contador(pagina), "paso 0 de 3");
    assert.equal(await foco(pagina), "anterior");
    assert.deepEqual(errores, []);
  });

  test("← and → in the line view go stop by stop, and in a scrolling pane they scroll", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    for (let i = 0; i < 4; i++) await pagina.click("#siguiente");
    assert.equal(await contador(pagina), "paso 4 de 7");
    const total = Number((await pagina.textContent("#contador-lineas")).match(/de (\d+)$/)[1]);
    await pagina.focus("#linea-siguiente");
    for (let j = 0; j < 3; j++) await pagina.keyboard.press("ArrowRight");
    assert.equal(await pagina.textContent("#contador-lineas"), `parada 4 de ${total}`);
    await pagina.keyboard.press("ArrowLeft");
    assert.equal(await pagina.textContent("#contador-lineas"), `parada 3 de ${total}`);
    assert.equal(await contador(pagina), "paso 4 de 7", "the step stayed");
    // Past the last stop, the focus stays on the button.
    for (let j = 0; j < total + 2; j++) await pagina.keyboard.press("Enter");
    assert.equal(await pagina.textContent("#contador-lineas"), `parada ${total} de ${total}`);
    assert.equal(await foco(pagina), "linea-siguiente");

    for (const pane of ["#fuente-linea", "#dibujo", "#codigo-pr"]) {
      await pagina.focus(pane === "#codigo-pr" ? "#codigo figure pre" : pane);
      await pagina.keyboard.press("ArrowRight");
      assert.equal(await contador(pagina), "paso 4 de 7", `→ in ${pane} stepped`);
    }
    // Elsewhere, → steps.
    await pagina.focus("#primero");
    await pagina.keyboard.press("ArrowRight");
    assert.equal(await contador(pagina), "paso 5 de 7");
    assert.deepEqual(errores, []);
  });
});

describe("what a student expects", () => {
  test("ayuda shows traza's list of operations on the page", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    const script = "insPrimero 1\nayuda\ninsUltimo 2\n";
    await trazar(pagina, script);
    assert.ok(await pagina.isVisible("#lista-de-operaciones"));
    const lista = await pagina.textContent("#lista-de-operaciones");
    const nativo = trazarNativo(script).salida;
    const ayudaNativa = pasosDe(nativo).find((bloque) => bloque.startsWith("Las operaciones"));
    assert.equal(lista, ayudaNativa + "\n");
    assert.match(lista, /insPrimero X/);
    // At a phone's width the list scrolls in its own box, not the page.
    await pagina.setViewportSize({ width: 390, height: 844 });
    const anchos = await pagina.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(anchos[0] <= anchos[1], `the page is ${anchos[0]} px wide in ${anchos[1]}`);
    assert.equal(await contador(pagina), "paso 0 de 2");
    await trazar(pagina, "insPrimero 1\n");
    assert.ok(await pagina.isHidden("#lista-de-operaciones"), "the list stays after a trace without ayuda");
    assert.deepEqual(errores, []);
  });

  const salidas = [
    ["lines after it", "insPrimero 1\nsalir\ninsPrimero 3\n\n# nada\nloBorramos 1\n", 1,
      "«salir» en la línea 2 terminó la traza: las líneas 3 a 6 no se trazaron."],
    ["one line after it", "salir\n# x\ninsPrimero 3\n", 0, "«salir» en la línea 1 terminó la traza: la línea 3 no se trazó."],
    ["nothing after it", "insPrimero 1\ninsPrimero 2\nsalir\n\n", 2, "«salir» en la línea 3 terminó la traza."],
  ];
  for (const [caso, script, pasos, frase] of salidas) {
    test(`salir with ${caso} says which lines were not traced`, async () => {
      const { pagina, errores } = await abrirPagina(navegador, copia);
      await trazar(pagina, script);
      assert.equal(await contador(pagina), `paso 0 de ${pasos}`);
      assert.equal(pasosDe(trazarNativo(script).salida).length - 1, pasos, "native traza stops there too");
      assert.equal(await pagina.textContent("#sin-trazar"), frase);
      assert.ok(await pagina.isVisible("#sin-trazar"));
      assert.deepEqual(errores, []);
    });
  }

  // A copy of the page with one file missing or broken.
  function copiaCon(archivo, contenido) {
    const c = copiarPagina();
    copias.push(c);
    if (contenido === null) fs.rmSync(path.join(c, archivo));
    else fs.writeFileSync(path.join(c, archivo), contenido);
    return c;
  }

  const estiloDe = (pagina, id) =>
    pagina.$eval(id, (e) => {
      const s = getComputedStyle(e);
      return { fondo: s.backgroundColor, letra: s.color, borde: s.borderTopStyle };
    });

  const motores = [
    ["missing", null, /^No se encontró el archivo motor\.js junto a esta página: sin él no se puede trazar\./],
    ["broken", "crearMotor = (;", /^El archivo motor\.js de esta página está dañado: sin él no se puede trazar\./],
    ["failing", "function crearMotor() { return Promise.reject(new Error('x')); }", /^El archivo motor\.js de esta página está dañado \(x\)/],
  ];
  for (const [caso, contenido, mensaje] of motores) {
    test(`a ${caso} motor.js gets a Spanish message, a disabled «Trazar» that looks it, and the programs still run`, async () => {
      const c = copiaCon("motor.js", contenido);
      const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 } });
      await pagina.goto(direccion(c));
      await pagina.waitForFunction(() => /motor\.js/.test(document.getElementById("estado").textContent));
      const estado = await pagina.textContent("#estado");
      assert.match(estado, mensaje);
      assert.match(estado, /«Ejecutar enlacepr» y «Ejecutar enlacecl» siguen funcionando/);
      assert.ok(await pagina.isDisabled("#trazar"));
      // Disabled looks like the disabled step buttons, not like the blue «Trazar».
      const trazarApagado = await estiloDe(pagina, "#trazar");
      const pasoApagado = await estiloDe(pagina, "#siguiente");
      assert.deepEqual(trazarApagado, pasoApagado);
      await pagina.click("#ejecutar-enlacecl");
      await pagina.waitForFunction(() => document.getElementById("estado-enlacecl").textContent === "estado de salida 1");
      await pagina.close();
    });
  }

  test("with JavaScript off the page says it needs it, and says nothing of loading", async () => {
    const contexto = await navegador.newContext({ javaScriptEnabled: false });
    const pagina = await contexto.newPage();
    await pagina.goto(direccion(copia));
    assert.match(await pagina.textContent("noscript"), /necesita JavaScript/);
    assert.doesNotMatch(await pagina.evaluate(() => document.body.innerText), /Cargando/);
    assert.ok(await pagina.isDisabled("#trazar"));
    assert.deepEqual(await estiloDe(pagina, "#trazar"), await estiloDe(pagina, "#siguiente"));
    await contexto.close();
  });

  test("the enabled «Trazar» does not look like the disabled one", async () => {
    const { pagina } = await abrirPagina(navegador, copia);
    const encendido = await estiloDe(pagina, "#trazar");
    const apagado = await estiloDe(pagina, "#primero");
    assert.notEqual(encendido.fondo, apagado.fondo);
    assert.notEqual(encendido.borde, apagado.borde);
  });
});

describe("accessibility", () => {
  test("the live region says what the text alternative says, on each step and each stop", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    assert.equal(await pagina.$$eval("[aria-live]", (es) => es.map((e) => e.id).join()), "anuncio");
    for (let i = 0; i < 4; i++) {
      await pagina.click("#siguiente");
      const dicho = await pagina.textContent("#anuncio");
      for (const id of ["#contador", "#llamada", "#devuelve", "#alternativa"]) {
        const parte = await pagina.textContent(id);
        assert.ok(parte !== "" && dicho.includes(parte), `step ${i + 1}: the live region lacks ${id}: «${parte}»\nit says: «${dicho}»`);
      }
    }
    await pagina.click("#linea-siguiente");
    const dicho = await pagina.textContent("#anuncio");
    for (const id of ["#contador-lineas", "#linea-actual", "#alternativa-linea"]) {
      const parte = await pagina.textContent(id);
      assert.ok(parte !== "" && dicho.includes(parte), `the stop: the live region lacks ${id}: «${parte}»`);
    }
    assert.deepEqual(errores, []);
  });

  test("only elements with a role carry aria-label, and the page says tú", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    await pagina.click("#siguiente");
    await trazar(pagina, docs("ejercicio-1.txt"));
    await pagina.click("#copiar-enlace");
    const sinRol = await pagina.$$eval("[aria-label]", (es) =>
      es
        .filter((e) => !e.hasAttribute("role") && !["TEXTAREA", "INPUT", "SELECT", "BUTTON"].includes(e.tagName))
        .map((e) => e.id || e.tagName),
    );
    assert.deepEqual(sinRol, []);
    const usted = /\b(Elija|Oprima|Escriba|Pulse|Haga|Copie|Vuelva|Pegue|Use|Puede)\b/;
    const textos = await pagina.evaluate(() => document.body.innerText);
    assert.doesNotMatch(textos, usted);
    assert.deepEqual(errores, []);
  });
});

// The contrast ratio of the WCAG between two computed colors (rgb() or rgba()).
function contraste(a, b) {
  const luz = (c) => {
    const [r, g, bl] = c.match(/[\d.]+/g).slice(0, 3).map((x) => {
      const v = Number(x) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [luz(a), luz(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

// Each element's text color and the background it stands on (the first
// ancestor with one that is not transparent).
const colores = (pagina, ids) =>
  pagina.evaluate((ids) => {
    const fondo = (e) => {
      for (; e; e = e.parentElement) {
        const f = getComputedStyle(e).backgroundColor;
        if (!/rgba\(.*, 0\)$|transparent/.test(f)) return f;
      }
      return "rgb(255, 255, 255)";
    };
    return ids.map((id) => {
      const e = document.querySelector(id);
      return { id, letra: getComputedStyle(e).color, fondo: fondo(e) };
    });
  }, ids);

describe("color schemes and print", () => {
  for (const esquema of ["light", "dark"]) {
    test(`in the ${esquema} scheme every text and the drawing stand out from their background`, async () => {
      const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 }, colorScheme: esquema });
      await pagina.goto(direccion(copia));
      await esperarTraza(pagina);
      await pagina.click("#siguiente");
      await pagina.click("#linea-siguiente");
      const vistos = await colores(pagina, [
        "body", "h1", ".ayuda", ".teclas", "#contador", "#llamada", "#dibujo svg", "#codigo-pr",
        "#dibujo-linea svg", "#fuente-linea", "#fuente-linea mark", "#trazar", "#siguiente", "#primero",
        "#numeros",
      ]);
      for (const { id, letra, fondo } of vistos) {
        const r = contraste(letra, fondo);
        assert.ok(r >= 4.5, `${esquema}: ${id} is ${letra} on ${fondo}, contrast ${r.toFixed(2)} (at least 4.5)`);
      }
      const [{ fondo }] = vistos;
      const oscuro = contraste(fondo, "rgb(0, 0, 0)") < contraste(fondo, "rgb(255, 255, 255)");
      assert.equal(oscuro, esquema === "dark", `${esquema}: the page's background is ${fondo}`);
      await pagina.close();
    });
  }

  test("in forced colors the line about to run is still marked", async () => {
    const pagina = await navegador.newPage({ viewport: { width: 1280, height: 900 } });
    await pagina.emulateMedia({ forcedColors: "active" });
    await pagina.goto(direccion(copia));
    await esperarTraza(pagina);
    await pagina.click("#siguiente");
    const [marcada, resto] = await colores(pagina, ["#fuente-linea mark", "#fuente-linea"]);
    assert.notEqual(marcada.fondo, resto.fondo, "the marked line has the pane's own background");
    assert.ok(contraste(marcada.letra, marcada.fondo) >= 4.5, JSON.stringify(marcada));
    await pagina.close();
  });

  test("a print gives the step on show, its call and both functions, on one A4 sheet", async () => {
    const { pagina, errores } = await abrirPagina(navegador, copia);
    await pagina.click("#ultimo");
    await pagina.emulateMedia({ media: "print" });
    const vistos = await pagina.evaluate(() =>
      ["#contador", "#llamada", "#dibujo svg", "#codigo-pr", "#codigo-cl", "#entrada", "#programas", "#lineas"].map(
        (id) => {
          const caja = document.querySelector(id).getBoundingClientRect();
          return { id, visible: caja.width > 0 && caja.height > 0, derecha: caja.right };
        },
      ),
    );
    for (const { id, visible } of vistos) {
      assert.equal(visible, !["#entrada", "#programas", "#lineas"].includes(id), `${id} in print`);
    }
    const pdf = (await pagina.pdf({ format: "A4" })).toString("latin1");
    const hojas = (pdf.match(/\/Type\s*\/Page[^s]/g) || []).length;
    assert.equal(hojas, 1, `the print of the last step takes ${hojas} A4 sheets`);
    assert.deepEqual(errores, []);
  });
});
