// The year-end closing of the largest company: its busiest year (the one with the most entries),
// and its last whole year with every earlier year closed together with it. In Node, the closing
// run as a user action with its save; in headless Chromium, from the press of the confirmation's
// "Clôturer" to the next frame painted on the following year, through the view's own handler.
// Medians of several runs, each on the company as it was before any closing. Target: 500 ms for
// the whole closing, its save included. A year is closed once it has ended: the closings run on
// a day after the last year closed, in Node and in the page alike, whatever the machine's date.

import { mock } from 'node:test';
import { launch, ouvrirAvec, median, storedState } from './browser.js';
import { storeOf } from '../tests/unit/helpers/memory-storage.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D, SOC, useStorage, load, save, assurerInstantanes } from '../page/frame/state.js';
import { toutOuRien } from '../page/frame/actions.js';
import { cloturer } from '../page/overview/closing.js';
import { anomalies } from '../page/accounting/controls.js';

const RUNS = 11;
const VUES = 7;

grandeSociete();
const parAnnee = new Map();
for (const e of D().ecr) parAnnee.set(Number(e.date.slice(0, 4)), (parAnnee.get(Number(e.date.slice(0, 4))) ?? 0) + 1);
const [busiest] = [...parAnnee].sort((a, b) => b[1] - a[1])[0];
const base = JSON.stringify(S);
console.log(`${D().ecr.length} entries (${[...parAnnee].map(([a, n]) => `${a}: ${n}`).join(', ')}), ${anomalies().length} findings, ${base.length} characters`);

function memoire(depart) {
  const m = new Map(Object.entries(storeOf(JSON.parse(depart))));
  return { getItem: (k) => (m.has(k) ? m.get(k) : null), setItem: (k, v) => m.set(k, String(v)), removeItem: (k) => m.delete(k) };
}

// The stored company, on fiscal year y, opened again as the page holds it once drawn: its
// snapshots made.
function etatSur(y) {
  const s = JSON.parse(base);
  s.companies[0].exercice = y;
  return JSON.stringify(s);
}
function ouvrir(texte) {
  useStorage(memoire(texte));
  load();
  assurerInstantanes();
}

const fmt = (ms) => `${median(ms).toFixed(0)} ms (runs: ${ms.map((x) => x.toFixed(0)).join(', ')})`;

function enNode(y) {
  const texte = etatSur(y);
  const xs = [];
  let resultat;
  for (let i = 0; i < RUNS; i++) {
    ouvrir(texte);
    const t = performance.now();
    resultat = toutOuRien(() => {
      const r = cloturer(y);
      save();
      return r;
    });
    xs.push(performance.now() - t);
  }
  console.log(`Node, cloturer(${y}) with its save, result ${resultat}, closing date ${SOC().cloture}: ${fmt(xs)}   target 500 ms`);
}

// The press of the dialog's button is timed inside the page, up to the view of the next year.
const cliquerCloturer = (page, suivant) => page.evaluate((annee) => new Promise((done) => {
  const bouton = [...document.querySelectorAll('.ov button')].find((b) => b.textContent === 'Clôturer');
  const t0 = performance.now();
  const obs = new MutationObserver(() => {
    if (!document.querySelector('#main .head p')?.textContent.startsWith(`Exercice ${annee}`)) return;
    obs.disconnect();
    requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
  });
  obs.observe(document.querySelector('#main'), { childList: true, subtree: true, characterData: true });
  bouton.click();
}), suivant);

async function enChromium(browser, y) {
  const texte = etatSur(y);
  const page = await ouvrirAvec(browser, texte, 'cloture');
  await page.context().clock.setFixedTime(JOUR);
  const xs = [];
  for (let i = 0; i < VUES; i++) {
    if (i) {
      await page.evaluate((cles) => {
        localStorage.clear();
        for (const [k, v] of Object.entries(cles)) localStorage.setItem(k, v);
      }, storeOf(JSON.parse(texte)));
      await page.reload();
      await page.waitForSelector('#main h1');
    }
    await page.getByRole('button', { name: `Clôturer l'exercice ${y}`, exact: true }).click();
    await page.getByRole('dialog', { name: 'Confirmation' }).waitFor();
    xs.push(await cliquerCloturer(page, y + 1));
  }
  const stocke = await storedState(page);
  console.log(`Chromium, "Clôturer" ${y} to the view of ${y + 1}, stored closing date ${stocke.companies[0].cloture}: ${fmt(xs)}   target 500 ms`);
  await page.context().close();
}

const annees = [...new Set([busiest, ANNEE_PLEINE])];
const JOUR = new Date(`${Math.max(...annees) + 1}-01-15T10:00:00`);
mock.timers.enable({ apis: ['Date'], now: JOUR });
for (const y of annees) enNode(y);
const browser = await launch();
for (const y of annees) await enChromium(browser, y);
await browser.close();
