// What the page's scripts share: one object, `pagina`, holding the engine,
// the trace on show and where the student is in it, the few helpers every
// script uses, and the hook other scripts use to follow the student's walk.
// The page's scripts are classic ones, loaded in order by index.html (the
// page must open from disk with a double click, where modules do not load):
// estado.js first, inicio.js last. Every word and drawing about a list comes
// from the engine (motor.js, traza's own C++ core); the scripts only move
// them onto the page.
//
// The state (read it; the scripts that own a field change it):
//   pagina.motor          the engine, once crearMotor() resolved, else null
//   pagina.sesion         the engine's Sesion of the trace on show, or null
//   pagina.actual         the step on show (0 is the start)
//   pagina.numParadas     how many line stops the step on show has
//   pagina.parada         the stop on show, counted from 0
//   pagina.textoTrazado   the operations of the trace on show
//   pagina.llamadaDicha   the call on show in the engine's words, and
//   pagina.lineaDicha     the line of the stop on show in words, for the
//                         live region (pasos.js)
//   pagina.destino        {paso, parada} to show once the trace ends (a
//                         link's, with predecir.js's keys), or null
//   pagina.predecir       «Predecir»'s hooks (predecir.js), or null
//   pagina.ejemplos       [{nombre, texto}], the engine's examples
//
// What the scripts offer each other (each sets its own):
//   pagina.mostrar(i)              shows step i, pausing play unless
//                                  playing's own beat shows it (pasos.js)
//   pagina.mostrarParada(j, decir) shows stop j of the step on show; decir:
//                                  the live region says it
//   pagina.ultimoPaso()            the last step's number
//   pagina.actualizarMandos()      the step controls, from the state
//   pagina.pausar()                stops «Reproducir»
//   pagina.reproducir              {queda(), avanzar()}: whether playing has
//                                  a beat left, and the beat (pasos.js;
//                                  predecir.js takes it over)
//   pagina.trazar(verDespues)      traces the field's text again; with
//                                  verDespues, the lesson comes into view
//                                  once traced (trazar.js)
//   pagina.alaVista()              scrolls the lesson to the window's top
//   pagina.reemplazarTexto(t)      puts t in the field, keeping the
//                                  student's own text for «Recuperar»
//                                  (campo.js)
//   pagina.textoEnElEnlace(t)      "operaciones=…" for a link to the text t
//                                  (enlace.js)
//
// The hook: pagina.alMostrar(fn) calls fn({paso, parada}) each time a step
// or a stop has just been shown (parada is -1 for a step without stops), and
// the same moment fires a "pagina:mostrado" event on document, its detail
// {paso, parada}. A long list's drawing may come a few frames later (its
// caption is there at once): its box is aria-busy="true" until then.
"use strict";

var pagina = (function () {
  var oyentes = [];
  var p = {
    motor: null,
    sesion: null,
    actual: 0,
    numParadas: 0,
    parada: 0,
    textoTrazado: "",
    llamadaDicha: "",
    lineaDicha: "",
    destino: null,
    predecir: null,
    ejemplos: [],
    tanda: 0, // bumped by every trace, so that an older one stops

    $: function (id) {
      return document.getElementById(id);
    },

    alMostrar: function (fn) {
      oyentes.push(fn);
    },
    // For pasos.js, once the step or stop is on the page.
    mostrado: function () {
      var que = { paso: p.actual, parada: p.numParadas ? p.parada : -1 };
      for (var i = 0; i < oyentes.length; i++) oyentes[i](que);
      document.dispatchEvent(new CustomEvent("pagina:mostrado", { detail: que }));
    },

    // The step and stop buttons are never really disabled: a disabled button
    // drops the keyboard's focus to the page's body, and a held Enter on
    // «Siguiente» would move on to another button. aria-disabled keeps them
    // focusable and says that they do nothing now.
    apagar: function (boton, si) {
      if (si) boton.setAttribute("aria-disabled", "true");
      else boton.removeAttribute("aria-disabled");
    },
    encendido: function (boton) {
      return boton.getAttribute("aria-disabled") !== "true";
    },
    // A click that does something only while the button is on.
    alPulsar: function (boton, accion) {
      boton.addEventListener("click", function () {
        if (p.encendido(boton)) accion();
      });
    },

    avisarFallo: function (quien, fallo) {
      p.$("estado").textContent = quien + ": " + (fallo && fallo.message ? fallo.message : String(fallo));
    },

    // embind may hand over a plain array or a vector with size() and get().
    comoLista: function (v) {
      if (Array.isArray(v)) return v;
      var lista = [];
      for (var i = 0; i < v.size(); i++) lista.push(v.get(i));
      if (typeof v.delete === "function") v.delete();
      return lista;
    }
  };

  // Yields to the browser, so that it can draw and answer between slices of
  // work, without the 4 ms that nested timers wait.
  var canal = new MessageChannel();
  var pendientes = [];
  canal.port1.onmessage = function () {
    var tarea = pendientes.shift();
    if (tarea) tarea();
  };
  p.despues = function (tarea) {
    pendientes.push(tarea);
    canal.port2.postMessage(0);
  };

  return p;
})();
