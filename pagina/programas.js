// The two programs, enlacepr and enlacecl, run for real in the page: each
// button loads its program's script on first use and shows what it writes.
"use strict";

(function () {
  var $ = pagina.$;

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
        // Both demonstrations end with exit(1) on purpose, as their code says.
        final.textContent =
          "estado de salida " +
          codigoDeSalida +
          (codigoDeSalida === 1 ? ": la demostración termina siempre así, no es un error" : "");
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
})();
