// The cash forecast and the global search of the largest company in headless Chromium, on a day
// of its last whole year. The forecast: time from the route to the next painted frame, target
// 200 ms. The search: time from Enter in the top bar to its dialog painted, target 50 ms, for
// a query that matches many records and for one that matches none, which reads every record.

import { launch, ouvrirAvec, dessiner, chercher, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S } from '../page/frame/state.js';

const RUNS = 9;
const fmt = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;

grandeSociete();
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
await page.context().clock.setFixedTime(new Date(`${ANNEE_PLEINE}-06-15T10:00:00`));

const vues = [];
for (let i = 0; i < RUNS; i++) {
  vues.push(await dessiner(page, 'previsionnel'));
  await dessiner(page, 'plan');
}
await dessiner(page, 'previsionnel');
// A month the payroll cannot compute would time the display error instead.
if (await page.locator('#main h1').textContent() !== 'Trésorerie prévisionnelle') throw new Error(await page.locator('#main').textContent());
console.log(`previsionnel: ${fmt(vues)}   target 200 ms`);

for (const q of [`fa-${ANNEE_PLEINE}`, 'introuvable']) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) xs.push(await chercher(page, q));
  console.log(`recherche « ${q} »: ${fmt(xs)}   target 50 ms`);
}
await browser.close();
