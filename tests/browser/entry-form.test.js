// The entry form as the accountant meets it: amounts typed the French way, the running balance
// in whole centimes, the account named as it is typed, the message after a save, renaming an
// entry, the keyboard on the journal's rows and the closing date.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, storedState, toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import {
  YEAR, company, post, openBooks, faults, subtitleOf, button, journalRows, themeColour, colourOf, entryForm, formLines, balanceLine,
  labelField, formValues,
} from './books-helpers.js';

const browser = sharedBrowser();

const AMOUNT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
const lastEntry = async (page) => (await books(page)).ecr.at(-1);
const amounts = (entry) => entry.lignes.map((l) => [l.c, l.d, l.cr]);
const headerRow = (page, num) => page.locator('#main tr[data-a]').filter({ hasText: num });
const field = (dlg, i, name) => formLines(dlg).nth(i).getByLabel(name, { exact: true });
const accountName = (dlg, i) => formLines(dlg).nth(i).locator('[data-nom-compte]');

// Types into a field as a user does, after emptying it; the blanks that no key gives (the
// no-break spaces) are inserted as an input method would.
async function typeIn(input, text) {
  const page = input.page();
  await input.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  for (const part of text.split(/([\u00a0\u202f])/)) {
    if (/^[\u00a0\u202f]$/.test(part)) await page.keyboard.insertText(part);
    else if (part) await page.keyboard.type(part);
  }
}

// A new entry keyed with the keyboard: lines are { c, d, cr } as typed.
async function keyEntry(page, { date = `${YEAR}-03-05`, lib, lines }) {
  await button(page.locator('#main'), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  await dlg.getByLabel('Date').fill(date);
  await typeIn(labelField(dlg), lib);
  for (let i = 2; i < lines.length; i++) await button(dlg, '+ Ligne').click();
  for (const [i, { c, d, cr }] of lines.entries()) {
    if (c !== undefined) await typeIn(field(dlg, i, 'Compte'), c);
    if (d !== undefined) await typeIn(field(dlg, i, 'Débit'), d);
    if (cr !== undefined) await typeIn(field(dlg, i, 'Crédit'), cr);
  }
  return dlg;
}

async function save(page, dlg) {
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
}

// Whether a field is invalid as assistive technologies read it: an empty aria-invalid reads as
// valid there, only "true" (or a kind of error) marks the field.
async function announcedInvalid(input) {
  const page = input.page();
  page.cdp ??= await page.context().newCDPSession(page);
  await input.evaluate((el) => el.setAttribute('data-sonde', ''));
  const { result } = await page.cdp.send('Runtime.evaluate', { expression: 'document.querySelector("[data-sonde]")' });
  const { nodes } = await page.cdp.send('Accessibility.getPartialAXTree', { objectId: result.objectId, fetchRelatives: false });
  await input.evaluate((el) => el.removeAttribute('data-sonde'));
  return nodes[0].properties.find((p) => p.name === 'invalid')?.value.value === 'true';
}

// The style sheet draws a marked field with a red border.
const redBorder = async (input) => (await input.evaluate((el) => getComputedStyle(el).borderTopColor)) === await themeColour(input.page(), '--red');

const focusedIs = (locator) => locator.evaluate((el) => el === document.activeElement);

test('amounts typed the French way are stored to the centime, and a stored amount comes back with a decimal comma', async (t) => {
  const page = await openBooks(t, browser, { state: company() });
  const cases = [
    ['12,5', 12.5],
    ['1 234,56', 1234.56],
    ['1\u00a0234,56', 1234.56],
    ['1\u202f234,56', 1234.56],
    [',5', 0.5],
  ];
  for (const [typed, value] of cases) {
    const dlg = await keyEntry(page, { lib: 'Frais', lines: [{ c: '6147', d: typed }, { c: '5141', cr: typed }] });
    await save(page, dlg);
    assert.deepEqual(amounts(await lastEntry(page)), [['6147', value, 0], ['5141', 0, value]], JSON.stringify(typed));
  }

  // An entry of 1234.5 shows "1234,5", which reads back as the same amount.
  const state = company(() => post('OD', `${YEAR}-03-05`, 'Loyer', '', [{ c: '6147', d: 1234.5 }, { c: '5141', cr: 1234.5 }]));
  const edit = await openBooks(t, browser, { state });
  await headerRow(edit, `OD-${YEAR}-0001`).click();
  const dlg = entryForm(edit, `Écriture OD-${YEAR}-0001`);
  assert.deepEqual(await formValues(dlg), [['6147', '1234,5', ''], ['5141', '', '1234,5']]);
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 1 234,50 DH · Crédit 1 234,50 DH · équilibrée');
  await save(edit, dlg);
  assert.deepEqual(amounts(await lastEntry(edit)), [['6147', 1234.5, 0], ['5141', 0, 1234.5]]);
  assert.deepEqual(faults(page), []);
  assert.deepEqual(faults(edit), []);
});

test('an amount that does not read as a whole number is refused and marked, the form keeps it, and nothing is stored', async (t) => {
  const page = await openBooks(t, browser, { state: company() });
  const dlg = await keyEntry(page, { lib: 'Frais', lines: [{ c: '6147', d: '12,5' }, { c: '5141', cr: '12,5' }] });
  const before = await stored(page);
  const cases = [[0, 'Débit', '12,5 DH'], [1, 'Crédit', '1.234,56'], [0, 'Débit', '12a'], [1, 'Crédit', '1 234,5,6']];
  for (const [i, name, typed] of cases) {
    await typeIn(field(dlg, 0, 'Débit'), '12,5');
    await typeIn(field(dlg, 1, 'Crédit'), '12,5');
    const input = field(dlg, i, name);
    await typeIn(input, typed);
    await clearToast(page);
    await button(dlg, 'Enregistrer').click();
    assert.equal(await toastText(page), AMOUNT, typed);
    assert.equal(await dlg.isVisible(), true, typed);
    assert.equal(await labelField(dlg).inputValue(), 'Frais');
    const values = [['6147', '12,5', ''], ['5141', '', '12,5']];
    values[i][name === 'Débit' ? 1 : 2] = typed;
    assert.deepEqual(await formValues(dlg), values, typed);
    assert.equal(await input.getAttribute('aria-invalid'), 'true', typed);
    assert.equal(await announcedInvalid(input), true, typed);
    assert.equal(await focusedIs(input), true, 'the refused field takes the focus');
    assert.equal(await stored(page), before, typed);
  }

  // Put right, the amount is no longer marked and the entry saves.
  const credit = field(dlg, 1, 'Crédit');
  await typeIn(credit, '12,5');
  assert.equal(await credit.getAttribute('aria-invalid'), null);
  assert.equal(await announcedInvalid(credit), false);
  await save(page, dlg);
  assert.deepEqual(amounts(await lastEntry(page)), [['6147', 12.5, 0], ['5141', 0, 12.5]]);
  assert.deepEqual(faults(page), []);
});

test('the balance follows each keystroke, summed in whole centimes, and says when an amount cannot be read', async (t) => {
  const page = await openBooks(t, browser, { state: company() });
  const dlg = await keyEntry(page, { lib: 'Frais partagés', lines: [{ c: '6147' }, { c: '6111' }, { c: '5141' }] });
  const ok = await themeColour(page, '--acc-text');
  const red = await themeColour(page, '--red');
  const line = (d, cr, end) => `Débit ${d} DH · Crédit ${cr} DH · ${end}`;
  // Line, column, keys pressed, then the balance line and its colour.
  const steps = [
    [0, 'Débit', '0', line('0,00', '0,00', 'équilibrée'), ok],
    [0, 'Débit', ',', line('0,00', '0,00', 'équilibrée'), ok],
    [0, 'Débit', '1', line('0,10', '0,00', 'écart 0,10 DH'), red],
    [1, 'Débit', '0,2', line('0,30', '0,00', 'écart 0,30 DH'), red],
    [2, 'Crédit', '0,', line('0,30', '0,00', 'écart 0,30 DH'), red],
    // 0.1 + 0.2 is not 0.3 in floating point; in centimes it is.
    [2, 'Crédit', '3', line('0,30', '0,30', 'équilibrée'), ok],
    [2, 'Crédit', 'x', line('0,30', '0,00', 'montant illisible'), red],
    [2, 'Crédit', 'Backspace', line('0,30', '0,30', 'équilibrée'), ok],
  ];
  for (const [i, name, keys, text, colour] of steps) {
    const input = field(dlg, i, name);
    if (!(await focusedIs(input))) await input.focus();
    if (keys === 'Backspace') await page.keyboard.press(keys);
    else await page.keyboard.type(keys);
    assert.equal(await balanceLine(dlg).textContent(), text, `${name} ${i} after ${keys}`);
    assert.equal(await colourOf(balanceLine(dlg)), colour, `${name} ${i} after ${keys}`);
    assert.equal(await announcedInvalid(input), text.endsWith('illisible'), `${name} ${i} after ${keys}`);
    assert.equal(await redBorder(input), text.endsWith('illisible'), `${name} ${i} after ${keys}`);
  }
  assert.equal(await dlg.locator('.acts [data-equilibre]').count(), 1, 'the balance sits with the buttons');
  await save(page, dlg);
  assert.deepEqual(amounts(await lastEntry(page)), [['6147', 0.1, 0], ['6111', 0.2, 0], ['5141', 0, 0.3]]);
  assert.deepEqual(faults(page), []);
});

// A client with an account of his own, beside the chart.
const withClient = () => company((d) => {
  d.tiers = [{ id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', compte: '34210001' }];
});

test('the account field names the account of the chart or of a third party as it is typed, and marks an unknown number', async (t) => {
  const page = await openBooks(t, browser, { state: withClient() });
  const dlg = await keyEntry(page, { lib: 'Facture', lines: [{ d: '120' }, { c: '7124', cr: '120' }] });
  const muted = await themeColour(page, '--muted');
  const red = await themeColour(page, '--red');
  const account = field(dlg, 0, 'Compte');
  const cases = [
    ['6147', 'Services bancaires'],
    ['34210001', 'Atlas Conseil'],
    ['3421000', 'Compte inconnu'],
    ['', ''],
    [' 6147 ', 'Services bancaires'],
    ['6199', 'Compte inconnu'],
  ];
  for (const [typed, name] of cases) {
    await typeIn(account, typed);
    const unknown = name === 'Compte inconnu';
    assert.equal(await accountName(dlg, 0).textContent(), name, JSON.stringify(typed));
    if (name) assert.equal(await colourOf(accountName(dlg, 0)), unknown ? red : muted, typed);
    assert.equal(await account.getAttribute('aria-invalid'), unknown ? 'true' : null, JSON.stringify(typed));
    assert.equal(await announcedInvalid(account), unknown, JSON.stringify(typed));
    assert.equal(await redBorder(account), unknown, JSON.stringify(typed));
  }

  // Drawn again with a new line, the form keeps the name and the mark.
  await button(dlg, '+ Ligne').click();
  assert.equal(await accountName(dlg, 0).textContent(), 'Compte inconnu');
  assert.equal(await announcedInvalid(account), true);
  assert.equal(await accountName(dlg, 1).textContent(), 'Ventes de services produits au Maroc');

  const before = await stored(page);
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), 'Compte inconnu : 6199. Ajoutez-le au plan comptable.');
  assert.equal(await dlg.isVisible(), true);
  assert.equal(await stored(page), before);

  await typeIn(account, '34210001');
  await save(page, dlg);
  assert.deepEqual(amounts(await lastEntry(page)), [['34210001', 120, 0], ['7124', 0, 120]]);
  // Opened again, the entry names its accounts from the start.
  await headerRow(page, `OD-${YEAR}-0001`).click();
  const edit = entryForm(page, `Écriture OD-${YEAR}-0001`);
  assert.equal(await accountName(edit, 0).textContent(), 'Atlas Conseil');
  assert.equal(await announcedInvalid(field(edit, 0, 'Compte')), false);
  assert.deepEqual(faults(page), []);
});

test('after a save the message names the entry and says when the period or the filters hide it; the focus returns to "Nouvelle écriture"', async (t) => {
  const page = await openBooks(t, browser, { state: company() });
  const main = page.locator('#main');
  const newButton = button(main, 'Nouvelle écriture');
  // The journal and search filters, then the number of entries the view shows.
  const filter = async (journal, search, shown) => {
    await main.getByLabel('Journal', { exact: true }).selectOption(journal);
    await eventually(async () => assert.equal((await storedState(page)).prefs.jE, journal));
    const box = main.getByPlaceholder('N°, compte, pièce, libellé…');
    await typeIn(box, search);
    await box.press('Enter');
    await eventually(async () => assert.match(await subtitleOf(page), new RegExp(`^${shown} écriture\\(s\\)`)));
  };
  const lines = [{ c: '6147', d: '100' }, { c: '5141', cr: '100' }];
  const year = `du 01/01/${YEAR} au 31/12/${YEAR}`;
  const cases = [
    { entry: { lib: 'Frais de tenue', lines }, message: `Écriture OD-${YEAR}-0001 enregistrée.` },
    {
      // A date of the year before is asked for first; Enter answers on the focused button.
      entry: { date: `${YEAR - 1}-03-05`, lib: 'Frais de tenue', lines },
      keys: 'Control+Enter',
      confirm: `La date du 05/03/${YEAR - 1} est hors de l'exercice ${YEAR}. L'enregistrer quand même ?`,
      message: `Écriture OD-${YEAR - 1}-0001 enregistrée. Datée du 05/03/${YEAR - 1}, elle est hors de la période affichée (${year}).`,
    },
    {
      // The form takes the filtered journal; the entry goes to another one.
      setup: () => filter('VT', '', 0),
      entry: { lib: 'Frais de tenue', lines, journal: 'OD' },
      message: `Écriture OD-${YEAR}-0002 enregistrée. Les filtres du journal la masquent.`,
    },
    {
      setup: () => filter('', 'loyer', 0),
      entry: { lib: 'Frais de tenue', lines },
      message: `Écriture OD-${YEAR}-0003 enregistrée. Les filtres du journal la masquent.`,
    },
    {
      setup: () => filter('', 'loyer', 0),
      entry: { lib: 'Loyer de mars', lines },
      message: `Écriture OD-${YEAR}-0004 enregistrée.`,
    },
  ];
  for (const { setup, entry, keys, confirm, message } of cases) {
    await setup?.();
    const dlg = await keyEntry(page, entry);
    if (entry.journal) await dlg.getByLabel('Journal').selectOption(entry.journal);
    await clearToast(page);
    if (keys) await page.keyboard.press(keys);
    else await button(dlg, 'Enregistrer').click();
    if (confirm) {
      assert.equal(await dialog(page, 'Confirmation').locator('p').textContent(), confirm);
      await page.keyboard.press('Enter');
    }
    await eventually(async () => assert.equal(await dlg.count(), 0));
    assert.equal(await toastText(page), message);
    await eventually(async () => assert.equal(await focusedIs(newButton), true, message));
  }
  assert.equal((await books(page)).ecr.length, 5);

  // The period shown is the one the view holds, and an edited entry is named by its number.
  await filter('', '', 4);
  await main.getByLabel('au', { exact: true }).fill(`${YEAR}-06-30`);
  await eventually(async () => assert.equal((await storedState(page)).prefs.pE?.au, `${YEAR}-06-30`));
  await headerRow(page, `OD-${YEAR}-0001`).click();
  const edit = entryForm(page, `Écriture OD-${YEAR}-0001`);
  await edit.getByLabel('Date').fill(`${YEAR}-09-01`);
  await clearToast(page);
  await save(page, edit);
  assert.equal(await toastText(page), `Écriture OD-${YEAR}-0001 enregistrée. Datée du 01/09/${YEAR}, elle est hors de la période affichée (du 01/01/${YEAR} au 30/06/${YEAR}).`);
  await eventually(async () => assert.equal(await focusedIs(newButton), true));
  assert.deepEqual(faults(page), []);
});

test('renaming an entry renames the lines that carried its label and keeps the labels of their own', async (t) => {
  const state = company(() => post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [
    { c: '6147', d: 100 }, { c: '34552', d: 20, l: 'TVA récupérable' }, { c: '5141', cr: 60 }, { c: '5141', cr: 60 },
  ]));
  const page = await openBooks(t, browser, { state });
  const num = `OD-${YEAR}-0001`;
  await headerRow(page, num).click();
  const dlg = entryForm(page, `Écriture ${num}`);
  await typeIn(labelField(dlg), 'Frais bancaires de mars');
  // A label typed on a line in the same edit is that line's own.
  await typeIn(field(dlg, 3, 'Libellé'), 'Banque populaire');
  await save(page, dlg);
  assert.deepEqual((await lastEntry(page)).lignes.map((l) => [l.c, l.l]), [
    ['6147', 'Frais bancaires de mars'],
    ['34552', 'TVA récupérable'],
    ['5141', 'Frais bancaires de mars'],
    ['5141', 'Banque populaire'],
  ]);
  assert.deepEqual((await journalRows(page)).map((r) => r.slice(1, 3)), [
    [num, 'Frais bancaires de mars'],
    ['6147', 'Frais bancaires de mars'],
    ['34552', 'TVA récupérable'],
    ['5141', 'Frais bancaires de mars'],
    ['5141', 'Banque populaire'],
  ]);
  assert.deepEqual(faults(page), []);
});

test('Enter on a journal row or on "Nouvelle écriture" opens the form with the focus on its journal, the list closed, ready for typing', async (t) => {
  const state = company(() => post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]));
  const page = await openBooks(t, browser, { state });
  const before = await stored(page);
  const openers = [
    [headerRow(page, `OD-${YEAR}-0001`), `Écriture OD-${YEAR}-0001`],
    [button(page.locator('#main'), 'Nouvelle écriture'), 'Nouvelle écriture'],
  ];
  for (const [opener, title] of openers) {
    await opener.focus();
    await page.keyboard.press('Enter');
    const dlg = dialog(page, title);
    const journal = dlg.getByLabel('Journal');
    assert.equal(await focusedIs(journal), true, title);
    assert.equal(await journal.evaluate((el) => el.matches(':open')), false, title);
    assert.equal(await page.locator('.ov').count(), 1, title);
    // Typing picks the journal by its name: B for Banque.
    await page.keyboard.type('B');
    assert.equal(await journal.inputValue(), 'BQ', title);
    assert.equal(await labelField(dlg).inputValue(), title === 'Nouvelle écriture' ? '' : 'Frais de tenue');
    await page.keyboard.press('Escape');
    assert.equal(await dlg.count(), 0);
  }
  assert.equal(await stored(page), before);
  assert.deepEqual(faults(page), []);
});

test('an entry dated on the closing date opens read-only, and one dated the day after opens for editing', async (t) => {
  const state = company((d, soc) => {
    post('OD', `${YEAR}-01-31`, 'Loyer de janvier', '', [{ c: '6147', d: 500 }, { c: '5141', cr: 500 }]);
    post('OD', `${YEAR}-02-01`, 'Loyer de février', '', [{ c: '6147', d: 500 }, { c: '5141', cr: 500 }]);
    soc.cloture = `${YEAR}-01-31`;
  });
  const page = await openBooks(t, browser, { state });
  await headerRow(page, `OD-${YEAR}-0001`).click();
  const shown = dialog(page, `Consultation · OD-${YEAR}-0001`);
  assert.equal(await shown.locator('p').first().textContent(), `Loyer de janvier · 31/01/${YEAR}`);
  assert.equal(await shown.getByText('Écriture automatique ou clôturée en lecture seule.').count(), 1);
  assert.deepEqual(await shown.getByRole('button').allTextContents(), ['Fermer']);
  assert.equal(await shown.getByRole('textbox').count(), 0);
  await button(shown, 'Fermer').click();

  await headerRow(page, `OD-${YEAR}-0002`).click();
  const dlg = entryForm(page, `Écriture OD-${YEAR}-0002`);
  assert.equal(await dlg.getByLabel('Date').inputValue(), `${YEAR}-02-01`);
  // It may not be moved onto the closing date, and stays editable on the day after it.
  const before = await stored(page);
  await dlg.getByLabel('Date').fill(`${YEAR}-01-31`);
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), `L'exercice est clôturé jusqu'au 31/01/${YEAR} : aucune écriture ne peut y être ajoutée, modifiée ou supprimée.`);
  assert.equal(await stored(page), before);
  await dlg.getByLabel('Date').fill(`${YEAR}-02-01`);
  await typeIn(field(dlg, 0, 'Débit'), '550');
  await typeIn(field(dlg, 1, 'Crédit'), '550');
  await save(page, dlg);
  assert.deepEqual(amounts(await lastEntry(page)), [['6147', 550, 0], ['5141', 0, 550]]);
  assert.deepEqual(faults(page), []);
});
