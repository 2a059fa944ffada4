// The chart of accounts view: the base chart of a new company, adding and deleting accounts,
// the search kept in the preferences, and the CSV export of the whole chart.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { open, storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { newAccount, subtitle, column, accountsOf } from './steps.js';

const CLASSES = {
  1: 'Financement permanent', 2: 'Actif immobilisé', 3: 'Actif circulant', 4: 'Passif circulant',
  5: 'Trésorerie', 6: 'Charges', 7: 'Produits', 8: 'Résultats',
};
const FORMAT = 'Numéro de 4 à 8 chiffres, classe 1 à 8.';

const browser = sharedBrowser();

const plan = () => open(browser, { hash: 'plan' });
const search = (page) => page.getByRole('searchbox', { name: 'Chercher un compte' });
const hasRow = async (page, number) => (await column(page, 1)).includes(number);

test('a new company\'s chart shows its 123 accounts sorted as text, each with its class', async () => {
  const page = await plan();
  assert.equal(await subtitle(page), '123 comptes · ajoutez vos sous-comptes');
  const numbers = await column(page, 1);
  assert.equal(numbers.length, 123);
  assert.deepEqual(numbers, [...numbers].sort());
  assert.ok(numbers.indexOf('28321') < numbers.indexOf('2834'));
  assert.deepEqual(await column(page, 3), numbers.map((n) => CLASSES[n[0]]));
  assert.deepEqual(page.problems, []);
});

test('a new account number must be new and have 4 to 8 digits of class 1 to 8', async () => {
  const page = await plan();
  const dlg = await newAccount(page, '6147', 'Doublon');
  assert.equal(await toastText(page), 'Ce compte existe déjà.');
  for (const number of ['614', '123456789', '0147', '9147', '61a7', '']) {
    await clearToast(page);
    await dlg.getByLabel('Numéro').fill(number);
    await dlg.getByRole('button', { name: 'Enregistrer' }).click();
    assert.equal(await toastText(page), FORMAT, number);
    assert.equal(await dlg.isVisible(), true, number);
  }
  // After the refusals the same dialog still saves a good number, eight digits long.
  await dlg.getByLabel('Numéro').fill('61234567');
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  await dlg.waitFor({ state: 'detached' });
  assert.ok(await hasRow(page, '61234567'));
  assert.equal(accountsOf(await storedState(page)).length, 124);
});

test('an account added is shown and stored; opened from its row it can be deleted', async () => {
  const page = await plan();
  await newAccount(page, ' 61471 ', ' Frais bancaires divers ');
  await eventually(async () => assert.equal(await subtitle(page), '124 comptes · ajoutez vos sous-comptes'));
  assert.deepEqual(accountsOf(await storedState(page)).at(-1), { c: '61471', l: 'Frais bancaires divers' });
  const numbers = await column(page, 1);
  assert.equal(numbers[numbers.indexOf('6147') + 1], '61471');

  await page.locator('#main tbody tr', { hasText: '61471' }).click();
  const dlg = dialog(page, 'Compte 61471');
  assert.deepEqual(await dlg.getByRole('button').allTextContents(), ['Supprimer', 'Annuler', 'Enregistrer']);
  assert.equal(await dlg.getByRole('button', { name: 'Supprimer' }).getAttribute('class'), 'd');
  assert.equal(await dlg.getByLabel('Intitulé').inputValue(), 'Frais bancaires divers');
  await dlg.getByRole('button', { name: 'Supprimer' }).click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(await hasRow(page, '61471'), false);
  assert.equal(await subtitle(page), '123 comptes · ajoutez vos sous-comptes');
  assert.ok(!accountsOf(await storedState(page)).some((a) => a.c === '61471'));
});

test('an edited account keeps the format rule but may take a number the chart already holds', async () => {
  const page = await plan();
  await page.locator('#main tbody tr', { hasText: 'Cotisations et dons' }).click();
  const dlg = dialog(page, 'Compte 6148');
  await dlg.getByLabel('Numéro').fill('948');
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  assert.equal(await toastText(page), FORMAT);
  await dlg.getByLabel('Numéro').fill('6147');
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  await dlg.waitFor({ state: 'detached' });
  assert.deepEqual(accountsOf(await storedState(page)).filter((a) => a.c === '6147').map((a) => a.l),
    ['Services bancaires', 'Cotisations et dons']);
  assert.equal((await column(page, 1)).filter((n) => n === '6147').length, 2);
});

test('the search filters on "{number} {label}" ignoring case, and is stored and kept across a reload', async () => {
  const page = await plan();
  assert.equal((await column(page, 1)).length, 123);
  for (const [query, expected] of [['Banc', ['6147']], ['BANQUES', ['5141', '5541']], ['6147 serv', ['6147']]]) {
    await search(page).fill(query);
    await page.keyboard.press('Enter');
    await eventually(async () => assert.deepEqual(await column(page, 1), expected, query));
    assert.equal(await subtitle(page), '123 comptes · ajoutez vos sous-comptes');
    assert.equal((await storedState(page)).prefs.pq, query);
  }
  await page.reload();
  await page.waitForSelector('#main tbody');
  assert.equal(await search(page).inputValue(), '6147 serv');
  assert.deepEqual(await column(page, 1), ['6147']);
});

test('the CSV export holds the whole chart in stored order, whatever the search, and its dialog stays open on "Copier"', async () => {
  const page = await plan();
  await newAccount(page, '28000', 'Ajouté en dernier');
  await eventually(async () => assert.ok(await hasRow(page, '28000')));
  await search(page).fill('banc');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await hasRow(page, '28000'), false));

  const download = page.waitForEvent('download');
  await page.getByRole('button', { name: 'Export Excel (CSV)' }).click();
  const dlg = dialog(page, 'Exporter « Plan comptable.csv »');
  const accounts = accountsOf(await storedState(page));
  const text = ['Compte;Intitulé', ...accounts.map((a) => `${a.c};${a.l}`)].join('\r\n');
  assert.ok(text.startsWith('Compte;Intitulé\r\n1111;Capital social\r\n') && text.endsWith('28000;Ajouté en dernier'));
  const file = await download;
  assert.equal(file.suggestedFilename(), 'Plan comptable.csv');
  assert.equal(await readFile(await file.path(), 'utf8'), '\uFEFF' + text);
  // A text area gives its lines back with bare line feeds, whatever it was handed.
  assert.equal(await dlg.getByRole('textbox').inputValue(), text.replaceAll('\r\n', '\n'));

  await dlg.getByRole('button', { name: 'Copier' }).click();
  assert.ok(['Copié', 'Sélectionné : faites Ctrl+C'].includes(await toastText(page)));
  assert.equal(await dlg.isVisible(), true);
  assert.deepEqual(page.problems, []);
});
