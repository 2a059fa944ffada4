// The expense claims of the largest company given a year of claims of a small company: each of
// its employees files four claims a month, of every category, validated and reimbursed from the
// bank or the cash box but for the last month's, still drafts. The claims view in headless
// Chromium, from the route to the next painted frame. Medians of several runs. Target: 200 ms.

import { launch, ouvrirAvec, dessiner, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D, save } from '../page/frame/state.js';
import { pad } from '../page/frame/values.js';
import { CATF, enregistrerFrais, validerFrais, rembourserFrais } from '../page/assets/expenses.js';

const VUES = 9;
const PAR_MOIS = 4;
grandeSociete();
const annee = ANNEE_PLEINE;
const [banque, caisse] = [D().banques[0].id, D().banques[1].id];
let i = 0;
for (let m = 1; m <= 12; m++) {
  for (const s of D().sal) {
    for (let k = 0; k < PAR_MOIS; k++, i++) {
      const cat = CATF[i % CATF.length].l;
      const ttc = 60 + ((i * 37.35) % 1400);
      const n = enregistrerFrais(null, {
        date: `${annee}-${pad(m)}-${pad(1 + ((i * 5) % 27))}`, sid: s.id, cat, des: `${cat} n° ${i + 1}`,
        ttc: Math.round(ttc * 100) / 100, tva: i % 3 ? Math.round(ttc * 100 / 6) / 100 : 0,
      }, i % 2 ? `recu-${i + 1}.pdf` : '');
      if (m === 12) continue;
      validerFrais(n);
      rembourserFrais(n, `${annee}-${pad(m)}-28`, i % 4 ? banque : caisse);
    }
  }
}
save(true);
console.log(`${D().frais.length} claims of ${D().sal.length} employees in ${annee}, ${D().ecr.length} entries`);

const browser = await launch();
const page = await ouvrirAvec(browser, JSON.stringify(S), 'plan');
const xs = [];
for (let v = 0; v < VUES; v++) {
  xs.push(await dessiner(page, 'frais'));
  await dessiner(page, 'plan');
}
await dessiner(page, 'frais');
const lignes = await page.locator('#main tbody tr').count();
console.log(`frais (${lignes} rows): ${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})   target 200 ms`);
await browser.close();
