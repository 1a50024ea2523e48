// A student's walk through a traced script, for the memory test and its
// script: «Siguiente» pressed step after step, then «Línea siguiente» stop
// after stop, each click in the page and a frame drawn after it, as a held
// key would.
export async function recorrerPasos(p, cuantos) {
  await p.evaluar(() => pagina.mostrar(0));
  for (let hechos = 0; hechos < cuantos; ) {
    // In rounds of 20, so that no script run outlasts the driver's 30 s, even on a slow machine.
    hechos += await p.evaluar(async (n) => {
      const boton = document.getElementById("siguiente");
      let k = 0;
      for (; k < n && boton.getAttribute("aria-disabled") !== "true"; k++) {
        boton.click();
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      }
      return k || n;
    }, Math.min(20, cuantos - hechos));
  }
}

// cuantas line stops: from the first step that has them, on to the next
// such step when one step's stops end. Returns how many were shown.
export async function recorrerParadas(p, cuantas) {
  await p.evaluar(() => {
    let i = 0;
    while (i < pagina.ultimoPaso() && !pagina.sesion.numParadas(pagina.sesion.paso(i).numero)) i++;
    pagina.mostrar(i);
  });
  let hechas = 1;
  while (hechas < cuantas) {
    const k = await p.evaluar(async (n) => {
      const boton = document.getElementById("linea-siguiente");
      let k = 0;
      for (; k < n; k++) {
        if (boton.getAttribute("aria-disabled") === "true") {
          // On to the next step with stops, whose first stop counts as one.
          let i = pagina.actual + 1;
          while (i <= pagina.ultimoPaso() && !pagina.sesion.numParadas(pagina.sesion.paso(i).numero)) i++;
          if (i > pagina.ultimoPaso()) break;
          pagina.mostrar(i);
        } else {
          boton.click();
        }
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      }
      return k;
    }, Math.min(25, cuantas - hechas));
    if (!k) break;
    hechas += k;
  }
  return hechas;
}
