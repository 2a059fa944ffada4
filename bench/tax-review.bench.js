// The tax review workspace of the largest company, on its last whole year: the review points
// in Node, and in headless Chromium the time from the route to the next painted frame, median of
// several runs. Target: 200 ms.

import { launch, ouvrirAvec, dessiner, median, mesurer } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, SOC } from '../page/frame/state.js';
import { controleFiscal } from '../page/tax/review.js';

const RUNS = 9;
grandeSociete();
SOC().exercice = ANNEE_PLEINE;
console.log(`Node, controleFiscal(${ANNEE_PLEINE}), ${controleFiscal(ANNEE_PLEINE).length} points: ${mesurer(() => controleFiscal(ANNEE_PLEINE), RUNS)}`);
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
const xs = [];
for (let i = 0; i < RUNS; i++) {
  xs.push(await dessiner(page, 'fiscal'));
  await dessiner(page, 'plan');
}
console.log(`fiscal ${ANNEE_PLEINE}: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
await browser.close();
