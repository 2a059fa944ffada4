// An opening entry keyed by hand after the closing: the form asks before it dates one on another
// day than the first of its year, the balance sheet keeps the balances carried forward, and the
// controls list the entry for review.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually } from './harness.js';
import { openView, keyDate } from './steps.js';
import { company, post, openBooks, companyOf, faults, button, rowsOf, footOf, entryForm, formValues, YEAR_ENDED } from './books-helpers.js';
import { cloturer } from '../../page/overview/closing.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const QUESTION = "Une écriture du journal À nouveaux compte comme écriture d'ouverture de l'exercice 2027, avec celles du 01/01/2027. "
  + "L'enregistrer au 02/01/2027 ?";

// Opened 2026 with 10 000 in the bank, sold 1 000 and spent 400, then closed once the year has
// ended: 2027 opens with 10 600 in the bank.
const closed = (t) => {
  t.mock.timers.enable({ apis: ['Date'], now: new Date(`${YEAR_ENDED}T10:00:00`) });
  try {
    return fermee();
  } finally {
    t.mock.timers.reset();
  }
};
const fermee = () => company(() => {
  post('AN', '2026-01-01', 'À-nouveaux 2026', 'AN-2026', [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }], 'an:2026');
  post('OD', '2026-06-30', 'Opérations', '', [{ c: '6126', d: 400 }, { c: '5141', cr: 400 }, { c: '5141', d: 1000 }, { c: '7124', cr: 1000 }]);
  cloturer(2026);
});

// Types the value of the focused field, then goes on to the next field of the lines with Enter.
async function next(page, text = '') {
  if (text) await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

test('an opening entry keyed on 2 January is confirmed, keeps the balance sheet whole and is listed by the controls', async (t) => {
  const page = await openBooks(t, browser, { state: closed(t) });
  await button(main(page), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  // From "Opérations diverses", past "Paie", to "À nouveaux".
  await dlg.getByLabel('Journal').focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await dlg.getByLabel('Journal').inputValue(), 'AN');
  await keyDate(dlg.getByLabel('Date'), '2027-01-02');
  await dlg.getByLabel('Libellé').first().focus();
  await page.keyboard.type('Correction caisse');
  await dlg.getByLabel('Compte').first().focus();
  for (const text of ['5161', '', '100', '', '', '5141', '', '']) await next(page, text);
  await page.keyboard.type('100');
  const typed = [['5161', '100', ''], ['5141', '', '100']];
  assert.deepEqual(await formValues(dlg), typed);

  // Declined, the question leaves the form open with what was typed, and nothing stored.
  const before = await stored(page);
  await page.keyboard.press('Control+Enter');
  const question = dialog(page, 'Confirmation');
  assert.equal(await question.locator('p').textContent(), QUESTION);
  await button(question, 'Annuler').click();
  await eventually(async () => assert.equal(await question.count(), 0));
  assert.deepEqual(await formValues(dlg), typed);
  assert.equal(await dlg.getByLabel('Date').inputValue(), '2027-01-02');
  assert.equal(await stored(page), before);

  await clearToast(page);
  await page.keyboard.press('Control+Enter');
  await eventually(async () => assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Enregistrer'));
  assert.equal(await question.locator('p').textContent(), QUESTION);
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), 'Écriture AN-2027-0002 enregistrée.');
  await eventually(async () => assert.equal(await dlg.count(), 0));
  const entry = companyOf(await storedState(page)).ecr.at(-1);
  assert.deepEqual([entry.j, entry.date, entry.num, entry.lib, entry.src, entry.lignes.map((l) => [l.c, l.d, l.cr])],
    ['AN', '2027-01-02', 'AN-2027-0002', 'Correction caisse', '', [['5161', 100, 0], ['5141', 0, 100]]]);

  await openView(page, 'Bilan');
  assert.equal(await main(page).locator('h1').textContent(), 'Bilan au 31/12/2027');
  const actif = await rowsOf(card(page, 'Actif'));
  assert.deepEqual(actif.find((r) => r[0].startsWith('Banques')), ['Banques, trésorerie générale et chèques postaux', '10 500,00', '0,00', '10 500,00']);
  assert.deepEqual(actif.find((r) => r[0] === 'Caisses'), ['Caisses', '100,00', '0,00', '100,00']);
  assert.deepEqual(await footOf(card(page, 'Actif')), [['Total actif', '10 600,00']]);
  assert.deepEqual(await footOf(card(page, 'Passif')), [['Total passif', '10 600,00']]);
  assert.equal(await main(page).locator('.bar .tag').textContent(), 'Actif = Passif');

  await openView(page, 'Contrôles et historique');
  assert.deepEqual(await rowsOf(card(page, 'À nouveaux hors du premier jour')), [['AN-2027-0002', '02/01/2027', 'Correction caisse']]);
  assert.deepEqual(await rowsOf(card(page, 'Intégrité des écritures et règlements')), []);
  assert.equal(await card(page, 'Intégrité des écritures et règlements').locator('.empty').textContent(), 'Aucun écart sur les contrôles effectués.');
  assert.deepEqual(faults(page), []);
});
