// The reminders: the aged balance of unpaid client invoices, the invoices to remind and their letter.

import { esc, fmt, dfr, today } from '../frame/values.js';
import { act, table, imprimer } from '../frame/toolkit.js';
import { V, head } from '../frame/shell.js';
import { tiersOf } from './documents.js';
import { AGES, aRelancer, balanceAgee } from './reminders.js';
import { lettreHTML } from './reminder-print.js';

export const lettreRelance = (d, retard) => imprimer(lettreHTML(d, retard));

function balance(factures) {
  const { rows, pied, total } = balanceAgee(factures);
  const cols = [
    { l: 'Client', k: 'nom' },
    ...AGES.map(([l], i) => ({ l, n: 1, f: (r) => fmt(r.cols[i]) })),
    { l: 'Total', n: 1, f: (r) => fmt(r.total) },
  ];
  return `<div class="card"><h3>Balance âgée</h3>${table(cols, rows, { foot: ['Total', ...pied.map(fmt), fmt(total)] })}</div>`;
}

function aRelancerTable(factures) {
  const lettre = (f) => (f.retard > 0
    ? `<button type="button" class="s" data-a="${act(() => lettreRelance(f.d, f.retard))}">Lettre de relance</button>` : '');
  return '<div class="card"><h3>Factures à relancer</h3>' + table([
    { l: 'Facture', f: (f) => f.d.num }, { l: 'Client', f: (f) => tiersOf(f.d.tiers).nom }, { l: 'Échéance', f: (f) => dfr(f.d.ech) },
    { l: 'Retard', f: (f) => (f.retard > 0 ? `${f.retard} j` : '—') }, { l: 'Reste dû', n: 1, f: (f) => fmt(f.reste) },
    { l: '', h: lettre },
  ], factures, { empty: 'Tout est encaissé.' }) + '</div>';
}

function vueRelances() {
  const factures = aRelancer();
  return head('Relances et balance âgée', esc(`Factures clients non soldées au ${dfr(today())}`))
    + (factures.length ? balance(factures) : '') + aRelancerTable(factures);
}

V.relances = { t: 'Relances', r: vueRelances, menu: ['Ventes', 8] };
