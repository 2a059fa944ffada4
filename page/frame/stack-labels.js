// On phones a stacked table shows each cell beside its column's label. One observer, installed
// before the body loads, gives every new cell of a stacked table the label of its column.
// Labels only show in the narrow layout, so they are given while it is in force and when it
// comes into force: wide screens with long ledgers pay nothing for them.

const etroit = matchMedia('(max-width: 600px)');

function etiqueter(table) {
  const tete = [];
  for (const th of table.rows[0]?.cells ?? []) {
    for (let k = 0; k < th.colSpan; k++) tete.push(th.textContent.trim());
  }
  for (const row of table.rows) {
    let col = 0;
    for (const cell of row.cells) {
      if (!cell.hasAttribute('data-l')) cell.setAttribute('data-l', tete[col] ?? '');
      col += cell.colSpan;
    }
  }
}

function etiqueterTout() {
  if (!etroit.matches) return;
  const tables = new Set();
  for (const td of document.querySelectorAll('table.stk td:not([data-l])')) tables.add(td.closest('table'));
  tables.forEach(etiqueter);
}

new MutationObserver(etiqueterTout).observe(document.documentElement, { childList: true, subtree: true });
etroit.addEventListener('change', etiqueterTout);
