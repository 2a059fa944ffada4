// The VAT return as a bookkeeper prepares it: a period typed, its figures, rates and pieces, the
// settlement posted and its credit carried into the next period, the credit typed by hand, the
// purchase VAT statement, and the way into a piece.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { stored, storedState, toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import { openView, keyDate, main } from './steps.js';
import { YEAR, company, openBooks, faults, subtitleOf, button, rowsOf } from './books-helpers.js';
import { today } from '../../page/frame/values.js';
import { resteDoc } from '../../page/sales/documents.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { traiterPaiement } from '../../page/sales/payments.js';
import { D } from '../../page/frame/state.js';

const browser = sharedBrowser();

const NEGATIF = 'Crédit négatif interdit.';
const MONTANT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
const field = (page, label) => main(page).getByLabel(label, { exact: true });
const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title }) });
const y = (md) => `${YEAR}-${md}`;

// --- The company ----------------------------------------------------------------------------------

const ATLAS = { id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '001525278000083', compte: '3421', delai: 60 };
const SAHARA = { id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Sahara Fournitures', ice: '002345678000019', compte: '4411', delai: 30 };
const line = (pu, tva = 20, c = {}) => ({ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva, cpt: '', ...c });

// March: an invoice at 20 % and at a historic 14 %, paid; a supplier invoice of charges and of
// equipment, paid. Collected 1 880,00, deductible 3 800,00 of which 800,00 on fixed assets.
const march = (fill = () => {}) => company((d, soc) => {
  soc.periodicite = 'mensuelle';
  d.tiers.push({ ...ATLAS }, { ...SAHARA });
  const validated = (type, tiers, date, lignes, rest = {}) => {
    const doc = nouveauDoc(type);
    Object.assign(doc, { tiers, date, ech: date, lignes, recup: 100, ...rest });
    valider(doc);
    return doc;
  };
  const paid = (doc, date) => traiterPaiement(doc, { date, m: resteDoc(doc), mode: 'Virement', ref: '', b: D().banques[0].id });
  paid(validated('facture', 'c1', y('03-10'), [line(8000), line(2000, 14)]), y('03-20'));
  paid(validated('factf', 'f1', y('03-05'), [line(15000), line(4000, 20, { cpt: '2355' })], { ref: 'F-2026-118' }), y('03-25'));
  fill(d, soc);
});
const shownMarch = () => march((d) => { d.perTVA = { du: y('03-01'), au: y('03-31') }; });

// The three figures: caption, amount and note of each.
const figures = (page) => main(page).locator('.kpi').evaluateAll((ks) => ks.map((k) => [
  k.querySelector('span').textContent, k.querySelector('b').textContent, k.querySelector('small')?.textContent ?? '',
]));
const MARCH_FIGURES = [
  ['TVA collectée', '1 880,00 DH', ''],
  ['TVA déductible', '3 800,00 DH', 'immobilisations 800,00 · charges 3 000,00'],
  ['Crédit de TVA à reporter', '1 920,00 DH', ''],
];

// Types a period bound and waits for the view drawn on it.
async function typeBound(page, label, iso, other) {
  await keyDate(field(page, label), iso);
  const period = label === 'Du' ? { du: iso, au: other } : { du: other, au: iso };
  await eventually(async () => assert.deepEqual((await books(page)).perTVA, period));
  await eventually(async () => assert.equal(await field(page, label).inputValue(), iso));
}

// Types into the credit field and leaves it with Tab; gives the message shown, if any.
async function typeCredit(page, text) {
  await clearToast(page);
  const input = field(page, 'Crédit de TVA reporté');
  await input.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Tab');
}

// --- The return -------------------------------------------------------------------------------------

test('a period typed shows its figures, rates and pieces; its settlement is posted and its credit carried into the next period', async (t) => {
  const page = await openBooks(t, browser, { state: march(), hash: 'tableau' });
  await openView(page, 'Déclaration de TVA');
  assert.equal(await subtitleOf(page), 'Régime des encaissements · déclaration mensuelle (à changer dans Société)');
  // The current month until the user types another period.
  const mois = today().slice(0, 7);
  assert.equal(await field(page, 'Du').inputValue(), `${mois}-01`);
  const fin = await field(page, 'au').inputValue();
  assert.equal(fin.slice(0, 7), mois);
  assert.equal((await books(page)).reportsTVA, undefined, 'the first display stores nothing by itself');

  await typeBound(page, 'Du', y('03-01'), fin);
  await typeBound(page, 'au', y('03-31'), y('03-01'));
  await eventually(async () => assert.deepEqual(await figures(page), MARCH_FIGURES));
  assert.deepEqual(await rowsOf(card(page, 'Chiffre d\'affaires taxable par taux')), [['20%', '8 000,00', '1 600,00'], ['14%', '2 000,00', '280,00']]);
  assert.deepEqual(await rowsOf(card(page, 'Pièces retenues')), [
    ['FA-2026-0001', 'Atlas Conseil', 'Collectée', '1 880,00'], ['F-2026-118', 'Sahara Fournitures', 'Déductible', '3 800,00'],
  ]);
  assert.equal(await main(page).locator('p.muted').last().textContent(), 'La déclaration et le paiement se font sur le portail de la DGI '
    + '(SIMPL-TVA). Varnok Compta prépare les montants et le relevé des déductions ; vérifiez-les avec votre comptable avant de déclarer.');

  await button(main(page), 'Comptabiliser la déclaration').click();
  const dlg = dialog(page, 'Confirmation');
  assert.equal(await dlg.locator('p').textContent(), "Passer l'écriture de liquidation de TVA au 31/03/2026 ?");
  await button(dlg, 'Comptabiliser').click();
  await eventually(async () => assert.equal(await toastText(page), 'Écriture de TVA passée.'));
  const b = await books(page);
  const e = b.ecr.find((x) => x.src === `tva:${y('03-01')}`);
  assert.deepEqual([e.j, e.date, e.lib, e.piece, e.lignes.map((l) => [l.c, l.d, l.cr])], ['OD', y('03-31'), 'Liquidation TVA 01/03/2026 au 31/03/2026', 'TVA',
    [['4455', 1880, 0], ['34551', 0, 800], ['34552', 0, 3000], ['3456', 1920, 0]]]);
  assert.deepEqual([b.reportsTVA, b.creditDate], [{ [y('03-01')]: 0, [y('04-01')]: 1920 }, y('03-01')]);

  // The next period finds the credit carried out of March.
  await typeBound(page, 'Du', y('04-01'), y('03-31'));
  await typeBound(page, 'au', y('04-30'), y('04-01'));
  await eventually(async () => assert.equal(await field(page, 'Crédit de TVA reporté').inputValue(), '1920'));
  assert.deepEqual((await figures(page)).at(-1), ['Crédit de TVA à reporter', '1 920,00 DH', '']);
  assert.equal(await card(page, 'Chiffre d\'affaires taxable par taux').locator('.empty').textContent(), 'Aucune opération taxable sur la période.');
  assert.equal(await card(page, 'Pièces retenues').locator('.empty').textContent(), 'Aucune pièce.');
  assert.deepEqual(faults(page), []);
});

test('the credit carried in is typed for the period: a negative or unreadable one is refused, a right one stored', async (t) => {
  const page = await openBooks(t, browser, { state: shownMarch(), hash: 'tva' });
  const input = field(page, 'Crédit de TVA reporté');
  assert.deepEqual([await input.getAttribute('inputmode'), await input.getAttribute('type')], ['decimal', 'text']);
  const before = await stored(page);
  for (const [typed, message] of [['-50', NEGATIF], ['12,5 DH', MONTANT], ['1.250,00', MONTANT], ['10,005', MONTANT]]) {
    await typeCredit(page, typed);
    await eventually(async () => assert.equal(await toastText(page), message, typed));
    assert.equal(await input.getAttribute('aria-invalid'), 'true', typed);
    assert.equal(await stored(page), before, `${typed}: nothing stored`);
  }
  await typeCredit(page, '250,50');
  await eventually(async () => assert.deepEqual((await books(page)).reportsTVA, { [y('03-01')]: 250.5 }));
  await eventually(async () => assert.deepEqual((await figures(page)).at(-1), ['Crédit de TVA à reporter', '2 170,50 DH', '']));
  assert.equal(await input.inputValue(), '250,5');
  assert.equal(await input.getAttribute('aria-invalid'), null);
  assert.deepEqual(faults(page, [NEGATIF, MONTANT]), []);
});

test('the purchase VAT statement downloads the purchases retained, as the dialog shows them', async (t) => {
  const page = await openBooks(t, browser, { state: shownMarch(), hash: 'tva' });
  const [download] = await Promise.all([page.waitForEvent('download'), button(main(page), 'TVA sur factures d’achat (CSV)').click()]);
  assert.equal(download.suggestedFilename(), `tva-${y('03-01')}.csv`);
  const file = await readFile(await download.path(), 'utf8');
  const text = 'Document;Référence;Date;Tiers;ICE;Sens;Part réglée;TVA\r\n'
    + `FF-2026-0001;F-2026-118;${y('03-05')};Sahara Fournitures;002345678000019;Déductible;1;3800`;
  assert.equal(file, '\uFEFF' + text);
  // A text area gives its lines ended by line feeds alone.
  assert.equal(await dialog(page, `Exporter « tva-${y('03-01')}.csv »`).locator('textarea').inputValue(), text.replace(/\r\n/g, '\n'));
});

test('a piece opens in the document editor, by a click or by Enter on its row', async (t) => {
  const page = await openBooks(t, browser, { state: shownMarch(), hash: 'tva' });
  const heading = () => main(page).locator('h1').textContent();
  await card(page, 'Pièces retenues').getByRole('row').filter({ hasText: 'FA-2026-0001' }).click();
  await eventually(async () => assert.equal(await heading(), 'Facture FA-2026-0001'));
  await page.goBack();
  await eventually(async () => assert.equal(await heading(), 'Déclaration de TVA'));
  await card(page, 'Pièces retenues').getByRole('row').filter({ hasText: 'F-2026-118' }).focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await heading(), 'Facture fournisseur FF-2026-0001'));
  assert.deepEqual(faults(page), []);
});

test('a period with nothing to post, or closed, stores no settlement and no credit', async (t) => {
  const cases = [
    ['nothing to post', (d) => { d.perTVA = { du: y('06-01'), au: y('06-30') }; }, 'Rien à comptabiliser : aucune TVA ni crédit sur la période.'],
    ['a closed period', (d, soc) => { d.perTVA = { du: y('03-01'), au: y('03-31') }; soc.cloture = y('03-31'); },
      "L'exercice est clôturé jusqu'au 31/03/2026 : aucune écriture ne peut y être ajoutée, modifiée ou supprimée."],
  ];
  for (const [cas, fill, message] of cases) {
    const page = await openBooks(t, browser, { state: march(fill), hash: 'tva' });
    const before = await books(page);
    await button(main(page), 'Comptabiliser la déclaration').click();
    await button(dialog(page, 'Confirmation'), 'Comptabiliser').click();
    await eventually(async () => assert.equal(await toastText(page), message, cas));
    const after = await books(page);
    assert.deepEqual(after.ecr, before.ecr, cas);
    assert.equal(after.ecr.some((e) => e.src.startsWith('tva:')), false, cas);
    assert.deepEqual([after.reportsTVA ?? {}, after.creditDate], [{}, undefined], cas);
    assert.deepEqual(faults(page, [message]), [], cas);
  }
});

test('a store of a later release, read only, still shows the return and is left as it was', async (t) => {
  const state = JSON.parse(shownMarch());
  state.v = 2;
  const page = await openBooks(t, browser, { state: JSON.stringify(state), hash: 'tva' });
  assert.deepEqual(await figures(page), MARCH_FIGURES);
  assert.equal(await stored(page), JSON.stringify(state));
  assert.deepEqual(faults(page), []);
});

test('the regime and the periodicity chosen in the settings give the return its subtitle and its default period', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'tva' });
  const [yy, mm] = today().split('-').map(Number);
  const pad = (n) => String(n).padStart(2, '0');
  const bornes = (de, a) => [`${yy}-${pad(de)}-01`, `${yy}-${pad(a)}-${pad(new Date(yy, a, 0).getDate())}`];
  const shown = async () => [await subtitleOf(page), await field(page, 'Du').inputValue(), await field(page, 'au').inputValue()];
  assert.deepEqual(await shown(), ['Régime des encaissements · déclaration mensuelle (à changer dans Société)', ...bornes(mm, mm)]);

  await openView(page, 'Fiche société');
  await main(page).getByLabel('Régime de TVA').selectOption({ label: 'Débits' });
  await main(page).getByLabel('Déclaration de TVA').focus();
  await page.keyboard.press('ArrowDown');
  // Enter in a text field of the form saves it.
  await main(page).getByLabel('Ville').pressSequentially('Fès');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await toastText(page), 'Société enregistrée.'));
  const soc = (await storedState(page)).companies[0];
  assert.deepEqual([soc.regime, soc.periodicite, soc.ville], ['debit', 'trimestrielle', 'Fès']);

  await openView(page, 'Déclaration de TVA');
  const debut = mm - ((mm - 1) % 3);
  assert.deepEqual(await shown(), ['Régime des débits · déclaration trimestrielle (à changer dans Société)', ...bornes(debut, debut + 2)]);
  assert.deepEqual(faults(page), []);
});
