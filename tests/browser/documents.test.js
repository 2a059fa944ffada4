// The commercial documents as a small business keys them: an invoice from its draft to its
// payments and entries, a supplier invoice, a quote carried to its invoice, a credit note, an
// invoice keyed with the keyboard alone, the nine lists, refusals, the phone and the print.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually, books } from './harness.js';
import { typeDate, keyDate, openView, main, field, listBox, closed } from './steps.js';
import {
  YEAR, company, openBooks, companyOf, faults, subtitleOf, button, rowsOf, footOf, exportCsv, journalRows, printA4,
} from './books-helpers.js';
import { today, dfr, addDays } from '../../page/frame/values.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { traiterPaiement } from '../../page/sales/payments.js';
import { D } from '../../page/frame/state.js';

let browser;
const dir = mkdtempSync(join(tmpdir(), 'varnok-documents-'));
before(async () => { browser = await launch(); });
after(() => {
  rmSync(dir, { recursive: true, force: true });
  return browser.close();
});

const SAISIE = 'Quantité, prix ou remise invalide.';
const heading = (page) => main(page).locator('h1').textContent();
const lines = (page) => main(page).locator('tr[data-ligne]');
const cell = (page, i, label) => field(lines(page).nth(i), label);
// The status of a validated document not paid, by its due date and the machine's day.
const unpaid = (ech) => (ech < today() ? 'En retard' : 'À payer');
// The control that has the focus, by its label, with its line's number in the lines.
const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  if (!el || el === document.body) return 'nothing';
  const name = el.getAttribute('aria-label') ?? el.closest('label')?.querySelector('span')?.textContent ?? el.textContent.trim();
  const line = el.closest('tr[data-ligne]');
  return line ? `${[...line.parentElement.children].indexOf(line) + 1} ${name}` : name;
});

// --- The company ---------------------------------------------------------------------------------

const THIRD = { ice: '', if_: '', rc: '', adresse: '', ville: '', tel: '', email: '', notes: '' };
const ATLAS = {
  ...THIRD, id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '001525278000083', if_: '15254874',
  adresse: '12 rue Allal Ben Abdellah', ville: 'Casablanca', delai: 60, compte: '3421',
};
const RIF = { ...THIRD, id: 'c2', type: 'Client', code: 'C002', nom: 'Rif Services', ville: 'Nador', delai: 30, compte: '3421' };
const EMBALLAGES = { ...THIRD, id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Maroc Emballages', ville: 'Tanger', delai: 30, compte: '4411' };
const ARTICLE = { famille: '', unite: 'u', min: 0, ca: '', cv: '' };
const CAB = { ...ARTICLE, id: 'a1', ref: 'CAB', nom: 'Câble 2,5 mm²', type: 'Bien', unite: 'm', pa: 4, pv: 6.5, tva: 20, stock: 100 };
const POSE = { ...ARTICLE, id: 'a2', ref: 'POSE', nom: 'Pose', type: 'Service', pa: 0, pv: 750, tva: 20, stock: 0 };

// A company with two clients, a supplier, a good in stock and a service; `fill` adds documents.
const shop = (fill = () => {}) => company((d, soc) => {
  d.tiers.push({ ...ATLAS }, { ...RIF }, { ...EMBALLAGES });
  d.articles.push({ ...CAB }, { ...POSE });
  fill(d, soc);
});

const LINE = { art: '', des: 'Conseil', q: 1, pu: 100, rem: 0, tva: 20, cpt: '' };
// A document prepared through the page's own operations: dated, with its lines, validated
// unless it stays a draft.
function doc(type, { tiers = 'c1', date = `${YEAR}-02-10`, ech, lignes = [LINE], draft = false, ...rest } = {}) {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: ech ?? addDays(date, 30), lignes: lignes.map((l) => ({ ...LINE, ...l })), ...rest });
  if (!draft) valider(d);
  return d;
}
const bank = () => D().banques[0].id;
const paid = (d, m, date) => traiterPaiement(d, { date, m, mode: 'Virement', ref: '', b: bank() });

// --- What a user does -----------------------------------------------------------------------------

// Types into a field as a user does, after emptying it.
async function typeIn(input, text) {
  const page = input.page();
  await input.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// Types a value and leaves the field with Tab, as a user goes from one field to the next.
async function key(input, text) {
  await typeIn(input, text);
  await input.page().keyboard.press('Tab');
}

async function openList(t, state, hash, viewport) {
  return openBooks(t, browser, { state, hash, viewport });
}

// The message a button shows.
async function press(page, name, scope = main(page)) {
  await clearToast(page);
  await button(scope, name).click();
  return toastText(page);
}

async function createFrom(page, label) {
  await button(main(page), label).click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
}

// Does `act`, then waits until the view is drawn again: every draw gives its buttons new keys.
async function redrawn(page, act) {
  const cle = () => main(page).evaluate((el) => el.querySelector('[data-a]')?.dataset.a);
  const avant = await cle();
  await act();
  await eventually(async () => assert.notEqual(await cle(), avant));
}

// A value typed and left with Tab, once the editor is drawn again with it: keys typed before
// that would go to the field the drawing replaces.
const change = (input, text) => redrawn(input.page(), () => key(input, text));
const changeDate = (input, iso) => redrawn(input.page(), () => keyDate(input, iso));

// The totals block as label and amount pairs, then the line in words under it.
const totals = async (page) => [
  await main(page).locator('.tot > div').evaluateAll((rows) => rows.map((r) => [...r.children].map((c) => c.textContent))),
  await main(page).locator('.tot + p').textContent(),
];

// The controls of the editor that can still be changed, by key.
const unlocked = (page) => main(page).locator('input, select, textarea')
  .evaluateAll((els) => els.filter((el) => !el.disabled).map((el) => el.dataset.f));

// Pays what is due, or the amount typed, on the date typed, from the bank or the account named.
async function pay(page, { amount, date, account }) {
  await button(main(page), (await heading(page)).startsWith('Facture fournisseur') ? 'Payer' : 'Encaisser').click();
  const dlg = page.getByRole('dialog');
  if (amount !== undefined) await typeIn(field(dlg, 'Montant'), amount);
  await field(dlg, 'Date').focus();
  await typeDate(page, date);
  if (account) await listBox(dlg, 'Compte de trésorerie').selectOption({ label: account });
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'Règlement enregistré et comptabilisé.');
}

// The rows of the journal view, newest entry first.
async function journal(page) {
  await page.evaluate(() => { location.hash = 'ecritures'; });
  await eventually(async () => assert.equal(await page.title(), 'Journaux et écritures · Varnok Compta'));
  return journalRows(page);
}

// --- An invoice from its draft to its payments ------------------------------------------------------

test('an invoice keyed from its list is validated under its final number, then locked but for its due date and notes, paid in two parts and posted', async (t) => {
  const page = await openList(t, shop(), 'factures');
  await createFrom(page, 'Nouveau : facture');
  const draft = (await heading(page)).match(/^Facture (Brouillon [0-9A-Z]{4})$/)?.[1];
  assert.ok(draft, await heading(page));
  assert.equal(await subtitleOf(page), 'Client : à choisir · Brouillon');
  assert.equal(await main(page).locator('.head .tag').textContent(), 'Brouillon');
  assert.equal(await button(main(page), '+ Nouveau client').count(), 1);
  assert.equal(await lines(page).count(), 0);

  await listBox(main(page), 'Client').selectOption({ label: 'Atlas Conseil' });
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Brouillon'));
  assert.equal(await button(main(page), '+ Nouveau client').count(), 0);
  assert.equal(await field(main(page), 'Échéance').inputValue(), addDays(today(), 60), 'the client gives its term');
  await changeDate(field(main(page), 'Date'), `${YEAR}-03-10`);
  await eventually(async () => assert.equal((await books(page)).docs[0].date, `${YEAR}-03-10`));
  assert.equal(await field(main(page), 'Échéance').inputValue(), `${YEAR}-05-09`, 'the due date follows the date');

  // One article by its reference, one line typed by hand.
  await button(main(page), '+ Ajouter une ligne').click();
  await eventually(async () => assert.equal(await lines(page).count(), 1));
  assert.deepEqual(await main(page).locator(`datalist#${await cell(page, 0, 'Article').getAttribute('list')} option`)
    .evaluateAll((os) => os.map((o) => [o.value, o.textContent])), [['Libre', ''], ['CAB', 'Câble 2,5 mm²'], ['POSE', 'Pose']]);
  await change(cell(page, 0, 'Article'), 'CAB');
  assert.equal(await cell(page, 0, 'Désignation').inputValue(), 'Câble 2,5 mm²');
  assert.deepEqual([await cell(page, 0, 'PU HT').inputValue(), await listBox(lines(page).nth(0), 'TVA').inputValue()], ['6,5', '20']);
  await change(cell(page, 0, 'Qté'), '12');
  await button(main(page), '+ Ajouter une ligne').click();
  await eventually(async () => assert.equal(await lines(page).count(), 2));
  await change(cell(page, 1, 'Désignation'), 'Forfait pose et raccordement');
  await change(cell(page, 1, 'PU HT'), '1 500');
  await listBox(lines(page).nth(1), 'TVA').selectOption({ label: '10%' });
  await change(field(main(page), 'Remise globale %'), '5');
  assert.equal((await books(page)).docs[0].remise, 5);
  assert.deepEqual(await main(page).locator('tr[data-ligne] td.n').allTextContents(), ['78,00', '1 500,00']);
  const words = 'Arrêté(e) à la somme de : Mille six cent cinquante-six dirhams et quarante-deux centimes.';
  assert.deepEqual(await totals(page), [[
    ['Total HT', '1 499,10'], ['TVA 20% sur 74,10', '14,82'], ['TVA 10% sur 1 425,00', '142,50'], ['Total TTC', '1 656,42 DH'],
    ['Déjà réglé', '0,00'], ['Reste dû', '1 656,42'],
  ], words]);

  assert.equal(await press(page, 'Valider'), `Facture validé(e) : FA-${YEAR}-0001`);
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0001`));
  assert.equal(await subtitleOf(page), `Client : Atlas Conseil · ${unpaid(`${YEAR}-05-09`)}`);
  for (const name of ['Valider', 'Supprimer', '+ Ajouter une ligne']) assert.equal(await button(main(page), name).count(), 0, name);
  assert.equal(await main(page).getByRole('button', { name: 'Supprimer la ligne' }).count(), 0);
  assert.deepEqual(await unlocked(page), ['ech', 'notes']);
  const [invoice] = (await books(page)).docs;
  assert.deepEqual({ ...invoice, id: typeof invoice.id }, {
    id: 'string', type: 'facture', num: `FA-${YEAR}-0001`, date: `${YEAR}-03-10`, ech: `${YEAR}-05-09`, tiers: 'c1',
    lignes: [
      { art: 'a1', des: 'Câble 2,5 mm²', q: 12, pu: 6.5, rem: 0, tva: 20, cpt: '' },
      { art: '', des: 'Forfait pose et raccordement', q: 1, pu: 1500, rem: 0, tva: 10, cpt: '' },
    ],
    remise: 5, etat: 'Validé', paie: [], notes: '', sec: '', ref: '',
  });

  // The notes are stored as they are left, without drawing the editor again.
  const notes = field(main(page), 'Notes (imprimées)');
  await notes.evaluate((el) => { el.sonde = true; });
  await key(notes, 'Livraison sur chantier.\nMerci de votre confiance.');
  await eventually(async () => assert.equal((await books(page)).docs[0].notes, 'Livraison sur chantier.\nMerci de votre confiance.'));
  assert.equal(await notes.evaluate((el) => el.sonde), true, 'the same field');
  // A due date passed makes it late once the field is left.
  const late = addDays(today(), -2);
  await changeDate(field(main(page), 'Échéance'), late);
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · En retard'));
  assert.equal((await books(page)).docs[0].ech, late);
  assert.equal(await field(main(page), 'Échéance').inputValue(), late);

  // Paid in two parts.
  await button(main(page), 'Encaisser').click();
  const dlg = dialog(page, `Encaisser FA-${YEAR}-0001`);
  assert.equal(await field(dlg, 'Montant').inputValue(), '1656,42', 'what is due');
  await button(dlg, 'Annuler').click();
  await pay(page, { amount: '1 000', date: `${YEAR}-03-20` });
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Partielle'));
  assert.deepEqual((await totals(page))[0].slice(-2), [['Déjà réglé', '1 000,00'], ['Reste dû', '656,42']]);
  assert.deepEqual(await rowsOf(main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Règlements' }) })),
    [[`20/03/${YEAR}`, 'Virement', 'Banque principale', '1 000,00', 'Supprimer']]);
  await pay(page, { date: `${YEAR}-04-10` });
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Payée'));
  assert.equal(await button(main(page), 'Encaisser').count(), 0);
  assert.deepEqual((await totals(page))[0].slice(-2), [['Déjà réglé', '1 656,42'], ['Reste dû', '0,00']]);

  const lib = `Facture FA-${YEAR}-0001 Atlas Conseil`;
  const reglement = `Règlement FA-${YEAR}-0001 Atlas Conseil (Virement)`;
  // Newest first.
  assert.deepEqual(await journal(page), [
    [`10/04/${YEAR}`, `BQ-${YEAR}-0002`, `${reglement} auto`],
    ['', '5141', reglement, '656,42', ''],
    ['', '3421', 'Atlas Conseil', '', '656,42'],
    [`20/03/${YEAR}`, `BQ-${YEAR}-0001`, `${reglement} auto`],
    ['', '5141', reglement, '1 000,00', ''],
    ['', '3421', 'Atlas Conseil', '', '1 000,00'],
    [`10/03/${YEAR}`, `VT-${YEAR}-0001`, `${lib} auto`],
    ['', '3421', 'Atlas Conseil', '1 656,42', ''],
    ['', '7111', lib, '', '74,10'],
    ['', '7124', lib, '', '1 425,00'],
    ['', '4455', 'TVA facturée 20%', '', '14,82'],
    ['', '4455', 'TVA facturée 10%', '', '142,50'],
  ]);
  assert.deepEqual(faults(page), []);
});

// --- A supplier invoice ---------------------------------------------------------------------------

test('a supplier invoice waits for its recoverable VAT rate, shows the rate it keeps, posts on HA, moves the goods in and is paid from the cash box', async (t) => {
  const page = await openList(t, shop(), 'facturesf');
  await createFrom(page, 'Nouveau : facture fournisseur');
  assert.match(await heading(page), /^Facture fournisseur Brouillon [0-9A-Z]{4}$/);
  assert.equal(await subtitleOf(page), 'Fournisseur : à choisir · Brouillon');
  assert.equal(await button(main(page), '+ Nouveau fournisseur').count(), 1);
  // A supplier made from the document becomes its supplier.
  await button(main(page), '+ Nouveau fournisseur').click();
  const card = dialog(page, 'Nouveau fournisseur');
  await typeIn(field(card, 'Raison sociale'), 'Cartonnerie du Sud');
  await button(card, 'Enregistrer').click();
  await closed(card);
  await eventually(async () => assert.equal(await subtitleOf(page), 'Fournisseur : Cartonnerie du Sud · Brouillon'));
  assert.equal(await listBox(main(page), 'Fournisseur').locator('option:checked').textContent(), 'Cartonnerie du Sud');
  assert.equal(await button(main(page), '+ Nouveau fournisseur').count(), 0);
  const supplier = (await books(page)).tiers.at(-1);
  assert.deepEqual([supplier.type, supplier.code, supplier.compte, (await books(page)).docs[0].tiers], ['Fournisseur', 'F002', '4411', supplier.id]);
  await changeDate(field(main(page), 'Date'), `${YEAR}-05-12`);
  await change(field(main(page), 'N° facture fournisseur'), 'F-778');
  await button(main(page), '+ Ajouter une ligne').click();
  await change(cell(page, 0, 'Article'), 'cab');
  assert.equal(await cell(page, 0, 'PU HT').inputValue(), '4', 'the purchase price');
  assert.equal(await cell(page, 0, 'Article').inputValue(), 'CAB', 'the reference however it is typed');
  assert.equal(await cell(page, 0, 'Compte').getAttribute('placeholder'), '6111');
  await change(cell(page, 0, 'Qté'), '50');
  await button(main(page), '+ Ajouter une ligne').click();
  await eventually(async () => assert.equal(await lines(page).count(), 2));
  assert.equal(await cell(page, 1, 'Compte').getAttribute('placeholder'), '6126');
  await change(cell(page, 1, 'Désignation'), 'Transport');
  await change(cell(page, 1, 'PU HT'), '120');
  await change(cell(page, 1, 'Compte'), '6142');
  await eventually(async () => assert.equal((await books(page)).docs[0].lignes[1].cpt, '6142'));

  const recup = field(main(page), 'TVA récupérable (%)');
  assert.deepEqual([await recup.inputValue(), await recup.getAttribute('placeholder')], ['', '100 à confirmer']);
  let before = await stored(page);
  assert.equal(await press(page, 'Valider'), 'Renseignez le pourcentage de TVA récupérable.');
  assert.deepEqual(await recup.evaluate((el) => [el.getAttribute('aria-invalid'), el === document.activeElement]), ['true', true]);
  assert.equal(await stored(page), before);
  assert.match(await heading(page), /Brouillon/);

  // The rate as typed, as the field shows it again, as stored.
  const rates = [['0', '0', 0], ['', '', null], ['12,5', '12,5', 12.5], ['100', '100', 100]];
  for (const [typed, shown, value] of rates) {
    await redrawn(page, () => key(recup, typed));
    assert.equal((await books(page)).docs[0].recup, value, typed);
    assert.equal(await recup.inputValue(), shown, typed);
    if (typed === '0') {
      assert.equal(await press(page, 'Valider'),
        'TVA non récupérable sur stock à intégrer au coût. Traitement spécifique requis avant validation.');
    }
  }
  before = await stored(page);
  await key(recup, '50 %');
  assert.equal(await toastText(page), 'Pourcentage de TVA récupérable invalide.');
  assert.equal(await recup.inputValue(), '50 %', 'what was typed stays');
  assert.equal(await stored(page), before);
  await change(recup, '100');

  assert.equal(await press(page, 'Valider'), `Facture fournisseur validé(e) : FF-${YEAR}-0001`);
  await eventually(async () => assert.equal(await subtitleOf(page), `Fournisseur : Cartonnerie du Sud · ${unpaid(`${YEAR}-06-11`)}`));
  assert.equal((await books(page)).docs[0].ech, `${YEAR}-06-11`, 'the supplier made from the document gives its term, and the due date follows the date');
  assert.deepEqual(await totals(page), [[
    ['Total HT', '320,00'], ['TVA 20% sur 320,00', '64,00'], ['Total TTC', '384,00 DH'], ['Déjà réglé', '0,00'], ['Reste dû', '384,00'],
  ], 'Arrêté(e) à la somme de : Trois cent quatre-vingt-quatre dirhams.']);
  const { articles, mvts } = await books(page);
  assert.deepEqual([articles[0].stock, articles[0].pa], [150, 4]);
  assert.deepEqual(mvts.map((m) => [m.art, m.q, m.motif, m.date]), [['a1', 50, `Facture fournisseur FF-${YEAR}-0001`, `${YEAR}-05-12`]]);

  await button(main(page), 'Payer').click();
  const dlg = dialog(page, 'Payer F-778');
  assert.deepEqual(await listBox(dlg, 'Compte de trésorerie').locator('option').allTextContents(), ['Banque principale (5141)', 'Caisse (5161)']);
  await listBox(dlg, 'Mode').selectOption('Espèces');
  await button(dlg, 'Annuler').click();
  await pay(page, { date: `${YEAR}-05-20`, account: 'Caisse (5161)' });
  await eventually(async () => assert.equal(await subtitleOf(page), 'Fournisseur : Cartonnerie du Sud · Payée'));
  assert.equal(await button(main(page), 'Payer').count(), 0);

  const lib = 'Facture fourn. F-778 Cartonnerie du Sud';
  const reglement = `Règlement FF-${YEAR}-0001 Cartonnerie du Sud (Virement)`;
  assert.deepEqual(await journal(page), [
    [`20/05/${YEAR}`, `CA-${YEAR}-0001`, `${reglement} auto`],
    ['', '4411', 'Cartonnerie du Sud', '384,00', ''],
    ['', '5161', reglement, '', '384,00'],
    [`12/05/${YEAR}`, `HA-${YEAR}-0001`, `${lib} auto`],
    ['', '4411', 'Cartonnerie du Sud', '', '384,00'],
    ['', '6111', lib, '200,00', ''],
    ['', '6142', lib, '120,00', ''],
    ['', '34552', lib, '64,00', ''],
  ]);
  assert.deepEqual(faults(page, ['Renseignez', 'TVA non récupérable', 'Pourcentage']), []);
});

// --- From the quote to the invoice --------------------------------------------------------------

const following = (page) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Suite du document' }) });
const links = async (page) => following(page).locator('p').allTextContents();

test('a quote becomes an order, a delivery note and an invoice through its successors, linked both ways; only the delivery note moves the stock', async (t) => {
  let quote;
  const state = shop(() => {
    quote = doc('devis', { draft: true, lignes: [{ art: 'a1', des: 'Câble 2,5 mm²', q: 10, pu: 6.5 }, { art: 'a2', des: 'Pose', q: 1, pu: 750 }] }).num;
  });
  const page = await openList(t, state, 'devis');
  await main(page).getByRole('row').filter({ hasText: quote }).click();
  await eventually(async () => assert.equal(await heading(page), `Devis ${quote}`));
  assert.deepEqual(await following(page).getByRole('button').allTextContents(), ['Créer : commande client', 'Créer : facture']);
  // Validated, a quote keeps every field and its buttons.
  const editable = await unlocked(page);
  assert.equal(await press(page, 'Enregistrer comme validé'), `Devis validé(e) : DV-${YEAR}-0001`);
  quote = `DV-${YEAR}-0001`;
  await eventually(async () => assert.equal(await heading(page), `Devis ${quote}`));
  assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Validé');
  assert.deepEqual(await unlocked(page), editable);
  assert.ok(editable.includes('l1-q') && editable.includes('date'));
  for (const name of ['Enregistrer comme validé', 'Supprimer', '+ Ajouter une ligne']) assert.equal(await button(main(page), name).count(), 1, name);

  await createFrom(page, 'Créer : commande client');
  await eventually(async () => assert.match(await heading(page), /^Commande client Brouillon [0-9A-Z]{4}$/));
  const order = (await heading(page)).slice('Commande client '.length);
  assert.deepEqual(await links(page), [`Issu de : Devis ${quote}`]);
  assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Brouillon');
  await button(main(page), 'Créer : bon de livraison').click();
  await eventually(async () => assert.match(await heading(page), /^Bon de livraison Brouillon/));
  assert.deepEqual((await books(page)).docs.map((d) => [d.type, d.num, d.etat]), [['devis', quote, 'Accepté'], ['commande', order, 'Confirmée'], ['bl', (await heading(page)).slice('Bon de livraison '.length), 'Brouillon']]);

  const year = today().slice(0, 4);
  const note = `BL-${year}-0001`;
  assert.equal(await press(page, 'Valider'), `Bon de livraison validé(e) : ${note}`);
  await eventually(async () => assert.equal(await heading(page), `Bon de livraison ${note}`));
  let { articles, mvts } = await books(page);
  assert.deepEqual(articles.map((a) => a.stock), [90, 0], 'the goods go out, the service does not');
  assert.deepEqual(mvts.map((m) => [m.art, m.q, m.motif]), [['a1', -10, `Bon de livraison ${note}`]]);

  await button(main(page), 'Créer : facture').click();
  await eventually(async () => assert.match(await heading(page), /^Facture Brouillon/));
  assert.deepEqual(await links(page), [`Issu de : Bon de livraison ${note}`, "Le stock a déjà été mouvementé par le document d'origine."]);
  const invoice = `FA-${year}-0001`;
  assert.equal(await press(page, 'Valider'), `Facture validé(e) : ${invoice}`);
  await eventually(async () => assert.equal(await heading(page), `Facture ${invoice}`));
  ({ articles, mvts } = await books(page));
  assert.deepEqual([articles[0].stock, mvts.length], [90, 1], 'the invoice moves nothing more');
  assert.deepEqual((await totals(page))[0][0], ['Total HT', '815,00'], 'the lines came along');

  // Back to the quote through the origins, then forward again through the linked documents.
  const path = [
    [`Bon de livraison ${note}`, [`Issu de : Commande client ${order}`, `Documents liés : Facture ${invoice}`]],
    [`Commande client ${order}`, [`Issu de : Devis ${quote}`, `Documents liés : Bon de livraison ${note}`]],
    [`Devis ${quote}`, [`Documents liés : Commande client ${order}`]],
  ];
  for (const [title, texts] of path) {
    await following(page).getByRole('link', { name: title, exact: true }).click();
    await eventually(async () => assert.equal(await heading(page), title));
    assert.deepEqual(await links(page), texts, title);
  }
  assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Accepté');
  assert.equal(await listBox(main(page), 'État').inputValue(), 'Accepté');
  for (const title of [`Commande client ${order}`, `Bon de livraison ${note}`, `Facture ${invoice}`]) {
    await following(page).getByRole('link', { name: title, exact: true }).click();
    await eventually(async () => assert.equal(await heading(page), title));
  }

  await page.evaluate(() => { location.hash = 'mouvements'; });
  await eventually(async () => assert.deepEqual(await rowsOf(main(page)), [[dfr(today()), 'CAB · Câble 2,5 mm²', `Bon de livraison ${note}`, '-10']]));
  assert.deepEqual(faults(page), []);
});

// --- A credit note ----------------------------------------------------------------------------------

test('a credit note made from an invoice is validated and refunded: the client is debited and the bank credited', async (t) => {
  const state = shop(() => {
    doc('facture', { date: `${YEAR}-05-10`, lignes: [{ art: 'a1', des: 'Câble 2,5 mm²', q: 20, pu: 6.5 }] });
  });
  const page = await openList(t, state, 'factures');
  await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0001` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0001`));
  await createFrom(page, 'Créer : avoir client');
  await eventually(async () => assert.match(await heading(page), /^Avoir client Brouillon/));
  assert.deepEqual(await links(page), [`Issu de : Facture FA-${YEAR}-0001`, "Le stock a déjà été mouvementé par le document d'origine."]);
  assert.equal(await following(page).locator('.muted').first().textContent(), 'Pas de suite pour ce type de document.');
  await change(cell(page, 0, 'Qté'), '5');
  await eventually(async () => assert.equal((await books(page)).docs[1].lignes[0].q, 5));
  // Straight from the date typed to the button: the click is not lost and takes the date.
  await field(main(page), 'Date').focus();
  await typeDate(page, `${YEAR}-06-15`);
  assert.equal(await press(page, 'Valider'), `Avoir client validé(e) : AV-${YEAR}-0001`);
  await eventually(async () => assert.equal(await subtitleOf(page), `Client : Atlas Conseil · ${unpaid(`${YEAR}-08-14`)}`));
  assert.deepEqual((await totals(page))[0].slice(-3), [['Total TTC', '39,00 DH'], ['Déjà réglé', '0,00'], ['Reste dû', '39,00']]);

  await button(main(page), 'Encaisser').click();
  assert.equal(await field(dialog(page, `Encaisser AV-${YEAR}-0001`), 'Montant').inputValue(), '39');
  await button(dialog(page, `Encaisser AV-${YEAR}-0001`), 'Annuler').click();
  await pay(page, { date: `${YEAR}-06-20` });
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Payée'));
  const { articles, mvts } = await books(page);
  assert.deepEqual([articles[0].stock, mvts.length], [80, 1], 'the goods of the invoice are not moved back');

  const lib = `Avoir AV-${YEAR}-0001 Atlas Conseil`;
  const refund = `Règlement AV-${YEAR}-0001 Atlas Conseil (Virement)`;
  assert.deepEqual((await journal(page)).slice(0, 8), [
    [`20/06/${YEAR}`, `BQ-${YEAR}-0001`, `${refund} auto`],
    ['', '3421', 'Atlas Conseil', '39,00', ''],
    ['', '5141', refund, '', '39,00'],
    [`15/06/${YEAR}`, `VT-${YEAR}-0002`, `${lib} auto`],
    ['', '3421', 'Atlas Conseil', '', '39,00'],
    ['', '7111', lib, '32,50', ''],
    ['', '4455', 'TVA facturée 20%', '6,50', ''],
    [`10/05/${YEAR}`, `VT-${YEAR}-0001`, `Facture FA-${YEAR}-0001 Atlas Conseil auto`],
  ]);
  assert.deepEqual(faults(page), []);
});

// --- The keyboard -------------------------------------------------------------------------------

// Keys a form step by step from the control that has the focus; each step is what the user
// types or presses, then the control that must have the focus once the editor is drawn again.
// Tab and Shift+Tab go on until the focus leaves the control (a date stops at each of its parts);
// a value is typed over what the field holds and left with Tab, or with the key given.
async function keyed(page, steps) {
  const move = async (key) => {
    const from = await focused(page);
    for (let i = 0; i < 5 && (await focused(page)) === from; i++) await page.keyboard.press(key);
  };
  for (const [step, expected] of steps) {
    const leave = async () => {
      if (typeof step === 'string') await page.keyboard.press(step);
      else {
        await page.keyboard.press('Control+A');
        if (step.date) await typeDate(page, step.date);
        else await page.keyboard.type(step.text);
        await move(step.key ?? 'Tab');
      }
    };
    if (step === 'Tab' || step === 'Shift+Tab') await move(step);
    else if (step.quiet) await leave();
    else await redrawn(page, leave).catch((e) => { throw new Error(`not drawn again after ${JSON.stringify(step)}`, { cause: e }); });
    assert.equal(await focused(page), expected, JSON.stringify(step));
  }
}

test('an invoice keyed with the keyboard alone: Tab follows the fields and the lines, Enter in the rate opens the next line, and what is typed stays', async (t) => {
  const page = await openList(t, shop(), 'factures');
  await button(main(page), 'Nouveau : facture').focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
  await listBox(main(page), 'Client').focus();
  await keyed(page, [
    ['ArrowDown', 'Client'],
    ['Tab', 'Date'],
    [{ date: `${YEAR}-03-10` }, 'Échéance'],
    ['Tab', 'Section analytique'],
    ['Tab', 'Mode de paiement prévu'],
    ['ArrowDown', 'Mode de paiement prévu'],
    ['Tab', 'Référence de paiement'],
    [{ text: 'VIR-0310' }, 'Remise globale %'],
    [{ text: '5' }, '+ Ajouter une ligne'],
    ['Enter', '1 Article'],
    ['Tab', '1 Désignation'],
    ['Tab', '1 Qté'],
    ['Tab', '1 PU HT'],
    ['Tab', '1 Remise %'],
    ['Tab', '1 TVA'],
    ['Tab', '1 Supprimer la ligne'],
    ['Shift+Tab', '1 TVA'],
    ['Shift+Tab', '1 Remise %'],
    ['Shift+Tab', '1 PU HT'],
    ['Shift+Tab', '1 Qté'],
    ['Shift+Tab', '1 Désignation'],
    ['Shift+Tab', '1 Article'],
    [{ text: 'CAB' }, '1 Désignation'],
    ['Tab', '1 Qté'],
    [{ text: '12' }, '1 PU HT'],
    ['Tab', '1 Remise %'],
    ['Tab', '1 TVA'],
    ['Enter', '2 Article'],
    ['Tab', '2 Désignation'],
    [{ text: 'Forfait pose' }, '2 Qté'],
    [{ text: '2' }, '2 PU HT'],
    [{ text: '750,5' }, '2 Remise %'],
    [{ text: '10' }, '2 TVA'],
    ['ArrowDown', '2 TVA'],
    ['Tab', '2 Supprimer la ligne'],
    ['Tab', '+ Ajouter une ligne'],
    ['Tab', 'Notes (imprimées)'],
    [{ text: 'Merci de votre confiance.', quiet: true }, 'Créer : avoir client'],
  ]);
  await eventually(async () => assert.equal((await books(page)).docs[0].notes, 'Merci de votre confiance.'));
  const [invoice] = (await books(page)).docs;
  assert.deepEqual([invoice.tiers, invoice.date, invoice.modePrevu, invoice.refPaiement, invoice.remise], ['c1', `${YEAR}-03-10`, 'Virement', 'VIR-0310', 5]);
  assert.deepEqual(invoice.lignes, [
    { art: 'a1', des: 'Câble 2,5 mm²', q: 12, pu: 6.5, rem: 0, tva: 20, cpt: '' },
    { art: '', des: 'Forfait pose', q: 2, pu: 750.5, rem: 10, tva: 10, cpt: '' },
  ]);
  const shown = (i) => Promise.all(['Article', 'Désignation', 'Qté', 'PU HT', 'Remise %', 'TVA']
    .map((label) => (label === 'TVA' ? listBox(lines(page).nth(i), label) : cell(page, i, label)).inputValue()));
  assert.deepEqual([await shown(0), await shown(1)], [['CAB', 'Câble 2,5 mm²', '12', '6,5', '', '20'], ['', 'Forfait pose', '2', '750,5', '10', '10']]);
  assert.equal(await field(main(page), 'Remise globale %').inputValue(), '5');

  await button(main(page), 'Valider').focus();
  await clearToast(page);
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), `Facture validé(e) : FA-${YEAR}-0001`);
  assert.deepEqual(faults(page), []);
});

test('on a supplier invoice the focus stays where Tab takes it after a discount or an account, and Enter in the account opens the next line', async (t) => {
  const state = shop(() => doc('factf', { tiers: '', draft: true, lignes: [{ des: 'Cartons', q: 10, pu: 3 }] }));
  const page = await openList(t, state, 'facturesf');
  await main(page).locator('tbody tr').first().click();
  await eventually(async () => assert.match(await heading(page), /^Facture fournisseur Brouillon/));
  await field(main(page), 'Remise globale %').focus();
  await keyed(page, [
    [{ text: '2' }, '+ Nouveau fournisseur'],
    ['Tab', '1 Article'],
    ['Tab', '1 Désignation'],
    ['Tab', '1 Qté'],
    ['Tab', '1 PU HT'],
    ['Tab', '1 Remise %'],
    ['Tab', '1 TVA'],
    ['Tab', '1 Compte'],
    [{ text: '6125', key: 'Enter' }, '2 Article'],
    ['Tab', '2 Désignation'],
    [{ text: 'Adhésif' }, '2 Qté'],
    ['Tab', '2 PU HT'],
    ['Tab', '2 Remise %'],
    ['Tab', '2 TVA'],
    ['Tab', '2 Compte'],
    [{ text: '6133' }, '2 Supprimer la ligne'],
    ['Tab', '+ Ajouter une ligne'],
  ]);
  const [invoice] = (await books(page)).docs;
  assert.equal(invoice.remise, 2);
  assert.deepEqual(invoice.lignes.map((l) => [l.des, l.cpt]), [['Cartons', '6125'], ['Adhésif', '6133']]);
  assert.deepEqual([await cell(page, 0, 'Compte').inputValue(), await cell(page, 1, 'Compte').inputValue()], ['6125', '6133']);
  assert.deepEqual(faults(page), []);
});

test('keys typed at once after Tab, before the editor is drawn again, reach the next field and stay', async (t) => {
  const state = shop(() => doc('facture', { draft: true, lignes: [{ des: '', q: 1, pu: 0 }] }));
  const page = await openList(t, state, 'factures');
  await main(page).locator('tbody tr').first().click();
  await eventually(async () => assert.match(await heading(page), /^Facture Brouillon/));
  for (let i = 1; i <= 10; i++) {
    await typeIn(cell(page, 0, 'Désignation'), `Pose ${i}`);
    await page.keyboard.press('Tab');
    await page.keyboard.type(`${10 * i},5`);
    await page.keyboard.press('Tab');
    await eventually(async () => {
      const [line] = (await books(page)).docs[0].lignes;
      assert.deepEqual([line.des, line.q, await cell(page, 0, 'Qté').inputValue(), await focused(page)], [`Pose ${i}`, 10 * i + 0.5, `${10 * i},5`, '1 PU HT']);
    });
  }
  assert.deepEqual(faults(page), []);
});

// --- The due date and the document last opened ---------------------------------------------------

test('the due date follows the date typed after the client, with the keys that come straight after it; a due date typed by hand stays', async (t) => {
  const page = await openList(t, shop(), 'factures');
  await createFrom(page, 'Nouveau : facture');
  const due = field(main(page), 'Échéance');
  // The client chosen, then at once a click in the date and a December date typed; Tab goes on
  // to the payment reference, typed at once too.
  await listBox(main(page), 'Client').selectOption({ label: 'Atlas Conseil' });
  await field(main(page), 'Date').click({ position: { x: 6, y: 8 } });
  await typeDate(page, `${YEAR}-12-10`);
  // Tab goes through the parts of a date field before it leaves it.
  for (const next of ['Échéance', 'Section analytique', 'Mode de paiement prévu', 'Référence de paiement']) {
    const from = await focused(page);
    for (let i = 0; i < 8 && (await focused(page)) === from; i++) await page.keyboard.press('Tab');
    assert.equal(await focused(page), next);
  }
  await page.keyboard.type('VIR-1210');
  await page.keyboard.press('Tab');
  await eventually(async () => {
    const [d] = (await books(page)).docs;
    assert.deepEqual([d.date, d.ech, d.refPaiement], [`${YEAR}-12-10`, `${YEAR + 1}-02-08`, 'VIR-1210']);
    assert.deepEqual([await due.inputValue(), await field(main(page), 'Référence de paiement').inputValue()], [`${YEAR + 1}-02-08`, 'VIR-1210']);
  });

  // Typed by hand, the due date no longer moves with the date.
  await changeDate(due, `${YEAR + 1}-03-31`);
  await changeDate(field(main(page), 'Date'), `${YEAR}-12-15`);
  await eventually(async () => assert.deepEqual([(await books(page)).docs[0].date, await field(main(page), 'Date').inputValue()], [`${YEAR}-12-15`, `${YEAR}-12-15`]));
  assert.deepEqual([(await books(page)).docs[0].ech, await due.inputValue()], [`${YEAR + 1}-03-31`, `${YEAR + 1}-03-31`]);

  // Chosen again, the client sets it from the date, and it follows the date once more.
  await listBox(main(page), 'Client').selectOption({ label: 'Rif Services' });
  await eventually(async () => assert.equal(await due.inputValue(), `${YEAR + 1}-01-14`));
  await changeDate(field(main(page), 'Date'), `${YEAR}-12-01`);
  await eventually(async () => assert.deepEqual([(await books(page)).docs[0].ech, await due.inputValue()], [`${YEAR}-12-31`, `${YEAR}-12-31`]));
  assert.deepEqual(faults(page), []);
});

test('a reload shows the document last opened, whether from its list, the search, a link or as a successor', async (t) => {
  const state = shop(() => {
    doc('facture', { date: `${YEAR}-02-10`, lignes: [{ pu: 100 }] });
    doc('facture', { tiers: 'c2', date: `${YEAR}-02-12`, lignes: [{ pu: 200 }] });
  });
  const page = await openList(t, state, 'factures');
  const [first, second] = companyOf(JSON.parse(state)).docs;
  const reloaded = async (number, id) => {
    await page.reload();
    await eventually(async () => assert.equal(await heading(page), number));
    assert.equal((await storedState(page)).prefs.lastDoc, id);
  };

  await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0001` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0001`));
  await reloaded(`Facture FA-${YEAR}-0001`, first.id);

  // Found by the search typed in the top bar, then its notes typed at once.
  await page.getByRole('searchbox', { name: 'Rechercher' }).click();
  await page.keyboard.type(`FA-${YEAR}-0002`);
  await page.keyboard.press('Enter');
  await dialog(page, `Résultats pour « fa-${YEAR}-0002 »`).getByRole('button', { name: /^Facture · FA-/ }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0002`));
  await field(main(page), 'Notes (imprimées)').click();
  await page.keyboard.type('Relancé le 15.');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await books(page)).docs[1].notes, 'Relancé le 15.'));
  await reloaded(`Facture FA-${YEAR}-0002`, second.id);
  // Its label now reads with its text: the notes are found by their key.
  assert.equal(await main(page).locator('[data-f="notes"]').inputValue(), 'Relancé le 15.');

  // A successor made from it, then its origin through the link.
  await createFrom(page, 'Créer : avoir client');
  await eventually(async () => assert.match(await heading(page), /^Avoir client Brouillon/));
  const credit = (await books(page)).docs[2];
  await reloaded(`Avoir client ${credit.num}`, credit.id);
  await main(page).getByRole('link', { name: `Facture FA-${YEAR}-0002` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0002`));
  await reloaded(`Facture FA-${YEAR}-0002`, second.id);
  assert.equal(await page.locator('#saveSt').textContent(), '');
  assert.deepEqual(faults(page), []);
});

// --- The lists ------------------------------------------------------------------------------------

// Invoices of two years in every payment status, quotes in their states (the only document of
// the year before last is a quote), delivery notes and a supplier invoice with its reference.
const yearsOfDocuments = () => shop(() => {
  paid(doc('facture', { date: `${YEAR - 1}-11-15`, lignes: [{ pu: 400 }] }), 480, `${YEAR - 1}-12-01`);
  paid(doc('facture', { date: `${YEAR}-02-10`, lignes: [{ pu: 1000 }] }), 200, `${YEAR}-02-20`);
  doc('facture', { date: `${YEAR}-03-05`, ech: addDays(today(), -1), lignes: [{ pu: 250 }] });
  doc('facture', { tiers: 'c2', date: `${YEAR}-04-01`, ech: addDays(today(), 30), lignes: [{ pu: 500 }] });
  doc('facture', { tiers: 'c2', date: `${YEAR}-04-20`, draft: true, lignes: [{ pu: 50 }] });
  doc('devis', { date: `${YEAR - 2}-06-01`, draft: true, lignes: [{ pu: 80 }] });
  doc('devis', { date: `${YEAR}-01-15`, draft: true, etat: 'Envoyé', lignes: [{ pu: 90 }] });
  doc('bl', { date: `${YEAR}-02-01`, lignes: [{ pu: 10 }] });
  doc('bl', { date: `${YEAR}-02-02`, draft: true, lignes: [{ pu: 20 }] });
  doc('factf', { tiers: 'f1', date: `${YEAR}-03-01`, ech: addDays(today(), 30), ref: 'F-12', recup: 100, lignes: [{ des: 'Cartons', pu: 300 }] });
});

test('the invoice list filters by year and status, keeps its filters, sums what it shows and exports it; a row opens its document', async (t) => {
  const state = yearsOfDocuments();
  const draft = companyOf(JSON.parse(state)).docs[4].num;
  const page = await openList(t, state, 'factures');
  assert.equal(await page.title(), 'Factures · Varnok Compta');
  assert.equal(await heading(page), 'Factures clients');
  assert.equal(await subtitleOf(page), 'À la validation : numéro définitif, écriture comptable et sortie de stock.');
  assert.deepEqual(await main(page).locator('.head .bar button').allTextContents(), ['Règlement groupé', 'Nouveau : facture', 'Export Excel (CSV)']);
  assert.deepEqual(await main(page).locator('thead th').allTextContents(),
    ['Numéro', 'Date', 'Client', 'Total HT', 'Total TTC', 'Reste dû', 'Échéance', 'État']);
  const year = listBox(main(page), 'Année');
  const status = listBox(main(page), 'État');
  assert.deepEqual(await year.locator('option').allTextContents(), ['Toutes les années', `${YEAR}`, `${YEAR - 1}`, `${YEAR - 2}`]);
  assert.deepEqual(await status.locator('option').allTextContents(), ['Tous les états', 'Brouillon', 'À payer', 'Partielle', 'En retard', 'Payée']);

  const row = {
    draft: [draft, `20/04/${YEAR}`, 'Rif Services', '50,00', '60,00', '60,00', dfr(addDays(`${YEAR}-04-20`, 30)), 'Brouillon'],
    due: [`FA-${YEAR}-0003`, `01/04/${YEAR}`, 'Rif Services', '500,00', '600,00', '600,00', dfr(addDays(today(), 30)), 'À payer'],
    late: [`FA-${YEAR}-0002`, `05/03/${YEAR}`, 'Atlas Conseil', '250,00', '300,00', '300,00', dfr(addDays(today(), -1)), 'En retard'],
    part: [`FA-${YEAR}-0001`, `10/02/${YEAR}`, 'Atlas Conseil', '1 000,00', '1 200,00', '1 000,00', dfr(addDays(`${YEAR}-02-10`, 30)), 'Partielle'],
    paid: [`FA-${YEAR - 1}-0001`, `15/11/${YEAR - 1}`, 'Atlas Conseil', '400,00', '480,00', '0,00', dfr(addDays(`${YEAR - 1}-11-15`, 30)), 'Payée'],
  };
  const list = async () => ({
    rows: await rowsOf(main(page)), foot: await footOf(main(page)),
    line: await main(page).locator('.bar .muted').textContent(), empty: await main(page).locator('.empty').allTextContents(),
  });
  // Year, status, then the rows, the footer and the line beside the filters.
  const cases = [
    ['', '', [row.draft, row.due, row.late, row.part, row.paid], ['2 200,00', '2 640,00', '1 960,00'], '5 document(s) · 2 640,00 DH TTC · reste 1 960,00 DH'],
    [`${YEAR}`, '', [row.draft, row.due, row.late, row.part], ['1 800,00', '2 160,00', '1 960,00'], '4 document(s) · 2 160,00 DH TTC · reste 1 960,00 DH'],
    [`${YEAR}`, 'En retard', [row.late], ['250,00', '300,00', '300,00'], '1 document(s) · 300,00 DH TTC · reste 300,00 DH'],
    ['', 'Payée', [row.paid], ['400,00', '480,00', '0,00'], '1 document(s) · 480,00 DH TTC · reste 0,00 DH'],
    [`${YEAR - 2}`, 'Payée', [], null, '0 document(s) · 0,00 DH TTC · reste 0,00 DH'],
  ];
  for (const [y, st, rows, sums, line] of cases) {
    await year.selectOption(y);
    await status.selectOption(st);
    await eventually(async () => assert.deepEqual((await storedState(page)).prefs.ffacture, { y, st }));
    const foot = sums ? [['Total', '', '', ...sums, '', '']] : [];
    const empty = rows.length ? [] : ['Aucun document. Créez le premier avec le bouton ci-dessus.'];
    assert.deepEqual(await list(), { rows, foot, line, empty }, `${y} ${st}`);
  }
  await year.selectOption(`${YEAR}`);
  await status.selectOption('');
  await page.reload();
  await page.waitForSelector('#main');
  assert.deepEqual([await year.inputValue(), await status.inputValue()], [`${YEAR}`, '']);
  assert.equal((await list()).rows.length, 4, 'the filters stay');

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Factures clients.csv');
  assert.deepEqual(file.slice(1).split('\r\n'), [
    'Numéro;Référence;Date;Tiers;ICE;HT;TVA;TTC;Payé;État',
    `${draft};;${YEAR}-04-20;Rif Services;;50;10;60;0;Brouillon`,
    `FA-${YEAR}-0003;;${YEAR}-04-01;Rif Services;;500;100;600;0;À payer`,
    `FA-${YEAR}-0002;;${YEAR}-03-05;Atlas Conseil;001525278000083;250;50;300;0;En retard`,
    `FA-${YEAR}-0001;;${YEAR}-02-10;Atlas Conseil;001525278000083;1000;200;1200;200;Partielle`,
  ]);
  await button(dialog(page, 'Exporter « Factures clients.csv »'), 'Fermer').click();

  // A row opens its document; the editor without a document opens the last one shown.
  await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0002` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0002`));
  assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · En retard');
  await page.evaluate(() => { location.hash = 'devis'; });
  await eventually(async () => assert.equal(await heading(page), 'Devis'));
  await page.evaluate(() => { location.hash = 'doc'; });
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0002`));

  // A document just created, or made from another one, is the one the page opens again.
  await createFrom(page, 'Créer : avoir client');
  const credit = await heading(page);
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await heading(page), credit);
  await page.evaluate(() => { location.hash = 'factures'; });
  await eventually(async () => assert.equal(await heading(page), 'Factures clients'));
  await createFrom(page, 'Nouveau : facture');
  const created = await heading(page);
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await heading(page), created);
  assert.deepEqual(faults(page), []);
});

test('each list shows its columns and offers the statuses of its type and the years of every document', async (t) => {
  const state = yearsOfDocuments();
  const { docs } = companyOf(JSON.parse(state));
  const page = await openList(t, state, 'devis');
  const years = ['Toutes les années', `${YEAR}`, `${YEAR - 1}`, `${YEAR - 2}`];
  const short = ['Numéro', 'Date', 'Client', 'Total HT', 'Total TTC', 'État'];
  const lists = [
    ['devis', 'Devis', 'Propositions chiffrées, à transformer en commande ou en facture.', ['Nouveau : devis'], short,
      ['Brouillon', 'Envoyé', 'Accepté', 'Refusé'],
      [[docs[6].num, `15/01/${YEAR}`, 'Atlas Conseil', '90,00', '108,00', 'Envoyé'], [docs[5].num, `01/06/${YEAR - 2}`, 'Atlas Conseil', '80,00', '96,00', 'Brouillon']]],
    ['livraisons', 'Bons de livraison', 'La validation sort les articles du stock.', ['Nouveau : bon de livraison'], short, ['Brouillon', 'Validé'],
      [[docs[8].num, `02/02/${YEAR}`, 'Atlas Conseil', '20,00', '24,00', 'Brouillon'], [`BL-${YEAR}-0001`, `01/02/${YEAR}`, 'Atlas Conseil', '10,00', '12,00', 'Validé']]],
    ['facturesf', 'Factures fournisseurs', 'Saisie des achats : écriture au journal des achats et TVA récupérable.',
      ['Règlement groupé', 'Nouveau : facture fournisseur'], ['Numéro', 'Date', 'Fournisseur', 'Total HT', 'Total TTC', 'Reste dû', 'Échéance', 'État'],
      ['Brouillon', 'À payer', 'Partielle', 'En retard', 'Payée'],
      [[`FF-${YEAR}-0001 (F-12)`, `01/03/${YEAR}`, 'Maroc Emballages', '300,00', '360,00', '360,00', dfr(addDays(today(), 30)), 'À payer']]],
    ['cmdf', 'Commandes fournisseurs', 'Bons de commande envoyés à vos fournisseurs.', ['Nouveau : commande fournisseur'], short.map((h) => (h === 'Client' ? 'Fournisseur' : h)),
      ['Brouillon', 'Envoyée'], []],
  ];
  for (const [hash, title, sub, buttons, headers, statuses, rows] of lists) {
    await page.evaluate((h) => { location.hash = h; }, hash);
    await eventually(async () => assert.equal(await heading(page), title));
    assert.equal(await subtitleOf(page), sub);
    assert.deepEqual(await main(page).locator('.head .bar button').allTextContents(), [...buttons, 'Export Excel (CSV)'], hash);
    assert.deepEqual(await listBox(main(page), 'Année').locator('option').allTextContents(), years, hash);
    assert.deepEqual(await listBox(main(page), 'État').locator('option').allTextContents(), ['Tous les états', ...statuses], hash);
    assert.deepEqual(await rowsOf(main(page)), rows, hash);
    if (rows.length) assert.deepEqual(await main(page).locator('thead th').allTextContents(), headers, hash);
    else assert.equal(await main(page).locator('.empty').textContent(), 'Aucun document. Créez le premier avec le bouton ci-dessus.');
  }
  // The quotes by their state.
  await page.evaluate(() => { location.hash = 'devis'; });
  await eventually(async () => assert.equal(await heading(page), 'Devis'));
  await listBox(main(page), 'État').selectOption('Envoyé');
  await eventually(async () => assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), [docs[6].num]));
  assert.deepEqual((await storedState(page)).prefs.fdevis, { st: 'Envoyé' });
  const { name } = await exportCsv(page);
  assert.equal(name, 'Devis.csv');
  assert.deepEqual(faults(page), []);
});

// --- Refusals --------------------------------------------------------------------------------------

test('a number that does not read as a whole is refused and stays as typed, a refused validation keeps the draft and its number free', async (t) => {
  const state = shop(() => doc('facture', { date: `${YEAR}-02-10`, draft: true, lignes: [{ q: 3, pu: 100 }, { des: 'Ancien taux', tva: 14 }] }));
  const draft = companyOf(JSON.parse(state)).docs[0].num;
  const page = await openList(t, state, 'factures');
  await main(page).getByRole('row').filter({ hasText: draft }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture ${draft}`));
  assert.deepEqual(await listBox(lines(page).nth(1), 'TVA').locator('option').allTextContents(), ['20%', '10%', '0%', '14%'], 'the line keeps its own rate');
  assert.equal(await listBox(lines(page).nth(1), 'TVA').inputValue(), '14');

  // The focus comes back to the field refused, marked invalid.
  const cases = [
    [() => cell(page, 0, 'Qté'), '2 u', '1 Qté'],
    [() => cell(page, 0, 'PU HT'), '1.500,5', '1 PU HT'],
    [() => cell(page, 0, 'Remise %'), '10 %', '1 Remise %'],
    [() => field(main(page), 'Remise globale %'), '5%', 'Remise globale %'],
    [() => cell(page, 1, 'Article'), 'CABL', '2 Article', 'Article inconnu : CABL.'],
  ];
  for (const [input, typed, back, message = SAISIE] of cases) {
    const before = await stored(page);
    await clearToast(page);
    await key(input(), typed);
    assert.equal(await toastText(page), message, typed);
    assert.equal(await input().inputValue(), typed, 'what was typed stays');
    assert.equal(await focused(page), back, 'the focus came back');
    assert.equal(await input().getAttribute('aria-invalid'), 'true', typed);
    assert.equal(await stored(page), before, typed);
  }
  assert.deepEqual((await books(page)).docs[0].lignes.map((l) => [l.q, l.pu, l.rem]), [[3, 100, 0], [1, 100, 0]]);

  // Each refused validation leaves the draft as it was and takes no number.
  const refusals = [
    [() => key(cell(page, 0, 'Qté'), '0'), SAISIE],
    [() => key(cell(page, 0, 'Qté'), '3'), null],
    [() => listBox(main(page), 'Client').selectOption(''), 'Tiers obligatoire.', () => listBox(main(page), 'Client')],
    [() => listBox(main(page), 'Client').selectOption({ label: 'Atlas Conseil' }), null],
    [() => listBox(lines(page).nth(0), 'TVA').selectOption({ label: '0%' }), 'Motif fiscal requis pour les lignes sans TVA.',
      () => field(main(page), 'Motif fiscal de la TVA nulle')],
  ];
  for (const [change, message, refused] of refusals) {
    await redrawn(page, change);
    if (!message) continue;
    const before = await stored(page);
    assert.equal(await press(page, 'Valider'), message);
    // The field refused, when there is one, is marked and has the focus.
    if (refused) assert.deepEqual(await refused().evaluate((el) => [el.getAttribute('aria-invalid'), el === document.activeElement]), ['true', true], message);
    assert.equal(await heading(page), `Facture ${draft}`);
    assert.equal(await stored(page), before, message);
  }
  await change(field(main(page), 'Motif fiscal de la TVA nulle'), 'Exonération, article 91 du CGI');
  await eventually(async () => assert.equal((await books(page)).docs[0].motifTVA, 'Exonération, article 91 du CGI'));
  assert.equal(await press(page, 'Valider'), `Facture validé(e) : FA-${YEAR}-0001`);
  assert.deepEqual(faults(page, [SAISIE, 'Article inconnu', 'Tiers obligatoire.', 'Motif fiscal']), []);
});

test('a draft is deleted after its question and the view goes back to its list, which still shows the year it was filtered by', async (t) => {
  const state = shop(() => {
    doc('devis', { date: `${YEAR - 2}-06-01`, draft: true, lignes: [{ pu: 80 }] });
    doc('devis', { date: `${YEAR}-01-15`, draft: true, lignes: [{ pu: 90 }] });
  });
  const [old, recent] = companyOf(JSON.parse(state)).docs.map((d) => d.num);
  const page = await openList(t, state, 'devis');
  const year = listBox(main(page), 'Année');
  await year.selectOption(`${YEAR - 2}`);
  await eventually(async () => assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), [old]));
  await main(page).getByRole('row').filter({ hasText: old }).click();
  await eventually(async () => assert.equal(await heading(page), `Devis ${old}`));

  const confirm = dialog(page, 'Confirmation');
  await button(main(page), 'Supprimer').click();
  assert.equal(await confirm.locator('p').textContent(), 'Supprimer ce brouillon ?');
  await button(confirm, 'Annuler').click();
  await closed(confirm);
  assert.equal(await heading(page), `Devis ${old}`);
  assert.equal((await books(page)).docs.length, 2);
  await button(main(page), 'Supprimer').click();
  await button(confirm, 'Supprimer').click();
  await eventually(async () => assert.equal(await heading(page), 'Devis'));
  assert.deepEqual((await books(page)).docs.map((d) => d.num), [recent]);

  // No document is left in that year: the list says which year it shows, and all years come back.
  assert.equal(await year.inputValue(), `${YEAR - 2}`);
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucun document. Créez le premier avec le bouton ci-dessus.');
  await year.selectOption('');
  await eventually(async () => assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), [recent]));
  assert.deepEqual(await year.locator('option').allTextContents(), ['Toutes les années', `${YEAR}`]);

  // The editor without a document, when its last one is gone, opens the invoices.
  await page.evaluate(() => { location.hash = 'doc'; });
  await eventually(async () => assert.equal(await heading(page), 'Factures clients'));
  assert.deepEqual(faults(page), []);
});

// --- On a phone ------------------------------------------------------------------------------------

test('on a phone the editor stacks each line with its labels, nothing is wider than the window, and its buttons work', async (t) => {
  const state = shop(() => doc('facture', {
    date: `${YEAR}-02-10`, draft: true,
    lignes: [{ art: 'a1', des: 'Câble 2,5 mm²', q: 12, pu: 6.5 }, { des: 'Câble rigide 2,5 mm² pour installations intérieures, posé sous gaine ICTA', q: 1, pu: 1500 }],
  }));
  const draft = companyOf(JSON.parse(state)).docs[0].num;
  const page = await openList(t, state, 'factures', { width: 375, height: 740 });
  await main(page).getByRole('row').filter({ hasText: draft }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture ${draft}`));
  const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= innerWidth
    && [...document.querySelectorAll('#main *, .ov .box')].every((el) => el.getBoundingClientRect().right <= innerWidth + 0.5));
  const stacked = (i) => lines(page).nth(i).evaluate((tr) => [...tr.cells].map((td) => [
    getComputedStyle(td, '::before').content, getComputedStyle(td).display, td.getBoundingClientRect().width > innerWidth * 0.8,
  ]));
  const labels = ['Article', 'Désignation', 'Qté', 'PU HT', 'Remise %', 'TVA', 'Total HT'];
  for (const i of [0, 1]) {
    const cells = await stacked(i);
    assert.deepEqual(cells.slice(0, 7).map(([label]) => label), labels.map((l) => `"${l}"`), `line ${i + 1}`);
    assert.ok(cells.slice(0, 7).every(([, display, wide]) => display === 'grid' && wide), `line ${i + 1} one cell under the other`);
    assert.equal(await lines(page).nth(i).getByRole('button', { name: 'Supprimer la ligne' }).isVisible(), true);
  }
  assert.equal(await fits(), true, 'the draft');

  await redrawn(page, () => key(cell(page, 1, 'Qté'), '2'));
  assert.deepEqual(await main(page).locator('tr[data-ligne] td.n').allTextContents(), ['78,00', '3 000,00']);
  assert.equal(await press(page, 'Valider'), `Facture validé(e) : FA-${YEAR}-0001`);
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0001`));
  assert.equal(await fits(), true, 'the validated invoice');
  await button(main(page), 'Encaisser').click();
  const dlg = page.getByRole('dialog');
  assert.equal(await fits(), true, 'the payment dialog');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  await eventually(async () => assert.equal(await subtitleOf(page), 'Client : Atlas Conseil · Payée'));
  await button(main(page), 'Aperçu et impression').click();
  assert.equal(await page.locator('.ovp').isVisible(), true);
  await button(page.locator('.ovp'), 'Fermer').click();
  await closed(page.locator('.ovp'));
  assert.equal(await fits(), true, 'with its payments');
  assert.deepEqual(faults(page), []);
});

// --- The printed document --------------------------------------------------------------------------

// A company, a client and an invoice whose every printed text holds markup.
const markedUp = () => shop((d, soc) => {
  Object.assign(soc, {
    nom: 'Négoce <i>du Nord</i>', forme: 'SARL', capital: 250000, adresse: '5 bd <img src=x onerror=alert(1)> Zerktouni', ville: 'Casablanca',
    tel: '0522 11 22 33', email: 'contact@negoce.ma', ice: '002233445000011', if_: '33445566', rc: '112233', patente: '44556677', cnss: '7788990',
    rib: '181 780 21211 1234567890 12', banque: 'Banque <script>document.title = 1</script>Populaire', mentions: 'Pénalités de retard : <i>taux légal</i>.',
  });
  d.tiers.push({ ...THIRD, id: 'c3', type: 'Client', code: 'C003', nom: 'Client <i>pressé</i>', adresse: '<b>3</b> rue Talaa', ville: 'Fès', ice: '<i>ICE</i>', if_: '', delai: 30, compte: '3421' });
  const invoice = doc('facture', {
    tiers: 'c3', date: `${YEAR}-03-10`, ech: `${YEAR}-04-09`, remise: 5, modePrevu: 'Virement', refPaiement: 'VIR-<i>1</i>',
    notes: 'Livraison <img src=x> sur chantier.\nMerci.',
    lignes: [{ art: 'a1', des: 'Câble 2,5 mm²', q: 12, pu: 6.5 }, { des: 'Pose <i>urgente</i>', q: 1, pu: 1500, rem: 10, tva: 10 }],
  });
  paid(invoice, 500, `${YEAR}-03-20`);
  doc('facture', { date: `${YEAR}-03-12`, ech: `${YEAR}-04-11`, modePrevu: 'Chèque', lignes: [{ des: 'Conseil', pu: 100 }] });
  doc('factf', { tiers: 'f1', date: `${YEAR}-03-01`, ech: `${YEAR}-03-31`, ref: 'F-12', recup: 100, lignes: [{ des: 'Cartons', q: 10, pu: 3 }] });
});

async function preview(page, list, number) {
  await page.evaluate((h) => { location.hash = h; }, list);
  await main(page).getByRole('row').filter({ hasText: number }).click();
  await eventually(async () => assert.match(await heading(page), new RegExp(`${number}$`)));
  await button(main(page), 'Aperçu et impression').click();
  const zone = page.locator('.ovp .zone');
  await zone.waitFor();
  return zone;
}

test('the print preview shows the company, the client, the lines, the totals and the amount in words, and every stored text as text', async (t) => {
  const page = await openList(t, markedUp(), 'factures');
  const printed = async (zone) => (await zone.innerText()).split('\n').filter((l) => l.trim());
  const zone = await preview(page, 'factures', `FA-${YEAR}-0001`);
  assert.deepEqual(await printed(zone), [
    'Négoce <i>du Nord</i>', '5 bd <img src=x onerror=alert(1)> Zerktouni', 'Casablanca', 'Tél. 0522 11 22 33 · contact@negoce.ma',
    'Facture', `N° FA-${YEAR}-0001`, `Date : 10/03/${YEAR}`, `Échéance : 09/04/${YEAR}`,
    'Client <i>pressé</i>', '<b>3</b> rue Talaa Fès', 'ICE : <i>ICE</i>',
    'Désignation\tQté\tPU HT\tRemise\tTVA\tTotal HT',
    'Câble 2,5 mm²\t12\t6,50\t\t20%\t78,00',
    'Pose <i>urgente</i>\t1\t1 500,00\t10%\t10%\t1 350,00',
    'Remise globale', '5%', 'Total HT', '1 356,60', 'TVA 20%', '14,82', 'TVA 10%', '128,25', 'Total TTC', '1 499,67 DH',
    'Règlements reçus', `20/03/${YEAR} · Virement · 500,00 DH`, 'Reste dû : 999,67 DH',
    'Règlement prévu · Virement VIR-<i>1</i>',
    'Arrêté(e) le présent document à la somme de : Mille quatre cent quatre-vingt-dix-neuf dirhams et soixante-sept centimes.',
    'Livraison <img src=x> sur chantier.', 'Merci.',
    'Règlement par virement : Banque <script>document.title = 1</script>Populaire · RIB 181 780 21211 1234567890 12',
    'Pénalités de retard : <i>taux légal</i>.',
    'Négoce <i>du Nord</i> · SARL au capital de 250 000,00 DH · ICE 002233445000011 · IF 33445566 · RC 112233 · Patente 44556677 · CNSS 7788990',
  ]);
  assert.equal(await zone.locator('i, img, script').count(), 0, 'no markup of the stored texts');
  assert.deepEqual(await zone.locator('b').allTextContents(),
    ['Négoce <i>du Nord</i>', `FA-${YEAR}-0001`, 'Client <i>pressé</i>', '999,67 DH', 'Mille quatre cent quatre-vingt-dix-neuf dirhams et soixante-sept centimes']);
  await button(page.locator('.ovp'), 'Fermer').click();
  await closed(page.locator('.ovp'));

  // Paid by cheque, no bank transfer line; a supplier invoice shows its reference, and neither
  // the transfer nor the sales mentions; a third party without ICE or IF prints neither.
  const others = [
    ['factures', `FA-${YEAR}-0002`, (lines) => {
      assert.ok(lines.includes('Règlement prévu · Chèque'));
      assert.ok(lines.includes('ICE : 001525278000083') && lines.includes('IF : 15254874'));
    }],
    ['facturesf', `FF-${YEAR}-0001`, (lines) => {
      assert.deepEqual(lines.slice(4, 10), ['Facture fournisseur', `N° FF-${YEAR}-0001`, 'Réf. fournisseur : F-12', `Date : 01/03/${YEAR}`, `Échéance : 31/03/${YEAR}`, 'Maroc Emballages']);
      assert.ok(!lines.some((l) => /^(ICE|IF) :|^Pénalités/.test(l)));
    }],
  ];
  for (const [list, number, check] of others) {
    const lines = await printed(await preview(page, list, number));
    assert.ok(!lines.some((l) => l.startsWith('Règlement par virement')), number);
    check(lines);
    await button(page.locator('.ovp'), 'Fermer').click();
    await closed(page.locator('.ovp'));
  }
  assert.deepEqual(faults(page), []);
});

test('a part-paid invoice prints its payments received and what is still due; paid in full, its payments alone; a supplier invoice the payments made', async (t) => {
  const state = shop(() => {
    doc('facture', { date: `${YEAR}-03-10`, lignes: [{ pu: 1000 }] });
    doc('factf', { tiers: 'f1', date: `${YEAR}-03-01`, ref: 'F-12', recup: 100, lignes: [{ des: 'Cartons', pu: 300 }] });
  });
  const page = await openList(t, state, 'factures');
  const printed = async () => {
    await button(main(page), 'Aperçu et impression').click();
    const zone = page.locator('.ovp .zone');
    const text = (await zone.innerText()).split('\n').filter((l) => l.trim());
    await button(page.locator('.ovp'), 'Fermer').click();
    await closed(page.locator('.ovp'));
    return text.slice(text.indexOf('Total TTC') + 2, text.findIndex((l) => l.startsWith('Arrêté(e)')));
  };
  await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0001` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture FA-${YEAR}-0001`));
  assert.deepEqual(await printed(), [], 'no payment yet');
  await pay(page, { amount: '450', date: `${YEAR}-03-20` });
  assert.deepEqual(await printed(), ['Règlements reçus', `20/03/${YEAR} · Virement · 450,00 DH`, 'Reste dû : 750,00 DH']);
  await pay(page, { date: `${YEAR}-04-02` });
  assert.deepEqual(await printed(), ['Règlements reçus', `20/03/${YEAR} · Virement · 450,00 DH`, `02/04/${YEAR} · Virement · 750,00 DH`]);

  await page.evaluate(() => { location.hash = 'facturesf'; });
  await main(page).getByRole('row').filter({ hasText: `FF-${YEAR}-0001` }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture fournisseur FF-${YEAR}-0001`));
  await pay(page, { amount: '100,5', date: `${YEAR}-03-15` });
  assert.deepEqual(await printed(), ['Règlements effectués', `15/03/${YEAR} · Virement · 100,50 DH`, 'Reste dû : 259,50 DH']);
  assert.deepEqual(faults(page), []);
});

// --- Quantities and long words ------------------------------------------------------------------

test('a quantity of three decimals is kept as typed, multiplied out and printed as it is, moves the stock by itself and is exported so; a fourth decimal is refused', async (t) => {
  const state = shop(() => doc('facture', { date: `${YEAR}-03-10`, draft: true, lignes: [{ art: 'a1', des: 'Câble 2,5 mm²', q: 1, pu: 13.34 }] }));
  const draft = companyOf(JSON.parse(state)).docs[0].num;
  const page = await openList(t, state, 'factures');
  await main(page).getByRole('row').filter({ hasText: draft }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture ${draft}`));

  const before = await stored(page);
  await clearToast(page);
  await key(cell(page, 0, 'Qté'), '1,2345');
  assert.equal(await toastText(page), 'Quantité invalide : trois décimales au plus.');
  assert.deepEqual([await cell(page, 0, 'Qté').inputValue(), await cell(page, 0, 'Qté').getAttribute('aria-invalid'), await focused(page)],
    ['1,2345', 'true', '1 Qté']);
  assert.equal(await stored(page), before);

  await change(cell(page, 0, 'Qté'), '1,235');
  await button(main(page), '+ Ajouter une ligne').click();
  await eventually(async () => assert.equal(await lines(page).count(), 2));
  await change(cell(page, 1, 'Désignation'), 'Gaine');
  await change(cell(page, 1, 'Qté'), '1 250,5');
  await change(cell(page, 1, 'PU HT'), '0,2');
  assert.deepEqual((await books(page)).docs[0].lignes.map((l) => [l.q, l.pu]), [[1.235, 13.34], [1250.5, 0.2]]);
  // 1,235 × 13,34 = 16,4749, and 1 250,5 × 0,20 = 250,10.
  assert.deepEqual(await main(page).locator('tr[data-ligne] td.n').allTextContents(), ['16,47', '250,10']);
  assert.deepEqual((await totals(page))[0].slice(0, 3), [['Total HT', '266,57'], ['TVA 20% sur 266,57', '53,31'], ['Total TTC', '319,88 DH']]);
  assert.equal(await press(page, 'Valider'), `Facture validé(e) : FA-${YEAR}-0001`);

  await button(main(page), 'Aperçu et impression').click();
  const zone = page.locator('.ovp .zone');
  const printed = (await zone.innerText()).split('\n').filter((l) => l.trim());
  assert.deepEqual(printed.slice(printed.indexOf('Désignation\tQté\tPU HT\tRemise\tTVA\tTotal HT') + 1).slice(0, 2),
    ['Câble 2,5 mm²\t1,235\t13,34\t\t20%\t16,47', 'Gaine\t1 250,5\t0,20\t\t20%\t250,10']);
  await button(page.locator('.ovp'), 'Fermer').click();
  await closed(page.locator('.ovp'));

  // The stock goes down by the quantity invoiced, to the thousandth.
  await openView(page, 'Articles et services');
  assert.deepEqual((await rowsOf(main(page)))[0], ['CAB', 'Câble 2,5 mm²', 'Bien', '4,00', '6,50', '20%', '98,765 m']);
  assert.equal((await books(page)).articles[0].stock, 98.765);
  await openView(page, 'Mouvements de stock');
  assert.deepEqual(await rowsOf(main(page)), [[`10/03/${YEAR}`, 'CAB · Câble 2,5 mm²', `Facture FA-${YEAR}-0001`, '-1,235']]);
  const { file } = await exportCsv(page);
  assert.deepEqual(file.slice(1).split('\r\n'), ['Date;Article;Quantité;Motif', `${YEAR}-03-10;Câble 2,5 mm²;-1,235;Facture FA-${YEAR}-0001`]);
  assert.deepEqual(faults(page, ['trois décimales']), []);
});

// A name of one word, too long for any box it is shown in.
const LONG_NAME = 'SociétéAtlasNégoceInternationalImportExportDistributionDeMatériauxDeConstructionEtTravauxPublicsDuGrandCasablanca';
const ARABIC_NAME = 'شركة الأطلس للتجارة SARL';
const ARABIC_LINE = 'إسمنت رمادي CPJ 45 sac de 50 kg';

test('a long name without spaces wraps inside its box in the editor, the list and on paper; Arabic names and designations keep their own order', async (t) => {
  const state = shop((d, soc) => {
    soc.email = 'comptabilite.clients.et.fournisseurs@atlas-negoce-international-import-export.example.ma';
    d.tiers.push({ ...THIRD, id: 'c4', type: 'Client', code: 'C004', nom: ARABIC_NAME, ville: 'Tanger', delai: 30, compte: '3421' });
    doc('facture', { tiers: '', date: `${YEAR}-03-10`, draft: true, lignes: [] });
  });
  const draft = companyOf(JSON.parse(state)).docs[0].num;
  const page = await openBooks(t, browser, { state, hash: 'factures', viewport: { width: 1100, height: 800 } });
  // Nothing is wider than the window, no table scrolls sideways, and every cell of text holds what it shows.
  const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= innerWidth
    && [...document.querySelectorAll('#main td:not(:has(input, select))')].every((td) => td.scrollWidth <= td.clientWidth)
    && [...document.querySelectorAll('#main .scroll')].every((s) => s.scrollWidth <= s.clientWidth));
  const direction = (locator) => locator.evaluate((el) => [el.getAttribute('dir'), getComputedStyle(el).direction]);

  await main(page).getByRole('row').filter({ hasText: draft }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture ${draft}`));
  await button(main(page), '+ Nouveau client').click();
  const dlg = dialog(page, 'Nouveau client');
  await field(dlg, 'Raison sociale').focus();
  await page.keyboard.type(LONG_NAME);
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  await eventually(async () => assert.equal(await subtitleOf(page), `Client : ${LONG_NAME} · Brouillon`));
  await button(main(page), '+ Ajouter une ligne').click();
  await eventually(async () => assert.equal(await lines(page).count(), 1));
  await change(cell(page, 0, 'Désignation'), ARABIC_LINE);
  await change(cell(page, 0, 'PU HT'), '85');
  assert.equal((await books(page)).docs[0].lignes[0].des, ARABIC_LINE);

  // The editor: the name wraps in the subtitle; the designation and the Arabic client keep their order.
  assert.equal(await fits(), true, 'the editor');
  const sub = main(page).locator('.head p');
  assert.ok(await sub.evaluate((p) => p.getClientRects().length && p.getBoundingClientRect().height > 30), 'the subtitle takes more than a line');
  assert.deepEqual(await direction(sub.locator('[dir]')), ['auto', 'ltr']);
  assert.deepEqual(await direction(cell(page, 0, 'Désignation')), ['auto', 'rtl']);
  const options = listBox(main(page), 'Client').locator('option');
  assert.deepEqual(await direction(options.filter({ hasText: ARABIC_NAME })), ['auto', 'rtl']);
  assert.deepEqual(await direction(options.filter({ hasText: 'Atlas Conseil' })), ['auto', 'ltr']);

  // On paper, on one A4 page, every word lies inside the page; the designation reads from the right.
  await button(main(page), 'Aperçu et impression').click();
  const doc_ = page.locator('.ovp .doc');
  assert.equal(await doc_.evaluate((d) => {
    const bord = d.getBoundingClientRect().right;
    return [...d.querySelectorAll('*')].every((el) => el.getBoundingClientRect().right <= bord + 0.5);
  }), true, 'the preview');
  assert.deepEqual(await direction(doc_.locator('td').filter({ hasText: ARABIC_LINE })), ['auto', 'rtl']);
  assert.deepEqual(await direction(doc_.locator('.to b')), ['auto', 'ltr']);
  const { pages, outside } = await printA4(page, join(dir, 'mots-longs.pdf'));
  assert.equal(pages.length, 1);
  assert.deepEqual(outside, []);
  assert.ok(pages[0].replace(/\s+/g, '').includes(LONG_NAME), 'the whole name is printed');
  await button(page.locator('.ovp'), 'Fermer').click();
  await closed(page.locator('.ovp'));

  // The list: the name wraps in its column; the Arabic name keeps its order.
  await openView(page, 'Factures');
  await eventually(async () => assert.equal((await rowsOf(main(page))).length, 1));
  assert.equal(await fits(), true, 'the list');
  const bidi = (locator) => locator.evaluate((el) => getComputedStyle(el).unicodeBidi);
  assert.equal(await bidi(main(page).locator('td.libre').filter({ hasText: LONG_NAME })), 'plaintext');
  await openView(page, 'Clients');
  assert.equal(await fits(), true, 'the clients');
  assert.equal(await bidi(main(page).locator('td.libre').filter({ hasText: ARABIC_NAME })), 'plaintext');
  assert.deepEqual(faults(page), []);
});
