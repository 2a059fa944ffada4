// The management views: sections and their margins, budget lines keyed and edited with the
// keyboard against what is posted to a fixed day, and the year's reports with their way to
// every statement.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, reloadWith, KEY, stored, storedState, eventually, dialog, toastText, sharedBrowser } from './harness.js';
import { YEAR, company, companyOf, post, button, rowsOf, footOf, faults, exportCsv, themeColour, colourOf } from './books-helpers.js';
import { typeIn, main } from './steps.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';

const browser = sharedBrowser();

const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const budgetsOf = async (page) => companyOf(await storedState(page)).budgets;

// The view `hash` on 15 June of the books' year, holding `state`.
async function onDay(t, state, hash, viewport = { width: 1280, height: 900 }) {
  const ctx = await browser.newContext({ viewport });
  t.after(() => ctx.close());
  await ctx.clock.setFixedTime(new Date(`${YEAR}-06-15T10:00:00`));
  const page = await open(browser, { context: ctx, hash });
  await reloadWith(page, { [KEY]: state });
  return page;
}

// Section A with a sale of 1000.00 and charges of 400.00, section B with charges alone, and
// payroll without a section.
const chantiers = () => company((d) => {
  d.sections.push({ id: 'sa', nom: 'Chantier A' }, { id: 'sb', nom: 'Chantier <B>' });
  post('VT', `${YEAR}-02-01`, 'Facture', 'FA-1', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000, sec: 'sa' }, { c: '4455', cr: 200 }]);
  post('HA', `${YEAR}-03-01`, 'Achat', 'FF-1', [{ c: '6126', d: 400, sec: 'sa' }, { c: '6147', d: 50, sec: 'sb' }, { c: '4411', cr: 450 }]);
  post('PA', `${YEAR}-03-31`, 'Paie', '', [{ c: '6171', d: 3000 }, { c: '4432', cr: 3000 }]);
});

test('each section its margin and rate, a loss in red; a section created by typing its name, an empty name refused', async (t) => {
  const page = await onDay(t, chantiers(), 'analytique');
  assert.equal(await page.title(), 'Comptabilité analytique · Varnok Compta');
  assert.deepEqual(await main(page).locator('thead th').allTextContents(), ['Section', 'Produits', 'Charges', 'Marge', 'Taux de marge']);
  assert.deepEqual(await rowsOf(main(page)), [
    ['Chantier A', '1 000,00', '400,00', '600,00', '60 %'],
    ['Chantier <B>', '0,00', '50,00', '-50,00', '—'],
    ['Non affecté', '0,00', '3 000,00', '-3 000,00', '—'],
  ]);
  const marges = main(page).locator('tbody td:nth-child(4) span');
  const rouge = await themeColour(page, '--red');
  assert.deepEqual(await Promise.all([0, 1, 2].map(async (i) => (await colourOf(marges.nth(i))) === rouge)), [false, true, true]);

  await button(main(page), 'Nouvelle section').click();
  const dlg = dialog(page, 'Nouvelle section');
  await button(dlg, 'Créer').click();
  assert.equal(await toastText(page), 'Nom obligatoire.');
  assert.equal(companyOf(await storedState(page)).sections.length, 2);
  await dlg.getByLabel('Nom (projet, chantier, activité)').pressSequentially('Étude Rabat');
  await button(dlg, 'Créer').click();
  await eventually(async () => assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), ['Chantier A', 'Chantier <B>', 'Étude Rabat', 'Non affecté']));
  const sections = companyOf(await storedState(page)).sections;
  assert.deepEqual(sections.map((s) => s.nom), ['Chantier A', 'Chantier <B>', 'Étude Rabat']);
  assert.ok(sections[2].id && sections[2].id !== 'sa' && sections[2].id !== 'sb');
  assert.deepEqual(faults(page, ['Nom obligatoire.']), []);
});

// Charges of 2500.00 on 6111 and 6125 to the fixed day, sales of 120000.00, and a charge after it.
const depenses = () => company(() => {
  post('HA', `${YEAR}-02-10`, 'Achat', '', [{ c: '6111', d: 1500 }, { c: '4411', cr: 1500 }]);
  post('HA', `${YEAR}-03-10`, 'Achat', '', [{ c: '6125', d: 1000 }, { c: '4411', cr: 1000 }]);
  post('VT', `${YEAR}-04-30`, 'Vente', '', [{ c: '3421', d: 120000 }, { c: '7121', cr: 120000 }]);
  post('HA', `${YEAR}-06-20`, 'Achat', '', [{ c: '6111', d: 900 }, { c: '4411', cr: 900 }]);
});

test('a budget line keyed, then edited into another root and amount, a root refused, then removed; the view alone writes nothing', async (t) => {
  const state = depenses();
  const page = await onDay(t, state, 'budget');
  assert.equal(await main(page).locator('h1').textContent(), `Budgets ${YEAR}`);
  assert.equal(await main(page).locator('.empty').textContent(), `Aucun budget pour ${YEAR}. Ajoutez une ligne par poste à suivre.`);
  assert.equal(await stored(page), state, 'drawn, the empty budget stays in memory');

  await button(main(page), 'Nouvelle ligne').click();
  let dlg = dialog(page, 'Nouvelle ligne de budget');
  await dlg.getByLabel('Compte ou racine (ex. 6, 61, 6142, 712)').pressSequentially('61');
  await page.keyboard.press('Tab');
  await page.keyboard.type('10 000');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.deepEqual(await rowsOf(main(page)), [['61', '', '10 000,00', '2 500,00', '-7 500,00', '25,00 %']]));
  assert.deepEqual(await budgetsOf(page), { [YEAR]: { 61: 10000 } });
  const ecart = main(page).locator('tbody td:nth-child(5) span');
  assert.notEqual(await colourOf(ecart), await themeColour(page, '--red'));

  await main(page).locator('tbody tr').first().click();
  dlg = dialog(page, 'Budget 61');
  assert.deepEqual(await dlg.getByRole('button').allTextContents(), ['Supprimer', 'Annuler', 'Enregistrer']);
  const racine = dlg.getByLabel('Compte ou racine (ex. 6, 61, 6142, 712)');
  await typeIn(racine, '4411');
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), 'Choisissez un compte de charges (6) ou de produits (7).');
  await typeIn(racine, '6111');
  await typeIn(dlg.getByLabel('Montant annuel prévu'), '1000,5');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.deepEqual(await rowsOf(main(page)),
    [['6111', 'Achats de marchandises', '1 000,50', '1 500,00', '499,50', '149,93 %']]));
  assert.deepEqual(await budgetsOf(page), { [YEAR]: { 6111: 1000.5 } });
  assert.equal(await colourOf(ecart), await themeColour(page, '--red'), 'spending over the plan');

  const { name, file } = await exportCsv(page);
  assert.equal(name, `Budget ${YEAR}.csv`);
  assert.equal(file, '\uFEFFCompte;Intitulé;Prévu;Réalisé;Écart\r\n6111;Achats de marchandises;1000,5;1500;499,5');
  await page.keyboard.press('Escape');

  await main(page).locator('tbody tr').first().click();
  await button(dialog(page, 'Budget 6111'), 'Supprimer').click();
  await eventually(async () => assert.equal(await main(page).locator('.empty').count(), 1));
  assert.deepEqual(await budgetsOf(page), { [YEAR]: {} });
  assert.deepEqual(faults(page, ['Choisissez un compte']), []);
});

// Goods sold 1000.00 in February and credited 300.00 in March, a service in March, a supplier
// invoice with a discount of 10 % and a supplier credit note.
const annee = () => company((d) => {
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Domaine Souss', compte: '3421' }, { id: 'f1', type: 'Fournisseur', nom: 'Hydro Maroc', compte: '' });
  d.articles = [{ id: 'a1', ref: 'A1', nom: 'Pompe doseuse à grande capacité en acier inoxydable', type: 'Bien', stock: 50, min: 0, pa: 100, cv: '', ca: '' }];
  const doc = (type, tiers, date, lignes, o = {}) => {
    const x = nouveauDoc(type);
    Object.assign(x, { tiers, date, ech: date, recup: 100, ref: `R-${d.docs.length}`, lignes, ...o });
    valider(x);
  };
  const ligne = (des, pu, o = {}) => ({ art: '', des, q: 1, pu, rem: 0, tva: 20, cpt: '', ...o });
  doc('facture', 'c1', `${YEAR}-02-05`, [ligne('Pompe', 1000, { art: 'a1' })]);
  doc('avoir', 'c1', `${YEAR}-03-02`, [ligne('Pompe', 300, { art: 'a1' })]);
  doc('facture', 'c1', `${YEAR}-03-12`, [ligne('Réglage', 400)]);
  doc('factf', 'f1', `${YEAR}-04-02`, [ligne('Loyer', 1000, { cpt: '6131' })], { remise: 10 });
  doc('avoirf', 'f1', `${YEAR}-04-20`, [ligne('Rabais', 200, { cpt: '6131' })]);
});

test('the year\'s figures, rankings and months; a statement button opens its view', async (t) => {
  const page = await onDay(t, annee(), 'rapports');
  assert.equal(await main(page).locator('h1').textContent(), `Rapports ${YEAR}`);
  const kpis = await main(page).locator('.kpi').evaluateAll((ks) => ks.map((k) => [k.className, ...[...k.children].map((c) => c.textContent)]));
  assert.deepEqual(kpis, [
    ['kpi big', `Résultat net ${YEAR}`, '400,00 DH'], ['kpi', "Produits d'exploitation", '1 100,00 DH'],
    ['kpi', "Charges d'exploitation", '700,00 DH'], ['kpi', "Marge d'exploitation", '36 %'],
  ]);
  const etats = card(page, 'États disponibles').getByRole('button');
  assert.deepEqual(await etats.allTextContents(), ['Bilan', 'Compte de produits et charges', 'Soldes de gestion', 'Balance générale', 'Grand livre', 'Journaux',
    'Balance âgée clients', 'Déclaration de TVA', 'Analytique par projet', 'Trésorerie prévisionnelle', 'États de paie CNSS et IR']);
  const barres = card(page, 'Ventes par article ou prestation').locator('.hbar');
  assert.deepEqual(await barres.evaluateAll((bs) => bs.map((b) => [b.children[0].textContent, b.querySelector('i').style.width, b.children[2].textContent])),
    [['Pompe doseuse à grande capacité en acier inoxydable', '100%', '700,00'], ['Réglage', '57.14%', '400,00']]);
  assert.deepEqual(await rowsOf(card(page, 'Achats par compte')), [['6131 · Locations et charges locatives', '700,00']]);
  const mois = card(page, 'Ventes HT par mois');
  assert.deepEqual(await rowsOf(mois), [[`février ${YEAR}`, '1 000,00'], [`mars ${YEAR}`, '100,00']]);
  assert.deepEqual(await footOf(mois), [['Total', '1 100,00']]);

  await button(card(page, 'États disponibles'), 'Grand livre').click();
  await eventually(async () => assert.equal(await page.title(), 'Grand livre · Varnok Compta'));
  assert.deepEqual(faults(page), []);
});

test('on a phone an article\'s bar row shows its whole name above its bar and amount', async (t) => {
  const page = await onDay(t, annee(), 'rapports', { width: 375, height: 800 });
  const rang = card(page, 'Ventes par article ou prestation').locator('.hbar').first();
  const [nom, barre, montant] = await rang.evaluate((b) => [...b.children].map((c) => {
    const r = c.getBoundingClientRect();
    return { top: r.top, bottom: r.bottom, width: r.width, cut: c.scrollWidth > c.clientWidth };
  }));
  assert.equal(nom.cut, false, 'the name is whole');
  assert.ok(barre.top >= nom.bottom - 1 && montant.top >= nom.bottom - 1, 'bar and amount below the name');
  assert.ok(barre.width > 150, `a bar of ${barre.width} px`);
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), 375);
});
