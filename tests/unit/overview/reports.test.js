import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { balance, soldePref } from '../../../page/accounting/ledgers.js';
import { nouveauDoc, validerDoc } from '../../../page/sales/lifecycle.js';
import { rapport } from '../../../page/overview/reports.js';
import { commerce } from '../helpers/commerce.js';

const ligne = (des, pu, o = {}) => ({ art: '', des, q: 1, pu, rem: 0, tva: 20, cpt: '', ...o });

// A document of the lines given, validated unless `brouillon`.
function doc(type, tiers, date, lignes, o = {}) {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: date, recup: 100, lignes, ...o });
  if (!o.brouillon) validerDoc(d);
  return d;
}

// An article of goods sold 1000.00 in February and credited 300.00 the same month, a service
// under its designation in March with a document discount of 10 %, purchases with a discount
// and a supplier credit note, and documents that count nowhere: drafts, another year's.
function annee() {
  commerce();
  D().articles = [{ id: 'a1', ref: 'A1', nom: 'Pompe doseuse', type: 'Bien', stock: 50, min: 0, pa: 100, cv: '', ca: '' }];
  doc('facture', 'c1', '2026-02-05', [ligne('Pompe', 500, { art: 'a1', q: 2 })]);
  doc('avoir', 'c1', '2026-02-20', [ligne('Pompe', 300, { art: 'a1' })]);
  doc('facture', 'c2', '2026-03-12', [ligne('Conseil en irrigation', 400), ligne('Pompe', 100, { art: 'a1', rem: 50 })], { remise: 10 });
  doc('facture', 'c2', '2026-03-15', [ligne('Conseil en irrigation', 9999)], { brouillon: true });
  doc('facture', 'c2', '2025-12-30', [ligne('Conseil en irrigation', 777)]);
  doc('factf', 'f1', '2026-04-02', [ligne('Loyer', 1000, { cpt: '6131' }), ligne('Pompes', 500, { art: 'a1', q: 5, pu: 100 })], { remise: 10, ref: 'F-1' });
  doc('avoirf', 'f1', '2026-04-20', [ligne('Rabais loyer', 200, { cpt: '6131' })], { ref: 'AF-1' });
  doc('factf', 'f1', '2026-05-02', [ligne('Loyer', 4444, { cpt: '6131' })], { brouillon: true, ref: 'F-2' });
}

const paires = (xs) => xs.map((x) => [x.k, x.m]);

describe('rapport', () => {
  test('sales by article after the discounts, a credit note taken off its article and its month', () => {
    annee();
    const r = rapport(2026);
    // 1000 − 300 of the article, then 50 × 0.9 of it in March; the service under its designation.
    assert.deepEqual(paires(r.articles), [['Pompe doseuse', 745], ['Conseil en irrigation', 360]]);
    assert.deepEqual(paires(r.mois), [['2026-02', 700], ['2026-03', 405]]);
  });

  test('purchases by posting account after the discount, supplier credit notes taken off, as the books hold them', () => {
    annee();
    const r = rapport(2026);
    assert.deepEqual(paires(r.achats), [['6131', 700], ['6111', 450]]);
    const rows = balance('2026-01-01', '2026-12-31');
    for (const { k, m } of r.achats) assert.equal(soldePref(rows, [k]), m, k);
  });

  test('the four figures come from the income statement of the year', () => {
    annee();
    post('OD', '2026-06-30', 'Intérêts', '', [{ c: '6311', d: 55 }, { c: '5141', cr: 55 }]);
    const r = rapport(2026);
    assert.deepEqual([r.produits, r.charges, r.net], [1105, 1150, 1105 - 1150 - 55]);
    // −45 / 1105 is −4.07 %.
    assert.equal(r.marge, -4);
    assert.equal(r.cpc.R.I.t, r.produits);
  });

  test('the ten largest articles, largest first; an article only credited ranks below zero', () => {
    commerce();
    doc('facture', 'c1', '2026-07-01', Array.from({ length: 12 }, (_, i) => ligne(`Prestation ${i + 1}`, 100 * (i + 1))));
    assert.deepEqual(rapport(2026).articles.map((a) => a.k), [12, 11, 10, 9, 8, 7, 6, 5, 4, 3].map((i) => `Prestation ${i}`));
    commerce();
    doc('facture', 'c1', '2026-07-01', [ligne('Étude', 100)]);
    doc('avoir', 'c1', '2026-07-02', [ligne('Reprise', 80)]);
    assert.deepEqual(paires(rapport(2026).articles), [['Étude', 100], ['Reprise', -80]]);
  });

  test('a year without documents: nothing ranked and a margin of 0 %', () => {
    annee();
    const r = rapport(2027);
    assert.deepEqual([r.articles, r.achats, r.mois, r.produits, r.marge], [[], [], [], 0, 0]);
  });
});
