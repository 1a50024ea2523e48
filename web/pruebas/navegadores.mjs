// The browser driver of the page's tests and benchmarks: three engines
// (Chromium, Firefox, WebKit) behind one small API, so that each test is
// written once. Chromium (Debian's chromium, over CDP) and Firefox (Debian's
// firefox-esr, over WebDriver BiDi) are driven by puppeteer-core; WebKit
// (Debian's webkit2gtk-driver, whose WebKitWebDriver starts MiniBrowser) by
// plain W3C WebDriver over HTTP, each session on an Xvfb display of its own.
// ENLACE_MOTORES=chromium,firefox runs a subset. `abrirMotor(nombre)` starts
// one; its `abrir(direccion, ancho, alto, ajustes)` gives a tab.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import puppeteer, { ConnectionClosedError, TargetCloseError } from "puppeteer-core";

// Debian's Chromium, or the one CHROMIUM names.
export function buscarChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const carpeta of (process.env.PATH || "").split(path.delimiter)) {
    for (const nombre of ["chromium", "chromium-browser"]) {
      const ruta = path.join(carpeta, nombre);
      try {
        fs.accessSync(ruta, fs.constants.X_OK);
        return ruta;
      } catch {
        // not here
      }
    }
  }
  throw new Error("Chromium not found: install Debian's chromium or set CHROMIUM");
}


export const motores = (process.env.ENLACE_MOTORES || "chromium,firefox,webkit").split(",");

// How much longer than on a roomy machine a wait may last before it counts as
// a failure: on 2 cores each engine's page, driver and display take turns
// with the others' and with the machine's other work. 4 on 2 cores, 1 from
// 8; ENLACE_ESPERA sets it. A wait still ends as soon as what it waits for
// holds, so a larger limit only makes a failure come later; what a test
// times as the page's own speed does not scale.
export const escalaDeEspera =
  Number(process.env.ENLACE_ESPERA) || Math.min(4, Math.max(1, Math.ceil(8 / os.availableParallelism())));

// A fault of the engine's driver or of the way to it, not of the page: the
// connection dropped, the session or its window is gone, or the driver could
// not hand back a script's result. The engine's session is then dead: the
// next tab starts a new one, and comun.mjs's `test` runs the test again,
// once. An assertion that fails is never one of these.
export class FalloDelDriver extends Error {
  constructor(motor, mensaje, causa) {
    super(`${motor}: ${mensaje}`, causa ? { cause: causa } : undefined);
    this.name = "FalloDelDriver";
    this.motor = motor;
  }
}

// What an engine cannot do, by name; a test that needs it says so and skips.
export const limites = {
  webkit: {
    // MiniBrowser's window does not get narrower than this.
    anchoMinimo: 447,
    consola: "WebKitWebDriver gives no console log: only errors after the page loaded are seen",
    // WebKit maps a <select> to a popup button, as VoiceOver announces it.
    rolDelMenu: "button",
    forzados: "WebKitWebDriver cannot emulate forced colors, nor can MiniBrowser be started in them",
    javascript:
      "MiniBrowser turns off JavaScript only with the driver's own scripts, or only the page's, and then shows no <noscript>",
    impresion: "WebKitWebDriver cannot emulate print media",
    pdf: "WebKitWebDriver has no Print command",
  },
  firefox: {
    // network.standard-url.max-length: a longer address never reaches the page.
    direccionMaxima: 1048576,
    impresion: "Firefox over WebDriver BiDi cannot emulate print media (puppeteer needs CDP for it)",
  },
};

// The reason an engine cannot make a check, or false: for a test's skip.
export function noPuede(motor, que) {
  return limites[motor]?.[que] ?? false;
}

export function anchoMinimo(motor) {
  return limites[motor]?.anchoMinimo ?? 0;
}

const teclasWebDriver = {
  ArrowLeft: "\uE012",
  ArrowUp: "\uE013",
  ArrowRight: "\uE014",
  ArrowDown: "\uE015",
  Enter: "\uE007",
  Tab: "\uE004",
  Home: "\uE011",
  End: "\uE010",
};

// Where the driver reports no console (WebKit), this is installed in the page
// once it has loaded: uncaught errors and console errors and warnings from
// then on.
function vigilar() {
  if (window.__errores) return;
  window.__errores = [];
  const desde = performance.now();
  // When, and what the page was doing: WebKit words any error from a
  // file:// script as «Script error.» alone, with no place; the focus and the
  // page's status lines (role=status, alert) tell which of its jobs ran.
  const momento = () => {
    const lineas = [...document.querySelectorAll("[role=status], [role=alert]")]
      .filter((e) => e.textContent.trim() !== "")
      .map((e) => `#${e.id} «${e.textContent.trim().slice(0, 60)}»`);
    const foco = document.activeElement;
    return `\n  (${Math.round(performance.now() - desde)} ms after load; focus on ${foco?.id || foco?.tagName.toLowerCase()}; ${lineas.join(", ")})`;
  };
  addEventListener("error", (e) =>
    window.__errores.push(`uncaught: ${e.message}${e.filename ? ` (${e.filename}:${e.lineno}:${e.colno})` : ""}${e.error?.stack ? `\n${e.error.stack}` : ""}${momento()}`),
  );
  addEventListener("unhandledrejection", (e) =>
    window.__errores.push(`unhandled rejection: ${e.reason}${e.reason?.stack ? `\n${e.reason.stack}` : ""}${momento()}`),
  );
  for (const tipo of ["error", "warn"]) {
    const original = console[tipo];
    console[tipo] = (...a) => {
      window.__errores.push(`console.${tipo}: ${a.join(" ")}`);
      original.apply(console, a);
    };
  }
}

// What every engine's tab has, built on evaluar: all reads go through the page.
class Pestana {
  constructor(motor) {
    this.motor = motor;
  }
  // Until fn(arg), run in the page, is true; `tiempo` is the limit on a roomy
  // machine, scaled by escalaDeEspera.
  async esperar(fn, arg, tiempo = 30000) {
    const limite = tiempo * escalaDeEspera;
    const hasta = Date.now() + limite;
    for (;;) {
      const valor = await this.evaluar(fn, arg);
      if (valor) return valor;
      if (Date.now() > hasta) throw new Error(`${this.motor}: waited ${limite} ms for ${fn}`);
      await new Promise((r) => setTimeout(r, 25));
    }
  }
  // Clicks as a user can: once the control is shown and enabled, so that a
  // click never lands on a disabled button. The
  // step buttons say they are off with aria-disabled, and keep the focus.
  async clic(sel) {
    await this.esperar((s) => {
      const e = document.querySelector(s);
      return !!e && !e.disabled && e.getAttribute("aria-disabled") !== "true" && e.getClientRects().length > 0;
    }, sel, 10000);
    await this.pulsar(sel);
  }
  texto(sel) {
    return this.evaluar((s) => document.querySelector(s)?.textContent ?? null, sel);
  }
  valor(sel) {
    return this.evaluar((s) => document.querySelector(s).value, sel);
  }
  atributo(sel, nombre) {
    return this.evaluar((s, a) => document.querySelector(s).getAttribute(a), sel, nombre);
  }
  visible(sel) {
    return this.evaluar((s) => {
      const e = document.querySelector(s);
      return !!e && e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
    }, sel);
  }
  desactivado(sel) {
    return this.evaluar((s) => {
      const e = document.querySelector(s);
      return e.disabled || e.getAttribute("aria-disabled") === "true";
    }, sel);
  }
  caja(sel) {
    return this.evaluar((s) => {
      const r = document.querySelector(s).getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, sel);
  }
  enfocar(sel) {
    return this.evaluar((s) => document.querySelector(s).focus(), sel);
  }
  foco() {
    return this.evaluar(() => document.activeElement.id || document.activeElement.tagName.toLowerCase());
  }
  // Sets a field's value as a paste would, without typing it (typing is
  // quadratic in newlines).
  poner(sel, valor) {
    return this.evaluar((s, v) => {
      const campo = document.querySelector(s);
      campo.value = v;
      campo.dispatchEvent(new Event("input", { bubbles: true }));
    }, sel, valor);
  }
  elegir(sel, indice) {
    return this.evaluar((s, i) => {
      const menu = document.querySelector(s);
      menu.selectedIndex = i;
      menu.dispatchEvent(new Event("input", { bubbles: true }));
      menu.dispatchEvent(new Event("change", { bubbles: true }));
    }, sel, indice);
  }
  async errores() {
    const dentro = await this.evaluar(() => window.__errores || []);
    return [...(this.erroresDelMotor || []), ...dentro];
  }
}

// A closed target or connection, from puppeteer, as a FalloDelDriver.
async function delTransporte(motor, promesa) {
  try {
    return await promesa;
  } catch (error) {
    if (error instanceof TargetCloseError || error instanceof ConnectionClosedError) {
      throw new FalloDelDriver(motor, error.message, error);
    }
    throw error;
  }
}

class PestanaPuppeteer extends Pestana {
  constructor(motor, pagina) {
    super(motor);
    this.pagina = pagina;
    this.erroresDelMotor = [];
    pagina.on("console", (m) => {
      if (m.type() === "error" || m.type() === "warn") {
        this.erroresDelMotor.push(`console.${m.type()}: ${m.text()}`);
      }
    });
    pagina.on("pageerror", (e) => this.erroresDelMotor.push(`uncaught: ${e.message}`));
    pagina.on("requestfailed", (p) => this.erroresDelMotor.push(`request failed: ${p.url()}`));
    // Print media on an open tab, where the engine can (Chromium, over CDP).
    if (motor === "chromium") this.imprimir = (si) => pagina.emulateMediaType(si ? "print" : null);
  }
  async ir(direccion) {
    await this.pagina.goto(direccion);
  }
  evaluar(fn, ...args) {
    return delTransporte(this.motor, this.pagina.evaluate(fn, ...args));
  }
  pulsar(sel) {
    return delTransporte(this.motor, this.pagina.click(sel));
  }
  tecla(nombre) {
    return this.pagina.keyboard.press(nombre);
  }
  // Ctrl and a letter, as the user presses it: c copies, v pastes. Chromium
  // without a window runs no editing shortcut by itself: it is told the
  // command the keys stand for.
  async atajo(letra) {
    const teclado = this.pagina.keyboard;
    const ordenes = { c: ["Copy"], v: ["Paste"], a: ["SelectAll"], x: ["Cut"] };
    await teclado.down("Control");
    await teclado.press(`Key${letra.toUpperCase()}`, this.motor === "chromium" ? { commands: ordenes[letra] } : {});
    await teclado.up("Control");
  }
  tamano(ancho, alto) {
    return this.pagina.setViewport({ width: ancho, height: alto });
  }
  captura(ruta, entera = true) {
    return this.pagina.screenshot({ path: ruta, fullPage: entera });
  }
  // The page printed to A4, as the bytes of a PDF.
  async pdf() {
    return Buffer.from(await this.pagina.pdf({ format: "A4" }));
  }
  async contarPorRol(rol, nombre) {
    return (await this.pagina.$$(`::-p-aria([name="${nombre}"][role="${rol}"])`)).length;
  }
  cerrar() {
    return this.pagina.close();
  }
}

// Plain W3C WebDriver: one session, one window, navigated afresh by each abrir.
class PestanaWebDriver extends Pestana {
  constructor(motor, sesion) {
    super(motor);
    this.sesion = sesion;
  }
  pedir(metodo, ruta, cuerpo) {
    return this.sesion.pedir(metodo, ruta, cuerpo);
  }
  async ir(direccion) {
    await this.pedir("POST", "/url", { url: direccion });
    await this.evaluar(vigilar);
  }
  // WebKitWebDriver may answer a script run while the page changes (a
  // resize, «Reproducir» stepping) with «Could not parse script result»: the
  // scripts the tests run only read or set the page's state, so ask again,
  // for a few seconds (longer on a busy machine); if it still cannot, the
  // session is taken for dead.
  async evaluar(fn, ...args) {
    const hasta = Date.now() + 5000 * escalaDeEspera;
    for (;;) {
      try {
        return await this.pedir("POST", "/execute/sync", {
          script: `return (${fn}).apply(null, arguments);`,
          args,
        });
      } catch (error) {
        if (!/Could not parse script result/.test(error.message)) throw error;
        if (Date.now() > hasta) throw this.sesion.muerta(error.message);
        await new Promise((r) => setTimeout(r, 100));
      }
    }
  }
  async elemento(sel) {
    const e = await this.pedir("POST", "/element", { using: "css selector", value: sel });
    return Object.values(e)[0];
  }
  async pulsar(sel) {
    await this.pedir("POST", `/element/${await this.elemento(sel)}/click`, {});
  }
  async tecla(nombre) {
    const valor = teclasWebDriver[nombre] ?? nombre;
    await this.pedir("POST", "/actions", {
      actions: [
        { type: "key", id: "teclado", actions: [{ type: "keyDown", value: valor }, { type: "keyUp", value: valor }] },
      ],
    });
  }
  async atajo(letra) {
    await this.pedir("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "teclado",
          actions: [
            { type: "keyDown", value: "\uE009" },
            { type: "keyDown", value: letra },
            { type: "keyUp", value: letra },
            { type: "keyUp", value: "\uE009" },
          ],
        },
      ],
    });
  }
  async tamano(ancho, alto) {
    // The window's rectangle includes MiniBrowser's frame: ask, measure, adjust.
    // On a busy machine the page may learn its new size late: measure again
    // for a while, and adjust from what it says, before giving up.
    const medir = () => this.evaluar(() => [innerWidth, innerHeight]);
    let [w, h] = [ancho, alto];
    for (let intento = 0; intento < 4; intento++) {
      const rect = await this.pedir("POST", "/window/rect", {
        width: intento ? undefined : ancho,
        height: intento ? undefined : alto,
      });
      [w, h] = await medir();
      try {
        await this.pedir("POST", "/window/rect", { width: rect.width + ancho - w, height: rect.height + alto - h });
      } catch (error) {
        // Under load the rectangle or the measure may be taken mid-resize, and
        // WebKitWebDriver refuses the sum with «Invalid width value» (or
        // height): ask for the rectangle and measure again.
        if (intento === 3 || !/Invalid (width|height) value/.test(error.message)) throw error;
        await new Promise((r) => setTimeout(r, 100));
        continue;
      }
      for (let vez = 0; vez < 20; vez++) {
        [w, h] = await medir();
        if (w === ancho && h === alto) return;
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    throw new Error(`${this.motor}: asked for a ${ancho}×${alto} viewport, got ${w}×${h}`);
  }
  async captura(ruta) {
    fs.writeFileSync(ruta, Buffer.from(await this.pedir("GET", "/screenshot"), "base64"));
  }
  async contarPorRol(rol, nombre) {
    const todos = await this.pedir("POST", "/elements", {
      using: "css selector",
      value: "button, select, textarea, input, a, summary, [role]",
    });
    let cuantos = 0;
    for (const e of todos) {
      const id = Object.values(e)[0];
      if (
        (await this.pedir("GET", `/element/${id}/computedrole`)) === rol &&
        (await this.pedir("GET", `/element/${id}/computedlabel`)) === nombre
      ) {
        cuantos++;
      }
    }
    return cuantos;
  }
  async cerrar() {}
}

// The resident memory of an engine's content processes (the ones that run
// pages: Chromium's renderers, Firefox's content processes, WebKit's web
// processes), read from /proc under the process the driver started: one
// {pid, kib} each, largest first. The tab's process is among them, so the
// largest is at least the tab's memory, whichever process holds it.
const kContenido = {
  chromium: (c) => c.includes("--type=renderer"),
  firefox: (c) => c.includes("-contentproc"),
  webkit: (c) => /WebKitWebProcess/.test(c.split("\0")[0]),
};
export function memoriaDeContenido(motor, raizPid) {
  const hijos = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const padre = Number(/^PPid:\s*(\d+)/m.exec(fs.readFileSync(`/proc/${d}/status`, "utf8"))[1]);
      if (!hijos.has(padre)) hijos.set(padre, []);
      hijos.get(padre).push(Number(d));
    } catch {
      // ended meanwhile
    }
  }
  const procesos = [];
  for (const pendientes = [raizPid]; pendientes.length; ) {
    const pid = pendientes.pop();
    pendientes.push(...(hijos.get(pid) || []));
    try {
      if (!kContenido[motor](fs.readFileSync(`/proc/${pid}/cmdline`, "utf8"))) continue;
      const kib = Number(/^VmRSS:\s*(\d+) kB/m.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))[1]);
      procesos.push({ pid, kib });
    } catch {
      // ended meanwhile
    }
  }
  return procesos.sort((a, b) => b.kib - a.kib);
}

function puertoLibre() {
  return new Promise((listo, falla) => {
    const s = net.createServer();
    s.on("error", falla);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => listo(port));
    });
  });
}

// Debian's MiniBrowser (from libwebkit2gtk-4.1-0), under the machine's
// multiarch folder; WebKitWebDriver needs its path to pass it arguments.
function buscarMiniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  for (const carpeta of fs.readdirSync("/usr/lib")) {
    const ruta = path.join("/usr/lib", carpeta, "webkit2gtk-4.1", "MiniBrowser");
    if (fs.existsSync(ruta)) return ruta;
  }
  throw new Error("MiniBrowser not found: install Debian's libwebkit2gtk-4.1-0 or set MINIBROWSER");
}

// An Xvfb display for one MiniBrowser: two windows on one display (the test
// files run side by side, and the dark scheme is a window of its own) take
// the keyboard focus from each other, and a page without it shows no focus.
// With no window manager the focus is the window under the pointer, which
// sits at the screen's centre: a small screen puts it inside every window
// (447 px and wider; windows may be larger than the screen).
async function pantallaPropia() {
  const x = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "ignore", "pipe"],
  });
  const numero = await new Promise((listo, falla) => {
    let leido = "";
    x.stdio[3].on("data", (d) => {
      leido += d;
      if (leido.includes("\n")) listo(leido.trim());
    });
    x.on("error", (e) => falla(new Error(`WebKit needs Xvfb (Debian's xvfb): ${e.message}`)));
    x.on("exit", (c) => falla(new Error(`Xvfb ended with status ${c}`)));
  });
  return { nombre: `:${numero}`, cerrar: () => x.kill() };
}

// One WebKitWebDriver and its session, on a display of its own; `args` go to
// MiniBrowser (--dark-mode).
async function sesionWebKit(args) {
  const pantalla = await pantallaPropia();
  const puerto = await puertoLibre();
  const driver = spawn(process.env.WEBKIT_WEBDRIVER || "WebKitWebDriver", [`--port=${puerto}`], {
    stdio: "ignore",
    env: { ...process.env, DISPLAY: pantalla.nombre },
  });
  const base = `http://127.0.0.1:${puerto}`;
  // A driver that never answers is a dead one, not a test that hangs: each
  // request has a limit beyond the session's own for scripts and loads.
  const tiempos = { script: 60000 * escalaDeEspera, pageLoad: 120000 * escalaDeEspera };
  const sinRespuesta = tiempos.pageLoad + 30000;
  let muerta = false;
  const fallo = (mensaje, causa) => {
    muerta = true;
    return new FalloDelDriver("webkit", mensaje, causa);
  };
  const pedir = async (metodo, ruta, cuerpo) => {
    let j;
    try {
      const r = await fetch(base + ruta, {
        method: metodo,
        headers: { "content-type": "application/json" },
        body: cuerpo === undefined ? undefined : JSON.stringify(cuerpo),
        signal: AbortSignal.timeout(sinRespuesta),
      });
      j = await r.json();
    } catch (error) {
      throw fallo(`WebKitWebDriver ${metodo} ${ruta} gave no answer: ${error.cause?.message ?? error.message}`, error);
    }
    const e = j.value?.error;
    if (!e) return j.value;
    const mensaje = `WebKitWebDriver ${metodo} ${ruta}: ${e}: ${j.value.message}`;
    if (["invalid session id", "no such window", "session not created"].includes(e)) throw fallo(mensaje);
    throw new Error(mensaje);
  };
  const pide = { browserName: "MiniBrowser" };
  if (args.length) {
    pide["webkitgtk:browserOptions"] = {
      binary: buscarMiniBrowser(),
      args: ["--automation", ...args],
    };
  }
  let sesion;
  // Until the driver listens: on a busy machine it may take many seconds.
  const hasta = Date.now() + 15000 * escalaDeEspera;
  while (!sesion) {
    try {
      sesion = await pedir("POST", "/session", { capabilities: { alwaysMatch: pide } });
    } catch (e) {
      if (Date.now() > hasta) {
        driver.kill();
        pantalla.cerrar();
        throw e;
      }
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  muerta = false; // the refusals before the driver listened were no session's
  const id = sesion.sessionId;
  await pedir("POST", `/session/${id}/timeouts`, tiempos);
  return {
    version: sesion.capabilities.browserVersion,
    pid: driver.pid,
    pedir: (m, ruta, c) => pedir(m, `/session/${id}${ruta}`, c),
    get viva() {
      return !muerta;
    },
    // For a failure the driver reports in words of its own: the session ends.
    muerta: (mensaje) => fallo(mensaje),
    async cerrar() {
      await pedir("DELETE", `/session/${id}`).catch(() => {});
      driver.kill();
      pantalla.cerrar();
    },
  };
}

async function abrirWebKit() {
  // The dark scheme is MiniBrowser's --dark-mode: a session of its own, made
  // when a test first asks for it.
  const sesiones = { claro: await sesionWebKit([]) };
  let ocupada = false;
  return {
    nombre: "webkit",
    version: sesiones.claro.version,
    memoria: () => memoriaDeContenido("webkit", sesiones.claro.pid),
    async abrir(direccion, ancho, alto, ajustes = {}) {
      for (const a of ["forzados", "javascript", "impresion"]) {
        if (a in ajustes) throw new Error(`webkit: ${limites.webkit[a]}`);
      }
      if (ocupada) throw new Error("webkit: one tab at a time");
      // A dead session (FalloDelDriver) is replaced, with its driver and display.
      for (const [clave, sesion] of Object.entries(sesiones)) {
        if (sesion.viva) continue;
        await sesion.cerrar();
        delete sesiones[clave];
        console.error(`webkit: the ${clave} session was dead: a new one is started`);
      }
      sesiones.claro ??= await sesionWebKit([]);
      const clave = ajustes.esquema === "dark" ? "oscuro" : "claro";
      sesiones[clave] ??= await sesionWebKit(["--dark-mode"]);
      ocupada = true;
      const p = new PestanaWebDriver("webkit", sesiones[clave]);
      p.cerrar = async () => {
        ocupada = false;
      };
      try {
        await p.tamano(ancho, alto);
        await p.ir(direccion);
      } catch (error) {
        ocupada = false; // the tab is free again, for the tests after this one
        throw error;
      }
      return p;
    },
    async cerrar() {
      for (const s of Object.values(sesiones)) await s.cerrar();
    },
  };
}

const argumentosChromium = [
  // No sandbox: Chromium's refuses to run as root.
  "--no-sandbox",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

// Firefox's preferences for what Chromium emulates per tab; BiDi has no
// command for them in Firefox ESR, so each set is a Firefox of its own.
function preferenciasFirefox({ esquema, forzados, javascript }) {
  const p = {};
  // 0 is dark, 1 light.
  if (esquema) p["layout.css.prefers-color-scheme.content-override"] = esquema === "dark" ? 0 : 1;
  // «Override the colors of the page: always», which is forced-colors: active.
  // With Windows' «High Contrast Black» colors: Firefox's own on Linux put
  // white on light blue for Highlight, which no high-contrast theme does.
  if (forzados) {
    Object.assign(p, {
      "browser.display.document_color_use": 2,
      "browser.display.foreground_color": "#FFFFFF",
      "browser.display.background_color": "#000000",
      "ui.highlight": "#1AEBFF",
      "ui.highlighttext": "#000000",
    });
  }
  if (javascript === false) p["javascript.enabled"] = false;
  return p;
}

function lanzarPuppeteer(motor, preferencias = {}) {
  return puppeteer.launch(
    motor === "firefox"
      ? {
          browser: "firefox",
          executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
          headless: true,
          extraPrefsFirefox: preferencias,
        }
      : { browser: "chrome", executablePath: buscarChromium(), headless: true, args: argumentosChromium },
  );
}

async function abrirPuppeteer(motor) {
  let navegador = await lanzarPuppeteer(motor);
  const otros = new Map();
  return {
    nombre: motor,
    version: await navegador.version(),
    memoria: () => memoriaDeContenido(motor, navegador.process().pid),
    async abrir(direccion, ancho, alto, ajustes = {}) {
      // A browser whose connection dropped (FalloDelDriver) is started again.
      if (!navegador.connected) {
        console.error(`${motor}: the browser was gone: a new one is started`);
        await navegador.close().catch(() => {});
        navegador = await lanzarPuppeteer(motor);
      }
      for (const [clave, otro] of otros) {
        if (!otro.connected) otros.delete(clave);
      }
      let donde = navegador;
      if (motor === "firefox") {
        if (ajustes.impresion) throw new Error(`firefox: ${limites.firefox.impresion}`);
        const preferencias = preferenciasFirefox(ajustes);
        const clave = JSON.stringify(preferencias);
        if (clave !== "{}") {
          if (!otros.has(clave)) otros.set(clave, await lanzarPuppeteer(motor, preferencias));
          donde = otros.get(clave);
        }
      }
      const p = new PestanaPuppeteer(motor, await delTransporte(motor, donde.newPage()));
      if (motor === "chromium") {
        if (ajustes.javascript === false) await p.pagina.setJavaScriptEnabled(false);
        // Straight over CDP: puppeteer's emulateMediaFeatures refuses forced-colors.
        const features = [];
        if (ajustes.esquema) features.push({ name: "prefers-color-scheme", value: ajustes.esquema });
        if (ajustes.forzados) features.push({ name: "forced-colors", value: "active" });
        if (features.length || ajustes.impresion) {
          const cdp = await p.pagina.createCDPSession();
          await cdp.send("Emulation.setEmulatedMedia", { media: ajustes.impresion ? "print" : "", features });
        }
      }
      await p.tamano(ancho, alto);
      await p.ir(direccion);
      return p;
    },
    async cerrar() {
      for (const otro of otros.values()) await otro.close();
      await navegador.close();
    },
  };
}

// Starts one engine: chromium, firefox or webkit.
export function abrirMotor(motor) {
  if (motor === "webkit") return abrirWebKit();
  if (motor === "chromium" || motor === "firefox") return abrirPuppeteer(motor);
  throw new Error(`unknown engine ${motor}`);
}

// Opens the copy of the page (or another address) at the given viewport, and
