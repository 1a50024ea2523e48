// A link to a trace: #operaciones=TEXT&paso=N&parada=M, each part encoded as
// a URI component. Opening one puts its operations in the field and traces
// them, as if typed, and then shows its step and stop; nothing else in the
// link is run. «Copiar enlace» makes the link to what is on show.
"use strict";

(function () {
  var $ = pagina.$;
  var avisoEnlace = $("aviso-enlace");
  var botonCopiar = $("copiar-enlace");
  var campoEnlace = $("enlace");
  var enlaceCopiado = $("enlace-copiado");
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
      } else if (pagina.predecir && pagina.predecir.leer(clave, valor, enlace)) {
        if (enlace.fallo) return { fallo: enlace.fallo };
      } else {
        return { fallo: "trae algo que esta página no conoce" };
      }
    }
    if (enlace.texto === null) return { fallo: "no trae operaciones" };
    return enlace;
  }

  // Opens the link in fragmento, if it holds one: false if it is empty.
  pagina.abrirEnlace = function (fragmento) {
    var enlace = leerEnlace(fragmento);
    if (!enlace) return false;
    if (enlace.fallo) {
      avisoEnlace.textContent =
        "Este enlace no se pudo leer: " + enlace.fallo + ". Aquí tienes la demostración.";
      avisoEnlace.hidden = false;
      pagina.reemplazarTexto(pagina.motor.demostracion());
      pagina.destino = null;
    } else {
      avisoEnlace.hidden = true;
      pagina.reemplazarTexto(enlace.texto);
      pagina.destino = enlace; // and predecir.js reads its own keys there
    }
    pagina.nombrarElTexto();
    pagina.trazar();
    return true;
  };

  // A lone surrogate (half of a UTF-16 pair, which a paste can leave) has no
  // place in an address: it goes as U+FFFD, as the engine read it.
  var kMitad = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
  pagina.textoEnElEnlace = function (texto) {
    return "operaciones=" + encodeURIComponent(texto.replace(kMitad, "\uFFFD"));
  };

  function enlaceAqui() {
    var partes = [pagina.textoEnElEnlace(pagina.textoTrazado), "paso=" + pagina.actual];
    if (pagina.predecir && pagina.predecir.enlace()) partes = pagina.predecir.enlace(partes[0]);
    else if (pagina.numParadas) partes.push("parada=" + (pagina.parada + 1));
    return location.href.split("#")[0] + "#" + partes.join("&");
  }

  pagina.alPulsar(botonCopiar, function () {
    // An earlier click's message must not stand for this one while the clipboard answers.
    enlaceCopiado.textContent = "";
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
    // kMitad is global: test() would move its lastIndex.
    var mitades = (pagina.textoTrazado.match(kMitad) || []).length;
    var nota = mitades
      ? " El texto tenía " + (mitades === 1 ? "un carácter partido" : mitades + " caracteres partidos") +
        " (la mitad de un par UTF-16, que deja a veces un pegado): en el enlace " +
        (mitades === 1 ? "va" : "van") + " como �, como los leyó la traza."
      : "";
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(enlace).then(function () {
        enlaceCopiado.textContent = "Enlace copiado: pégalo donde quieras." + nota;
      }, function () {
        aMano();
        enlaceCopiado.textContent += nota;
      });
    } else {
      aMano();
      enlaceCopiado.textContent += nota;
    }
  });

  window.addEventListener("hashchange", function () {
    if (pagina.motor) pagina.abrirEnlace(location.hash);
  });
})();
