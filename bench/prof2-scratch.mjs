import { launch, ouvrirAvec, dessiner } from './browser.js';
import { grandeSociete } from './generate.js';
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
await dessiner(page, 'doc');
const cdp = await page.context().newCDPSession(page);
await cdp.send('Profiler.enable');
await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
await cdp.send('Profiler.start');
for (let i = 0; i < 10; i++) await page.evaluate((q) => { const el = document.querySelector('[data-f="l5-q"]'); el.value = String(q); el.dispatchEvent(new Event('change', { bubbles: true })); }, 2 + i);
const { profile } = await cdp.send('Profiler.stop');
// self time by function
const self = new Map();
const dt = profile.timeDeltas; const byId = new Map(profile.nodes.map((n) => [n.id, n]));
for (let i = 0; i < profile.samples.length; i++) { const n = byId.get(profile.samples[i]); const k = `${n.callFrame.functionName || '(anon)'}:${n.callFrame.lineNumber}`; self.set(k, (self.get(k) ?? 0) + (dt[i] ?? 0) / 1000); }
console.log([...self].sort((a, b) => b[1] - a[1]).slice(0, 25).map(([k, v]) => `${(v / 10).toFixed(2)} ms  ${k}`).join('\n'));
await browser.close();
