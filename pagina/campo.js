// The operations field: its line numbers, the band on a line that went
// wrong, the examples' menu, and the student's own text, which no example or
// link loses (it comes back with «Recuperar mi texto»).
"use strict";

(function () {
  var $ = pagina.$;
  var campo = $("operaciones");
  var numeros = $("numeros");
  var marca = $("marca");
  var menu = $("ejemplos");
  var botonRecuperar = $("recuperar");
  var lineaMala = 0;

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
  pagina.marcarLinea = function (n) {
    lineaMala = n;
    marca.hidden = false;
    campo.scrollTop = Math.max(0, (n - 1) * altoDeLinea() - campo.clientHeight / 2);
    numerar();
    campo.setAttribute("aria-invalid", "true");
    campo.setAttribute("aria-describedby", "error ayuda");
  };

  pagina.desmarcar = function () {
    if (!lineaMala) return;
    lineaMala = 0;
    marca.hidden = true;
    alinear();
    campo.removeAttribute("aria-invalid");
    campo.setAttribute("aria-describedby", "ayuda");
  };

  // Puts line n in view and selects it, for the student to mend.
  pagina.irALinea = function (n) {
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
    campo.scrollTop = Math.max(0, (n - 1) * altoDeLinea() - campo.clientHeight / 2);
    alinear();
  };

  var numeracionPendiente = false;
  campo.addEventListener("input", function () {
    pagina.desmarcar();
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

  // --- Examples and the student's own text ------------------------------

  // Chosen by the page, never from the list, once the text is the student's own.
  var propias = document.createElement("option");
  propias.textContent = "Operaciones propias";
  propias.disabled = true;
  propias.hidden = true;
  function nombrarElTexto() {
    var e = pagina.ejemplos[menu.selectedIndex];
    if (e && e.texto !== campo.value) propias.selected = true;
  }
  pagina.nombrarElTexto = nombrarElTexto;

  pagina.ponerEjemplos = function () {
    pagina.ejemplos.forEach(function (e) {
      var opcion = document.createElement("option");
      opcion.textContent = e.nombre;
      menu.appendChild(opcion);
    });
    menu.appendChild(propias);
    menu.disabled = pagina.ejemplos.length === 0;
  };

  function esEjemplo(texto) {
    return pagina.ejemplos.some(function (e) {
      return e.texto === texto;
    });
  }

  // The student's own text that an example or a link replaced, back with
  // one press of «Recuperar mi texto»; an example's text, unchanged, is not
  // kept, so walking the menu with the arrows keeps the student's.
  var guardado = null;
  pagina.reemplazarTexto = function (nuevo) {
    var viejo = campo.value;
    if (viejo.trim() !== "" && !esEjemplo(viejo) && viejo !== nuevo) {
      guardado = viejo;
      botonRecuperar.hidden = false;
    }
    campo.value = nuevo;
    campo.scrollTop = 0;
    numerar();
  };
  pagina.numerar = numerar;

  menu.addEventListener("change", function () {
    var e = pagina.ejemplos[menu.selectedIndex];
    if (!e) return;
    pagina.reemplazarTexto(e.texto);
    pagina.destino = null;
    pagina.trazar();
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
    pagina.reemplazarTexto(recuperado);
    nombrarElTexto();
    // The student's text is back: the notice of the link that replaced it goes.
    $("aviso-enlace").hidden = true;
    pagina.destino = null;
    pagina.trazar();
  });

  // What the student types is kept in this browser, for this page, and
  // offered back with «Recuperar mi texto» after a reload; an example's
  // text, or a link's, is not the student's and is not kept.
  var kGuardado = "enlace:operaciones:" + location.pathname;
  function almacen() {
    try {
      return window.localStorage;
    } catch (fallo) {
      return null; // storage turned off: nothing is kept
    }
  }
  var guardarPendiente = 0;
  function guardar() {
    guardarPendiente = 0;
    var a = almacen();
    if (!a) return;
    try {
      if (campo.value.trim() === "" || esEjemplo(campo.value)) a.removeItem(kGuardado);
      else a.setItem(kGuardado, campo.value);
    } catch (fallo) {
      // full: the text stays in the field, unkept
    }
  }
  campo.addEventListener("input", function () {
    clearTimeout(guardarPendiente);
    guardarPendiente = setTimeout(guardar, 300);
  });
  window.addEventListener("pagehide", function () {
    if (guardarPendiente) {
      clearTimeout(guardarPendiente);
      guardar();
    }
  });

  // At the start, once the field holds the demonstration or a link's text.
  pagina.ofrecerGuardado = function () {
    var a = almacen();
    var viejo = null;
    try {
      viejo = a ? a.getItem(kGuardado) : null;
    } catch (fallo) {
      viejo = null;
    }
    if (viejo === null || viejo === campo.value || viejo.trim() === "") return;
    guardado = viejo;
    botonRecuperar.hidden = false;
  };
})();
