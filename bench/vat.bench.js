// The VAT of the largest company: tvaPeriode of a month and of the busiest whole year in Node,
// on both regimes, and the VAT view of that year in headless Chromium (route to the next painted
// frame). Medians of several runs. Targets: 10 ms for a month (the dashboard works out the
// current one at each display), 50 ms for a year, 200 ms for the view.

import { launch, ouvrirAvec, dessiner, median, mesurer } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D, SOC } from '../page/frame/state.js';
import { pad, uid } from '../page/frame/values.js';
import { totaux } from '../page/sales/documents.js';
import { tvaPeriode } from '../page/tax/vat.js';

const RUNS = 21;
const VUES = 7;
grandeSociete();
const annee = ANNEE_PLEINE;
// The generated documents carry no payments: each invoice of the year is paid in two halves,
// the second a month after the first. Payment records alone, without their entries: the VAT reads
// the payments, not the books, and the state stays within what the browser's store holds.
for (const d of D().docs) {
  if (!['facture', 'avoir', 'factf', 'avoirf'].includes(d.type) || !d.date.startsWith(String(annee))) continue;
  const moitie = Math.round(totaux(d).ttc * 50) / 100;
  const mois = Number(d.date.slice(5, 7));
  const suivant = mois === 12 ? d.date : `${annee}-${pad(mois + 1)}-${d.date.slice(8)}`;
  d.paie.push({ id: uid(), date: d.date, m: moitie, mode: 'Virement', ref: '', b: '' },
    { id: uid(), date: suivant, m: moitie, mode: 'Virement', ref: '', b: '' });
}

const temps = (f) => mesurer(f, RUNS);

const docs = D().docs.length;
const retenus = tvaPeriode(`${annee}-01-01`, `${annee}-12-31`).lignes.length;
console.log(`${docs} documents, ${retenus} retained over ${annee}`);
for (const regime of ['encaissement', 'debit']) {
  SOC().regime = regime;
  console.log(`tvaPeriode ${regime}, June ${annee}:  ${temps(() => tvaPeriode(`${annee}-06-01`, `${annee}-06-30`))}   target 10 ms`);
  console.log(`tvaPeriode ${regime}, year ${annee}:  ${temps(() => tvaPeriode(`${annee}-01-01`, `${annee}-12-31`))}   target 50 ms`);
}

SOC().regime = 'encaissement';
D().perTVA = { du: `${annee}-01-01`, au: `${annee}-12-31` };
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
const xs = [];
for (let i = 0; i < VUES; i++) {
  xs.push(await dessiner(page, 'tva'));
  await dessiner(page, 'plan');
}
console.log(`tva ${annee}: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
await browser.close();
