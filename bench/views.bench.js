// The views over the last whole year of the largest company, in headless Chromium: time from
// the route to the next painted frame, median of several runs. Target: 200 ms each, and 40 ms
// for one field of a forty-line invoice changed in its editor, save and redraw included.
// Also the page's size and the time from navigation to the first drawn view.

import { statSync } from 'node:fs';
import { launch, open, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { D } from '../page/frame/state.js';
import { nouveauDoc } from '../page/sales/lifecycle.js';
import { PAGE } from '../tests/browser/harness.js';

const RUNS = 7;
grandeSociete();
// A draft invoice of forty lines, the document the editor opens.
const quarante = nouveauDoc('facture');
quarante.tiers = D().tiers[0].id;
quarante.lignes = Array.from({ length: 40 }, (_, i) => {
  const a = D().articles[i % D().articles.length];
  return { art: a.id, des: a.nom, q: 1 + (i % 5), pu: a.pv, rem: 0, tva: a.tva, cpt: '' };
});
const annee = ANNEE_PLEINE;
const periode = { du: `${annee}-01-01`, au: `${annee}-12-31` };
const etat = JSON.parse(JSON.stringify((await import('../page/frame/state.js')).S));
etat.prefs = { pE: periode, pG: periode, pB: periode, ffacture: { y: String(annee) }, lastDoc: quarante.id };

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
for (const vue of ['ecritures', 'grandlivre', 'balance', 'clients', 'articles', 'mouvements', 'factures', 'doc']) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  console.log(`${vue} ${annee}: ${fmt(xs)}   target 200 ms`);
}

// A quantity of the forty-line invoice typed and left: its change saves and redraws the editor.
await dessiner(page, 'doc');
const changer = (q) => page.evaluate((x) => new Promise((done) => {
  const el = document.querySelector('[data-f="l5-q"]');
  el.value = String(x);
  const t0 = performance.now();
  el.dispatchEvent(new Event('change', { bubbles: true }));
  setTimeout(() => requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0)), 0);
}), q);
const changements = [];
for (let i = 0; i < RUNS; i++) changements.push(await changer(2 + i));
console.log(`one field of a forty-line invoice changed, redraw included: ${fmt(changements)}   target 40 ms`);
await browser.close();
