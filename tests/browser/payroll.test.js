// Payroll as a small company runs it: an employee registered with the keyboard, a month prepared
// with its absences and overtime typed in, its payslip read in the table and printed, the month
// posted and its salaries paid, then refused for a new calculation; a month of 2027 prepared and
// printed but never posted; typing that cannot be read; a refusal of the books that leaves the
// month as it was; the register's refusals and export; phone and desktop widths.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually } from './harness.js';
import { openView, keyDate, keyMonth } from './steps.js';
import { company, openBooks, companyOf, faults, subtitleOf, button, rowsOf, footOf, exportCsv, printA4 } from './books-helpers.js';
import { today } from '../../page/frame/values.js';
import { D, S } from '../../page/frame/state.js';
import { anciennete, APRES_2027 } from '../../page/payroll/payroll.js';
import { congesRestants, joursTexte } from '../../page/payroll/leave.js';
import { enregistrerSal, calculerMois, comptabiliserPaie, bulletinsDuMois } from '../../page/payroll/payslips.js';

let browser;
const dir = mkdtempSync(join(tmpdir(), 'paie-'));
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const books = async (page) => companyOf(await storedState(page));
const field = (scope, label) => scope.getByLabel(label, { exact: true });
const listBox = (scope, label) => scope.getByRole('combobox', { name: label, exact: true });
// The register's leave left of an employee hired on that day, with no leave taken.
const leaveLeft = (embauche) => joursTexte(congesRestants({ embauche }));
const closed = (dlg) => eventually(async () => assert.equal(await dlg.count(), 0));
const SIMULATION = 'Paie 2027 en simulation : pas d’écriture ni de règlement automatique dans cette version.';
const DEJA_PAYE = 'Paiement déjà comptabilisé. Vérifiez les régularisations avant toute reprise.';

// Empties a field and types into it as a user does.
async function typeIn(input, text) {
  const page = input.page();
  await input.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

// The message a click brings.
async function press(page, name, scope = main(page)) {
  await clearToast(page);
  await button(scope, name).click();
  return eventually(() => toastText(page));
}

// A company with the given employees (form values) and the pay month shown; `fill` prepares more.
const FICHE = {
  mat: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '', salaire: 0, situation: 'Célibataire', enfants: 0, chargesIR: '0',
  transport: 0, prime: 0, rib: '', statut: 'Actif',
};
const AMINA = {
  ...FICHE, mat: 'M001', nom: 'Amina Alaoui', cin: 'BE123456', cnss: '123456789', poste: 'Comptable', embauche: '2020-09-01',
  salaire: 9000, transport: 600, prime: 300, chargesIR: '3',
};
const withStaff = (salaries, mois, fill = () => {}) => company((d, soc) => {
  Object.assign(soc, { nom: 'Atlas Négoce', adresse: '45 boulevard Zerktouni', ville: 'Casablanca', cnss: '9876543', if_: '40123456' });
  const faits = salaries.map((s) => enregistrerSal(null, { ...FICHE, ...s }));
  S.prefs.mP = mois;
  fill(faits, d, soc);
});

// The note under the table, for a month of a given year's rules.
const note = (frais, parPersonne) => 'Estimation à valider avant émission du bulletin. Calcul : CNSS 4,48 % (plafond 6 000,00 DH), AMO 2,26 %, '
  + `${frais}, réduction par personne à charge de ${parPersonne} DH par an (6 au plus). Confirmez les charges éligibles avant calcul. `
  + "À défaut, estimation selon la situation familiale. Régularisation annuelle à vérifier, prime d'ancienneté légale. "
  + 'Vérifiez avec votre comptable avant la première paie réelle.';
const NOTE_2026 = note('frais professionnels 35 % ou 25 %, estimation mensuelle', 600);
const noteShown = (page) => main(page).locator('p.small').textContent();

// The worked example of the pay calculation: June 2026 of an employee at 9000.
const JUIN = ['Amina Alaoui', '10 769,74', '500,90', '510,42', '8 758,42', '12 552,21'];

// The print preview's document, then the same printed on A4 paper, as text.
async function printPayslip(page, name) {
  return printA4(page, join(dir, `${name}.pdf`));
}
// A printed line: its words in order, whatever the blanks between them.
const printed = (line) => new RegExp(line.split(' ').map((w) => w.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('\\s+'));
const SCREEN = ['Fermer', 'Imprimer', 'Recalculer', 'Comptabiliser', 'Varnok', 'Estimation à valider', 'Mois'];

test('an employee registered with the keyboard, his month prepared with absences and overtime typed, printed, posted and paid, then closed to a new calculation', async (t) => {
  const page = await openBooks(t, browser, { state: withStaff([], '2025-11'), hash: 'tableau' });
  await openView(page, 'Salariés');
  assert.equal(await subtitleOf(page), '0 salarié(s) actif(s)');
  await button(main(page), 'Nouveau salarié').click();
  const form = dialog(page, 'Nouveau salarié');
  assert.deepEqual(await form.locator('label > span').allTextContents(), [
    'Matricule', 'Nom et prénom', 'CIN', 'N° CNSS', 'Poste', 'Contrat', "Date d'embauche", 'Salaire de base mensuel', 'Situation familiale',
    'Enfants à charge', 'Personnes à charge IR justifiées, conjoint inclus', 'Indemnité de transport', 'Prime fixe mensuelle', 'RIB', 'Statut',
  ]);
  const shown = (label) => field(form, label).inputValue();
  assert.deepEqual([await shown('Matricule'), await listBox(form, 'Contrat').inputValue(), await shown("Date d'embauche"), await listBox(form, 'Statut').inputValue()], ['M001', 'CDI', today(), 'Actif']);
  assert.deepEqual(await listBox(form, 'Personnes à charge IR justifiées, conjoint inclus').locator('option').allTextContents(),
    ['À confirmer', '0', '1', '2', '3', '4', '5', '6']);
  assert.equal(await listBox(form, 'Personnes à charge IR justifiées, conjoint inclus').inputValue(), '');
  await field(form, 'Nom et prénom').pressSequentially('Amina Alaoui');
  await field(form, 'CIN').pressSequentially('BE123456');
  await field(form, 'N° CNSS').pressSequentially('123456789');
  await field(form, 'Poste').pressSequentially('Comptable');
  await keyDate(field(form, "Date d'embauche"), '2020-09-01');
  await typeIn(field(form, 'Salaire de base mensuel'), '9 000');
  await listBox(form, 'Situation familiale').selectOption('Marié(e)');
  await typeIn(field(form, 'Enfants à charge'), '2');
  await listBox(form, 'Personnes à charge IR justifiées, conjoint inclus').selectOption('3');
  await typeIn(field(form, 'Indemnité de transport'), '600');
  await typeIn(field(form, 'Prime fixe mensuelle'), '300,00');
  await button(form, 'Enregistrer').click();
  await closed(form);
  const [s] = (await books(page)).sal;
  assert.deepEqual([s.mat, s.nom, s.embauche, s.salaire, s.situation, s.enfants, s.chargesIR, s.transport, s.prime, s.actif],
    ['M001', 'Amina Alaoui', '2020-09-01', 9000, 'Marié(e)', 2, '3', 600, 300, true]);
  assert.equal(await subtitleOf(page), '1 salarié(s) actif(s)');
  const seniority = `${anciennete('2020-09-01', today().slice(0, 7))} %`;
  assert.deepEqual(await rowsOf(main(page)), [['M001', 'Amina Alaoui', 'Comptable', '01/09/2020', seniority, '9 000,00', leaveLeft('2020-09-01'), '']]);

  await openView(page, 'Bulletins de paie');
  await keyMonth(field(main(page), 'Mois'), '2026-06');
  await eventually(async () => assert.equal(await subtitleOf(page), 'juin 2026 · 0 bulletin(s)'));
  assert.equal((await storedState(page)).prefs.mP, '2026-06');
  assert.equal(await main(page).locator('.empty').textContent(), 'Pas encore de bulletins pour ce mois. Cliquez sur « Préparer la paie du mois ».');
  assert.deepEqual(await main(page).locator('.head button').allTextContents(), ['Préparer la paie du mois']);
  assert.equal(await noteShown(page), NOTE_2026);

  await button(main(page), 'Préparer la paie du mois').click();
  const vars = dialog(page, 'Variables du mois 2026-06');
  assert.equal(await vars.locator('p').first().textContent(), 'Saisissez les éléments variables (laisser 0 sinon).');
  const item = (label) => vars.getByLabel(`${label}, Amina Alaoui`, { exact: true });
  assert.deepEqual(await vars.locator('input').evaluateAll((els) => els.map((el) => [el.type, el.inputMode, el.value])), Array(6).fill(['text', 'decimal', '0']));
  for (const [label, text] of [["Jours d'absence", '2'], ['H. sup. 25 %', '5'], ['H. sup. 100 %', '2'], ['Prime du mois', '200'], ['Avance à déduire', '1 000']]) {
    await typeIn(item(label), text);
  }
  assert.equal(await press(page, 'Calculer les bulletins', vars), 'Bulletins calculés.');
  await closed(vars);
  assert.equal(await subtitleOf(page), 'juin 2026 · 1 bulletin(s)');
  assert.deepEqual(await rowsOf(main(page)), [JUIN]);
  assert.deepEqual(await footOf(main(page)), [['Total', ...JUIN.slice(1)]]);
  assert.deepEqual(await main(page).locator('.head button').allTextContents(), ['Recalculer le mois', 'Comptabiliser', 'Virer les salaires']);
  const [b] = (await books(page)).bull;
  assert.deepEqual([b.mois, b.sid, b.jAbs, b.hs, b.hs50, b.hs100, b.prime, b.avance, b.net], ['2026-06', s.id, 2, 5, 0, 2, 500, 1000, 8758.42]);

  // The payslip, on screen and on paper.
  await main(page).locator('tbody tr').first().click();
  const { preview, pages, outside } = await printPayslip(page, 'juin');
  assert.equal(await preview.locator('.doc h1').textContent(), 'Bulletin de paie');
  assert.deepEqual(await preview.locator('.doc .to > *').allTextContents(), [
    'Amina Alaoui', 'Matricule M001 · Comptable', 'CIN BE123456 · CNSS 123456789', 'Embauche 01/09/2020 · Marié(e), 2 enfant(s)',
  ]);
  assert.deepEqual(await rowsOf(preview), [
    ['Salaire de base', '9 000,00', '', '9 000,00', ''],
    ['Absences (2 j)', '9 000,00', '1/26', '', '692,31'],
    ['Heures supplémentaires (5 h à +25 %, 2 h à +100 %)', '', '', '482,98', ''],
    ["Prime d'ancienneté", '8 790,67', '10 %', '879,07', ''],
    ['Primes', '', '', '500,00', ''],
    ['Indemnité de transport', '', '', '600,00', ''],
    ['Salaire brut', '', '', '10 769,74', ''],
    ['CNSS prestations sociales', '6 000,00', '4,48 %', '', '268,80'],
    ['AMO', '10 269,74', '2,26 %', '', '232,10'],
    ['Frais professionnels (déduits de la base IR)', '10 269,74', '', '', '(2 567,44)'],
    ['Impôt sur le revenu', '7 201,40', '', '', '510,42'],
    ['Avance sur salaire', '', '', '', '1 000,00'],
  ]);
  assert.equal(pages.length, 1, 'one page');
  const [text] = pages;
  for (const line of [
    'Atlas Négoce', 'Bulletin de paie', 'Période : juin 2026', 'CNSS employeur : 9876543 · IF 40123456', 'Salaire brut imposable 10 269,74',
    'Salaire net imposable 7 201,40', 'IR brut − charges de famille (3) 660,42 − 150,00', 'Net à payer 8 758,42 DH',
    'Bulletin à conserver sans limitation de durée.',
  ]) assert.match(text, printed(line), line);
  assert.match(text.replace(/\s+/g, ' '), /Charges patronales : prestations sociales 538,80 · allocations familiales 657,26 · taxe de formation professionnelle 164,32 · AMO 422,09 · total 1 782,47 DH\. Coût total employeur : 12 552,21 DH\./);
  assert.deepEqual(SCREEN.filter((w) => text.includes(w)), [], 'nothing of the screen');
  assert.deepEqual(outside, []);
  await button(preview, 'Fermer').click();

  // Posted, then the salaries transferred from the cash box: the bank journal all the same.
  assert.equal(await press(page, 'Comptabiliser'), 'Paie comptabilisée au journal PA.');
  await eventually(async () => assert.equal(await main(page).locator('.bar .tag').textContent(), 'Comptabilisée'));
  const paie = (await books(page)).ecr.find((e) => e.src === 'paie:2026-06');
  assert.deepEqual([paie.j, paie.date, paie.lib, paie.lignes.map((l) => [l.c, l.d, l.cr])], ['PA', '2026-06-30', 'Paie 2026-06', [
    ['6171', 10769.74, 0], ['6174', 1782.47, 0], ['4441', 0, 2283.37], ['44525', 0, 510.42], ['4432', 0, 8758.42], ['3431', 0, 1000]]]);
  assert.deepEqual(await main(page).locator('.head button').allTextContents(), ['Recalculer le mois', 'Recomptabiliser', 'Virer les salaires']);

  await button(main(page), 'Virer les salaires').click();
  const transfer = dialog(page, 'Virement des salaires');
  assert.equal(await field(transfer, 'Date').inputValue(), today());
  assert.equal(await listBox(transfer, 'Compte').inputValue(), (await books(page)).banques[0].id);
  await keyDate(field(transfer, 'Date'), '2026-06-30');
  await listBox(transfer, 'Compte').selectOption({ label: 'Caisse (5161)' });
  await button(transfer, 'Enregistrer').click();
  await closed(transfer);
  const net = (await books(page)).ecr.find((e) => e.src === 'paienet:2026-06');
  assert.deepEqual([net.j, net.date, net.lignes.map((l) => [l.c, l.d, l.cr])], ['BQ', '2026-06-30', [['4432', 8758.42, 0], ['5161', 0, 8758.42]]]);
  await eventually(async () => assert.deepEqual(await main(page).locator('.head button').allTextContents(),
    ['Recalculer le mois', 'Recomptabiliser', 'Virement passé ✓']));

  const before = await stored(page);
  assert.equal(await press(page, 'Recalculer le mois'), DEJA_PAYE);
  assert.equal(await page.getByRole('dialog').count(), 0);
  assert.equal(await stored(page), before);
  assert.deepEqual(faults(page, [DEJA_PAYE]), []);
});

test('a month of 2027 is prepared and printed as a simulation, and refused at posting', async (t) => {
  const page = await openBooks(t, browser, { state: withStaff([AMINA], '2027-06'), hash: 'bulletins' });
  assert.equal(await noteShown(page), note('frais professionnels 45 % (plafond 35 000 DH/an), simulation de salaire courant sans avantages imposables', 700));
  await button(main(page), 'Préparer la paie du mois').click();
  const vars = dialog(page, 'Variables du mois 2027-06');
  await typeIn(vars.getByLabel("Jours d'absence, Amina Alaoui"), '1');
  assert.equal(await press(page, 'Calculer les bulletins', vars), 'Bulletins calculés.');
  assert.equal((await books(page)).bull.length, 1);
  await main(page).locator('tbody tr').first().focus();
  await page.keyboard.press('Enter');
  const { preview, pages } = await printPayslip(page, '2027');
  assert.equal(await preview.locator('.doc').getByText('Période : juin 2027').count(), 1);
  assert.equal(pages.length, 1);
  await button(preview, 'Fermer').click();
  const before = await stored(page);
  assert.equal(await press(page, 'Comptabiliser'), SIMULATION);
  assert.equal(await stored(page), before);
  assert.equal((await books(page)).ecr.length, 0);
  // Before 2026 the reduction is 500 a year per dependant.
  await keyMonth(field(main(page), 'Mois'), '2025-12');
  await eventually(async () => assert.equal(await subtitleOf(page), 'décembre 2025 · 0 bulletin(s)'));
  assert.equal(await noteShown(page), note('frais professionnels 35 % ou 25 %, estimation mensuelle', 500));
  // A month past the last rules has none to describe.
  await keyMonth(field(main(page), 'Mois'), '2028-01');
  await eventually(async () => assert.equal(await subtitleOf(page), 'janvier 2028 · 0 bulletin(s)'));
  assert.equal(await noteShown(page), APRES_2027);
  assert.deepEqual(faults(page, [SIMULATION]), []);
});

test('what cannot be read, or is negative, in the month\'s dialog is refused there, the dialog open and the typing kept', async (t) => {
  const page = await openBooks(t, browser, { state: withStaff([AMINA], '2026-06'), hash: 'bulletins' });
  await button(main(page), 'Préparer la paie du mois').click();
  const vars = dialog(page, 'Variables du mois 2026-06');
  const days = vars.getByLabel("Jours d'absence, Amina Alaoui");
  const before = await stored(page);
  const cases = [
    ['2 j', "Nombre illisible pour Amina Alaoui (Jours d'absence) : saisissez un nombre, par exemple 2 ou 1,5.", 'true'],
    ['1.234,5', "Nombre illisible pour Amina Alaoui (Jours d'absence) : saisissez un nombre, par exemple 2 ou 1,5.", 'true'],
    ['-1', "Amina Alaoui : Jours d'absence négatifs interdits.", null],
  ];
  for (const [typed, message, invalid] of cases) {
    await typeIn(days, typed);
    assert.equal(await press(page, 'Calculer les bulletins', vars), message, typed);
    assert.equal(await vars.count(), 1, typed);
    assert.equal(await days.inputValue(), typed);
    assert.equal(await days.getAttribute('aria-invalid'), invalid, typed);
    assert.equal(await stored(page), before, typed);
  }
  await typeIn(days, '1,5');
  assert.equal(await press(page, 'Calculer les bulletins', vars), 'Bulletins calculés.');
  assert.equal((await books(page)).bull[0].jAbs, 1.5);
  assert.deepEqual(faults(page), []);
});

test('a new calculation that the books refuse leaves the month\'s payslips and entry as they were, the dialog open', async (t) => {
  const state = withStaff([AMINA], '2026-06', ([s], d) => {
    calculerMois('2026-06', { [s.id]: { abs: 2, hs: 5, hs100: 2, prime: 200, avance: 1000 } });
    comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
    const e = D().ecr.at(-1);
    d.groupes = [{ code: 'A', ids: [`${e.id}:4`] }];
  });
  const page = await openBooks(t, browser, { state, hash: 'bulletins' });
  const before = await stored(page);
  await button(main(page), 'Recalculer le mois').click();
  const vars = dialog(page, 'Variables du mois 2026-06');
  // The payslip's items, the month's bonus beside the fixed bonus of 300.
  assert.deepEqual(await vars.locator('input').evaluateAll((els) => els.map((el) => el.value)), ['2', '5', '0', '2', '200', '1000']);
  await typeIn(vars.getByLabel('Prime du mois, Amina Alaoui'), '900');
  assert.equal(await press(page, 'Calculer les bulletins', vars), 'Délettrez cette écriture avant modification.');
  assert.equal(await vars.count(), 1);
  assert.equal(await stored(page), before);
  await page.keyboard.press('Escape');
  await closed(vars);
  assert.deepEqual(await rowsOf(main(page)), [JUIN]);
  assert.deepEqual(faults(page), []);
});

test('the register: the form\'s refusals, a departed employee, a deletion refused then allowed, and its export', async (t) => {
  // Hired after the month was prepared: he has no payslip.
  const state = withStaff([AMINA], '2026-06', () => {
    calculerMois('2026-06');
    enregistrerSal(null, { ...FICHE, mat: 'M002', nom: 'Brahim Bennani', poste: 'Magasinier', embauche: '2025-01-01', salaire: 5000 });
  });
  const page = await openBooks(t, browser, { state, hash: 'salaries' });
  const row = (name) => main(page).getByRole('row').filter({ hasText: name });
  await row('Brahim Bennani').click();
  const form = dialog(page, 'Brahim Bennani');
  const salary = field(form, 'Salaire de base mensuel');
  const before = await stored(page);
  for (const [typed, message] of [
    ['5000 DH', '« Salaire de base mensuel » : saisissez un nombre, par exemple 4500 ou 4 500,50.'],
    ['-5000', 'Salaire de base négatif interdit.'],
  ]) {
    await typeIn(salary, typed);
    assert.equal(await press(page, 'Enregistrer', form), message, typed);
    assert.equal(await salary.inputValue(), typed);
    assert.equal(await stored(page), before, typed);
  }
  await typeIn(salary, '5 200');
  await typeIn(field(form, 'Nom et prénom'), '');
  assert.equal(await press(page, 'Enregistrer', form), 'Nom obligatoire.');
  await typeIn(field(form, 'Nom et prénom'), 'Brahim Bennani');
  await listBox(form, 'Statut').selectOption('Sorti');
  await button(form, 'Enregistrer').click();
  await closed(form);
  assert.equal(await subtitleOf(page), '1 salarié(s) actif(s)');
  assert.deepEqual((await rowsOf(main(page)))[1], ['M002', 'Brahim Bennani', 'Magasinier', '01/01/2025', '0 %', '5 200,00', leaveLeft('2025-01-01'), 'Sorti']);

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Salariés.csv');
  assert.equal(file, '\uFEFFMatricule;Nom;CIN;N° CNSS;Poste;Embauche;Salaire de base;Situation;Enfants\r\n'
    + 'M001;Amina Alaoui;BE123456;123456789;Comptable;2020-09-01;9000;Célibataire;0\r\n'
    + 'M002;Brahim Bennani;;;Magasinier;2025-01-01;5200;Célibataire;0');
  await button(dialog(page, 'Exporter « Salariés.csv »'), 'Fermer').click();

  await row('Amina Alaoui').click();
  assert.equal(await press(page, 'Supprimer', dialog(page, 'Amina Alaoui')), 'Ce salarié a des bulletins : passez-le en « Sorti ».');
  await page.keyboard.press('Escape');
  await row('Brahim Bennani').click();
  await button(dialog(page, 'Brahim Bennani'), 'Supprimer').click();
  const ask = dialog(page, 'Confirmation');
  assert.equal(await ask.locator('p').textContent(), 'Supprimer la fiche de Brahim Bennani ?');
  await button(ask, 'Supprimer').click();
  await eventually(async () => assert.deepEqual((await books(page)).sal.map((x) => x.nom), ['Amina Alaoui']));
  assert.deepEqual(faults(page), []);
});

test('on a phone and on a desktop, neither view nor the month\'s dialog is wider than the screen', async (t) => {
  const state = withStaff([AMINA], '2026-06', ([s]) => calculerMois('2026-06', { [s.id]: {} }));
  for (const width of [375, 1280]) {
    const page = await openBooks(t, browser, { state, hash: 'salaries', viewport: { width, height: 800 } });
    const overflow = () => page.evaluate(() => ({
      page: document.documentElement.scrollWidth - document.documentElement.clientWidth,
      boxes: [...document.querySelectorAll('#main .scroll, .box')].map((el) => el.scrollWidth - el.clientWidth).filter((x) => x > 0),
    }));
    assert.deepEqual(await overflow(), { page: 0, boxes: [] }, `salaries at ${width}`);
    await page.evaluate(() => { location.hash = 'bulletins'; });
    await eventually(async () => assert.equal(await page.title(), 'Bulletins de paie · Varnok Compta'));
    assert.deepEqual(await overflow(), { page: 0, boxes: [] }, `bulletins at ${width}`);
    await button(main(page), 'Recalculer le mois').click();
    assert.deepEqual(await overflow(), { page: 0, boxes: [] }, `dialog at ${width}`);
    assert.deepEqual(faults(page), []);
  }
});
