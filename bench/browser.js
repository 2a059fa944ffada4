// Opens pages in headless Chromium for the benchmarks, with a given state stored beforehand.

import { readFileSync } from 'node:fs';
import { launch, open, storedState } from '../tests/browser/harness.js';
import { storeOf } from '../tests/unit/helpers/memory-storage.js';

export { launch, open, storedState };

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The median time of `runs` calls of f in this process, as the benchmarks print it.
export function mesurer(f, runs) {
  const xs = [];
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    f();
    xs.push(performance.now() - t);
  }
  return `${median(xs).toFixed(2)} ms`;
}

// The page opened on `hash` with `state` (its text) stored as the page stores it before it loads.
export async function ouvrirAvec(browser, state, hash = '') {
  const page = await open(browser, {});
  await page.evaluate((cles) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(cles)) localStorage.setItem(k, v);
  }, storeOf(JSON.parse(state)));
  await page.goto(page.url().split('#')[0] + (hash ? '#' + hash : ''));
  await page.reload();
  await page.waitForSelector('#main h1');
  return page;
}

// Time from a route change to the next frame painted, in milliseconds.
export const dessiner = (page, hash) => page.evaluate((h) => new Promise((done) => {
  const t0 = performance.now();
  addEventListener('hashchange', () => requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0)), { once: true });
  location.hash = h;
}), hash);

// Enter in the search field, up to the results' dialog painted; its button then closes it. No
// dialog gives NaN, so that a search that failed is not timed as a fast one.
export const chercher = (page, q) => page.evaluate((texte) => new Promise((done) => {
  const champ = document.querySelector('#q');
  champ.value = texte;
  const t0 = performance.now();
  champ.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
  requestAnimationFrame(() => setTimeout(() => {
    const t = performance.now() - t0;
    const fermer = document.querySelector('.ov .acts button');
    fermer?.click();
    done(fermer ? t : NaN);
  }, 0));
}), q);

export const lireEtat = (fichier) => readFileSync(fichier, 'utf8');
