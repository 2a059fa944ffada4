// The tax review workspace as a preparer uses it: an add-back typed in moves the estimate,
// unticks the confirmation and adds its review point; negative and unreadable amounts refused,
// the signed correction kept; the instalments from the reference; both files; the withholding
// simulator; the reference links; a year outside the 2026 scale. Then the annual IR review card
// and the 2027 simulator the workspace shows: the worked example's difference of 1.00 and an
// employee without twelve payslips, the card's file, the simulator's live result, its refusals
// and its link.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { stored, storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { typeIn, openView, main, field } from './steps.js';
import { company, post, openBooks, companyOf, faults, button, rowsOf } from './books-helpers.js';
import { D } from '../../page/frame/state.js';
import { fiscal } from '../../page/tax/corporate-tax.js';
import { enregistrerSal, calculerMois } from '../../page/payroll/payslips.js';
import { LIENS } from '../../page/frame/links.js';

const browser = sharedBrowser();

const MONTANT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
const NEGATIF = 'Montant négatif interdit.';
const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const reviewCard = (page) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: /^Revue des pièces · / }) });
const taxFile = async (page, y = 2026) => companyOf(await storedState(page)).fiscalite?.[y];
const focused = (locator) => locator.evaluate((el) => el === document.activeElement);

// What a button of `scope` downloads: the file's name and text.
async function download(page, scope, label) {
  const [file] = await Promise.all([page.waitForEvent('download'), button(scope, label).click()]);
  const name = file.suggestedFilename();
  await button(dialog(page, `Exporter « ${name} »`), 'Fermer').click();
  return { name, lines: (await readFile(await file.path(), 'utf8')).split('\r\n') };
}

// A company of 2026 whose identity is complete and whose tax file is confirmed, with a reference
// of 0: 120 000 of goods sold and 70 000 bought, so a result of 50 000 and a CM base of 120 000.
const confirmed = (fill = () => {}) => company((d, soc) => {
  Object.assign(soc, { nom: 'Atlas Conseil', ice: '001525278000075', if_: '40123456', patente: '35512345', adresse: '5 rue Allal Ben Abdellah' });
  post('OD', '2026-06-30', 'Ventes', '', [{ c: '5141', d: 120000 }, { c: '7111', cr: 120000 }]);
  post('OD', '2026-06-30', 'Achats', '', [{ c: '6111', d: 70000 }, { c: '5141', cr: 70000 }]);
  Object.assign(fiscal(2026), { confirm: true, reference: 0, rasOk: true });
  fill(d, soc);
});

const estimate = (rf, assiette, is, solde = is) => [
  ['Résultat fiscal avant arrondi', rf], ['Base IS arrondie', assiette], ['IS calculé à 20 %', is], ['Base CM ajustée', '120 000,00'],
  ['Cotisation minimale', '3 000,00'], ['IS annuel avant imputation', is], ['Acomptes versés', '0,00'], ['Retenues IS imputables', '0,00'],
  ['Solde IS estimé', solde], ['Solidarité hors IS · 0 %', '0,00'],
];

test('an add-back typed in moves the estimate, unticks the confirmation and adds its point; ticked again, the point goes', async (t) => {
  const page = await openBooks(t, browser, { state: confirmed(), hash: 'fiscal' });
  assert.equal(await main(page).locator('h1').textContent(), 'Fiscalité Maroc · 2026');
  assert.equal(await main(page).locator('.head p').textContent(), 'Dossier préparatoire · société de droit commun · exercice civil');
  assert.deepEqual(await main(page).locator('.head button').allTextContents(),
    ['Simuler l’IR 2027', 'Simuler les retenues', 'Clôture et IS', 'Contrôles (CSV)']);
  assert.equal(await main(page).getByText('Exercice hors barème 2026', { exact: false }).count(), 0);
  const estimation = card(page, 'Estimation annuelle');
  assert.deepEqual(await rowsOf(estimation), estimate('50 000,00', '50 000,00', '10 000,00'));
  const review = reviewCard(page);
  assert.equal(await review.locator('h3').textContent(), 'Revue des pièces · 0 point(s)');
  assert.equal(await review.locator('.empty').textContent(), 'Aucune alerte automatisée. Une revue humaine reste nécessaire.');
  const confirm = field(review, 'Régime, base CM et retraitements revus pour cet exercice');
  assert.equal(await confirm.isChecked(), true);

  const passage = card(page, 'Passage du résultat comptable au fiscal');
  const reint = field(passage, 'Réintégrations');
  assert.deepEqual([await reint.getAttribute('type'), await reint.getAttribute('inputmode')], ['text', 'decimal']);
  await reint.focus();
  await page.keyboard.type('1 500,50');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual(await rowsOf(estimation), estimate('51 500,50', '51 510,00', '10 302,00')));
  assert.deepEqual(await taxFile(page), { confirm: false, reference: 0, rasOk: true, reint: 1500.5 });
  assert.equal(await confirm.isChecked(), false);
  assert.equal(await review.locator('h3').textContent(), 'Revue des pièces · 1 point(s)');
  assert.deepEqual(await rowsOf(review), [['IS', '2026', 'Confirmer le régime, la base de cotisation minimale, les reports, déductions et réintégrations.']]);
  // The redraw gives the focus back to the next field, and the typed amount shows as stored.
  assert.equal(await focused(field(passage, 'Déductions et reports admis')), true);
  assert.equal(await reint.inputValue(), '1500,5');

  const points = await download(page, main(page).locator('.head'), 'Contrôles (CSV)');
  assert.equal(points.name, 'Revue-fiscale-2026.csv');
  assert.deepEqual(points.lines, ['\uFEFFDomaine;Pièce ou période;Point à vérifier',
    'IS;2026;Confirmer le régime, la base de cotisation minimale, les reports, déductions et réintégrations.']);
  const figures = await download(page, estimation, 'Export Excel (CSV)');
  assert.equal(figures.name, 'Estimation-IS-2026.csv');
  assert.deepEqual(figures.lines.slice(0, 4), ['\uFEFFRubrique;Montant en DH', 'Résultat fiscal avant arrondi;51 500,50',
    'Base IS arrondie;51 510,00', 'IS calculé à 20 %;10 302,00']);

  await confirm.click();
  await eventually(async () => assert.equal(await review.locator('h3').textContent(), 'Revue des pièces · 0 point(s)'));
  assert.equal((await taxFile(page)).confirm, true);
  // A box that shapes the bases unticks the confirmation too.
  await field(passage, 'Exonération de CM sur tout l’exercice, justificatifs vérifiés').check();
  await eventually(async () => assert.deepEqual(await rowsOf(review), [
    ['CM', '2026', 'Justifier la période d’exonération et vérifier toute fin en cours d’exercice.'],
    ['IS', '2026', 'Confirmer le régime, la base de cotisation minimale, les reports, déductions et réintégrations.'],
  ]));
  assert.deepEqual(await taxFile(page), { confirm: false, reference: 0, rasOk: true, reint: 1500.5, exo: true });
  assert.deepEqual((await rowsOf(estimation))[4], ['Cotisation minimale', '0,00']);
  assert.deepEqual(faults(page), []);
});

test('a negative or unreadable amount is refused and nothing is stored; the correction of the CM base may be negative; an emptied field stores an empty text', async (t) => {
  const page = await openBooks(t, browser, { state: confirmed(), hash: 'fiscal' });
  const passage = card(page, 'Passage du résultat comptable au fiscal');
  const deduc = field(passage, 'Déductions et reports admis');
  const avant = await stored(page);
  for (const [typed, refus] of [['-200', NEGATIF], ['12a', MONTANT]]) {
    await clearToast(page);
    await typeIn(deduc, typed);
    await page.keyboard.press('Tab');
    assert.equal(await toastText(page), refus, typed);
    assert.deepEqual([await deduc.inputValue(), await deduc.getAttribute('aria-invalid')], [typed, 'true'], typed);
    assert.equal(await stored(page), avant, typed);
  }
  const corr = field(passage, 'Correction signée de la base CM');
  await typeIn(corr, '-20 000');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual((await rowsOf(card(page, 'Estimation annuelle')))[3], ['Base CM ajustée', '100 000,00']));
  assert.deepEqual(await taxFile(page), { confirm: false, reference: 0, rasOk: true, corr: -20000 });
  await typeIn(corr, '');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual(await taxFile(page), { confirm: false, reference: 0, rasOk: true, corr: '' }));
  assert.deepEqual(faults(page, [NEGATIF, MONTANT]), []);
});

test('the instalments follow the reference typed in, the minimum case and the instalments paid; an emptied reference is a point', async (t) => {
  const page = await openBooks(t, browser, { state: confirmed(), hash: 'fiscal' });
  const card_ = card(page, 'Acomptes et retenues');
  const reference = field(card_, 'IS de référence retenu pour les acomptes');
  // A reference of 0 shows as 0 and gives a schedule of nothing.
  assert.equal(await reference.inputValue(), '0');
  assert.deepEqual((await rowsOf(card_))[0], ['mars', '0,00 DH', '0,00 DH']);
  await typeIn(reference, '201001');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual((await rowsOf(card_))[3], ['décembre', '50 251,00 DH', '0,00 DH']));
  await typeIn(field(card_, 'Acompte 1 versé'), '12 000');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.deepEqual((await rowsOf(card_))[0], ['mars', '50 251,00 DH', '12 000,00 DH']));
  await field(card_, 'Cas du minimum légal de 3 000 DH en un versement').check();
  await eventually(async () => assert.deepEqual((await rowsOf(card_)).map((r) => r[1]), ['3 000,00 DH', '0,00 DH', '0,00 DH', '0,00 DH']));
  await field(card_, 'Cas du minimum légal de 3 000 DH en un versement').uncheck();
  await typeIn(reference, '');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal(await card_.locator('.empty').textContent(), 'Renseignez la référence pour obtenir les échéances indicatives.'));
  assert.deepEqual(await rowsOf(reviewCard(page)), [['IS', '2026', 'Impôt de référence à renseigner ou première année à vérifier.']]);
  assert.deepEqual(await taxFile(page), { confirm: true, reference: '', rasOk: true, a1: 12000, minimum: false });
  assert.deepEqual((await rowsOf(card(page, 'Estimation annuelle')))[6], ['Acomptes versés', '12 000,00']);
  assert.deepEqual(faults(page), []);
});

test('the withholding simulator answers as the amounts are typed and the rates picked; empty is 0, a text that is no amount says so', async (t) => {
  const page = await openBooks(t, browser, { state: confirmed(), hash: 'fiscal' });
  const avant = await stored(page);
  await button(main(page), 'Simuler les retenues').click();
  const dlg = dialog(page, 'Simulation de retenues');
  assert.equal(await dlg.locator('p').first().textContent(), 'Indiquez uniquement les taux confirmés pour cette opération. Pas de comptabilisation automatique.');
  const result = dlg.locator('output');
  assert.equal(await result.textContent(), 'IS retenu · 0,00 DH | TVA retenue · 0,00 DH | Net versé · 0,00 DH');
  assert.deepEqual(await dlg.getByRole('combobox', { name: 'Retenue sur TVA' }).locator('option').allTextContents(), ['Aucune', '75 %', '100 %']);
  await typeIn(field(dlg, 'Honoraires HT'), '10 000');
  await typeIn(field(dlg, 'TVA facturée'), '2000');
  assert.equal(await result.textContent(), 'IS retenu · 0,00 DH | TVA retenue · 0,00 DH | Net versé · 12 000,00 DH');
  await dlg.getByRole('combobox', { name: 'Retenue IS sur HT' }).selectOption({ label: '5 %' });
  await dlg.getByRole('combobox', { name: 'Retenue sur TVA' }).selectOption({ label: '75 %' });
  assert.equal(await result.textContent(), 'IS retenu · 500,00 DH | TVA retenue · 1 500,00 DH | Net versé · 10 000,00 DH');
  await typeIn(field(dlg, 'TVA facturée'), '');
  assert.equal(await result.textContent(), 'IS retenu · 500,00 DH | TVA retenue · 0,00 DH | Net versé · 9 500,00 DH');
  await typeIn(field(dlg, 'Honoraires HT'), '10 000 DH');
  assert.equal(await result.textContent(), MONTANT);
  assert.equal(await field(dlg, 'Honoraires HT').getAttribute('aria-invalid'), 'true');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  assert.equal(await result.textContent(), 'IS retenu · 500,00 DH | TVA retenue · 0,00 DH | Net versé · 9 500,00 DH');
  assert.equal(await field(dlg, 'Honoraires HT').getAttribute('aria-invalid'), null);
  assert.deepEqual(await dlg.locator('.acts button').allTextContents(), ['Fermer']);
  await button(dlg, 'Fermer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  assert.equal(await stored(page), avant);
  assert.deepEqual(faults(page), []);
});

test('the references open the two documents in a new tab; the closing view leads here and back; a year outside the 2026 scale is warned', async (t) => {
  const page = await openBooks(t, browser, { state: confirmed((d, soc) => { soc.exercice = 2027; }), hash: 'fiscal' });
  const refs = card(page, 'Références et limites');
  assert.match(await refs.locator('p').first().textContent(), /^CGI 2026 · articles 11, 19, 59, 73 à 75, .* L’historique des pièces reste inchangé\.$/);
  assert.match(await refs.locator('p').nth(1).textContent(), /^Consulter le CGI 2026 · Mesures fiscales 2026$/);
  for (const [name, href] of [['Consulter le CGI 2026', LIENS.cgi2026], ['Mesures fiscales 2026', LIENS.mesures2026]]) {
    const link = refs.getByRole('link', { name, exact: true });
    assert.deepEqual([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')], [href, '_blank', 'noopener noreferrer']);
    assert.match(href, /^https:\/\//);
  }
  assert.equal(await main(page).locator('h1').textContent(), 'Fiscalité Maroc · 2027');
  assert.equal(await main(page).locator('.card b').first().textContent(), 'Exercice hors barème 2026. Ne pas utiliser les estimations pour déclarer.');
  // The 2026 tax file is not this year's: 2027 is reviewed from an empty one, with the 2026 rules.
  assert.deepEqual((await rowsOf(reviewCard(page))).map((r) => r.slice(0, 2)),
    [['Règles 2027', '2027'], ['Périmètre', '2027'], ['IS', '2027'], ['IS', '2027'], ['Retenues', '2027']]);
  assert.deepEqual((await rowsOf(card(page, 'Estimation annuelle')))[0], ['Résultat fiscal avant arrondi', '0,00']);

  await button(main(page), 'Clôture et IS').click();
  await eventually(async () => assert.equal(await page.title(), 'Clôture et IS · Varnok Compta'));
  await main(page).getByRole('link', { name: 'Revoir les paramètres et acomptes' }).click();
  await eventually(async () => assert.equal(await page.title(), 'Fiscalité Maroc · Varnok Compta'));
  await openView(page, 'Tableau de bord');
  await button(main(page), 'Fiscalité Maroc').click();
  await eventually(async () => assert.equal(await main(page).locator('h1').textContent(), 'Fiscalité Maroc · 2027'));
  assert.deepEqual(faults(page), []);
});

// --- The annual IR review card and the 2027 simulator -------------------------------------------

const FICHE = {
  mat: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '2025-06-01', salaire: 0, situation: 'Célibataire', enfants: 0, chargesIR: '0',
  transport: 0, prime: 0, rib: '', statut: 'Actif',
};
const annee = () => company(() => {
  const [, b] = [{ nom: 'Amina Alaoui', salaire: 8000, chargesIR: '2' }, { nom: 'Brahim Bennani', salaire: 5000 }]
    .map((s) => enregistrerSal(null, { ...FICHE, ...s }));
  for (let m = 1; m <= 12; m++) calculerMois(`2026-${String(m).padStart(2, '0')}`, { [b.id]: m === 12 ? undefined : {} });
  D().bull = D().bull.filter((x) => !(x.sid === b.id && x.mois === '2026-12'));
});
const irCard = (page) => card(page, 'Contrôle annuel de l’IR salarial');

test('the review of 2026: the worked example is 1.00 short, an employee with 11 payslips gets no estimate; its file', async (t) => {
  const page = await openBooks(t, browser, { state: annee(), hash: 'fiscal' });
  const ir = irCard(page);
  assert.match(await ir.locator('p').textContent(), /^Simulation pour douze bulletins distincts en 2026 ou 2027, régime général/);
  const state = await storedState(page);
  const brahim = state.data[state.cur].sal[1].id;
  const withheld = state.data[state.cur].bull.filter((b) => b.sid === brahim).reduce((n, b) => n + b.ir, 0);
  const shown = String(Math.round(withheld * 100) / 100).replace('.', ',');
  assert.deepEqual(await rowsOf(ir), [['Amina Alaoui', '12', '66610', '2121', '2122', '1'], ['Brahim Bennani', '11', '', shown, '', '']]);
  const { name, lines } = await download(page, ir, 'Export Excel (CSV)');
  assert.equal(name, 'IR-annuel-2026.csv');
  assert.deepEqual(lines, ['\uFEFFSalarié;Mois;Base;IR prélevé;Estimation annuelle;Écart', 'Amina Alaoui;12;66610;2121;2122;1', `Brahim Bennani;11;;${shown};;`]);
  assert.deepEqual(faults(page), []);
});

test('the simulator answers as the income and the dependants are typed, refuses what it cannot take, and links to the bulletin', async (t) => {
  const page = await openBooks(t, browser, { state: annee(), hash: 'fiscal' });
  await button(main(page), 'Simuler l’IR 2027').click();
  const dlg = dialog(page, 'IR 2027 · barème de droit commun');
  const result = dlg.locator('output');
  assert.equal(await result.getAttribute('aria-live'), 'polite');
  assert.equal(await result.textContent(), 'IR avant réduction : 0,00 DH · Réduction : 0,00 DH · IR estimé : 0,00 DH');
  assert.equal(await dlg.getByText('Les règles 2027 sont une simulation, à vérifier avec la loi de finances 2027 publiée.', { exact: true }).count(), 1);
  const link = dlg.getByRole('link', { name: 'Bulletin officiel · p. 9554' });
  assert.deepEqual([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')],
    [`${LIENS.bo2027}#page=26`, '_blank', 'noopener noreferrer']);
  const base = dlg.getByLabel('Revenu net imposable annuel (DH)', { exact: true });
  const pers = dlg.getByLabel('Personnes à charge justifiées (0–6)', { exact: true });
  const cases = [
    ['100 000', '2', 'IR avant réduction : 6 000,00 DH · Réduction : 1 400,00 DH · IR estimé : 4 600,00 DH'],
    ['100000', '1,5', 'Indiquez de 0 à 6 personnes à charge justifiées.'],
    ['-5', '7', 'Indiquez de 0 à 6 personnes à charge justifiées.'],
    ['-5', '0', 'Revenu net imposable annuel invalide.'],
    ['12a', '0', 'Revenu net imposable annuel invalide.'],
    ['', '', 'IR avant réduction : 0,00 DH · Réduction : 0,00 DH · IR estimé : 0,00 DH'],
  ];
  for (const [b, p, shown] of cases) {
    await typeIn(base, b);
    await typeIn(pers, p);
    assert.equal(await result.textContent(), shown, `${b} / ${p}`);
  }
  assert.equal(await dlg.count(), 1);
  assert.deepEqual(await dlg.locator('.acts button').allTextContents(), ['Fermer']);
  await button(dlg, 'Fermer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  assert.deepEqual(faults(page), []);
});
