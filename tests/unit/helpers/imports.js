// Files as spreadsheets write them, for the imports' tests.

// A French spreadsheet's export of `n` clients: byte-order mark, ";" between cells, CR LF
// between rows, quotes around a cell that holds a separator, a quote or a line break.
export function clientsTableur(n, ligne = () => undefined) {
  const cellule = (c) => (/[;"\n]/.test(c) ? `"${c.replace(/"/g, '""')}"` : c);
  const rows = [['Code', 'Nom', 'ICE', 'IF', 'Adresse', 'Ville', 'Téléphone', 'E-mail', 'Délai']];
  for (let i = 1; i <= n; i++) {
    const base = [`CL${String(i).padStart(4, '0')}`, `Client n° ${i}; Fils & Cie`, String(100000000000000 + i), String(4000000 + i),
      `${i}, avenue Hassan II`, i % 2 ? 'Casablanca' : 'Fès', `0522 ${String(i).padStart(6, '0')}`, `client${i}@exemple.ma`, '60'];
    rows.push(ligne(i, base) ?? base);
  }
  return '\uFEFF' + rows.map((r) => r.map(cellule).join(';')).join('\r\n') + '\r\n';
}

// Bytes of a text as a file gives them to the page.
export const octets = (texte, encodage = 'utf8') => {
  const b = Buffer.from(texte, encodage);
  return b.buffer.slice(b.byteOffset, b.byteOffset + b.length);
};
