// The bank reconciliation of the largest company, in headless Chromium, through the view's own
// buttons. Statements are written as banks export them (byte-order mark, CR LF, DD/MM/YYYY, grouped
// amounts with a decimal comma, the bank's reference), from the company's bank entries:
// - a year's statement of 3 000 lines: the year's bank lines, and the card payments and
//   transfers the books do not hold yet; imported, pointed and saved: target 500 ms; then the
//   view of the account: target 300 ms;
// - a statement of 4 000 000 characters (about 40 000 lines): read and pointed, target 2 s, with
//   a sign of progress on screen while it runs. The store cannot hold it beside the company: the
//   save is refused and said so, the stored text stays as it was, and the lines stay in memory,
//   where the backup made from memory still holds them.
// Medians of several runs, from the click to the next painted frame.

import { launch, ouvrirAvec, dessiner, median, storedState } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D } from '../page/frame/state.js';
import { fmt, pad, addDays } from '../page/frame/values.js';
import { pointerAuto } from '../page/treasury/reconciliation.js';
import { lireReleve, TAILLE_MAX } from '../page/treasury/statement-import.js';

const RUNS = 5;
const VUES = 7;
const etat = grandeSociete();
const annee = ANNEE_PLEINE;
const banque = D().banques[0];
const ENTETE = 'Date;Libellé;Montant;Référence bancaire';

// The bank lines of the books, as the bank sees them: the operation a day or two after the entry.
const lignesBanque = D().ecr.filter((e) => e.j !== 'AN').flatMap((e) => e.lignes.filter((l) => l.c === banque.c)
  .map((l) => ({ date: e.date, lib: (l.l || e.lib).toUpperCase(), m: l.d - l.cr })));
const jma = (date) => date.split('-').reverse().join('/');
const ligne = ({ date, lib, m }, ref) => `${jma(date)};${lib};${fmt(m)};${ref}`;
const texte = (lignes) => '\uFEFF' + [ENTETE, ...lignes].join('\r\n') + '\r\n';

// A card payment or transfer that the books do not hold: amounts of their own, so that they match
// no entry.
const VILLES = ['CASABLANCA MAARIF', 'RABAT AGDAL', 'TANGER VILLE', 'MARRAKECH GUELIZ', 'AGADIR TALBORJT', 'FES SAISS'];
const autre = (i, debut, jours) => ({
  date: addDays(debut, i % jours),
  lib: i % 3 ? `PAIEMENT CB ${pad(i % 97)}/${pad(i % 12 + 1)} COMMERCE ${i} ${VILLES[i % 6]} CARTE 4XXX` : `VIR RECU CLIENT ${i} FACTURE FA-${annee}-${i} ${VILLES[i % 6]}`,
  m: (i % 3 ? -1 : 1) * (13 + (i * 7919) % 4000 + (i % 100) / 100),
});

function releveAnnee(n) {
  const propres = lignesBanque.filter((l) => l.date.startsWith(String(annee))).map((l, i) => ({ ...l, date: addDays(l.date, 1 + (i % 2)) }));
  const lignes = propres.map((l, i) => ligne(l, `BQ${annee}A${i}`));
  for (let i = 0; lignes.length < n; i++) lignes.push(ligne(autre(i, `${annee}-01-01`, 365), `BQ${annee}B${i}`));
  return { texte: texte(lignes), propres: propres.length };
}

function releveGeant() {
  const lignes = lignesBanque.map((l, i) => ligne({ ...l, date: addDays(l.date, 1) }, `BQG${i}`));
  let n = texte(lignes).length;
  for (let i = 0; ; i++) {
    const x = ligne(autre(i, lignesBanque[0].date, 1400), `BQG-${String(i).padStart(7, '0')}`);
    if (n + x.length + 2 > TAILLE_MAX) break;
    lignes.push(x);
    n += x.length + 2;
  }
  return { texte: texte(lignes), lignes: lignes.length };
}

const annuel = releveAnnee(3000);
const geant = releveGeant();
const ms = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;

// In Node, for reference: the reader and the automatic pointing alone.
{
  const t0 = performance.now();
  const lu = lireReleve(geant.texte, banque.id, []);
  const t1 = performance.now();
  D().releves = lu.add;
  const n = pointerAuto(banque);
  const t2 = performance.now();
  console.log(`Node: ${geant.texte.length} characters, ${lu.add.length} lines read in ${(t1 - t0).toFixed(0)} ms, ${n} pointed in ${(t2 - t1).toFixed(0)} ms`);
  D().releves = [];
}
console.log(`company: ${etat.length} characters, ${D().ecr.length} entries, ${lignesBanque.length} bank lines`);

// Clicks a button of the page and waits for the toast that says the action is over, then for the
// next painted frame; meanwhile each frame notes the progress texts on screen.
const cliquer = (page, quoi, fin) => page.evaluate(([q, f]) => new Promise((done) => {
  const vus = new Set();
  const bouton = [...document.querySelectorAll('button')].find((b) => b.textContent === q);
  const t0 = performance.now();
  const regarder = () => {
    const attente = document.querySelector('[data-attente]')?.textContent;
    const toast = document.querySelector('#toast.on')?.textContent ?? '';
    if (attente) vus.add(attente);
    if (toast.endsWith('en cours…')) vus.add(toast);
    if (new RegExp(f).test(toast)) setTimeout(() => done({ ms: performance.now() - t0, toast, vus: [...vus] }), 0);
    else requestAnimationFrame(regarder);
  };
  requestAnimationFrame(regarder);
  bouton.click();
}), [quoi, fin]);

async function importer(page, t) {
  await page.evaluate(() => [...document.querySelectorAll('button')].find((b) => b.textContent === 'Importer un relevé (CSV)').click());
  await page.evaluate((x) => { document.querySelector('.ov textarea').value = x; }, t);
  return cliquer(page, 'Importer', 'importée|Stockage');
}

const browser = await launch();
const avant = JSON.stringify(S);

// A year's statement: imported, pointed, saved.
const imports = [];
const pointages = [];
const totaux = [];
let page;
for (let i = 0; i < RUNS; i++) {
  await page?.context().close();
  page = await ouvrirAvec(browser, avant, 'rapprochement');
  const a = await importer(page, annuel.texte);
  const b = await cliquer(page, 'Pointer automatiquement', 'pointée');
  imports.push(a.ms);
  pointages.push(b.ms);
  totaux.push(a.ms + b.ms);
  if (i === 0) console.log(`year ${annee}: ${annuel.texte.length} characters, ${annuel.propres} lines from the books; ${a.toast} ${b.toast}`);
}
const stocke = await storedState(page);
const pointees = stocke.data[stocke.cur].releves.filter((r) => r.pt).length;
console.log(`year's statement of 3 000 lines, import: ${ms(imports)}`);
console.log(`year's statement of 3 000 lines, automatic pointing: ${ms(pointages)}`);
console.log(`year's statement of 3 000 lines, imported, pointed and saved: ${ms(totaux)}   target 500 ms   (${pointees} pointed lines stored)`);
const vues = [];
for (let i = 0; i < VUES; i++) {
  await dessiner(page, 'plan');
  vues.push(await dessiner(page, 'rapprochement'));
}
console.log(`view rapprochement with the year's statement: ${ms(vues)}   target 300 ms`);

// The largest statement the import reads: packed in chunks, it is stored beside the company.
const geants = [];
for (let i = 0; i < RUNS; i++) {
  await page.context().close();
  page = await ouvrirAvec(browser, avant, 'rapprochement');
  const a = await importer(page, geant.texte);
  const b = await cliquer(page, 'Pointer automatiquement', 'pointée|Stockage');
  geants.push(a.ms + b.ms);
  if (i === 0) {
    console.log(`largest statement: ${geant.texte.length} characters, ${geant.lignes} lines`);
    console.log(`  import ${a.ms.toFixed(0)} ms, progress shown: ${a.vus.join(', ') || 'none'}; save: ${a.toast}`);
    console.log(`  automatic pointing ${b.ms.toFixed(0)} ms, progress shown: ${b.vus.join(', ') || 'none'}`);
    const complet = await page.evaluate((n) => new Promise((done) => {
      const t0 = performance.now();
      const voir = () => (document.querySelectorAll('#main .rel tbody tr').length === n ? done(performance.now() - t0) : setTimeout(voir, 10));
      voir();
    }), geant.lignes);
    console.log(`  every line of the statement in the page ${complet.toFixed(0)} ms after the view`);
  }
}
console.log(`largest statement, read and pointed: ${ms(geants)}   target 2000 ms`);

// Nothing is lost: the store and the view hold every line.
// The blocks of the statement drawn after the view are all there a moment later.
await page.waitForFunction((n) => document.querySelectorAll('#main .rel tbody tr').length === n, geant.lignes, { timeout: 30000 });
const stockees = (await storedState(page)).data[S.cur].releves.length;
const garde = await page.evaluate(() => ({
  alerte: document.querySelector('#saveSt')?.textContent,
  lignes: document.querySelectorAll('#main .rel tbody tr').length,
  pointees: [...document.querySelectorAll('#main .rel .tag')].length,
}));
console.log(`  lines stored: ${stockees}; top bar: "${garde.alerte}"; lines in the view: ${garde.lignes} (${garde.pointees} pointed)`);
await browser.close();
