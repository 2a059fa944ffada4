// The general ledger: one card per account with its running balance, the account and third-party
// filters, the export and long books.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, eventually, sharedBrowser } from './harness.js';
import { YEAR, openBooks, faults, ledgerCards, smallBooks, longBooks, linesIn, exportCsv } from './books-helpers.js';

const browser = sharedBrowser();

const titles = async (page) => (await ledgerCards(page)).map((c) => c.title.split(' · ')[0]);
const prefs = async (page) => (await storedState(page)).prefs;
const accountField = (page) => page.getByPlaceholder('Compte ou début (ex. 3421, 6)');
const ALL = ['1111', '28321', '2834', '3421', '34552', '4411', '4455', '5141', '6111', '6147', '6193', '7124'];

test('each account of the period has its card, in text order, lines by date with a running balance and a total', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'grandlivre' });
  assert.deepEqual(await titles(page), ALL);
  const cards = Object.fromEntries((await ledgerCards(page)).map((c) => [c.title, c]));
  // Posted in another order: the days order the lines, and within a day the posting does.
  assert.deepEqual(cards['5141 · Banques'].rows, [
    [`01/01/${YEAR}`, 'AN', `AN-${YEAR}-0001`, 'À nouveaux', '2 000,00', '', '2 000,00', ''],
    [`20/03/${YEAR}`, 'BQ', `BQ-${YEAR}-0002`, 'Paiement fournisseur', '', '360,00', '1 640,00', ''],
    [`01/04/${YEAR}`, 'OD', `OD-${YEAR}-0001`, 'Frais A', '', '20,00', '1 620,00', ''],
    [`01/04/${YEAR}`, 'OD', `OD-${YEAR}-0002`, 'Frais B', '', '30,00', '1 590,00', ''],
    [`10/05/${YEAR}`, 'BQ', `BQ-${YEAR}-0001`, 'Encaissement client', '1 200,00', '', '2 790,00', ''],
  ]);
  assert.deepEqual(cards['5141 · Banques'].foot, ['Total', '', '', '', '3 200,00', '410,00', '2 790,00', '']);
  assert.deepEqual(cards['4411 · Fournisseurs'].foot.slice(4, 7), ['360,00', '360,00', '0,00']);
  assert.deepEqual(cards['28321 · Amortissements des bâtiments'].foot.slice(4, 7), ['0,00', '100,00', '-100,00']);
  assert.ok(cards['2834 · Amortissements du matériel de transport']);
  assert.deepEqual(await page.locator('#main section.card').first().locator('th').allTextContents(),
    ['Date', 'Jnl', 'N°', 'Libellé', 'Débit', 'Crédit', 'Solde', 'Lettre']);

  // A later start leaves out what came before: the balance starts again at 0.
  // A date is drawn again once its field is left (Tab inside it only goes to its next part).
  await page.getByLabel('Du', { exact: true }).fill(`${YEAR}-04-01`);
  await page.getByLabel('Du', { exact: true }).blur();
  await eventually(async () => assert.deepEqual((await prefs(page)).pG, { du: `${YEAR}-04-01`, au: `${YEAR}-12-31` }));
  await eventually(async () => {
    const bank = (await ledgerCards(page)).find((c) => c.title.startsWith('5141'));
    assert.deepEqual(bank.rows.map((r) => r[6]), ['-20,00', '-50,00', '1 150,00']);
  });
  assert.deepEqual(faults(page), []);
});

test('the account field keeps the accounts that begin with it, and says so when none does', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'grandlivre' });
  const cases = [['6', '6', ['6111', '6147', '6193']], [' 28 ', '28', ['28321', '2834']], ['5141', '5141', ['5141']], ['147', '147', []], ['9', '9', []], ['', '', ALL]];
  for (const [typed, kept, shown] of cases) {
    await accountField(page).fill(typed);
    await accountField(page).press('Enter');
    await eventually(async () => assert.equal((await prefs(page)).gC, kept, typed));
    assert.deepEqual(await titles(page), shown, typed);
    assert.deepEqual(await page.locator('#main .empty').allTextContents(), shown.length ? [] : ['Aucun mouvement.'], typed);
    // What is typed stays while the field has the focus; once left, it shows the account kept.
    assert.equal(await accountField(page).inputValue(), typed);
    await accountField(page).blur();
    assert.equal(await accountField(page).inputValue(), kept);
  }
  assert.deepEqual(faults(page), []);
});

test('"Tiers non lettrés seulement" keeps the clients\' and suppliers\' lines, never the opening ones', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'grandlivre' });
  const box = page.getByLabel('Tiers non lettrés seulement');
  await box.check();
  await eventually(async () => assert.equal((await prefs(page)).gNL, true));
  assert.equal(await box.isChecked(), true);
  const cards = await ledgerCards(page);
  assert.deepEqual(cards.map((c) => [c.title.split(' · ')[0], c.rows.map((r) => r[1])]),
    [['3421', ['VT', 'BQ']], ['34552', ['HA']], ['4411', ['HA', 'BQ']], ['4455', ['VT']]]);
  assert.deepEqual(cards[0].rows.map((r) => r[6]), ['1 200,00', '0,00']);

  await box.uncheck();
  await eventually(async () => assert.equal((await prefs(page)).gNL, false));
  assert.deepEqual(await titles(page), ALL);
  assert.deepEqual(faults(page), []);
});

test('the export holds the lines shown, in the order shown', async (t) => {
  const page = await openBooks(t, browser, { state: smallBooks(), hash: 'grandlivre' });
  await accountField(page).fill('28');
  await accountField(page).press('Enter');
  await eventually(async () => assert.deepEqual(await titles(page), ['28321', '2834']));
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Grand livre.csv');
  assert.deepEqual(file.slice(1).split('\r\n'), [
    'Compte;Date;Journal;N°;Libellé;Débit;Crédit;Lettre',
    `28321;${YEAR}-12-31;OD;OD-${YEAR}-0003;Dotations;0;100;`,
    `2834;${YEAR}-12-31;OD;OD-${YEAR}-0003;Dotations;0;50;`,
  ]);
  assert.deepEqual(faults(page), []);
});

test('long books keep every line of the period in the page', async (t) => {
  const state = longBooks(1500);
  const page = await openBooks(t, browser, { state, hash: 'grandlivre' });
  const rows = await page.locator('#main section.card tbody tr').count();
  assert.equal(rows, linesIn(state, `${YEAR}-01-01`, `${YEAR}-12-31`));
  assert.ok(await page.locator('#main section.card table').count() > (await titles(page)).length, 'drawn in blocks');
  // Each card's total is that of all its lines, whichever blocks they are drawn in.
  const bank = (await ledgerCards(page)).find((c) => c.title.startsWith('5141'));
  const sum = (i) => bank.rows.reduce((s, r) => s + Number(r[i].replaceAll(' ', '').replace(',', '.') || 0), 0).toFixed(2);
  assert.deepEqual(bank.foot.slice(4, 6).map((x) => x.replaceAll(' ', '').replace(',', '.')), [sum(4), sum(5)]);
  assert.equal(bank.foot[6], bank.rows.at(-1)[6]);
  assert.deepEqual(faults(page), []);
});
