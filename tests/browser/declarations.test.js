// The month's CNSS and IR statements as a small company prepares them: the three figures and
// both cards read from the month's payslips, the two CSV files, the payment typed and posted
// once, another month picked with the keyboard, and the refusal of a month of 2027.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, toastText, dialog, eventually, sharedBrowser } from './harness.js';
import { keyDate, keyMonth, main, field, listBox } from './steps.js';
import { company, openBooks, companyOf, faults, button, rowsOf, exportFile } from './books-helpers.js';
import { S, SOC } from '../../page/frame/state.js';
import { enregistrerSal, calculerMois } from '../../page/payroll/payslips.js';

const browser = sharedBrowser();

const FICHE = {
  mat: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '2025-06-01', salaire: 0, situation: 'Célibataire', enfants: 0, chargesIR: '0',
  transport: 0, prime: 0, rib: '', statut: 'Actif',
};

// June 2026 (and December 2027) of two employees: the worked example at 8000 with two dependants,
// and one at 5000 without a CNSS number, absent 30 days of December 2027.
const deux = () => company(() => {
  const [, b] = [
    { mat: 'M001', nom: 'Amina Alaoui', cin: 'BE123456', cnss: '123456789', salaire: 8000, chargesIR: '2' },
    { mat: 'M002', nom: 'Brahim Bennani', cin: 'BK654321', salaire: 5000, transport: 600 },
  ].map((s) => enregistrerSal(null, { ...FICHE, ...s }));
  calculerMois('2026-06', { [b.id]: { abs: 2 } });
  SOC().exercice = 2027;
  calculerMois('2027-12', { [b.id]: { abs: 26 } });
  SOC().exercice = 2026;
  S.prefs.mP = '2026-06';
});

const kpis = (page) => main(page).locator('.kpi').evaluateAll((els) => els.map((el) => el.innerText.split('\n').map((x) => x.trim()).filter(Boolean)));

test("June's statements with both files, their payment typed and posted once, another month picked with the keyboard", async (t) => {
  const page = await openBooks(t, browser, { state: deux(), hash: 'declarations' });
  assert.equal(await main(page).locator('h1').textContent(), 'États CNSS et IR');
  assert.equal(await main(page).locator('.head p').textContent(), 'juin 2026 · à déclarer avant le 10 du mois suivant');
  const { bull } = companyOf(await storedState(page));
  const [a, b] = bull.filter((x) => x.mois === '2026-06');
  const r2 = (x) => Math.round(x * 100) / 100;
  const f = (x) => r2(x).toFixed(2).replace('.', ',').replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
  const cnss = r2(a.cnssS + a.amoS + a.pat + b.cnssS + b.amoS + b.pat);
  const ir = r2(a.ir + b.ir);
  assert.deepEqual(await kpis(page), [
    ['À verser à la CNSS (Damancom)', `${f(cnss)} DH`, `salariales ${f(a.cnssS + a.amoS + b.cnssS + b.amoS)} · patronales ${f(a.pat + b.pat)}`],
    ['IR retenu à verser (DGI)', `${f(ir)} DH`], ['Masse salariale brute', `${f(a.brut + b.brut)} DH`],
  ]);
  assert.deepEqual(await main(page).locator('h3').allTextContents(), ['Bordereau CNSS (préparation)', 'État IR']);
  assert.deepEqual(await rowsOf(main(page).locator('.card').first()), [
    ['Amina Alaoui', '123456789', '26', '8 000,00', '6 000,00', f(a.cnssS + a.psP), f(a.amoS + a.amoP), f(a.afP + a.tfpP)],
    ['Brahim Bennani', 'à compléter', '24', f(b.sbi), f(b.sbi), f(b.cnssS + b.psP), f(b.amoS + b.amoP), f(b.afP + b.tfpP)],
  ]);
  assert.deepEqual(await rowsOf(main(page).locator('.card').nth(1)), [
    ['Amina Alaoui', '8 000,00', '5 550,40', '2', '176,75'], ['Brahim Bennani', f(b.sbi), f(b.sni), '0', f(b.ir)],
  ]);
  assert.equal(await main(page).locator('p.small').textContent(),
    'Les déclarations se font sur Damancom (CNSS) et le portail de la DGI. Varnok Compta prépare les montants.');

  const c = (x) => String(r2(x)).replace('.', ',');
  const cnssFile = await exportFile(page, 'État CNSS (CSV)');
  assert.equal(cnssFile.name, 'Etat-CNSS-2026-06.csv');
  assert.equal(cnssFile.file, '\uFEFF' + ['Matricule;N° CNSS;Nom;Jours déclarés;Salaire brut;Salaire plafonné',
    'M001;123456789;Amina Alaoui;26;8000;6000', `M002;;Brahim Bennani;24;${c(b.sbi)};${c(b.sbi)}`].join('\r\n'));
  await button(dialog(page, 'Exporter « Etat-CNSS-2026-06.csv »'), 'Fermer').click();
  const irFile = await exportFile(page, 'État IR (CSV)');
  assert.equal(irFile.name, 'Etat-IR-2026-06.csv');
  assert.equal(irFile.file, '\uFEFF' + ['Nom;CIN;Brut imposable;Frais pro;Cotisations;Net imposable;Personnes à charge;IR retenu',
    `Amina Alaoui;BE123456;8000;${c(a.fp)};${c(a.cnssS + a.amoS)};5550,4;2;176,75`,
    `Brahim Bennani;BK654321;${c(b.sbi)};${c(b.fp)};${c(b.cnssS + b.amoS)};${c(b.sni)};0;${c(b.ir)}`].join('\r\n'));
  await button(dialog(page, 'Exporter « Etat-IR-2026-06.csv »'), 'Fermer').click();

  await button(main(page), 'Enregistrer le paiement').click();
  const pay = dialog(page, "Payer la CNSS et l'IR");
  assert.equal(await pay.locator('p').textContent(), `CNSS ${f(cnss)} DH · IR ${f(ir)} DH`);
  await keyDate(field(pay, 'Date'), '2026-07-08');
  await listBox(pay, 'Compte').selectOption({ label: 'Caisse (5161)' });
  await button(pay, 'Enregistrer').click();
  await eventually(async () => assert.equal(await pay.count(), 0));
  const paid = companyOf(await storedState(page)).ecr.filter((e) => e.src === 'social:2026-06');
  assert.deepEqual(paid.map((e) => [e.j, e.date, e.lignes.map((l) => [l.c, l.d, l.cr])]),
    [['BQ', '2026-07-08', [['4441', cnss, 0], ['44525', ir, 0], ['5161', 0, r2(cnss + ir)]]]]);
  await eventually(async () => assert.ok(await button(main(page), 'Paiement passé ✓').isVisible()));

  // A month without payslips: no payment, nothing to declare, files with their header only.
  await keyMonth(field(main(page), 'Mois'), '2026-08');
  await eventually(async () => assert.equal(await main(page).locator('.head p').textContent(), 'août 2026 · à déclarer avant le 10 du mois suivant'));
  assert.equal((await storedState(page)).prefs.mP, '2026-08');
  assert.deepEqual(await main(page).locator('.head button').allTextContents(), ['État CNSS (CSV)', 'État IR (CSV)']);
  assert.deepEqual((await kpis(page)).map((k) => k[1]), ['0,00 DH', '0,00 DH', '0,00 DH']);
  assert.deepEqual(await main(page).locator('.empty').allTextContents(), ['Aucun bulletin ce mois.', 'Aucun bulletin ce mois.']);
  assert.equal((await exportFile(page, 'État CNSS (CSV)')).file, '\uFEFFMatricule;N° CNSS;Nom;Jours déclarés;Salaire brut;Salaire plafonné');
  assert.deepEqual(faults(page), []);
});

test('a month of 2027 is declared with its days kept within 0 and 26, and its payment is refused with the dialog left open', async (t) => {
  const state = deux().replace('"mP":"2026-06"', '"mP":"2027-12"');
  const page = await openBooks(t, browser, { state, hash: 'declarations' });
  assert.deepEqual((await rowsOf(main(page).locator('.card').first())).map((r) => r[2]), ['26', '0']);
  assert.equal(await main(page).locator('p.simulation').textContent(), 'Les règles 2027 sont une simulation, à vérifier avec la loi de finances 2027 publiée.');
  await button(main(page), 'Enregistrer le paiement').click();
  const pay = dialog(page, "Payer la CNSS et l'IR");
  await button(pay, 'Enregistrer').click();
  await eventually(async () => assert.equal(await toastText(page), 'Paie 2027 en simulation : pas d’écriture ni de règlement automatique dans cette version.'));
  assert.equal(await pay.count(), 1);
  assert.deepEqual(companyOf(await storedState(page)).ecr.filter((e) => e.src.startsWith('social:')), []);
});

test('on a phone the statements keep within the screen', async (t) => {
  const page = await openBooks(t, browser, { state: deux(), hash: 'declarations', viewport: { width: 375, height: 760 } });
  await eventually(async () => assert.equal(await main(page).locator('.card').count(), 2));
  const trop = await page.evaluate(() => document.documentElement.scrollWidth - innerWidth);
  assert.ok(trop <= 0, `${trop} px too wide`);
  assert.deepEqual(faults(page), []);
});
