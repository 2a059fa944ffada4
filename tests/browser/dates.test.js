// A date typed with a slip of the keyboard: a payment dated 29/12/0026 is refused and stores
// nothing, a date of the year before is stored once confirmed, the document's own date is
// checked as it is typed, and the controls list what an earlier release stored so.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually } from './harness.js';
import { openView, typeDate, keyDate } from './steps.js';
import { YEAR, company, openBooks, companyOf, faults, button, rowsOf, journalRows } from './books-helpers.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { traiterPaiement } from '../../page/sales/payments.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const books = async (page) => companyOf(await storedState(page));
const field = (scope, label) => scope.getByLabel(label, { exact: true });
const closed = (dlg) => eventually(async () => assert.equal(await dlg.count(), 0));
const invalid = (input) => input.getAttribute('aria-invalid');
const hasFocus = (input) => input.evaluate((el) => el === document.activeElement);

const IMPOSSIBLE = `Année 0026 impossible : saisissez une date entre le 01/01/2000 et le 31/12/${YEAR + 5}.`;
const question = (jour) => `La date du ${jour} est hors de l'exercice ${YEAR}. L'enregistrer quand même ?`;

const ATLAS = {
  id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '', if_: '', rc: '', adresse: '', ville: 'Casablanca', tel: '',
  email: '', delai: 30, compte: '3421', notes: '',
};
const LINE = { art: '', des: 'Conseil', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' };

// A client and one invoice of 1 200,00, validated unless it stays a draft; `fill` adds the rest.
const oneInvoice = ({ draft = false, fill = () => {} } = {}) => company((d) => {
  d.tiers.push({ ...ATLAS });
  const invoice = nouveauDoc('facture');
  Object.assign(invoice, { tiers: 'c1', date: `${YEAR}-11-15`, ech: `${YEAR}-12-15`, lignes: [{ ...LINE }] });
  if (!draft) valider(invoice);
  fill(d, invoice);
});

async function openInvoice(page) {
  await main(page).getByRole('row').filter({ hasText: 'Atlas Conseil' }).click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
}

test('a payment typed 29/12/0026 is refused on its field and stores nothing; one of the year before is stored once confirmed', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'factures' });
  await openInvoice(page);
  await button(main(page), 'Encaisser').click();
  const dlg = dialog(page, `Encaisser FA-${YEAR}-0001`);
  const date = field(dlg, 'Date');
  const before = await stored(page);

  await keyDate(date, '0026-12-29');
  assert.equal(await date.inputValue(), '0026-12-29', 'the browser takes the year as typed');
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), IMPOSSIBLE);
  assert.equal(await invalid(date), 'true');
  assert.ok(await hasFocus(date), 'the focus is back on the date');
  assert.ok(await dlg.isVisible());
  assert.equal(await stored(page), before);

  // The year before, typed and saved at once: asked first. Escape and "Annuler" store nothing
  // and leave the dialog working.
  const confirm = dialog(page, 'Confirmation');
  await date.focus();
  await typeDate(page, `${YEAR - 1}-12-29`);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await confirm.locator('p').textContent(), question(`29/12/${YEAR - 1}`));
  assert.equal(await invalid(date), null, 'a date the books may hold is no longer marked');
  await page.keyboard.press('Escape');
  await closed(confirm);
  await button(dlg, 'Enregistrer').click();
  await button(confirm, 'Annuler').click();
  await closed(confirm);
  assert.ok(await dlg.isVisible());
  assert.equal(await stored(page), before);

  await button(dlg, 'Enregistrer').click();
  await button(confirm, 'Enregistrer').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'Règlement enregistré et comptabilisé.');
  const { docs, ecr } = await books(page);
  assert.deepEqual(docs[0].paie.map((p) => [p.date, p.m]), [[`${YEAR - 1}-12-29`, 1200]]);
  assert.deepEqual(ecr.filter((e) => e.src.startsWith('pay:')).map((e) => [e.num, e.date]), [[`BQ-${YEAR - 1}-0001`, `${YEAR - 1}-12-29`]]);
  assert.deepEqual(faults(page, [IMPOSSIBLE]), []);
});

test('the date of a document is refused once left when the books cannot hold its year, and asked for at its change out of the fiscal year', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice({ draft: true }), hash: 'factures' });
  await openInvoice(page);
  const date = () => field(main(page), 'Date');
  const storedDate = async () => (await books(page)).docs[0].date;

  // The year goes through 0002 and 0020 as it is typed: nothing is said before the field is left.
  await clearToast(page);
  await date().focus();
  await typeDate(page, '0026-11-15');
  assert.equal(await page.locator('#toast.on').count(), 0, 'no message while the year is typed');
  // Tab may first stop in the field; once it has left, the refusal brings the focus back, and no
  // further Tab may move it on.
  for (let i = 0; i < 4 && (await hasFocus(date())) && !(await page.locator('#toast.on').count()); i++) await page.keyboard.press('Tab');
  assert.equal(await toastText(page), IMPOSSIBLE);
  await eventually(async () => assert.ok(await hasFocus(date()), 'the focus is back on the date'));
  assert.equal(await storedDate(), `${YEAR}-11-15`);

  // The year before, typed again from the first part of the date: asked as soon as its year is
  // typed. Cancelled, the field shows the stored date again; confirmed, it is stored.
  const confirm = dialog(page, 'Confirmation');
  await typeDate(page, `${YEAR - 1}-11-15`);
  assert.equal(await confirm.locator('p').textContent(), question(`15/11/${YEAR - 1}`));
  await button(confirm, 'Annuler').click();
  await closed(confirm);
  await eventually(async () => assert.equal(await date().inputValue(), `${YEAR}-11-15`));
  assert.equal(await storedDate(), `${YEAR}-11-15`);
  await keyDate(date(), `${YEAR - 1}-11-15`);
  await button(confirm, 'Enregistrer').click();
  await closed(confirm);
  await eventually(async () => assert.equal(await storedDate(), `${YEAR - 1}-11-15`));
  assert.equal(await invalid(date()), null);

  // Another day of that year: its year is the document's already, nothing is asked at any key.
  await keyDate(date(), `${YEAR - 1}-11-20`);
  await eventually(async () => assert.equal(await storedDate(), `${YEAR - 1}-11-20`));
  assert.equal(await confirm.count(), 0);
  assert.deepEqual(faults(page, [IMPOSSIBLE]), []);
});

test('an entry and a payment stored dated 0026 by an earlier release are listed by the controls as dated in no fiscal year', async (t) => {
  const state = oneInvoice({
    fill: (d, invoice) => {
      traiterPaiement(invoice, { date: `${YEAR}-12-29`, m: 1200, mode: 'Virement', ref: '', b: d.banques[0].id });
      const [p] = invoice.paie;
      const i = d.ecr.findIndex((e) => e.src === `pay:${p.id}`);
      p.date = '0026-12-29';
      d.ecr[i] = { ...d.ecr[i], date: '0026-12-29', num: 'BQ-0026-0001' };
    },
  });
  const page = await openBooks(t, browser, { state, hash: 'controles' });
  await eventually(async () => assert.equal(await main(page).locator('.head p').textContent(), 'Tous exercices · 2 anomalie(s) détectée(s)'));
  const card = main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Intégrité des écritures et règlements' }) });
  assert.deepEqual(await rowsOf(card), [
    ['BQ-0026-0001', 'Date hors exercice · 29/12/0026'],
    [`FA-${YEAR}-0001`, 'Date hors exercice · règlement du 29/12/0026'],
  ]);
  // The journal of the year keeps it in sight, where it can be found and dealt with.
  await openView(page, 'Journaux et écritures');
  assert.deepEqual((await journalRows(page)).filter((r) => r[1] === 'BQ-0026-0001').map((r) => r[0]), ['29/12/0026']);
  assert.deepEqual(faults(page), []);
});
