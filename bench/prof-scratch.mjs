import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { D, S } from '../page/frame/state.js';
import { nouveauDoc } from '../page/sales/lifecycle.js';
grandeSociete();
const quarante = nouveauDoc('facture');
quarante.tiers = D().tiers[0].id;
quarante.lignes = Array.from({ length: 40 }, (_, i) => { const a = D().articles[i % D().articles.length]; return { art: a.id, des: a.nom, q: 1 + (i % 5), pu: a.pv, rem: 0, tva: a.tva, cpt: '' }; });
const etat = JSON.parse(JSON.stringify(S));
etat.prefs = { lastDoc: quarante.id };
const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(etat), 'plan');
await dessiner(page, 'doc'); if (process.env.SKIP) await page.evaluate(() => { window.SKIP = true; });
const r = [];
for (let i = 0; i < 9; i++) {
  r.push(await page.evaluate((q) => new Promise((done) => {
    let set = 0; const orig = Storage.prototype.setItem; const get = Storage.prototype.getItem; let g = 0;
    Storage.prototype.setItem = function (...a) { const t = performance.now(); if (!window.SKIP) orig.apply(this, a); set += performance.now() - t; };
    Storage.prototype.getItem = function (...a) { const t = performance.now(); const v = get.apply(this, a); g += performance.now() - t; return v; };
    const el = document.querySelector('[data-f="l5-q"]');
    el.value = String(q);
    const t0 = performance.now();
    el.dispatchEvent(new Event('change', { bubbles: true }));
    const t1 = performance.now(); document.body.offsetHeight; const t2 = performance.now();
    Storage.prototype.setItem = orig; Storage.prototype.getItem = get;
    let ta, tr; setTimeout(() => { ta = performance.now(); requestAnimationFrame(() => { tr = performance.now(); setTimeout(() => done({ ta: ta - t1, tr: tr - ta, layout: t2 - t1, sync: t1 - t0, set, get: g, total: performance.now() - t0 }), 0); }); }, 0);
  }), 2 + i));
}
for (const k of ['sync', 'set', 'layout', 'ta', 'tr', 'total']) console.log(k, median(r.map((x) => x[k])).toFixed(1), r.map((x) => x[k].toFixed(0)).join(','));
await browser.close();
