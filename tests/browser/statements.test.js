// The income statement and the balance sheet: books keyed in the page, a prepared company's
// rubrics and results, the balance sheet's date typed with the keyboard, both printed on A4,
// and both laid out on a phone.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, storedState, eventually, dialog } from './harness.js';
import {
  YEAR, company, post, openBooks, companyOf, faults, button, subtitleOf, rowsOf, footOf, themeColour, colourOf, entryForm, formLines, labelField, printA4,
  exportCsv,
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
  assert.equal(await subtitleOf(page), 'Présentation selon le modèle du CGNC');
  assert.equal(await gapTag(page).textContent(), 'Actif = Passif');
  const actif = await rowsOf(card(page, 'Actif'));
  assert.deepEqual(actif.find((r) => r[0].startsWith('Banques')), ['Banques, T.G. et C.P. débiteurs', '9 849,50', '0,00', '9 849,50']);
  assert.deepEqual(actif.slice(-3), [['Trésorerie - actif'], actif.find((r) => r[0].startsWith('Banques')), ['Total III', '9 849,50', '0,00', '9 849,50']]);
  const passif = Object.fromEntries(await rowsOf(card(page, 'Passif')));
  assert.equal(passif['Capital social ou personnel'], '10 000,00');
  assert.equal(passif["Résultat net de l'exercice"], '-150,50');
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total général (I+II+III)', '9 849,50']]);
  assert.deepEqual(await footOf(card(page, 'Passif')), [['Total général (I+II+III)', '9 849,50']]);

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
  ["Chiffre d'affaires", '1 500,00'],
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
  ['XIV · Total des produits (I + IV + VIII)', '1 500,00'],
  ['XV · Total des charges (II + V + IX + XII)', '970,00'],
  ['XVI · Résultat net (total des produits − total des charges)', '530,00'],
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
  assert.equal(await main(page).locator('.bar .muted').textContent(), 'Comptes hors des rubriques du bilan : 8110.');

  await keyDate(date, y('06-30'));
  await eventually(async () => assert.equal((await storedState(page)).prefs.bilAu, y('06-30')));
  await eventually(async () => assert.equal(await heading(page), `Bilan au 30/06/${YEAR}`));
  assert.equal(await date.inputValue(), y('06-30'));
  assert.equal(await gapTag(page).textContent(), 'Actif = Passif');
  assert.notEqual(await colourOf(gapTag(page)), await themeColour(page, '--red'));
  assert.equal(await main(page).locator('.bar .muted').count(), 0);
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total général (I+II+III)', '6 200,00']]);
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
    ['Créances', 'de', "l'actif", 'circulant', '(G)', '1', '860,00', '0,00', '1', '860,00'],
    // The bank overdrawn by the charges and the interest is a debt, not a negative asset.
    ['Total', 'général', '(I+II+III)', '1', '860,00'],
    ['Passif'], ['Exercice'],
    ['Résultat', 'net', 'de', "l'exercice", '530,00'],
    ['Total', 'des', 'capitaux', 'propres', '(A)', '530,00'],
    ['Banques', '(soldes', 'créditeurs)', '170,00'],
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

// Two years: 2025 opened with the bank and a truck, sold 1 000 and bought 400, closed; 2026
// sold 2 500, paid the supplier 1 000 (600 too much), bought a machine that overdrew the bank,
// and depreciated the truck.
const an1 = (md) => `${YEAR - 1}-${md}`;
const twoYears = () => company(() => {
  post('AN', an1('01-01'), 'À nouveaux', '', [{ c: '5141', d: 20000 }, { c: '2340', d: 60000 }, { c: '2834', cr: 12000 }, { c: '1111', cr: 68000 }]);
  post('VT', an1('03-10'), 'Facture FA-0001', '', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
  post('HA', an1('09-10'), 'Achat FF-0001', '', [{ c: '6126', d: 400 }, { c: '4411', cr: 400 }]);
  post('CL', an1('12-31'), 'Clôture', '', [{ c: '7124', d: 1000 }, { c: '6126', cr: 400 }, { c: '1191', cr: 600 }]);
  post('AN', y('01-01'), 'À nouveaux', '', [
    { c: '5141', d: 20000 }, { c: '2340', d: 60000 }, { c: '2834', cr: 12000 }, { c: '3421', d: 1200 },
    { c: '1111', cr: 68000 }, { c: '1181', cr: 600 }, { c: '4455', cr: 200 }, { c: '4411', cr: 400 },
  ]);
  post('VT', y('02-10'), 'Facture FA-0002', '', [{ c: '3421', d: 3000 }, { c: '7124', cr: 2500 }, { c: '4455', cr: 500 }]);
  post('BQ', y('03-10'), 'Paiement fournisseur', '', [{ c: '4411', d: 1000 }, { c: '5141', cr: 1000 }]);
  post('BQ', y('04-10'), 'Machine', '', [{ c: '2332', d: 25000 }, { c: '5141', cr: 25000 }]);
  post('OD', y('12-31'), 'Dotations', '', [{ c: '6193', d: 12000 }, { c: '2834', cr: 12000 }]);
});

const ACTIF_2026 = [
  ['Actif immobilisé'],
  ['Immobilisations en non-valeurs (A)', '0,00', '0,00', '0,00', '0,00'],
  ['Immobilisations incorporelles (B)', '0,00', '0,00', '0,00', '0,00'],
  ['Immobilisations corporelles (C)', '85 000,00', '24 000,00', '61 000,00', '48 000,00'],
  ['Installations techniques, matériel et outillage', '25 000,00', '0,00', '25 000,00', '0,00'],
  ['Matériel de transport', '60 000,00', '24 000,00', '36 000,00', '48 000,00'],
  ['Immobilisations financières (D)', '0,00', '0,00', '0,00', '0,00'],
  ['Écarts de conversion - actif (E)', '0,00', '0,00', '0,00', '0,00'],
  ['Total I (A+B+C+D+E)', '85 000,00', '24 000,00', '61 000,00', '48 000,00'],
  ['Actif circulant'],
  ['Stocks (F)', '0,00', '0,00', '0,00', '0,00'],
  ["Créances de l'actif circulant (G)", '4 800,00', '0,00', '4 800,00', '1 200,00'],
  ['Fournisseurs débiteurs, avances et acomptes', '600,00', '0,00', '600,00', '0,00'],
  ['Clients et comptes rattachés', '4 200,00', '0,00', '4 200,00', '1 200,00'],
  ['Titres et valeurs de placement (H)', '0,00', '0,00', '0,00', '0,00'],
  ['Écarts de conversion - actif (éléments circulants) (I)', '0,00', '0,00', '0,00', '0,00'],
  ['Total II (F+G+H+I)', '4 800,00', '0,00', '4 800,00', '1 200,00'],
  ['Trésorerie - actif'],
  ['Banques, T.G. et C.P. débiteurs', '0,00', '0,00', '0,00', '20 000,00'],
  ['Total III', '0,00', '0,00', '0,00', '20 000,00'],
];
const PASSIF_2026 = [
  ['Financement permanent'],
  ['Capitaux propres'],
  ['Capital social ou personnel', '68 000,00', '68 000,00'],
  ["Résultats nets en instance d'affectation", '600,00', '0,00'],
  ["Résultat net de l'exercice", '-9 500,00', '600,00'],
  ['Total des capitaux propres (A)', '59 100,00', '68 600,00'],
  ['Capitaux propres assimilés (B)', '0,00', '0,00'],
  ['Dettes de financement (C)', '0,00', '0,00'],
  ['Provisions durables pour risques et charges (D)', '0,00', '0,00'],
  ['Écarts de conversion - passif (E)', '0,00', '0,00'],
  ['Total I (A+B+C+D+E)', '59 100,00', '68 600,00'],
  ['Passif circulant'],
  ['Dettes du passif circulant (F)', '700,00', '600,00'],
  ['Fournisseurs et comptes rattachés', '0,00', '400,00'],
  ['État', '700,00', '200,00'],
  ['Autres provisions pour risques et charges (G)', '0,00', '0,00'],
  ['Écarts de conversion - passif (éléments circulants) (H)', '0,00', '0,00'],
  ['Total II (F+G+H)', '700,00', '600,00'],
  ['Trésorerie - passif'],
  ['Banques (soldes créditeurs)', '6 000,00', '0,00'],
  ['Total III', '6 000,00', '0,00'],
];
const headOf = (root) => root.locator('thead th').allTextContents();

test('with two years in the books, the balance sheet shows the model\'s items with the previous year beside each figure, on screen, printed and in the CSV', async (t) => {
  const page = await openBooks(t, browser, { state: twoYears(), hash: 'bilan' });
  assert.equal(await heading(page), `Bilan au 31/12/${YEAR}`);
  assert.equal(await gapTag(page).textContent(), 'Actif = Passif');
  assert.deepEqual(await headOf(card(page, 'Actif')), ['', 'Brut', 'Amort. et prov.', 'Net', 'Exercice précédent']);
  assert.deepEqual(await headOf(card(page, 'Passif')), ['', 'Exercice', 'Exercice précédent']);
  assert.deepEqual(await rowsOf(card(page, 'Actif')), ACTIF_2026);
  assert.deepEqual(await rowsOf(card(page, 'Passif')), PASSIF_2026);
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total général (I+II+III)', '65 800,00', '69 200,00']]);
  assert.deepEqual(await footOf(card(page, 'Passif')), [['Total général (I+II+III)', '65 800,00', '69 200,00']]);

  const { name, file, shown } = await exportCsv(page);
  assert.equal(name, 'Bilan.csv');
  const lines = file.replace(/^\uFEFF/, '').split('\r\n');
  assert.equal(shown, lines.join('\n'));
  assert.equal(lines[0], 'Poste;Brut;Amort. et prov.;Net;Exercice précédent');
  for (const line of ['Actif;;;;', 'Matériel de transport;60000;24000;36000;48000', 'Total général (I+II+III);;;65800;69200', 'Passif;;;;',
    'Capitaux propres;;;;', "Résultat net de l'exercice;;;-9500;600", 'Banques (soldes créditeurs);;;6000;0']) assert.ok(lines.includes(line), line);
  await button(dialog(page, 'Exporter « Bilan.csv »'), 'Fermer').click();

  await button(main(page), 'Imprimer').click();
  const preview = page.locator('.ovp .doc');
  assert.deepEqual(await preview.locator('thead').first().locator('th').allTextContents(), ['', 'Brut', 'Amort. et prov.', 'Net', 'Exercice précédent']);
  assert.deepEqual(await rowsOf(preview.locator('section').last()), PASSIF_2026);
  await button(page.locator('.ovp'), 'Fermer').click();

  // At the end of the first year, the books hold no year before it: one column of amounts.
  await keyDate(main(page).getByLabel('Arrêté au'), an1('12-31'));
  await eventually(async () => assert.equal(await heading(page), `Bilan au 31/12/${YEAR - 1}`));
  assert.equal((await storedState(page)).prefs.bilAu, an1('12-31'));
  assert.deepEqual(await headOf(card(page, 'Passif')), ['', 'Exercice']);
  assert.deepEqual((await rowsOf(card(page, 'Passif'))).find((r) => r[0] === "Résultat net de l'exercice"), ["Résultat net de l'exercice", '600,00']);
  assert.deepEqual(faults(page), []);
});

test('with two years in the books, the income statement shows each row beside the same months of the previous year, the turnover and the check rows', async (t) => {
  const page = await openBooks(t, browser, { state: twoYears(), hash: 'cpc' });
  assert.deepEqual(await headOf(main(page)), ['', 'Exercice', 'Exercice précédent']);
  const rows = await rowsOf(main(page));
  assert.deepEqual(rows.slice(0, 8), [
    ["I · Produits d'exploitation", '2 500,00', '1 000,00'],
    ['Ventes de biens et services produits', '2 500,00', '1 000,00'],
    ["Chiffre d'affaires", '2 500,00', '1 000,00'],
    ["II · Charges d'exploitation", '12 000,00', '400,00'],
    ['Achats consommés de matières et fournitures', '0,00', '400,00'],
    ["Dotations d'exploitation", '12 000,00', '0,00'],
    ["III · Résultat d'exploitation (I − II)", '-9 500,00', '600,00'],
    ['IV · Produits financiers', '0,00', '0,00'],
  ]);
  assert.deepEqual(rows.slice(-4), [
    ['XIII · Résultat net (XI − XII)', '-9 500,00', '600,00'],
    ['XIV · Total des produits (I + IV + VIII)', '2 500,00', '1 000,00'],
    ['XV · Total des charges (II + V + IX + XII)', '12 000,00', '400,00'],
    ['XVI · Résultat net (total des produits − total des charges)', '-9 500,00', '600,00'],
  ]);
  const red = await themeColour(page, '--red');
  const cells = main(page).locator('tbody tr').filter({ has: page.getByRole('cell', { name: 'XVI · Résultat net (total des produits − total des charges)', exact: true }) }).locator('td.n');
  assert.deepEqual([await colourOf(cells.first()) === red, await colourOf(cells.last()) === red], [true, false]);

  // The first quarter beside the first quarter of the year before, which sold and bought nothing yet but the March sale.
  await keyDate(main(page).getByLabel('au', { exact: true }), y('03-31'));
  await eventually(async () => assert.equal(await subtitleOf(page), `Du 01/01/${YEAR} au 31/03/${YEAR}`));
  assert.deepEqual((await rowsOf(main(page))).slice(0, 5), [
    ["I · Produits d'exploitation", '2 500,00', '1 000,00'],
    ['Ventes de biens et services produits', '2 500,00', '1 000,00'],
    ["Chiffre d'affaires", '2 500,00', '1 000,00'],
    ["II · Charges d'exploitation", '0,00', '0,00'],
    ["III · Résultat d'exploitation (I − II)", '2 500,00', '1 000,00'],
  ]);
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Compte de produits et charges.csv');
  const lines = file.replace(/^\uFEFF/, '').split('\r\n');
  assert.deepEqual(lines.slice(0, 3), ['Poste;Exercice;Exercice précédent', "I · Produits d'exploitation;2500;1000", 'Ventes de biens et services produits;2500;1000']);
  await button(dialog(page, 'Exporter « Compte de produits et charges.csv »'), 'Fermer').click();

  // On a phone, the two years' amounts stack under their column's name, within the screen.
  await page.setViewportSize({ width: 375, height: 800 });
  for (const view of ['cpc', 'bilan']) {
    await page.evaluate((v) => { location.hash = v; }, view);
    await eventually(async () => assert.ok((await page.title()).startsWith(view === 'cpc' ? 'Compte' : 'Bilan')));
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth
      + [...document.querySelectorAll('#main .scroll')].reduce((s, el) => s + Math.max(0, el.scrollWidth - el.clientWidth), 0));
    assert.equal(overflow, 0, view);
  }
  assert.deepEqual(faults(page), []);
});
