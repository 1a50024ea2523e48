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
    apagar(botonReproducir, sin || (!reproduciendo && !pagina.reproducir.queda()));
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
  var avanzando = false; // while playing moves on: a step shown then does not pause it

  // What playing does at each beat, and whether a beat is left: the next
  // step. predecir.js takes both over, so that playing asks where
  // «Siguiente» would.
  pagina.reproducir = {
    queda: function () {
      return pagina.actual < pagina.ultimoPaso();
    },
    avanzar: function () {
      mostrarPaso(pagina.actual + 1);
    }
  };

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
      avanzando = true;
      try {
        pagina.reproducir.avanzar();
      } finally {
        avanzando = false;
      }
      if (!reproduciendo) return; // the beat paused it: a question is asked
      if (!pagina.reproducir.queda()) pausar();
      else seguir();
    }, Number(velocidad.value) || 1000);
  }

  pagina.alPulsar(botonReproducir, function () {
    if (reproduciendo) return pausar();
    if (!pagina.sesion || !pagina.reproducir.queda()) return;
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
  // A piece, one line of the engine's drawing: a group with no group inside,
  // a text, or an empty element. The group's body is unrolled, a look ahead
  // only at each "<": WebKit took 130 ms to cut a 2,000-node drawing with
  // one at every character.
  var kPieza = /^(?:<g\b[^>]*>[^<]*(?:<(?!g\b|\/g>)[^<]*)*<\/g>|<text\b[^>]*>[^<]*<\/text>|<[a-z]+\b[^>]*\/>)$/;
  var kSvgNs = "http://www.w3.org/2000/svg";
  var molde = document.createElement("template");

  // The drawing cut into its root's opening tag, the main group's opening
  // tag and its pieces, or null where the markup is not of that shape.
  function trocear(svgTexto) {
    var m = /^(?:<\?[^>]*\?>\s*)?(<svg\b[^>]*>)\s*<title>[^<]*<\/title>\s*(<defs>[\s\S]*?<\/defs>)\s*(<g\b[^>]*>)([\s\S]*)<\/g>\s*<\/svg>\s*$/.exec(svgTexto);
    if (!m) return null;
    // Cut at its line ends, each line checked, blank ones left out: a
    // regular expression's match for each piece, and its copies, were a
    // third of all a walk through a long list allocated.
    var piezas = m[4].split("\n").filter(function (linea) {
      return linea !== "";
    });
    for (var i = 0; i < piezas.length; i++) if (!kPieza.test(piezas[i])) return null;
    return { raiz: m[1], defs: m[2], grupo: m[3], piezas: piezas };
  }

  // An attribute's value as the markup escapes it, read back; most values
  // hold no "&" and are returned as they are, with no new string.
  function desescapar(valor) {
    if (valor.indexOf("&") === -1) return valor;
    return valor.replace(/&quot;/g, '"').replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
  }

  function atributos(etiqueta) {
    var lista = [];
    var re = /([a-zA-Z_:][-a-zA-Z0-9_:.]*)="([^"]*)"/g;
    var a;
    while ((a = re.exec(etiqueta))) lista.push([a[1], desescapar(a[2])]);
    return lista;
  }

  // A piece's shape: its markup with each number in its attributes' values
  // as one "#" (a number in a text, a node's value, is kept). A node moved along the
  // chain (every coordinate new, as when one goes in at the front) keeps its
  // shape, and its element is reused with its attributes set anew, rather
  // than a new one parsed. Pieces are sorted by a hash of their shape, then
  // compared a character at a time: a copy of every moved piece with its
  // numbers blanked, made on every step, took Firefox's tab past 300 MiB on a
  // walk through a long list, and was half of what Chromium's allocated.
  function esCifra(c) {
    return c >= 48 && c <= 57;
  }
  function huellaDeForma(texto) {
    var h = 2166136261; // FNV-1a
    var enEtiqueta = false;
    var enValor = false; // between an attribute's quotes, which no value holds
    var enCifras = false;
    for (var i = 0; i < texto.length; i++) {
      var c = texto.charCodeAt(i);
      if (c === 60) enEtiqueta = true;
      else if (c === 62 && !enValor) enEtiqueta = false;
      else if (c === 34 && enEtiqueta) enValor = !enValor;
      if (enValor && esCifra(c)) {
        if (enCifras) continue;
        enCifras = true;
        c = 35;
      } else {
        enCifras = false;
      }
      h = Math.imul(h ^ c, 16777619);
    }
    return h >>> 0;
  }
  function mismaForma(a, b) {
    var i = 0;
    var j = 0;
    var enEtiqueta = false;
    var enValor = false;
    while (i < a.length && j < b.length) {
      var ca = a.charCodeAt(i);
      var cb = b.charCodeAt(j);
      if (enValor && esCifra(ca) && esCifra(cb)) {
        while (esCifra(a.charCodeAt(i))) i++;
        while (esCifra(b.charCodeAt(j))) j++;
        continue;
      }
      if (ca !== cb) return false;
      if (ca === 60) enEtiqueta = true;
      else if (ca === 62 && !enValor) enEtiqueta = false;
      else if (ca === 34 && enEtiqueta) enValor = !enValor;
      i++;
      j++;
    }
    return i === a.length && j === b.length;
  }

  // The attributes of nodo and its elements, on show as the markup antes,
  // set to those of ahora, a piece of the same shape: the two are read side
  // by side, a character at a time, and only a value whose numbers differ is
  // cut out and set. A regular expression's match for every attribute of
  // every moved piece was most of what a walk through a long list allocated.
  function reformar(nodo, antes, ahora) {
    var dentro = nodo.getElementsByTagName("*");
    var k = -1; // the element whose tag is being read: -1 is nodo itself
    var e = null;
    var enEtiqueta = false;
    var nombre = -1; // in a tag, where the next attribute's name starts
    var valor = -1; // in a value, where it starts in ahora, else -1
    var otro = false; // the value on its way differs from the one on show
    var i = 0;
    var j = 0;
    while (j < ahora.length) {
      var a = antes.charCodeAt(i);
      var b = ahora.charCodeAt(j);
      if (valor !== -1 && (esCifra(a) || esCifra(b))) {
        // A number against a number (the two have one shape): compared whole.
        var desdeI = i;
        var desdeJ = j;
        while (esCifra(antes.charCodeAt(i))) i++;
        while (esCifra(ahora.charCodeAt(j))) j++;
        if (i - desdeI !== j - desdeJ) otro = true;
        for (var c = 0; !otro && c < i - desdeI; c++) {
          if (antes.charCodeAt(desdeI + c) !== ahora.charCodeAt(desdeJ + c)) otro = true;
        }
        continue;
      }
      if (!enEtiqueta) {
        if (b === 60 && ahora.charCodeAt(j + 1) >= 97 && ahora.charCodeAt(j + 1) <= 122) {
          enEtiqueta = true; // "<" and a tag's name
          e = k < 0 ? nodo : dentro[k];
          k++;
          nombre = -1;
        }
      } else if (valor !== -1) {
        if (b === 34) {
          // The value's closing quote.
          if (otro) e.setAttribute(ahora.slice(nombre, valor - 2), desescapar(ahora.slice(valor, j)));
          valor = -1;
          nombre = -1;
        }
      } else if (b === 62) {
        enEtiqueta = false; // ">"
      } else if (b === 32) {
        nombre = j + 1;
      } else if (b === 34 && ahora.charCodeAt(j - 1) === 61) {
        valor = j + 1; // '="'
        otro = false;
      }
      i++;
      j++;
    }
  }

  function parsear(marcado) {
    molde.innerHTML = '<svg xmlns="' + kSvgNs + '">' + marcado + "</svg>";
    var hecho = molde.content.firstChild;
    var nodos = [];
    while (hecho.firstChild) nodos.push(hecho.removeChild(hecho.firstChild));
    molde.innerHTML = "";
    return nodos;
  }

  // What a new drawing needs, worked out without touching the page: where
  // the frame is the same, each piece on show reused where its markup is the
  // same or, failing that, its shape (plan.reformas, set anew later, see
  // reformarTanda), and the rest parsed (plan.faltan, as plan.marcado). Where
  // more than half the pieces must be parsed, or too many set anew, the
  // whole markup is parsed instead (plan.entero): moving thousands of nodes
  // in one by one holds the page far longer than one parse.
  function planear(svgTexto, donde) {
    var trozos = trocear(svgTexto);
    var viejo = donde.firstElementChild;
    var previo = donde.piezas;
    var entero = { entero: svgTexto, marcado: svgTexto, trozos: trozos };
    if (!trozos || !viejo || !previo || previo.defs !== trozos.defs || previo.grupo !== trozos.grupo) return entero;
    var libres = new Map();
    var nuevos = [];
    var faltan = [];
    // By markup, the indices of the pieces on show.
    previo.piezas.forEach(function (texto, j) {
      var iguales = libres.get(texto);
      if (iguales) iguales.push(j);
      else libres.set(texto, [j]);
    });
    var distintas = [];
    trozos.piezas.forEach(function (texto, i) {
      var mismos = libres.get(texto);
      if (mismos && mismos.length) nuevos[i] = previo.nodos[mismos.shift()];
      else distintas.push(i);
    });
    // Thousands of pieces set anew (a 2,000-node list's) held WebKit's page
    // over 200 ms even a batch a frame: a long list's drawing is parsed
    // whole, in batches, instead.
    if (distintas.length > kReformasMaximas) return entero;
    // The pieces left over, by the hash of their shape, for the new ones of
    // their shape.
    var porForma = new Map();
    libres.forEach(function (indices, texto) {
      if (!indices.length) return; // all reused as they are
      var h = huellaDeForma(texto);
      var deEsa = porForma.get(h);
      if (!deEsa) porForma.set(h, (deEsa = []));
      indices.forEach(function (j) {
        deEsa.push(j);
      });
    });
    var reformas = [];
    var origen = []; // a piece set anew: the index on show of the one it reuses
    distintas.forEach(function (i) {
      var texto = trozos.piezas[i];
      var parecidos = porForma.get(huellaDeForma(texto)) || [];
      var k = 0;
      while (k < parecidos.length && !mismaForma(previo.piezas[parecidos[k]], texto)) k++;
      if (k < parecidos.length) {
        origen[i] = parecidos.splice(k, 1)[0];
        nuevos[i] = previo.nodos[origen[i]];
        reformas.push(i);
      } else {
        faltan.push(i);
      }
    });
    if (faltan.length > trozos.piezas.length / 2) return entero;
    // Thousands of pieces taken out one by one (the slider moved back along
    // a 2,000-node list) held WebKit's page 90-100 ms: the whole drawing goes
    // instead, and the new one is parsed, in batches.
    var sobran = 0;
    porForma.forEach(function (indices) {
      sobran += indices.length;
    });
    if (sobran > kReformasMaximas) return entero;
    var marcado = faltan
      .map(function (i) {
        return trozos.piezas[i];
      })
      .join("");
    return {
      trozos: trozos,
      viejo: viejo,
      previo: previo,
      origen: origen,
      libres: porForma,
      nuevos: nuevos,
      reformas: reformas,
      faltan: faltan,
      marcado: marcado,
      reformadas: 0
    };
  }

  // The plan's markup parsed, off the page: the whole drawing, its <title>
  // gone and hidden from screen readers (the caption beside it says the
  // drawing in words, and the live region says it on each step: a name of
  // its own would say it a second time), or the new pieces. In tandas, a
  // whole drawing of many pieces keeps its first and its last ones (the
  // pointers' labels) and leaves the rest in batches for later.
  function parsearPlan(plan, enTandas) {
    if (plan.entero === undefined) {
      if (plan.faltan.length) {
        var hechos = parsear(plan.marcado);
        plan.faltan.forEach(function (i, k) {
          plan.nuevos[i] = hechos[k];
        });
      }
      return;
    }
    var hecho = document.createElement("template");
    hecho.innerHTML = plan.entero;
    var svg = hecho.content.firstElementChild;
    while (svg && svg.nodeName.toLowerCase() !== "svg") svg = svg.nextElementSibling;
    plan.contenido = svg ? hecho.content : null;
    if (!svg) return;
    var titulo = svg.querySelector("title");
    if (titulo) titulo.parentNode.removeChild(titulo);
    svg.removeAttribute("role");
    svg.removeAttribute("aria-label");
    svg.setAttribute("aria-hidden", "true");
    svg.setAttribute("focusable", "false");
    plan.svg = svg;
    var grupo = svg.lastElementChild;
    if (!enTandas || !plan.trozos || !grupo || grupo.children.length !== plan.trozos.piezas.length) return;
    var nodos = [].slice.call(grupo.children);
    var hasta = nodos.length - kCola;
    if (hasta <= kTanda) return;
    plan.nodos = nodos;
    plan.cola = nodos[hasta];
    plan.tandas = [];
    for (var i = kTanda; i < hasta; i += kTanda) {
      var tanda = document.createDocumentFragment();
      nodos.slice(i, Math.min(i + kTanda, hasta)).forEach(function (n) {
        tanda.appendChild(n);
      });
      plan.tandas.push(tanda);
    }
  }

  // Batch k of the plan's pieces into the drawing on show, before its last
  // ones; with the last batch the drawing is whole.
  function ponerTanda(plan, donde, k) {
    if (!plan.tandas || !plan.tandas[k]) return;
    plan.cola.parentNode.insertBefore(plan.tandas[k], plan.cola);
    if (k === plan.tandas.length - 1) {
      var trozos = plan.trozos;
      donde.piezas = { defs: trozos.defs, grupo: trozos.grupo, piezas: trozos.piezas, nodos: plan.nodos };
    }
  }

  // The parsed plan put in place of the drawing on show.
  function aplicarPlan(plan, donde) {
    var trozos = plan.trozos;
    if (plan.entero !== undefined) {
      donde.piezas = null;
      donde.textContent = "";
      if (!plan.svg) return;
      donde.appendChild(plan.contenido);
      var grupoNuevo = plan.svg.lastElementChild;
      if (plan.tandas) return; // its pieces' list once the last batch is in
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
    var viejo = plan.viejo;
    atributos(trozos.raiz).forEach(function (par) {
      if (!/^(xmlns|role|aria-label)$/.test(par[0]) && viejo.getAttribute(par[0]) !== par[1]) {
        viejo.setAttribute(par[0], par[1]);
      }
    });
    var grupo = viejo.lastElementChild;
    reformarTanda(plan, donde, plan.reformas.length);
    plan.libres.forEach(function (indices) {
      indices.forEach(function (j) {
        grupo.removeChild(plan.previo.nodos[j]);
      });
    });
    var siguiente = grupo.firstChild;
    plan.nuevos.forEach(function (n) {
      if (n === siguiente) siguiente = siguiente.nextSibling;
      else grupo.insertBefore(n, siguiente);
    });
    donde.piezas = { defs: trozos.defs, grupo: trozos.grupo, piezas: trozos.piezas, nodos: plan.nuevos };
  }

  // The next cuantas of the plan's pieces reused by their shape set anew.
  // The record of the drawing on show follows, so that a newer plan, made
  // before this one is whole, reuses each piece by the markup it has now.
  function reformarTanda(plan, donde, cuantas) {
    var hasta = Math.min(plan.reformadas + cuantas, plan.reformas.length);
    for (var k = plan.reformadas; k < hasta; k++) {
      var i = plan.reformas[k];
      reformar(plan.nuevos[i], plan.previo.piezas[plan.origen[i]], plan.trozos.piezas[i]);
      plan.previo.piezas[plan.origen[i]] = plan.trozos.piezas[i];
    }
    plan.reformadas = hasta;
  }

  // A drawing with more new markup than this (about 400 nodes) is parsed in
  // one task and put in its box in another, each after the page drew a
  // frame: a 2,000-node list's drawing held the page a quarter of a second
  // to half a second in one task, and a step draws two (the step's and its
  // first stop's). A whole drawing goes in with its first kTanda pieces and
  // its last kCola, the rest in batches of kTanda, a frame each: styling and
  // laying out 10,000 SVG elements at once was 80-130 ms of one frame. Its
  // box says aria-busy until it is whole; its caption is already the new
  // one. A box has at most one drawing on its way: a newer one replaces it,
  // so a held key or a dragged slider parses only the last.
  var kDibujoGrande = 150000;
  var kTanda = 1000;
  var kCola = 64;
  var kReformas = 500;
  var kReformasMaximas = 1500; // pieces, about 500 nodes
  var enCamino = []; // {donde, etapas}: the boxes' drawings on their way, in the order asked

  function despuesDeUnMarco(tarea) {
    var hecha = false;
    var una = function () {
      if (hecha) return;
      hecha = true;
      setTimeout(tarea, 0);
    };
    requestAnimationFrame(una);
    setTimeout(una, 100); // a hidden tab draws no frames
  }

  var andando = false; // a task of enCamino's is waiting for its frame
  function seguirCamino() {
    var t = enCamino[0];
    andando = false;
    if (!t) return;
    var etapa = t.etapas.shift();
    if (!t.etapas.length) {
      enCamino.shift();
      t.donde.removeAttribute("aria-busy");
    }
    try {
      etapa();
    } finally {
      if (enCamino.length) {
        andando = true;
        despuesDeUnMarco(seguirCamino);
      }
    }
  }

  function ponerDibujo(svgTexto, textoAlternativo, donde, leyenda) {
    leyenda.textContent = textoAlternativo;
    enCamino = enCamino.filter(function (t) {
      return t.donde !== donde;
    });
    donde.removeAttribute("aria-busy");
    var plan = planear(svgTexto, donde);
    var aReformar = plan.reformas ? plan.reformas.length : 0;
    if (plan.marcado.length <= kDibujoGrande && aReformar <= kReformas) {
      parsearPlan(plan);
      aplicarPlan(plan, donde);
      return;
    }
    donde.setAttribute("aria-busy", "true");
    // Pieces moved along the chain are set anew kReformas a frame (a
    // thousand at once held the page 230-360 ms), before anything is
    // parsed: a plan that a newer one replaces leaves them reusable, and
    // no parsed piece unused.
    var etapas = [];
    for (var r = kReformas; r < aReformar; r += kReformas) {
      etapas.push(reformarTanda.bind(null, plan, donde, kReformas));
    }
    var parsearlo = function () {
      parsearPlan(plan, true);
    };
    var aplicarlo = function () {
      aplicarPlan(plan, donde);
    };
    if (plan.marcado.length > kDibujoGrande) {
      etapas.push(parsearlo, aplicarlo);
    } else {
      etapas.push(function () {
        parsearlo();
        aplicarlo();
      });
    }
    var piezas = plan.entero !== undefined && plan.trozos ? plan.trozos.piezas.length : 0;
    for (var k = 0; (k + 1) * kTanda < piezas - kCola; k++) {
      etapas.push(ponerTanda.bind(null, plan, donde, k));
    }
    enCamino.push({ donde: donde, etapas: etapas });
    if (!andando) {
      andando = true;
      despuesDeUnMarco(seguirCamino);
    }
  }

  // The engine draws each picture to the width of the box it goes in,
  // wrapping a long chain into rows; a box not shown gets the default.
  function anchoPara(donde) {
    var estilo = getComputedStyle(donde);
    var ancho = donde.clientWidth - parseFloat(estilo.paddingLeft) - parseFloat(estilo.paddingRight);
    return ancho > 0 ? Math.floor(ancho) : 0;
  }

  // Tells the engine the width of the box the next drawing goes in, and
  // keeps it with the box: a later width is compared with it (reajustar).
  function anchoDelDibujo(donde) {
    donde.anchoDibujado = anchoPara(donde);
    pagina.motor.ponerAncho(donde.anchoDibujado);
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
    anchoDelDibujo(dibujoLinea);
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
    // The line in words, for the ear: "enlacepr.cpp:57 |" is for the eye.
    pagina.lineaDicha = "línea " + p.linea + " de " + p.archivo + ": " + p.texto;
    if (anunciar) {
      anuncio.textContent = contadorLineas.textContent + ". " + pagina.lineaDicha + ". " + alternativaLinea.textContent;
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

  // Shown by the student: playing stops there. Shown by playing's own beat
  // (predecir.js moving through pagina.mostrar), it goes on.
  pagina.mostrar = function (i) {
    if (!avanzando) pausar();
    mostrarPaso(i);
  };

  function mostrarPaso(i) {
    var sesion = pagina.sesion;
    if (!sesion) return;
    var m = pagina.ultimoPaso();
    pagina.actual = Math.max(0, Math.min(i, m));
    anchoDelDibujo(dibujo);
    var p = sesion.paso(pagina.actual);
    var d = sesion.dibujoDelPaso(pagina.actual);
    llamada.textContent = p.llamada;
    devuelve.textContent = p.devuelve;
    devuelve.hidden = p.devuelve === "";
    ponerDibujo(d.svg, d.alternativa, dibujo, alternativa);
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
    // What a screen reader says on each step, once: the engine's words for
    // it (the call, its result and the caption, a node named by its value).
    pagina.llamadaDicha = p.llamadaDicha;
    anuncio.textContent = contador.textContent + ". " + d.dicho;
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

  // A new width of a drawing's box draws its drawing again, to fit: the
  // window's, or the page's scroll bar coming or going beside the two
  // columns. Each box is compared with the width its drawing was made for,
  // on its own: a hidden box (0 wide, as «Predecir» hides the step's drawing
  // at line level) keeps its drawing for when it shows again, while the line
  // view's still follows the window.
  function reajustar() {
    if (!pagina.sesion) return;
    var ancho = anchoPara(dibujo);
    if (ancho && ancho !== dibujo.anchoDibujado) {
      anchoDelDibujo(dibujo);
      var d = pagina.sesion.dibujoDelPaso(pagina.actual);
      if (d) ponerDibujo(d.svg, d.alternativa, dibujo, alternativa);
    }
    ancho = anchoPara(dibujoLinea);
    if (pagina.numParadas && ancho && ancho !== dibujoLinea.anchoDibujado) dibujarParada();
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
  if (typeof ResizeObserver === "function") {
    var observador = new ResizeObserver(reajustarLuego);
    observador.observe(dibujo);
    observador.observe(dibujoLinea);
  }
})();
