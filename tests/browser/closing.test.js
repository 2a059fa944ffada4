// The year-end closing as a bookkeeper does it: the checklist read and followed, the year
// closed after its confirmation, once it has ended, and the next one shown; the corporate tax
// typed in, refused until confirmed, then posted; the stock variation from the inventory; a
// closing refused half-way leaves nothing behind. The closings run on a day the page's clock is
// set to, whatever the machine's date.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, storedState, toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import { openView, typeIn, main } from './steps.js';
import { company, post, openBooks, companyOf, faults, subtitleOf, button, rowsOf, footOf, YEAR_ENDED } from './books-helpers.js';
import { fiscal } from '../../page/tax/corporate-tax.js';

const browser = sharedBrowser();

const MONTANT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
const NON_CONFIRME = 'Confirmez le régime ordinaire 2026 et les bases dans Fiscalité Maroc avant comptabilisation.';
const card = (page, title) => main(page).locator('section.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const lines = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);
const entry = (b, src) => b.ecr.find((e) => e.src === src);

async function message(page, scope, name) {
  await clearToast(page);
  await button(scope, name).click();
  return toastText(page);
}

// Opened 2026 with 10 000 in the bank; sold 1 000 and spent 400 during the year; one asset and one article.
const annee = (fill = () => {}) => company((d) => {
  post('AN', '2026-01-01', 'À-nouveaux 2026', 'AN-2026', [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }], 'an:2026');
  post('OD', '2026-06-30', 'Opérations', '', [{ c: '6126', d: 400 }, { c: '5141', cr: 400 }, { c: '5141', d: 1000 }, { c: '7124', cr: 1000 }]);
  d.immos.push({ id: 'i1', nom: 'Camion', c: '2340', ca: '2834', date: '2020-01-01', val: 50000, duree: 5 });
  d.articles.push({ id: 'a1', ref: 'CIM', nom: 'Ciment', type: 'Bien', ca: '6122', cv: '', stock: 12, pa: 50, pv: 0, tva: 20, min: 0 });
  fill(d);
});

test('the checklist leads to the inventory, the year is closed after its confirmation and the next one is shown and stored', async (t) => {
  const page = await openBooks(t, browser, { state: annee(), hash: 'tableau', day: YEAR_ENDED });
  await openView(page, 'Clôture et IS');
  assert.equal(await subtitleOf(page), 'Exercice 2026');
  const checklist = card(page, "Clôturer l'exercice 2026");
  assert.deepEqual(await rowsOf(checklist), [
    ['Dotations aux amortissements 2026', 'À faire', 'Ouvrir'],
    ['Variation des stocks 2026', 'À faire', 'Ouvrir'],
    ['TVA de décembre liquidée', 'À faire', 'Ouvrir'],
    ['Impôt sur les sociétés 2026 passé', 'À faire', ''],
    ['Rapprochement bancaire à jour', 'Fait', ''],
  ]);
  assert.equal(await checklist.locator('p.muted').textContent(), 'La clôture solde les comptes de charges et de produits dans le résultat '
    + "(1191 ou 1199), crée les à-nouveaux au 01/01/2027 avec le résultat en 1181 (en instance d'affectation), puis verrouille 2026 : "
    + 'plus aucune écriture ne peut y être ajoutée ni modifiée.');

  await button(checklist.getByRole('row').filter({ hasText: 'Variation des stocks 2026' }), 'Ouvrir').click();
  await eventually(async () => assert.equal(await page.title(), 'Inventaire · Varnok Compta'));
  await button(main(page), "Variation de stock de fin d'exercice").click();
  assert.equal(await message(page, dialog(page, 'Confirmation'), 'Comptabiliser'), 'Variation des stocks comptabilisée.');
  await openView(page, 'Clôture et IS');
  assert.deepEqual((await rowsOf(card(page, "Clôturer l'exercice 2026")))[1], ['Variation des stocks 2026', 'Fait', '']);

  // Declined, the closing changes nothing.
  const avant = await stored(page);
  await button(main(page), "Clôturer l'exercice 2026").click();
  const question = dialog(page, 'Confirmation');
  assert.equal(await question.locator('p').textContent(), "3 point(s) restent à faire. Clôturer définitivement l'exercice 2026 ?");
  await button(question, 'Annuler').click();
  assert.equal(await stored(page), avant);

  await clearToast(page);
  await button(main(page), "Clôturer l'exercice 2026").click();
  // The dialog's danger button has the focus: Enter confirms.
  await eventually(async () => assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Clôturer'));
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), 'Exercice 2026 clôturé. Résultat 1 200,00 DH reporté en 1181.');
  await eventually(async () => assert.equal(await subtitleOf(page), "Exercice 2027 · exercices clôturés jusqu'au 31/12/2026"));
  assert.equal(await card(page, "Clôturer l'exercice 2027").count(), 1);
  assert.equal(await card(page, 'Impôt sur les sociétés 2027').count(), 1);

  const state = await storedState(page);
  const soc = state.companies.find((c) => c.id === state.cur);
  assert.deepEqual([soc.cloture, soc.exercice], ['2026-12-31', 2027]);
  const b = companyOf(state);
  assert.deepEqual(lines(entry(b, 'vstock:2026')), [['3122', 600, 0], ['6124', 0, 600]]);
  const clot = entry(b, 'clot:2026');
  assert.deepEqual([clot.j, clot.date, clot.lib, clot.piece, lines(clot)], ['CL', '2026-12-31', "Clôture de l'exercice 2026", 'CLOT-2026',
    [['6124', 600, 0], ['6126', 0, 400], ['7124', 1000, 0], ['1191', 0, 1200]]]);
  const an = entry(b, 'an:2027');
  assert.deepEqual([an.j, an.date, an.lib, an.piece, an.lignes.map((l) => [l.c, l.d, l.cr, l.l])],
    ['AN', '2027-01-01', "À-nouveaux 2027 (résultat 2026 en instance d'affectation)", 'AN-2027', [
      ['1111', 0, 10000, 'À-nouveau 1111'], ['1181', 0, 1200, 'À-nouveau 1191'], ['3122', 600, 0, 'À-nouveau 3122'],
      ['5141', 10600, 0, 'À-nouveau 5141'],
    ]]);
  assert.deepEqual(faults(page), []);
});

test('the tax card: add-backs and deductions typed in, a negative or unreadable amount refused, the entry refused until confirmed', async (t) => {
  const ventes = (d) => {
    post('OD', '2026-06-30', 'Ventes', '', [{ c: '5141', d: 120000 }, { c: '7111', cr: 120000 }]);
    post('OD', '2026-06-30', 'Achats', '', [{ c: '6111', d: 70000 }, { c: '5141', cr: 70000 }]);
    d.immos.length = 0;
  };
  const page = await openBooks(t, browser, { state: annee(ventes), hash: 'cloture' });
  const is = card(page, 'Impôt sur les sociétés 2026');
  const reint = is.getByLabel('Réintégrations fiscales', { exact: true });
  const deduc = is.getByLabel('Déductions fiscales', { exact: true });
  const dossier = async () => (await books(page)).fiscalite?.['2026'];

  await reint.focus();
  await page.keyboard.type('1 500,50');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual(await dossier(), { reint: 1500.5, confirm: false }));
  // The redraw gives the focus back to the next field, so that typing goes on there.
  await eventually(async () => assert.equal(await deduc.evaluate((el) => el === document.activeElement), true));
  await page.keyboard.type('500');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual(await dossier(), { reint: 1500.5, confirm: false, deduc: 500 }));
  // The card is drawn again once the field is left.
  await eventually(async () => assert.deepEqual(await rowsOf(is), [
    ['Résultat comptable avant IS', '50 600,00'], ['Résultat fiscal', '51 600,50'], ['IS au taux de 20 %', '10 322,00'],
    ['CM · base 121 000,00 · plancher hors exonération', '3 000,00'],
  ]));
  assert.deepEqual(await footOf(is), [['IS estimé avant acomptes', '10 322,00 DH']]);
  assert.equal(await is.locator('p.muted').textContent(), 'Régime ordinaire 2026 uniquement. Base CM à rapprocher des produits éligibles. '
    + 'Solidarité estimée séparément · 0,00 DH. Solde IS après imputations · 10 322,00 DH. Revoir les paramètres et acomptes');
  assert.equal(await is.getByRole('link', { name: 'Revoir les paramètres et acomptes' }).getAttribute('href'), '#fiscal');

  const avant = await stored(page);
  for (const [typed, refus] of [['-200', 'Montant négatif interdit.'], ['12a', MONTANT], ['500 DH', MONTANT]]) {
    await clearToast(page);
    await typeIn(deduc, typed);
    await page.keyboard.press('Tab');
    assert.equal(await toastText(page), refus, typed);
    assert.deepEqual([await deduc.inputValue(), await deduc.getAttribute('aria-invalid')], [typed, 'true'], typed);
    assert.equal(await stored(page), avant, typed);
  }
  // An emptied field keeps an empty text, read as 0.
  await typeIn(deduc, '');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await dossier()).deduc, ''));
  await is.getByLabel('Exonération de CM justifiée pour tout l’exercice').check();
  await eventually(async () => assert.deepEqual(await dossier(), { reint: 1500.5, confirm: false, deduc: '', exo: true }));
  await eventually(async () => assert.deepEqual((await rowsOf(is))[3], ['CM · base 121 000,00 · plancher hors exonération', '0,00']));

  assert.equal(await message(page, is, "Passer l'écriture d'IS"), NON_CONFIRME);
  assert.equal(await dialog(page, 'Confirmation').count(), 0);
  assert.equal(entry(await books(page), 'is:2026'), undefined);
  assert.deepEqual(faults(page, [NON_CONFIRME, 'Montant négatif interdit.', MONTANT]), []);
});

test('the tax entry is posted once 2026 is confirmed, and only for 2026', async (t) => {
  const confirme = annee((d) => {
    Object.assign(fiscal(2026), { reint: 2000, confirm: true });
    Object.assign(fiscal(2027), { confirm: true });
    d.immos.length = 0;
  });
  const page = await openBooks(t, browser, { state: confirme, hash: 'cloture' });
  const is = card(page, 'Impôt sur les sociétés 2026');
  await button(is, "Passer l'écriture d'IS").click();
  const question = dialog(page, 'Confirmation');
  assert.equal(await question.locator('p').textContent(), "Passer l'IS de 3 000,00 DH au 31/12/2026 (6701 contre 4453) ?");
  assert.equal(await message(page, question, 'Comptabiliser'), 'IS comptabilisé.');
  const is2026 = entry(await books(page), 'is:2026');
  assert.deepEqual([is2026.date, is2026.piece, lines(is2026)], ['2026-12-31', 'IS-2026', [['6701', 3000, 0], ['4453', 0, 3000]]]);
  await eventually(async () => assert.equal(await button(is, "Repasser l'écriture d'IS").count(), 1));
  assert.deepEqual((await rowsOf(card(page, "Clôturer l'exercice 2026")))[3], ['Impôt sur les sociétés 2026 passé', 'Fait', '']);

  // Another year, even confirmed, is outside the 2026 rules.
  await page.evaluate(() => {
    const s = JSON.parse(localStorage.getItem('varnokcompta.v1'));
    s.companies[0].exercice = 2027;
    localStorage.setItem('varnokcompta.v1', JSON.stringify(s));
  });
  await page.reload();
  const is2027 = card(page, 'Impôt sur les sociétés 2027');
  assert.equal(await message(page, is2027, "Passer l'écriture d'IS"), NON_CONFIRME);
  assert.equal(entry(await books(page), 'is:2027'), undefined);
  assert.deepEqual(faults(page, [NON_CONFIRME]), []);
});

test('the inventory posts the stock variation of the fiscal year after its confirmation, and says when there is none', async (t) => {
  const page = await openBooks(t, browser, { state: annee(), hash: 'inventaire' });
  const avant = await stored(page);
  await button(main(page), "Variation de stock de fin d'exercice").click();
  const question = dialog(page, 'Confirmation');
  assert.equal(await question.locator('p').textContent(), "Passer l'écriture de variation des stocks au 31/12/2026 (stock valorisé au prix d'achat) ?");
  await button(question, 'Annuler').click();
  assert.equal(await stored(page), avant);

  // A count validated first changes the value the variation takes.
  await main(page).getByLabel('Quantité comptée Ciment').focus();
  await page.keyboard.type('10');
  await page.keyboard.press('Tab');
  await button(main(page), "Valider l'inventaire").click();
  await button(dialog(page, 'Confirmation'), "Valider l'inventaire").click();
  await eventually(async () => assert.equal((await books(page)).articles[0].stock, 10));

  for (const attendu of ['Variation des stocks comptabilisée.', 'Variation des stocks comptabilisée.']) {
    await button(main(page), "Variation de stock de fin d'exercice").click();
    assert.equal(await message(page, dialog(page, 'Confirmation'), 'Comptabiliser'), attendu);
  }
  const b = await books(page);
  assert.deepEqual(b.ecr.filter((e) => e.src === 'vstock:2026').map((e) => [e.j, e.date, e.lib, e.piece, lines(e)]),
    [['OD', '2026-12-31', 'Variation des stocks 2026', 'INV-2026', [['3122', 500, 0], ['6124', 0, 500]]]]);

  const vide = await openBooks(t, browser, { state: annee((d) => { d.articles.length = 0; }), hash: 'inventaire' });
  await button(main(vide), "Variation de stock de fin d'exercice").click();
  assert.equal(await message(vide, dialog(vide, 'Confirmation'), 'Comptabiliser'), 'Aucune variation à passer.');
  assert.deepEqual((await books(vide)).ecr.filter((e) => e.src.startsWith('vstock')), []);
  assert.deepEqual([...faults(page), ...faults(vide)], []);
});

test('a closing refused half-way leaves no entry, the year open and the view on it', async (t) => {
  // A balance on class 8 is neither closed nor carried forward: the opening entry is unbalanced.
  const state = annee((d) => {
    post('OD', '2026-09-30', 'Engagement', '', [{ c: '8000', d: 100 }, { c: '5141', cr: 100 }]);
    d.immos.length = 0;
  });
  const page = await openBooks(t, browser, { state, hash: 'cloture', day: YEAR_ENDED });
  const avant = await stored(page);
  await button(main(page), "Clôturer l'exercice 2026").click();
  assert.equal(await message(page, dialog(page, 'Confirmation'), 'Clôturer'), 'Écriture déséquilibrée. Écart de -100,00 DH.');
  assert.equal(await stored(page), avant);
  assert.equal(await subtitleOf(page), 'Exercice 2026');
  // Tried again, it is refused the same way and still leaves nothing.
  await button(main(page), "Clôturer l'exercice 2026").click();
  assert.equal(await message(page, dialog(page, 'Confirmation'), 'Clôturer'), 'Écriture déséquilibrée. Écart de -100,00 DH.');
  assert.equal(await stored(page), avant);
  assert.deepEqual(faults(page, ['Écriture déséquilibrée']), []);
});

test('a year still running is refused without a question, and the fiscal year is never set back to a closed one', async (t) => {
  const page = await openBooks(t, browser, { state: annee((d) => { d.immos.length = 0; }), hash: 'cloture', day: '2026-12-30' });
  const avant = await stored(page);
  assert.equal(await message(page, main(page), "Clôturer l'exercice 2026"), "L'exercice 2026 n'est pas terminé.");
  assert.equal(await dialog(page, 'Confirmation').count(), 0);
  assert.equal(await stored(page), avant);

  // Once it has ended, 2026 is closed after one confirmation; 2027 has only begun.
  await page.clock.setFixedTime(new Date('2027-01-04T10:00:00'));
  await button(main(page), "Clôturer l'exercice 2026").click();
  await eventually(async () => assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Clôturer'));
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await subtitleOf(page), "Exercice 2027 · exercices clôturés jusqu'au 31/12/2026"));
  const apres = await stored(page);
  assert.equal(await message(page, main(page), "Clôturer l'exercice 2027"), "L'exercice 2027 n'est pas terminé.");
  assert.equal(await dialog(page, 'Confirmation').count(), 0);
  assert.equal(await stored(page), apres);

  // The company settings keep the fiscal year after the closing date.
  await openView(page, 'Fiche société');
  const exercice = main(page).getByLabel('Exercice en cours', { exact: true });
  const clos = (y) => `L'exercice ${y} est déjà clôturé : choisissez un exercice après le 31/12/2026.`;
  for (const tape of ['2026', '2025']) {
    await clearToast(page);
    await typeIn(exercice, tape);
    await page.keyboard.press('Enter');
    assert.equal(await toastText(page), clos(tape), tape);
    assert.deepEqual([await exercice.getAttribute('aria-invalid'), await exercice.evaluate((el) => el === document.activeElement)], ['true', true], tape);
    assert.equal(await stored(page), apres, tape);
  }
  // Emptied, it is the calendar year, 2027, which is open.
  await clearToast(page);
  await typeIn(exercice, '');
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), 'Société enregistrée.');
  const state = await storedState(page);
  assert.deepEqual(state.companies.map((c) => [c.cloture, c.exercice]), [['2026-12-31', 0]]);
  await openView(page, 'Clôture et IS');
  assert.equal(await subtitleOf(page), "Exercice 2027 · exercices clôturés jusqu'au 31/12/2026");
  assert.deepEqual(faults(page, ["n'est pas terminé", 'est déjà clôturé']), []);
});

// 2026 opened with a capital of 100 000, closed on a profit of 10 000 now awaiting its appropriation in 1181.
const close = () => company((d, soc) => {
  post('AN', '2026-01-01', 'À-nouveaux 2026', 'AN-2026', [{ c: '5141', d: 100000 }, { c: '1111', cr: 100000 }], 'an:2026');
  post('OD', '2026-06-30', 'Opérations', '', [{ c: '5141', d: 30000 }, { c: '7124', cr: 30000 }, { c: '6126', d: 20000 }, { c: '5141', cr: 20000 }]);
  post('CL', '2026-12-31', "Clôture de l'exercice 2026", 'CLOT-2026', [{ c: '7124', d: 30000 }, { c: '6126', cr: 20000 }, { c: '1191', cr: 10000 }], 'clot:2026');
  post('AN', '2027-01-01', "À-nouveaux 2027 (résultat 2026 en instance d'affectation)", 'AN-2027',
    [{ c: '1111', cr: 100000 }, { c: '1181', cr: 10000 }, { c: '5141', d: 110000 }], 'an:2027');
  Object.assign(soc, { cloture: '2026-12-31', exercice: 2027 });
});

test('the result of the closed year is appropriated as typed, refused while the amounts miss the result, then posted again', async (t) => {
  const page = await openBooks(t, browser, { state: close(), hash: 'cloture', day: YEAR_ENDED });
  const aff = card(page, 'Affectation du résultat 2026');
  assert.equal(await aff.locator('p').first().textContent(),
    "Bénéfice de 10 000,00 DH en instance d'affectation (1181). Capital 100 000,00 DH · réserve légale 0,00 DH, à porter jusqu'à 10 000,00 DH.");
  const reserve = aff.getByLabel('Réserve légale (1140)', { exact: true });
  const dividendes = aff.getByLabel('Dividendes (4465)', { exact: true });
  const report = aff.getByLabel('Report à nouveau (1161, 1169 si négatif)', { exact: true });
  const shown = () => Promise.all([reserve, dividendes, report].map((f) => f.inputValue()));
  assert.deepEqual(await shown(), ['500', '', '9500'], 'a twentieth of the profit to the legal reserve, the rest carried forward');
  const posted = async () => (await books(page)).ecr.filter((e) => e.src === 'affect:2026');

  // The dividends typed, the rest left as proposed: the three no longer make the result.
  await dividendes.focus();
  await page.keyboard.type('6 000');
  await page.keyboard.press('Tab');
  assert.equal(await message(page, aff, "Passer l'écriture d'affectation"),
    'Réserve légale, dividendes et report à nouveau font 16 000,00 DH : ils doivent totaliser le résultat de 10 000,00 DH.');
  assert.equal(await report.getAttribute('aria-invalid'), 'true');
  await eventually(async () => assert.equal(await report.evaluate((el) => el === document.activeElement), true));
  assert.deepEqual(await posted(), []);

  // Typed in the field marked, then posted at once.
  await page.keyboard.press('Control+A');
  await page.keyboard.type('3 500');
  await button(aff, "Passer l'écriture d'affectation").click();
  const question = dialog(page, 'Confirmation');
  assert.equal(await question.locator('p').textContent(),
    "Passer l'affectation du résultat 2026 au 01/01/2027 : réserve légale 500,00 DH, dividendes 6 000,00 DH, report à nouveau 3 500,00 DH ?");
  assert.equal(await message(page, question, 'Comptabiliser'), 'Affectation du résultat 2026 comptabilisée.');
  await eventually(async () => assert.equal(await button(aff, "Repasser l'écriture d'affectation").count(), 1));
  assert.deepEqual(await shown(), ['500', '6000', '3500']);
  let b = await books(page);
  const [e] = await posted();
  assert.deepEqual([e.j, e.date, e.lib, e.piece, lines(e)], ['OD', '2027-01-01', 'Affectation du résultat 2026', 'AFF-2026',
    [['1181', 10000, 0], ['1140', 0, 500], ['4465', 0, 6000], ['1161', 0, 3500]]]);
  assert.deepEqual(b.comptes.filter((c) => c.c === '4465'), [{ c: '4465', l: 'Associés, dividendes à payer' }]);

  // Posted again without dividends: one entry, in place of the first.
  await typeIn(dividendes, '');
  await typeIn(report, '9 500');
  await button(aff, "Repasser l'écriture d'affectation").click();
  assert.equal(await message(page, dialog(page, 'Confirmation'), 'Comptabiliser'), 'Affectation du résultat 2026 comptabilisée.');
  await eventually(async () => assert.deepEqual((await posted()).map(lines), [[['1181', 10000, 0], ['1140', 0, 500], ['1161', 0, 9500]]]));
  assert.deepEqual(await shown(), ['500', '', '9500']);
  b = await books(page);
  assert.equal(b.ecr.filter((x) => x.src === 'an:2027').length, 1, 'the opening entry stays');
  assert.deepEqual(faults(page, ['font 16 000,00 DH']), []);
});
