// Fixed assets as a bookkeeper keeps them: an asset keyed in and its plan, the year's
// depreciation posted and posted again, a disposal with its message and entry, the register's
// totals and export, the refusals of the form and of the disposal, and the phone.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, toastText, clearToast, dialog, books, sharedBrowser } from './harness.js';
import { openView, typeIn, keyDate, main, field, closed } from './steps.js';
import { YEAR, company, openBooks, faults, subtitleOf, button, rowsOf, footOf, exportCsv } from './books-helpers.js';
import { ceder, dotations } from '../../page/assets/assets.js';

const browser = sharedBrowser();

const MONTANT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
const lines = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);
const y = (md) => `${YEAR}-${md}`;

// Clicks a button and reads the message it shows.
async function message(page, scope, name) {
  await clearToast(page);
  await button(scope, name).click();
  return toastText(page);
}

const SERVEUR = { id: 'i1', nom: 'Serveur de calcul', c: '2355', ca: '28355', date: y('07-01'), val: 60000, duree: 5 };

test('an asset keyed in shows its plan; the year\'s depreciation is posted, then posted again; its disposal says its net value and loss', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'tableau' });
  await openView(page, 'Immobilisations');
  assert.equal(await subtitleOf(page), 'Linéaire ou dégressif, prorata au mois d\'acquisition, cessions');
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucune immobilisation pour le moment.');

  await button(main(page), 'Nouvelle immobilisation').click();
  const form = dialog(page, 'Nouvelle immobilisation');
  assert.deepEqual([await field(form, "Compte d'immobilisation").inputValue(), await field(form, "Compte d'amortissement").inputValue(),
    await field(form, 'Durée (années)').inputValue()], ['2355', '28355', '5']);
  await typeIn(field(form, 'Désignation'), 'Camion benne');
  // The depreciation account follows the asset account while it is the derived one.
  await typeIn(field(form, "Compte d'immobilisation"), '2340');
  assert.equal(await field(form, "Compte d'amortissement").inputValue(), '2834');
  await keyDate(field(form, "Date d'acquisition"), y('07-15'));
  await typeIn(field(form, "Valeur d'origine HT"), '60 000,00');
  await form.getByRole('combobox', { name: "Mode d'amortissement", exact: true }).selectOption('Dégressif');
  await button(form, 'Enregistrer').click();
  await closed(form);
  const [camion] = (await books(page)).immos;
  assert.deepEqual({ ...camion, id: typeof camion.id }, {
    id: 'string', nom: 'Camion benne', c: '2340', ca: '2834', date: y('07-15'), val: 60000, duree: 5, mode: 'Dégressif',
  });
  assert.deepEqual((await books(page)).ecr, [], 'nothing is posted');
  assert.deepEqual(await rowsOf(main(page)), [['Camion benne', 'Dégressif', '2340', '15/07/2026', '60 000,00', '5 ans', '12 000,00', '12 000,00', '48 000,00']]);

  await main(page).getByRole('row').filter({ hasText: 'Camion benne' }).click();
  const edit = dialog(page, 'Camion benne');
  assert.deepEqual(await rowsOf(edit), [
    ['2026', '12 000,00', '12 000,00', '48 000,00'], ['2027', '19 200,00', '31 200,00', '28 800,00'], ['2028', '11 520,00', '42 720,00', '17 280,00'],
    ['2029', '11 520,00', '54 240,00', '5 760,00'], ['2030', '5 760,00', '60 000,00', '0,00'],
  ]);
  await button(edit, 'Annuler').click();

  assert.equal(await message(page, main(page), 'Passer les dotations 2026'), '1 dotation(s) passée(s) au 31/12/2026');
  const dot = (await books(page)).ecr.find((e) => e.src === 'dot:2026');
  assert.deepEqual([dot.j, dot.date, dot.lib, dot.piece, lines(dot)], ['OD', y('12-31'), 'Dotations aux amortissements 2026', 'DOT-2026',
    [['6193', 12000, 0], ['2834', 0, 12000]]]);
  // Posted again, the year's entry is replaced, not doubled.
  assert.equal(await message(page, main(page), 'Repasser les dotations 2026'), '1 dotation(s) passée(s) au 31/12/2026');
  assert.deepEqual((await books(page)).ecr.map((e) => [e.src, e.num]), [['dot:2026', 'OD-2026-0002']]);

  await main(page).getByRole('row').filter({ hasText: 'Camion benne' }).click();
  await button(dialog(page, 'Camion benne'), 'Céder ou sortir').click();
  const sale = dialog(page, 'Céder « Camion benne »');
  await keyDate(field(sale, 'Date de cession ou de sortie'), y('10-31'));
  await typeIn(field(sale, 'Prix de cession HT (0 si mise au rebut)'), '50000');
  assert.equal(await message(page, sale, 'Comptabiliser'), 'Cession passée. Valeur nette 52 000,00 DH, moins-value 2 000,00 DH');
  await closed(sale);
  const b = await books(page);
  assert.deepEqual(b.immos[0].cession, { date: y('10-31'), prix: 50000 });
  const ces = b.ecr.find((e) => e.src === `ces:${camion.id}`);
  assert.deepEqual([ces.date, ces.lib, ces.piece, lines(ces)], [y('10-31'), 'Cession Camion benne', 'CES',
    [['2834', 8000, 0], ['6513', 52000, 0], ['2340', 0, 60000], ['3481', 50000, 0], ['7513', 0, 50000]]]);
  assert.deepEqual(lines(b.ecr.find((e) => e.src === 'dot:2026')), [['6193', 8000, 0], ['2834', 0, 8000]], 'depreciated up to October');
  assert.deepEqual((await rowsOf(main(page)))[0], ['Camion benne Cédée le 31/10/2026', 'Dégressif', '2340', '15/07/2026', '60 000,00', '5 ans',
    '8 000,00', '8 000,00', '52 000,00']);

  // Disposed of, the asset is offered no second disposal and shows its price.
  await main(page).getByRole('row').filter({ hasText: 'Camion benne' }).click();
  const disposed = dialog(page, 'Camion benne');
  assert.equal(await disposed.locator('.tag').textContent(), 'Cédée le 31/10/2026 pour 50 000,00 DH');
  assert.deepEqual(await disposed.locator('.acts button').allTextContents(), ['Supprimer', 'Annuler', 'Enregistrer']);
  assert.deepEqual(faults(page), []);
});

test('the register of the year: disposed assets up to their year, the totals, the export and the note', async (t) => {
  const state = company((d) => {
    d.immos.push(
      { ...SERVEUR },
      { id: 'i2', nom: 'Mobilier', c: '2351', ca: '', date: '2020-01-01', val: 10000, duree: 10, mode: 'Linéaire' },
      { id: 'i3', nom: 'Ancien véhicule', c: '2340', ca: '2834', date: '2020-01-01', val: 90000, duree: 5, cession: { date: '2025-06-30', prix: 0 } },
    );
    ceder('i2', y('03-31'), 7000);
    dotations(YEAR);
  });
  const page = await openBooks(t, browser, { state, hash: 'immobilisations' });
  assert.deepEqual(await main(page).locator('thead th').allTextContents(), ['Désignation', 'Mode', 'Compte', 'Acquisition', "Valeur d'origine",
    'Durée', 'Dotation 2026', 'Amortissements cumulés', 'Valeur nette']);
  assert.deepEqual(await rowsOf(main(page)), [
    ['Serveur de calcul', 'Linéaire', '2355', '01/07/2026', '60 000,00', '5 ans', '6 000,00', '6 000,00', '54 000,00'],
    ['Mobilier Cédée le 31/03/2026', 'Linéaire', '2351', '01/01/2020', '10 000,00', '10 ans', '250,00', '6 250,00', '3 750,00'],
  ]);
  assert.deepEqual(await footOf(main(page)), [['Total', '', '', '', '70 000,00', '', '6 250,00', '12 250,00', '57 750,00']]);
  assert.equal(await main(page).locator('.scroll').evaluate((el) => el.scrollWidth <= el.clientWidth), true, 'all nine columns in sight');
  assert.equal(await button(main(page), 'Repasser les dotations 2026').count(), 1);
  assert.equal(await main(page).locator('p.muted').last().textContent(),
    'Durées usuelles : matériel informatique 5 ans, matériel de transport 5 ans, mobilier 10 ans, bâtiments 20 à 25 ans.');
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Immobilisations.csv');
  assert.equal(file, '\uFEFF' + ['Désignation;Compte;Acquisition;Valeur;Durée;Dotation 2026;Cumul;VNA',
    'Serveur de calcul;2355;2026-07-01;60000;5;6000;6000;54000', 'Mobilier;2351;2020-01-01;10000;10;250;6250;3750'].join('\r\n'));
  assert.deepEqual(faults(page), []);
});

test('the form and the disposal refuse what they cannot read or accept, keep what was typed and store nothing', async (t) => {
  const page = await openBooks(t, browser, { state: company((d) => { d.immos.push({ ...SERVEUR }); }), hash: 'immobilisations' });
  await button(main(page), 'Nouvelle immobilisation').click();
  const form = dialog(page, 'Nouvelle immobilisation');
  const before = await stored(page);
  const ok = { Désignation: 'Portable', "Compte d'immobilisation": '2355', "Valeur d'origine HT": '9000', 'Durée (années)': '3' };
  const cases = [
    [{ "Valeur d'origine HT": '9 000 DH' }, MONTANT, "Valeur d'origine HT"],
    [{ "Valeur d'origine HT": '9000,555' }, MONTANT, null],
    [{ 'Durée (années)': '3 ans' }, "Durée invalide : un nombre d'années positif.", 'Durée (années)'],
    [{ 'Durée (années)': '0' }, "Durée invalide : un nombre d'années positif.", null],
    [{ Désignation: '' }, 'Désignation et compte de classe 2 obligatoires.', null],
    [{ "Compte d'immobilisation": '6193' }, 'Désignation et compte de classe 2 obligatoires.', null],
  ];
  await keyDate(field(form, "Date d'acquisition"), y('03-05'));
  for (const [wrong, refus, marked] of cases) {
    for (const [label, text] of Object.entries({ ...ok, ...wrong })) await typeIn(field(form, label), text);
    assert.equal(await message(page, form, 'Enregistrer'), refus, JSON.stringify(wrong));
    assert.equal(await form.isVisible(), true);
    for (const [label, text] of Object.entries({ ...ok, ...wrong })) assert.equal(await field(form, label).inputValue(), text, 'what was typed stays');
    if (marked) assert.equal(await field(form, marked).getAttribute('aria-invalid'), 'true', marked);
    assert.equal(await stored(page), before);
  }
  for (const [label, text] of Object.entries(ok)) await typeIn(field(form, label), text);
  await field(form, "Date d'acquisition").fill('');
  assert.equal(await message(page, form, 'Enregistrer'), "Date d'acquisition manquante ou invalide.");
  await button(form, 'Annuler').click();

  await main(page).getByRole('row').filter({ hasText: 'Serveur de calcul' }).click();
  await button(dialog(page, 'Serveur de calcul'), 'Céder ou sortir').click();
  const sale = dialog(page, 'Céder « Serveur de calcul »');
  const price = field(sale, 'Prix de cession HT (0 si mise au rebut)');
  await typeIn(price, 'mille');
  assert.equal(await message(page, sale, 'Comptabiliser'), 'Prix de cession invalide : un montant positif ou nul.');
  assert.deepEqual([await price.inputValue(), await price.getAttribute('aria-invalid')], ['mille', 'true']);
  await typeIn(price, '-5');
  assert.equal(await message(page, sale, 'Comptabiliser'), 'Prix de cession invalide : un montant positif ou nul.');
  await typeIn(price, '');
  await keyDate(field(sale, 'Date de cession ou de sortie'), y('06-30'));
  assert.equal(await message(page, sale, 'Comptabiliser'), "La cession ne peut pas précéder l'acquisition du 01/07/2026.");
  await field(sale, 'Date de cession ou de sortie').fill('');
  assert.equal(await message(page, sale, 'Comptabiliser'), 'Date invalide.');
  assert.equal(await stored(page), before);
  assert.equal(await sale.isVisible(), true);

  // Scrapped on the acquisition month: an empty price is 0 and posts no price lines.
  await keyDate(field(sale, 'Date de cession ou de sortie'), y('07-20'));
  assert.equal(await message(page, sale, 'Comptabiliser'), 'Cession passée. Valeur nette 59 000,00 DH, moins-value 59 000,00 DH');
  const b = await books(page);
  assert.deepEqual(lines(b.ecr.find((e) => e.src === 'ces:i1')), [['28355', 1000, 0], ['6513', 59000, 0], ['2355', 0, 60000]]);
  assert.deepEqual(faults(page), []);
});

test('deleting a disposed asset removes its disposal entry after a confirmation; its depreciation stays until posted again', async (t) => {
  const state = company((d) => {
    d.immos.push({ ...SERVEUR });
    ceder('i1', y('12-31'), 60000);
  });
  const page = await openBooks(t, browser, { state, hash: 'immobilisations' });
  await main(page).getByRole('row').filter({ hasText: 'Serveur de calcul' }).click();
  const form = dialog(page, 'Serveur de calcul');
  await button(form, 'Supprimer').click();
  const confirm = dialog(page, 'Confirmation');
  assert.equal(await confirm.locator('p').textContent(), "Supprimer cette immobilisation et l'écriture de sa cession ?");
  await button(confirm, 'Supprimer').click();
  await closed(form);
  const b = await books(page);
  assert.deepEqual([b.immos, b.ecr.map((e) => e.src)], [[], ['dot:2026']]);
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucune immobilisation pour le moment.');
  assert.equal(await message(page, main(page), 'Repasser les dotations 2026'), '0 dotation(s) passée(s) au 31/12/2026');
  assert.deepEqual((await books(page)).ecr, []);
  assert.equal(await button(main(page), 'Passer les dotations 2026').count(), 1);
  assert.deepEqual(faults(page), []);
});

test('on a phone the register stacks each asset and the plan keeps its four columns within the screen', async (t) => {
  const page = await openBooks(t, browser, { state: company((d) => { d.immos.push({ ...SERVEUR, val: 180000 }); }), hash: 'immobilisations', viewport: { width: 375, height: 800 } });
  const register = await page.evaluate(() => [document.documentElement.scrollWidth, getComputedStyle(document.querySelector('#main thead')).display]);
  assert.deepEqual(register, [375, 'none']);
  await main(page).getByRole('row').filter({ hasText: 'Serveur de calcul' }).click();
  const plan = dialog(page, 'Serveur de calcul').locator('table');
  assert.deepEqual(await plan.locator('thead th').allTextContents(), ['Exercice', 'Dotation', 'Cumul', 'Valeur nette']);
  const fits = await plan.evaluate((el) => [el.scrollWidth <= el.parentElement.clientWidth, getComputedStyle(el.querySelector('thead')).display]);
  assert.deepEqual(fits, [true, 'table-header-group']);
  assert.deepEqual(faults(page), []);
});
