// Settling invoices as a bookkeeper does: one payment at a time from the editor, several invoices
// of one third party in one grouped settlement, the bank and cash accounts with their direct
// operations, and the invoice as it comes out of the printer.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually, reloadWith, KEY, books } from './harness.js';
import { openView, main, field, listBox, closed } from './steps.js';
import { YEAR, company, post, openBooks, companyOf, faults, subtitleOf, button, rowsOf, journalRows, themeColour, colourOf, offPaper } from './books-helpers.js';
import { today, dfr, addDays } from '../../page/frame/values.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { traiterPaiement, lot } from '../../page/sales/payments.js';

let browser;
let dir;
before(async () => {
  browser = await launch();
  dir = await mkdtemp(join(tmpdir(), 'varnok-payments-'));
});
after(async () => {
  await browser.close();
  await rm(dir, { recursive: true, force: true });
});

const chosen = (select) => select.locator('option:checked').textContent();
const y = (md) => `${YEAR}-${md}`;

// Types into a field as a user does, after emptying it.
async function typeIn(input, text) {
  await input.focus();
  await input.page().keyboard.press('Control+A');
  await input.page().keyboard.press('Backspace');
  if (text) await input.page().keyboard.type(text);
}

// Clicks a button and reads the message it shows.
async function refusal(page, scope, name) {
  await clearToast(page);
  await button(scope, name).click();
  return toastText(page);
}

async function reload(page) {
  await page.reload();
  await page.waitForSelector('#main');
}

// --- Fixtures ---------------------------------------------------------------------------------

const ATLAS = {
  id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '001525278000083', if_: '15254874', rc: '', adresse: '12 rue Allal Ben Abdellah',
  ville: 'Casablanca', tel: '', email: '', delai: 60, compte: '3421', notes: '',
};
const SAHARA = {
  id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Sahara Fournitures', ice: '', if_: '', rc: '', adresse: '', ville: 'Agadir', tel: '',
  email: '', delai: 30, compte: '4411', notes: '',
};
// A due date no run of these tests reaches: an unpaid invoice stays "À payer".
const LATER = `${YEAR + 10}-01-01`;
const line = (des, pu, c = {}) => ({ art: '', des, q: 1, pu, rem: 0, tva: 20, cpt: '', ...c });

// A validated document of a third party, its lines at 20 % unless told.
function validated(type, tiers, { date, lignes, ...rest }) {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: date, lignes, recup: 100, ...rest });
  valider(d);
  return d;
}

// A client owing one invoice of 1 200,00 (1 000,00 before VAT).
const oneInvoice = (fill = () => {}) => company((d, soc) => {
  d.tiers.push({ ...ATLAS });
  validated('facture', 'c1', { date: y('03-10'), ech: LATER, lignes: [line('Conseil', 1000)] });
  fill(d, soc);
});

// Opens the editor of a document from its list.
async function openDoc(page, num, list = 'Factures') {
  if (!(await page.title()).startsWith(list)) await openView(page, list);
  await main(page).getByRole('row').filter({ hasText: num }).click();
  await eventually(async () => assert.ok((await page.locator('#main h1').textContent()).endsWith(` ${num}`)));
}

const paymentsCard = (page) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Règlements' }) });
const statusTag = (page) => page.locator('#main .head p .tag').textContent();

// --- One payment ------------------------------------------------------------------------------

test('the payment dialog proposes today, what is due, a transfer and the first account; a wrong amount keeps it open and stores nothing; exactly what is due pays the invoice', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'factures' });
  const num = `FA-${YEAR}-0001`;
  await openDoc(page, num);
  assert.equal(await statusTag(page), 'À payer');
  assert.equal(await paymentsCard(page).count(), 0, 'no payments, no card');
  await button(main(page), 'Encaisser').click();
  const dlg = dialog(page, `Encaisser ${num}`);
  assert.deepEqual([await field(dlg, 'Date').inputValue(), await field(dlg, 'Montant').inputValue(), await chosen(listBox(dlg, 'Mode')),
    await field(dlg, 'Référence du règlement').inputValue(), await chosen(listBox(dlg, 'Compte de trésorerie'))],
  [today(), '1200', 'Virement', '', 'Banque principale (5141)']);
  assert.deepEqual(await listBox(dlg, 'Compte de trésorerie').locator('option').allTextContents(), ['Banque principale (5141)', 'Caisse (5161)']);
  assert.equal(await field(dlg, 'Montant').getAttribute('inputmode'), 'decimal');

  const before = await stored(page);
  const DU = 'Montant incorrect. Reste dû 1 200,00 DH';
  const cases = [
    ['1 199,999', DU], ['1200,001', DU], ['1 200,01', DU], ['0', DU], ['-5', DU],
    ['1 200 DH', 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
    ['1.200,00', 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
  ];
  await field(dlg, 'Date').fill(y('04-01'));
  for (const [typed, message] of cases) {
    await typeIn(field(dlg, 'Montant'), typed);
    assert.equal(await refusal(page, dlg, 'Enregistrer'), message, typed);
    assert.equal(await dlg.isVisible(), true, typed);
    assert.equal(await field(dlg, 'Montant').inputValue(), typed, 'what was typed stays');
    assert.equal(await stored(page), before, typed);
  }

  // A part on the cash box first, then exactly what is left on the bank.
  await typeIn(field(dlg, 'Montant'), '200');
  await listBox(dlg, 'Mode').selectOption('Espèces');
  await listBox(dlg, 'Compte de trésorerie').selectOption({ label: 'Caisse (5161)' });
  await typeIn(field(dlg, 'Référence du règlement'), 'REÇU 17');
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'Règlement enregistré et comptabilisé.');
  assert.equal(await statusTag(page), 'Partielle');
  await button(main(page), 'Encaisser').click();
  assert.equal(await field(dlg, 'Montant').inputValue(), '1000');
  await field(dlg, 'Date').fill(y('04-15'));
  await typeIn(field(dlg, 'Montant'), '1 000,01');
  assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Montant incorrect. Reste dû 1 000,00 DH');
  await typeIn(field(dlg, 'Montant'), '1 000,00');
  await typeIn(field(dlg, 'Référence du règlement'), 'VIR 889');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  assert.equal(await statusTag(page), 'Payée');
  assert.equal(await button(main(page), 'Encaisser').count(), 0, 'nothing left to collect');
  assert.deepEqual(await main(page).locator('.tot > div').allTextContents(),
    ['Total HT1 000,00', 'TVA 20% sur 1 000,00200,00', 'Total TTC1 200,00 DH', 'Déjà réglé1 200,00', 'Reste dû0,00']);
  assert.deepEqual(await rowsOf(paymentsCard(page)), [
    [`01/04/${YEAR}`, 'Espèces', 'Caisse', '200,00', 'Supprimer'],
    [`15/04/${YEAR}`, 'Virement', 'Banque principale', '1 000,00', 'Supprimer'],
  ]);
  const { docs, ecr } = await books(page);
  assert.deepEqual(docs[0].paie.map((p) => [p.date, p.m, p.mode, p.ref]), [[y('04-01'), 200, 'Espèces', 'REÇU 17'], [y('04-15'), 1000, 'Virement', 'VIR 889']]);
  assert.deepEqual(ecr.slice(1).map((e) => [e.j, e.src]), [['CA', `pay:${docs[0].paie[0].id}`], ['BQ', `pay:${docs[0].paie[1].id}`]]);

  await openView(page, 'Journaux et écritures');
  const rows = await journalRows(page);
  const lib = (mode) => `Règlement ${num} Atlas Conseil (${mode})`;
  // Newest first.
  assert.deepEqual(rows.slice(0, 6), [
    [`15/04/${YEAR}`, `BQ-${YEAR}-0001`, `${lib('Virement')} auto`],
    ['', '5141', lib('Virement'), '1 000,00', ''],
    ['', '3421', 'Atlas Conseil', '', '1 000,00'],
    [`01/04/${YEAR}`, `CA-${YEAR}-0001`, `${lib('Espèces')} auto`],
    ['', '5161', lib('Espèces'), '200,00', ''],
    ['', '3421', 'Atlas Conseil', '', '200,00'],
  ]);
  assert.deepEqual(faults(page), []);
});

test('removing a payment from its card asks first and takes its entry away too; a payment whose entry a statement line points is kept', async (t) => {
  const state = oneInvoice((d) => {
    const [doc] = d.docs;
    const bank = d.banques[0].id;
    traiterPaiement(doc, { date: y('04-01'), m: 300, mode: 'Virement', ref: 'VIR 1', b: bank });
    traiterPaiement(doc, { date: y('04-10'), m: 400, mode: 'Chèque', ref: 'CHQ 2', b: bank });
    const pointed = d.ecr.find((e) => e.src === `pay:${doc.paie[0].id}`);
    d.releves.push({ id: 'r1', b: bank, date: y('04-02'), lib: 'VIR ATLAS CONSEIL', m: 300, pt: `${pointed.id}|5141|300|0` });
  });
  const page = await openBooks(t, browser, { state, hash: 'factures' });
  await openDoc(page, `FA-${YEAR}-0001`);
  const card = paymentsCard(page);
  const rows = [
    [`01/04/${YEAR}`, 'Virement', 'Banque principale', '300,00', 'Supprimer'],
    [`10/04/${YEAR}`, 'Chèque', 'Banque principale', '400,00', 'Supprimer'],
  ];
  assert.deepEqual(await rowsOf(card), rows);
  const remove = (i) => card.locator('tbody tr').nth(i).getByRole('button', { name: 'Supprimer', exact: true }).click();
  const confirm = dialog(page, 'Confirmation');
  const before = await stored(page);

  // Called off, nothing moves.
  await remove(1);
  assert.equal(await confirm.locator('p').textContent(), 'Supprimer ce règlement et son écriture ?');
  assert.equal(await button(confirm, 'Supprimer').getAttribute('class'), 'd', 'a danger button');
  await button(confirm, 'Annuler').click();
  await closed(confirm);
  assert.equal(await stored(page), before);
  assert.deepEqual(await rowsOf(card), rows);

  await remove(1);
  await button(confirm, 'Supprimer').click();
  await eventually(async () => assert.deepEqual(await rowsOf(card), [rows[0]]));
  assert.equal(await main(page).locator('.tot > div').last().textContent(), 'Reste dû900,00');
  const { docs, ecr } = await books(page);
  assert.deepEqual(docs[0].paie.map((p) => p.ref), ['VIR 1']);
  assert.deepEqual(ecr.map((e) => e.src), [`doc:${docs[0].id}`, `pay:${docs[0].paie[0].id}`], 'its entry is gone');

  // The pointed one is refused after the question, and stays with its entry.
  const kept = await stored(page);
  await remove(0);
  await clearToast(page);
  await button(confirm, 'Supprimer').click();
  assert.equal(await toastText(page), 'Dépointez d’abord cette écriture.');
  assert.equal(await stored(page), kept);
  await eventually(async () => assert.deepEqual(await rowsOf(card), [rows[0]]));
  assert.equal((await books(page)).ecr.length, 2);

  await openView(page, 'Journaux et écritures');
  assert.deepEqual((await journalRows(page)).map((r) => r[1]), [`BQ-${YEAR}-0001`, '5141', '3421', `VT-${YEAR}-0001`, '3421', '7124', '4455']);
  assert.deepEqual(faults(page, ['Dépointez']), []);
});

// --- Grouped settlements ----------------------------------------------------------------------

const RIF = { ...ATLAS, id: 'c2', code: 'C002', nom: 'Rif Services', ice: '', if_: '', adresse: '', ville: 'Nador' };

// Atlas owes three invoices of 1 000,00, 800,00 and 300,00, validated out of date order: the
// oldest is the second one numbered. Rif owes two invoices of 120,00 without a due date, its
// oldest older than Atlas's.
const threeInvoices = (fill = () => {}) => company((d, soc) => {
  d.tiers.push({ ...ATLAS }, { ...RIF });
  const invoice = (tiers, date, ht, ech = LATER) => validated('facture', tiers, { date, ech, lignes: [line('Conseil', ht)] });
  invoice('c1', y('02-14'), 666.67);
  invoice('c1', y('01-20'), 833.33);
  invoice('c1', y('03-05'), 250);
  invoice('c2', y('01-05'), 100, '');
  invoice('c2', y('04-01'), 100, '');
  fill(d, soc);
});
const lotTable = (dlg) => dlg.locator('table[data-lot]');
const allocations = (dlg) => lotTable(dlg).locator('input[name=aff]').evaluateAll((els) => els.map((el) => el.value));
const remaining = (dlg) => dlg.locator('[data-reste]').textContent();
const allocation = (dlg, num) => field(dlg, `Affectation ${num}`);

test('a grouped settlement needs a third party owing two invoices; by age it fills the oldest first; it is refused without its reference or with a total a centime off, then posts one entry and a payment on each invoice', async (t) => {
  // Nobody owes two invoices: one paid, one open each.
  const none = await openBooks(t, browser, {
    state: company((d) => {
      d.tiers.push({ ...ATLAS }, { ...RIF });
      const paid = validated('facture', 'c1', { date: y('01-10'), lignes: [line('Conseil', 100)] });
      traiterPaiement(paid, { date: y('01-20'), m: 120, mode: 'Virement', ref: '', b: d.banques[0].id });
      validated('facture', 'c1', { date: y('02-10'), lignes: [line('Conseil', 100)] });
      validated('facture', 'c2', { date: y('02-11'), lignes: [line('Conseil', 100)] });
      validated('avoir', 'c2', { date: y('02-12'), lignes: [line('Remise', 10)] });
    }),
    hash: 'factures',
  });
  assert.equal(await refusal(none, main(none), 'Règlement groupé'), 'Aucun tiers avec deux factures ouvertes.');
  assert.equal(await none.locator('.ov').count(), 0, 'no dialog');
  // Credit notes are never settled in a group.
  await openView(none, 'Avoirs clients');
  assert.equal(await button(main(none), 'Règlement groupé').count(), 0);

  const page = await openBooks(t, browser, { state: threeInvoices(), hash: 'factures' });
  const num = (n) => `FA-${YEAR}-000${n}`;
  await button(main(page), 'Règlement groupé').click();
  const dlg = dialog(page, 'Règlement groupé');
  assert.deepEqual(await listBox(dlg, 'Tiers').locator('option').allTextContents(), ['Rif Services', 'Atlas Conseil']);
  assert.deepEqual([await field(dlg, 'Date').inputValue(), await chosen(listBox(dlg, 'Banque ou caisse')), await chosen(listBox(dlg, 'Mode')),
    await field(dlg, 'Référence').inputValue(), await field(dlg, 'Montant reçu ou payé').inputValue()],
  [today(), 'Banque principale (5141)', 'Virement', '', '']);
  assert.deepEqual((await rowsOf(lotTable(dlg))).map((r) => r.slice(0, 3)), [[num(4), `05/01/${YEAR}`, '120,00'], [num(5), `01/04/${YEAR}`, '120,00']]);
  await typeIn(allocation(dlg, num(4)), '50');
  assert.equal(await remaining(dlg), 'Reste à affecter · -50,00 DH');

  // Another third party: its invoices, oldest first, with empty allocations.
  await listBox(dlg, 'Tiers').selectOption({ label: 'Atlas Conseil' });
  await eventually(async () => assert.deepEqual(await rowsOf(lotTable(dlg)), [
    [num(2), dfr(LATER), '1 000,00', ''], [num(1), dfr(LATER), '800,00', ''], [num(3), dfr(LATER), '300,00', ''],
  ]));
  assert.deepEqual(await lotTable(dlg).locator('thead th').allTextContents(), ['Pièce', 'Échéance', 'Reste dû', 'Affectation (DH)']);
  assert.deepEqual(await allocations(dlg), ['', '', '']);
  assert.equal(await remaining(dlg), 'Reste à affecter · 0,00 DH');
  await field(dlg, 'Date').fill(y('05-02'));
  await typeIn(field(dlg, 'Montant reçu ou payé'), '1 500');
  assert.equal(await remaining(dlg), 'Reste à affecter · 1 500,00 DH', 'refreshed as it is typed');
  await button(dlg, 'Répartir par ancienneté').click();
  assert.deepEqual(await allocations(dlg), ['1000', '500', '']);
  assert.equal(await remaining(dlg), 'Reste à affecter · 0,00 DH');
  assert.equal(await dlg.isVisible(), true);

  const before = await stored(page);
  assert.equal(await refusal(page, dlg, 'Comptabiliser'), 'Référence du règlement obligatoire.');
  await typeIn(field(dlg, 'Référence'), '   ');
  assert.equal(await refusal(page, dlg, 'Comptabiliser'), 'Référence du règlement obligatoire.');
  await typeIn(field(dlg, 'Référence'), 'VIR-0502');
  await typeIn(field(dlg, 'Montant reçu ou payé'), '1 500,01');
  assert.equal(await remaining(dlg), 'Reste à affecter · 0,01 DH');
  assert.equal(await refusal(page, dlg, 'Comptabiliser'), 'Le montant du règlement doit correspondre au total affecté.');
  await typeIn(allocation(dlg, num(3)), '0,01');
  await typeIn(field(dlg, 'Montant reçu ou payé'), '1 500');
  assert.equal(await refusal(page, dlg, 'Comptabiliser'), 'Le montant du règlement doit correspondre au total affecté.');
  assert.equal(await dlg.isVisible(), true);
  assert.equal(await stored(page), before, 'nothing is stored by a refusal');

  await typeIn(allocation(dlg, num(3)), '');
  await clearToast(page);
  await button(dlg, 'Comptabiliser').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'Règlement groupé enregistré.');

  const { docs, ecr, banques } = await books(page);
  const [d1, d2, d3] = docs;
  const entry = ecr.at(-1);
  const lib = 'Règlement groupé Atlas Conseil · VIR-0502';
  assert.match(entry.src, /^lot:/);
  assert.deepEqual([entry.j, entry.date, entry.lib, entry.piece, entry.lignes.map((l) => [l.c, l.d, l.cr, l.l, l.docId])], ['BQ', y('05-02'), lib, 'VIR-0502', [
    ['5141', 1500, 0, lib, ''], ['3421', 0, 1000, `Atlas Conseil · ${num(2)}`, d2.id], ['3421', 0, 500, `Atlas Conseil · ${num(1)}`, d1.id],
  ]]);
  const lotId = entry.src.slice(4);
  assert.deepEqual([d2, d1].map((d) => d.paie.map((p) => [p.lot, p.m, p.date, p.mode, p.ref, p.b])), [
    [[lotId, 1000, y('05-02'), 'Virement', 'VIR-0502', banques[0].id]],
    [[lotId, 500, y('05-02'), 'Virement', 'VIR-0502', banques[0].id]],
  ]);
  assert.deepEqual(d3.paie, []);
  assert.equal(ecr.length, 6, 'one entry for the whole settlement');

  // The list shows what each invoice still owes.
  assert.deepEqual((await rowsOf(main(page))).filter((r) => r[2] === 'Atlas Conseil').map((r) => [r[0], r[5], r[7]]),
    [[num(3), '300,00', 'À payer'], [num(1), '300,00', 'Partielle'], [num(2), '0,00', 'Payée']]);
  for (const [n, amount] of [[2, '1 000,00'], [1, '500,00']]) {
    await openDoc(page, num(n));
    assert.deepEqual(await rowsOf(paymentsCard(page)), [[`02/05/${YEAR}`, 'Virement', 'Banque principale', amount, 'Annuler le lot · VIR-0502']]);
    await page.goBack();
  }
  await openView(page, 'Journaux et écritures');
  assert.deepEqual((await journalRows(page)).slice(0, 4), [
    [`02/05/${YEAR}`, `BQ-${YEAR}-0001`, `${lib} auto`],
    ['', '5141', lib, '1 500,00', ''],
    ['', '3421', `Atlas Conseil · ${num(2)}`, '', '1 000,00'],
    ['', '3421', `Atlas Conseil · ${num(1)}`, '', '500,00'],
  ]);
  assert.deepEqual(faults(none, ['Aucun tiers']), []);
  assert.deepEqual(faults(page), []);
});

test('a grouped settlement\'s reference serves once per account; cancelled from its second invoice it goes away with every payment and its entry; a settlement whose entry is gone says so in red', async (t) => {
  const state = threeInvoices((d) => {
    const [d1, d2] = d.docs;
    lot([{ d: d2, m: 1000 }, { d: d1, m: 500 }], { date: y('05-02'), b: d.banques[0].id, mode: 'Virement', ref: 'VIR-0502', total: 1500 });
  });
  const page = await openBooks(t, browser, { state, hash: 'factures' });
  const num = (n) => `FA-${YEAR}-000${n}`;

  // The same reference again on the bank is refused; on the cash box it is another settlement.
  await button(main(page), 'Règlement groupé').click();
  const dlg = dialog(page, 'Règlement groupé');
  await listBox(dlg, 'Tiers').selectOption({ label: 'Atlas Conseil' });
  await eventually(async () => assert.deepEqual((await rowsOf(lotTable(dlg))).map((r) => [r[0], r[2]]), [[num(1), '300,00'], [num(3), '300,00']]));
  await field(dlg, 'Date').fill(y('05-20'));
  await typeIn(field(dlg, 'Référence'), 'VIR-0502');
  await typeIn(field(dlg, 'Montant reçu ou payé'), '600');
  await button(dlg, 'Répartir par ancienneté').click();
  assert.deepEqual(await allocations(dlg), ['300', '300']);
  const before = await stored(page);
  assert.equal(await refusal(page, dlg, 'Comptabiliser'), 'Référence de règlement déjà utilisée sur ce compte.');
  assert.equal(await stored(page), before);
  await listBox(dlg, 'Banque ou caisse').selectOption({ label: 'Caisse (5161)' });
  await listBox(dlg, 'Mode').selectOption('Espèces');
  await button(dlg, 'Comptabiliser').click();
  await closed(dlg);
  const { ecr } = await books(page);
  assert.deepEqual(ecr.slice(-2).map((e) => [e.j, e.piece, e.lignes[0].c, e.lignes[0].d]), [['BQ', 'VIR-0502', '5141', 1500], ['CA', 'VIR-0502', '5161', 600]]);

  // The second invoice of the first settlement holds a payment of each.
  await openDoc(page, num(1));
  const card = paymentsCard(page);
  assert.deepEqual(await rowsOf(card), [
    [`02/05/${YEAR}`, 'Virement', 'Banque principale', '500,00', 'Annuler le lot · VIR-0502'],
    [`20/05/${YEAR}`, 'Espèces', 'Caisse', '300,00', 'Annuler le lot · VIR-0502'],
  ]);
  assert.equal(await statusTag(page), 'Payée');
  const confirm = dialog(page, 'Confirmation');
  await card.locator('tbody tr').first().getByRole('button').click();
  assert.equal(await confirm.locator('p').textContent(), 'Annuler le règlement VIR-0502 de 1 500,00 DH pour les 2 factures concernées ?');
  assert.equal(await button(confirm, 'Annuler le règlement').getAttribute('class'), 'd');
  await button(confirm, 'Annuler').click();
  await closed(confirm);
  assert.equal((await books(page)).ecr.length, 7, 'called off');
  await card.locator('tbody tr').first().getByRole('button').click();
  await button(confirm, 'Annuler le règlement').click();
  await eventually(async () => assert.deepEqual(await rowsOf(card), [[`20/05/${YEAR}`, 'Espèces', 'Caisse', '300,00', 'Annuler le lot · VIR-0502']]));
  assert.equal(await statusTag(page), 'Partielle');

  const after = await books(page);
  const [d1, d2, d3] = after.docs;
  assert.deepEqual([d1, d2, d3].map((d) => d.paie.map((p) => p.m)), [[300], [], [300]]);
  assert.deepEqual(after.ecr.filter((e) => e.src.startsWith('lot:')).map((e) => [e.j, e.lignes[0].d]), [['CA', 600]], 'the first entry is gone, the other stays');
  assert.equal(after.historique.at(-1).action, 'Annulation du règlement groupé');
  assert.equal(after.historique.at(-1).detail, `VIR-0502 · ${num(1)}, ${num(2)}`);
  await page.goBack();
  await openDoc(page, num(2));
  assert.equal(await paymentsCard(page).count(), 0);
  assert.equal(await statusTag(page), 'À payer');
  assert.equal(await button(main(page), 'Encaisser').count(), 1);

  // The settlement's entry taken out of the stored books: its payments say it is missing.
  const broken = await storedState(page);
  const co = companyOf(broken);
  co.ecr = co.ecr.filter((e) => !e.src.startsWith('lot:'));
  await reloadWith(page, { [KEY]: JSON.stringify(broken) });
  await openView(page, 'Factures');
  await openDoc(page, num(3));
  const missing = paymentsCard(page).locator('tbody td').last();
  assert.equal(await missing.textContent(), 'Écriture manquante');
  assert.equal(await missing.getByRole('button').count(), 0);
  assert.equal(await colourOf(missing.locator('span')), await themeColour(page, '--red'));
  assert.deepEqual(faults(page), []);
});

test('supplier invoices are paid under their own reference and settled together from their list: the treasury is credited, the supplier debited', async (t) => {
  const state = company((d) => {
    d.tiers.push({ ...SAHARA });
    validated('factf', 'f1', { date: y('02-03'), ech: LATER, ref: 'S-881', lignes: [line('Cartons', 1000)] });
    validated('factf', 'f1', { date: y('02-17'), ech: LATER, lignes: [line('Rubans', 500)] });
  });
  const page = await openBooks(t, browser, { state, hash: 'facturesf' });
  const num = (n) => `FF-${YEAR}-000${n}`;
  assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), [num(2), `${num(1)} (S-881)`]);
  for (const [n, title] of [[num(1), 'Payer S-881'], [num(2), `Payer ${num(2)}`]]) {
    await openDoc(page, n, 'Factures fournisseurs');
    await button(main(page), 'Payer').click();
    const pay = dialog(page, title);
    assert.equal(await pay.count(), 1, title);
    await button(pay, 'Annuler').click();
    await page.goBack();
  }

  await button(main(page), 'Règlement groupé').click();
  const dlg = dialog(page, 'Règlement groupé');
  assert.deepEqual(await listBox(dlg, 'Tiers').locator('option').allTextContents(), ['Sahara Fournitures']);
  assert.deepEqual(await rowsOf(lotTable(dlg)), [[num(1), dfr(LATER), '1 200,00', ''], [num(2), dfr(LATER), '600,00', '']]);
  await field(dlg, 'Date').fill(y('03-31'));
  await listBox(dlg, 'Banque ou caisse').selectOption({ label: 'Caisse (5161)' });
  await listBox(dlg, 'Mode').selectOption('Espèces');
  await typeIn(field(dlg, 'Référence'), 'BC 31/03');
  await typeIn(allocation(dlg, num(1)), '1 200');
  await typeIn(allocation(dlg, num(2)), '99,5');
  assert.equal(await remaining(dlg), 'Reste à affecter · -1 299,50 DH');
  await typeIn(field(dlg, 'Montant reçu ou payé'), '1 299,50');
  assert.equal(await remaining(dlg), 'Reste à affecter · 0,00 DH');
  await button(dlg, 'Comptabiliser').click();
  await closed(dlg);

  const { docs, ecr } = await books(page);
  const lib = 'Règlement groupé Sahara Fournitures · BC 31/03';
  assert.deepEqual([ecr.at(-1).j, ecr.at(-1).lignes.map((l) => [l.c, l.d, l.cr, l.docId])], ['CA', [
    ['5161', 0, 1299.5, ''], ['4411', 1200, 0, docs[0].id], ['4411', 99.5, 0, docs[1].id],
  ]]);
  assert.deepEqual((await rowsOf(main(page))).map((r) => [r[0], r[5], r[7]]), [[num(2), '500,50', 'Partielle'], [`${num(1)} (S-881)`, '0,00', 'Payée']]);
  await openDoc(page, num(2), 'Factures fournisseurs');
  assert.deepEqual(await rowsOf(paymentsCard(page)), [[`31/03/${YEAR}`, 'Espèces', 'Caisse', '99,50', 'Annuler le lot · BC 31/03']]);
  await openView(page, 'Journaux et écritures');
  assert.deepEqual((await journalRows(page)).slice(0, 4), [
    [`31/03/${YEAR}`, `CA-${YEAR}-0001`, `${lib} auto`],
    ['', '5161', lib, '', '1 299,50'],
    ['', '4411', `Sahara Fournitures · ${num(1)}`, '1 200,00', ''],
    ['', '4411', `Sahara Fournitures · ${num(2)}`, '99,50', ''],
  ]);
  assert.deepEqual(faults(page), []);
});

// --- Bank and cash accounts -------------------------------------------------------------------

const RIB = '011 780 0000123456789012 34';
// Opening balances on the bank and the cash box, an entry of the year before them, and a bank
// charge.
const treasury = () => company((d) => {
  d.banques[0].rib = RIB;
  post('OD', `${YEAR - 1}-12-15`, 'Frais de l’an passé', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  post('AN', y('01-01'), 'À nouveaux', '', [{ c: '5141', d: 5000 }, { c: '5161', d: 800 }, { c: '1111', cr: 5800 }]);
  post('BQ', y('02-03'), 'Frais de tenue', '', [{ c: '6147', d: 45.5 }, { c: '5141', cr: 45.5 }]);
});
const tiles = (page) => main(page).locator('.kpis .kpi').evaluateAll((els) => els.map((el) => [...el.children].map((c) => c.textContent)));

test('each treasury account has a tile with its balance since the opening entries; a new account needs a name and a class 5 number, which joins the chart', async (t) => {
  const page = await openBooks(t, browser, { state: treasury(), hash: 'banques' });
  assert.equal(await subtitleOf(page), 'Soldes comptables et opérations diverses');
  const shown = [['Banque principale · 5141', '4 954,50 DH', RIB], ['Caisse · 5161', '800,00 DH', '']];
  assert.deepEqual(await tiles(page), shown);

  await button(main(page), 'Nouveau compte').click();
  const dlg = dialog(page, 'Nouveau compte de trésorerie');
  const number = field(dlg, 'Compte comptable (5141 banque, 5161 caisse…)');
  assert.deepEqual([await field(dlg, 'Nom').inputValue(), await number.inputValue(), await field(dlg, 'RIB').inputValue()], ['', '5141', '']);
  const before = await stored(page);
  const refused = [['BMCE Pro', '514'], ['BMCE Pro', '6147'], ['BMCE Pro', '5141A'], ['BMCE Pro', '514123456'], ['BMCE Pro', ''], ['', '51412'], ['   ', '51412']];
  for (const [name, c] of refused) {
    await typeIn(field(dlg, 'Nom'), name);
    await typeIn(number, c);
    assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Nom et compte de classe 5 obligatoires.', `${name} ${c}`);
    assert.equal(await dlg.isVisible(), true);
    assert.equal(await stored(page), before, `${name} ${c}`);
  }
  await typeIn(field(dlg, 'Nom'), 'BMCE Pro');
  await typeIn(number, '51412');
  await typeIn(field(dlg, 'RIB'), '011 780 999');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  shown.push(['BMCE Pro · 51412', '0,00 DH', '011 780 999']);
  assert.deepEqual(await tiles(page), shown);
  const { banques, comptes } = await books(page);
  assert.deepEqual(banques.slice(2).map(({ nom, c, rib }) => ({ nom, c, rib })), [{ nom: 'BMCE Pro', c: '51412', rib: '011 780 999' }]);
  assert.deepEqual(comptes.filter((a) => a.c.startsWith('5141')), [{ c: '5141', l: 'Banques' }, { c: '51412', l: 'BMCE Pro' }]);

  // A tile opens its account, from the keyboard too; a number the chart has keeps the chart's name.
  await main(page).locator('.kpi').filter({ hasText: 'Caisse' }).focus();
  await page.keyboard.press('Enter');
  const cash = dialog(page, 'Caisse');
  assert.deepEqual([await field(cash, 'Nom').inputValue(), await field(cash, 'Compte comptable (5141 banque, 5161 caisse…)').inputValue()], ['Caisse', '5161']);
  await typeIn(field(cash, 'Nom'), 'Caisse siège');
  await button(cash, 'Enregistrer').click();
  await closed(cash);
  assert.deepEqual((await tiles(page))[1], ['Caisse siège · 5161', '800,00 DH', '']);
  assert.equal((await books(page)).comptes.find((a) => a.c === '5161').l, 'Caisses');

  await openView(page, 'Plan comptable');
  assert.deepEqual((await rowsOf(main(page))).find((r) => r[0] === '51412'), ['51412', 'BMCE Pro', 'Trésorerie']);
  await reload(page);
  await openView(page, 'Banques et caisse');
  assert.deepEqual((await tiles(page)).map((x) => x[0]), ['Banque principale · 5141', 'Caisse siège · 5161', 'BMCE Pro · 51412']);
  assert.deepEqual(faults(page), []);
});

test('treasury operations: an expense and a receipt post on the journal of their account, a transfer from the cash box to the bank on the cash journal; the latest operations come newest first', async (t) => {
  const page = await openBooks(t, browser, { state: treasury(), hash: 'banques' });
  const open = async () => {
    await button(main(page), 'Nouvelle opération').click();
    return dialog(page, 'Opération de trésorerie');
  };
  let dlg = await open();
  const values = async () => [await chosen(listBox(dlg, 'Compte')), await chosen(listBox(dlg, 'Sens')), await field(dlg, 'Date').inputValue(),
    await field(dlg, 'Montant').inputValue(), await field(dlg, 'Compte de contrepartie').inputValue(),
    await chosen(listBox(dlg, 'Vers (virement interne)')), await field(dlg, 'Libellé').inputValue()];
  assert.deepEqual(await values(), ['Banque principale (5141)', 'Sortie (dépense)', today(), '', '6147', 'Caisse (5161)', 'Frais bancaires']);
  assert.equal(await dlg.getByText('Pour un règlement client ou fournisseur, utilisez plutôt Encaisser ou Payer sur la facture.').count(), 1);

  const before = await stored(page);
  for (const typed of ['', '0', '0,00', '-20']) {
    await typeIn(field(dlg, 'Montant'), typed);
    assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Montant à saisir.', typed);
  }
  await typeIn(field(dlg, 'Montant'), '20 DH');
  assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Montant invalide. Utilisez deux décimales et des montants positifs.');
  await typeIn(field(dlg, 'Montant'), '20');
  await typeIn(field(dlg, 'Compte de contrepartie'), '');
  assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Compte de contrepartie obligatoire.');
  assert.equal(await stored(page), before);

  // An expense from the bank, with a third decimal the books round.
  await field(dlg, 'Date').fill(y('05-02'));
  await typeIn(field(dlg, 'Montant'), '150,755');
  await typeIn(field(dlg, 'Compte de contrepartie'), '6147');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  // A receipt into the cash box.
  dlg = await open();
  await listBox(dlg, 'Compte').selectOption({ label: 'Caisse (5161)' });
  await listBox(dlg, 'Sens').selectOption({ label: 'Entrée (recette)' });
  await field(dlg, 'Date').fill(y('05-03'));
  await typeIn(field(dlg, 'Montant'), '1 200');
  await typeIn(field(dlg, 'Compte de contrepartie'), '7127');
  await typeIn(field(dlg, 'Libellé'), 'Vente au comptoir');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  // A transfer needs two accounts; from the cash box to the bank, with the label emptied.
  dlg = await open();
  await listBox(dlg, 'Compte').selectOption({ label: 'Caisse (5161)' });
  await listBox(dlg, 'Sens').selectOption({ label: 'Virement interne' });
  await listBox(dlg, 'Vers (virement interne)').selectOption({ label: 'Caisse (5161)' });
  await field(dlg, 'Date').fill(y('05-04'));
  await typeIn(field(dlg, 'Montant'), '500');
  await typeIn(field(dlg, 'Libellé'), '');
  const kept = await stored(page);
  assert.equal(await refusal(page, dlg, 'Enregistrer'), 'Choisissez deux comptes différents.');
  assert.equal(await stored(page), kept);
  await listBox(dlg, 'Vers (virement interne)').selectOption({ label: 'Banque principale (5141)' });
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  const posted = (await books(page)).ecr.slice(3).map((e) => [e.j, e.date, e.lib, e.piece, e.src, e.lignes.map((l) => [l.c, l.d, l.cr, l.l])]);
  assert.deepEqual(posted, [
    ['BQ', y('05-02'), 'Frais bancaires', '', '', [['6147', 150.76, 0, 'Frais bancaires'], ['5141', 0, 150.76, 'Frais bancaires']]],
    ['CA', y('05-03'), 'Vente au comptoir', '', '', [['5161', 1200, 0, 'Vente au comptoir'], ['7127', 0, 1200, 'Vente au comptoir']]],
    ['CA', y('05-04'), 'Virement interne', '', '', [['5141', 500, 0, 'Virement interne'], ['5161', 0, 500, 'Virement interne']]],
  ]);
  assert.deepEqual((await tiles(page)).map((x) => x[1]), ['5 303,74 DH', '1 500,00 DH']);
  const latest = main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Dernières opérations' }) });
  assert.deepEqual(await latest.locator('thead th').allTextContents(), ['Date', 'Compte', 'Libellé', 'Entrée', 'Sortie']);
  assert.deepEqual(await rowsOf(latest), [
    [`04/05/${YEAR}`, 'Caisse', 'Virement interne', '', '500,00'],
    [`04/05/${YEAR}`, 'Banque principale', 'Virement interne', '500,00', ''],
    [`03/05/${YEAR}`, 'Caisse', 'Vente au comptoir', '1 200,00', ''],
    [`02/05/${YEAR}`, 'Banque principale', 'Frais bancaires', '', '150,76'],
    [`03/02/${YEAR}`, 'Banque principale', 'Frais de tenue', '', '45,50'],
    [`01/01/${YEAR}`, 'Caisse', 'À nouveaux', '800,00', ''],
    [`01/01/${YEAR}`, 'Banque principale', 'À nouveaux', '5 000,00', ''],
    [`15/12/${YEAR - 1}`, 'Banque principale', 'Frais de l’an passé', '', '100,00'],
  ]);

  await openView(page, 'Journaux et écritures');
  assert.deepEqual((await journalRows(page)).slice(0, 3), [
    [`04/05/${YEAR}`, `CA-${YEAR}-0002`, 'Virement interne'], ['', '5141', 'Virement interne', '500,00', ''], ['', '5161', 'Virement interne', '', '500,00'],
  ]);
  assert.deepEqual(faults(page), []);
});

test('the latest operations are the 40 newest lines on any treasury account, from every journal, whatever the order they were posted in', async (t) => {
  // Posted newest first: the bank charges on BQ, every fourth one a cash receipt on OD.
  const state = company(() => {
    for (let i = 44; i >= 1; i--) {
      const date = addDays(y('01-01'), i);
      if (i % 4) post('BQ', date, `Frais ${i}`, '', [{ c: '6147', d: i }, { c: '5141', cr: i }]);
      else post('OD', date, `Reprise ${i}`, '', [{ c: '5161', d: i }, { c: '7581', cr: i }]);
    }
    post('AN', y('01-01'), 'À nouveaux', '', [{ c: '5141', d: 5000 }, { c: '1111', cr: 5000 }]);
  });
  const page = await openBooks(t, browser, { state, hash: 'banques' });
  const expected = Array.from({ length: 40 }, (_, k) => 44 - k).map((i) => [dfr(addDays(y('01-01'), i)),
    ...(i % 4 ? ['Banque principale', `Frais ${i}`, '', `${i},00`] : ['Caisse', `Reprise ${i}`, `${i},00`, ''])]);
  assert.deepEqual(await rowsOf(main(page).locator('.card')), expected);
  assert.deepEqual(faults(page), []);
});

// --- The printed invoice ----------------------------------------------------------------------

const IDENTITY = {
  nom: 'Atlas Négoce', forme: 'SARL', capital: 250000, ice: '002345678000091', if_: '40123456', rc: 'Casablanca 512345', patente: '35712345',
  cnss: '9876543', adresse: '45 boulevard Zerktouni', ville: 'Casablanca', tel: '0522 47 11 00', email: 'contact@atlasnegoce.ma',
  rib: '011 780 0000123456789012 34', banque: 'Banque Populaire',
};
const MENTIONS = 'Pénalités de retard : taux légal en vigueur (loi 69-21 sur les délais de paiement).';
// Ten lines at 10 and 20 %, a discount on every third one (a decimal one first), a quantity and a
// price that grow; one designation reads as markup.
const DESIGNATIONS = Array.from({ length: 10 }, (_, i) => (i === 2 ? 'Audit <b>R&D</b> & "contrôle", lot 3' : `Audit des procédures comptables, lot ${i + 1}`));
const TEN = DESIGNATIONS.map((des, i) => line(des, 150.5 * (i + 1),
  { q: i + 1, rem: i === 0 ? 2.5 : i % 3 ? 0 : 5, tva: i % 4 ? 20 : 10 }));
const TEN_PRINTED = [
  ['1', '150,50', '2,5%', '10%', '146,74'], ['2', '301,00', '', '20%', '602,00'], ['3', '451,50', '', '20%', '1 354,50'],
  ['4', '602,00', '5%', '20%', '2 287,60'], ['5', '752,50', '', '10%', '3 762,50'], ['6', '903,00', '', '20%', '5 418,00'],
  ['7', '1 053,50', '5%', '20%', '7 005,78'], ['8', '1 204,00', '', '20%', '9 632,00'], ['9', '1 354,50', '', '10%', '12 190,50'],
  ['10', '1 505,00', '5%', '20%', '14 297,50'],
];

const printedCompany = (fill) => company((d, soc) => {
  Object.assign(soc, IDENTITY);
  d.tiers.push({ ...ATLAS }, { ...RIF }, { ...SAHARA });
  fill(d, soc);
});

// The document shown in the print preview, printed on A4 paper: its pages as text. On paper no
// control shows, nor anything of the screen behind the preview.
async function printDoc(page, name) {
  await button(main(page), 'Aperçu et impression').click();
  const preview = page.locator('.ovp');
  assert.deepEqual(await preview.locator('.pbar button').allTextContents(), ['Fermer', 'Imprimer / PDF']);
  await page.emulateMedia({ media: 'print' });
  const shown = await page.evaluate(() => [...document.querySelectorAll('button, input, select, textarea, nav, .head, .card')]
    .filter((el) => el.checkVisibility()).map((el) => el.outerHTML.slice(0, 60)));
  assert.deepEqual(shown, [], name);
  assert.equal(await preview.locator('.doc').evaluate((el) => el.checkVisibility()), true);
  await page.emulateMedia({ media: null });
  const file = join(dir, `${name}.pdf`);
  await page.pdf({ path: file, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { file, pages: text.split('\f').slice(0, -1) };
}
// The printed text in reading order with its blanks made single, for what may wrap (a word
// may break after its hyphen).
const flat = (text) => text.replace(/-\n\s*/g, '-').replace(/\s+/g, ' ');
const spaced = (words) => new RegExp(`^\\s*${words.map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('\\s+')}\\s*$`, 'm');
// The right-hand column of the printed header, from the heading down to the lines: the title,
// the number, the dates and the third party's box.
function headerColumn(text, heading) {
  const lines = text.split('\n');
  const first = lines.findIndex((l) => l.trim().endsWith(heading));
  const col = lines[first].indexOf(heading);
  const end = lines.findIndex((l) => /^\s*Désignation\s/.test(l));
  return lines.slice(first, end).map((l) => l.slice(col - 2).trim()).filter(Boolean);
}

const CONTROLS = ['Fermer', 'Imprimer', 'Encaisser', 'Retour', 'Valider', 'Supprimer', 'Banque principale', 'Suite du document', 'Notes (imprimées)',
  'Tableau de bord', 'Varnok', 'Sauvegarde', 'Créer :', 'Remise globale %'];

test('a validated invoice of ten lines prints alone on one A4 page: the issuer and the client, the lines, the totals, the amount in words, the mentions and the footer', async (t) => {
  const state = printedCompany((d) => {
    const doc = validated('facture', 'c1', {
      date: y('03-10'), ech: y('05-09'), lignes: TEN, remise: 2.5, modePrevu: 'Virement', refPaiement: 'REF-77', notes: 'Merci de votre confiance.\nLivraison sur site.',
    });
    traiterPaiement(doc, { date: y('03-20'), m: 1000, mode: 'Virement', ref: 'VIR 12', b: d.banques[0].id });
  });
  const page = await openBooks(t, browser, { state, hash: 'factures' });
  await openDoc(page, `FA-${YEAR}-0001`);
  const { file, pages } = await printDoc(page, 'facture');
  assert.equal(pages.length, 1, 'one page');
  const [text] = pages;
  assert.deepEqual(CONTROLS.filter((c) => text.includes(c)), [], 'no control and nothing of the screen behind');

  const lines = text.split('\n');
  assert.deepEqual(lines.slice(0, 4).map((l) => l.slice(0, 50).trim()),
    ['Atlas Négoce', '45 boulevard Zerktouni', '', 'Casablanca'], 'the issuer on the left');
  assert.match(lines[4], /^Tél\. 0522 47 11 00 · contact@atlasnegoce\.ma\s/);
  assert.deepEqual(headerColumn(text, 'Facture'), [
    'Facture', `N° FA-${YEAR}-0001`, `Date : 10/03/${YEAR}`, `Échéance : 09/05/${YEAR}`,
    'Atlas Conseil', '12 rue Allal Ben Abdellah Casablanca', 'ICE : 001525278000083', 'IF : 15254874',
  ]);
  assert.match(text, spaced(['Désignation', 'Qté', 'PU', 'HT', 'Remise', 'TVA', 'Total', 'HT']));
  TEN_PRINTED.forEach((cells, i) => {
    assert.match(text, spaced([...TEN[i].des.split(' '), ...cells.filter(Boolean).flatMap((c) => c.split(' '))]), `line ${i + 1}`);
  });
  // On the left of the totals, the payment received and what is still due.
  const totals = [['Règlements', 'reçus', 'Remise', 'globale', '2,5%'], ['Total', 'HT', '55', '279,69'], ['TVA', '20%', '7', '916,49'], ['TVA', '10%', '1', '569,73'], ['Total', 'TTC', '64', '765,91', 'DH']];
  for (const words of totals) assert.match(text, spaced(words), words.join(' '));
  for (const l of [`20/03/${YEAR} · Virement · VIR 12 · 1 000,00 DH`, 'Reste dû : 63 765,91 DH']) assert.ok(lines.some((x) => x.trim() === l), l);

  // The blocks under the totals, in their order.
  const blocks = [
    'Règlement prévu · Virement REF-77',
    'Arrêté(e) le présent document à la somme de : Soixante-quatre mille sept cent soixante-cinq dirhams et quatre-vingt-onze centimes.',
    'Merci de votre confiance. Livraison sur site.',
    'Règlement par virement : Banque Populaire · RIB 011 780 0000123456789012 34',
    MENTIONS,
    'Atlas Négoce · SARL au capital de 250 000,00 DH · ICE 002345678000091 · IF 40123456 · RC Casablanca 512345 · Patente 35712345 · CNSS 9876543',
  ];
  const rest = flat(lines.slice(lines.findIndex((l) => /Total\s+TTC/.test(l)) + 1).join('\n'));
  let at = 0;
  for (const block of blocks) {
    const i = rest.indexOf(block, at);
    assert.ok(i >= at, `${block}\nin\n${rest}`);
    at = i + block.length;
  }
  assert.equal(rest.slice(at).trim(), '', 'the footer closes the page');
  // The notes keep their line break.
  assert.match(text, /^\s*Merci de votre confiance\.\s*\n\s*Livraison sur site\.\s*$/m);

  // Every word lies on the paper.
  assert.deepEqual(offPaper(file), []);
  await button(page.locator('.ovp'), 'Fermer').click();
  assert.equal(await page.locator('.ovp').count(), 0);
  assert.deepEqual(faults(page), []);
});

test('a credit note and a supplier invoice print their own heading, the supplier invoice its supplier reference without the bank details or the mentions; a cheque prints no transfer line', async (t) => {
  const state = printedCompany(() => {
    validated('avoir', 'c1', { date: y('04-02'), ech: y('05-02'), lignes: [line('Retour de prestation', 250)] });
    validated('factf', 'f1', { date: y('04-03'), ech: y('05-03'), ref: 'S-881', lignes: [line('Cartons', 1000)] });
    validated('facture', 'c2', { date: y('04-04'), ech: y('05-04'), modePrevu: 'Chèque', lignes: [line('Maintenance', 100)] });
  });
  const TRANSFER = 'Règlement par virement';
  const cases = [
    ['Avoirs clients', `AV-${YEAR}-0001`, ['Avoir client', `N° AV-${YEAR}-0001`, `Date : 02/04/${YEAR}`, `Échéance : 02/05/${YEAR}`,
      'Atlas Conseil', '12 rue Allal Ben Abdellah Casablanca', 'ICE : 001525278000083', 'IF : 15254874'], [MENTIONS, TRANSFER], []],
    ['Factures fournisseurs', `FF-${YEAR}-0001`, ['Facture fournisseur', `N° FF-${YEAR}-0001`, 'Réf. fournisseur : S-881', `Date : 03/04/${YEAR}`,
      `Échéance : 03/05/${YEAR}`, 'Sahara Fournitures', 'Agadir'], [], [MENTIONS, TRANSFER, 'RIB']],
    ['Factures', `FA-${YEAR}-0001`, ['Facture', `N° FA-${YEAR}-0001`, `Date : 04/04/${YEAR}`, `Échéance : 04/05/${YEAR}`, 'Rif Services', 'Nador'],
      ['Règlement prévu · Chèque', MENTIONS], [TRANSFER, 'ICE :', 'IF :', 'Réf. fournisseur']],
  ];
  const page = await openBooks(t, browser, { state, hash: 'avoirs' });
  for (const [list, num, header, present, absent] of cases) {
    await openDoc(page, num, list);
    const { pages } = await printDoc(page, num);
    assert.equal(pages.length, 1, num);
    assert.deepEqual(headerColumn(pages[0], header[0]), header, num);
    const text = flat(pages[0]);
    assert.deepEqual(present.filter((s) => !text.includes(s)), [], `${num}: printed`);
    assert.deepEqual(absent.filter((s) => text.includes(s)), [], `${num}: not printed`);
    assert.match(text, /Atlas Négoce · SARL au capital de 250 000,00 DH · ICE 002345678000091 · IF 40123456/, num);
    await button(page.locator('.ovp'), 'Fermer').click();
  }
  assert.deepEqual(faults(page), []);
});
