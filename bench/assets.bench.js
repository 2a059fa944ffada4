// The register of fixed assets of the largest company given 200 assets of every kind (straight-
// line and declining, some disposed of), with the year's depreciation posted: its plans worked
// out in Node, and the view in headless Chromium, from the route to the next painted frame.
// Medians of several runs. Target: 200 ms for the view.

import { launch, ouvrirAvec, dessiner, median, mesurer } from './browser.js';
import { grandeSociete } from './generate.js';
import { S, D, SOC } from '../page/frame/state.js';
import { pad } from '../page/frame/values.js';
import { dotations, plan, immosDuRegistre } from '../page/assets/assets.js';

const RUNS = 21;
const VUES = 7;
const N = 200;
grandeSociete();
const annee = SOC().exercice;
const COMPTES = ['2355', '2340', '2332', '2351', '2352', '2321'];
for (let i = 0; i < N; i++) {
  const c = COMPTES[i % COMPTES.length];
  const acquise = `${annee - (i % 8)}-${pad(1 + (i % 12))}-${pad(1 + (i % 28))}`;
  D().immos.push({
    id: `im${i}`, nom: `Équipement ${c} n° ${i + 1}`, c, ca: '', date: acquise, val: 5000 + i * 731.45, duree: 3 + (i % 8),
    mode: i % 3 ? 'Linéaire' : 'Dégressif',
    ...(i % 10 === 9 ? { cession: { date: `${annee}-${pad(1 + (i % 12))}-15`, prix: 1000 } } : {}),
  });
}
dotations(annee);

const temps = (f) => mesurer(f, RUNS);
console.log(`${N} assets, ${immosDuRegistre(annee).length} in the register of ${annee}, ${D().ecr.length} entries`);
console.log(`every plan of ${annee}: ${temps(() => immosDuRegistre(annee).forEach(plan))}`);

const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
const xs = [];
for (let i = 0; i < VUES; i++) {
  xs.push(await dessiner(page, 'immobilisations'));
  await dessiner(page, 'plan');
}
const lignes = await (async () => {
  await dessiner(page, 'immobilisations');
  return page.locator('#main tbody tr').count();
})();
console.log(`immobilisations ${annee} (${lignes} rows): ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
await browser.close();
