// Runs the programs' buttons («Ejecutar enlacepr», «Ejecutar enlacecl») in
// the page opened from file://, round after round in one engine (WebKit
// unless ENLACE_MOTOR names another), in several orders, and prints every
// error the page reported and the count of each order's runs. WebKit words
// any error from a file:// script as «Script error.», with no place: the copy
// this opens carries a watch ahead of the page's scripts that runs each
// callback the page registers (timers, frames, listeners, observers, message
// ports) inside a try/catch, and so keeps the real message and stack of what
// threw. A script to read, not a test: the tests' own watch starts only once
// the page has loaded, and cannot see through «Script error.».
//
//   node web/medir-errores.mjs [ROUNDS] [ORDER,...]
//
// The orders (all by default): enseguida, enlacecl at once, while the engine
// loads, then again; trazada, the same after the first trace; ambos, enlacepr
// then enlacecl, as a user would; juntos, both buttons in one task, then
// enlacecl; a-medias, the page opened again while both run; texto, a
// 13-step trace at its last step with the text trace open, then both, at
// widths from 447 to 1047 px; seguidas, 60 runs back to back inside the page,
// both at once every third. ENLACE_PAGINA=pagina measures the committed page
// instead of build-web/pagina.
import fs from "node:fs";
import path from "node:path";
import { abrirMotor, copiarPagina, direccion, esperarTrazaEn } from "./pruebas/comun.mjs";

// Installed first in the copy's <head>: kept in window.__errores.
function vigia() {
  window.__errores = [];
  var atrapados = [];
  function envolver(fn, donde) {
    if (typeof fn !== "function") return fn;
    return function () {
      try {
        return fn.apply(this, arguments);
      } catch (e) {
        atrapados.push(donde + ": " + (e && e.stack ? e.name + ": " + e.message + "\n" + e.stack : String(e)));
        throw e;
      }
    };
  }
  ["setTimeout", "setInterval", "requestAnimationFrame"].forEach(function (n) {
    var original = window[n];
    window[n] = function (fn) {
      var a = Array.prototype.slice.call(arguments);
      a[0] = envolver(fn, n);
      return original.apply(window, a);
    };
  });
  var envueltas = new WeakMap();
  var poner = EventTarget.prototype.addEventListener;
  var quitar = EventTarget.prototype.removeEventListener;
  EventTarget.prototype.addEventListener = function (tipo, fn, o) {
    if (typeof fn === "function" && !envueltas.has(fn)) envueltas.set(fn, envolver(fn, tipo + " listener"));
    return poner.call(this, tipo, envueltas.get(fn) || fn, o);
  };
  EventTarget.prototype.removeEventListener = function (tipo, fn, o) {
    return quitar.call(this, tipo, envueltas.get(fn) || fn, o);
  };
  [
    [HTMLElement.prototype, "onload"],
    [HTMLElement.prototype, "onerror"],
    [MessagePort.prototype, "onmessage"],
  ].forEach(function (d) {
    var p = Object.getOwnPropertyDescriptor(d[0], d[1]);
    Object.defineProperty(d[0], d[1], {
      configurable: true,
      get: p.get,
      set: function (fn) {
        p.set.call(this, envolver(fn, d[1]));
      },
    });
  });
  ["ResizeObserver", "MutationObserver"].forEach(function (n) {
    var Original = window[n];
    if (!Original) return;
    var Envuelto = function (cb) {
      return new Original(envolver(cb, n));
    };
    Envuelto.prototype = Original.prototype;
    window[n] = Envuelto;
  });
  var desde = performance.now();
  poner.call(window, "error", function (e) {
    // Nothing caught just before: not a callback's exception (a ResizeObserver
    // loop, or a script's own top level).
    var causa = atrapados.length ? atrapados.join("\n") : "nothing caught in a callback";
    atrapados = [];
    window.__errores.push(
      "uncaught at " + Math.round(performance.now() - desde) + " ms: " + e.message + "\n  " + causa.replace(/\n/g, "\n  "),
    );
  });
  poner.call(window, "unhandledrejection", function (e) {
    var r = e.reason;
    window.__errores.push("unhandled rejection: " + (r && r.stack ? r.message + "\n  " + r.stack : String(r)));
  });
}

const rondas = Number(process.argv[2] || 20);
const ordenes = (process.argv[3] || "enseguida,trazada,ambos,juntos,a-medias,texto,seguidas").split(",");
const copia = copiarPagina(process.env.ENLACE_PAGINA);
const indice = path.join(copia, "index.html");
fs.writeFileSync(indice, fs.readFileSync(indice, "utf8").replace("<head>", `<head>\n<script>(${vigia})();</script>`));

function acabado(p, programa) {
  return p.esperar((x) => document.getElementById(`estado-${x}`).textContent.startsWith("estado de salida"), programa);
}
async function ejecutar(p, programa) {
  await p.clic(`#ejecutar-${programa}`);
  await acabado(p, programa);
}
const pulsarAmbos = (p) =>
  p.evaluar(() => {
    document.getElementById("ejecutar-enlacepr").click();
    document.getElementById("ejecutar-enlacecl").click();
  });

const orden = {
  async enseguida(p) {
    await ejecutar(p, "enlacecl");
    await ejecutar(p, "enlacecl");
  },
  async trazada(p) {
    await esperarTrazaEn(p);
    await ejecutar(p, "enlacecl");
    await ejecutar(p, "enlacecl");
  },
  async ambos(p) {
    await esperarTrazaEn(p);
    await ejecutar(p, "enlacepr");
    await ejecutar(p, "enlacecl");
  },
  async juntos(p) {
    await esperarTrazaEn(p);
    await pulsarAmbos(p);
    await acabado(p, "enlacepr");
    await acabado(p, "enlacecl");
    await ejecutar(p, "enlacecl");
  },
  async "a-medias"(p, ronda) {
    await esperarTrazaEn(p);
    await pulsarAmbos(p);
    await new Promise((r) => setTimeout(r, (ronda * 7) % 60));
    await p.ir(direccion(copia));
    await esperarTrazaEn(p);
    await ejecutar(p, "enlacecl");
  },
  async texto(p) {
    await esperarTrazaEn(p);
    const lineas = Array.from({ length: 12 }, (_, i) => `insUltimo ${-32768 + i}`);
    await p.poner("#operaciones", lineas.join("\n") + "\nloEncuentro -32760\n");
    await p.clic("#trazar");
    await esperarTrazaEn(p);
    await p.clic("#ultimo");
    await p.clic("#vista-texto button");
    await ejecutar(p, "enlacepr");
    await ejecutar(p, "enlacecl");
  },
  async seguidas(p) {
    await esperarTrazaEn(p);
    await p.evaluar(() => {
      window.__seguidas = 0;
      const uno = (programa) =>
        new Promise((listo) => {
          const boton = document.getElementById(`ejecutar-${programa}`);
          const estado = document.getElementById(`estado-${programa}`);
          boton.click();
          const mirar = () => (!boton.disabled && estado.textContent !== "Ejecutando…" ? listo() : setTimeout(mirar, 0));
          mirar();
        });
      (async () => {
        for (let i = 0; i < 60; i++) {
          if (i % 3 === 2) await Promise.all([uno("enlacepr"), uno("enlacecl")]);
          else await uno(i % 2 ? "enlacecl" : "enlacepr");
          window.__seguidas = i + 1;
        }
      })();
    });
    await p.esperar(() => window.__seguidas === 60);
  },
};

const nombreMotor = process.env.ENLACE_MOTOR || "webkit";
const motor = await abrirMotor(nombreMotor);
const cuenta = Object.fromEntries(ordenes.map((o) => [o, { veces: 0, conErrores: 0 }]));
try {
  for (let ronda = 0; ronda < rondas; ronda++) {
    for (const o of ordenes) {
      const ancho = o === "texto" ? 447 + (ronda % 4) * 200 : 1280;
      const p = await motor.abrir(direccion(copia), ancho, 900, {});
      try {
        await orden[o](p, ronda);
        // A moment for what the last run left to settle.
        await new Promise((r) => setTimeout(r, 200));
        const errores = await p.evaluar(() => window.__errores);
        cuenta[o].veces++;
        if (errores.length) {
          cuenta[o].conErrores++;
          console.log(`round ${ronda + 1}, ${o}, ${ancho} px:\n${errores.join("\n")}`);
        }
      } finally {
        await p.cerrar();
      }
    }
  }
} finally {
  await motor.cerrar();
  fs.rmSync(copia, { recursive: true, force: true });
}
console.log(`${nombreMotor} ${motor.version}, from file://:`);
for (const [o, c] of Object.entries(cuenta)) console.log(`  ${o}: ${c.veces} times, ${c.conErrores} with errors`);
