// The reports, analytics and budget views of the largest company over its last whole year: their
// figures worked out in Node, then the views in headless Chromium, time from the route to the
// next painted frame; medians of several runs.
// The company's product and charge lines are spread over six sections and no section, and its
// budget has twenty lines. Target: 200 ms each.

import { launch, ouvrirAvec, dessiner, median, mesurer } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D, SOC } from '../page/frame/state.js';
import { rapport } from '../page/overview/reports.js';
import { analytique } from '../page/accounting/analytics.js';
import { lignesBudget } from '../page/accounting/budgets.js';

const RUNS = 9;
grandeSociete();
D().sections = Array.from({ length: 6 }, (_, i) => ({ id: `s${i}`, nom: `Chantier ${i + 1}` }));
const secs = [...D().sections.map((s) => s.id), ''];
let n = 0;
for (const e of D().ecr) for (const l of e.lignes) if (/^[67]/.test(l.c)) l.sec = secs[n++ % secs.length];
const racines = ['6', '61', '611', '6111', '612', '6121', '613', '6131', '614', '6147', '617', '6171', '6174', '7', '71', '711', '7111', '712', '7121', '7124'];
D().budgets = { [ANNEE_PLEINE]: Object.fromEntries(racines.map((c, i) => [c, 10000 * (i + 1)])) };
SOC().exercice = ANNEE_PLEINE;
const an = [`${ANNEE_PLEINE}-01-01`, `${ANNEE_PLEINE}-12-31`];
const etat = { ...S, prefs: { pA: { du: an[0], au: an[1] } } };

console.log(`in Node: rapport ${mesurer(() => rapport(ANNEE_PLEINE), RUNS)}, analytique ${mesurer(() => analytique(...an), RUNS)}, `
  + `lignesBudget ${mesurer(() => lignesBudget(ANNEE_PLEINE), RUNS)}`);

const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(etat), 'plan');
for (const vue of ['rapports', 'analytique', 'budget']) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  console.log(`${vue} ${ANNEE_PLEINE}: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
}
await browser.close();
