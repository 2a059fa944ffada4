// Lettering by hand as a bookkeeper does it, with the letters seen in the general ledger, and the
// controls with their findings, the empty VAT settlements of an earlier version and the history.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, storedState, toastText, clearToast, eventually, books, sharedBrowser } from './harness.js';
import { typeIn, main } from './steps.js';
import { YEAR, company, post, openBooks, faults, subtitleOf, button, rowsOf, ledgerCards, exportFile } from './books-helpers.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { traiterPaiement } from '../../page/sales/payments.js';
import { trace } from '../../page/accounting/posting.js';

const browser = sharedBrowser();

const y = (md) => `${YEAR}-${md}`;
const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const linesTable = (page) => main(page).locator('.card').first();
const gap = (page) => main(page).locator('[data-ecart]');
const tick = (page, num) => main(page).getByRole('checkbox', { name: new RegExp(`^Choisir ${num} · `) });

// A client paid in full for one invoice (lettered by itself), four lines of the client account
// keyed by hand and a line of another client's account.
const REF = 'VIR-1';
const handBooks = () => company((d) => {
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Rif Services', compte: '3421' }, { id: 'c2', type: 'Client', nom: 'Atlas Négoce', compte: '34210002' });
  const invoice = nouveauDoc('facture');
  Object.assign(invoice, { tiers: 'c1', date: y('02-10'), ech: y('03-10'), lignes: [{ art: '', des: 'Conseil', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }] });
  valider(invoice);
  traiterPaiement(invoice, { date: y('03-01'), m: 1200, mode: 'Virement', ref: REF, b: d.banques[0].id });
  post('OD', y('04-01'), 'Refacturation', 'OD-1', [{ c: '3421', d: 500 }, { c: '7111', cr: 500 }]);
  post('BQ', y('04-15'), 'Encaissement', 'BQ-1', [{ c: '5141', d: 500 }, { c: '3421', cr: 500 }]);
  post('BQ', y('04-20'), 'Acompte', 'BQ-2', [{ c: '5141', d: 400 }, { c: '3421', cr: 400 }]);
  post('OD', y('05-01'), 'Avance', 'OD-2', [{ c: '34210002', d: 300 }, { c: '7111', cr: 300 }]);
  post('BQ', y('05-02'), 'Avance reçue', 'BQ-3', [{ c: '5141', d: 300 }, { c: '34210002', cr: 300 }]);
});

test('two lines ticked with the keyboard show their gap, are lettered M1, seen so in the general ledger, then unlettered', async (t) => {
  const page = await openBooks(t, browser, { state: handBooks(), hash: 'lettrer' });
  assert.equal(await page.locator('#main h1').textContent(), 'Lettrage manuel');
  assert.equal(await subtitleOf(page), 'Vérifiez que les lignes concernent le même tiers avant de les associer.');
  const account = main(page).getByRole('combobox', { name: 'Compte' });
  // Every account of class 34 or 44 counts, the VAT collected included.
  assert.deepEqual(await account.locator('option').allTextContents(), ['3421 · Clients', '34210002 · Atlas Négoce', '4455 · État, TVA facturée']);
  // The invoice and its payment are lettered already: only the lines keyed by hand are offered.
  assert.deepEqual(await rowsOf(linesTable(page)), [
    ['', `01/04/${YEAR}`, `OD-${YEAR}-0001`, 'OD-1', 'Refacturation', '500,00', ''],
    ['', `15/04/${YEAR}`, `BQ-${YEAR}-0002`, 'BQ-1', 'Encaissement', '', '500,00'],
    ['', `20/04/${YEAR}`, `BQ-${YEAR}-0003`, 'BQ-2', 'Acompte', '', '400,00'],
  ]);
  assert.equal(await gap(page).textContent(), 'Écart · 0,00 DH');

  // Space ticks the box that has the focus; Tab goes on to the next line's box. The credit is
  // ticked first, then a line of 400, unticked, then the debit.
  await tick(page, `BQ-${YEAR}-0002`).focus();
  await page.keyboard.press('Space');
  await eventually(async () => assert.equal(await gap(page).textContent(), 'Écart · -500,00 DH'));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space');
  await eventually(async () => assert.equal(await gap(page).textContent(), 'Écart · -900,00 DH'));
  await page.keyboard.press('Space');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Space');
  await eventually(async () => assert.equal(await gap(page).textContent(), 'Écart · 0,00 DH'));

  const avant = await books(page);
  await button(main(page), 'Lettrer').click();
  await eventually(async () => assert.deepEqual((await rowsOf(linesTable(page))).map((r) => r[2]), [`BQ-${YEAR}-0003`]));
  const apres = await books(page);
  const [od, bq] = [`OD-${YEAR}-0001`, `BQ-${YEAR}-0002`].map((n) => avant.ecr.find((e) => e.num === n).id);
  assert.deepEqual(apres.groupes, [{ ids: [`${bq}:1`, `${od}:0`], code: 'M1' }], 'in the order ticked');
  const lettrage = apres.historique.at(-1);
  assert.deepEqual([lettrage.action, lettrage.detail], ['Lettrage', `M1 · OD-${YEAR}-0001, BQ-${YEAR}-0002`], 'the entries in ledger order');
  assert.deepEqual(await rowsOf(card(page, 'Associations manuelles')), [['M1', '2', 'Délettrer']]);
  assert.equal(await gap(page).textContent(), 'Écart · 0,00 DH');

  // The general ledger of the client account, typed in its field.
  await page.evaluate(() => { location.hash = 'grandlivre'; });
  await typeIn(page.getByPlaceholder('Compte ou début (ex. 3421, 6)'), '3421');
  await page.keyboard.press('Enter');
  const clientCard = async () => (await ledgerCards(page)).find((c) => c.title === '3421 · Clients');
  await eventually(async () => assert.deepEqual((await clientCard()).rows.map((r) => [r[2], r[7]]), [
    [`VT-${YEAR}-0001`, 'A'], [`BQ-${YEAR}-0001`, 'A'], [`OD-${YEAR}-0001`, 'M1'], [`BQ-${YEAR}-0002`, 'M1'], [`BQ-${YEAR}-0003`, ''],
  ]));
  await page.getByLabel('Tiers non lettrés seulement').check();
  await eventually(async () => assert.deepEqual((await ledgerCards(page)).map((c) => [c.title, c.rows.map((r) => r[2])]), [
    ['3421 · Clients', [`BQ-${YEAR}-0003`]], ['34210002 · Atlas Négoce', [`OD-${YEAR}-0002`, `BQ-${YEAR}-0004`]],
  ]));

  await page.evaluate(() => { location.hash = 'lettrer'; });
  await button(card(page, 'Associations manuelles'), 'Délettrer').click();
  await eventually(async () => assert.deepEqual((await books(page)).groupes, []));
  const h = (await books(page)).historique.at(-1);
  assert.deepEqual([h.action, h.detail], ['Délettrage', 'M1']);
  assert.equal((await rowsOf(linesTable(page))).length, 3);
  assert.deepEqual(await card(page, 'Associations manuelles').locator('.empty').allTextContents(), ['Aucun élément pour le moment.']);
  assert.deepEqual(faults(page), []);
});

test('an unbalanced or single selection is refused and stores nothing; the account chosen is kept until the next save', async (t) => {
  const page = await openBooks(t, browser, { state: handBooks(), hash: 'lettrer' });
  const before = await stored(page);
  const cases = [
    [[`OD-${YEAR}-0001`, `BQ-${YEAR}-0003`], 'La sélection doit être équilibrée.'],
    [[`BQ-${YEAR}-0003`], 'Choisissez des lignes non lettrées du même compte de tiers.'],
    [[], 'Choisissez des lignes non lettrées du même compte de tiers.'],
  ];
  for (const [nums, message] of cases) {
    for (const n of nums) await tick(page, n).check();
    await clearToast(page);
    await button(main(page), 'Lettrer').click();
    assert.equal(await toastText(page), message, nums.join(' + '));
    assert.equal(await stored(page), before);
    for (const n of nums) await tick(page, n).uncheck();
  }

  const account = main(page).getByRole('combobox', { name: 'Compte' });
  await account.focus();
  await page.keyboard.press('ArrowDown');
  await eventually(async () => assert.deepEqual((await rowsOf(linesTable(page))).map((r) => r[4]), ['Avance', 'Avance reçue']));
  assert.equal(await account.inputValue(), '34210002');
  assert.equal(await stored(page), before, 'the choice of an account alone is not saved');
  await tick(page, `OD-${YEAR}-0002`).check();
  await tick(page, `BQ-${YEAR}-0004`).check();
  await button(main(page), 'Lettrer').click();
  await eventually(async () => assert.deepEqual((await books(page)).groupes.map((g) => g.code), ['M1']));
  assert.equal((await storedState(page)).prefs.matchC, '34210002');
  // Nothing left on that account: the first account is shown.
  assert.equal(await account.inputValue(), '3421');
  assert.deepEqual(await account.locator('option').allTextContents(), ['3421 · Clients', '4455 · État, TVA facturée']);
  assert.deepEqual(faults(page, ['La sélection doit être équilibrée.', 'Choisissez des lignes']), []);
});

test('without a third party\'s line to letter, the view says so', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'lettrer' });
  assert.deepEqual(await main(page).locator('.empty').allTextContents(), ['Aucune ligne disponible.', 'Aucun élément pour le moment.']);
  assert.equal(await main(page).getByRole('combobox', { name: 'Compte' }).count(), 0);
  assert.deepEqual(faults(page), []);
});

// An invoice validated then stripped of its entry, an empty VAT settlement of an earlier version
// and more history than the view shows.
const controlBooks = () => company((d) => {
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Rif Services', compte: '3421' });
  const invoice = nouveauDoc('facture');
  Object.assign(invoice, { tiers: 'c1', date: y('02-10'), ech: y('03-10'), lignes: [{ art: '', des: 'Conseil', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }] });
  valider(invoice);
  d.ecr = d.ecr.filter((e) => e.src !== `doc:${invoice.id}`);
  d.ecr.push({ id: 'tva-ancienne', j: 'OD', date: `${YEAR - 1}-03-31`, num: `OD-${YEAR - 1}-0004`, lib: 'Liquidation TVA 03/2025', piece: 'TVA', src: `tva:${YEAR - 1}-03-01`, lignes: [] });
  d.seq[`EOD${YEAR - 1}`] = 4;
  for (let i = 1; i <= 230; i++) trace('Pointage manuel', `Ligne ${i}`);
});

test('the controls show a finding, the old VAT settlement apart and the 200 newest records; both files download', async (t) => {
  const page = await openBooks(t, browser, { state: controlBooks(), hash: 'controles' });
  const num = `FA-${YEAR}-0001`;
  assert.equal(await page.locator('#main h1').textContent(), 'Contrôles et historique');
  assert.equal(await subtitleOf(page), 'Tous exercices · 1 anomalie(s) détectée(s)');
  assert.deepEqual(await rowsOf(card(page, 'Intégrité des écritures et règlements')), [[num, 'Facture validée sans écriture']]);
  const old = card(page, 'Anciennes liquidations de TVA sans mouvement');
  assert.equal(await old.locator('p').textContent(), 'Pièces conservées à titre informatif. Vérifiez les périodes concernées avant clôture.');
  assert.deepEqual(await rowsOf(old), [[`OD-${YEAR - 1}-0004`, `31/03/${YEAR - 1}`, 'Liquidation TVA 03/2025']]);
  const history = await rowsOf(card(page, 'Historique local'));
  const records = (await books(page)).historique;
  assert.equal(history.length, 200);
  assert.deepEqual(history.slice(0, 2).map((r) => r.slice(1)), [['Pointage manuel', 'Ligne 230'], ['Pointage manuel', 'Ligne 229']]);
  assert.equal(history[0][0], records.at(-1).date);
  assert.equal(history.at(-1)[2], 'Ligne 31');

  // The findings' file, asked for from the keyboard.
  const [download] = await Promise.all([page.waitForEvent('download'), (async () => {
    await button(main(page), 'Contrôles (CSV)').focus();
    await page.keyboard.press('Enter');
  })()]);
  assert.equal(download.suggestedFilename(), 'Controles.csv');
  await page.keyboard.press('Escape');
  const { name, file } = await exportFile(page, 'Historique (CSV)');
  assert.equal(name, 'Historique.csv');
  const lines = file.split('\r\n');
  assert.deepEqual([lines.length, lines[0], lines[1], lines.at(-1)], [
    records.length + 1, '\uFEFFHorodatage;Action;Détail', `${records.at(-1).date};Pointage manuel;Ligne 230`,
    `${records[0].date};${records[0].action};${records[0].detail}`,
  ]);
  assert.deepEqual(faults(page), []);
});

test('books without a fault say so, and there is no card of old VAT settlements', async (t) => {
  const page = await openBooks(t, browser, { state: handBooks(), hash: 'controles' });
  assert.equal(await subtitleOf(page), 'Tous exercices · 0 anomalie(s) détectée(s)');
  assert.deepEqual(await card(page, 'Intégrité des écritures et règlements').locator('.empty').allTextContents(), ['Aucun écart sur les contrôles effectués.']);
  assert.equal(await card(page, 'Anciennes liquidations de TVA sans mouvement').count(), 0);
  const { file } = await exportFile(page, 'Contrôles (CSV)');
  assert.equal(file, '\uFEFFPièce;Contrôle');
  assert.deepEqual(faults(page), []);
});

test('on a phone and on a desktop both views fit their width', async (t) => {
  for (const width of [375, 1280]) {
    for (const [hash, state] of [['lettrer', handBooks()], ['controles', controlBooks()]]) {
      const page = await openBooks(t, browser, { state, hash, viewport: { width, height: 800 } });
      const overflow = await page.evaluate(() => ({
        page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
        boxes: [...document.querySelectorAll('#main .scroll')].map((el) => el.scrollWidth - el.clientWidth).filter((x) => x > 0),
      }));
      assert.deepEqual(overflow, { page: 0, boxes: [] }, `${hash} at ${width}`);
      await page.context().close();
    }
  }
});
