// The journal view as an accountant uses it: keying entries, balancing them, templates, editing
// and deleting, read-only entries, the filters, the export and long books.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, stored, toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import { openView } from './steps.js';
import {
  YEAR, company, post, openBooks, companyOf, faults, subtitleOf, button, journalRows, ledgerCards, rowsOf, footOf,
  themeColour, colourOf, entryForm, formLines, balanceLine, labelField, fillLine, formValues, newEntry, longBooks, linesIn, exportCsv,
} from './books-helpers.js';

const browser = sharedBrowser();

const dfr = (d) => d.split('-').reverse().join('/');
const headerRow = (page, num) => page.locator('#main tr[data-a]').filter({ hasText: num });

// The focused field of the entry form: its name and the index of its line (-1 outside the lines).
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return [el.getAttribute('aria-label') ?? el.name, [...document.querySelectorAll('tr[data-ligne]')].indexOf(el.closest('tr'))];
});

async function press(page, key, expected) {
  await page.keyboard.press(key);
  assert.deepEqual(await focused(page), expected, `after ${key}`);
}

test('an entry keyed with the keyboard alone reaches the journal, the general ledger and the trial balance', async (t) => {
  const page = await openBooks(t, browser);
  await button(page.locator('#main'), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  const date = await dlg.getByLabel('Date').inputValue();
  const year = date.slice(0, 4);
  // Tab walks through the header fields (the date input takes several presses) to the label.
  const label = labelField(dlg);
  for (let i = 0; i < 12 && !(await label.evaluate((el) => el === document.activeElement)); i++) await page.keyboard.press('Tab');
  await page.keyboard.type('Frais de tenue');
  await press(page, 'Tab', ['Compte', 0]);
  await page.keyboard.type('6147');
  await press(page, 'Enter', ['Libellé', 0]);
  await press(page, 'Enter', ['Débit', 0]);
  await page.keyboard.type('100');
  await press(page, 'Enter', ['Crédit', 0]);
  await press(page, 'Enter', ['Section', 0]);
  await press(page, 'Enter', ['Compte', 1]);
  await page.keyboard.type('5141');
  await press(page, 'Enter', ['Libellé', 1]);
  await press(page, 'Enter', ['Débit', 1]);
  await press(page, 'Enter', ['Crédit', 1]);
  await page.keyboard.type('100');
  await press(page, 'Enter', ['Section', 1]);
  await press(page, 'Enter', ['Section', 1]);
  assert.equal(await dialog(page, 'Nouvelle écriture').count(), 1, 'Enter alone submits nothing');
  await page.keyboard.press('Control+Enter');

  await eventually(async () => assert.equal(await dlg.count(), 0));
  const num = `OD-${year}-0001`;
  assert.deepEqual(await journalRows(page), [
    [dfr(date), num, 'Frais de tenue'],
    ['', '6147', 'Frais de tenue', '100,00', ''],
    ['', '5141', 'Frais de tenue', '', '100,00'],
  ]);
  assert.equal(await subtitleOf(page), '1 écriture(s) · débit 100,00 DH · crédit 100,00 DH');
  const [entry] = (await books(page)).ecr;
  assert.deepEqual({ ...entry, id: typeof entry.id }, {
    id: 'string', j: 'OD', date, num, lib: 'Frais de tenue', piece: '', src: '',
    lignes: [
      { docId: '', c: '6147', l: 'Frais de tenue', d: 100, cr: 0, sec: '' },
      { docId: '', c: '5141', l: 'Frais de tenue', d: 0, cr: 100, sec: '' },
    ],
  });

  await openView(page, 'Grand livre');
  const line = (d, cr, solde) => [dfr(date), 'OD', num, 'Frais de tenue', d, cr, solde, ''];
  assert.deepEqual(await ledgerCards(page), [
    { title: '5141 · Banques', rows: [line('', '100,00', '-100,00')], foot: ['Total', '', '', '', '0,00', '100,00', '-100,00', ''] },
    { title: '6147 · Services bancaires', rows: [line('100,00', '', '100,00')], foot: ['Total', '', '', '', '100,00', '0,00', '100,00', ''] },
  ]);

  await openView(page, 'Balance');
  assert.deepEqual(await rowsOf(page.locator('#main')), [
    ['5141', 'Banques', '', '100,00', '', '100,00'],
    ['Total classe 5', '0,00', '100,00', '0,00', '100,00'],
    ['6147', 'Services bancaires', '100,00', '', '100,00', ''],
    ['Total classe 6', '100,00', '0,00', '100,00', '0,00'],
  ]);
  assert.deepEqual(await footOf(page.locator('#main')), [['Total général', '100,00', '100,00', '100,00', '100,00']]);
  assert.deepEqual(faults(page), []);
});

test('an unbalanced entry shows its gap in red and is refused, keeping what was typed; balanced, it turns green', async (t) => {
  const page = await openBooks(t, browser);
  const dlg = await newEntry(page, { lib: 'Frais de tenue', lines: [{ c: '6147', d: 100 }, { c: '5141', cr: 99.99 }] });
  const red = await themeColour(page, '--red');
  const ok = await themeColour(page, '--acc-text');
  assert.notEqual(red, ok);
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 100,00 DH · Crédit 99,99 DH · écart 0,01 DH');
  assert.equal(await colourOf(balanceLine(dlg)), red);

  const before = await stored(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), 'Écriture déséquilibrée. Écart de 0,01 DH.');
  assert.equal(await dlg.isVisible(), true);
  assert.equal(await labelField(dlg).inputValue(), 'Frais de tenue');
  assert.deepEqual(await formValues(dlg), [['6147', '100', ''], ['5141', '', '99.99']]);
  assert.equal(await stored(page), before);

  // The line follows each keystroke.
  const credit = formLines(dlg).nth(1).getByLabel('Crédit');
  await credit.fill('');
  await credit.pressSequentially('10');
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 100,00 DH · Crédit 10,00 DH · écart 90,00 DH');
  await credit.press('0');
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 100,00 DH · Crédit 100,00 DH · équilibrée');
  assert.equal(await colourOf(balanceLine(dlg)), ok);
  // Summed in centimes: 0.1 + 0.2 is 0.3 here, as it is for the accountant.
  await button(dlg, '+ Ligne').click();
  await fillLine(dlg, 0, { d: '0.3' });
  await fillLine(dlg, 1, { cr: '0.1' });
  await fillLine(dlg, 2, { c: '5141', cr: '0.2' });
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 0,30 DH · Crédit 0,30 DH · équilibrée');
  assert.deepEqual(faults(page), []);
});

test('"Équilibrer" puts the gap on a new line, "+ Ligne" adds a blank one, and blank lines are not saved', async (t) => {
  const page = await openBooks(t, browser);
  const dlg = await newEntry(page, { lib: 'Frais partagés', lines: [{ c: '6147', d: 100 }, { c: '5141', cr: 60 }] });
  await button(dlg, 'Équilibrer').click();
  assert.deepEqual(await formValues(dlg), [['6147', '100', ''], ['5141', '', '60'], ['', '', '40']]);
  assert.equal(await balanceLine(dlg).textContent(), 'Débit 100,00 DH · Crédit 100,00 DH · équilibrée');
  // Balanced already, it adds an empty line and leaves it empty.
  await fillLine(dlg, 2, { c: '5161' });
  await button(dlg, 'Équilibrer').click();
  assert.deepEqual((await formValues(dlg)).at(-1), ['', '', '']);
  await button(dlg, '+ Ligne').click();
  assert.equal(await formLines(dlg).count(), 5);
  assert.equal(await labelField(dlg).inputValue(), 'Frais partagés', 'a redraw keeps what was typed');
  assert.equal(await dlg.isVisible(), true);

  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  const [entry] = (await books(page)).ecr;
  assert.deepEqual(entry.lignes.map((l) => [l.c, l.d, l.cr]), [['6147', 100, 0], ['5141', 0, 60], ['5161', 0, 40]]);
  assert.deepEqual(faults(page), []);
});

test('a template keeps the journal, label and accounts without amounts, starts a new entry and can be removed', async (t) => {
  const page = await openBooks(t, browser);
  const dlg = await newEntry(page, { lib: '', lines: [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }] });
  const saveTemplate = async (message) => {
    await clearToast(page);
    await button(dlg, 'Enregistrer le modèle').click();
    assert.equal(await toastText(page), message);
    assert.equal(await dlg.isVisible(), true);
  };
  await saveTemplate('Saisissez un libellé et deux comptes au moins.');
  await labelField(dlg).fill('Frais mensuels');
  await saveTemplate('Modèle enregistré sans les montants.');
  const line = (c) => ({ c, l: '', d: 0, cr: 0, sec: '' });
  assert.deepEqual((await books(page)).modeles, [{ lib: 'Frais mensuels', j: 'OD', lignes: [line('6147'), line('5141')] }]);
  await saveTemplate('Modèle existant. Choisissez un autre libellé.');
  await dlg.getByLabel('Journal').selectOption('BQ');
  await saveTemplate('Modèle enregistré sans les montants.');
  assert.equal((await books(page)).modeles.length, 2);
  assert.equal((await books(page)).ecr.length, 0, 'a template is no entry');
  await button(dlg, 'Annuler').click();

  const templates = dialog(page, 'Modèles de saisie');
  await button(page.locator('#main'), 'Modèles').click();
  assert.deepEqual(await templates.locator('th').allTextContents(), ['Journal', 'Libellé', 'Lignes', '']);
  assert.deepEqual((await rowsOf(templates)).map((r) => r.slice(0, 3)), [['OD', 'Frais mensuels', '2'], ['BQ', 'Frais mensuels', '2']]);
  await templates.getByRole('row').nth(2).getByRole('button', { name: 'Utiliser' }).click();
  assert.equal(await templates.count(), 0);
  const used = entryForm(page);
  assert.equal(await used.getByLabel('Journal').inputValue(), 'BQ');
  assert.equal(await labelField(used).inputValue(), 'Frais mensuels');
  assert.deepEqual(await formValues(used), [['6147', '', ''], ['5141', '', '']]);
  await button(used, 'Annuler').click();

  for (const left of [1, 0]) {
    await button(page.locator('#main'), 'Modèles').click();
    await templates.getByRole('row').nth(1).getByRole('button', { name: 'Supprimer' }).click();
    const confirm = dialog(page, 'Confirmation');
    assert.equal(await confirm.locator('p').textContent(), 'Supprimer ce modèle ?');
    assert.equal(await colourOf(button(confirm, 'Supprimer')), await themeColour(page, '--red'));
    await button(confirm, 'Supprimer').click();
    await eventually(async () => assert.equal((await books(page)).modeles.length, left));
    assert.equal(await page.locator('.ov').count(), 0);
  }
  await button(page.locator('#main'), 'Modèles').click();
  assert.equal(await templates.locator('.empty').textContent(),
    'Dans Nouvelle écriture, renseignez les comptes et le libellé, puis choisissez Enregistrer le modèle.');
  assert.deepEqual(faults(page), []);
});

const oneEntry = () => company(() => post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]));

test('an edited entry keeps its number and id; its deletion asks first and can be called off', async (t) => {
  const page = await openBooks(t, browser, { state: oneEntry() });
  const [original] = (await books(page)).ecr;
  const num = `OD-${YEAR}-0001`;
  await headerRow(page, num).click();
  const dlg = entryForm(page, `Écriture ${num}`);
  await labelField(dlg).fill('Frais de tenue de compte');
  await dlg.getByLabel('Journal').selectOption('BQ');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  const [edited] = (await books(page)).ecr;
  assert.deepEqual([edited.id, edited.num, edited.j, edited.lib, edited.src], [original.id, num, 'BQ', 'Frais de tenue de compte', '']);
  assert.deepEqual((await journalRows(page))[0], [dfr(`${YEAR}-03-05`), num, 'Frais de tenue de compte']);
  assert.equal((await books(page)).historique.at(-1).detail, `${num} · Frais de tenue → Frais de tenue de compte · 100,00 DH`);

  // The header row is reached with the keyboard too.
  await headerRow(page, num).focus();
  await page.keyboard.press('Enter');
  const confirm = dialog(page, 'Confirmation');
  await button(dlg, 'Supprimer').click();
  assert.equal(await confirm.locator('p').textContent(), `Supprimer l'écriture ${num} ?`);
  assert.equal(await colourOf(button(confirm, 'Supprimer')), await themeColour(page, '--red'));
  await button(confirm, 'Annuler').click();
  assert.equal(await confirm.count(), 0);
  assert.equal(await dlg.isVisible(), true);
  assert.equal((await books(page)).ecr.length, 1);

  await button(dlg, 'Supprimer').click();
  await button(confirm, 'Supprimer').click();
  await eventually(async () => assert.equal(await page.locator('.ov').count(), 0));
  const after = await books(page);
  assert.deepEqual(after.ecr, []);
  assert.deepEqual([after.historique.at(-1).action, after.historique.at(-1).detail], ['Suppression', `${num} · Frais de tenue de compte`]);
  assert.equal(await page.locator('#main .empty').textContent(), 'Aucune écriture sur la période.');
  assert.deepEqual(faults(page), []);
});

const CLOSED = `L'exercice est clôturé jusqu'au 31/01/${YEAR} : aucune écriture ne peut y être ajoutée, modifiée ou supprimée.`;
// A closed January, an open entry, and a client with an account of his own.
const closedJanuary = () => company((d, soc) => {
  post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  d.tiers = [{ id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', compte: '34210001' }];
  soc.cloture = `${YEAR}-01-31`;
});

test('the form refuses what the books cannot hold, one message at a time, and keeps the dialog open', async (t) => {
  const page = await openBooks(t, browser, { state: closedJanuary() });
  const open = `${YEAR}-06-15`;
  const two = (a, b) => [{ c: '6147', d: a }, { c: '5141', cr: b }];
  const cases = [
    [{ date: '', lib: 'Frais', lines: two(100, 100) }, 'Date invalide.'],
    [{ date: `${YEAR}-01-31`, lib: 'Frais', lines: two(100, 100) }, CLOSED],
    [{ date: open, lib: 'Frais', lines: [{ c: '6147', d: 100 }] }, 'Deux lignes au minimum.'],
    [{ date: open, lib: 'Frais', lines: [{ c: '6147', d: 100 }, { cr: 100 }] }, 'Compte obligatoire.'],
    [{ date: open, lib: 'Frais', lines: two(100.001, 100.001) }, 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
    [{ date: open, lib: 'Frais', lines: [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }, { c: '5161', d: -5, cr: 0 }] }, 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
    [{ date: open, lib: 'Frais', lines: [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }, { c: '5161' }] }, 'Une seule colonne par ligne, débit ou crédit.'],
    [{ date: open, lib: 'Frais', lines: [{ c: '6147', d: 100, cr: 100 }, { c: '5141', cr: 100 }] }, 'Une seule colonne par ligne, débit ou crédit.'],
    [{ date: open, lib: '', lines: two(100, 100) }, 'Donnez un libellé.'],
    [{ date: open, lib: 'Frais', lines: [{ c: '6199', d: 100 }, { c: '5141', cr: 100 }] }, 'Compte inconnu : 6199. Ajoutez-le au plan comptable.'],
  ];
  const before = await stored(page);
  for (const [entry, message] of cases) {
    const dlg = await newEntry(page, entry);
    await clearToast(page);
    await button(dlg, 'Enregistrer').click();
    assert.equal(await toastText(page), message, message);
    assert.equal(await dlg.isVisible(), true, message);
    assert.equal(await labelField(dlg).inputValue(), entry.lib);
    await page.keyboard.press('Escape');
    assert.equal(await dlg.count(), 0, 'Escape closes the form');
  }
  assert.equal(await stored(page), before);

  // A client's own account is as good as one of the chart.
  const dlg = await newEntry(page, { date: open, lib: 'Facture', lines: [{ c: '34210001', d: 120 }, { c: '7124', cr: 120 }] });
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal((await books(page)).ecr.length, 2));

  // An open entry may not be moved into the closed period either.
  await headerRow(page, `OD-${YEAR}-0001`).click();
  const edit = entryForm(page, `Écriture OD-${YEAR}-0001`);
  await edit.getByLabel('Date').fill(`${YEAR}-01-10`);
  await button(edit, 'Enregistrer').click();
  assert.equal(await toastText(page), CLOSED);
  assert.equal((await books(page)).ecr[0].date, `${YEAR}-03-05`);
  assert.deepEqual(faults(page), []);
});

// An automatic entry, a manual one in the closed period, and manual ones tied to a statement line
// or to a lettering group.
const tiedBooks = () => company((d, soc) => {
  post('VT', `${YEAR}-04-10`, 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }], 'doc:x');
  post('OD', `${YEAR}-01-15`, 'Loyer de janvier', '', [{ c: '6131', d: 500 }, { c: '5141', cr: 500 }]);
  const pointed = post('BQ', `${YEAR}-05-02`, 'Frais de virement', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  const lettered = post('BQ', `${YEAR}-05-03`, 'Encaissement', '', [{ c: '5141', d: 80 }, { c: '3421', cr: 80 }]);
  d.releves = [{ id: 'r1', b: d.banques[0].id, date: `${YEAR}-05-02`, lib: 'FRAIS', m: -100, pt: `${pointed}|5141|100|0` }];
  d.groupes = [{ ids: [`${lettered}:1`, 'autre:0'], code: 'M1' }];
  soc.cloture = `${YEAR}-01-31`;
});

test('automatic and closed entries open read-only; a reconciled or lettered one opens nothing', async (t) => {
  const page = await openBooks(t, browser, { state: tiedBooks() });
  const tag = headerRow(page, `VT-${YEAR}-0001`).locator('.tag');
  assert.equal(await tag.textContent(), 'auto');
  assert.equal(await colourOf(tag), await themeColour(page, '--muted'));
  assert.equal(await page.locator('#main .tag').count(), 1, 'manual entries carry no tag');

  for (const [num, header] of [[`VT-${YEAR}-0001`, `Facture FA-0001 · 10/04/${YEAR}`], [`OD-${YEAR}-0001`, `Loyer de janvier · 15/01/${YEAR}`]]) {
    await headerRow(page, num).click();
    const dlg = dialog(page, `Consultation · ${num}`);
    assert.equal(await dlg.locator('p').first().textContent(), header);
    assert.deepEqual(await dlg.locator('th').allTextContents(), ['Compte', 'Libellé', 'Débit', 'Crédit']);
    assert.ok((await rowsOf(dlg)).flat().includes('0,00'), 'zero amounts are shown');
    assert.equal(await dlg.getByText('Écriture automatique ou clôturée en lecture seule.').count(), 1);
    assert.deepEqual(await dlg.getByRole('button').allTextContents(), ['Fermer']);
    assert.equal(await dlg.getByRole('textbox').count(), 0);
    await button(dlg, 'Fermer').click();
  }

  const messages = [[`BQ-${YEAR}-0001`, 'Dépointez d’abord cette écriture.'], [`BQ-${YEAR}-0002`, 'Délettrez cette écriture avant modification.']];
  for (const [num, message] of messages) {
    await clearToast(page);
    await headerRow(page, num).click();
    assert.equal(await toastText(page), message);
    assert.equal(await page.locator('.ov').count(), 0, num);
  }
  assert.deepEqual(faults(page, messages.map(([, m]) => m)), []);
});

// Four entries, one of them an unbalanced entry of an older store that no form could make.
const filteredBooks = () => company((d) => {
  post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  post('VT', `${YEAR}-06-10`, 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200.5 }, { c: '7124', cr: 1000.42 }, { c: '4455', cr: 200.08 }]);
  post('BQ', `${YEAR}-06-20`, 'Remise de chèque', 'CHQ-6147', [{ c: '5141', d: 1200.5 }, { c: '3421', cr: 1200.5 }]);
  const line = (c, dt, cr) => ({ docId: '', c, l: '', d: dt, cr, sec: '' });
  d.ecr.push({ id: 'ancienne', j: 'OD', date: `${YEAR}-09-30`, num: `OD-${YEAR}-0099`, lib: 'Reprise', piece: '', lignes: [line('6147', 50, 0), line('5141', 0, 40)], src: '' });
});

test('the period, search and journal filters choose the entries shown, and the totals tell a gap', async (t) => {
  const page = await openBooks(t, browser, { state: filteredBooks() });
  const main = page.locator('#main');
  const nums = async () => (await journalRows(page)).filter((r) => r.length === 3).map((r) => r[1]);
  const prefs = async () => (await storedState(page)).prefs;
  const [du, au] = [main.getByLabel('Du', { exact: true }), main.getByLabel('au', { exact: true })];

  assert.equal(await subtitleOf(page), '4 écriture(s) · débit 2 551,00 DH · crédit 2 541,00 DH · ÉCART 10,00 DH');
  assert.deepEqual(await nums(), [`OD-${YEAR}-0099`, `BQ-${YEAR}-0001`, `VT-${YEAR}-0001`, `OD-${YEAR}-0001`]);
  assert.deepEqual([await du.inputValue(), await au.inputValue()], [`${YEAR}-01-01`, `${YEAR}-12-31`]);

  // A date is drawn again once its field is left (Tab inside it only goes to its next part).
  await au.fill(`${YEAR}-08-31`);
  await au.blur();
  await eventually(async () => assert.deepEqual((await prefs()).pE, { du: `${YEAR}-01-01`, au: `${YEAR}-08-31` }));
  await eventually(async () => assert.equal(await subtitleOf(page), '3 écriture(s) · débit 2 501,00 DH · crédit 2 501,00 DH'));
  await du.fill(`${YEAR}-06-10`);
  await du.blur();
  await eventually(async () => assert.deepEqual((await prefs()).pE, { du: `${YEAR}-06-10`, au: `${YEAR}-08-31` }));
  await eventually(async () => assert.deepEqual(await nums(), [`BQ-${YEAR}-0001`, `VT-${YEAR}-0001`]));
  await du.fill('');
  await du.blur();
  await eventually(async () => assert.equal(await du.inputValue(), `${YEAR}-01-01`));
  assert.deepEqual(await nums(), [`BQ-${YEAR}-0001`, `VT-${YEAR}-0001`, `OD-${YEAR}-0001`]);

  const search = main.getByPlaceholder('N°, compte, pièce, libellé…');
  for (const [text, found] of [['6147', ['BQ-0001', 'OD-0001']], ['FACTURE', ['VT-0001']], ['4455', ['VT-0001']], ['', ['BQ-0001', 'VT-0001', 'OD-0001']]]) {
    await search.fill(text);
    await search.press('Enter');
    await eventually(async () => assert.deepEqual(await nums(), found.map((n) => n.replace('-', `-${YEAR}-`)), text));
  }

  const journal = main.getByLabel('Journal', { exact: true });
  assert.deepEqual(await journal.locator('option').allTextContents(), ['Tous les journaux', 'VT · Ventes', 'HA · Achats', 'BQ · Banque',
    'CA · Caisse', 'OD · Opérations diverses', 'PA · Paie', 'AN · À nouveaux', 'CL · Clôture']);
  await journal.selectOption('VT');
  await eventually(async () => assert.equal((await prefs()).jE, 'VT'));
  assert.deepEqual(await nums(), [`VT-${YEAR}-0001`]);
  await button(main, 'Nouvelle écriture').click();
  assert.equal(await entryForm(page).getByLabel('Journal').inputValue(), 'VT');
  await button(entryForm(page), 'Annuler').click();

  const { name, file, shown } = await exportCsv(page);
  assert.equal(name, 'Journal.csv');
  assert.ok(file.startsWith('\uFEFF'));
  assert.equal(shown, file.slice(1).replaceAll('\r\n', '\n'), 'the dialog offers the file without its byte-order mark');
  const text = file.slice(1).split('\r\n');
  assert.deepEqual(text, [
    'Journal;Date;N°;Pièce;Compte;Libellé;Débit;Crédit;Section',
    `VT;${YEAR}-06-10;VT-${YEAR}-0001;FA-0001;3421;Facture FA-0001;1200,5;0;`,
    `VT;${YEAR}-06-10;VT-${YEAR}-0001;FA-0001;7124;Facture FA-0001;0;1000,42;`,
    `VT;${YEAR}-06-10;VT-${YEAR}-0001;FA-0001;4455;Facture FA-0001;0;200,08;`,
  ]);
  assert.deepEqual(faults(page), []);
});

const COUNT_ROWS = () => [...document.querySelectorAll('#main tbody tr')].reduce((n, tr) => {
  n[tr.hasAttribute('data-a') ? 'entries' : 'lines'] += 1;
  return n;
}, { entries: 0, lines: 0 });

test('long books keep every line of the period in the page, and phones show each cell with its column label', async (t) => {
  const state = longBooks(1500);
  const page = await openBooks(t, browser, { state, viewport: { width: 375, height: 800 } });
  const entries = companyOf(JSON.parse(state)).ecr.filter((e) => e.date.startsWith(String(YEAR))).length;
  assert.deepEqual(await page.evaluate(COUNT_ROWS), { entries, lines: linesIn(state, `${YEAR}-01-01`, `${YEAR}-12-31`) });
  assert.ok(await page.locator('#main table').count() > 1, 'drawn in blocks');
  // Latest first; within a day, the highest number first.
  const order = await page.locator('#main tr[data-a]').evaluateAll((rows) => rows.map((tr) => [tr.cells[0].textContent.split('/').reverse().join('-'), tr.cells[1].textContent]));
  const sorted = [...order].sort(([d1, n1], [d2, n2]) => (d2 + n2 > d1 + n1 ? 1 : -1));
  assert.deepEqual(order, sorted);

  // The last line of the last block, as a phone shows it.
  const last = page.locator('#main tbody tr:not([data-a])').last();
  await last.scrollIntoViewIfNeeded();
  const labels = await last.evaluate((tr) => [...tr.cells].filter((td) => td.textContent)
    .map((td) => [getComputedStyle(td, '::before').content, td.textContent]));
  assert.deepEqual(labels.map(([l]) => l), ['"Compte"', '"Libellé"', '"Crédit"']);
  const box = await last.locator('td').nth(1).boundingBox();
  assert.ok(box.width <= 375, 'no cell wider than the phone');
  assert.deepEqual(faults(page), []);
});
