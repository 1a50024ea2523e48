// What the two benchmark scripts, medir.mjs and medir-lineas.mjs, share: the
// script they trace and how they sum up their runs.

export const mediana = (xs) => {
  const o = [...xs].sort((a, b) => a - b);
  return o.length % 2 ? o[(o.length - 1) / 2] : (o[o.length / 2 - 1] + o[o.length / 2]) / 2;
};

// cuantas operations of every kind that builds or walks the list, from a
// fixed seed, so that every run traces the same script.
export function guionDeMedida(cuantas) {
  let semilla = 12345;
  const azar = (n) => {
    semilla = (semilla * 1103515245 + 12345) % 2147483648;
    return semilla % n;
  };
  const operaciones = ["insPrimero", "insUltimo", "insUltimo", "loEncuentro", "loBorramos"];
  const lineas = [];
  for (let i = 0; i < cuantas; i++) {
    const op = operaciones[azar(operaciones.length)];
    lineas.push(`${op} ${azar(200) - 100}`);
  }
  return lineas.join("\n") + "\n";
}
