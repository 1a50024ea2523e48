// Tracing the field's text with the engine, in slices that leave the page
// free to answer, and what the trace says once it ends: its error and the
// line to mend, the cap's notice, and the whole trace as traza prints it.
"use strict";

(function () {
  var $ = pagina.$;
  var campo = $("operaciones");
  var estado = $("estado");
  var problema = $("problema");
  var textoError = $("error");
  var irALaLinea = $("ir-a-la-linea");
  var aviso = $("aviso");
  var sinTrazar = $("sin-trazar");
  var listaDeOperaciones = $("lista-de-operaciones");
  var botonTexto = $("boton-texto");
  var textoEntero = $("texto-entero");
  var texto = $("texto");
  var seccionPasos = $("pasos");

  // How long one slice of tracing may hold the page, in milliseconds, and how
  // many lines one call into the engine traces at most.
  var kRebanada = 12;
  var alTerminar = false; // the lesson comes into view when this trace ends
  var kLineasPorLlamada = 50;

  // A long trace goes in slices of whole lines, each laid out only when it
  // scrolls into view (content-visibility in estilo.css): tens of megabytes
  // of text in one block would hold the page for seconds. The slices join
  // into exactly the text that traza prints.
  var kTrozo = 1 << 16;
  function ponerTexto() {
    if (!pagina.sesion || textoEntero.hidden) return;
    var todo = pagina.sesion.salida();
    texto.textContent = "";
    for (var desde = 0; desde < todo.length; ) {
      var hasta = todo.indexOf("\n", desde + kTrozo);
      hasta = hasta === -1 ? todo.length : hasta + 1;
      var trozo = document.createElement("span");
      trozo.className = "trozo";
      trozo.textContent = todo.slice(desde, hasta);
      texto.appendChild(trozo);
      desde = hasta;
    }
  }
  // A button and a region, not a closed <details>: Chromium lays out what a
  // closed <details> holds on every change to the page, and a paste into
  // the field took ten times as long.
  botonTexto.addEventListener("click", function () {
    var abrir = textoEntero.hidden;
    textoEntero.hidden = !abrir;
    botonTexto.setAttribute("aria-expanded", abrir ? "true" : "false");
    if (abrir) ponerTexto();
    else texto.textContent = "";
  });

  pagina.ocupado = function (si) {
    seccionPasos.setAttribute("aria-busy", si ? "true" : "false");
  };

  function terminar() {
    var sesion = pagina.sesion;
    pagina.ocupado(false);
    var error = sesion.error();
    var linea = sesion.lineaDelError();
    if (error) {
      textoError.textContent = error;
      problema.hidden = false;
      if (linea > 0) {
        irALaLinea.hidden = false;
        irALaLinea.textContent = "Ir a la línea " + linea;
        pagina.marcarLinea(linea);
      } else {
        irALaLinea.hidden = true;
      }
    }
    var tope = sesion.aviso();
    aviso.textContent = tope;
    aviso.hidden = tope === "";
    sinTrazar.textContent = sesion.sinTrazar();
    sinTrazar.hidden = sinTrazar.textContent === "";
    listaDeOperaciones.textContent = sesion.ayuda();
    listaDeOperaciones.hidden = listaDeOperaciones.textContent === "";
    var m = pagina.ultimoPaso();
    estado.textContent = m === 1 ? "1 paso." : m + " pasos.";
    ponerTexto();
    var d = pagina.destino;
    pagina.destino = null;
    if (d) {
      pagina.mostrar(d.paso);
      if (d.parada > 0 && pagina.numParadas) pagina.mostrarParada(d.parada - 1, true);
      pagina.alaVista();
    } else if (alTerminar && !error) {
      pagina.alaVista();
    }
    alTerminar = false;
    if (pagina.predecir) pagina.predecir.trazado(d);
    pagina.actualizarMandos();
  }

  // The lesson in view: the step controls at the window's top, the drawing
  // and the code below them.
  pagina.alaVista = function () {
    seccionPasos.scrollIntoView({ block: "start" });
  };

  // verDespues: the lesson comes into view once traced, if nothing went wrong.
  pagina.trazar = function (verDespues) {
    var motor = pagina.motor;
    if (!motor) return;
    alTerminar = !!verDespues;
    var esta = ++pagina.tanda;
    if (pagina.sesion) pagina.sesion.delete();
    pagina.sesion = null;
    pagina.desmarcar();
    problema.hidden = true;
    textoError.textContent = "";
    aviso.hidden = true;
    sinTrazar.hidden = true;
    listaDeOperaciones.hidden = true;
    texto.textContent = "";
    pagina.textoTrazado = campo.value;
    pagina.sinParadas();
    var sesion;
    try {
      sesion = pagina.sesion = new motor.Sesion(campo.value);
    } catch (fallo) {
      pagina.ocupado(false);
      pagina.avisarFallo("motor", fallo);
      pagina.actualizarMandos();
      return;
    }
    pagina.ocupado(true);
    estado.textContent = "Trazando…";
    var primera = true;
    var rebanada = function () {
      if (esta !== pagina.tanda) return;
      var quedan = true;
      var desde = performance.now();
      try {
        do {
          quedan = sesion.avanzar(kLineasPorLlamada);
        } while (quedan && performance.now() - desde < kRebanada);
      } catch (fallo) {
        pagina.ocupado(false);
        pagina.avisarFallo("motor", fallo);
        return;
      }
      if (primera) {
        primera = false;
        pagina.mostrar(0);
      }
      if (quedan) {
        estado.textContent = "Trazando… " + pagina.ultimoPaso() + " pasos.";
        pagina.actualizarMandos();
        pagina.despues(rebanada);
      } else {
        terminar();
      }
    };
    rebanada();
  };

  // «Trazar» stands below the lesson: once traced, the lesson comes into
  // view, unless the text has a line to mend.
  $("trazar").addEventListener("click", function () {
    pagina.destino = null;
    pagina.trazar(true);
  });
  irALaLinea.addEventListener("click", function () {
    var sesion = pagina.sesion;
    if (sesion && sesion.lineaDelError() > 0) pagina.irALinea(sesion.lineaDelError());
  });
})();
