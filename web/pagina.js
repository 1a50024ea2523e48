// The page around the engine. Every word and drawing about a list comes from
// the engine (motor.js, traza's own C++ core); this file only moves them onto
// the page, one step at a time. A classic script, no modules: the page must
// open from disk with a double click.
"use strict";

(function () {
  var $ = function (id) {
    return document.getElementById(id);
  };

  var campo = $("operaciones");
  var numeros = $("numeros");
  var marca = $("marca");
  var botonTrazar = $("trazar");
  var menu = $("ejemplos");
  var estado = $("estado");
  var problema = $("problema");
  var textoError = $("error");
  var irALaLinea = $("ir-a-la-linea");
  var aviso = $("aviso");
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
  var vistaTexto = $("vista-texto");
  var texto = $("texto");
  var seccionPasos = $("pasos");
  var anuncio = $("anuncio");
  var sinTrazar = $("sin-trazar");
  var listaDeOperaciones = $("lista-de-operaciones");
  var avisoEnlace = $("aviso-enlace");
  var botonCopiar = $("copiar-enlace");
  var campoEnlace = $("enlace");
  var enlaceCopiado = $("enlace-copiado");
  var botonRecuperar = $("recuperar");
  var faltan = typeof archivosQueFaltan === "object" ? archivosQueFaltan : [];

  var motor = null;
  var sesion = null;
  var actual = 0; // the step on show
  var tanda = 0; // bumped by every trace, so that an older one stops
  var lineaMala = 0;
  var textoTrazado = ""; // the operations of the trace on show
  var destino = null; // {paso, parada} to show once the trace ends (a link's)
  var codigos = {}; // operation name -> {pr, cl}, read once from the engine

  // How long one slice of tracing may hold the page, in milliseconds, and how
  // many lines one call into the engine traces at most.
  var kRebanada = 12;
  var kLineasPorLlamada = 50;

  // Yields to the browser, so that it can draw and answer between slices,
  // without the 4 ms that nested timers wait.
  var canal = new MessageChannel();
  var pendientes = [];
  canal.port1.onmessage = function () {
    var tarea = pendientes.shift();
    if (tarea) tarea();
  };
  function despues(tarea) {
    pendientes.push(tarea);
    canal.port2.postMessage(0);
  }

  function avisarFallo(quien, fallo) {
    estado.textContent = quien + ": " + (fallo && fallo.message ? fallo.message : String(fallo));
  }

  // --- The text field and its line numbers -------------------------------

  function contarLineas(valor) {
    var n = 1;
    for (var i = valor.indexOf("\n"); i !== -1; i = valor.indexOf("\n", i + 1)) n++;
    return n;
  }

  // The numbers beside the field are only those in view, redrawn as it
  // scrolls: 100,000 numbers laid out at once would hold the page for
  // seconds after a paste.
  var totalDeLineas = 1;
  var pila = document.createElement("span");
  pila.className = "pila";
  numeros.appendChild(pila);

  function numerar() {
    totalDeLineas = contarLineas(campo.value);
    alinear();
  }

  function altoDeLinea() {
    var estilo = getComputedStyle(campo);
    return parseFloat(estilo.lineHeight) || 1.5 * parseFloat(estilo.fontSize);
  }

  function alinear() {
    var alto = altoDeLinea();
    var primera = Math.floor(campo.scrollTop / alto);
    var ultima = Math.min(totalDeLineas, primera + Math.ceil(campo.clientHeight / alto) + 1);
    var partes = [];
    pila.textContent = "";
    for (var i = primera + 1; i <= ultima; i++) {
      if (i === lineaMala) {
        if (partes.length) pila.appendChild(document.createTextNode(partes.join("\n") + "\n"));
        partes = [];
        var m = document.createElement("mark");
        m.textContent = String(i);
        pila.appendChild(m);
        if (i < ultima) pila.appendChild(document.createTextNode("\n"));
      } else {
        partes.push(String(i));
      }
    }
    if (partes.length) pila.appendChild(document.createTextNode(partes.join("\n")));
    pila.style.transform = "translateY(" + (primera * alto - campo.scrollTop) + "px)";
    if (lineaMala) {
      var estilo = getComputedStyle(campo);
      var arriba = parseFloat(estilo.paddingTop) + parseFloat(estilo.borderTopWidth);
      marca.style.top = arriba + (lineaMala - 1) * alto - campo.scrollTop + "px";
      marca.style.height = alto + "px";
    }
  }

  // Marks line n (counted from 1) in the numbers and behind the text, and
  // scrolls the field to it.
  function marcarLinea(n) {
    lineaMala = n;
    marca.hidden = false;
    campo.scrollTop = Math.max(0, (n - 1) * altoDeLinea() - campo.clientHeight / 2);
    numerar();
  }

  function desmarcar() {
    if (!lineaMala) return;
    lineaMala = 0;
    marca.hidden = true;
    alinear();
    campo.removeAttribute("aria-invalid");
    campo.setAttribute("aria-describedby", "ayuda");
  }

  // Puts line n in view and selects it, for the student to mend.
  function irALinea(n) {
    var valor = campo.value;
    var inicio = 0;
    for (var i = 1; i < n; i++) {
      var salto = valor.indexOf("\n", inicio);
      if (salto === -1) break;
      inicio = salto + 1;
    }
    var fin = valor.indexOf("\n", inicio);
    if (fin === -1) fin = valor.length;
    campo.focus();
    campo.setSelectionRange(inicio, fin);
    var alto = altoDeLinea();
    var deseado = (n - 1) * alto - campo.clientHeight / 2;
    campo.scrollTop = Math.max(0, deseado);
    alinear();
  }

  // --- Steps -------------------------------------------------------------

  // The step and stop buttons are never really disabled: a disabled button
  // drops the keyboard's focus to the page's body, and a held Enter on
  // «Siguiente» would move on to another button. aria-disabled keeps them
  // focusable and says that they do nothing now.
  function apagar(boton, si) {
    if (si) boton.setAttribute("aria-disabled", "true");
    else boton.removeAttribute("aria-disabled");
  }

  function encendido(boton) {
    return boton.getAttribute("aria-disabled") !== "true";
  }

  // A click that does something only while the button is on.
  function alPulsar(boton, accion) {
    boton.addEventListener("click", function () {
      if (encendido(boton)) accion();
    });
  }

  function ultimoPaso() {
    return sesion ? sesion.numPasos() - 1 : 0;
  }

  function actualizarMandos() {
    var m = ultimoPaso();
    contador.textContent = "paso " + actual + " de " + m;
    apagar(botones.primero, !sesion || actual === 0);
    apagar(botones.anterior, !sesion || actual === 0);
    apagar(botones.siguiente, !sesion || actual >= m);
    apagar(botones.ultimo, !sesion || actual >= m);
    apagar(botonCopiar, !sesion);
  }

  function codigoDe(operacion) {
    if (!Object.prototype.hasOwnProperty.call(codigos, operacion)) {
      var c = motor.codigo(operacion);
      codigos[operacion] = { pr: String(c.pr), cl: String(c.cl) };
    }
    return codigos[operacion];
  }

  // The engine's SVG is parsed as XML, not as HTML, so nothing in it runs.
  var lector = new DOMParser();
  // Into the step's drawing, or into another (the line by line view's).
  function ponerDibujo(svgTexto, textoAlternativo, donde, leyenda) {
    donde = donde || dibujo;
    leyenda = leyenda || alternativa;
    var doc = lector.parseFromString(svgTexto, "image/svg+xml");
    var svg = doc.documentElement;
    donde.textContent = "";
    leyenda.textContent = textoAlternativo;
    if (!svg || svg.nodeName !== "svg") return;
    var nuevo = document.adoptNode(svg);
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
  var numParadas = 0;
  var pasoDeLasParadas = 0;
  var parada = 0;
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
    if (!fuentes[archivo]) fuentes[archivo] = motor.fuente(archivo).split("\n");
    return fuentes[archivo];
  }

  // The drawing of the stop on show, by the engine, to the line view's width.
  function dibujarParada() {
    motor.ponerAncho(anchoPara(dibujoLinea));
    var d = sesion.dibujoDeParada(pasoDeLasParadas, parada);
    ponerDibujo(d.svg, d.alternativa, dibujoLinea, alternativaLinea);
  }

  function mostrarParada(j, anunciar) {
    parada = Math.max(0, Math.min(j, numParadas - 1));
    var p = sesion.parada(pasoDeLasParadas, parada);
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

  function mostrarLineas(numero) {
    pasoDeLasParadas = numero;
    numParadas = sesion.numParadas(numero);
    conLineas.hidden = numParadas === 0;
    notaLineas.textContent = sesion.notaDeLineas(numero);
    if (numParadas) mostrarParada(0);
  }

  alPulsar(lineaAnterior, function () {
    mostrarParada(parada - 1, true);
  });
  alPulsar(lineaSiguiente, function () {
    mostrarParada(parada + 1, true);
  });

  function mostrar(i) {
    if (!sesion) return;
    var m = ultimoPaso();
    actual = Math.max(0, Math.min(i, m));
    motor.ponerAncho(anchoPara(dibujo));
    var p = sesion.paso(actual);
    llamada.textContent = p.llamada;
    devuelve.textContent = p.devuelve;
    devuelve.hidden = p.devuelve === "";
    ponerDibujo(p.svg, p.alternativa);
    if (p.operacion) {
      var c = codigoDe(p.operacion);
      codigoPr.textContent = c.pr;
      codigoCl.textContent = c.cl;
      codigo.hidden = false;
    } else {
      codigo.hidden = true;
    }
    mostrarLineas(p.numero);
    actualizarMandos();
    // What a screen reader says on each step: the same as the text beside it.
    anuncio.textContent = [contador.textContent, p.llamada, p.devuelve, p.alternativa]
      .filter(function (t) {
        return t !== "";
      })
      .join(". ");
    if (predecir) predecir.mostrado();
  }

  alPulsar(botones.primero, function () {
    mostrar(0);
  });
  alPulsar(botones.anterior, function () {
    mostrar(actual - 1);
  });
  alPulsar(botones.siguiente, function () {
    mostrar(actual + 1);
  });
  alPulsar(botones.ultimo, function () {
    mostrar(ultimoPaso());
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
      if (numParadas) mostrarParada(parada + (atras ? -1 : 1), true);
      return;
    }
    if (t && (t.tagName === "TEXTAREA" || t.tagName === "INPUT" || t.tagName === "SELECT")) return;
    if (t && t.closest && t.closest(".desliza, #con-lineas, [contenteditable]")) return;
    if (!sesion) return;
    e.preventDefault();
    mostrar(atras ? actual - 1 : actual + 1);
  });

  // --- Tracing -----------------------------------------------------------

  // A long trace goes in slices of whole lines, each laid out only when it
  // scrolls into view (content-visibility in estilo.css): tens of megabytes
  // of text in one block would hold the page for seconds. The slices join
  // into exactly the text that traza prints.
  var kTrozo = 1 << 16;
  function ponerTexto() {
    if (!sesion || !vistaTexto.open) return;
    var todo = sesion.salida();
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
  vistaTexto.addEventListener("toggle", ponerTexto);

  function ocupado(si) {
    seccionPasos.setAttribute("aria-busy", si ? "true" : "false");
  }

  function terminar() {
    ocupado(false);
    var error = sesion.error();
    var linea = sesion.lineaDelError();
    if (error) {
      textoError.textContent = error;
      problema.hidden = false;
      if (linea > 0) {
        irALaLinea.hidden = false;
        irALaLinea.textContent = "Ir a la línea " + linea;
        marcarLinea(linea);
        campo.setAttribute("aria-invalid", "true");
        campo.setAttribute("aria-describedby", "error ayuda");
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
    var m = ultimoPaso();
    estado.textContent = m === 1 ? "1 paso." : m + " pasos.";
    ponerTexto();
    var d = destino;
    destino = null;
    if (d) {
      mostrar(d.paso);
      if (d.parada > 0 && numParadas) mostrarParada(d.parada - 1, true);
    }
    if (predecir) predecir.trazado(d);
    actualizarMandos();
  }

  function trazar() {
    if (!motor) return;
    tanda++;
    var esta = tanda;
    if (sesion) sesion.delete();
    sesion = null;
    desmarcar();
    problema.hidden = true;
    textoError.textContent = "";
    aviso.hidden = true;
    sinTrazar.hidden = true;
    listaDeOperaciones.hidden = true;
    texto.textContent = "";
    textoTrazado = campo.value;
    numParadas = 0;
    conLineas.hidden = true;
    try {
      sesion = new motor.Sesion(campo.value);
    } catch (fallo) {
      ocupado(false);
      avisarFallo("motor", fallo);
      actualizarMandos();
      return;
    }
    ocupado(true);
    estado.textContent = "Trazando…";
    var primera = true;
    var rebanada = function () {
      if (esta !== tanda) return;
      var quedan = true;
      var desde = performance.now();
      try {
        do {
          quedan = sesion.avanzar(kLineasPorLlamada);
        } while (quedan && performance.now() - desde < kRebanada);
      } catch (fallo) {
        ocupado(false);
        avisarFallo("motor", fallo);
        return;
      }
      if (primera) {
        primera = false;
        mostrar(0);
      }
      if (quedan) {
        estado.textContent = "Trazando… " + ultimoPaso() + " pasos.";
        actualizarMandos();
        despues(rebanada);
      } else {
        terminar();
      }
    };
    rebanada();
  }

  botonTrazar.addEventListener("click", function () {
    destino = null;
    trazar();
  });
  irALaLinea.addEventListener("click", function () {
    if (sesion && sesion.lineaDelError() > 0) irALinea(sesion.lineaDelError());
  });

  var numeracionPendiente = false;
  campo.addEventListener("input", function () {
    desmarcar();
    nombrarElTexto();
    if (numeracionPendiente) return;
    numeracionPendiente = true;
    requestAnimationFrame(function () {
      numeracionPendiente = false;
      numerar();
    });
  });
  campo.addEventListener("scroll", alinear);
  // The numbers stay as tall as the field when the student resizes it.
  if (typeof ResizeObserver === "function") {
    new ResizeObserver(function () {
      numeros.style.height = campo.offsetHeight + "px";
      alinear();
    }).observe(campo);
  }
  window.addEventListener("resize", alinear);

  // A new width draws the step and the stop on show again, to fit it.
  var anchoVisto = anchoPara(dibujo);
  window.addEventListener("resize", function () {
    var ancho = anchoPara(dibujo);
    if (ancho === anchoVisto || !sesion) return;
    anchoVisto = ancho;
    motor.ponerAncho(ancho);
    var p = sesion.paso(actual);
    if (p) ponerDibujo(p.svg, p.alternativa);
    if (numParadas) dibujarParada();
  });

  // --- Examples ----------------------------------------------------------

  // embind may hand over a plain array or a vector with size() and get().
  function comoLista(v) {
    if (Array.isArray(v)) return v;
    var lista = [];
    for (var i = 0; i < v.size(); i++) lista.push(v.get(i));
    if (typeof v.delete === "function") v.delete();
    return lista;
  }

  var ejemplos = [];
  // Chosen by the page, never from the list, once the text is the student's own.
  var propias = document.createElement("option");
  propias.textContent = "Operaciones propias";
  propias.disabled = true;
  propias.hidden = true;
  function nombrarElTexto() {
    var e = ejemplos[menu.selectedIndex];
    if (e && e.texto !== campo.value) propias.selected = true;
  }

  // The student's own text that an example or a link replaced, back with
  // one press of «Recuperar mi texto»; an example's text, unchanged, is not
  // kept, so walking the menu with the arrows keeps the student's.
  var guardado = null;
  function reemplazarTexto(nuevo) {
    var viejo = campo.value;
    var esEjemplo = ejemplos.some(function (e) {
      return e.texto === viejo;
    });
    if (viejo.trim() !== "" && !esEjemplo && viejo !== nuevo) {
      guardado = viejo;
      botonRecuperar.hidden = false;
    }
    campo.value = nuevo;
    campo.scrollTop = 0;
    numerar();
  }

  menu.addEventListener("change", function () {
    var e = ejemplos[menu.selectedIndex];
    if (!e) return;
    reemplazarTexto(e.texto);
    destino = null;
    trazar();
  });

  // Typed over since, the field's text is kept in turn, so that no press
  // loses anything.
  botonRecuperar.addEventListener("click", function () {
    if (guardado === null) return;
    var recuperado = guardado;
    guardado = null;
    // The button may go away: the focus goes to the text it brought back.
    campo.focus();
    botonRecuperar.hidden = true;
    reemplazarTexto(recuperado);
    nombrarElTexto();
    destino = null;
    trazar();
  });

  // --- A link to a trace -------------------------------------------------

  // #operaciones=TEXT&paso=N&parada=M, each part encoded as a URI component.
  // Only the operations go into the field, and from there through the
  // engine's reader, as if typed; nothing else in the link is run.
  var kEnlaceMaximo = 1000000;

  function leerEnlace(fragmento) {
    if (fragmento.charAt(0) === "#") fragmento = fragmento.slice(1);
    if (fragmento === "") return null;
    if (fragmento.length > kEnlaceMaximo) {
      return { fallo: "es demasiado largo (" + fragmento.length + " caracteres; caben " + kEnlaceMaximo + ")" };
    }
    var enlace = { texto: null, paso: 0, parada: 0 };
    var partes = fragmento.split("&");
    for (var i = 0; i < partes.length; i++) {
      var igual = partes[i].indexOf("=");
      var clave = igual === -1 ? partes[i] : partes[i].slice(0, igual);
      var valor;
      try {
        valor = decodeURIComponent(igual === -1 ? "" : partes[i].slice(igual + 1));
      } catch (fallo) {
        return { fallo: "tiene un carácter mal escrito en «" + clave.slice(0, 20) + "»" };
      }
      if (clave === "operaciones") {
        enlace.texto = valor;
      } else if (clave === "paso" || clave === "parada") {
        if (!/^[0-9]{1,6}$/.test(valor)) {
          return { fallo: "su «" + clave + "» no es un número" };
        }
        enlace[clave] = Number(valor);
      } else if (predecir && predecir.leer(clave, valor, enlace)) {
        if (enlace.fallo) return { fallo: enlace.fallo };
      } else {
        return { fallo: "trae algo que esta página no conoce" };
      }
    }
    if (enlace.texto === null) return { fallo: "no trae operaciones" };
    return enlace;
  }

  function abrirEnlace(fragmento) {
    var enlace = leerEnlace(fragmento);
    if (!enlace) return false;
    if (enlace.fallo) {
      avisoEnlace.textContent = "Este enlace no se pudo leer: " + enlace.fallo + ". Aquí tienes la demostración.";
      avisoEnlace.hidden = false;
      reemplazarTexto(motor.demostracion());
      destino = null;
    } else {
      avisoEnlace.hidden = true;
      reemplazarTexto(enlace.texto);
      destino = enlace; // and predecir.js reads its own keys there
    }
    nombrarElTexto();
    trazar();
    return true;
  }

  function enlaceAqui() {
    var partes = ["operaciones=" + encodeURIComponent(textoTrazado), "paso=" + actual];
    if (predecir && predecir.enlace()) partes = predecir.enlace(partes[0]);
    else if (numParadas) partes.push("parada=" + (parada + 1));
    return location.href.split("#")[0] + "#" + partes.join("&");
  }

  alPulsar(botonCopiar, function () {
    var enlace = enlaceAqui();
    var largo = enlace.length - enlace.indexOf("#") - 1;
    if (largo > kEnlaceMaximo) {
      campoEnlace.hidden = true;
      enlaceCopiado.textContent =
        "Estas operaciones no caben en un enlace (" + largo + " caracteres; caben " + kEnlaceMaximo +
        "): comparte mejor el archivo con las operaciones.";
      return;
    }
    // The address bar shows it too, without a hashchange of its own.
    try {
      history.replaceState(null, "", enlace);
    } catch (fallo) {
      // a browser that keeps file:// addresses as they are
    }
    campoEnlace.value = enlace;
    campoEnlace.hidden = false;
    var aMano = function () {
      campoEnlace.focus();
      campoEnlace.select();
      enlaceCopiado.textContent = "Cópialo de aquí (Ctrl+C).";
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(enlace).then(function () {
        enlaceCopiado.textContent = "Enlace copiado: pégalo donde quieras.";
      }, aMano);
    } else {
      aMano();
    }
  });

  window.addEventListener("hashchange", function () {
    if (motor) abrirEnlace(location.hash);
  });

  // --- The two programs --------------------------------------------------

  // A program's script is added on first use, as a classic <script>: it
  // defines its factory (crearEnlacepr, crearEnlacecl) and nothing else.
  var cargas = {};
  function cargar(archivo, fabrica) {
    if (!cargas[archivo]) {
      cargas[archivo] = new Promise(function (listo, fallo) {
        if (typeof window[fabrica] === "function") return listo(window[fabrica]);
        var guion = document.createElement("script");
        guion.src = archivo;
        guion.onload = function () {
          if (typeof window[fabrica] === "function") listo(window[fabrica]);
          else fallo(new Error(archivo + " no define " + fabrica));
        };
        guion.onerror = function () {
          delete cargas[archivo];
          fallo(new Error("no se encontró " + archivo + " junto a esta página"));
        };
        document.body.appendChild(guion);
      });
    }
    return cargas[archivo];
  }

  function ejecutar(nombre, fabrica) {
    var boton = $("ejecutar-" + nombre);
    var salida = $("salida-" + nombre);
    var final = $("estado-" + nombre);
    var fallar = function (fallo) {
      final.textContent = nombre + ": " + (fallo && fallo.message ? fallo.message : String(fallo));
      boton.disabled = false;
    };
    boton.addEventListener("click", function () {
      boton.disabled = true;
      salida.textContent = "";
      salida.hidden = true;
      final.textContent = "Ejecutando…";
      var lineas = [];
      var hecho = false;
      // onExit comes once the program has written everything.
      var acabar = function (codigoDeSalida) {
        if (hecho) return;
        hecho = true;
        salida.textContent = lineas.join("\n");
        salida.hidden = false;
        final.textContent = "estado de salida " + codigoDeSalida;
        boton.disabled = false;
      };
      var opciones = {
        print: function (l) {
          lineas.push(l);
        },
        printErr: function (l) {
          lineas.push(l);
        },
        onExit: acabar
      };
      cargar(nombre + ".js", fabrica)
        .then(function (crear) {
          return crear(opciones);
        })
        .then(null, function (fallo) {
          if (fallo && fallo.name === "ExitStatus") acabar(fallo.status);
          else fallar(fallo);
        });
    });
  }
  ejecutar("enlacepr", "crearEnlacepr");
  ejecutar("enlacecl", "crearEnlacecl");

  // --- Start -------------------------------------------------------------

  // «Predecir» (predecir.js), if its script is there: it moves the page
  // through these, and hears of each step shown, link read and trace ended.
  var predecir =
    typeof crearPredecir === "function"
      ? crearPredecir({
          sesion: function () {
            return sesion;
          },
          actual: function () {
            return actual;
          },
          textoTrazado: function () {
            return textoTrazado;
          },
          mostrar: mostrar,
          mostrarParada: function (j) {
            mostrarParada(j, true);
          }
        })
      : null;

  // Without the engine nothing can be traced; the programs' buttons load
  // files of their own and still work.
  function sinMotor(porque) {
    estado.textContent =
      porque + ": sin él no se puede trazar. Los botones «Ejecutar enlacepr» y «Ejecutar " +
      "enlacecl» siguen funcionando. Vuelve a copiar la carpeta pagina entera.";
    ocupado(false);
  }

  if (typeof crearMotor !== "function") {
    sinMotor(
      faltan.indexOf("motor.js") !== -1
        ? "No se encontró el archivo motor.js junto a esta página"
        : "El archivo motor.js de esta página está dañado"
    );
    return;
  }
  estado.textContent = "Cargando…";

  crearMotor().then(
    function (m) {
      motor = m;
      try {
        ejemplos = comoLista(m.ejemplos()).map(function (e) {
          return { nombre: String(e.nombre), texto: String(e.texto) };
        });
      } catch (fallo) {
        ejemplos = [];
      }
      ejemplos.forEach(function (e) {
        var opcion = document.createElement("option");
        opcion.textContent = e.nombre;
        menu.appendChild(opcion);
      });
      menu.appendChild(propias);
      menu.disabled = ejemplos.length === 0;
      botonTrazar.disabled = false;
      if (!abrirEnlace(location.hash)) {
        campo.value = m.demostracion();
        numerar();
        trazar();
      }
    },
    function (fallo) {
      sinMotor("El archivo motor.js de esta página está dañado (" + (fallo && fallo.message ? fallo.message : String(fallo)) + ")");
    }
  );
})();
