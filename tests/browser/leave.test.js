// Leave as a small company keeps it: a request typed with the keyboard, refused while its period
// is reversed, then accepted, and the employee's balance falling in the view and in the register.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { openView, keyDate, typeIn, main, field, listBox } from './steps.js';
import { company, openBooks, companyOf, faults, button, rowsOf } from './books-helpers.js';
import { today, fmt } from '../../page/frame/values.js';
import { congesRestants } from '../../page/payroll/leave.js';

const browser = sharedBrowser();

const AMINA = { id: 's1', mat: 'M001', nom: 'Amina Alaoui', embauche: '2015-03-01', salaire: 9000, chargesIR: '0', actif: true };
const BRAHIM = { id: 's2', mat: 'M002', nom: 'Brahim Bennani', embauche: '2026-01-01', salaire: 5000, chargesIR: '0', actif: false };
const withStaff = () => company((d) => { d.sal.push({ ...AMINA }, { ...BRAHIM }); });
const jours = (x) => `${fmt(x)} j`;

test('a paid leave typed with the keyboard is refused while it ends before it starts, then accepted, and the balance falls', async (t) => {
  const page = await openBooks(t, browser, { state: withStaff(), hash: 'tableau' });
  await openView(page, 'Congés et absences');
  const y = today().slice(0, 4);
  const avant = congesRestants(AMINA);
  assert.equal(await main(page).locator('.head p').textContent(), '1,5 jour ouvrable acquis par mois de travail (Code du travail)');
  assert.deepEqual(await main(page).locator('h3').allTextContents(), [`Soldes ${y}`, 'Demandes']);
  assert.deepEqual(await rowsOf(main(page).locator('.card').first()), [['Amina Alaoui', jours(avant), jours(0)]]);
  assert.equal(await main(page).locator('.card .empty').textContent(), 'Aucune demande pour le moment.');

  await button(main(page), 'Nouvelle demande').click();
  const form = dialog(page, 'Nouvelle demande');
  assert.deepEqual(await form.locator('label > span').allTextContents(), ['Salarié', 'Type', 'Du', 'Au', 'Jours ouvrables', 'État']);
  assert.deepEqual(await listBox(form, 'Salarié').locator('option').allTextContents(), ['Choisir…', 'Amina Alaoui', 'Brahim Bennani']);
  await button(form, 'Enregistrer').click();
  await eventually(async () => assert.equal(await toastText(page), 'Choisissez le salarié.'));
  await listBox(form, 'Salarié').selectOption({ label: 'Amina Alaoui' });
  await keyDate(field(form, 'Du'), `${y}-01-05`);
  await keyDate(field(form, 'Au'), `${y}-01-02`);
  await typeIn(field(form, 'Jours ouvrables'), '2,5');
  await listBox(form, 'État').selectOption('Accepté');
  await clearToast(page);
  await button(form, 'Enregistrer').click();
  await eventually(async () => assert.equal(await toastText(page), 'La date de fin est avant le début.'));
  assert.equal(companyOf(await storedState(page)).conges.length, 0);
  await keyDate(field(form, 'Au'), `${y}-01-07`);
  await button(form, 'Enregistrer').click();
  await eventually(async () => assert.equal(await form.count(), 0));

  const [c] = companyOf(await storedState(page)).conges;
  assert.deepEqual({ ...c, id: undefined }, { id: undefined, sid: 's1', type: 'Congé payé', du: `${y}-01-05`, au: `${y}-01-07`, jours: 2.5, etat: 'Accepté' });
  const apres = Math.round((avant - 2.5) * 100) / 100;
  assert.deepEqual(await rowsOf(main(page).locator('.card').first()), [['Amina Alaoui', jours(apres), jours(2.5)]]);
  assert.deepEqual(await rowsOf(main(page).locator('.card').nth(1)), [['Amina Alaoui', 'Congé payé', `05/01/${y}`, `07/01/${y}`, '2,50', 'Accepté']]);

  // Refused on second thoughts: the days come back; then removed.
  await main(page).locator('.card').nth(1).locator('tbody tr').click();
  const edit = dialog(page, 'Demande de congé');
  await listBox(edit, 'État').selectOption('Refusé');
  await button(edit, 'Enregistrer').click();
  await eventually(async () => assert.deepEqual(await rowsOf(main(page).locator('.card').first()), [['Amina Alaoui', jours(avant), jours(0)]]));
  await main(page).locator('.card').nth(1).locator('tbody tr').click();
  await button(dialog(page, 'Demande de congé'), 'Supprimer').click();
  await button(dialog(page, 'Confirmation'), 'Supprimer').click();
  await eventually(async () => assert.deepEqual(companyOf(await storedState(page)).conges, []));

  await openView(page, 'Salariés');
  const colonnes = await main(page).locator('thead th').allTextContents();
  const i = colonnes.indexOf('Congés restants');
  assert.ok(i > 0);
  assert.deepEqual((await rowsOf(main(page))).map((r) => r[i]), [jours(avant), jours(congesRestants(BRAHIM))]);
  assert.deepEqual(faults(page, ['Choisissez le salarié.', 'La date de fin est avant le début.']), []);
});

test('on a phone the leave view keeps its two cards within the screen', async (t) => {
  const state = company((d) => {
    d.sal.push({ ...AMINA });
    d.conges.push({ id: 'c1', sid: 's1', type: 'Absence autorisée', du: '2026-02-02', au: '2026-02-03', jours: 2, etat: 'Demandé' });
  });
  const page = await openBooks(t, browser, { state, hash: 'conges', viewport: { width: 375, height: 760 } });
  await eventually(async () => assert.equal(await main(page).locator('.card').count(), 2));
  const trop = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
  assert.ok(trop <= 0, `${trop} px too wide`);
  assert.deepEqual(faults(page), []);
});
