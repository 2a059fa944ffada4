// The trial balance: accounts grouped by class with their totals, the way into the general ledger,
// and the export.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, eventually, sharedBrowser } from './harness.js';
import { YEAR, openBooks, faults, rowsOf, footOf, ledgerCards, smallBooks, exportCsv } from './books-helpers.js';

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
