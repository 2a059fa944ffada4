// A first start in headless Chromium: the sample company built, stored without a word, and the
// dashboard drawn. Median of several runs, each on a new profile. Target: 300 ms to first paint.

import { launch, median } from './browser.js';
import { PAGE_URL } from '../tests/browser/harness.js';

const RUNS = 7;
const browser = await launch();

// From the start of the navigation to the first paint, and the size of what was stored.
async function premierDemarrage() {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await ctx.newPage();
  await page.goto(PAGE_URL);
  await page.waitForSelector('#main h1');
  const mesure = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(() => {
    const fcp = performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN;
    done({ fcp, stocke: Object.keys(localStorage).reduce((n, k) => n + k.length + localStorage.getItem(k).length, 0), titre: document.querySelector('#main h1').textContent });
  }, 0))));
  await ctx.close();
  return mesure;
}

const runs = [];
for (let i = 0; i < RUNS; i++) runs.push(await premierDemarrage());
await browser.close();

const fcp = runs.map((r) => r.fcp);
console.log(`first start to first paint: ${median(fcp).toFixed(1)} ms (runs: ${fcp.map((x) => x.toFixed(0)).join(', ')})   target 300 ms`);
console.log(`stored sample: ${runs[0].stocke} characters; first view "${runs[0].titre}"`);
