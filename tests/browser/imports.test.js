// The imports from CSV files: clients, suppliers and articles through their preview, with a
// column corrected at the keyboard; a bank statement whose layout the account remembers; a file
// that the full storage cannot take.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually, fillStorage } from './harness.js';
import { company, openBooks, companyOf, faults, rowsOf, button } from './books-helpers.js';
import { saveStatus } from './steps.js';
import { enregistrerTiers } from '../../page/sales/tiers.js';
import { clientsTableur } from '../unit/helpers/imports.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const data = async (page) => companyOf(await storedState(page));
const fixture = (nom, mimeType = 'text/csv') => ({ name: nom, mimeType, buffer: readFileSync(new URL(`../fixtures/imports/${nom}`, import.meta.url)) });
const csvFile = (name, texte, encodage = 'utf8') => ({ name, mimeType: 'text/csv', buffer: Buffer.from(texte, encodage) });
const preview = (dlg) => rowsOf(dlg.locator('[data-apercu]'));

async function openImport(page, title) {
  await button(main(page), 'Importer (CSV)').click();
  return dialog(page, title);
}

test('clients: the preview gives each line its verdict, a column is corrected at the keyboard, and the good lines are imported', async (t) => {
  const state = company(() => enregistrerTiers(undefined, 'Client', { code: 'CL0001', nom: 'Atlas', ice: '001525478000012', delai: 30 }));
  const page = await openBooks(t, browser, { state, hash: 'clients' });
  const mark = '<img src=x onerror=document.title="x">';
  const texte = clientsTableur(200, (i, l) => ({
    2: [l[0], `${mark} & Cie`, ...l.slice(2)], 3: [l[0], l[1], '12345', ...l.slice(3)], 4: ['CL0005', ...l.slice(1)],
    6: [l[0], '=HYPERLINK("http://x";"y")', ...l.slice(2)],
  })[i]).replace('Ville', 'Localité du siège');
  const dlg = await openImport(page, 'Importer des clients');
  await dlg.locator('input[type=file]').setInputFiles(csvFile('clients.csv', texte));
  await eventually(async () => assert.equal(await dlg.getByRole('status').first().textContent(), '196 à ajouter · 0 à mettre à jour · 4 refusée(s)'));
  const rows = await preview(dlg);
  assert.deepEqual(rows.slice(0, 7).map((r) => [r[0], r[1], r[2], r.at(-2), r.at(-1)]), [
    ['2', 'CL0001', 'Client n° 1; Fils & Cie', 'refusée', 'code CL0001 existe déjà (« Atlas »)'],
    ['3', 'CL0002', `${mark} & Cie`, 'ok', ''],
    ['4', 'CL0003', 'Client n° 3; Fils & Cie', 'refusée', 'ICE « 12345 » invalide : 15 chiffres attendus'],
    ['5', 'CL0005', 'Client n° 4; Fils & Cie', 'refusée', 'code CL0005 en double dans le fichier (lignes 5, 6)'],
    ['6', 'CL0005', 'Client n° 5; Fils & Cie', 'refusée', 'code CL0005 en double dans le fichier (lignes 5, 6)'],
    ['7', 'CL0006', '=HYPERLINK("http://x";"y")', 'ok', ''], ['8', 'CL0007', 'Client n° 7; Fils & Cie', 'ok', '']]);
  assert.equal(await dlg.locator('img').count(), 0);

  // The town's column has a name the import does not know: chosen at the keyboard.
  const ville = dlg.getByLabel('Localité du siège');
  assert.equal(await ville.inputValue(), '');
  await ville.focus();
  await page.keyboard.type('Ville');
  await eventually(async () => assert.ok((await dlg.locator('[data-apercu] th').allTextContents()).includes('Ville')));
  // The update of the code already there, chosen with the space bar.
  await dlg.getByLabel('Mettre à jour les fiches dont le code existe déjà').focus();
  await page.keyboard.press('Space');
  await eventually(async () => assert.equal(await dlg.getByRole('status').first().textContent(), '196 à ajouter · 1 à mettre à jour · 3 refusée(s)'));
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '196 ajout(s) · 1 mise(s) à jour · 3 ligne(s) refusée(s).'));
  assert.equal(await dlg.count(), 0);
  const { tiers } = await data(page);
  assert.equal(tiers.length, 197);
  assert.deepEqual([tiers[0].nom, tiers[0].ice, tiers[0].ville, tiers[0].delai], ['Client n° 1; Fils & Cie', '100000000000001', 'Casablanca', 60]);
  assert.deepEqual(tiers.slice(1, 3).map((x) => [x.code, x.nom, x.ville]), [['CL0002', `${mark} & Cie`, 'Fès'], ['CL0006', '=HYPERLINK("http://x";"y")', 'Fès']]);
  await eventually(async () => assert.equal(await page.locator('#main .head p').textContent(), '197 fiche(s)'));
  assert.equal(await page.title() === 'x', false);
  assert.equal(await main(page).locator('img').count(), 0);
  assert.deepEqual(faults(page), []);
});

test('suppliers from a Windows-1252 file, and a file that imports nothing, which leaves the dialog open', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'fournisseurs' });
  const dlg = await openImport(page, 'Importer des fournisseurs');
  await dlg.locator('input[type=file]').setInputFiles(csvFile('vide.csv', 'Code;Nom\nF1;\n'));
  await eventually(async () => assert.deepEqual((await preview(dlg)).map((r) => r.slice(-2)), [['refusée', 'raison sociale manquante']]));
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), 'Aucune ligne à importer : corrigez le fichier ou les colonnes.'));
  assert.equal(await dlg.count(), 1);
  await dlg.locator('input[type=file]').setInputFiles(fixture('clients-1252.csv'));
  await eventually(async () => assert.match(await dlg.textContent(), /3 ligne\(s\) · séparateur « ; » · Fichier lu en Windows-1252 \(accents\)\./));
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '3 ajout(s) · 0 mise(s) à jour · 0 ligne(s) refusée(s).'));
  assert.deepEqual((await data(page)).tiers.map((x) => [x.type, x.nom, x.ville, x.compte]), [
    ['Fournisseur', "Société Générale d'Équipement", 'Fès', '4411'], ['Fournisseur', 'Boulangerie Chérifienne', 'Salé', '4411'],
    ['Fournisseur', 'Café Oasis « Le Palmier »', 'Marrakech', '4411']]);
  assert.deepEqual(faults(page), []);
});

test('articles: their stock comes in as its initial movement; the full storage keeps the import in memory and says so', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'articles' });
  const dlg = await openImport(page, 'Importer des articles');
  await dlg.locator('input[type=file]').setInputFiles(fixture('articles-tab.txt', 'text/plain'));
  await eventually(async () => assert.equal(await dlg.getByRole('status').first().textContent(), '3 à ajouter · 0 à mettre à jour · 1 refusée(s)'));
  assert.deepEqual((await preview(dlg)).at(-1).slice(-2), ['refusée', "prix d'achat « 1.250,00 » illisible"]);
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '3 ajout(s) · 0 mise(s) à jour · 1 ligne(s) refusée(s).'));
  const d = await data(page);
  assert.deepEqual(d.articles.map((a) => [a.ref, a.type, a.pa, a.stock]), [['VIS-6', 'Bien', 12.5, 40], ['CIM-25', 'Bien', 1250, 3.5], ['POSE', 'Service', 0, 0]]);
  assert.deepEqual(d.mvts.map((m) => [m.q, m.motif]), [[40, 'Stock initial'], [3.5, 'Stock initial']]);
  await eventually(async () => assert.match(await page.locator('#main .head p').textContent(), /3 article\(s\) · valeur du stock au prix d'achat : 4 875,00 DH/));

  // A save that the full storage refuses keeps the import in memory, as every action does.
  const before = await stored(page);
  await fillStorage(page);
  await clearToast(page);
  const again = await openImport(page, 'Importer des articles');
  await again.locator('input[type=file]').setInputFiles(csvFile('plus.csv', 'Référence;Désignation;Stock\nNEW;Nouveau;2\n'));
  await eventually(async () => assert.equal(await again.getByRole('status').first().textContent(), '1 à ajouter · 0 à mettre à jour · 0 refusée(s)'));
  await button(again, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page),
    'Stockage indisponible. Exportez une sauvegarde avant de quitter. La modification reste en mémoire, sans être enregistrée.'));
  assert.equal(await stored(page), before);
  assert.equal(await saveStatus(page), 'Sauvegarde indisponible');
  assert.deepEqual(faults(page), []);
});

test('a statement whose columns the bank names its own way: chosen once, kept for the account, proposed again', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'rapprochement' });
  const texte = 'Jour;Opération;Somme;Solde\n03/05/2026;CB STATION;-300,00;700\n03/31/2026;VIR RECU;1 200,00;1900\n';
  const importer = async (file) => {
    await button(main(page), 'Importer un relevé (CSV)').click();
    const dlg = dialog(page, 'Importer un relevé');
    await dlg.locator('input[type=file]').setInputFiles(file);
    await dlg.getByLabel('Jour').waitFor();
    return dlg;
  };
  const dlg = await importer(csvFile('releve.csv', texte));
  assert.deepEqual(await Promise.all(['Jour', 'Opération', 'Somme', 'Solde'].map((l) => dlg.getByLabel(l).inputValue())), ['', '', '', '']);
  for (const [label, role] of [['Jour', 'Date'], ['Opération', 'Libellé'], ['Somme', 'Montant']]) {
    await dlg.getByLabel(label).focus();
    await page.keyboard.type(role);
  }
  await dlg.getByLabel('Ordre des dates').focus();
  await page.keyboard.type('MM');
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '2 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'));
  let d = await data(page);
  assert.deepEqual(d.releves.map((r) => [r.date, r.lib, r.m]), [['2026-03-05', 'CB STATION', -300], ['2026-03-31', 'VIR RECU', 1200]]);
  assert.deepEqual(d.banques[0].disposition, { roles: ['date', 'lib', 'm', ''], entete: ['jour', 'operation', 'somme', 'solde'], ordre: 'MM/JJ/AAAA' });

  // The next statement of that bank comes in as it is.
  await clearToast(page);
  const next = await importer(csvFile('avril.csv', 'Jour;Opération;Somme;Solde\n04/02/2026;FRAIS;-85,00;1815\n'));
  assert.match(await next.textContent(), /Disposition gardée pour ce compte\./);
  assert.deepEqual(await Promise.all(['Jour', 'Somme', 'Ordre des dates'].map((l) => next.getByLabel(l).inputValue())), ['date', 'm', 'MM/JJ/AAAA']);
  await button(next, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '1 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'));
  d = await data(page);
  assert.deepEqual(d.releves.at(-1).date, '2026-04-02');
  assert.deepEqual(faults(page), []);
});
