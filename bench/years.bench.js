// Ten years of books beside the largest company of the earlier single stored text (37 months), in
// headless Chromium, medians of several runs: the store once the backup is restored through the
// backup view (every key counted), navigation to the first drawn view, an invoice validated and
// a payment recorded (each from the click to the next painted frame, its save included), the
// views of the current year, and the global search. Ten years are measured again locked with a
// passphrase through the backup view: the rewrite, the store, the opening from the passphrase
// typed to the first drawn view, and the same saves, sealed; and the cipher's cost alone, on the
// state module: the key's derivation, a save and a load, in clear and locked.
// Targets: the store within half the browser's 5 242 880 units at ten years; 400 ms, 80 ms,
// 200 ms and 50 ms; opened with its passphrase, the derivation's time more.

import { build } from 'esbuild';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { launch, open, dessiner, chercher, median } from './browser.js';
import { grandeSociete, ANNEE_PLEINE } from './generate.js';
import { S, D } from '../page/frame/state.js';
import { nouveauDoc } from '../page/sales/lifecycle.js';
import { resteDoc } from '../page/sales/documents.js';

const RUNS = 7;
const MDP = 'rose des sables 1987';
const QUOTA = 5242880;
const fmt = (xs) => `${median(xs).toFixed(0)} ms (runs: ${xs.map((x) => x.toFixed(0)).join(', ')})`;
const VUES = ['ecritures', 'grandlivre', 'balance', 'clients', 'articles', 'mouvements', 'factures', 'tableau'];

// The company, with drafts to validate and invoices still due to pay in its last whole year.
function societe(options) {
  grandeSociete(options);
  const brouillons = Array.from({ length: RUNS }, (_, i) => {
    const d = nouveauDoc('facture');
    Object.assign(d, {
      tiers: D().tiers[0].id, date: `${ANNEE_PLEINE}-12-${String(10 + i).padStart(2, '0')}`,
      lignes: [{ art: '', des: 'Étude de sol', q: 1, pu: 4000, rem: 0, tva: 20, cpt: '' }],
    });
    return d.id;
  });
  const dues = D().docs.filter((d) => d.type === 'facture' && d.etat === 'Validé' && d.date.startsWith(String(ANNEE_PLEINE)) && resteDoc(d) > 0)
    .slice(0, RUNS).map((d) => d.id);
  S.prefs = { pE: { du: `${ANNEE_PLEINE}-01-01`, au: `${ANNEE_PLEINE}-12-31` }, pG: { du: `${ANNEE_PLEINE}-01-01`, au: `${ANNEE_PLEINE}-12-31` },
    pB: { du: `${ANNEE_PLEINE}-01-01`, au: `${ANNEE_PLEINE}-12-31` }, ffacture: { y: String(ANNEE_PLEINE) } };
  return { texte: JSON.stringify(S), brouillons, dues };
}

const stockage = (page) => page.evaluate(() => Object.keys(localStorage).reduce((n, k) => n + k.length + localStorage.getItem(k).length, 0));

// The backup restored through the backup view, as a user does.
async function restaurer(page, texte) {
  await dessiner(page, 'sauvegarde');
  await page.locator('#main').getByLabel('Restaurer').setInputFiles({ name: 'sauvegarde.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
  await page.getByRole('dialog', { name: 'Confirmation' }).getByRole('button', { name: 'Restaurer' }).click();
  await page.locator('#toast.on', { hasText: 'Sauvegarde restaurée.' }).waitFor({ timeout: 60000 });
}

// From the click on a button of the view (or of its dialog) to the next painted frame.
const cliquer = (page, selecteur) => page.evaluate((sel) => new Promise((done) => {
  const bouton = [...document.querySelectorAll(sel.css)].find((b) => b.textContent === sel.texte);
  const t0 = performance.now();
  bouton.click();
  setTimeout(() => requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0)), 0);
}), selecteur);

// The books locked through the backup view, from the click to the toast.
async function verrouiller(page) {
  await dessiner(page, 'sauvegarde');
  await page.locator('#main button', { hasText: 'Protéger par un mot de passe' }).click();
  const dlg = page.getByRole('dialog', { name: 'Protéger par un mot de passe' });
  await dlg.getByLabel('Mot de passe (au moins 10 caractères)').fill(MDP);
  await dlg.getByLabel('Confirmer le mot de passe').fill(MDP);
  const t0 = Date.now();
  await dlg.getByRole('button', { name: 'Protéger' }).click();
  await page.locator('#toast.on', { hasText: 'Les données sont protégées par un mot de passe.' }).waitFor({ timeout: 60000 });
  return Date.now() - t0;
}

// From the passphrase submitted to the first drawn view's painted frame.
const deverrouiller = (page) => page.evaluate((mdp) => new Promise((done) => {
  const champ = document.querySelector('main.verrou input');
  champ.value = mdp;
  const t0 = performance.now();
  champ.form.requestSubmit();
  const attendre = () => (document.querySelector('#main h1') ? requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0)) : setTimeout(attendre, 2));
  attendre();
}), MDP);

// The cipher's own cost in this Chromium, on the state module alone (a page of its own bundles
// it, the storage of its own context): the key derived from the passphrase; a save after one entry
// posted and the load of the stored books, in clear and then locked (every chunk opened).
async function chiffre(browser, texte) {
  const r = await build({ entryPoints: [fileURLToPath(new URL('storage-page.js', import.meta.url))], bundle: true, format: 'iife', write: false });
  const html = join(tmpdir(), 'varnok-compta-chiffre.html');
  writeFileSync(html, `<!doctype html><meta charset="utf-8"><script>${r.outputFiles[0].text}</script>`);
  const page = await (await browser.newContext()).newPage();
  await page.goto(pathToFileURL(html).href);
  // Ten years as one text are more than the storage takes: the state is stored in chunks.
  await page.evaluate((t) => { localStorage.clear(); banc.load(); banc.remplacerEtat(JSON.parse(t)); }, texte);
  const temps = (fn, arg) => page.evaluate(fn, arg);
  // Loading leaves its snapshots to the next painted frame, as the page does.
  const peint = () => page.evaluate(() => new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0))));
  const serie = async (fn, avant = async () => {}, arg = null) => {
    const xs = [];
    for (let i = 0; i < RUNS; i++) {
      await avant();
      xs.push(await temps(fn, arg));
    }
    return xs;
  };
  const charger = () => { const t = performance.now(); banc.load(); return performance.now() - t; };
  const sauver = () => {
    banc.post('OD', '2026-12-31', 'Frais bancaires', '', [{ c: '6147', d: 12.5 }, { c: '5141', cr: 12.5 }]);
    const t = performance.now();
    banc.save();
    return performance.now() - t;
  };
  const enClair = { load: await serie(charger), save: await serie(sauver, peint) };
  const derive = await serie((mdp) => { const t = performance.now(); banc.creerVerrou(mdp); return performance.now() - t; }, undefined, MDP);
  const reecrit = await temps((mdp) => { const v = banc.creerVerrou(mdp); const t = performance.now(); banc.changerVerrou(v); return performance.now() - t; }, MDP);
  const parties = await temps(() => Object.keys(localStorage).filter((k) => k.startsWith(banc.PARTIE)).length);
  const verrouille = { load: await serie(charger), save: await serie(sauver, peint) };
  await page.close();
  return { enClair, derive, reecrit, parties, verrouille };
}

async function mesurer(nom, options, verrouillee = false) {
  const { texte, brouillons, dues } = societe(options);
  const browser = await launch();
  const page = await open(browser, {});
  await restaurer(page, texte);
  if (verrouillee) console.log(`${nom}: the store rewritten locked in ${await verrouiller(page)} ms`);
  const n = await stockage(page);
  console.log(`${nom}: state of ${texte.length} characters stored in ${n} units, ${((n / QUOTA) * 100).toFixed(1)} % of the store`
    + `${options.nbMois ? '   target 50 %' : ''}`);

  const navigations = [];
  const ouvertures = [];
  for (let i = 0; i < RUNS; i++) {
    await page.reload();
    if (verrouillee) {
      await page.waitForSelector('main.verrou input');
      navigations.push(await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN));
      ouvertures.push(await deverrouiller(page));
    } else {
      await page.waitForSelector('#main h1');
      navigations.push(await page.evaluate(() => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN));
    }
  }
  console.log(`${nom}: navigation to the first drawn ${verrouillee ? 'screen, the passphrase' : 'view'}: ${fmt(navigations)}   target 400 ms`);
  if (verrouillee) {
    const c = await chiffre(browser, texte);
    console.log(`${nom}: the key derived alone (Argon2id, 19 MiB, two passes): ${fmt(c.derive)}`);
    console.log(`${nom}: the store rewritten locked, the derivation apart: ${c.reecrit.toFixed(0)} ms, ${c.parties} chunks`);
    console.log(`${nom}: load, in clear: ${fmt(c.enClair.load)}; locked, every chunk opened: ${fmt(c.verrouille.load)}`);
    console.log(`${nom}: save after one entry, in clear: ${fmt(c.enClair.save)}; locked: ${fmt(c.verrouille.save)}`);
    console.log(`${nom}: from the passphrase submitted to the first drawn view: ${fmt(ouvertures)}   target 400 ms and the derivation`);
  }

  const valider = [];
  const payer = [];
  for (let i = 0; i < RUNS; i++) {
    await ouvrir(page, brouillons[i]);
    valider.push(await cliquer(page, { css: '#main .head button', texte: 'Valider' }));
    await ouvrir(page, dues[i]);
    await page.locator('#main .head button', { hasText: 'Encaisser' }).click();
    payer.push(await cliquer(page, { css: '.ov .acts button', texte: 'Enregistrer' }));
  }
  console.log(`${nom}: an invoice validated, save and redraw included: ${fmt(valider)}   target 80 ms`);
  console.log(`${nom}: a payment recorded, save and redraw included: ${fmt(payer)}   target 80 ms`);

  for (const vue of VUES) {
    const xs = [];
    for (let i = 0; i < RUNS; i++) {
      xs.push(await dessiner(page, vue));
      await dessiner(page, 'plan');
    }
    console.log(`${nom}: ${vue} ${ANNEE_PLEINE}: ${fmt(xs)}   target 200 ms`);
  }
  for (const q of [`fa-${ANNEE_PLEINE}`, 'introuvable']) {
    const xs = [];
    for (let i = 0; i < RUNS; i++) xs.push(await chercher(page, q));
    console.log(`${nom}: recherche « ${q} »: ${fmt(xs)}   target 50 ms`);
  }
  await browser.close();
}

// A document opened from the invoices' list, filtered to its number, as a user finds it.
async function ouvrir(page, id) {
  const num = D().docs.find((d) => d.id === id).num;
  await page.evaluate(() => { location.hash = 'factures'; });
  await page.locator('#main h1').filter({ hasText: 'Factures' }).waitFor();
  await page.locator('#main tr.k', { hasText: num }).first().click();
  await page.locator('#main h1', { hasText: num }).waitFor();
}

if (process.argv[2] !== '10') await mesurer('37 months', {});
if (process.argv[2] !== '37') await mesurer('10 years', { debut: 2017, nbMois: 120 });
if (process.argv[2] !== '37') await mesurer('10 years locked', { debut: 2017, nbMois: 120 }, true);
