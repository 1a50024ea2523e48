// The page as a student and a teacher use it, opened from file:// in a copy of
// the built folder, in Chromium, Firefox and WebKit: links to a step (a
// 2,000-line script with accents, a line stop, a second link in the same tab,
// fragments of 10 MB, of just over the page's million characters, and of
// garbage); a keyboard that never loses typed text (the examples menu, ten
// Enters on «Siguiente», ← and → on the line view's buttons and in the panes
// that scroll sideways, at 600 px); ayuda and salir; missing or broken engine
// files, and both programs run while the engine loads; JavaScript off; what
// a screen reader hears (the live region and the aria-labels); contrast in
// the light and dark schemes, forced colors, print media and a one-sheet A4
// print. Where an engine cannot make a check, the test says so.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe } from "node:test";
import {
  carpetaNativa,
  copiarPagina,
  direccion,
  escalaDeEspera,
  esperarTrazaEn,
  hojasDelPdf,
  limites,
  motores,
  noPuede,
  anchoMinimo,
  pasosDe,
  pestanasEn,
  raiz,
  servir,
  trazarEn,
  trazarNativo,
  test,
} from "./comun.mjs";

let copia;
const copias = [];

before(() => {
  copia = copiarPagina();
});

after(() => {
  for (const c of [copia, ...copias]) if (c) fs.rmSync(c, { recursive: true, force: true });
});

const docs = (nombre) => fs.readFileSync(path.join(raiz, "docs", nombre), "utf8");
const contador = async (pagina) => (await pagina.texto("#contador")).trim();

// A copy of the page with one file missing or broken.
function copiaCon(archivo, contenido) {
  const c = copiarPagina();
  copias.push(c);
  if (contenido === null) fs.rmSync(path.join(c, archivo));
  else fs.writeFileSync(path.join(c, archivo), contenido);
  return c;
}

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
  pagina.evaluar((ids) => {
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

const estiloDe = (pagina, id) =>
  pagina.evaluar((id) => {
    const s = getComputedStyle(document.querySelector(id));
    return { fondo: s.backgroundColor, letra: s.color, borde: s.borderTopStyle };
  }, id);

for (const nombreMotor of motores) describe(`the page in use in ${nombreMotor}`, () => {
  const bloque = pestanasEn(nombreMotor);
  const abrir = (opciones) => bloque.abrir(copia, opciones);
  // Opens an address (a link, with its fragment), as a click on it would.
  const abrirEnlace = (enlace) => abrir({ direccion: enlace });
  const sinErrores = async (...paginas) => {
    for (const p of paginas) assert.deepEqual(await p.errores(), []);
  };
  const copiarEnlace = async (pagina) => {
    await pagina.clic("#copiar-enlace");
    // The message comes when the clipboard's promise settles, after the link is in its field.
    await pagina.esperar(
      () => document.getElementById("enlace").value !== "" && document.getElementById("enlace-copiado").textContent !== "",
    );
    return pagina.valor("#enlace");
  };

  // WebKit's driver has one window: a test that needs a second tab closes the first.
  const cerrar = async (pagina) => {
    bloque.abiertas.splice(bloque.abiertas.indexOf(pagina), 1);
    await pagina.cerrar();
  };

  describe("a link to a trace", () => {
    test("a 2,000-line script with accents comes back at the same step", async () => {
      const pagina = await abrir();
      const lineas = [];
      for (let i = 0; i < 2000; i++) {
        lineas.push(i % 10 === 0 ? `# ¿dónde quedó q? paso ${i}, «ñandú»` : `insUltimo ${(i % 300) - 150}`);
      }
      const script = lineas.join("\n") + "\n";
      await trazarEn(pagina, script);
      for (let i = 0; i < 5; i++) await pagina.clic("#siguiente");
      const enElPaso = await contador(pagina);
      assert.equal(enElPaso, "paso 5 de 1800");
      const llamada = await pagina.texto("#llamada");
      const enlace = await copiarEnlace(pagina);
      assert.ok(enlace.startsWith(direccion(copia) + "#"), enlace.slice(0, 200));
      // The address bar holds it as well.
      assert.equal(await pagina.evaluar(() => location.href), enlace);
      await sinErrores(pagina);
      await cerrar(pagina);

      const otra = await abrirEnlace(enlace);
      assert.equal(await otra.valor("#operaciones"), script);
      assert.equal(await contador(otra), enElPaso);
      assert.equal(await otra.texto("#llamada"), llamada);
      assert.equal(await otra.visible("#aviso-enlace"), false);
      await sinErrores(otra);
    });

    test("a link opens from a web server as from disk", async () => {
      const servidor = await servir(copia);
      try {
        const script = "insPrimero 7\n# ¿y q?\ninsUltimo 8\nloEncuentro 8\n";
        const pagina = await abrirEnlace(`${servidor.direccion}#operaciones=${encodeURIComponent(script)}&paso=2`);
        assert.equal(await pagina.valor("#operaciones"), script);
        assert.equal(await contador(pagina), "paso 2 de 3");
        assert.equal(`2. ${await pagina.texto("#llamada")}`, pasosDe(trazarNativo(script).salida)[2].split("\n")[0]);
        await sinErrores(pagina);
      } finally {
        servidor.close();
      }
    });

    test("an example's link keeps the line stop, and a second link in the same tab is read", async () => {
      const pagina = await abrir();
      await trazarEn(pagina, docs("ejercicio-1.txt"));
      for (let i = 0; i < 3; i++) await pagina.clic("#siguiente");
      for (let j = 0; j < 4; j++) await pagina.clic("#linea-siguiente");
      const parada = await pagina.texto("#contador-lineas");
      assert.match(parada, /^parada 5 de \d+$/);
      const linea = await pagina.texto("#linea-actual");
      const enlace = await copiarEnlace(pagina);
      await sinErrores(pagina);
      await cerrar(pagina);

      // Pasted into a tab that holds typed text: that trace, and the typed text one press away.
      const propio = "insPrimero 41\ninsPrimero 42\n";
      const otra = await abrir();
      await trazarEn(otra, propio);
      await otra.evaluar((e) => {
        location.hash = e.slice(e.indexOf("#"));
      }, enlace);
      await otra.esperar((p) => document.getElementById("contador-lineas").textContent === p, parada);
      assert.equal(await contador(otra), "paso 3 de 6");
      assert.equal(await otra.texto("#linea-actual"), linea);
      assert.equal(await otra.valor("#operaciones"), docs("ejercicio-1.txt"));
      await otra.clic("#recuperar");
      await esperarTrazaEn(otra);
      assert.equal(await otra.valor("#operaciones"), propio);
      await sinErrores(otra);
    });

    // The demonstration, with a Spanish message, for every fragment that is not
    // a link the page made; the field then holds the demonstration.
    const malos = [
      ["10 MB", "#operaciones=" + "insPrimero%201%0A".repeat((10 * 1024 * 1024) / 16), /es demasiado largo/],
      ["just over the page's million characters", "#operaciones=" + "insPrimero%201%0A".repeat(58824), /es demasiado largo \(1000020 caracteres/],
      ["a broken escape", "#operaciones=insPrimero%E0%A4%A", /carácter mal escrito/],
      ["no operations", "#paso=3", /no trae operaciones/],
      ["a step that is not a number", "#operaciones=insPrimero%201&paso=uno", /«paso» no es un número/],
      ["something else", "#operaciones=vacia&javascript=alert(1)", /algo que esta página no conoce/],
      ["garbage", "#\u0000\u00ff<script>alert(1)</script>%%%", /no se pudo leer/],
    ];
    for (const [caso, fragmento, porque] of malos) {
      const maxima = limites[nombreMotor]?.direccionMaxima;
      const nota = fragmento.length > maxima && `${nombreMotor} refuses an address over ${maxima} characters`;
      test(`a fragment with ${caso} gets a Spanish message and the demonstration`, { skip: nota }, async () => {
        const pagina = await abrir();
        const demostracion = await pagina.valor("#operaciones");
        const pasos = await contador(pagina);
        await pagina.poner("#operaciones", "insPrimero 9\n");
        // Chromium opens no address over 2 MB: the fragment arrives as a hashchange.
        await pagina.evaluar((f) => {
          window.alerta = false;
          window.alert = () => (window.alerta = true);
          location.hash = f;
        }, fragmento);
        await pagina.esperar(() => !document.getElementById("aviso-enlace").hidden);
        await esperarTrazaEn(pagina);
        const aviso = await pagina.texto("#aviso-enlace");
        assert.match(aviso, /^Este enlace no se pudo leer: /);
        assert.match(aviso, porque);
        assert.equal(await pagina.valor("#operaciones"), demostracion);
        assert.equal(await contador(pagina), pasos);
        assert.equal(await pagina.evaluar(() => window.alerta), false);
        // The text it replaced comes back, and the link's notice goes.
        await pagina.clic("#recuperar");
        assert.equal(await pagina.valor("#operaciones"), "insPrimero 9\n");
        assert.equal(await pagina.visible("#aviso-enlace"), false, "the bad link's notice stayed");
        await sinErrores(pagina);
      });
    }

    test("operations too long for a link get a message instead of a link the page would refuse", async () => {
      const pagina = await abrir();
      const script =
        Array.from({ length: 50000 }, (_, i) => `# comentario ${i}, con ñ`).join("\n") + "\ninsPrimero 1\n";
      await trazarEn(pagina, script);
      await pagina.clic("#copiar-enlace");
      assert.match(
        await pagina.texto("#enlace-copiado"),
        /^Estas operaciones no caben en un enlace \(\d+ caracteres; caben 1000000\)/,
      );
      assert.equal(await pagina.visible("#enlace"), false);
      await sinErrores(pagina);
    });

    test("a lone surrogate in the text goes into the link as U+FFFD, and the page says so", async () => {
      const pagina = await abrir();
      await trazarEn(pagina, "insPrimero 1\n# pegado: \uD83D\ninsPrimero 2\n");
      const enlace = await copiarEnlace(pagina);
      assert.match(await pagina.texto("#enlace-copiado"), /un carácter partido .* como �/);
      const operaciones = decodeURIComponent(enlace.split("#")[1].split("&")[0].split("=")[1]);
      assert.equal(operaciones, "insPrimero 1\n# pegado: \uFFFD\ninsPrimero 2\n");
      await sinErrores(pagina);
    });

    test("a link's operations go only through traza's reader: markup is a bad line", async () => {
      const script = '<img src=x onerror="window.ejecutado=1">\n';
      const pagina = await abrirEnlace(direccion(copia) + "#operaciones=" + encodeURIComponent(script));
      assert.equal(await pagina.valor("#operaciones"), script);
      assert.equal(await pagina.texto("#error"), trazarNativo(script).error.replace(/\n$/, ""));
      assert.equal(await pagina.evaluar(() => window.ejecutado ?? "nada"), "nada");
      assert.equal(await pagina.evaluar(() => document.querySelectorAll("img").length), 0);
      await sinErrores(pagina);
    });
  });

  describe("the keyboard", () => {
    test("a typed script survives ↑, ↓ and → on the examples menu, or comes back with one press", async () => {
      const pagina = await abrir();
      const propio = "insPrimero 10\ninsUltimo 20\n";
      await trazarEn(pagina, propio);
      await pagina.enfocar("#ejemplos");
      for (const tecla of ["ArrowDown", "ArrowDown", "ArrowUp", "ArrowRight"]) {
        await pagina.tecla(tecla);
        await esperarTrazaEn(pagina);
      }
      const enElCampo = await pagina.valor("#operaciones");
      if (enElCampo !== propio) {
        assert.ok(await pagina.visible("#recuperar"), "the typed text is gone, and no «Recuperar mi texto»");
        await pagina.clic("#recuperar");
        await esperarTrazaEn(pagina);
        assert.equal(await pagina.valor("#operaciones"), propio);
        assert.equal(await pagina.foco(), "operaciones", "the focus went with the button");
        assert.equal(await pagina.visible("#recuperar"), false);
      }
      assert.equal(await contador(pagina), "paso 0 de 2");

      // Text typed over an example after that is not lost to the button either.
      await pagina.elegir("#ejemplos", 1);
      await esperarTrazaEn(pagina);
      await pagina.poner("#operaciones", "vacia\n");
      await pagina.clic("#recuperar");
      assert.equal(await pagina.valor("#operaciones"), propio);
      await pagina.clic("#recuperar");
      assert.equal(await pagina.valor("#operaciones"), "vacia\n");
      await sinErrores(pagina);
    });

    test("ten Enters on «Siguiente» end at the last step, with the focus still on it", async () => {
      const pagina = await abrir();
      await trazarEn(pagina, "insPrimero 1\ninsPrimero 2\ninsPrimero 3\n");
      await pagina.enfocar("#siguiente");
      for (let i = 0; i < 10; i++) await pagina.tecla("Enter");
      assert.equal(await contador(pagina), "paso 3 de 3");
      assert.equal(await pagina.foco(), "siguiente");
      assert.equal(await pagina.atributo("#siguiente", "aria-disabled"), "true");
      // On the first step, the same for «Anterior» going back.
      await pagina.enfocar("#anterior");
      for (let i = 0; i < 10; i++) await pagina.tecla("Enter");
      assert.equal(await contador(pagina), "paso 0 de 3");
      assert.equal(await pagina.foco(), "anterior");
      await sinErrores(pagina);
    });

    test("← and → on the line view's buttons go stop by stop, within the step", async () => {
      const pagina = await abrir();
      for (let i = 0; i < 4; i++) await pagina.clic("#siguiente");
      assert.equal(await contador(pagina), "paso 4 de 7");
      const total = Number((await pagina.texto("#contador-lineas")).match(/de (\d+)$/)[1]);
      await pagina.enfocar("#linea-siguiente");
      for (let j = 0; j < 3; j++) await pagina.tecla("ArrowRight");
      assert.equal(await pagina.texto("#contador-lineas"), `parada 4 de ${total}`);
      await pagina.tecla("ArrowLeft");
      assert.equal(await pagina.texto("#contador-lineas"), `parada 3 de ${total}`);
      assert.equal(await contador(pagina), "paso 4 de 7", "the step stayed");
      // Past the last stop, → and Enter stay there, with the focus on the button.
      for (let j = 0; j < total + 2; j++) await pagina.tecla("ArrowRight");
      assert.equal(await pagina.texto("#contador-lineas"), `parada ${total} de ${total}`);
      assert.equal(await contador(pagina), "paso 4 de 7", "→ past the last stop changed the step");
      for (let j = 0; j < 2; j++) await pagina.tecla("Enter");
      assert.equal(await pagina.texto("#contador-lineas"), `parada ${total} de ${total}`);
      assert.equal(await pagina.foco(), "linea-siguiente");
      // And ← on «Línea anterior» back to the first.
      await pagina.enfocar("#linea-anterior");
      for (let j = 0; j < total + 2; j++) await pagina.tecla("ArrowLeft");
      assert.equal(await pagina.texto("#contador-lineas"), `parada 1 de ${total}`);
      assert.equal(await contador(pagina), "paso 4 de 7");
      await sinErrores(pagina);
    });

    // Where a pane's sideways scroll comes to rest once a key has moved it
    // from `desde`. The keys may scroll smoothly, and on a busy machine the
    // scroll may start late and stall between frames: wait until it has left
    // `desde` (or give up, for the caller's assertion to say so), then until
    // it holds still for three of the page's frames, not for a wall-clock
    // interval a stalled frame outlasts.
    const quieto = async (pagina, pane, desde) => {
      const hasta = Date.now() + 10000 * escalaDeEspera;
      while ((await pagina.evaluar((s) => document.querySelector(s).scrollLeft, pane)) === desde) {
        if (Date.now() > hasta) return desde;
        await new Promise((r) => setTimeout(r, 50));
      }
      return pagina.evaluar(
        (s) =>
          new Promise((listo) => {
            const e = document.querySelector(s);
            let x = e.scrollLeft;
            let quietos = 0;
            const mirar = () => {
              if (e.scrollLeft !== x) [x, quietos] = [e.scrollLeft, 0];
              else if (++quietos === 3) return listo(x);
              requestAnimationFrame(mirar);
            };
            requestAnimationFrame(mirar);
          }),
        pane,
      );
    };

    // At 600 px the code panes are narrower than their lines: ← and → scroll
    // them, as in any box that scrolls, and the step stays. A pane that does
    // not scroll sideways keeps them stepping: stop by stop in the line
    // view's drawing, step by step elsewhere.
    const nota = 600 < anchoMinimo(nombreMotor) && `${nombreMotor}'s window is never 600 px wide`;
    test("← and → in a pane that scrolls sideways scroll it and leave the step; elsewhere they step", { skip: nota }, async () => {
      const pagina = await abrir({ ancho: 600, alto: 900 });
      for (let i = 0; i < 4; i++) await pagina.clic("#siguiente");
      const panes = ["#fuente-linea", "#dibujo-linea", "#dibujo", "#codigo figure pre", "#codigo figure + figure pre"];
      const desplazados = [];
      for (const pane of panes) {
        const anchos = await pagina.evaluar((s) => {
          const e = document.querySelector(s);
          e.scrollLeft = 0;
          return [e.scrollWidth, e.clientWidth];
        }, pane);
        await pagina.enfocar(pane);
        const deslizable = anchos[0] > anchos[1] + 1;
        if (deslizable) {
          desplazados.push(pane);
          for (let j = 0; j < 3; j++) await pagina.tecla("ArrowRight");
          assert.equal(await contador(pagina), "paso 4 de 7", `→ in ${pane} stepped`);
          const x = await quieto(pagina, pane, 0);
          assert.ok(x > 0, `→ in ${pane} (${anchos[0]} px of content in ${anchos[1]}) did not scroll it`);
          await pagina.tecla("ArrowLeft");
          const y = await quieto(pagina, pane, x);
          assert.ok(y < x, `← in ${pane} did not scroll it back: at ${y} px from ${x}`);
          assert.equal(await contador(pagina), "paso 4 de 7", `← in ${pane} stepped`);
        } else if (pane === "#dibujo-linea") {
          const antes = await pagina.texto("#contador-lineas");
          await pagina.tecla("ArrowRight");
          assert.notEqual(await pagina.texto("#contador-lineas"), antes, `→ in ${pane} did not go to the next stop`);
          await pagina.tecla("ArrowLeft");
          assert.equal(await pagina.texto("#contador-lineas"), antes, `← in ${pane} did not come back`);
          assert.equal(await contador(pagina), "paso 4 de 7", `→ in ${pane} changed the step`);
        } else {
          await pagina.tecla("ArrowRight");
          assert.equal(await contador(pagina), "paso 5 de 7", `→ in ${pane}, which does not scroll, did not step`);
          await pagina.tecla("ArrowLeft");
          assert.equal(await contador(pagina), "paso 4 de 7", `← in ${pane}, which does not scroll, did not step back`);
        }
      }
      assert.ok(desplazados.includes("#fuente-linea"), "at 600 px the program's file is wider than its pane: nothing here was scrolled");
      // Elsewhere, → steps.
      await pagina.enfocar("#primero");
      await pagina.tecla("ArrowRight");
      assert.equal(await contador(pagina), "paso 5 de 7");
      await sinErrores(pagina);
    });
  });

  describe("what a student expects", () => {
    const ayuda = "insPrimero 1\nayuda\ninsUltimo 2\n";
    test("ayuda shows traza's list of operations on the page, until a trace without it", async () => {
      const pagina = await abrir();
      await trazarEn(pagina, ayuda);
      assert.ok(await pagina.visible("#lista-de-operaciones"));
      const lista = await pagina.texto("#lista-de-operaciones");
      const ayudaNativa = pasosDe(trazarNativo(ayuda).salida).find((bloque) => bloque.startsWith("Las operaciones"));
      assert.equal(lista, ayudaNativa + "\n");
      assert.match(lista, /insPrimero X/);
      assert.equal(await contador(pagina), "paso 0 de 2");
      await trazarEn(pagina, "insPrimero 1\n");
      assert.equal(await pagina.visible("#lista-de-operaciones"), false, "the list stays after a trace without ayuda");
      await sinErrores(pagina);
    });

    const estrecha = 390 < anchoMinimo(nombreMotor) && `${nombreMotor}'s window is never 390 px wide`;
    test("at a phone's width the list of operations scrolls in its own box, not the page", { skip: estrecha }, async () => {
      const pagina = await abrir({ ancho: 390, alto: 844 });
      await trazarEn(pagina, ayuda);
      assert.ok(await pagina.visible("#lista-de-operaciones"));
      const anchos = await pagina.evaluar(() => [
        document.documentElement.scrollWidth,
        document.documentElement.clientWidth,
      ]);
      assert.ok(anchos[0] <= anchos[1], `the page is ${anchos[0]} px wide in ${anchos[1]}`);
      await sinErrores(pagina);
    });

    const salidas = [
      ["lines after it", "insPrimero 1\nsalir\ninsPrimero 3\n\n# nada\nloBorramos 1\n", 1,
        "«salir» en la línea 2 terminó la traza: las líneas 3 a 6 no se trazaron."],
      ["one line after it", "salir\n# x\ninsPrimero 3\n", 0, "«salir» en la línea 1 terminó la traza: la línea 3 no se trazó."],
      ["nothing after it", "insPrimero 1\ninsPrimero 2\nsalir\n\n", 2, "«salir» en la línea 3 terminó la traza."],
    ];
    for (const [caso, script, pasos, frase] of salidas) {
      test(`salir with ${caso} says which lines were not traced`, async () => {
        const pagina = await abrir();
        await trazarEn(pagina, script);
        assert.equal(await contador(pagina), `paso 0 de ${pasos}`);
        assert.equal(pasosDe(trazarNativo(script).salida).length - 1, pasos, "native traza stops there too");
        assert.equal(await pagina.texto("#sin-trazar"), frase);
        assert.ok(await pagina.visible("#sin-trazar"));
        await sinErrores(pagina);
      });
    }

    const motoresRotos = [
      ["missing", null, /^No se encontró el archivo motor\.js junto a esta página: sin él no se puede trazar\./],
      ["broken", "crearMotor = (;", /^El archivo motor\.js de esta página está dañado: sin él no se puede trazar\./],
      ["failing", "function crearMotor() { return Promise.reject(new Error('x')); }", /^El archivo motor\.js de esta página está dañado \(x\)/],
    ];
    for (const [caso, contenido, mensaje] of motoresRotos) {
      test(`a ${caso} motor.js gets a Spanish message, a disabled «Trazar» that looks it, and the programs still run`, async () => {
        const pagina = await bloque.abrir(copiaCon("motor.js", contenido), { esperar: false });
        await pagina.esperar(() => /motor\.js/.test(document.getElementById("estado").textContent));
        const estado = await pagina.texto("#estado");
        assert.match(estado, mensaje);
        assert.match(estado, /«Ejecutar enlacepr» y «Ejecutar enlacecl» siguen funcionando/);
        assert.equal(await pagina.evaluar(() => document.getElementById("trazar").disabled), true);
        // Disabled looks like the disabled step buttons, not like the blue «Trazar».
        assert.deepEqual(await estiloDe(pagina, "#trazar"), await estiloDe(pagina, "#siguiente"));
        await pagina.clic("#ejecutar-enlacecl");
        await pagina.esperar(() => document.getElementById("estado-enlacecl").textContent.startsWith("estado de salida 1:"));
      });
    }

    test("while motor.js still loads, both programs run at once, each with its own transcript; the trace comes after", async () => {
      // The engine held until the test lets it go.
      const lento =
        fs.readFileSync(path.join(copia, "motor.js"), "utf8") +
        "\n;(function (crear) {\n" +
        "  crearMotor = function (o) {\n" +
        "    return new Promise(function (listo) { window.soltarMotor = listo; }).then(function () { return crear(o); });\n" +
        "  };\n" +
        "})(crearMotor);\n";
      const pagina = await bloque.abrir(copiaCon("motor.js", lento), { esperar: false });
      await pagina.evaluar(() => {
        document.getElementById("ejecutar-enlacepr").click();
        document.getElementById("ejecutar-enlacecl").click();
      });
      for (const programa of ["enlacepr", "enlacecl"]) {
        const nativo = spawnSync(path.join(carpetaNativa, programa), [], { encoding: "utf8" });
        await pagina.esperar((p) => document.getElementById(`estado-${p}`).textContent !== "Ejecutando…", programa);
        const visto = { estado: await pagina.texto(`#estado-${programa}`), salida: await pagina.texto(`#salida-${programa}`) };
        assert.deepEqual(
          { programa, ...visto },
          {
            programa,
            estado: "estado de salida 1: la demostración termina siempre así, no es un error",
            salida: nativo.stdout.replace(/\n$/, ""),
          },
        );
      }
      // All along, the engine was still on its way.
      assert.equal(await pagina.texto("#estado"), "Cargando…");
      await pagina.evaluar(() => window.soltarMotor());
      await esperarTrazaEn(pagina);
      assert.match(await contador(pagina), /^paso 0 de [1-9]/);
      await sinErrores(pagina);
    });

    test(
      "with JavaScript off the page says it needs it, and says nothing of loading",
      { skip: noPuede(nombreMotor, "javascript") },
      async () => {
        const pagina = await abrir({ esperar: false, ajustes: { javascript: false } });
        await pagina.esperar(() => document.readyState === "complete");
        assert.equal(await pagina.evaluar(() => !!document.querySelector("#dibujo svg")), false,
          "the page's script ran");
        assert.match(await pagina.evaluar(() => document.body.innerText), /necesita JavaScript/);
        assert.doesNotMatch(await pagina.evaluar(() => document.body.innerText), /Cargando/);
        assert.equal(await pagina.evaluar(() => document.getElementById("trazar").disabled), true);
        assert.deepEqual(await estiloDe(pagina, "#trazar"), await estiloDe(pagina, "#siguiente"));
      },
    );

    test("the enabled «Trazar» does not look like the disabled one", async () => {
      const pagina = await abrir();
      const encendido = await estiloDe(pagina, "#trazar");
      const apagado = await estiloDe(pagina, "#primero");
      assert.notEqual(encendido.fondo, apagado.fondo);
      assert.notEqual(encendido.borde, apagado.borde);
    });
  });

  describe("accessibility", () => {
    test("the live region says each step once, in words, and the drawing's name does not say it again", async () => {
      const pagina = await abrir();
      assert.equal(await pagina.evaluar(() => [...document.querySelectorAll("[aria-live]")].map((e) => e.id).join()), "anuncio");
      // The demonstration's steps 1 to 7: each holds at least one node, and
      // step 7 returns one.
      for (let i = 1; i <= 7; i++) {
        await pagina.clic("#siguiente");
        const dicho = await pagina.texto("#anuncio");
        const leyenda = await pagina.texto("#alternativa");
        const cuantas = dicho.split(leyenda).length - 1;
        assert.ok(dicho.startsWith(`${await contador(pagina)}. `) && cuantas === 1,
          `step ${i}: expected the counter, then the caption «${leyenda}» once; the live region says «${dicho}»`);
        assert.doesNotMatch(dicho, /[[|*]/, `step ${i}: the live region reads a box's symbols`);
        assert.match(dicho, /raiz apunta al nodo que guarda -?\d+ \(posición 1\)/, `step ${i}: «${dicho}»`);
        if (i === 7) assert.match(dicho, /Devuelve un puntero al nodo que guarda 1 \(posición 3\)/, dicho);
        // Named as the engine computes it (its role for an svg of role img
        // is «image» in all three): no image, group or figure says the caption.
        for (const rol of ["image", "group", "figure"]) {
          assert.equal(await pagina.contarPorRol(rol, leyenda), 0, `step ${i}: an element of role ${rol} is named «${leyenda}»`);
        }
      }
      await pagina.clic("#linea-siguiente");
      const dicho = await pagina.texto("#anuncio");
      const leyenda = await pagina.texto("#alternativa-linea");
      assert.ok(dicho.startsWith(`${await pagina.texto("#contador-lineas")}. línea `) && dicho.split(leyenda).length === 2,
        `the stop: expected its counter, «línea N de …» and the caption «${leyenda}» once; it says «${dicho}»`);
      assert.doesNotMatch(dicho, /\[-?\d+\|[*/]\]|\.cpp:\d+ \|/, `the stop is read with symbols: «${dicho}»`);
      assert.equal(await pagina.contarPorRol("image", leyenda), 0, `an image is named «${leyenda}»`);
      await sinErrores(pagina);
    });

    test("only elements with a role carry aria-label, and the page says tú", async () => {
      const pagina = await abrir();
      await pagina.clic("#siguiente");
      await trazarEn(pagina, docs("ejercicio-1.txt"));
      await pagina.clic("#copiar-enlace");
      const sinRol = await pagina.evaluar(() =>
        [...document.querySelectorAll("[aria-label]")]
          .filter((e) => !e.hasAttribute("role") && !["TEXTAREA", "INPUT", "SELECT", "BUTTON"].includes(e.tagName))
          .map((e) => e.id || e.tagName),
      );
      assert.deepEqual(sinRol, []);
      const usted = /\b(Elija|Oprima|Escriba|Pulse|Haga|Copie|Vuelva|Pegue|Use|Puede)\b/;
      assert.doesNotMatch(await pagina.evaluar(() => document.body.innerText), usted);
      await sinErrores(pagina);
    });
  });

  describe("color schemes and print", () => {
    for (const esquema of ["light", "dark"]) {
      test(`in the ${esquema} scheme every text and the drawing stand out from their background`, async () => {
        const pagina = await abrir({ ajustes: { esquema } });
        await pagina.clic("#siguiente");
        await pagina.clic("#linea-siguiente");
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
      });
    }

    test("in forced colors the line about to run is still marked", { skip: noPuede(nombreMotor, "forzados") }, async () => {
      const pagina = await abrir({ ajustes: { forzados: true } });
      assert.ok(await pagina.evaluar(() => matchMedia("(forced-colors: active)").matches), "forced colors are not on");
      await pagina.clic("#siguiente");
      const [marcada, resto] = await colores(pagina, ["#fuente-linea mark", "#fuente-linea"]);
      assert.notEqual(marcada.fondo, resto.fondo, "the marked line has the pane's own background");
      assert.ok(contraste(marcada.letra, marcada.fondo) >= 4.5, JSON.stringify(marcada));
    });

    test("in print only the step on show, its call and both functions are shown", { skip: noPuede(nombreMotor, "impresion") }, async () => {
      const pagina = await abrir({ ajustes: { impresion: true } });
      // In print the buttons are hidden: a click only a script can make.
      await pagina.evaluar(() => document.getElementById("ultimo").click());
      assert.equal(await contador(pagina), "paso 7 de 7");
      const vistos = await pagina.evaluar(() =>
        ["#contador", "#llamada", "#dibujo svg", "#codigo-pr", "#codigo-cl", "#entrada", "#programas", "#lineas"].map(
          (id) => {
            const caja = document.querySelector(id).getBoundingClientRect();
            return { id, visible: caja.width > 0 && caja.height > 0 };
          },
        ),
      );
      for (const { id, visible } of vistos) {
        assert.equal(visible, !["#entrada", "#programas", "#lineas"].includes(id), `${id} in print`);
      }
      await sinErrores(pagina);
    });

    test("a print of the last step takes one A4 sheet", { skip: noPuede(nombreMotor, "pdf") }, async () => {
      const pagina = await abrir();
      await pagina.clic("#ultimo");
      const hojas = hojasDelPdf(await pagina.pdf());
      assert.equal(hojas, 1, `the print of the last step takes ${hojas} A4 sheets`);
      await sinErrores(pagina);
    });
  });
});
