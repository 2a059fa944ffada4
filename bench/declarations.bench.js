// Leave and the payroll statements over the largest company grown to fifty employees, each paid
// every month of its busiest whole year and with a small company's leave requests: the year's
// annual IR review and a month's statements in Node; in headless Chromium, the statements and
// leave views (route to the next painted frame) and the annual review card drawn and laid out.
// Medians of several runs. Target: 200 ms in Chromium for the statements view and the review.

import { build } from 'esbuild';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, cinquanteSalaries, ANNEE_PLEINE } from './generate.js';
import { S, D, SOC, save } from '../page/frame/state.js';
import { unpost } from '../page/accounting/posting.js';
import { calculerMois } from '../page/payroll/payslips.js';
import { enregistrerConge, TYPES_CONGE } from '../page/payroll/leave.js';
import { revueIR, etatsMois } from '../page/payroll/statements.js';

const RUNS = 15;
const VUES = 7;
grandeSociete();
const annee = ANNEE_PLEINE;
const mois = `${annee}-12`;
cinquanteSalaries();
// Every month of the year prepared again for the fifty, its payments taken back first.
const exercice = SOC().exercice;
SOC().exercice = annee;
for (let m = 1; m <= 12; m++) {
  const mm = `${annee}-${String(m).padStart(2, '0')}`;
  unpost(`paienet:${mm}`);
  unpost(`social:${mm}`);
  calculerMois(mm, Object.fromEntries(D().sal.map((s, i) => [s.id, { abs: (i + m) % 9 ? 0 : 1, hs: (i + m) % 4 }])));
}
SOC().exercice = exercice;
// Some four requests a year for each employee, mostly paid leave, most of them accepted.
D().sal.forEach((s, i) => {
  for (let k = 0; k < 4; k++) {
    const du = `${annee}-${String(1 + ((i + 3 * k) % 12)).padStart(2, '0')}-${String(3 + k).padStart(2, '0')}`;
    enregistrerConge(null, {
      sid: s.id, type: k < 2 ? 'Congé payé' : TYPES_CONGE[(i + k) % TYPES_CONGE.length], du, au: du, jours: 1 + ((i + k) % 5),
      etat: (i + k) % 6 ? 'Accepté' : 'Demandé',
    });
  }
});
S.prefs.mP = mois;
save(true);
const etat = JSON.stringify(S);

const fois = (f) => Array.from({ length: RUNS }, () => {
  const t = performance.now();
  f();
  return performance.now() - t;
});
const ms = (xs) => `${median(xs).toFixed(1)} ms`;
console.log(`${D().sal.length} employees, ${D().bull.length} payslips, ${D().conges.length} leave requests, ${etat.length} characters`);
console.log(`Node, annual IR review of ${annee}: ${ms(fois(() => revueIR(annee)))}`);
console.log(`Node, statements of ${mois}: ${ms(fois(() => etatsMois(mois)))}`);

const browser = await launch();
const page = await ouvrirAvec(browser, etat, 'plan');
for (const [vue, cible] of [['declarations', '   target 200 ms'], ['conges', '']]) {
  const xs = [];
  for (let i = 0; i < VUES; i++) {
    xs.push(await dessiner(page, vue));
    await dessiner(page, 'plan');
  }
  console.log(`Chromium, ${vue} ${mois}: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})${cible}`);
}
await page.context().close();

// The review card as the tax review workspace inserts it: built, put in the page and laid out.
const code = (await build({ entryPoints: [new URL('declarations-page.js', import.meta.url).pathname], bundle: true, write: false, format: 'iife' })).outputFiles[0].text;
const fichier = join(mkdtempSync(join(tmpdir(), 'banc-')), 'declarations.html');
writeFileSync(fichier, `<!doctype html><meta charset="utf-8"><body><main id="main"></main><script>${code}</script>`);
const tab = await (await browser.newContext()).newPage();
await tab.goto(pathToFileURL(fichier).href);
const revue = await tab.evaluate(({ s, y, runs }) => {
  localStorage.clear();
  localStorage.setItem('varnokcompta.v1', s);
  banc.load();
  const xs = Array.from({ length: runs }, () => {
    const t = performance.now();
    const main = document.querySelector('#main');
    main.innerHTML = banc.tableauIR(y);
    main.getBoundingClientRect();
    return performance.now() - t;
  });
  return [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
}, { s: etat, y: annee, runs: RUNS });
console.log(`Chromium, annual IR review card of ${annee}, 50 employees: ${revue.toFixed(1)} ms   target 200 ms`);
await browser.close();
