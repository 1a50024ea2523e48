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
    apagar(botonReproducir, sin || (pagina.actual >= m && !reproduciendo));
    deslizador.max = String(m);
    deslizador.value = String(pagina.actual);
    deslizador.disabled = sin || m === 0;
    deslizador.setAttribute("aria-valuetext", contador.textContent);
  };

  // --- Playing, and the slider ----------------------------------------

  // «Reproducir» steps on its own at the pace «Velocidad» says, and is
  // «Pausa» meanwhile; it stops at the last step, or when pressed again.
  var botonReproducir = $("reproducir");
  var velocidad = $("velocidad");
  var deslizador = $("deslizador");
  var reproduciendo = null; // the timer while playing

  function pausar() {
    if (!reproduciendo) return;
    clearTimeout(reproduciendo);
    reproduciendo = null;
    botonReproducir.textContent = "Reproducir";
    pagina.actualizarMandos();
  }
  pagina.pausar = pausar;

  function seguir() {
    reproduciendo = setTimeout(function () {
      if (!pagina.sesion) return pausar();
      mostrarPaso(pagina.actual + 1);
      if (pagina.actual >= pagina.ultimoPaso()) pausar();
      else seguir();
    }, Number(velocidad.value) || 1000);
  }

  pagina.alPulsar(botonReproducir, function () {
    if (reproduciendo) return pausar();
    if (!pagina.sesion || pagina.actual >= pagina.ultimoPaso()) return;
    botonReproducir.textContent = "Pausa";
    seguir();
  });
  // A new pace counts from the next step on.
  velocidad.addEventListener("change", function () {
    if (!reproduciendo) return;
    clearTimeout(reproduciendo);
    seguir();
  });

  // The slider shows the step it is moved to; a drag draws only the last
  // position each frame.
  var pedido = -1;
  deslizador.addEventListener("input", function () {
    var quedaba = pedido !== -1;
    pedido = Number(deslizador.value);
    if (quedaba) return;
    requestAnimationFrame(function () {
      var i = pedido;
      pedido = -1;
      pagina.mostrar(i);
    });
  });

  function codigoDe(operacion) {
    if (!Object.prototype.hasOwnProperty.call(codigos, operacion)) {
      var c = pagina.motor.codigo(operacion);
      codigos[operacion] = { pr: String(c.pr), cl: String(c.cl) };
    }
    return codigos[operacion];
  }

  // The engine's SVG, into its box. Firefox keeps the memory of every
  // drawing it ever parsed (gigabytes after a thousand steps of a long list,
  // whether parsed with DOMParser or as markup), so a drawing reuses the
  // pieces of the one before it: each node's group, arrow and label is one
  // piece of markup, and only the pieces not already on show are parsed.
  // The SVG is the engine's own, with no script or handler in it. Its
  // <title> goes: the figcaption names the image, and one name is said once.
  var kPieza = /<g\b[^>]*>(?:(?!<g\b)[\s\S])*?<\/g>|<text\b[^>]*>[^<]*<\/text>|<[a-z]+\b[^>]*\/>/g;
  var kSvgNs = "http://www.w3.org/2000/svg";
  var molde = document.createElement("template");

  // The drawing cut into its root's opening tag, the main group's opening
  // tag and its pieces, or null where the markup is not of that shape.
  function trocear(svgTexto) {
    var m = /^(?:<\?[^>]*\?>\s*)?(<svg\b[^>]*>)\s*<title>[^<]*<\/title>\s*(<defs>[\s\S]*?<\/defs>)\s*(<g\b[^>]*>)([\s\S]*)<\/g>\s*<\/svg>\s*$/.exec(svgTexto);
    if (!m) return null;
    var piezas = m[4].match(kPieza) || [];
    if (piezas.join("") !== m[4].replace(/>\s+</g, "><").trim()) return null;
    return { raiz: m[1], defs: m[2], grupo: m[3], piezas: piezas };
  }

  function atributos(etiqueta) {
    var lista = [];
    var re = /([a-zA-Z:-]+)="([^"]*)"/g;
    var a;
    while ((a = re.exec(etiqueta))) lista.push([a[1], a[2].replace(/&quot;/g, '"').replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&")]);
    return lista;
  }

  function parsear(marcado) {
    molde.innerHTML = '<svg xmlns="' + kSvgNs + '">' + marcado + "</svg>";
    var hecho = molde.content.firstChild;
    var nodos = [];
    while (hecho.firstChild) nodos.push(hecho.removeChild(hecho.firstChild));
    molde.innerHTML = "";
    return nodos;
  }

  // Where most pieces are new (a step that moves every node), the whole
  // drawing is parsed at once: moving thousands of nodes in one by one holds
  // the page far longer than one parse.
  function ponerDibujo(svgTexto, textoAlternativo, donde, leyenda) {
    leyenda.textContent = textoAlternativo;
    var trozos = trocear(svgTexto);
    var viejo = donde.firstElementChild;
    var previo = donde.piezas;
    var libres = null;
    var nuevos = [];
    var faltan = [];
    if (trozos && viejo && previo && previo.defs === trozos.defs && previo.grupo === trozos.grupo) {
      libres = {};
      previo.piezas.forEach(function (texto, i) {
        (libres[texto] = libres[texto] || []).push(previo.nodos[i]);
      });
      trozos.piezas.forEach(function (texto, i) {
        var mismos = libres[texto];
        if (mismos && mismos.length) nuevos[i] = mismos.shift();
        else faltan.push(i);
      });
      if (faltan.length > trozos.piezas.length / 2) libres = null;
    }
    if (!libres) {
      donde.piezas = null;
      donde.innerHTML = svgTexto;
      var svg = donde.firstElementChild;
      while (svg && svg.nodeName.toLowerCase() !== "svg") svg = svg.nextElementSibling;
      if (!svg) {
        donde.textContent = "";
        return;
      }
      var titulo = svg.querySelector("title");
      if (titulo) titulo.parentNode.removeChild(titulo);
      svg.setAttribute("role", "img");
      svg.setAttribute("aria-labelledby", leyenda.id);
      svg.setAttribute("focusable", "false");
      var grupoNuevo = svg.lastElementChild;
      if (trozos && grupoNuevo && grupoNuevo.children.length === trozos.piezas.length) {
        donde.piezas = {
          defs: trozos.defs,
          grupo: trozos.grupo,
          piezas: trozos.piezas,
          nodos: [].slice.call(grupoNuevo.children)
        };
      }
      return;
    }
    // The same frame: the root's size and name, and the pieces, reused
    // where their markup is the same, parsed where it is new.
    atributos(trozos.raiz).forEach(function (par) {
      if (par[0] !== "xmlns" && par[0] !== "role" && viejo.getAttribute(par[0]) !== par[1]) {
        viejo.setAttribute(par[0], par[1]);
      }
    });
    var grupo = viejo.lastElementChild;
    if (faltan.length) {
      var hechos = parsear(
        faltan
          .map(function (i) {
            return trozos.piezas[i];
          })
          .join("")
      );
      faltan.forEach(function (i, k) {
        nuevos[i] = hechos[k];
      });
    }
    Object.keys(libres).forEach(function (texto) {
      libres[texto].forEach(function (n) {
        grupo.removeChild(n);
      });
    });
    var siguiente = grupo.firstChild;
    nuevos.forEach(function (n) {
      if (n === siguiente) siguiente = siguiente.nextSibling;
      else grupo.insertBefore(n, siguiente);
    });
    donde.piezas = { defs: trozos.defs, grupo: trozos.grupo, piezas: trozos.piezas, nodos: nuevos };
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

  // The program's whole file, numbered, laid out once per file: a stop
  // only moves the mark, three strings into three nodes already there.
  var fuente = $("fuente");
  var figuraLinea = $("figura-linea");
  var antes = document.createTextNode("");
  var marcada = document.createElement("mark");
  var despuesDe = document.createTextNode("");
  fuenteLinea.appendChild(antes);
  fuenteLinea.appendChild(marcada);
  fuenteLinea.appendChild(despuesDe);
  var numerados = {}; // file -> {texto, inicios}: the numbered text, where each line starts

  function numerado(archivo) {
    if (!numerados[archivo]) {
      var lineas = lineasDe(archivo);
      var ancho = String(lineas.length).length;
      var partes = [];
      var inicios = [];
      var en = 0;
      for (var k = 0; k < lineas.length; k++) {
        var numero = String(k + 1);
        while (numero.length < ancho) numero = " " + numero;
        var renglon = numero + "  " + lineas[k] + "\n";
        inicios.push(en);
        en += renglon.length;
        partes.push(renglon);
      }
      inicios.push(en);
      numerados[archivo] = { texto: partes.join(""), inicios: inicios };
    }
    return numerados[archivo];
  }

  function marcarEnElArchivo(archivo, linea) {
    var n = numerado(archivo);
    var k = Math.max(0, Math.min(linea - 1, n.inicios.length - 2));
    antes.data = n.texto.slice(0, n.inicios[k]);
    marcada.textContent = n.texto.slice(n.inicios[k], n.inicios[k + 1]);
    despuesDe.data = n.texto.slice(n.inicios[k + 1]);
    fuenteLinea.scrollTop = marcada.offsetTop - fuenteLinea.clientHeight / 2;
  }

  // The step's own code, each program's function: where the stop's line is
  // inside one of them, it is marked there too, so that the step and its
  // stops read as one walk.
  var codigoMostrado = {};
  var primeras = {}; // file and function -> the function's first line in the file, or 0
  function primeraLinea(archivo, texto) {
    var clave = archivo + "\u0000" + texto;
    if (!Object.prototype.hasOwnProperty.call(primeras, clave)) {
      var crudo = lineasDe(archivo).join("\n");
      var en = crudo.indexOf(texto);
      primeras[clave] = en === -1 ? 0 : crudo.slice(0, en).split("\n").length;
    }
    return primeras[clave];
  }
  function ponerCodigo(donde, texto, archivo, linea) {
    var inicio = -1;
    if (archivo && linea > 0) {
      var primera = primeraLinea(archivo, texto);
      if (primera > 0 && linea >= primera && linea < primera + texto.split("\n").length) {
        inicio = linea - primera;
      }
    }
    var clave = texto + "\u0000" + inicio;
    if (codigoMostrado[donde.id] === clave) return;
    codigoMostrado[donde.id] = clave;
    if (inicio === -1) {
      donde.textContent = texto;
      return;
    }
    var renglones = texto.split("\n");
    donde.textContent = "";
    donde.appendChild(document.createTextNode(renglones.slice(0, inicio).join("\n") + (inicio ? "\n" : "")));
    var m = document.createElement("mark");
    m.textContent = renglones[inicio];
    donde.appendChild(m);
    var resto = renglones.slice(inicio + 1).join("\n");
    if (inicio + 1 < renglones.length) donde.appendChild(document.createTextNode("\n" + resto));
  }

  var codigoDelPaso = null; // {pr, cl} of the step on show, or null
  // Marks line linea of archivo in that program's pane; the other pane
  // keeps its mark. With no file, neither pane has one.
  function marcarCodigo(archivo, linea) {
    if (!codigoDelPaso) return;
    if (archivo !== "enlacecl.cpp") ponerCodigo(codigoPr, codigoDelPaso.pr, archivo, linea);
    if (archivo !== "enlacepr.cpp") ponerCodigo(codigoCl, codigoDelPaso.cl, archivo, linea);
  }

  function ponerParada(j, anunciar) {
    var numParadas = pagina.numParadas;
    pagina.parada = Math.max(0, Math.min(j, numParadas - 1));
    var parada = pagina.parada;
    var p = pagina.sesion.parada(pasoDeLasParadas, parada);
    contadorLineas.textContent = "parada " + (parada + 1) + " de " + numParadas;
    lineaActual.textContent = p.archivo + ":" + p.linea + " | " + p.texto;
    dibujarParada();
    marcarEnElArchivo(p.archivo, p.linea);
    marcarCodigo(p.archivo, p.linea);
    apagar(lineaAnterior, parada === 0);
    apagar(lineaSiguiente, parada === numParadas - 1);
    var primeraCl = primeraDe("enlacecl.cpp");
    apagar(irAPr, parada === 0);
    apagar(irACl, primeraCl === -1 || parada === primeraCl);
    if (anunciar) {
      anuncio.textContent =
        contadorLineas.textContent + ". " + lineaActual.textContent + ". " + alternativaLinea.textContent;
    }
  }

  // The first stop in enlacecl.cpp: the stops run through enlacepr's call
  // first, then enlacecl's, so a halving search finds it. -1 if none.
  var primeraClDe = { paso: -1, parada: -1 };
  function primeraDe(archivo) {
    if (archivo === "enlacepr.cpp") return 0;
    if (primeraClDe.paso !== pasoDeLasParadas) {
      var bajo = 0;
      var alto = pagina.numParadas;
      while (bajo < alto) {
        var medio = (bajo + alto) >> 1;
        if (pagina.sesion.parada(pasoDeLasParadas, medio).archivo === "enlacecl.cpp") alto = medio;
        else bajo = medio + 1;
      }
      primeraClDe = { paso: pasoDeLasParadas, parada: bajo < pagina.numParadas ? bajo : -1 };
    }
    return primeraClDe.parada;
  }

  var irAPr = $("ir-a-enlacepr");
  var irACl = $("ir-a-enlacecl");
  pagina.alPulsar(irAPr, function () {
    pagina.mostrarParada(0, true);
  });
  pagina.alPulsar(irACl, function () {
    var j = primeraDe("enlacecl.cpp");
    if (j !== -1) pagina.mostrarParada(j, true);
  });

  pagina.mostrarParada = function (j, anunciar) {
    ponerParada(j, anunciar);
    pagina.mostrado();
  };

  function mostrarLineas(numero) {
    pasoDeLasParadas = numero;
    pagina.numParadas = pagina.sesion.numParadas(numero);
    conLineas.hidden = pagina.numParadas === 0;
    fuente.hidden = pagina.numParadas === 0;
    figuraLinea.hidden = pagina.numParadas === 0;
    notaLineas.textContent = pagina.sesion.notaDeLineas(numero);
    if (!pagina.numParadas) return;
    // Each program's pane marks the call's line, its first stop, from the
    // start of the step; the stop on show then moves its own program's mark.
    var primeraCl = primeraDe("enlacecl.cpp");
    if (primeraCl !== -1) {
      var c = pagina.sesion.parada(numero, primeraCl);
      marcarCodigo(c.archivo, c.linea);
    }
    ponerParada(0);
  }

  pagina.alPulsar(lineaAnterior, function () {
    pagina.mostrarParada(pagina.parada - 1, true);
  });
  pagina.alPulsar(lineaSiguiente, function () {
    pagina.mostrarParada(pagina.parada + 1, true);
  });

  // Shown by the student: playing stops there.
  pagina.mostrar = function (i) {
    pausar();
    mostrarPaso(i);
  };

  function mostrarPaso(i) {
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
      codigoDelPaso = codigoDe(p.operacion);
      marcarCodigo("", 0);
      codigo.hidden = false;
    } else {
      codigoDelPaso = null;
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
  }

  // Before a new trace: no stops to show.
  pagina.sinParadas = function () {
    pagina.numParadas = 0;
    conLineas.hidden = true;
    fuente.hidden = true;
    figuraLinea.hidden = true;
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

  // ← and → step, and Home and End go to the first and the last step,
  // except where they move a caret, change a choice or scroll a pane that
  // really scrolls sideways; in the line view (its buttons and its drawing)
  // ← and → go from stop to stop.
  var teclas = { ArrowLeft: -1, ArrowRight: 1, Home: "primero", End: "ultimo" };
  document.addEventListener("keydown", function (e) {
    if (!Object.prototype.hasOwnProperty.call(teclas, e.key)) return;
    if (e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.isComposing) return;
    var t = e.target;
    var tecla = teclas[e.key];
    if (t && (t.tagName === "TEXTAREA" || t.tagName === "INPUT" || t.tagName === "SELECT")) return;
    if (t && t.closest && t.closest("[contenteditable]")) return;
    var panel = t && t.closest ? t.closest(".desliza") : null;
    if (panel && typeof tecla === "number" && panel.scrollWidth > panel.clientWidth + 1) return;
    if (panel && typeof tecla !== "number" && panel.scrollHeight > panel.clientHeight + 1) return;
    if (!pagina.sesion) return;
    if (typeof tecla === "number" && t && t.closest && t.closest("#con-lineas, #figura-linea")) {
      e.preventDefault();
      if (pagina.numParadas) pagina.mostrarParada(pagina.parada + tecla, true);
      return;
    }
    e.preventDefault();
    if (tecla === "primero") pagina.mostrar(0);
    else if (tecla === "ultimo") pagina.mostrar(pagina.ultimoPaso());
    else pagina.mostrar(pagina.actual + tecla);
  });

  // A new width of the drawing's box draws the step and the stop on show
  // again, to fit it: the window's, or the page's scroll bar coming or going
  // beside the two columns. A hidden box (0 wide, as «Predecir» hides the
  // step's drawing) keeps its drawing for when it shows again.
  var anchoVisto = anchoPara(dibujo);
  function reajustar() {
    var ancho = anchoPara(dibujo);
    if (ancho === 0 || ancho === anchoVisto || !pagina.sesion) return;
    anchoVisto = ancho;
    pagina.motor.ponerAncho(ancho);
    var p = pagina.sesion.paso(pagina.actual);
    if (p) ponerDibujo(p.svg, p.alternativa, dibujo, alternativa);
    if (pagina.numParadas) dibujarParada();
  }
  window.addEventListener("resize", reajustar);
  // The observer's redraw waits for the next frame: made in its callback, the
  // new drawing's height is a size that frame's observations can no longer
  // deliver, and browsers report it as an error (WebKit, as «Script error.»),
  // whenever the box gets narrower or wider with no window resize.
  var reajustePedido = false;
  function reajustarLuego() {
    if (reajustePedido) return;
    reajustePedido = true;
    requestAnimationFrame(function () {
      reajustePedido = false;
      reajustar();
    });
  }
  if (typeof ResizeObserver === "function") new ResizeObserver(reajustarLuego).observe(dibujo);
})();
