// The income statement and the balance sheet of the busiest year of the largest company, in
// headless Chromium: time from the route to the next painted frame, median of several runs.
// Target: 200 ms each.

import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D } from '../page/frame/state.js';

const RUNS = 7;
grandeSociete();
const annee = ANNEE_PLEINE;
const etat = JSON.parse(JSON.stringify(S));
etat.prefs = { pC: { du: `${annee}-01-01`, au: `${annee}-12-31` }, bilAu: `${annee}-12-31` };
const lignes = D().ecr.reduce((n, e) => n + e.lignes.length, 0);

const browser = await launch();
const fmt = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;
console.log(`books: ${D().ecr.length} entries, ${lignes} lines`);

const page = await ouvrirAvec(browser, JSON.stringify(etat), 'plan');
for (const vue of ['cpc', 'bilan']) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  // What was drawn, so that a view that failed to draw is not timed unnoticed.
  await dessiner(page, vue);
  const vu = await page.evaluate(() => [document.querySelector('#main h1')?.textContent, document.querySelector('#main .bar .tag')?.textContent]);
  console.log(`${vue} ${annee}: ${fmt(xs)}   target 200 ms   (${vu.filter(Boolean).join(' · ')})`);
}
await browser.close();
