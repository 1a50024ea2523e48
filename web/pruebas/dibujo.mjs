// What a step's picture says, read two ways: from native traza's text diagram
// and from the SVG on the page, by where each arrow really ends. The tests
// compare the two.

// A name in a diagram, a called function's with it: "p (de setProx)".
const kNombre = "\\w+(?: \\(de \\w+\\))?";

// The text diagram of one step: the values of the chain, in order, and the
// node each label points at (its index from 0), or "liberado", "fuera" (a
// live node outside the chain) or "null".
export function leerTexto(paso) {
  const lineas = paso.split("\n");
  const valores = [];
  const destinos = {};
  for (let i = 0; i < lineas.length; i++) {
    const linea = lineas[i];
    if (!/^[ v]*v[ v]*$/.test(linea)) continue;
    const cajas = lineas[i + 1];
    const primero = valores.length;
    const inicios = [];
    for (const m of cajas.matchAll(/\[(-?\d+)\|[*/]\]/g)) {
      inicios.push([m.index, m.index + m[0].length]);
      valores.push(Number(m[1]));
    }
    for (let c = linea.indexOf("v"); c !== -1; c = linea.indexOf("v", c + 1)) {
      const nodo = inicios.findIndex(([desde, hasta]) => c >= desde && c < hasta);
      if (nodo === -1) throw new Error(`an arrow at column ${c} points at no box:\n${paso}`);
      let arriba = i - 1;
      while (arriba >= 0 && lineas[arriba][c] === "|") arriba--;
      // Names joined by commas, a called function's with it: "raiz,p (de loEncuentro)".
      const nombres = new RegExp(`^${kNombre}(?:,${kNombre})*`).exec(lineas[arriba].slice(c))[0];
      for (const nombre of nombres.split(",")) destinos[nombre] = primero + nodo;
    }
  }
  // raiz, q and resultado, and at a stop of traza --lineas the function's own (p,
  // p (de setProx)); the pointers to one node apart from the chain share its line
  // (q,p = liberado).
  const nombre = "(?:raiz|q|resultado|p(?: \\(de \\w+\\))?)";
  const apartes = new RegExp(`\\b(${nombre}(?:,${nombre})*) = (null|liberado|fuera)\\b`, "g");
  for (const m of paso.matchAll(apartes)) for (const n of m[1].split(",")) destinos[n] = m[2];
  return { valores, destinos };
}

// The same, read in the page from the SVG on show: each label's arrow is
// followed to the box that holds its end point. pagina is a tab of comun.mjs's
// engines.
export function leerSvg(pagina, donde = "#dibujo svg") {
  return pagina.evaluar((donde) => {
    const svg = document.querySelector(donde);
    if (!svg) return null;
    const punto = (linea) => {
      const p = svg.createSVGPoint();
      p.x = linea.x2.baseVal.value;
      p.y = linea.y2.baseVal.value;
      return p.matrixTransform(linea.getScreenCTM());
    };
    const dentro = (p, caja) => {
      const r = caja.getBoundingClientRect();
      return p.x >= r.left - 2 && p.x <= r.right + 2 && p.y >= r.top - 2 && p.y <= r.bottom + 2;
    };
    const nodos = [...svg.querySelectorAll("g.nodo")];
    const liberados = [...svg.querySelectorAll("g.liberado")];
    const fueras = [...svg.querySelectorAll("g.fuera")];
    const valores = nodos.map((g) => Number(g.querySelector("text").textContent));
    const destinos = {};
    for (const g of svg.querySelectorAll("g.puntero")) {
      const nombres = g.querySelector("text").textContent.trim().split(",");
      const fin = punto(g.querySelector("line.flecha"));
      let destino = nodos.findIndex((n) => dentro(fin, n.querySelector("rect")));
      if (destino === -1 && liberados.some((l) => dentro(fin, l.querySelector("rect")))) {
        destino = "liberado";
      }
      if (destino === -1 && fueras.some((f) => dentro(fin, f.querySelector("rect")))) {
        destino = "fuera";
      }
      if (destino === -1) destino = `nowhere (${Math.round(fin.x)}, ${Math.round(fin.y)})`;
      for (const nombre of nombres) destinos[nombre] = destino;
    }
    for (const t of svg.querySelectorAll("text.nulo")) {
      for (const m of t.textContent.matchAll(/\b(raiz|q|resultado|p) = null/g)) destinos[m[1]] = "null";
    }
    const textos = [...svg.querySelectorAll("text")].map((t) => t.textContent);
    return { valores, destinos, textos, liberados: liberados.length, fueras: fueras.length };
  }, donde);
}
