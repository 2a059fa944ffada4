// What a user types survives the redraw that every change makes: the next field typed into with no
// pause, a month or a date whose view changes while its field keeps the focus, a button pressed
// right after typing, and the print preview, which keeps its buttons and closes with Escape or Back.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, dialog, eventually, books, sharedBrowser } from './harness.js';
import { typeIn, typeDate, keyMonth, main, field } from './steps.js';
import { YEAR, company, openBooks, subtitleOf, button, post } from './books-helpers.js';
import { nouveauDoc } from '../../page/sales/lifecycle.js';

const browser = sharedBrowser();

const hasFocus = (input) => input.evaluate((el) => el === document.activeElement);
const preview = (page) => page.locator('.ovp');

const SUPPLIER = {
  id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Maroc Emballages', ice: '', if_: '', rc: '', adresse: '', ville: 'Tanger',
  tel: '', email: '', notes: '', delai: 30, compte: '4411',
};

// One draft supplier invoice of one line, the document the editor opens.
function draft(type = 'factf', ref = '') {
  let id;
  const state = company((d) => {
    d.tiers.push({ ...SUPPLIER });
    const doc = nouveauDoc(type);
    Object.assign(doc, { tiers: 'f1', date: `${YEAR}-03-02`, ref, lignes: [{ art: '', des: 'Cartons', q: 10, pu: 12, rem: 0, tva: 20, cpt: '' }] });
    id = doc.id;
  });
  const s = JSON.parse(state);
  s.prefs.lastDoc = id;
  return JSON.stringify(s);
}

test('the next field typed into with no pause after a change keeps every key, and a field typed into keeps its place', async (t) => {
  const page = await openBooks(t, browser, { state: draft(), hash: 'doc' });
  // The date is complete at its last digit: the editor is drawn again while the keys go on.
  await field(main(page), 'Date').focus();
  await typeDate(page, `${YEAR}-12-28`);
  await field(main(page), 'N° facture fournisseur').click();
  await page.keyboard.type('PM-26/1187');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await books(page)).docs[0].ref, 'PM-26/1187'));
  assert.equal((await books(page)).docs[0].date, `${YEAR}-12-28`);

  // A change drawn while the user is halfway through the reference: the field, its text and its
  // caret stay, and the rest of the keys follow.
  const ref = field(main(page), 'N° facture fournisseur');
  await ref.click();
  await page.keyboard.press('End');
  await page.keyboard.type('-B');
  await field(main(page), 'Qté').evaluate((el) => {
    el.value = '15';
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.equal(await main(page).locator('tr[data-ligne] td.n').textContent(), '180,00', 'the line is drawn again');
  assert.deepEqual(await ref.evaluate((el) => [el === document.activeElement, el.value, el.selectionStart]), [true, 'PM-26/1187-B', 12]);
  await page.keyboard.type('IS');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await books(page)).docs[0].ref, 'PM-26/1187-BIS'));
  assert.equal((await books(page)).docs[0].lignes[0].q, 15);
});

test('a month picked shows its payslips at once, the field keeping the focus; the bank charges of a date typed print at once', async (t) => {
  const state = company(() => {
    post('OD', `${YEAR}-02-10`, 'Frais bancaires', '', [{ c: '6147', d: 40 }, { c: '5141', cr: 40 }]);
    post('OD', `${YEAR}-05-10`, 'Frais bancaires', '', [{ c: '6147', d: 60 }, { c: '5141', cr: 60 }]);
  });
  const page = await openBooks(t, browser, { state, hash: 'bulletins' });
  const mois = field(main(page), 'Mois');
  await mois.focus();
  await page.keyboard.type('06');
  await page.keyboard.press('Tab');
  await page.keyboard.type(String(YEAR));
  await eventually(async () => assert.equal(await subtitleOf(page), `juin ${YEAR} · 0 bulletin(s)`));
  assert.equal(await hasFocus(mois), true, 'the month keeps the focus');
  assert.equal((await storedState(page)).prefs.mP, `${YEAR}-06`);
  await mois.blur();
  await keyMonth(mois, `${YEAR}-03`);
  await eventually(async () => assert.equal(await subtitleOf(page), `mars ${YEAR} · 0 bulletin(s)`));

  // The income statement printed right after its end date is typed is the new period's.
  await page.evaluate(() => { location.hash = 'cpc'; });
  await eventually(async () => assert.equal(await page.title(), 'Compte de produits et charges · Varnok Compta'));
  await field(main(page), 'au').focus();
  await typeDate(page, `${YEAR}-03-31`);
  await button(main(page), 'Imprimer').click();
  await preview(page).waitFor();
  assert.equal(await preview(page).locator('h1').textContent(), `CPC du 01/01/${YEAR} au 31/03/${YEAR}`);
  assert.match(await preview(page).textContent(), /40,00/);
  assert.doesNotMatch(await preview(page).textContent(), /100,00/);
});

test('the preview opened right after a price is typed prints and closes; Escape and Back close a preview or a dialog', async (t) => {
  const page = await openBooks(t, browser, { state: draft('factf', 'F-1'), hash: 'doc' });
  await page.evaluate(() => { window.impressions = 0; window.print = () => { window.impressions += 1; }; });
  await typeIn(field(main(page), 'PU HT'), '13,5');
  await button(main(page), 'Aperçu et impression').click();
  await preview(page).waitFor();
  assert.match(await preview(page).textContent(), /135,00/);
  assert.equal((await books(page)).docs[0].lignes[0].pu, 13.5);
  await button(preview(page), 'Imprimer / PDF').click();
  assert.equal(await page.evaluate(() => window.impressions), 1);
  await button(preview(page), 'Fermer').click();
  await eventually(async () => assert.equal(await preview(page).count(), 0));

  await button(main(page), 'Aperçu et impression').click();
  await preview(page).waitFor();
  await page.keyboard.press('Escape');
  await eventually(async () => assert.equal(await preview(page).count(), 0));
  // The page answers again: the next change is drawn.
  await typeIn(field(main(page), 'Qté'), '11');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await books(page)).docs[0].lignes[0].q, 11));

  // Back leaves the editor: the preview left open goes with it, and the list answers.
  await page.evaluate(() => { location.hash = 'facturesf'; });
  await eventually(async () => assert.equal(await page.title(), 'Factures fournisseurs · Varnok Compta'));
  await main(page).getByRole('row').filter({ hasText: 'Maroc Emballages' }).click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
  await button(main(page), 'Aperçu et impression').click();
  await preview(page).waitFor();
  await page.goBack();
  await eventually(async () => assert.equal(await page.title(), 'Factures fournisseurs · Varnok Compta'));
  assert.equal(await preview(page).count(), 0);
  assert.equal(await page.locator('.app[inert]').count(), 0);
  await main(page).getByRole('row').filter({ hasText: 'Maroc Emballages' }).click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));

  // Back closes a dialog left open, and the page answers again.
  await button(main(page), 'Supprimer').click();
  const confirm = dialog(page, 'Confirmation');
  await confirm.waitFor();
  await page.goBack();
  await eventually(async () => assert.equal(await confirm.count(), 0));
  assert.equal(await page.locator('.app[inert]').count(), 0);
  assert.equal((await books(page)).docs.length, 1, 'nothing was deleted');
});

test('a dialog open over a view keeps its buttons while the view is drawn again behind it', async (t) => {
  const state = company((d) => {
    d.modeles = [{ lib: 'Loyer du mois', j: 'OD', lignes: [{ c: '6131', l: '', d: 0, cr: 0, sec: '' }, { c: '5141', l: '', d: 0, cr: 0, sec: '' }] }];
  });
  const page = await openBooks(t, browser, { state, hash: 'ecritures' });
  await button(main(page), 'Modèles').click();
  const list = dialog(page, 'Modèles de saisie');
  await list.waitFor();
  // A change of the journal filter behind the dialog draws the view again.
  await main(page).getByRole('combobox').first().evaluate((el) => {
    el.value = 'OD';
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await eventually(async () => assert.equal((await storedState(page)).prefs.jE, 'OD'));
  await button(list, 'Utiliser').click();
  const form = dialog(page, 'Nouvelle écriture');
  await form.waitFor();
  assert.equal(await form.getByLabel('Libellé').first().inputValue(), 'Loyer du mois');
});

// The control that has the focus, by its label or its text; a heading says so.
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  if (!el || el === document.body) return 'nothing';
  if (el.tagName === 'H1') return `titre ${el.textContent}`;
  return el.getAttribute('aria-label') ?? el.closest('label')?.querySelector('span')?.textContent ?? el.textContent.trim();
});

test('the keyboard finds its place: past the menu, on the heading of a view reached, back on its control after an action, else on the heading', async (t) => {
  const state = company((d) => {
    d.tiers.push({ ...SUPPLIER, id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', compte: '3421' });
    const devis = nouveauDoc('devis');
    Object.assign(devis, { tiers: 'c1', date: `${YEAR}-03-02`, lignes: [{ art: '', des: 'Audit', q: 1, pu: 900, rem: 0, tva: 20, cpt: '' }] });
  });
  const page = await openBooks(t, browser, { state, hash: 'devis' });
  // The first Tab reaches the skip link, which leads straight to the view.
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Aller au contenu');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'titre Devis');
  assert.equal(new URL(page.url()).hash, '#devis', 'the view stays');
  await page.keyboard.press('Tab');
  assert.equal(await focused(page), 'Nouveau : devis');

  // A view reached from the menu starts from its heading.
  await page.getByRole('navigation', { name: 'Menu principal' }).getByRole('link', { name: 'Factures', exact: true }).click();
  await eventually(async () => assert.equal(await focused(page), 'titre Factures clients'));
  await page.goBack();
  await eventually(async () => assert.equal(await focused(page), 'titre Devis'));

  // A new line takes the keyboard to its first field; a control that is gone leaves it on the heading.
  await main(page).getByRole('row').filter({ hasText: 'Atlas Conseil' }).click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
  await button(main(page), '+ Ajouter une ligne').focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await main(page).locator('tr[data-ligne]').count(), 2));
  assert.equal(await focused(page), 'Article', 'the new line\'s first field');
  await main(page).locator('tr[data-ligne]').nth(1).getByRole('button', { name: 'Supprimer la ligne' }).focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await main(page).locator('tr[data-ligne]').count(), 1));
  assert.match(await focused(page), /^titre Devis /);

  // The document made from this one opens on its first field.
  await button(main(page), 'Créer : facture').focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.match(await main(page).locator('h1').textContent(), /^Facture /));
  assert.equal(await focused(page), 'Client');
});
