// The step on show and its line stops: the buttons and keys that walk them,
// the engine's drawings and texts put on the page, and the programs' code
// with the line about to run marked.
"use strict";

(function () {
  var $ = pagina.$;
  var apagar = pagina.apagar;
  var contador = $("contador");
  var botones = {
    primero: $("primero"),
    anterior: $("anterior"),
    siguiente: $("siguiente"),
    ultimo: $("ultimo")
  };
  var llamada = $("llamada");
  var devuelve = $("devuelve");
  var dibujo = $("dibujo");
  var alternativa = $("alternativa");
  var codigo = $("codigo");
  var codigoPr = $("codigo-pr");
  var codigoCl = $("codigo-cl");
  var anuncio = $("anuncio");
  var botonCopiar = $("copiar-enlace");
  var codigos = {}; // operation name -> {pr, cl}, read once from the engine

  pagina.ultimoPaso = function () {
    return pagina.sesion ? pagina.sesion.numPasos() - 1 : 0;
  };

  pagina.actualizarMandos = function () {
    var m = pagina.ultimoPaso();
    var sin = !pagina.sesion;
    contador.textContent = "paso " + pagina.actual + " de " + m;
    apagar(botones.primero, sin || pagina.actual === 0);
    apagar(botones.anterior, sin || pagina.actual === 0);
    apagar(botones.siguiente, sin || pagina.actual >= m);
    apagar(botones.ultimo, sin || pagina.actual >= m);
    apagar(botonCopiar, sin);
  };

  function codigoDe(operacion) {
    if (!Object.prototype.hasOwnProperty.call(codigos, operacion)) {
      var c = pagina.motor.codigo(operacion);
      codigos[operacion] = { pr: String(c.pr), cl: String(c.cl) };
    }
    return codigos[operacion];
  }

  // The engine's SVG is parsed as XML, not as HTML, so nothing in it runs.
  var lector = new DOMParser();
  // Into the step's drawing, or into another (the line by line view's).
  function ponerDibujo(svgTexto, textoAlternativo, donde, leyenda) {
    var doc = lector.parseFromString(svgTexto, "image/svg+xml");
    var svg = doc.documentElement;
    donde.textContent = "";
    leyenda.textContent = textoAlternativo;
    if (!svg || svg.nodeName !== "svg") return;
    var nuevo = document.importNode(svg, true);
    nuevo.setAttribute("role", "img");
    nuevo.setAttribute("aria-labelledby", leyenda.id);
    nuevo.setAttribute("focusable", "false");
    donde.appendChild(nuevo);
  }

  // The engine draws each picture to the width of the box it goes in,
  // wrapping a long chain into rows; a box not shown gets the default.
  function anchoPara(donde) {
    var estilo = getComputedStyle(donde);
    var ancho = donde.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    return ancho > 0 ? Math.floor(ancho) : 0;
  }

  // --- Line by line ------------------------------------------------------

  // The stops of traza --lineas in the step on show, from the engine's own
  // probes (the same as native traza's), fetched one at a time.
  var pasoDeLasParadas = 0;
  var fuentes = {}; // a program's file name -> its lines, read once from the engine
  var notaLineas = $("nota-lineas");
  var conLineas = $("con-lineas");
  var lineaAnterior = $("linea-anterior");
  var lineaSiguiente = $("linea-siguiente");
  var contadorLineas = $("contador-lineas");
  var lineaActual = $("linea-actual");
  var dibujoLinea = $("dibujo-linea");
  var alternativaLinea = $("alternativa-linea");
  var fuenteLinea = $("fuente-linea");

  function lineasDe(archivo) {
    if (!fuentes[archivo]) fuentes[archivo] = pagina.motor.fuente(archivo).split("\n");
    return fuentes[archivo];
  }

  // The drawing of the stop on show, by the engine, to the line view's width.
  function dibujarParada() {
    pagina.motor.ponerAncho(anchoPara(dibujoLinea));
    var d = pagina.sesion.dibujoDeParada(pasoDeLasParadas, pagina.parada);
    ponerDibujo(d.svg, d.alternativa, dibujoLinea, alternativaLinea);
  }

  function ponerParada(j, anunciar) {
    var numParadas = pagina.numParadas;
    pagina.parada = Math.max(0, Math.min(j, numParadas - 1));
    var parada = pagina.parada;
    var p = pagina.sesion.parada(pasoDeLasParadas, parada);
    contadorLineas.textContent = "parada " + (parada + 1) + " de " + numParadas;
    lineaActual.textContent = p.archivo + ":" + p.linea + " | " + p.texto;
    dibujarParada();
    // The program's whole file, numbered, with the line about to run marked.
    var lineas = lineasDe(p.archivo);
    var ancho = String(lineas.length).length;
    fuenteLinea.textContent = "";
    var marcada = null;
    for (var k = 0; k < lineas.length; k++) {
      var numero = String(k + 1);
      while (numero.length < ancho) numero = " " + numero;
      var renglon = numero + "  " + lineas[k] + "\n";
      if (k + 1 === p.linea) {
        marcada = document.createElement("mark");
        marcada.textContent = renglon;
        fuenteLinea.appendChild(marcada);
      } else {
        fuenteLinea.appendChild(document.createTextNode(renglon));
      }
    }
    if (marcada) fuenteLinea.scrollTop = marcada.offsetTop - fuenteLinea.clientHeight / 2;
    apagar(lineaAnterior, parada === 0);
    apagar(lineaSiguiente, parada === numParadas - 1);
    if (anunciar) {
      anuncio.textContent =
        contadorLineas.textContent + ". " + lineaActual.textContent + ". " + alternativaLinea.textContent;
    }
  }

  pagina.mostrarParada = function (j, anunciar) {
    ponerParada(j, anunciar);
    pagina.mostrado();
  };

  function mostrarLineas(numero) {
    pasoDeLasParadas = numero;
    pagina.numParadas = pagina.sesion.numParadas(numero);
    conLineas.hidden = pagina.numParadas === 0;
    notaLineas.textContent = pagina.sesion.notaDeLineas(numero);
    if (pagina.numParadas) ponerParada(0);
  }

  pagina.alPulsar(lineaAnterior, function () {
    pagina.mostrarParada(pagina.parada - 1, true);
  });
  pagina.alPulsar(lineaSiguiente, function () {
    pagina.mostrarParada(pagina.parada + 1, true);
  });

  pagina.mostrar = function (i) {
    var sesion = pagina.sesion;
    if (!sesion) return;
    var m = pagina.ultimoPaso();
    pagina.actual = Math.max(0, Math.min(i, m));
    pagina.motor.ponerAncho(anchoPara(dibujo));
    var p = sesion.paso(pagina.actual);
    llamada.textContent = p.llamada;
    devuelve.textContent = p.devuelve;
    devuelve.hidden = p.devuelve === "";
    ponerDibujo(p.svg, p.alternativa, dibujo, alternativa);
    if (p.operacion) {
      var c = codigoDe(p.operacion);
      codigoPr.textContent = c.pr;
      codigoCl.textContent = c.cl;
      codigo.hidden = false;
    } else {
      codigo.hidden = true;
    }
    mostrarLineas(p.numero);
    pagina.actualizarMandos();
    // What a screen reader says on each step: the same as the text beside it.
    anuncio.textContent = [contador.textContent, p.llamada, p.devuelve, p.alternativa]
      .filter(function (t) {
        return t !== "";
      })
      .join(". ");
    pagina.mostrado();
  };

  // Before a new trace: no stops to show.
  pagina.sinParadas = function () {
    pagina.numParadas = 0;
    conLineas.hidden = true;
  };

  pagina.alPulsar(botones.primero, function () {
    pagina.mostrar(0);
  });
  pagina.alPulsar(botones.anterior, function () {
    pagina.mostrar(pagina.actual - 1);
  });
  pagina.alPulsar(botones.siguiente, function () {
    pagina.mostrar(pagina.actual + 1);
  });
  pagina.alPulsar(botones.ultimo, function () {
    pagina.mostrar(pagina.ultimoPaso());
  });

  // ← and → step, except where they move a caret, change a choice or scroll
  // a pane; on the line view's buttons they go from stop to stop.
  document.addEventListener("keydown", function (e) {
    if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.isComposing) return;
    var t = e.target;
    var atras = e.key === "ArrowLeft";
    if (t === lineaAnterior || t === lineaSiguiente) {
      e.preventDefault();
      if (pagina.numParadas) pagina.mostrarParada(pagina.parada + (atras ? -1 : 1), true);
      return;
    }
    if (t && (t.tagName === "TEXTAREA" || t.tagName === "INPUT" || t.tagName === "SELECT")) return;
    if (t && t.closest && t.closest(".desliza, #con-lineas, [contenteditable]")) return;
    if (!pagina.sesion) return;
    e.preventDefault();
    pagina.mostrar(atras ? pagina.actual - 1 : pagina.actual + 1);
  });

  // A new width draws the step and the stop on show again, to fit it.
  var anchoVisto = anchoPara(dibujo);
  window.addEventListener("resize", function () {
    var ancho = anchoPara(dibujo);
    if (ancho === anchoVisto || !pagina.sesion) return;
    anchoVisto = ancho;
    pagina.motor.ponerAncho(ancho);
    var p = pagina.sesion.paso(pagina.actual);
    if (p) ponerDibujo(p.svg, p.alternativa, dibujo, alternativa);
    if (pagina.numParadas) dibujarParada();
  });
})();
