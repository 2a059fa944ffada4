import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { post } from '../../../page/accounting/posting.js';
import { resultat } from '../../../page/accounting/ledgers.js';
import { planBase } from '../../../page/accounting/chart.js';
import { CPC, RESULTATS_CPC, calcCPC, calcBilan, equilibre } from '../../../page/accounting/statements.js';
import { startEmpty } from '../helpers/memory-storage.js';

const AN = { du: '2026-01-01', au: '2026-12-31' };
const cpc = () => calcCPC(AN.du, AN.au);
// A two-line entry: the amount from the debited account to the credited one.
const ecrire = (j, date, m, debit, credit, src = '') => post(j, date, `${j} ${date}`, '', [{ c: debit, d: m }, { c: credit, cr: m }], src);

// The invoice of 1000.00 excluding VAT on 7124 and the purchase of 400.00 on 6126.
function venteEtAchat() {
  startEmpty();
  post('VT', '2026-02-01', 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
  post('HA', '2026-03-01', 'Facture FF-0001', 'FF-0001', [{ c: '6126', d: 400 }, { c: '34552', d: 80 }, { c: '4411', cr: 480 }]);
}

// The rows that are not 0, as "{rubric} {label}" with their value.
const nonNuls = (s) => Object.entries(s.R).flatMap(([k, r]) => r.rows.filter((x) => x.v).map((x) => [`${k} ${x.l}`, x.v]));
const totaux = (s) => Object.fromEntries(Object.entries(s.R).map(([k, r]) => [k, r.t]));
const RIEN = { I: 0, II: 0, IV: 0, V: 0, VIII: 0, IX: 0, XII: 0 };
const resultats = (s) => ({ ex: s.ex, fi: s.fi, co: s.co, nc: s.nc, av: s.av, net: s.net });

describe('the income statement', () => {
  test('one sale and one purchase: operating products and charges, the same result all the way down', () => {
    venteEtAchat();
    const s = cpc();
    assert.deepEqual(totaux(s), { ...RIEN, I: 1000, II: 400 });
    assert.deepEqual(resultats(s), { ex: 600, fi: 0, co: 600, nc: 0, av: 600, net: 600 });
    assert.deepEqual(nonNuls(s), [['I Ventes de biens et services produits', 1000], ['II Achats consommés de matières et fournitures', 400]]);
    // Every row of the layout is there, zeros included, under its rubric's label.
    assert.deepEqual(Object.keys(s.R), CPC.map((r) => r.k));
    for (const r of CPC) {
      assert.equal(s.R[r.k].lib, r.l);
      assert.deepEqual(s.R[r.k].rows.map((x) => x.l), r.rows.map((x) => x.l));
    }
    assert.equal(s.R.I.rows[6].l, "Reprises d'exploitation ; transferts de charges");
  });

  test('each account goes to the row of its prefix, products credited and charges debited reading positive', () => {
    // [account, debit (else credit), amount, rubric, row, rubric total]
    const cases = [
      ['7111', false, 250, 'I', "Ventes de marchandises (en l'état)", 250],
      ['7129', true, 50, 'I', 'Ventes de biens et services produits', -50],
      ['7132', false, 30, 'I', 'Variation de stocks de produits', 30],
      ['7161', false, 20, 'I', "Subventions d'exploitation", 20],
      ['7191', false, 15, 'I', "Reprises d'exploitation ; transferts de charges", 15],
      ['6114', false, 70, 'II', 'Achats revendus de marchandises', -70],
      ['6134', true, 40, 'II', 'Autres charges externes', 40],
      ['6147', true, 10, 'II', 'Autres charges externes', 10],
      ['6165', true, 12, 'II', 'Impôts et taxes', 12],
      ['6174', true, 90, 'II', 'Charges de personnel', 90],
      ['6193', true, 60, 'II', "Dotations d'exploitation", 60],
      ['7381', false, 5, 'IV', 'Intérêts et autres produits financiers', 5],
      ['6311', true, 8, 'V', "Charges d'intérêts", 8],
      ['6386', true, 3, 'V', 'Autres charges financières', 3],
      ['7513', false, 900, 'VIII', "Produits des cessions d'immobilisations", 900],
      ['6513', true, 700, 'IX', "Valeurs nettes d'amortissements des immobilisations cédées", 700],
      ['6583', true, 25, 'IX', 'Autres charges non courantes', 25],
      ['6701', true, 120, 'XII', 'Impôts sur les bénéfices', 120],
    ];
    for (const [c, debit, m, k, l, t] of cases) {
      startEmpty();
      if (debit) ecrire('OD', '2026-05-01', m, c, '5141');
      else ecrire('OD', '2026-05-01', m, '5141', c);
      const s = cpc();
      assert.deepEqual(nonNuls(s), [[`${k} ${l}`, t]], c);
      assert.deepEqual(totaux(s), { ...RIEN, [k]: t }, c);
      // Only the layout's accounts are in it: here the statement's result is the books' one.
      assert.equal(s.net, resultat(AN.du, AN.au), c);
    }
  });

  test('the intermediate results add up rubric by rubric', () => {
    startEmpty();
    ecrire('VT', '2026-02-01', 1000, '3421', '7124');
    ecrire('HA', '2026-02-02', 300, '6111', '4411');
    ecrire('BQ', '2026-02-03', 40, '5141', '7381');
    ecrire('BQ', '2026-02-04', 90.55, '6311', '5141');
    ecrire('OD', '2026-02-05', 500, '5141', '7513');
    ecrire('OD', '2026-02-06', 650.1, '6513', '2340');
    ecrire('OD', '2026-02-07', 100, '6701', '4453');
    const s = cpc();
    assert.deepEqual(totaux(s), { I: 1000, II: 300, IV: 40, V: 90.55, VIII: 500, IX: 650.1, XII: 100 });
    assert.deepEqual(resultats(s), { ex: 700, fi: -50.55, co: 649.45, nc: -150.1, av: 499.35, net: 399.35 });
    assert.deepEqual(RESULTATS_CPC.map((r) => [r.k, r.v, s[r.v]]), [
      ['III', 'ex', 700], ['VI', 'fi', -50.55], ['VII', 'co', 649.45], ['X', 'nc', -150.1], ['XI', 'av', 499.35], ['XIII', 'net', 399.35],
    ]);
  });

  test('income tax shows in XII and lowers the net result, not the operating one', () => {
    venteEtAchat();
    ecrire('OD', '2026-12-31', 150, '6701', '4453', 'is:2026');
    const s = cpc();
    assert.deepEqual(totaux(s), { ...RIEN, I: 1000, II: 400, XII: 150 });
    assert.deepEqual(resultats(s), { ex: 600, fi: 0, co: 600, nc: 0, av: 600, net: 450 });
    assert.deepEqual(s.R.XII.rows, [{ l: 'Impôts sur les bénéfices', v: 150 }]);
  });

  test('a charge on an account outside the layout shows in no row, and the net result then differs from the books\' one', () => {
    venteEtAchat();
    ecrire('OD', '2026-06-01', 45, '6151', '5141');
    assert.deepEqual(nonNuls(cpc()).map(([l]) => l), ['I Ventes de biens et services produits', 'II Achats consommés de matières et fournitures']);
    assert.equal(cpc().net, 600);
    assert.equal(resultat(AN.du, AN.au), 555);
  });

  test('the period bounds the movements, and the closing entry of the year changes nothing', () => {
    venteEtAchat();
    ecrire('VT', '2025-12-31', 99, '3421', '7124');
    ecrire('VT', '2027-01-01', 77, '3421', '7124');
    const avant = cpc();
    assert.equal(avant.R.I.t, 1000);
    assert.equal(calcCPC('2026-02-01', '2026-02-28').R.II.t, 0);
    assert.equal(calcCPC('2025-01-01', '2027-12-31').R.I.t, 1176);
    post('CL', '2026-12-31', 'Clôture 2026', '', [{ c: '7124', d: 1000 }, { c: '6126', cr: 400 }, { c: '1191', cr: 600 }], 'clot:2026');
    assert.deepEqual(cpc(), avant);
  });
});

// The items of a balance sheet that are not 0, as "{label}" with their amount (net for assets).
const postes = (b) => [
  ...b.actif.flatMap((g) => g.items.filter((x) => x.v.brut || x.v.am || x.v.net).map((x) => [x.l, x.v.net])),
  ...b.passif.flatMap((g) => g.items.filter((x) => x.v).map((x) => [x.l, x.v])),
];

describe('the balance sheet', () => {
  test('every account of the base chart falls in exactly one item; with balanced entries the totals agree', () => {
    for (const { c } of planBase()) {
      startEmpty();
      // The other side on a class 8 account, which no item holds: only the account's own item moves.
      ecrire('OD', '2026-05-01', 100, c, '8888');
      const b = calcBilan(AN.au);
      const [poste, ...autres] = postes(b);
      assert.deepEqual(autres, [], c);
      assert.ok(poste, `${c} falls in no item`);
      assert.equal(Math.abs(poste[1]), 100, c);
      assert.equal(Math.abs(b.tA - b.tP), 100, c);
      if (/^[67]/.test(c)) assert.deepEqual([poste[0], b.res], ["Résultat net de l'exercice", -100], c);
    }
    startEmpty();
    const comptes = planBase().map((a) => a.c);
    comptes.forEach((c, i) => ecrire('OD', '2026-05-01', 10 + i, c, comptes[(i + 1) % comptes.length]));
    const b = calcBilan(AN.au);
    assert.equal(b.tA, b.tP);
    assert.notEqual(b.tA, 0);
  });

  test('assets gross, depreciation and net; liabilities credit-positive; each group and the totals', () => {
    startEmpty();
    post('AN', '2026-01-01', 'À nouveaux', '', [
      { c: '2340', d: 120000 }, { c: '2834', cr: 24000 }, { c: '5141', d: 50000 }, { c: '1111', cr: 100000 }, { c: '1481', cr: 46000 },
    ]);
    post('VT', '2026-02-01', 'Facture', '', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
    post('OD', '2026-02-02', 'Provision', '', [{ c: '6196', d: 300 }, { c: '3942', cr: 300 }]);
    ecrire('CA', '2026-02-03', 700, '5161', '5141');
    const b = calcBilan(AN.au);
    assert.deepEqual(b.actif.map((g) => [g.l, g.t]), [['Actif immobilisé', 96000], ['Actif circulant', 900], ['Trésorerie actif', 50000]]);
    assert.deepEqual(b.actif[0].items[2], { l: 'Immobilisations corporelles', v: { brut: 120000, am: 24000, net: 96000 } });
    assert.deepEqual(b.actif[1].items[1], { l: "Créances de l'actif circulant", v: { brut: 1200, am: 300, net: 900 } });
    assert.deepEqual(b.actif[2].items.map((x) => x.v.net), [49300, 700, 0]);
    assert.deepEqual(b.passif.map((g) => [g.l, g.t]), [['Financement permanent', 146700], ['Passif circulant', 200], ['Trésorerie passif', 0]]);
    assert.deepEqual(postes(b), [
      ['Immobilisations corporelles', 96000], ["Créances de l'actif circulant", 900],
      ['Banques, trésorerie générale et chèques postaux', 49300], ['Caisses', 700],
      ['Capital social ou personnel', 100000], ["Résultat net de l'exercice", 700], ['Dettes de financement', 46000], ['État', 200],
    ]);
    assert.deepEqual([b.tA, b.tP, b.res], [146900, 146900, 700]);
  });

  test('an account whose balance runs the other way lowers its own item', () => {
    startEmpty();
    ecrire('BQ', '2026-03-01', 500, '6147', '5141');
    ecrire('BQ', '2026-03-02', 80, '4411', '5141');
    const b = calcBilan(AN.au);
    assert.deepEqual(postes(b), [
      ['Banques, trésorerie générale et chèques postaux', -580], ["Résultat net de l'exercice", -500], ['Fournisseurs et comptes rattachés', -80],
    ]);
    assert.deepEqual([b.tA, b.tP], [-580, -580]);
  });

  test('a balance on an account that falls in no item makes the totals differ, by a centime too', () => {
    for (const [c, m] of [['8110', 250], ['2611', 250], ['8110', 0.01]]) {
      startEmpty();
      ecrire('OD', '2026-04-01', m, c, '5141');
      const b = calcBilan(AN.au);
      assert.deepEqual([b.tA, b.tP, equilibre(b)], [-m, 0, false], c);
    }
  });

  test('the year\'s result, before and after a closing, in the item of each date', () => {
    venteEtAchat();
    ecrire('AN', '2026-01-01', 10000, '5141', '1111', 'an:2026');
    const resultatsAu = (au) => {
      const b = calcBilan(au);
      const passif = Object.fromEntries(b.passif[0].items.map((x) => [x.l, x.v]));
      return [passif["Résultat net de l'exercice"], passif["Résultats nets en instance d'affectation"], b.res, b.tA === b.tP];
    };
    assert.deepEqual(resultatsAu('2026-12-30'), [600, 0, 600, true]);
    post('CL', '2026-12-31', 'Clôture 2026', '', [{ c: '7124', d: 1000 }, { c: '6126', cr: 400 }, { c: '1191', cr: 600 }], 'clot:2026');
    post('AN', '2027-01-01', 'À nouveaux 2027', '', [
      { c: '5141', d: 10000 }, { c: '3421', d: 1200 }, { c: '34552', d: 80 },
      { c: '1111', cr: 10000 }, { c: '1181', cr: 600 }, { c: '4455', cr: 200 }, { c: '4411', cr: 480 },
    ], 'an:2027');
    const cases = [['2026-12-30', [600, 0, 600, true]], ['2026-12-31', [600, 0, 0, true]], ['2027-01-01', [0, 600, 0, true]], ['2027-06-30', [0, 600, 0, true]]];
    for (const [au, attendu] of cases) assert.deepEqual(resultatsAu(au), attendu, au);
    // The income statement of the closed year still gives the year's result.
    assert.equal(cpc().net, 600);
  });

  test('without any opening entry, the balance sheet adds every year up to its date', () => {
    startEmpty();
    ecrire('VT', '2025-06-01', 300, '3421', '7124');
    ecrire('VT', '2026-06-01', 200, '3421', '7124');
    ecrire('OD', '2026-07-01', 50, '6147', '5141');
    const cases = [['2025-12-31', 300, 300], ['2026-12-31', 450, 500], ['2024-12-31', 0, 0]];
    for (const [au, res, clients] of cases) {
      const b = calcBilan(au);
      assert.equal(b.res, res, au);
      assert.equal(b.passif[0].items[4].v, res, au);
      assert.equal(b.actif[1].items[1].v.net, clients, au);
      assert.equal(b.tA, b.tP, au);
    }
  });
});
