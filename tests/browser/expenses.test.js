// Expense claims as an office keeps them: a claim keyed in with its receipt, validated and
// reimbursed from the cash box, its VAT found in the month's return; the refusals of the form,
// the export, the deletion of a reimbursed claim with its entries, and the phone.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import { openView, typeIn, keyDate, main, field, closed } from './steps.js';
import { YEAR, company, openBooks, faults, subtitleOf, button, rowsOf, exportCsv } from './books-helpers.js';
import { validerFrais, rembourserFrais } from '../../page/assets/expenses.js';

const browser = sharedBrowser();

const lines = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);
const y = (md) => `${YEAR}-${md}`;
const row = (page, text) => main(page).getByRole('row').filter({ hasText: text });

async function message(page, scope, name) {
  await clearToast(page);
  await button(scope, name).click();
  return toastText(page);
}

const AMINA = { id: 's1', mat: 'M001', nom: 'Amina Berrada', actif: true };
const YOUSSEF = { id: 's2', mat: 'M002', nom: 'Youssef Alami', actif: true };
const claim = (c) => ({ id: 'n1', date: y('05-04'), sid: 's2', cat: 'Carburant', cpt: '6125', des: 'Plein Agadir', ttc: 480, tva: 80, justif: '', etat: 'Brouillon', ...c });
const staff = (fill = () => {}) => company((d) => {
  d.sal.push({ ...AMINA }, { ...YOUSSEF });
  d.perTVA = { du: y('03-01'), au: y('03-31') };
  fill(d);
});

test('a meal claim typed in says its VAT is not deductible, is validated at its whole amount, reimbursed from the cash box, and deducts nothing in its month\'s return', async (t) => {
  const page = await openBooks(t, browser, { state: staff(), hash: 'tableau' });
  await openView(page, 'Notes de frais');
  assert.equal(await subtitleOf(page), 'Saisie, validation (écriture) et remboursement');
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucune note de frais pour le moment.');

  await button(main(page), 'Nouvelle note').click();
  const form = dialog(page, 'Nouvelle note de frais');
  assert.deepEqual(await form.getByRole('combobox', { name: 'Salarié', exact: true }).locator('option').allTextContents(),
    ['Choisir…', 'Amina Berrada', 'Youssef Alami']);
  await keyDate(field(form, 'Date'), y('03-12'));
  // The note beside the VAT follows the category chosen, the first one being mission costs.
  const note = form.locator('#frais-tva-note');
  const NOTE = 'TVA non déductible pour cette catégorie (frais de mission, de réception ou de représentation) : son montant TTC va en charge.';
  assert.deepEqual([await note.isVisible(), await note.textContent()], [true, NOTE]);
  assert.equal(await field(form, 'dont TVA récupérable').getAttribute('aria-describedby'), 'frais-tva-note');
  const categorie = form.getByRole('combobox', { name: 'Catégorie', exact: true });
  await categorie.selectOption('Carburant');
  await eventually(async () => assert.equal(await note.isVisible(), false));
  await categorie.selectOption('Repas');
  await eventually(async () => assert.equal(await note.isVisible(), true));
  await typeIn(field(form, 'Description'), 'Déjeuner client Atlas');
  await typeIn(field(form, 'Montant TTC'), '660,00');
  await typeIn(field(form, 'dont TVA récupérable'), '60');
  await field(form, 'Justificatif').setInputFiles({ name: 'ticket-mars.pdf', mimeType: 'application/pdf', buffer: Buffer.from('%PDF-1.4') });
  assert.equal(await message(page, form, 'Enregistrer'), 'Choisissez le salarié.');
  await form.getByRole('combobox', { name: 'Salarié', exact: true }).selectOption('Amina Berrada');
  await button(form, 'Enregistrer').click();
  await closed(form);
  const [n] = (await books(page)).frais;
  assert.deepEqual({ ...n, id: typeof n.id }, {
    id: 'string', date: y('03-12'), sid: 's1', cat: 'Repas', cpt: '6143', des: 'Déjeuner client Atlas', ttc: 660, tva: 60,
    justif: 'ticket-mars.pdf', etat: 'Brouillon',
  });
  assert.deepEqual((await books(page)).ecr, [], 'saving posts nothing');
  assert.deepEqual(await rowsOf(main(page)), [['12/03/2026', 'Amina Berrada', 'Repas', 'Déjeuner client Atlas', '660,00', 'Brouillon', 'Valider']]);

  await button(main(page), 'Valider').click();
  await eventually(async () => assert.equal((await books(page)).frais[0].etat, 'Validée'));
  const entry = (await books(page)).ecr.find((e) => e.src === `frais:${n.id}`);
  assert.deepEqual([entry.j, entry.date, entry.lib, entry.piece, lines(entry)], ['OD', y('03-12'), 'Note de frais Amina Berrada : Déjeuner client Atlas', 'NF',
    [['6143', 660, 0], ['4433', 0, 660]]]);
  assert.deepEqual((await rowsOf(main(page)))[0].slice(5), ['Validée', 'Rembourser']);

  await button(main(page), 'Rembourser').click();
  const pay = dialog(page, 'Rembourser la note');
  assert.deepEqual(await pay.getByRole('combobox', { name: 'Compte', exact: true }).locator('option').allTextContents(),
    ['Banque principale (5141)', 'Caisse (5161)']);
  await keyDate(field(pay, 'Date'), y('03-20'));
  await pay.getByRole('combobox', { name: 'Compte', exact: true }).selectOption({ label: 'Caisse (5161)' });
  await button(pay, 'Enregistrer').click();
  await closed(pay);
  const b = await books(page);
  const remb = b.ecr.find((e) => e.src === `rembf:${n.id}`);
  assert.deepEqual([remb.j, remb.date, remb.lib, remb.piece, lines(remb)], ['CA', y('03-20'), 'Remboursement note de frais Déjeuner client Atlas', 'NF',
    [['4433', 660, 0], ['5161', 0, 660]]]);
  assert.equal(b.frais[0].etat, 'Remboursée');
  assert.deepEqual((await rowsOf(main(page)))[0].slice(5), ['Remboursée', '']);

  // Reimbursed, the claim still opens; what its entry holds is shown but cannot be changed.
  await row(page, 'Déjeuner client Atlas').click();
  const edit = dialog(page, 'Note de frais');
  assert.deepEqual(await edit.locator('.mbody p:visible').allTextContents(),
    [NOTE, 'Justificatif : ticket-mars.pdf', 'Note validée : son montant, sa TVA, sa date et sa catégorie ne se modifient plus.']);
  assert.deepEqual(await Promise.all(['Date', 'Montant TTC', 'dont TVA récupérable', 'Description'].map((l) => field(edit, l).isDisabled())),
    [true, true, true, false]);
  assert.equal(await edit.getByRole('combobox', { name: 'Catégorie', exact: true }).isDisabled(), true);
  assert.equal(await page.evaluate(() => document.activeElement.name), 'sid', 'the keys reach the dialog');
  await typeIn(field(edit, 'Description'), 'Déjeuner client Atlas Conseil');
  await button(edit, 'Enregistrer').click();
  await closed(edit);
  assert.equal((await books(page)).frais[0].des, 'Déjeuner client Atlas Conseil');

  await openView(page, 'Déclaration de TVA');
  const deductible = main(page).locator('.kpi').filter({ hasText: 'TVA déductible' });
  assert.deepEqual([await deductible.locator('b').textContent(), await deductible.locator('small').textContent()],
    ['0,00 DH', 'immobilisations 0,00 · charges 0,00']);
  assert.deepEqual(faults(page, ['Choisissez le salarié.']), []);
});

test('the list, latest first, its export; a wrong amount or VAT is refused; a reimbursed claim deleted takes its two entries', async (t) => {
  const prepared = staff((d) => {
    d.frais.push(claim(), claim({ id: 'n2', date: y('05-20'), sid: 's1', cat: 'Télécom', cpt: '6145', des: 'Forfait; mai', ttc: 120, tva: 20 }));
    validerFrais('n1');
    rembourserFrais('n1', y('05-06'), d.banques[0].id);
  });
  const page = await openBooks(t, browser, { state: prepared, hash: 'frais' });
  assert.deepEqual(await rowsOf(main(page)), [
    ['20/05/2026', 'Amina Berrada', 'Télécom', 'Forfait; mai', '120,00', 'Brouillon', 'Valider'],
    ['04/05/2026', 'Youssef Alami', 'Carburant', 'Plein Agadir', '480,00', 'Remboursée', ''],
  ]);
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Notes de frais.csv');
  assert.equal(file, '\uFEFFDate;Salarié;Catégorie;Description;TTC;TVA;État\r\n'
    + '2026-05-20;Amina Berrada;Télécom;"Forfait; mai";120;20;Brouillon\r\n2026-05-04;Youssef Alami;Carburant;Plein Agadir;480;80;Remboursée');
  await page.keyboard.press('Escape');

  await row(page, 'Forfait; mai').click();
  const form = dialog(page, 'Note de frais');
  const cases = [
    ['0', '0', 'Montant à saisir.'], ['12,5 DH', '0', 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
    ['100', '100,01', 'La TVA récupérable doit être comprise entre 0 et le montant TTC.'],
  ];
  for (const [ttc, tva, attendu] of cases) {
    await typeIn(field(form, 'Montant TTC'), ttc);
    await typeIn(field(form, 'dont TVA récupérable'), tva);
    assert.equal(await message(page, form, 'Enregistrer'), attendu, `${ttc} / ${tva}`);
    assert.equal(await form.count(), 1, 'the form stays open');
  }
  await button(form, 'Annuler').click();
  assert.equal((await books(page)).frais[1].ttc, 120);

  await row(page, 'Plein Agadir').click();
  await button(dialog(page, 'Note de frais'), 'Supprimer').click();
  const confirm = dialog(page, 'Confirmation');
  assert.equal(await confirm.locator('p').textContent(), 'Supprimer cette note de frais et ses écritures ?');
  await button(confirm, 'Supprimer').click();
  await eventually(async () => assert.deepEqual((await books(page)).frais.map((x) => x.id), ['n2']));
  assert.deepEqual((await books(page)).ecr, []);
  assert.deepEqual(faults(page, ['Montant', 'TVA récupérable']), []);
});

test('on a phone the list stacks each claim with its labels and its button in reach', async (t) => {
  const state = staff((d) => { d.frais.push(claim()); });
  const page = await openBooks(t, browser, { state, hash: 'frais', viewport: { width: 375, height: 740 } });
  const cells = main(page).locator('tbody tr').first().locator('td');
  assert.deepEqual(await cells.evaluateAll((tds) => tds.map((td) => td.dataset.l)), ['Date', 'Salarié', 'Catégorie', 'Description', 'TTC', 'État', '']);
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true, 'nothing wider than the screen');
  await button(main(page), 'Valider').click();
  await eventually(async () => assert.equal((await books(page)).frais[0].etat, 'Validée'));
  assert.deepEqual(faults(page), []);
});

test('an employee with a claim or a leave request is not deleted, and the refusal says by what; passed as gone, he is kept', async (t) => {
  const prepared = staff((d) => {
    d.frais.push(claim());
    d.conges = [{ id: 'c1', sid: 's1', type: 'Congé payé', du: y('07-01'), au: y('07-03'), jours: 3, etat: 'Demandé' }];
  });
  const page = await openBooks(t, browser, { state: prepared, hash: 'salaries' });
  const before = await books(page);
  for (const [nom, refusal] of [
    ['Youssef Alami', 'Ce salarié a des notes de frais : il ne peut pas être supprimé.'],
    ['Amina Berrada', 'Ce salarié a des demandes de congé : il ne peut pas être supprimé.'],
  ]) {
    // The row is reached from the keyboard and opened with Enter.
    await row(page, nom).focus();
    await page.keyboard.press('Enter');
    const form = dialog(page, nom);
    assert.equal(await message(page, form, 'Supprimer'), refusal, nom);
    assert.equal(await dialog(page, 'Confirmation').count(), 0, nom);
    assert.equal(await form.count(), 1, nom);
    await page.keyboard.press('Escape');
    await closed(form);
  }
  assert.deepEqual(await books(page), before);

  // The way that is left: the employee passed as gone, typed from the status list.
  await row(page, 'Youssef Alami').click();
  const form = dialog(page, 'Youssef Alami');
  await form.getByRole('combobox', { name: 'Statut' }).focus();
  await page.keyboard.type('S');
  await button(form, 'Enregistrer').click();
  await closed(form);
  const after = await books(page);
  assert.deepEqual(after.sal.map((s) => [s.nom, s.actif]), [['Amina Berrada', true], ['Youssef Alami', false]]);
  await openView(page, 'Notes de frais');
  assert.deepEqual((await rowsOf(main(page)))[0].slice(0, 2), ['04/05/2026', 'Youssef Alami']);
  assert.deepEqual(faults(page, ['il ne peut pas être supprimé']), []);
});
