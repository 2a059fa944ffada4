// The trial balance: accounts grouped by class with their totals, the way into the general ledger,
// and the export; the same in six columns, and the auxiliary balances.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, eventually, sharedBrowser } from './harness.js';
import { YEAR, openBooks, faults, rowsOf, footOf, ledgerCards, smallBooks, oneInvoice, exportCsv } from './books-helpers.js';
import { keyDate } from './steps.js';

const browser = sharedBrowser();

test('accounts come by class in text order, balances on their side, with class and overall totals', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'balance' });
  const main = page.locator('#main');
  assert.deepEqual(await main.locator('thead th').allTextContents(),
    ['Compte', 'Intitulé', 'Débit', 'Crédit', 'Solde débiteur', 'Solde créditeur']);
  assert.deepEqual(await rowsOf(main), [
    ['1111', 'Capital social', '', '3 000,00', '', '3 000,00'],
    ['Total classe 1', '0,00', '3 000,00', '0,00', '3 000,00'],
    ['28321', 'Amortissements des bâtiments', '', '100,00', '', '100,00'],
    ['2834', 'Amortissements du matériel de transport', '', '50,00', '', '50,00'],
    ['Total classe 2', '0,00', '150,00', '0,00', '150,00'],
    ['3421', 'Clients', '2 200,00', '1 200,00', '1 000,00', ''],
    ['34552', 'État, TVA récupérable sur charges', '60,00', '', '60,00', ''],
    ['Total classe 3', '2 260,00', '1 200,00', '1 060,00', '0,00'],
    // Debits equal to credits: no balance on either side.
    ['4411', 'Fournisseurs', '360,00', '360,00', '', ''],
    ['4455', 'État, TVA facturée', '', '200,00', '', '200,00'],
    ['Total classe 4', '360,00', '560,00', '0,00', '200,00'],
    ['5141', 'Banques', '3 200,00', '410,00', '2 790,00', ''],
    ['Total classe 5', '3 200,00', '410,00', '2 790,00', '0,00'],
    ['6111', 'Achats de marchandises', '300,00', '', '300,00', ''],
    ['6147', 'Services bancaires', '50,00', '', '50,00', ''],
    ['6193', 'Dotations d\'exploitation aux amortissements des immobilisations corporelles', '150,00', '', '150,00', ''],
    ['Total classe 6', '500,00', '0,00', '500,00', '0,00'],
    ['7124', 'Ventes de services produits au Maroc', '', '1 000,00', '', '1 000,00'],
    ['Total classe 7', '0,00', '1 000,00', '0,00', '1 000,00'],
  ]);
  assert.deepEqual(await footOf(main), [['Total général', '6 320,00', '6 320,00', '4 350,00', '4 350,00']]);

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Balance.csv');
  const lines = file.slice(1).split('\r\n');
  assert.equal(lines[0], 'Compte;Intitulé;Débit;Crédit;Solde débiteur;Solde créditeur');
  assert.deepEqual(lines.slice(1, 4), ['1111;Capital social;0;3000;0;3000', '28321;Amortissements des bâtiments;0;100;0;100',
    '2834;Amortissements du matériel de transport;0;50;0;50']);
  assert.ok(lines.includes('4411;Fournisseurs;360;360;0;0'));
  assert.equal(lines.length, 1 + 12, 'one line per account, no totals');
  assert.deepEqual(faults(page), []);
});

test('an account row opens the general ledger on that account and on the balance\'s period', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'balance' });
  await page.getByLabel('Du', { exact: true }).fill(`${YEAR}-03-01`);
  await page.getByLabel('Du', { exact: true }).blur();
  await eventually(async () => assert.deepEqual((await storedState(page)).prefs.pB, { du: `${YEAR}-03-01`, au: `${YEAR}-12-31` }));
  await eventually(async () => assert.equal((await rowsOf(page.locator('#main'))).some((r) => r[0] === '1111'), false, 'the opening entry is out of the period'));

  await page.locator('#main tbody tr').filter({ hasText: 'Banques' }).click();
  await eventually(async () => assert.equal(await page.evaluate(() => location.hash), '#grandlivre'));
  const { prefs } = await storedState(page);
  assert.deepEqual([prefs.gC, prefs.pG], ['5141', { du: `${YEAR}-03-01`, au: `${YEAR}-12-31` }]);
  assert.equal(await page.getByPlaceholder('Compte ou début (ex. 3421, 6)').inputValue(), '5141');
  assert.equal(await page.getByLabel('Du', { exact: true }).inputValue(), `${YEAR}-03-01`);
  const cards = await ledgerCards(page);
  assert.deepEqual(cards.map((c) => c.title), ['5141 · Banques']);
  assert.deepEqual(cards[0].foot.slice(4, 7), ['1 200,00', '410,00', '790,00']);
  assert.deepEqual(faults(page), []);
});

test('in six columns: the opening entry, the movements and the closing balances; from a later day typed with the keyboard the opening balances are that day\'s; the export follows', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'balance' });
  const main = page.locator('#main');
  await main.getByLabel('Présentation').selectOption({ label: 'Six colonnes' });
  await eventually(async () => assert.equal(await main.locator('h1').textContent(), 'Balance générale à six colonnes'));
  assert.equal((await storedState(page)).prefs.bV, 'six');
  assert.deepEqual(await main.locator('thead th').allTextContents(), ['Compte', 'Intitulé', "Soldes d'ouverture", 'Mouvements de la période',
    'Soldes de clôture', 'Débit', 'Crédit', 'Débit', 'Crédit', 'Débit', 'Crédit']);
  const rows = await rowsOf(main);
  const row = (c) => rows.find((r) => r[0] === c);
  assert.deepEqual(row('1111'), ['1111', 'Capital social', '', '3 000,00', '', '', '', '3 000,00']);
  assert.deepEqual(row('3421'), ['3421', 'Clients', '1 000,00', '', '1 200,00', '1 200,00', '1 000,00', '']);
  assert.deepEqual(row('5141'), ['5141', 'Banques', '2 000,00', '', '1 200,00', '410,00', '2 790,00', '']);
  assert.deepEqual(row('Total classe 7'), ['Total classe 7', '0,00', '0,00', '0,00', '1 000,00', '0,00', '1 000,00']);
  assert.deepEqual(await footOf(main), [['Total général', '3 000,00', '3 000,00', '3 320,00', '3 320,00', '4 350,00', '4 350,00']]);

  await keyDate(main.getByLabel('Du', { exact: true }), `${YEAR}-03-01`);
  await eventually(async () => assert.deepEqual((await storedState(page)).prefs.pB, { du: `${YEAR}-03-01`, au: `${YEAR}-12-31` }));
  await eventually(async () => assert.deepEqual((await rowsOf(main)).find((r) => r[0] === '3421'),
    ['3421', 'Clients', '2 200,00', '', '', '1 200,00', '1 000,00', '']));
  assert.deepEqual((await rowsOf(main)).find((r) => r[0] === '7124'),
    ['7124', 'Ventes de services produits au Maroc', '', '1 000,00', '', '', '', '1 000,00'], 'the February sale opens the period');

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Balance six colonnes.csv');
  const lines = file.slice(1).split('\r\n');
  assert.equal(lines[0], 'Compte;Intitulé;Ouverture débit;Ouverture crédit;Mouvements débit;Mouvements crédit;Clôture débit;Clôture crédit');
  assert.ok(lines.includes('3421;Clients;2200;0;0;1200;1000;0'));
  assert.ok(lines.includes('4411;Fournisseurs;0;0;360;360;0;0'));
  assert.deepEqual(faults(page), []);
});

test('the auxiliary balance of clients: one row per client from its documents, its total and its export; suppliers without any movement', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'balance' });
  const main = page.locator('#main');
  await main.getByLabel('Présentation').selectOption({ label: 'Clients' });
  await eventually(async () => assert.equal(await main.locator('h1').textContent(), 'Balance auxiliaire des clients'));
  assert.deepEqual(await rowsOf(main), [['C001', 'Rif Services', '', '', '1 200,00', '', '1 200,00', '']]);
  assert.deepEqual(await footOf(main), [['Total clients', '0,00', '0,00', '1 200,00', '0,00', '1 200,00', '0,00']]);
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Balance clients.csv');
  assert.deepEqual(file.slice(1).split('\r\n'), [
    'Code;Tiers;Ouverture débit;Ouverture crédit;Mouvements débit;Mouvements crédit;Clôture débit;Clôture crédit',
    'C001;Rif Services;0;0;1200;0;1200;0',
  ]);
  await page.keyboard.press('Escape');
  await main.getByLabel('Présentation').selectOption({ label: 'Fournisseurs' });
  await eventually(async () => assert.equal(await main.locator('h1').textContent(), 'Balance auxiliaire des fournisseurs'));
  assert.equal(await main.locator('.empty').textContent(), 'Aucun mouvement sur la période.');
  assert.equal((await storedState(page)).prefs.bV, 'fournisseurs');
  assert.deepEqual(faults(page), []);
});
