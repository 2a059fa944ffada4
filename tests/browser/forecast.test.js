// The cash forecast on a day fixed in the browser: its tiles, bars and weeks from a small company,
// a payment typed in that moves cash from the first week's receipts to today's cash, the bars
// laid across a phone, and the display error of a month the payroll cannot compute.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, reloadWith, KEY, storedState, toastText, dialog, eventually, sharedBrowser } from './harness.js';
import { openView, typeIn, main } from './steps.js';
import { company, companyOf, faults, subtitleOf, button, rowsOf } from './books-helpers.js';
import { post } from '../../page/accounting/posting.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { enregistrerSal } from '../../page/payroll/payslips.js';
import { APRES_2027 } from '../../page/payroll/payroll.js';

const browser = sharedBrowser();

const chart = (page) => page.getByRole('img', { name: 'Solde prévu en fin de semaine' });
const tiles = (page) => main(page).locator('.kpi').evaluateAll((ks) => ks.map((k) => ({
  texts: [...k.children].map((c) => c.textContent), haut: k.classList.contains('big'), rouge: k.querySelector('b').className === 'red',
})));
const bars = (page) => chart(page).locator(':scope > div').evaluateAll((ds) => ds.map((d) => [d.title, d.textContent, d.querySelector('i').className]));

// 1 300,00 in the bank, unless told; a client invoice due yesterday and one in 40 days, a supplier invoice of
// the third week, and one employee paid 4 663,00 net with 1 391,50 of charges.
const state = (apport = 1300) => company((d) => {
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Rif Services', compte: '3421' }, { id: 'f1', type: 'Fournisseur', nom: 'Sahara Fournitures', compte: '4411' });
  post('OD', '2026-06-01', 'Apport', '', [{ c: '5141', d: apport }, { c: '1111', cr: apport }]);
  for (const [type, tiers, ech, pu] of [['facture', 'c1', '2026-06-14', 1000], ['facture', 'c1', '2026-07-25', 500], ['factf', 'f1', '2026-06-29', 1947.5]]) {
    const x = nouveauDoc(type);
    Object.assign(x, { tiers, date: '2026-06-01', ech, recup: 100, lignes: [{ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva: 20, cpt: '' }] });
    valider(x);
  }
  enregistrerSal(null, {
    nom: 'Amina Alaoui', mat: 'M001', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '2025-01-01', salaire: 5000,
    situation: 'Célibataire', enfants: 0, chargesIR: '0', transport: 0, prime: 0, rib: '', statut: 'Actif',
  });
});

async function onDay(t, iso, { viewport = { width: 1280, height: 900 }, etat = state() } = {}) {
  const ctx = await browser.newContext({ viewport });
  t.after(() => ctx.close());
  await ctx.clock.setFixedTime(new Date(`${iso}T10:00:00`));
  const page = await open(browser, { context: ctx });
  await reloadWith(page, { [KEY]: etat });
  return page;
}

test('the twelve weeks of a small company, then a payment typed in moves the first week to the cash of today', async (t) => {
  const page = await onDay(t, '2026-06-15');
  await openView(page, 'Trésorerie prévisionnelle');
  assert.equal(await main(page).locator('h1').textContent(), 'Trésorerie prévisionnelle');
  assert.equal(await subtitleOf(page), '12 semaines, à partir des échéances des factures et de la paie');
  assert.deepEqual(await tiles(page), [
    { texts: ["Trésorerie aujourd'hui", '1 300,00 DH'], haut: false, rouge: false },
    { texts: ['Point bas sur 12 semaines', '-16 009,00 DH'], haut: false, rouge: true },
    { texts: ['Salaires nets par mois (estimation)', '4 663,00 DH', '+ CNSS et IR le 10 : 1 391,50'], haut: false, rouge: false },
  ]);
  // 2 500 rounds up to 3k and −4 500 up to −4k; the bar of −16 009 is the tallest.
  const b = await bars(page);
  assert.equal(b.length, 12);
  assert.deepEqual(b.slice(0, 4), [
    ['21/06/2026 : 2 500,00 DH', '3k15/06', ''], ['28/06/2026 : 2 500,00 DH', '3k22/06', ''],
    ['05/07/2026 : -4 500,00 DH', '-4k29/06', 'neg'], ['12/07/2026 : -5 891,50 DH', '-6k06/07', 'neg'],
  ]);
  assert.deepEqual(b.at(-1), ['06/09/2026 : -16 009,00 DH', '-16k31/08', 'neg']);
  const heights = await chart(page).locator('i').evaluateAll((is) => is.map((i) => i.getBoundingClientRect().height));
  assert.equal(Math.max(...heights), heights[11]);
  assert.ok(Math.abs(heights[0] / heights[11] - 2500 / 16009) < 0.01, 'heights follow the absolute balances');
  const rows = await rowsOf(main(page));
  assert.equal(rows.length, 12);
  assert.deepEqual(rows.slice(0, 4), [
    ['15/06/2026 – 21/06/2026', '1 200,00', '0,00', '0,00', '2 500,00'],
    ['22/06/2026 – 28/06/2026', '0,00', '0,00', '0,00', '2 500,00'],
    ['29/06/2026 – 05/07/2026', '0,00', '2 337,00', '4 663,00', '-4 500,00'],
    ['06/07/2026 – 12/07/2026', '0,00', '0,00', '1 391,50', '-5 891,50'],
  ]);
  assert.deepEqual(rows[5], ['20/07/2026 – 26/07/2026', '600,00', '0,00', '0,00', '-5 291,50']);
  assert.deepEqual(await main(page).locator('tbody td:last-child span').evaluateAll((ss) => ss.map((s) => s.className)),
    ['', '', ...Array(10).fill('red')]);
  assert.equal(await main(page).locator('p.muted').last().textContent(), 'La première semaine inclut les factures déjà échues et non réglées.');

  // 200,00 received today on the invoice due yesterday.
  await openView(page, 'Factures');
  await main(page).locator('tbody tr').filter({ hasText: 'FA-2026-0001' }).click();
  await button(main(page), 'Encaisser').click();
  const dlg = dialog(page, 'Encaisser FA-2026-0001');
  await typeIn(dlg.getByLabel('Montant', { exact: true }), '200');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await toastText(page), 'Règlement enregistré et comptabilisé.'));
  assert.deepEqual(companyOf(await storedState(page)).docs[0].paie.map((p) => [p.date, p.m]), [['2026-06-15', 200]]);
  await openView(page, 'Trésorerie prévisionnelle');
  assert.deepEqual((await tiles(page))[0].texts, ["Trésorerie aujourd'hui", '1 500,00 DH']);
  assert.deepEqual((await rowsOf(main(page)))[0], ['15/06/2026 – 21/06/2026', '1 000,00', '0,00', '0,00', '2 500,00']);
  assert.deepEqual(faults(page), []);
});

test('on a phone the weeks go down the screen, no label over another; without a negative week the low point is highlighted', async (t) => {
  // Balances of millions: the longest labels.
  const page = await onDay(t, '2026-06-15', { viewport: { width: 375, height: 800 }, etat: state(1301300) });
  await page.evaluate(() => { location.hash = 'previsionnel'; });
  await eventually(async () => assert.equal(await chart(page).count(), 1));
  const boxes = await chart(page).locator('span').evaluateAll((ss) => ss.map((s) => s.getBoundingClientRect().toJSON()));
  // Two labels closer than 2 px run into each other.
  const overlap = (a, c) => a.left < c.right + 2 && c.left < a.right + 2 && a.top < c.bottom && c.top < a.bottom;
  assert.equal(boxes.length, 24);
  assert.deepEqual(boxes.flatMap((a, i) => boxes.slice(i + 1).filter((c) => overlap(a, c))), []);
  assert.equal(await chart(page).locator('span').first().textContent(), '1303k');
  const width = await page.evaluate(() => document.documentElement.scrollWidth);
  assert.ok(width <= 375, `the page is ${width} px wide`);

  const calme = await onDay(t, '2026-06-15', { etat: company((d) => post('OD', '2026-06-01', 'Apport', '', [{ c: '5141', d: 1300 }, { c: '1111', cr: 1300 }])) });
  await openView(calme, 'Trésorerie prévisionnelle');
  assert.deepEqual((await tiles(calme))[1], { texts: ['Point bas sur 12 semaines', '1 300,00 DH'], haut: true, rouge: false });
  assert.deepEqual((await tiles(calme))[2].texts, ['Salaires nets par mois (estimation)', '0,00 DH', '+ CNSS et IR le 10 : 0,00']);
});

test('a month the payroll cannot compute shows the display error, and the menu still leads elsewhere', async (t) => {
  const page = await onDay(t, '2028-01-03');
  await openView(page, 'Trésorerie prévisionnelle');
  assert.equal(await main(page).textContent(), `Erreur d'affichage : ${APRES_2027}`);
  await openView(page, 'Banques et caisse');
  assert.equal(await main(page).locator('h1').textContent(), 'Banques et caisse');
  assert.deepEqual(faults(page, [APRES_2027]), []);
});
