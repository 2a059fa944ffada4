// The income statement and the balance sheet: books keyed in the page, a prepared company's
// rubrics and results, the balance sheet's date typed with the keyboard, both printed on A4,
// and both laid out on a phone.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, storedState, eventually } from './harness.js';
import {
  YEAR, company, post, openBooks, companyOf, faults, button, subtitleOf, rowsOf, footOf, themeColour, colourOf, entryForm, formLines, labelField, printA4,
} from './books-helpers.js';
import { openView, keyDate, main } from './steps.js';

let browser;
const dir = mkdtempSync(join(tmpdir(), 'etats-'));
before(async () => { browser = await launch(); });
after(() => browser.close());

const y = (md) => `${YEAR}-${md}`;
const heading = (page) => main(page).locator('h1').textContent();
const card = (page, title) => main(page).locator('section.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const gapTag = (page) => main(page).locator('.bar .tag');

// A new entry keyed with the keyboard in the journal's form, saved with Ctrl+Enter.
async function keyEntry(page, { date, lib, lines }) {
  await button(main(page), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  await dlg.getByLabel('Date').fill(date);
  await labelField(dlg).pressSequentially(lib);
  for (const [i, { c, d, cr }] of lines.entries()) {
    const row = formLines(dlg).nth(i);
    await row.getByLabel('Compte', { exact: true }).pressSequentially(c);
    await row.getByLabel(d ? 'Débit' : 'Crédit', { exact: true }).pressSequentially(d ?? cr);
  }
  await page.keyboard.press('Control+Enter');
  await eventually(async () => assert.equal(await dlg.count(), 0));
}

test('books keyed in the journal show in the balance sheet with equal totals, and in the income statement', async (t) => {
  const page = await openBooks(t, browser, { state: company() });
  await keyEntry(page, { date: y('01-02'), lib: 'Apport en capital', lines: [{ c: '5141', d: '10000' }, { c: '1111', cr: '10000' }] });
  await keyEntry(page, { date: y('03-15'), lib: 'Frais bancaires', lines: [{ c: '6147', d: '150,50' }, { c: '5141', cr: '150,50' }] });
  assert.equal(companyOf(await storedState(page)).ecr.length, 2);

  await openView(page, 'Bilan');
  assert.equal(await heading(page), `Bilan au 31/12/${YEAR}`);
  assert.equal(await subtitleOf(page), 'Présentation simplifiée selon le modèle du CGNC');
  assert.equal(await gapTag(page).textContent(), 'Actif = Passif');
  const actif = await rowsOf(card(page, 'Actif'));
  assert.deepEqual(actif.find((r) => r[0].startsWith('Banques')), ['Banques, trésorerie générale et chèques postaux', '9 849,50', '0,00', '9 849,50']);
  assert.deepEqual(actif.find((r) => r[0] === 'Trésorerie actif'), ['Trésorerie actif', '9 849,50']);
  const passif = Object.fromEntries(await rowsOf(card(page, 'Passif')));
  assert.equal(passif['Capital social ou personnel'], '10 000,00');
  assert.equal(passif["Résultat net de l'exercice"], '-150,50');
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total actif', '9 849,50']]);
  assert.deepEqual(await footOf(card(page, 'Passif')), [['Total passif', '9 849,50']]);

  await openView(page, 'Compte de produits et charges');
  const cpc = Object.fromEntries(await rowsOf(main(page)));
  assert.equal(cpc["II · Charges d'exploitation"], '150,50');
  assert.equal(cpc['Autres charges externes'], '150,50');
  assert.equal(cpc['XIII · Résultat net (XI − XII)'], '-150,50');
  assert.deepEqual(faults(page), []);
});

// A small year: sales of goods and services, purchases, bank charges, payroll, interest and income tax.
const smallCompany = (nom = 'Atlas Conseil') => company((d, soc) => {
  soc.nom = nom;
  post('VT', y('02-01'), 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
  post('VT', y('02-15'), 'Facture FA-0002', 'FA-0002', [{ c: '3421', d: 600 }, { c: '7111', cr: 500 }, { c: '4455', cr: 100 }]);
  post('HA', y('03-01'), 'Achat FF-0001', 'FF-0001', [{ c: '6111', d: 300 }, { c: '34552', d: 60 }, { c: '4411', cr: 360 }]);
  post('OD', y('04-01'), 'Frais bancaires', '', [{ c: '6147', d: 50 }, { c: '5141', cr: 50 }]);
  post('PA', y('05-31'), 'Paie mai', '', [{ c: '6171', d: 400 }, { c: '4432', cr: 400 }]);
  post('BQ', y('06-30'), 'Intérêts', '', [{ c: '6311', d: 120 }, { c: '5141', cr: 120 }]);
  post('OD', y('12-31'), 'Impôt sur les sociétés', '', [{ c: '6701', d: 100 }, { c: '4453', cr: 100 }]);
});

const CPC_YEAR = [
  ["I · Produits d'exploitation", '1 500,00'],
  ["Ventes de marchandises (en l'état)", '500,00'],
  ['Ventes de biens et services produits', '1 000,00'],
  ["II · Charges d'exploitation", '750,00'],
  ['Achats revendus de marchandises', '300,00'],
  ['Autres charges externes', '50,00'],
  ['Charges de personnel', '400,00'],
  ["III · Résultat d'exploitation (I − II)", '750,00'],
  ['IV · Produits financiers', '0,00'],
  ['V · Charges financières', '120,00'],
  ["Charges d'intérêts", '120,00'],
  ['VI · Résultat financier (IV − V)', '-120,00'],
  ['VII · Résultat courant (III + VI)', '630,00'],
  ['VIII · Produits non courants', '0,00'],
  ['IX · Charges non courantes', '0,00'],
  ['X · Résultat non courant (VIII − IX)', '0,00'],
  ['XI · Résultat avant impôts (VII + X)', '630,00'],
  ['XII · Impôts sur les résultats', '100,00'],
  ['Impôts sur les bénéfices', '100,00'],
  ['XIII · Résultat net (XI − XII)', '530,00'],
];

test('the income statement lists each rubric with its rows that are not 0, the results in bold, a negative one in red; the period typed changes it', async (t) => {
  const page = await openBooks(t, browser, { state: smallCompany(), hash: 'cpc' });
  assert.equal(await heading(page), 'Compte de produits et charges (CPC)');
  assert.equal(await subtitleOf(page), `Du 01/01/${YEAR} au 31/12/${YEAR}`);
  assert.deepEqual(await rowsOf(main(page)), CPC_YEAR);
  assert.ok((await main(page).locator('section.card').evaluate((el) => el.getBoundingClientRect().width)) <= 820);

  const row = (label) => main(page).locator('tbody tr').filter({ has: page.getByRole('cell', { name: label, exact: true }) });
  const red = await themeColour(page, '--red');
  const style = (label) => row(label).locator('td').last().evaluate((el) => [getComputedStyle(el).fontWeight, getComputedStyle(el).color]);
  for (const [label, negative] of [['VI · Résultat financier (IV − V)', true], ["III · Résultat d'exploitation (I − II)", false], ['XIII · Résultat net (XI − XII)', false]]) {
    const [weight, colour] = await style(label);
    assert.ok(Number(weight) >= 700, label);
    assert.equal(colour === red, negative, label);
  }
  // Rows sit under their rubric's heading, indented.
  const left = (label) => row(label).locator('td').first().evaluate((el) => parseFloat(getComputedStyle(el).paddingLeft));
  assert.ok((await left('Charges de personnel')) > (await left("II · Charges d'exploitation")));

  await keyDate(main(page).getByLabel('au', { exact: true }), y('03-31'));
  await eventually(async () => assert.deepEqual((await storedState(page)).prefs.pC, { du: y('01-01'), au: y('03-31') }));
  await eventually(async () => assert.equal(await subtitleOf(page), `Du 01/01/${YEAR} au 31/03/${YEAR}`));
  const shown = Object.fromEntries(await rowsOf(main(page)));
  assert.deepEqual([shown["II · Charges d'exploitation"], shown['V · Charges financières'], shown['XII · Impôts sur les résultats'], shown['XIII · Résultat net (XI − XII)']],
    ['300,00', '0,00', '0,00', '1 200,00']);
  assert.equal(shown['Charges de personnel'], undefined, 'a row of 0 is not shown');
  assert.notEqual(await colourOf(row('VI · Résultat financier (IV − V)').locator('td').last()), red);
  assert.deepEqual(faults(page), []);
});

test('the balance sheet\'s date typed with the keyboard is stored and redraws it; a class 8 balance shows the gap in red', async (t) => {
  const state = company((d) => {
    d.comptes.push({ c: '8110', l: 'Compte d’attente' });
    post('AN', y('01-01'), 'À nouveaux', '', [{ c: '5141', d: 5000 }, { c: '1111', cr: 5000 }]);
    post('VT', y('03-01'), 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
    post('OD', y('09-01'), 'En attente', '', [{ c: '8110', d: 250 }, { c: '5141', cr: 250 }]);
  });
  const page = await openBooks(t, browser, { state, hash: 'bilan' });
  const date = main(page).getByLabel('Arrêté au');
  assert.equal(await date.inputValue(), y('12-31'));
  assert.equal(await gapTag(page).textContent(), 'Écart actif/passif : -250,00 DH');
  assert.equal(await colourOf(gapTag(page)), await themeColour(page, '--red'));

  await keyDate(date, y('06-30'));
  await eventually(async () => assert.equal((await storedState(page)).prefs.bilAu, y('06-30')));
  await eventually(async () => assert.equal(await heading(page), `Bilan au 30/06/${YEAR}`));
  assert.equal(await date.inputValue(), y('06-30'));
  assert.equal(await gapTag(page).textContent(), 'Actif = Passif');
  assert.notEqual(await colourOf(gapTag(page)), await themeColour(page, '--red'));
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total actif', '6 200,00']]);
  assert.equal(await page.title(), 'Bilan · Varnok Compta');

  // Opened again, the page keeps the date.
  await page.reload();
  await eventually(async () => assert.equal(await heading(page), `Bilan au 30/06/${YEAR}`));
  assert.deepEqual(faults(page), []);
});

// The statement shown in the print preview, printed on A4: its pages as text and its words' boxes.
async function printStatement(page, name) {
  await button(main(page), 'Imprimer').click();
  return printA4(page, join(dir, `${name}.pdf`));
}
const spaced = (words) => new RegExp(`^\\s*${words.map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('\\s+')}\\s*$`, 'm');
const SCREEN = ['Fermer', 'Imprimer', 'Arrêté au', 'Du ', 'Varnok', 'Logiciels', 'Rechercher', 'Actif = Passif'];

test('both statements print on A4 headed by their title and the company\'s name, with their tables and nothing of the screen', async (t) => {
  const nom = 'Atlas <Conseil> & "Fils"';
  const page = await openBooks(t, browser, { state: smallCompany(nom), hash: 'cpc' });
  const cpc = await printStatement(page, 'cpc');
  assert.equal(await cpc.preview.locator('.doc h1').textContent(), `CPC du 01/01/${YEAR} au 31/12/${YEAR}`);
  assert.equal(await cpc.preview.locator('.doc > p').textContent(), nom);
  assert.equal(cpc.pages.length, 1);
  const lines = cpc.pages[0].split('\n').map((l) => l.trim()).filter(Boolean);
  assert.deepEqual(lines.slice(0, 2), [`CPC du 01/01/${YEAR} au 31/12/${YEAR}`, nom]);
  assert.deepEqual(lines.slice(2).map((l) => l.split(/\s{2,}/)), CPC_YEAR);
  assert.deepEqual(cpc.outside, []);
  await button(cpc.preview, 'Fermer').click();
  assert.equal(await page.locator('.ovp').count(), 0);

  await openView(page, 'Bilan');
  const bilan = await printStatement(page, 'bilan');
  assert.equal(await bilan.preview.locator('.doc h1').textContent(), `Bilan au 31/12/${YEAR}`);
  const all = bilan.pages.join('\n');
  const flat = all.split('\n').map((l) => l.trim()).filter(Boolean);
  assert.deepEqual(flat.slice(0, 3), [`Bilan au 31/12/${YEAR}`, nom, 'Actif']);
  for (const words of [
    ['Brut', 'Amort.', 'et', 'prov.', 'Net'],
    ['Créances', 'de', "l'actif", 'circulant', '1', '860,00', '0,00', '1', '860,00'],
    ['Total', 'actif', '1', '690,00'],
    ['Passif'], ['Montant'],
    ['Résultat', 'net', 'de', "l'exercice", '530,00'],
    ['Total', 'passif', '1', '690,00'],
  ]) assert.match(all, spaced(words), words.join(' '));
  assert.deepEqual(SCREEN.filter((s) => all.includes(s) || cpc.pages[0].includes(s)), []);
  assert.deepEqual(bilan.outside, []);
  assert.deepEqual(faults(page), []);
});

test('on a phone and on a desktop, neither statement is wider than the screen nor hides a column', async (t) => {
  const titles = { cpc: 'Compte de produits et charges', bilan: 'Bilan' };
  for (const width of [375, 1280]) {
    const page = await openBooks(t, browser, { state: smallCompany(), hash: 'cpc', viewport: { width, height: 800 } });
    for (const view of ['cpc', 'bilan']) {
      await page.evaluate((v) => { location.hash = v; }, view);
      await eventually(async () => assert.equal(await page.title(), `${titles[view]} · Varnok Compta`));
      const overflow = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        tables: [...document.querySelectorAll('#main .scroll')].map((el) => el.scrollWidth - el.clientWidth).filter((x) => x > 0),
      }));
      assert.deepEqual(overflow, { page: 0, tables: [] }, `${view} at ${width}`);
    }
    assert.deepEqual(faults(page), []);
  }
});
