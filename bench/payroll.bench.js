// Payroll on the largest company, grown to fifty employees: one month prepared and posted, its
// save included, as the month's dialog and "Comptabiliser" run it, in Node and in headless
// Chromium; then the same month computed again, which posts its entry again by itself; and the
// payslips view of a month of the busiest whole year, of the five generated employees and of
// the fifty (route to the next painted frame). Medians of several runs. Targets: 150 ms for the
// preparation and posting in Chromium, 200 ms for the view.

import { build } from 'esbuild';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, cinquanteSalaries, ANNEE_PLEINE } from './generate.js';
import { S, D, save } from '../page/frame/state.js';
import { toutOuRien } from '../page/frame/actions.js';
import { unpost } from '../page/accounting/posting.js';
import { calculerMois, comptabiliserPaie, bulletinsDuMois } from '../page/payroll/payslips.js';

const RUNS = 15;
const VUES = 7;
grandeSociete();
const annee = ANNEE_PLEINE;
const mois = `${annee}-12`;
cinquanteSalaries();
// The month's payments are taken back, so that it can be prepared again.
unpost(`paienet:${mois}`);
unpost(`social:${mois}`);
const variables = Object.fromEntries(D().sal.map((s, i) => [s.id, { abs: i % 7 ? 0 : 1, hs: i % 5, prime: i % 9 ? 0 : 300, avance: i % 11 ? 0 : 500 }]));
// What a month's preparation starts from: no payslip, no entry.
const aZero = () => {
  unpost(`paie:${mois}`);
  D().bull = D().bull.filter((b) => b.mois !== mois);
  save(true);
};
const preparer = () => toutOuRien(() => {
  calculerMois(mois, variables);
  comptabiliserPaie(mois, bulletinsDuMois(mois));
  save(true);
});
const recalculer = () => toutOuRien(() => {
  calculerMois(mois, variables);
  save(true);
});

const fois = (avant, f) => Array.from({ length: RUNS }, () => {
  avant();
  const t = performance.now();
  f();
  return performance.now() - t;
});
const ms = (xs) => `${median(xs).toFixed(1)} ms`;
console.log(`${D().sal.length} employees, ${D().bull.length} payslips, ${D().ecr.length} entries, ${JSON.stringify(S).length} characters`);
console.log(`Node, a month of 50 prepared and posted, saved: ${ms(fois(aZero, preparer))}`);
console.log(`Node, the posted month computed again, saved:  ${ms(fois(() => {}, recalculer))}`);
const etat = JSON.stringify(S);

const code = (await build({ entryPoints: [new URL('payroll-page.js', import.meta.url).pathname], bundle: true, write: false, format: 'iife' })).outputFiles[0].text;
const fichier = join(mkdtempSync(join(tmpdir(), 'banc-')), 'paie.html');
writeFileSync(fichier, `<!doctype html><meta charset="utf-8"><script>${code}</script>`);
const browser = await launch();
const tab = await (await browser.newContext()).newPage();
await tab.goto(pathToFileURL(fichier).href);
await tab.evaluate((s) => { localStorage.clear(); localStorage.setItem('varnokcompta.v1', s); banc.load(); }, etat);
const chromium = await tab.evaluate(({ runs, mois: m, variables: v }) => {
  const med = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const fois = (avant, f) => med(Array.from({ length: runs }, () => {
    avant();
    const t = performance.now();
    f();
    return performance.now() - t;
  }));
  const aZero = () => {
    banc.unpost(`paie:${m}`);
    banc.D().bull = banc.D().bull.filter((b) => b.mois !== m);
    banc.save();
  };
  const preparer = () => banc.toutOuRien(() => {
    banc.calculerMois(m, v);
    banc.comptabiliserPaie(m, banc.bulletinsDuMois(m));
    banc.save();
  });
  const recalculer = () => banc.toutOuRien(() => {
    banc.calculerMois(m, v);
    banc.save();
  });
  return { preparation: fois(aZero, preparer), recalcul: fois(() => {}, recalculer) };
}, { runs: RUNS, mois, variables });
console.log(`Chromium, a month of 50 prepared and posted, saved: ${chromium.preparation.toFixed(1)} ms   target 150 ms`);
console.log(`Chromium, the posted month computed again, saved:  ${chromium.recalcul.toFixed(1)} ms   target 150 ms`);

// The view of a generated month of five, then of the month of fifty.
for (const [m, n] of [[`${annee}-06`, 5], [mois, 50]]) {
  const vue = JSON.parse(etat);
  vue.prefs.mP = m;
  const page = await ouvrirAvec(browser, JSON.stringify(vue), 'plan');
  const xs = [];
  for (let i = 0; i < VUES; i++) {
    xs.push(await dessiner(page, 'bulletins'));
    await dessiner(page, 'plan');
  }
  console.log(`bulletins ${m}, ${n} payslips: ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
  await page.context().close();
}
await browser.close();
