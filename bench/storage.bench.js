// load and save of a state near the storage quota, in headless Chromium, median of several runs.
// Target: each within 150 ms.

import { build } from 'esbuild';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, median } from './browser.js';
import { grandeSociete } from './generate.js';

const RUNS = 7;
const code = (await build({ entryPoints: [new URL('storage-page.js', import.meta.url).pathname], bundle: true, write: false, format: 'iife' })).outputFiles[0].text;
const page = join(mkdtempSync(join(tmpdir(), 'banc-')), 'storage.html');
writeFileSync(page, `<!doctype html><meta charset="utf-8"><script>${code}</script>`);
const etat = grandeSociete();

const browser = await launch();
const tab = await (await browser.newContext()).newPage();
await tab.goto(pathToFileURL(page).href);
await tab.evaluate((s) => { localStorage.clear(); localStorage.setItem('varnokcompta.v1', s); }, etat);

const loads = [];
const saves = [];
for (let i = 0; i < RUNS; i++) {
  await tab.reload();
  loads.push(await tab.evaluate(() => { const t = performance.now(); banc.load(); return performance.now() - t; }));
  saves.push(await tab.evaluate(() => {
    banc.etat().prefs.banc = Math.random();
    const t = performance.now();
    banc.save();
    return performance.now() - t;
  }));
  // The browser writes a stored text to disk after setItem returns; a reload at once would wait
  // for that write. A user does not reload within a second of a change.
  await tab.waitForTimeout(1000);
}
await browser.close();

const ms = (xs) => `${median(xs).toFixed(1)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;
console.log(`state: ${etat.length} characters`);
console.log(`load: ${ms(loads)}   target 150 ms`);
console.log(`save: ${ms(saves)}   target 150 ms`);
