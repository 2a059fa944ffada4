// The dashboard of the largest company in headless Chromium: time from the route to the next
// painted frame, median of several runs. Target: 150 ms.

import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete } from './generate.js';
import { S } from '../page/frame/state.js';

const RUNS = 9;
grandeSociete();
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
const xs = [];
for (let i = 0; i < RUNS; i++) {
  xs.push(await dessiner(page, 'tableau'));
  await dessiner(page, 'plan');
}
console.log(`tableau: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 150 ms`);
await browser.close();
