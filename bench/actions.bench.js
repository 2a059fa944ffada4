// The cost of running a user action all-or-nothing on the largest company, in Node and in
// headless Chromium, median of several runs. Targets: at most 5 ms added to an action that
// changes nothing, at most 60 ms to put back a refused one; validating an invoice of ten
// lines, its save included, and recording a payment with its save, within 150 ms each in
// Chromium.

import { build } from 'esbuild';
import { writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { median, launch } from './browser.js';
import { grandeSociete } from './generate.js';
import { D } from '../page/frame/state.js';
import { toutOuRien, exige } from '../page/frame/actions.js';
import { post } from '../page/accounting/posting.js';

const etat = grandeSociete();
const RUNS = 21;

function mesurer(f) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    const t = performance.now();
    f();
    xs.push(performance.now() - t);
  }
  return median(xs);
}

const rien = mesurer(() => toutOuRien(() => {}));
// A refused action that had already posted: the time to put the company back, less the posting itself.
const poster = () => post('OD', '2026-06-30', 'Essai', '', [{ c: '6147', d: 10 }, { c: '5141', cr: 10 }]);
const refusee = mesurer(() => {
  try {
    toutOuRien(() => { poster(); exige(false, 'Refusé.'); });
  } catch {
    // expected
  }
});
const seul = mesurer(() => { poster(); D().ecr.pop(); });
console.log(`${D().ecr.length} entries`);
console.log(`Node, action that changes nothing: ${rien.toFixed(2)} ms added   target 5 ms`);
console.log(`Node, refused action put back:     ${(refusee - seul).toFixed(2)} ms   target 60 ms`);

// The same in the browser, on the stored state loaded as the page loads it.
const code = (await build({ entryPoints: [new URL('storage-page.js', import.meta.url).pathname], bundle: true, write: false, format: 'iife' })).outputFiles[0].text;
const fichier = join(mkdtempSync(join(tmpdir(), 'banc-')), 'actions.html');
writeFileSync(fichier, `<!doctype html><meta charset="utf-8"><script>${code}</script>`);
const browser = await launch();
const tab = await (await browser.newContext()).newPage();
await tab.goto(pathToFileURL(fichier).href);
await tab.evaluate((s) => { localStorage.clear(); localStorage.setItem('varnokcompta.v1', s); banc.load(); }, etat);
const chromium = await tab.evaluate((runs) => {
  const med = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const fois = (f) => Array.from({ length: runs }, () => { const t = performance.now(); f(); return performance.now() - t; });
  const lignes = [{ c: '6147', d: 10 }, { c: '5141', cr: 10 }];
  const poster = () => banc.post('OD', '2026-06-30', 'Essai', '', lignes);
  const rien = med(fois(() => banc.toutOuRien(() => {})));
  const refusee = med(fois(() => {
    try {
      banc.toutOuRien(() => { poster(); banc.exige(false, 'Refusé.'); });
    } catch {
      // expected
    }
  }));
  const d = banc.etat().data[banc.etat().cur];
  const seul = med(fois(() => { poster(); d.ecr.pop(); }));
  // An invoice of ten lines, goods and services, made by an earlier action.
  const facture = () => {
    const doc = banc.nouveauDoc('facture');
    doc.tiers = d.tiers[0].id;
    doc.date = d.ecr.at(-1).date;
    for (let i = 0; i < 10; i++) {
      const a = d.articles[i * 4 % d.articles.length];
      doc.lignes.push({ art: a.id, des: a.nom, q: 2, pu: a.pv, rem: 0, tva: a.tva, cpt: '' });
    }
    banc.save();
    return doc;
  };
  const validations = [];
  for (let i = 0; i < runs; i++) {
    const doc = facture();
    const t = performance.now();
    banc.toutOuRien(() => { banc.valider(doc); banc.save(); });
    validations.push(performance.now() - t);
  }
  const paiements = [];
  for (let i = 0; i < runs; i++) {
    const doc = facture();
    banc.valider(doc);
    banc.save();
    const t = performance.now();
    banc.toutOuRien(() => {
      banc.traiterPaiement(doc, { date: doc.date, m: 10, mode: 'Virement', ref: `VIR-${i}`, b: d.banques[0].id });
      banc.save();
    });
    paiements.push(performance.now() - t);
  }
  return { rien, remise: refusee - seul, validation: med(validations), paiement: med(paiements) };
}, 9);
await browser.close();
console.log(`Chromium, action that changes nothing: ${chromium.rien.toFixed(2)} ms added   target 5 ms`);
console.log(`Chromium, refused action put back:     ${chromium.remise.toFixed(2)} ms   target 60 ms`);
console.log(`Chromium, ten-line invoice validated and saved: ${chromium.validation.toFixed(1)} ms   target 150 ms`);
console.log(`Chromium, payment recorded and saved: ${chromium.paiement.toFixed(1)} ms   target 150 ms`);
