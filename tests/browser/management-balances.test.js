// The management balances and the self-financing capacity of the sample company, against
// figures worked by hand from its trial balance; printed on A4 and exported.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launch, open } from './harness.js';
import { button, rowsOf, faults, exportCsv, printA4, themeColour, colourOf } from './books-helpers.js';
import { openView } from './steps.js';

let browser;
const dir = mkdtempSync(join(tmpdir(), 'soldes-'));
before(async () => { browser = await launch(); });
after(() => browser.close());

const main = (page) => page.locator('#main');
const card = (page, title) => main(page).locator('section.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const TFR = 'Tableau de formation des résultats (TFR)';
const CAF = "Capacité d'autofinancement (CAF) · Autofinancement";

// The sample's accounts of 2026: sales of goods produced 7121 3 000,00 and services 7124
// 1 088 000,00; materials 6122 12 550,00 − stock increase 6124 7 430,00 + 6125 11 200,00 =
// 16 320,00; external charges 6131 7 500 + 6133 6 500 + 6143 1 320 (the mission hotel's VAT
// is a charge) + 6144 4 200 + 6145 9 800 = 29 320,00; personnel 6171 467 610,00 + 6174 77 936,54 = 545 546,54; depreciation 6193
// 57 028,57; no goods, no financial, non-current or tax account.
const PRODUCTION = '1 091 000,00'; // 3 000 + 1 088 000
const CONSOMMATION = '45 640,00'; // 16 320 + 29 320
const VA = '1 045 360,00'; // 0 + 1 091 000 − 45 640
const EBE = '499 813,46'; // 1 045 360 − 545 546,54
const REX = '442 784,89'; // 499 813,46 − 57 028,57

async function sample(t) {
  const page = await open(browser, { exemple: true, hash: 'tableau' });
  t.after(() => page.context().close());
  await openView(page, 'Soldes de gestion');
  return page;
}

test('the sample company\'s balances from the sales margin to the net result, and its self-financing capacity', async (t) => {
  const page = await sample(t);
  assert.equal(await main(page).locator('h1').textContent(), 'État des soldes de gestion (ESG)');
  assert.equal(await main(page).locator('.head p').textContent(), 'Du 01/01/2026 au 31/12/2026');
  assert.deepEqual(await rowsOf(card(page, TFR)), [
    ['1', '', "Ventes de marchandises (en l'état)", '0,00'],
    ['2', '−', 'Achats revendus de marchandises', '0,00'],
    ['I', '=', "Marge brute sur ventes en l'état", '0,00'],
    ['II', '+', "Production de l'exercice (3 + 4 + 5)", PRODUCTION],
    ['3', '', 'Ventes de biens et services produits', PRODUCTION],
    ['4', '', 'Variation de stocks de produits', '0,00'],
    ['5', '', "Immobilisations produites par l'entreprise pour elle-même", '0,00'],
    ['III', '−', "Consommations de l'exercice (6 + 7)", CONSOMMATION],
    ['6', '', 'Achats consommés de matières et fournitures', '16 320,00'],
    ['7', '', 'Autres charges externes', '29 320,00'],
    ['IV', '=', 'Valeur ajoutée (I + II − III)', VA],
    ['8', '+', "Subventions d'exploitation", '0,00'],
    ['9', '−', 'Impôts et taxes', '0,00'],
    ['10', '−', 'Charges de personnel', '545 546,54'],
    ['V', '=', "Excédent brut d'exploitation (EBE)", EBE],
    ['11', '+', "Autres produits d'exploitation", '0,00'],
    ['12', '−', "Autres charges d'exploitation", '0,00'],
    ['13', '+', "Reprises d'exploitation ; transferts de charges", '0,00'],
    ['14', '−', "Dotations d'exploitation", '57 028,57'],
    ['VI', '=', "Résultat d'exploitation", REX],
    ['VII', '±', 'Résultat financier', '0,00'],
    ['VIII', '=', 'Résultat courant', REX],
    ['IX', '±', 'Résultat non courant', '0,00'],
    ['15', '−', 'Impôts sur les résultats', '0,00'],
    ['X', '=', "Résultat net de l'exercice", REX],
  ]);
  // Net result plus the year's depreciation: the capacity is the gross operating balance here.
  assert.deepEqual(await rowsOf(card(page, CAF)), [
    ['1', '', "Résultat net de l'exercice", REX],
    ['2', '+', "Dotations d'exploitation", '57 028,57'],
    ['3', '+', 'Dotations financières', '0,00'],
    ['4', '+', 'Dotations non courantes', '0,00'],
    ['5', '−', "Reprises d'exploitation", '0,00'],
    ['6', '−', 'Reprises financières', '0,00'],
    ['7', '−', 'Reprises non courantes', '0,00'],
    ['8', '−', "Produits des cessions d'immobilisations", '0,00'],
    ['9', '+', "Valeurs nettes d'amortissements des immobilisations cédées", '0,00'],
    ['I', '=', "Capacité d'autofinancement (CAF)", EBE],
    ['10', '−', 'Distributions de bénéfices', '0,00'],
    ['II', '=', 'Autofinancement', EBE],
  ]);
  const red = await themeColour(page, '--red');
  assert.notEqual(await colourOf(card(page, TFR).locator('tr.t td.n').first()), red);
  assert.deepEqual(faults(page), []);
});

test('printed on A4 headed by its period and the company, without the screen; exported line by line', async (t) => {
  const page = await sample(t);
  await button(main(page), 'Imprimer').click();
  const { preview, pages, outside } = await printA4(page, join(dir, 'soldes.pdf'));
  assert.equal(await preview.locator('.doc h1').textContent(), 'Soldes de gestion du 01/01/2026 au 31/12/2026');
  const text = pages.join('\n');
  const lines = text.split('\n').map((l) => l.trim()).filter(Boolean);
  assert.deepEqual(lines.slice(0, 3), ['Soldes de gestion du 01/01/2026 au 31/12/2026', 'Tensift Géosciences SARL', TFR]);
  assert.ok(lines.some((l) => /^IV\s+=\s+Valeur ajoutée \(I \+ II − III\)\s+1 045 360,00$/.test(l)), 'the added value');
  assert.ok(lines.some((l) => /^I\s+=\s+Capacité d'autofinancement \(CAF\)\s+499 813,46$/.test(l)), 'the capacity');
  assert.deepEqual(['Fermer', 'Export Excel', 'Du ', 'Rechercher'].filter((s) => text.includes(s)), []);
  assert.deepEqual(outside, []);
  await button(preview, 'Fermer').click();

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Soldes de gestion.csv');
  const csv = file.slice(1).split('\r\n');
  assert.equal(csv[0], 'Tableau;N°;Libellé;Montant');
  assert.equal(csv.length, 1 + 25 + 12);
  for (const l of ['TFR;IV;Valeur ajoutée (I + II − III);1045360', 'TFR;V;Excédent brut d\'exploitation (EBE);499813,46',
    'TFR;X;Résultat net de l\'exercice;442784,89', 'CAF;I;Capacité d\'autofinancement (CAF);499813,46']) assert.ok(csv.includes(l), l);
  assert.deepEqual(faults(page), []);
});
