// Lettering and controls over the largest company, whose sales invoices of its last whole year
// are then settled through the payment operations: most in one payment, some in two halves, a
// client's invoices of a month in one grouped settlement, a fifth left unpaid.
// In Node, median of several runs: lettrage and anomalies within 50 ms each. In headless
// Chromium, from the route to the next painted frame: the controls view and the general ledger
// of that year with its letters within 200 ms each.

import { median, mesurer, launch, ouvrirAvec, dessiner } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D, save } from '../page/frame/state.js';
import { addDays } from '../page/frame/values.js';
import { resteDoc } from '../page/sales/documents.js';
import { traiterPaiement, lot } from '../page/sales/payments.js';
import { lettrage } from '../page/accounting/lettering.js';
import { anomalies } from '../page/accounting/controls.js';

const RUNS = 21;
const VUES = 7;

grandeSociete();
const annee = ANNEE_PLEINE;
const banque = D().banques[0].id;
const factures = D().docs.filter((d) => d.type === 'facture' && d.etat === 'Validé' && d.date.startsWith(String(annee)));
const parLot = new Map();
factures.forEach((d, i) => {
  const date = addDays(d.date, 20);
  const paiement = (m, jour = date) => traiterPaiement(d, { date: jour, m, mode: 'Virement', ref: `VIR-${i}`, b: banque });
  if (i % 5 === 4) return;
  if (i % 5 === 3) {
    const cle = `${d.tiers}|${d.date.slice(0, 7)}`;
    parLot.set(cle, [...(parLot.get(cle) ?? []), d]);
  } else if (i % 5 === 2) {
    const moitie = Math.round(resteDoc(d) * 50) / 100;
    paiement(moitie);
    paiement(resteDoc(d), addDays(date, 15));
  } else paiement(resteDoc(d));
});
let lots = 0;
for (const docs of parLot.values()) {
  if (docs.length < 2) continue;
  const rows = docs.map((d) => ({ d, m: resteDoc(d) }));
  const total = rows.reduce((s, r) => s + Math.round(r.m * 100), 0) / 100;
  lot(rows, { date: addDays(docs.at(-1).date, 25), b: banque, mode: 'Virement', ref: `REM-${++lots}`, total });
}
save(true);

const temps = (f) => mesurer(f, RUNS);

const lettres = lettrage();
const texte = JSON.stringify(S);
console.log(`${D().ecr.length} entries, ${factures.length} invoices of ${annee}, ${lots} grouped settlements, ${lettres.size} lettered lines, `
  + `${anomalies().length} findings, ${texte.length} characters`);
console.log(`lettrage:  ${temps(lettrage)}   target 50 ms`);
console.log(`anomalies: ${temps(anomalies)}   target 50 ms`);

const etat = JSON.parse(texte);
const periode = { du: `${annee}-01-01`, au: `${annee}-12-31` };
etat.prefs = { pG: periode };
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(etat), 'plan');
const fmt = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;
for (const vue of ['controles', 'grandlivre', 'lettrer']) {
  const xs = [];
  for (let i = 0; i < VUES; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  console.log(`${vue}${vue === 'grandlivre' ? ` ${annee} with its letters` : ''}: ${fmt(xs)}${vue === 'lettrer' ? '' : '   target 200 ms'}`);
}
await browser.close();
