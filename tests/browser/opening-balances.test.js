// The opening balances of a company that starts its books here, typed with the keyboard from the
// dashboard: the gap shown and refused, then the entry posted and its open invoices in the aged
// balance; and a recurring invoice whose drafts are prepared when the company is opened.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, storedState, toastText, clearToast, dialog, eventually } from './harness.js';
import { openView, typeIn, keyDate } from './steps.js';
import { company, openBooks, companyOf, faults, oneInvoice, CLIENT, YEAR } from './books-helpers.js';
import { dh, fmt } from '../../page/frame/values.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const focused = (page) => page.locator(':focus');
const GAP = "Soldes d'ouverture déséquilibrés : écart de 400,00 DH.";

const SUPPLIER = { id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Sahara Fournitures', compte: '4411', delai: 30 };
const starting = () => company((d) => d.tiers.push({ ...CLIENT }, { ...SUPPLIER }));

// One account line, typed: its number, then its debit, or its credit one field further.
async function account(page, number, debit, credit) {
  await card(page, 'Soldes des comptes (classes 1 à 5)').getByRole('button', { name: '+ Ajouter un compte' }).click();
  await eventually(async () => assert.equal(await focused(page).getAttribute('aria-label'), 'Compte'));
  await page.keyboard.type(number);
  await page.keyboard.press('Tab');
  if (credit) await page.keyboard.press('Tab');
  await page.keyboard.type(debit ?? credit);
  await page.keyboard.press('Tab');
}

// One open invoice, its third party chosen, the rest typed.
async function invoice(page, title, side, party, number, date, due, amount) {
  await card(page, title).getByRole('button', { name: `+ Ajouter une facture ${side}` }).click();
  const row = card(page, title).locator('tbody tr').last();
  await row.getByRole('combobox').selectOption({ label: party });
  await row.getByLabel('N° facture').focus();
  await page.keyboard.type(number);
  await keyDate(row.getByLabel('Date', { exact: true }), date);
  await keyDate(row.getByLabel('Échéance'), due);
  await row.getByLabel('Reste dû').focus();
  await page.keyboard.type(amount);
  await page.keyboard.press('Tab');
}

test('opening balances typed from the dashboard: the gap shown and refused, then one entry and the open invoices in the aged balance', async (t) => {
  const page = await openBooks(t, browser, { state: starting(), hash: 'tableau', day: `${YEAR}-03-15` });
  await card(page, 'Reprise de vos données').getByRole('button', { name: "Saisir les soldes d'ouverture" }).click();
  await eventually(async () => assert.equal(await page.title(), "Soldes d'ouverture · Varnok Compta"));
  await account(page, '5141', '10 000');
  await account(page, '1111', null, '8000');
  await invoice(page, 'Factures clients ouvertes', 'client', CLIENT.nom, 'FA-2025-0041', '2025-11-15', '2025-12-15', '1200');
  await invoice(page, 'Factures fournisseurs ouvertes', 'fournisseur', SUPPLIER.nom, 'F-889', '2025-12-01', '2026-04-30', '2 800,00');
  const equilibre = main(page).locator('[data-f="equilibre"]');
  await eventually(async () => assert.equal(await equilibre.textContent(), `Débit ${dh(11200)} · Crédit ${dh(10800)} · écart ${dh(400)}`));
  await page.getByRole('button', { name: "Comptabiliser les soldes d'ouverture" }).click();
  await eventually(async () => assert.equal(await toastText(page), GAP));
  assert.equal(companyOf(await storedState(page)).ecr.length, 0);

  await clearToast(page);
  await typeIn(main(page).locator('[data-f="o1-cr"]'), '8 400');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.match(await equilibre.textContent(), /équilibrée$/));
  await page.getByRole('button', { name: "Comptabiliser les soldes d'ouverture" }).click();
  await eventually(async () => assert.equal(await toastText(page), "Soldes d'ouverture 2026 comptabilisés · 2 facture(s) reportée(s)."));

  const stored = companyOf(await storedState(page));
  const [entry] = stored.ecr;
  assert.deepEqual([stored.ecr.length, entry.j, entry.date, entry.src], [1, 'AN', '2026-01-01', 'ouv:2026']);
  assert.deepEqual(entry.lignes.map((l) => [l.c, l.d, l.cr]), [['5141', 10000, 0], ['1111', 0, 8400], ['3421', 1200, 0], ['4411', 0, 2800]]);
  const docs = stored.docs.map((d) => [d.type, d.num, d.etat, d.reporte, d.lignes[0].pu, d.ech]);
  assert.deepEqual(docs, [['facture', 'FA-2025-0041', 'Validé', 2026, 1200, '2025-12-15'], ['factf', 'F-889', 'Validé', 2026, 2800, '2026-04-30']]);
  assert.deepEqual(entry.lignes.slice(2).map((l) => l.docId), stored.docs.map((d) => d.id));

  await openView(page, 'Journaux et écritures');
  await eventually(async () => assert.match(await main(page).textContent(), /Soldes d'ouverture 2026/));
  await openView(page, 'Relances');
  const aged = card(page, 'Balance âgée').locator('tbody tr');
  await eventually(async () => assert.deepEqual(await aged.first().locator('td').allTextContents(),
    [CLIENT.nom, ...[0, 0, 0, 1200, 0, 1200].map(fmt)]));
  assert.deepEqual(faults(page, [GAP]), []);
});

test('a recurring invoice made from its screen prepares its drafts when the company is opened on or after their days, once', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'factures', day: `${YEAR}-03-15` });
  await main(page).locator('tbody tr').first().click();
  await page.getByRole('button', { name: 'Rendre récurrente' }).click();
  const dlg = dialog(page, 'Rendre la facture récurrente');
  assert.equal(await dlg.getByLabel('Première échéance').inputValue(), `${YEAR}-03-10`);
  await keyDate(dlg.getByLabel('Première échéance'), `${YEAR}-04-10`);
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  await eventually(async () => assert.equal(await toastText(page), 'Modèle de facture récurrente enregistré.'));
  await eventually(async () => assert.equal(await page.title(), 'Factures récurrentes · Varnok Compta'));
  const models = card(page, 'Modèles').locator('tbody tr');
  assert.match(await models.first().textContent(), /Tous les mois.*10\/04\/2026/);

  await page.clock.setFixedTime(new Date(`${YEAR}-06-20T10:00:00`));
  await page.reload();
  await eventually(async () => assert.equal(await toastText(page), '3 facture(s) récurrente(s) préparée(s).'));
  const drafts = card(page, 'Brouillons préparés à vérifier').locator('tbody tr');
  await eventually(async () => assert.equal(await drafts.count(), 3));
  const stored = companyOf(await storedState(page));
  const prepared = stored.docs.filter((d) => d.modele);
  assert.deepEqual(prepared.map((d) => [d.date, d.etat, d.tiers, d.lignes[0].pu]),
    ['04-10', '05-10', '06-10'].map((j) => [`${YEAR}-${j}`, 'Brouillon', CLIENT.id, 1000]));
  assert.equal(stored.recurrentes[0].derniere, `${YEAR}-06-10`);

  await clearToast(page);
  await page.reload();
  await eventually(async () => assert.equal(await drafts.count(), 3));
  assert.equal(companyOf(await storedState(page)).docs.length, 4, 'never twice');
  await drafts.first().click();
  await eventually(async () => assert.match(await page.title(), /^Document/));
  assert.deepEqual(faults(page), []);
});
