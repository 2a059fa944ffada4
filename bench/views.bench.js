// The views over the last whole year of the largest company, in headless Chromium: time from
// the route to the next painted frame, median of several runs. Target: 200 ms each.
// Also the page's size and the time from navigation to the first drawn view.

import { statSync } from 'node:fs';
import { launch, open, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { PAGE } from '../tests/browser/harness.js';

const RUNS = 7;
const etat = JSON.parse(grandeSociete());
const annee = ANNEE_PLEINE;
const periode = { du: `${annee}-01-01`, au: `${annee}-12-31` };
etat.prefs = { pE: periode, pG: periode, pB: periode };

const browser = await launch();
const fmt = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;

// An empty company: navigation start to the first view drawn and painted.
const premiers = [];
for (let i = 0; i < RUNS; i++) {
  const page = await open(browser, {});
  // The page draws its first view before the browser first paints it.
  premiers.push(await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN));
  await page.context().close();
}
console.log(`page: ${statSync(PAGE).size} bytes`);
console.log(`navigation to first drawn view: ${fmt(premiers)}`);

const page = await ouvrirAvec(browser, JSON.stringify(etat), 'plan');
for (const vue of ['ecritures', 'grandlivre', 'balance', 'clients', 'articles', 'mouvements']) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  console.log(`${vue} ${annee}: ${fmt(xs)}   target 200 ms`);
}
await browser.close();
