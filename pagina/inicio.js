// The page's start, the last of its scripts: loads the engine, fills the
// examples' menu, and traces the link the page was opened with, or the
// demonstration.
"use strict";

(function () {
  var $ = pagina.$;
  var estado = $("estado");
  var campo = $("operaciones");
  var faltan = typeof archivosQueFaltan === "object" ? archivosQueFaltan : [];

  // Without the engine nothing can be traced; the programs' buttons load
  // files of their own and still work.
  function sinMotor(porque) {
    estado.textContent =
      porque + ": sin él no se puede trazar. Los botones «Ejecutar enlacepr» y «Ejecutar " +
      "enlacecl» siguen funcionando. Vuelve a copiar la carpeta pagina entera.";
    pagina.ocupado(false);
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
      pagina.motor = m;
      try {
        pagina.ejemplos = pagina.comoLista(m.ejemplos()).map(function (e) {
          return { nombre: String(e.nombre), texto: String(e.texto) };
        });
      } catch (fallo) {
        pagina.ejemplos = [];
      }
      pagina.ponerEjemplos();
      $("trazar").disabled = false;
      if (!pagina.abrirEnlace(location.hash)) {
        campo.value = m.demostracion();
        pagina.numerar();
        pagina.trazar();
      }
      pagina.ofrecerGuardado();
    },
    function (fallo) {
      sinMotor(
        "El archivo motor.js de esta página está dañado (" +
          (fallo && fallo.message ? fallo.message : String(fallo)) +
          ")"
      );
    }
  );
})();
