// «Predecir»: before each step, or each line of one program, the page asks
// where a pointer will point (or which line runs next), and grades the answer
// with the engine's record of the drawing that follows (s.registro,
// s.registroDeParada: nucleo/paradas.h). Every word about a list, the choices
// included, comes from those records; nothing here models a list. A classic
// script, loaded after the page's other scripts but inicio.js: it sets
// pagina.predecir to its hooks, and follows each step shown through
// pagina.alMostrar.
"use strict";

// Returns the hooks that enlace.js and trazar.js call: leer(clave, valor,
// enlace) for a link's keys, trazado(destino) once a trace ends,
// enlace(operaciones) for «Copiar enlace»; and mostrado(), for each step or
// stop shown.
function crearPredecir() {
  var $ = pagina.$;
  var api = {
    sesion: function () {
      return pagina.sesion;
    },
    actual: function () {
      return pagina.actual;
    },
    textoTrazado: function () {
      return pagina.textoTrazado;
    },
    mostrar: pagina.mostrar,
    mostrarParada: function (j) {
      pagina.mostrarParada(j, true);
    },
  };
  var kNiveles = { operaciones: "cada operación", lineas: "cada línea" };
  var kProgramas = ["enlacepr", "enlacecl"];

  // --- The controls, made here so that the page's HTML needs nothing ----

  function crear(etiqueta, atributos, texto) {
    var e = document.createElement(etiqueta);
    for (var a in atributos) e.setAttribute(a, atributos[a]);
    if (texto) e.textContent = texto;
    return e;
  }

  function grupoDeRadios(id, titulo, nombres, valores) {
    var g = crear("div", { id: id, role: "radiogroup", "aria-labelledby": id + "-titulo", class: "predecir-grupo" });
    g.appendChild(crear("span", { id: id + "-titulo", class: "predecir-titulo" }, titulo));
    nombres.forEach(function (n, i) {
      var l = crear("label");
      var r = crear("input", { type: "radio", name: id, value: valores[i] });
      l.appendChild(r);
      l.appendChild(document.createTextNode(" " + n));
      g.appendChild(l);
    });
    return g;
  }

  var caja = crear("div", { id: "predecir", class: "predecir" });
  var filaModo = crear("p", { class: "fila" });
  var etiquetaModo = crear("label");
  var modo = crear("input", { type: "checkbox", id: "predecir-modo", disabled: "", "aria-describedby": "predecir-ayuda" });
  etiquetaModo.appendChild(modo);
  etiquetaModo.appendChild(document.createTextNode(" Predecir"));
  filaModo.appendChild(etiquetaModo);
  filaModo.appendChild(
    crear(
      "span",
      { id: "predecir-ayuda", class: "ayuda" },
      " Antes de cada paso, o de cada línea, dices a dónde apuntará un puntero; la página te corrige " +
        "con lo que hizo el código de verdad."
    )
  );
  caja.appendChild(filaModo);
  var ajustes = crear("div", { id: "predecir-ajustes", class: "predecir-ajustes", hidden: "" });
  var grupoNivel = grupoDeRadios("predecir-nivel", "Qué predecir", [kNiveles.operaciones, kNiveles.lineas], ["operaciones", "lineas"]);
  var grupoPrograma = grupoDeRadios("predecir-programa", "Programa", kProgramas, kProgramas);
  ajustes.appendChild(grupoNivel);
  ajustes.appendChild(grupoPrograma);
  var marcador = crear("p", { class: "fila" });
  var puntos = crear("span", { id: "predecir-puntos", role: "status" });
  var botonResultado = crear("button", { type: "button", id: "predecir-copiar" }, "Copiar resultado");
  var resultadoCopiado = crear("span", { id: "predecir-copiado", role: "status" });
  var campoResultado = crear("input", { type: "text", readonly: "", hidden: "", "aria-label": "Tu resultado" });
  marcador.appendChild(puntos);
  marcador.appendChild(botonResultado);
  marcador.appendChild(campoResultado);
  marcador.appendChild(resultadoCopiado);
  ajustes.appendChild(marcador);
  caja.appendChild(ajustes);

  var ronda = crear("div", { id: "predecir-ronda", class: "predecir-ronda" });
  var pregunta = crear("div", {
    id: "predecir-pregunta",
    class: "predecir-pregunta",
    role: "group",
    "aria-labelledby": "predecir-que",
    "aria-describedby": "predecir-contexto",
    hidden: "",
  });
  var que = crear("p", { id: "predecir-que", class: "predecir-que" });
  var contexto = crear("p", { id: "predecir-contexto" });
  var opciones = crear("div", { class: "predecir-opciones" });
  pregunta.appendChild(que);
  pregunta.appendChild(contexto);
  pregunta.appendChild(opciones);
  var veredicto = crear("p", { id: "predecir-veredicto", class: "predecir-veredicto", role: "status" });
  ronda.appendChild(pregunta);
  ronda.appendChild(veredicto);

  // At the end of the step controls' bar, so that the steps' buttons, play
  // and the slider keep their rows above it.
  var mandosPasos = document.querySelector('#pasos [role="group"][aria-label="Pasos"]');
  mandosPasos.parentNode.appendChild(caja);
  var mandosLineas = $("con-lineas");
  // The jumps to each program's stops: at line level the round walks only
  // the chosen program's, and «Programa» picks it.
  var saltosLineas = [$("ir-a-enlacepr"), $("ir-a-enlacecl")];
  var siguiente = $("siguiente");
  var botonReproducir = $("reproducir");
  var deslizador = $("deslizador");
  var lineaSiguiente = $("linea-siguiente");
  var lineaAnterior = $("linea-anterior");
  var contadorLineas = $("contador-lineas");
  var vistaTexto = $("vista-texto");
  var anuncio = $("anuncio");
  var devuelve = $("devuelve");
  var figuraPaso = $("dibujo").closest("figure");
  var oculto = crear(
    "p",
    { id: "predecir-oculto", class: "aviso", hidden: "" },
    "El dibujo de este paso se ve cuando termina su llamada: sigue con «Línea siguiente»."
  );
  figuraPaso.parentNode.insertBefore(oculto, figuraPaso);

  // --- The round ---------------------------------------------------------

  var activo = false;
  var nivel = "operaciones";
  var programa = "enlacepr";
  var inicio = 0; // the round's start step
  var frontera = null; // the farthest place shown: a step, or {n, j} at line level
  var lugar = null; // the place on show at line level: {n, j}, j = k(n) for the call's end
  var sesionDelLugar = null; // the trace lugar is a place of
  var aciertos = 0;
  var preguntas = 0;
  var enCurso = null; // the question on show
  var propio = false; // while this file moves the page itself
  var intento = ""; // the step control last pressed: "siguiente" or ""
  var jugando = false; // while «Reproducir» makes its move
  var paradasCache = {};

  function sesion() {
    return api.sesion();
  }
  function ultimo() {
    return sesion() ? sesion().numPasos() - 1 : 0;
  }
  function registro(n, j) {
    var texto = j === undefined ? sesion().registro(n) : sesion().registroDeParada(n, j);
    return JSON.parse(texto);
  }

  // The chosen program's stops in call n: their indices among all its stops.
  var sesionDeLasParadas = null;
  function paradasDe(n) {
    if (sesion() !== sesionDeLasParadas) {
      sesionDeLasParadas = sesion();
      paradasCache = {};
    }
    var clave = programa + ":" + n;
    if (!paradasCache[clave]) {
      var todas = n > 0 ? sesion().numParadas(n) : 0;
      var propias = [];
      for (var j = 0; j < todas; j++) {
        if (sesion().parada(n, j).archivo === programa + ".cpp") propias.push(j);
      }
      paradasCache[clave] = propias;
    }
    return paradasCache[clave];
  }
  function fin(n) {
    return { n: n, j: paradasDe(n).length };
  }
  function comparar(a, b) {
    return a.n - b.n || a.j - b.j;
  }
  function esFin(l) {
    return l.j >= paradasDe(l.n).length;
  }

  function ponerPuntos() {
    puntos.textContent = "Aciertos: " + aciertos + " de " + preguntas;
  }

  // The question and the verdict go under the control that asks: the line
  // view's, or the steps' (also at line level for a call with no stops, whose
  // line view is hidden).
  function ponerRonda(ancla) {
    if (ronda.previousSibling !== ancla) ancla.parentNode.insertBefore(ronda, ancla.nextSibling);
  }

  function empezar(paso) {
    inicio = Math.max(0, Math.min(paso, ultimo()));
    aciertos = 0;
    preguntas = 0;
    retirar();
    veredicto.textContent = "";
    resultadoCopiado.textContent = "";
    campoResultado.hidden = true;
    ponerPuntos();
    grupoPrograma.hidden = nivel !== "lineas";
    ponerRonda(nivel === "lineas" ? mandosLineas : caja);
    if (nivel === "lineas") {
      frontera = fin(inicio);
      verLugar(fin(inicio));
    } else {
      frontera = inicio;
      verPaso(inicio);
    }
  }

  function encender(si) {
    activo = si;
    ajustes.hidden = !si;
    vistaTexto.hidden = si;
    ronda.hidden = !si;
    modo.checked = si;
    verSaltos();
    marcar();
    if (si) {
      empezar(api.actual());
    } else {
      retirar();
      veredicto.textContent = "";
      ocultarDibujo(false);
      if (sesion()) verPaso(api.actual());
    }
  }

  function verSaltos() {
    saltosLineas.forEach(function (b) {
      b.hidden = activo && nivel === "lineas";
    });
  }

  function marcar() {
    grupoNivel.querySelectorAll("input").forEach(function (r) {
      r.checked = r.value === nivel;
    });
    grupoPrograma.querySelectorAll("input").forEach(function (r) {
      r.checked = r.value === programa;
    });
  }

  // A new level or program: from the step on show if it was shown whole,
  // else from the one before, so that its call is asked again.
  function cambiar(nuevoNivel, nuevoPrograma) {
    var n = api.actual();
    var entero = nivel === "operaciones" || comparar(fin(n), frontera) <= 0;
    nivel = nuevoNivel;
    programa = nuevoPrograma;
    marcar();
    verSaltos();
    empezar(entero ? n : n - 1);
  }

  modo.addEventListener("change", function () {
    encender(modo.checked);
  });
  grupoNivel.addEventListener("change", function (e) {
    cambiar(e.target.value, programa);
  });
  grupoPrograma.addEventListener("change", function (e) {
    cambiar(nivel, e.target.value);
  });

  // --- Showing places ----------------------------------------------------

  function verPaso(n) {
    propio = true;
    try {
      api.mostrar(n);
    } finally {
      propio = false;
    }
    ocultarDibujo(false);
  }

  function ocultarDibujo(si) {
    figuraPaso.hidden = si;
    oculto.hidden = !si;
    if (si) devuelve.hidden = true;
    else devuelve.hidden = devuelve.textContent === "";
  }

  var apagar = pagina.apagar;

  // At line level: the step of place l, its stop in the chosen program or
  // its end, and the step's drawing only once its end has been shown.
  function verLugar(l) {
    lugar = l;
    sesionDelLugar = sesion();
    // The step is drawn once; each stop after that only moves the line view.
    if (api.actual() !== l.n) verPaso(l.n);
    var propias = paradasDe(l.n);
    var k = propias.length;
    var escondido = comparar(fin(l.n), frontera) > 0;
    ocultarDibujo(escondido);
    if (k) {
      var j = Math.min(l.j, k - 1);
      propio = true;
      try {
        api.mostrarParada(propias[j]);
      } finally {
        propio = false;
      }
      contadorLineas.textContent =
        "parada " + (j + 1) + " de " + k + " en " + programa + (l.j >= k ? ", la llamada terminó" : "");
      apagar(lineaAnterior, l.j === 0);
      apagar(lineaSiguiente, l.j >= k && l.n >= ultimo());
      anuncio.textContent = [
        contadorLineas.textContent,
        pagina.lineaDicha,
        $("alternativa-linea").textContent,
      ].join(". ");
    }
    if (escondido) {
      anuncio.textContent = [$("contador").textContent, pagina.llamadaDicha, anuncio.textContent].join(". ");
    }
    pagina.actualizarMandos(); // «Reproducir»: whether a stop is left to play
  }

  // --- Questions ---------------------------------------------------------

  function retirar() {
    enCurso = null;
    pregunta.hidden = true;
    opciones.textContent = "";
  }

  function textoDeParada(n, j) {
    var p = sesion().parada(n, j);
    return { archivo: String(p.archivo), linea: Number(p.linea), texto: String(p.texto).trim() };
  }

  // The question for a move from place desde to place hasta: A is the record
  // on show, B the one the move shows. Returns null when nothing is asked.
  function preguntaPara(desde, hasta) {
    var aEsParada, bEsParada, a, b, ctx;
    if (nivel === "operaciones") {
      a = registro(desde);
      b = registro(hasta);
      aEsParada = bEsParada = false;
      ctx = "Paso " + hasta + ": " + sesion().paso(hasta).llamada;
    } else {
      var propias = paradasDe(hasta.n);
      aEsParada = !esFin(desde);
      bEsParada = !esFin(hasta);
      a = aEsParada ? registro(desde.n, paradasDe(desde.n)[desde.j]) : registro(desde.n);
      b = bEsParada ? registro(hasta.n, propias[hasta.j]) : registro(hasta.n);
      if (aEsParada) {
        var t = textoDeParada(desde.n, paradasDe(desde.n)[desde.j]);
        ctx = "Se ejecuta la línea " + t.linea + " de " + t.archivo + ": " + t.texto;
      } else {
        ctx =
          "Paso " + hasta.n + ": " + sesion().paso(hasta.n).llamada + " Esta llamada no tiene paradas en " +
          programa + ": la pregunta es por la llamada entera.";
      }
    }
    if (a.repetidos) ctx += " Hay valores repetidos: cada nodo se nombra por su valor.";
    var sinQ = !bEsParada && b.qAparte;
    var antes = {};
    a.punteros.forEach(function (p, i) {
      antes[p[0]] = a.lugares[i].clave;
    });
    var x = -1;
    for (var i = 0; i < b.punteros.length && x === -1; i++) {
      var nombre = b.punteros[i][0];
      if (sinQ && nombre === "q") continue;
      if (antes[nombre] !== b.lugares[i].clave) x = i;
    }
    if (x === -1 && aEsParada && bEsParada) {
      var lineas = [];
      var vistas = {};
      paradasDe(hasta.n).forEach(function (j) {
        var t = textoDeParada(hasta.n, j);
        if (!vistas[t.linea]) {
          vistas[t.linea] = true;
          lineas.push(t);
        }
      });
      lineas.sort(function (u, v) {
        return u.linea - v.linea;
      });
      var nombres = lineas.map(function (t) {
        return "línea " + t.linea + ": " + t.texto;
      });
      var proxima = textoDeParada(hasta.n, paradasDe(hasta.n)[hasta.j]);
      var correcta = "línea " + proxima.linea + ": " + proxima.texto;
      return {
        que: "¿Cuál será la próxima línea?",
        contexto: ctx,
        opciones: nombres,
        correcta: correcta,
        frase: "La próxima parada es la " + correcta + ".",
      };
    }
    if (x === -1 && aEsParada) return null;
    if (x === -1) {
      var buscado = sinQ ? "raiz" : "q";
      b.punteros.forEach(function (p, i) {
        if (p[0] === buscado) x = i;
      });
    }
    var lugarB = b.lugares[x];
    return {
      que: "¿A dónde apuntará " + b.punteros[x][0] + "?",
      contexto: ctx,
      opciones: a.opciones,
      correcta: a.opciones.indexOf(lugarB.opcion) !== -1 ? lugarB.opcion : a.nuevo,
      frase: lugarB.frase,
    };
  }

  function esFinal(hasta) {
    return nivel === "operaciones" ? hasta >= ultimo() : hasta.n >= ultimo() && esFin(hasta);
  }

  function mostrarDestino(hasta) {
    frontera = hasta;
    if (nivel === "operaciones") verPaso(hasta);
    else verLugar(hasta);
  }

  function terminado() {
    return " Terminaste: " + aciertos + " de " + preguntas + ".";
  }

  // Asks for the move from desde to hasta, the move of the control boton;
  // the focus comes back to the control that asked: boton, or «Reproducir»
  // when playing made the move.
  function preguntar(desde, hasta, boton) {
    var p = preguntaPara(desde, hasta);
    var volver = jugando ? botonReproducir : boton;
    veredicto.textContent = "";
    if (!p) {
      ponerRonda(boton === lineaSiguiente ? mandosLineas : caja);
      mostrarDestino(hasta);
      veredicto.textContent =
        "Esta línea no mueve ningún puntero, y la llamada termina." + (esFinal(hasta) ? terminado() : "");
      if (!jugando) boton.focus();
      return;
    }
    ponerRonda(boton === lineaSiguiente ? mandosLineas : caja);
    // «Reproducir» would move on and show the answer.
    pagina.pausar();
    enCurso = { hasta: hasta, boton: boton, volver: volver, p: p };
    que.textContent = p.que;
    contexto.textContent = p.contexto;
    opciones.textContent = "";
    p.opciones.forEach(function (nombre) {
      var b = crear("button", { type: "button", class: "predecir-opcion" }, nombre);
      b.addEventListener("click", function () {
        responder(nombre);
      });
      opciones.appendChild(b);
    });
    pregunta.hidden = false;
    opciones.firstChild.focus();
  }

  function responder(elegida) {
    if (!enCurso) return;
    var c = enCurso;
    retirar();
    var bien = elegida === c.p.correcta;
    preguntas++;
    if (bien) aciertos++;
    mostrarDestino(c.hasta);
    ponerPuntos();
    veredicto.textContent =
      (bien ? "¡Bien! " : "No es así: elegiste «" + elegida + "». ") +
      c.p.frase +
      (esFinal(c.hasta) ? terminado() : "");
    c.volver.focus();
  }

  // --- Moves -------------------------------------------------------------

  // «Siguiente» (or →) from the frontier: the move that asks, at operation
  // level, or at line level into a call with no stops. True if it asked.
  function siguientePaso() {
    var n = api.actual();
    if (n >= ultimo()) return false;
    if (enCurso && enCurso.boton === siguiente) {
      opciones.firstChild.focus();
      return true;
    }
    if (nivel === "operaciones") {
      if (n !== frontera) return false;
      retirar();
      preguntar(n, n + 1, siguiente);
      return true;
    }
    if (comparar(lugar, fin(n)) === 0 && comparar(lugar, frontera) === 0 && paradasDe(n + 1).length === 0) {
      retirar();
      preguntar(lugar, fin(n + 1), siguiente);
      return true;
    }
    return false;
  }

  function lineaSiguientePulsada() {
    if (enCurso && enCurso.boton === lineaSiguiente) {
      opciones.firstChild.focus();
      return;
    }
    retirar();
    var l = lugar;
    var k = paradasDe(l.n).length;
    var hasta = l.j < k ? { n: l.n, j: l.j + 1 } : null;
    if (!hasta) {
      if (l.n >= ultimo()) return;
      hasta = { n: l.n + 1, j: 0 };
      if (paradasDe(l.n + 1).length === 0 && comparar(l, frontera) === 0) {
        preguntar(l, hasta, lineaSiguiente);
        return;
      }
    } else if (comparar(l, frontera) === 0) {
      preguntar(l, hasta, lineaSiguiente);
      return;
    }
    veredicto.textContent = "";
    if (comparar(hasta, frontera) > 0) frontera = hasta;
    verLugar(hasta);
  }

  function lineaAnteriorPulsada() {
    retirar();
    veredicto.textContent = "";
    if (lugar.j > 0) verLugar({ n: lugar.n, j: lugar.j - 1 });
  }

  var encendido = pagina.encendido;

  document.addEventListener(
    "click",
    function (e) {
      if (!activo || !sesion()) return;
      var boton = e.target.closest && e.target.closest("button");
      if (!boton) return;
      if (boton.id === "reproducir" && enCurso) {
        // Playing would show the answer: the question keeps the focus.
        e.stopImmediatePropagation();
        opciones.firstChild.focus();
      } else if (boton === siguiente && encendido(boton)) {
        intento = "siguiente";
        if (siguientePaso()) e.stopImmediatePropagation();
      } else if (/^(primero|anterior|ultimo)$/.test(boton.id)) {
        intento = "";
      } else if (nivel === "lineas" && (boton === lineaSiguiente || boton === lineaAnterior)) {
        e.stopImmediatePropagation();
        if (!encendido(boton)) return;
        if (boton === lineaSiguiente) lineaSiguientePulsada();
        else lineaAnteriorPulsada();
      }
    },
    true
  );

  // Inside the question the arrows, Home and End move between its choices;
  // elsewhere ← and → are the step and line buttons' moves, as on the page.
  window.addEventListener(
    "keydown",
    function (e) {
      if (!activo || !sesion() || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey || e.isComposing) return;
      var t = e.target;
      var botones = Array.prototype.slice.call(opciones.children);
      var i = botones.indexOf(t);
      if (i !== -1) {
        var a = { ArrowLeft: i - 1, ArrowUp: i - 1, ArrowRight: i + 1, ArrowDown: i + 1, Home: 0, End: botones.length - 1 }[e.key];
        if (a === undefined) return;
        e.preventDefault();
        e.stopImmediatePropagation();
        botones[(a + botones.length) % botones.length].focus();
        return;
      }
      // One step on along the slider is «Siguiente»'s move, and asks as it does.
      if (t === deslizador && (e.key === "ArrowRight" || e.key === "ArrowUp")) {
        e.preventDefault();
        e.stopImmediatePropagation();
        siguiente.click();
        return;
      }
      if (e.key !== "ArrowLeft" && e.key !== "ArrowRight") return;
      var atras = e.key === "ArrowLeft";
      if (nivel === "lineas" && t && t.closest && t.closest("#con-lineas, #figura-linea")) {
        e.preventDefault();
        e.stopImmediatePropagation();
        if (atras) lineaAnteriorPulsada();
        else if (encendido(lineaSiguiente)) lineaSiguientePulsada();
        return;
      }
      if (t && (t.tagName === "TEXTAREA" || t.tagName === "INPUT" || t.tagName === "SELECT")) return;
      if (t && t.closest && t.closest("#con-lineas, #figura-linea, [contenteditable]")) return;
      // A pane that scrolls sideways keeps its arrows, as on the page.
      var panel = t && t.closest ? t.closest(".desliza") : null;
      if (panel && panel.scrollWidth > panel.clientWidth + 1) return;
      intento = atras ? "" : "siguiente";
      if (!atras && siguientePaso()) {
        e.preventDefault();
        e.stopImmediatePropagation();
      }
    },
    true
  );

  // Playing makes the move «Siguiente» makes, or at line level the one of
  // «Línea siguiente» (of «Siguiente» in a call with no stops): over places
  // already shown it shows them, and from the frontier it asks, which pauses
  // it until «Reproducir» is pressed again.
  var reproducirDeLaPagina = pagina.reproducir;
  pagina.reproducir = {
    // A new trace, still being made, has no place yet: its stops are not
    // all known, and must not be read (paradasDe keeps what it reads).
    queda: function () {
      if (!activo || nivel !== "lineas" || !sesion() || sesionDelLugar !== sesion()) {
        return reproducirDeLaPagina.queda();
      }
      return !esFinal(lugar);
    },
    avanzar: function () {
      if (!activo || !sesion()) return reproducirDeLaPagina.avanzar();
      jugando = true;
      try {
        if (nivel === "lineas" && paradasDe(api.actual()).length) {
          lineaSiguientePulsada();
        } else {
          intento = "siguiente";
          if (!siguientePaso()) reproducirDeLaPagina.avanzar();
        }
      } finally {
        jugando = false;
      }
    },
  };

  // The hand-in line: the score and the exercise's link.
  botonResultado.addEventListener("click", function () {
    var linea = "Aciertos: " + aciertos + " de " + preguntas + " en " + location.href.split("#")[0] + "#" + enlace().join("&");
    campoResultado.value = linea;
    campoResultado.hidden = false;
    var aMano = function () {
      campoResultado.focus();
      campoResultado.select();
      resultadoCopiado.textContent = "Cópialo de aquí (Ctrl+C).";
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(linea).then(function () {
        resultadoCopiado.textContent = "Resultado copiado: pégalo donde entregues tu trabajo.";
      }, aMano);
    } else {
      aMano();
    }
  });

  function enlace(operaciones) {
    return [
      operaciones || pagina.textoEnElEnlace(api.textoTrazado()),
      "paso=" + inicio,
      "predecir=" + nivel,
      "programa=" + programa,
    ];
  }

  // --- Hooks -------------------------------------------------------------

  return {
    // After the page showed a step by its own controls: a free move, a jump,
    // or a move back; any question goes, and so does the verdict.
    mostrado: function () {
      if (!activo || propio) return;
      var n = api.actual();
      retirar();
      veredicto.textContent = "";
      if (nivel === "operaciones") {
        if (n > frontera) frontera = n;
      } else {
        var hasta = intento === "siguiente" ? { n: n, j: 0 } : fin(n);
        if (paradasDe(n).length === 0) hasta = fin(n);
        if (comparar(hasta, frontera) > 0) frontera = hasta;
        verLugar(hasta);
      }
      intento = "";
    },
    // A link's key: true if it is one of these, with enlaceLeido.fallo set
    // when its value is not one this page knows.
    leer: function (clave, valor, enlaceLeido) {
      if (clave === "predecir") {
        if (Object.prototype.hasOwnProperty.call(kNiveles, valor)) enlaceLeido.predecir = valor;
        else enlaceLeido.fallo = "su «predecir» no es «operaciones» ni «lineas»";
        return true;
      }
      if (clave === "programa") {
        if (kProgramas.indexOf(valor) !== -1) enlaceLeido.programa = valor;
        else enlaceLeido.fallo = "su «programa» no es «enlacepr» ni «enlacecl»";
        return true;
      }
      return false;
    },
    // A trace ended; destino is a link's, or null. A link with «predecir»
    // opens its round, one without turns the mode off; any trace starts a
    // new round.
    trazado: function (destino) {
      modo.disabled = false;
      if (destino && destino.predecir) {
        nivel = destino.predecir;
        programa = destino.programa || "enlacepr";
        marcar();
        if (activo) empezar(destino.paso);
        else {
          verPaso(destino.paso);
          encender(true);
        }
      } else if (destino) {
        if (activo) encender(false);
      } else if (activo) {
        empezar(api.actual());
      }
    },
    // The exercise's link while the mode is on, else null.
    enlace: function (operaciones) {
      return activo ? enlace(operaciones) : null;
    },
  };
}

pagina.predecir = crearPredecir();
pagina.alMostrar(function () {
  pagina.predecir.mostrado();
});
