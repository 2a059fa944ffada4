import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { post } from '../../../page/accounting/posting.js';
import { resultat } from '../../../page/accounting/ledgers.js';
import { planBase } from '../../../page/accounting/chart.js';
import {
  CPC, RESULTATS_CPC, calcCPC, calcBilan, equilibre, placeBilan, exercicePrecedent, unAnAvant, lignesBilan, lignesCPC,
} from '../../../page/accounting/statements.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { ecrire } from '../helpers/books.js';

const AN = { du: '2026-01-01', au: '2026-12-31' };
const cpc = () => calcCPC(AN.du, AN.au);

// The invoice of 1000.00 excluding VAT on 7124 and the purchase of 400.00 on 6126.
function venteEtAchat() {
  startEmpty();
  post('VT', '2026-02-01', 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
  post('HA', '2026-03-01', 'Facture FF-0001', 'FF-0001', [{ c: '6126', d: 400 }, { c: '34552', d: 80 }, { c: '4411', cr: 480 }]);
}

// The rows that are not 0, as "{rubric} {label}" with their value; the turnover, a subtotal, apart.
const nonNuls = (s) => Object.entries(s.R).flatMap(([k, r]) => r.rows.filter((x) => x.v && !x.st).map((x) => [`${k} ${x.l}`, x.v]));
const chiffreAffaires = (s) => s.R.I.rows.find((x) => x.st);
const totaux = (s) => Object.fromEntries(Object.entries(s.R).map(([k, r]) => [k, r.t]));
const RIEN = { I: 0, II: 0, IV: 0, V: 0, VIII: 0, IX: 0, XII: 0 };
const resultats = (s) => ({ ex: s.ex, fi: s.fi, co: s.co, nc: s.nc, av: s.av, net: s.net, tp: s.tp, tc: s.tc, rn: s.rn });

describe('the income statement', () => {
  test('one sale and one purchase: operating products and charges, the same result all the way down', () => {
    venteEtAchat();
    const s = cpc();
    assert.deepEqual(totaux(s), { ...RIEN, I: 1000, II: 400 });
    assert.deepEqual(resultats(s), { ex: 600, fi: 0, co: 600, nc: 0, av: 600, net: 600, tp: 1000, tc: 400, rn: 600 });
    assert.deepEqual(nonNuls(s), [['I Ventes de biens et services produits', 1000], ['II Achats consommés de matières et fournitures', 400]]);
    // The turnover sits under the sales it adds, and is not counted twice in I.
    assert.deepEqual(s.R.I.rows.slice(0, 3), [
      { l: "Ventes de marchandises (en l'état)", v: 0 }, { l: 'Ventes de biens et services produits', v: 1000 }, { l: "Chiffre d'affaires", v: 1000, st: true },
    ]);
    // Every row of the layout is there, zeros included, under its rubric's label.
    assert.deepEqual(Object.keys(s.R), CPC.map((r) => r.k));
    for (const r of CPC) {
      assert.equal(s.R[r.k].lib, r.l);
      assert.deepEqual(s.R[r.k].rows.map((x) => x.l), r.rows.map((x) => x.l));
    }
    assert.deepEqual(CPC.find((r) => r.k === 'VIII').rows.map((x) => x.l), [
      "Produits des cessions d'immobilisations", "Subventions d'équilibre", "Reprises sur subventions d'investissement",
      'Autres produits non courants', 'Reprises non courantes : transferts de charges',
    ]);
    assert.deepEqual(RESULTATS_CPC.slice(-3).map((r) => r.l), [
      'XIV · Total des produits (I + IV + VIII)', 'XV · Total des charges (II + V + IX + XII)', 'XVI · Résultat net (total des produits − total des charges)',
    ]);
  });

  test('each account goes to the row of its prefix, products credited and charges debited reading positive', () => {
    // [account, debit (else credit), amount, rubric, row, rubric total]
    const cases = [
      ['7111', false, 250, 'I', "Ventes de marchandises (en l'état)", 250],
      ['7129', true, 50, 'I', 'Ventes de biens et services produits', -50],
      ['7132', false, 30, 'I', 'Variation de stocks de produits', 30],
      ['7161', false, 20, 'I', "Subventions d'exploitation", 20],
      ['7191', false, 15, 'I', "Reprises d'exploitation : transferts de charges", 15],
      ['6114', false, 70, 'II', 'Achats revendus de marchandises', -70],
      ['6134', true, 40, 'II', 'Autres charges externes', 40],
      ['6147', true, 10, 'II', 'Autres charges externes', 10],
      ['6165', true, 12, 'II', 'Impôts et taxes', 12],
      ['6174', true, 90, 'II', 'Charges de personnel', 90],
      ['6193', true, 60, 'II', "Dotations d'exploitation", 60],
      ['7321', false, 400, 'IV', 'Produits des titres de participation et autres titres immobilisés', 400],
      ['7381', false, 5, 'IV', 'Intérêts et autres produits financiers', 5],
      ['6311', true, 8, 'V', "Charges d'intérêts", 8],
      ['6386', true, 3, 'V', 'Autres charges financières', 3],
      ['7513', false, 900, 'VIII', "Produits des cessions d'immobilisations", 900],
      ['7561', false, 250, 'VIII', "Subventions d'équilibre", 250],
      ['7577', false, 35, 'VIII', "Reprises sur subventions d'investissement", 35],
      ['6513', true, 700, 'IX', "Valeurs nettes d'amortissements des immobilisations cédées", 700],
      ['6561', true, 45, 'IX', 'Subventions accordées', 45],
      ['6591', true, 18, 'IX', 'Dotations non courantes aux amortissements et aux provisions', 18],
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
      // Only the layout's accounts are in it: here the statement's result is the books' one,
      // and the check rows agree with it.
      assert.equal(s.net, resultat(AN.du, AN.au), c);
      assert.deepEqual([s.rn, s.tp - s.tc], [s.net, s.net], c);
      assert.equal(chiffreAffaires(s).v, c.startsWith('711') ? 250 : c.startsWith('712') ? -50 : 0, c);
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
    assert.deepEqual(resultats(s), { ex: 700, fi: -50.55, co: 649.45, nc: -150.1, av: 499.35, net: 399.35, tp: 1540, tc: 1140.65, rn: 399.35 });
    assert.deepEqual(RESULTATS_CPC.map((r) => [r.k, r.v, s[r.v]]), [
      ['III', 'ex', 700], ['VI', 'fi', -50.55], ['VII', 'co', 649.45], ['X', 'nc', -150.1], ['XI', 'av', 499.35], ['XIII', 'net', 399.35],
      ['XIV', 'tp', 1540], ['XV', 'tc', 1140.65], ['XVI', 'rn', 399.35],
    ]);
  });

  test('income tax shows in XII and lowers the net result, not the operating one', () => {
    venteEtAchat();
    ecrire('OD', '2026-12-31', 150, '6701', '4453', 'is:2026');
    const s = cpc();
    assert.deepEqual(totaux(s), { ...RIEN, I: 1000, II: 400, XII: 150 });
    assert.deepEqual(resultats(s), { ex: 600, fi: 0, co: 600, nc: 0, av: 600, net: 450, tp: 1000, tc: 550, rn: 450 });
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

// Every amount of a balance sheet that is not 0, as [side, item, column, amount]: an asset's
// gross ('brut') and depreciation ('am') apart, a liability's amount ('passif').
const montants = (b) => [
  ...b.actif.flatMap((m) => m.rubriques.flatMap((r) => r.items.flatMap((x) => [
    ...(x.v.brut ? [['actif', x.l, 'brut', x.v.brut]] : []), ...(x.v.am ? [['actif', x.l, 'am', x.v.am]] : []),
  ]))),
  ...b.passif.flatMap((m) => m.rubriques.flatMap((r) => r.items.filter((x) => x.v).map((x) => ['passif', x.l, 'passif', x.v]))),
];
// The items of one side by label (assets: their net amount).
const postes = (b, cote) => Object.fromEntries(b[cote].flatMap((m) => m.rubriques.flatMap((r) => r.items))
  .map((x) => [x.l, cote === 'actif' ? x.v.net : x.v]));

// Every account of the base chart of classes 1 to 5, and a sub-account of each root of the
// model the base chart lacks: the item and the column its balance goes to.
const PLACES = [
  ['Capital social ou personnel', 'passif', '1111', '1117'],
  ['Moins : actionnaires, capital souscrit non appelé', 'passif', '1119'],
  ["Prime d'émission, de fusion, d'apport", 'passif', '1121', '1122'],
  ['Écarts de réévaluation', 'passif', '1130'],
  ['Réserve légale', 'passif', '1140'],
  ['Autres réserves', 'passif', '1151', '1152'],
  ['Report à nouveau', 'passif', '1161', '1169'],
  ["Résultats nets en instance d'affectation", 'passif', '1181'],
  ["Résultat net de l'exercice", 'passif', '1191', '1199'],
  ["Subventions d'investissement", 'passif', '1311', '1319'],
  ['Provisions réglementées', 'passif', '1351', '1355'],
  ['Emprunts obligataires', 'passif', '1410'],
  ['Autres dettes de financement', 'passif', '1481', '1486', '1487'],
  ['Provisions pour risques', 'passif', '1511', '1518'],
  ['Provisions pour charges', 'passif', '1555'],
  ['Augmentation des créances immobilisées', 'passif', '1710'],
  ['Diminution des dettes de financement', 'passif', '1720'],
  ['Frais préliminaires', 'brut', '2111', '2117'],
  ['Frais préliminaires', 'am', '2811'],
  ['Charges à répartir sur plusieurs exercices', 'brut', '2120'],
  ['Charges à répartir sur plusieurs exercices', 'am', '2812'],
  ['Primes de remboursement des obligations', 'brut', '2130'],
  ['Immobilisations en recherche et développement', 'brut', '2210'],
  ['Immobilisations en recherche et développement', 'am', '2821', '2921'],
  ['Brevets, marques, droits et valeurs similaires', 'brut', '2220'],
  ['Brevets, marques, droits et valeurs similaires', 'am', '2822'],
  ['Fonds commercial', 'brut', '2230'],
  ['Fonds commercial', 'am', '2923'],
  ['Autres immobilisations incorporelles', 'brut', '2285'],
  ['Autres immobilisations incorporelles', 'am', '2828', '2920'],
  ['Terrains', 'brut', '2310', '2313'],
  ['Terrains', 'am', '2831', '2931'],
  ['Constructions', 'brut', '2321', '2327'],
  ['Constructions', 'am', '28321', '28327', '2932'],
  ['Installations techniques, matériel et outillage', 'brut', '2332'],
  ['Installations techniques, matériel et outillage', 'am', '28332'],
  ['Matériel de transport', 'brut', '2340'],
  ['Matériel de transport', 'am', '2834'],
  ['Mobilier, matériel de bureau et aménagements divers', 'brut', '2351', '2352', '2355', '2356'],
  ['Mobilier, matériel de bureau et aménagements divers', 'am', '28351', '28352', '28355', '28356'],
  ['Autres immobilisations corporelles', 'brut', '2380'],
  ['Autres immobilisations corporelles', 'am', '2838', '2930'],
  ['Immobilisations corporelles en cours', 'brut', '2392', '2398'],
  ['Prêts immobilisés', 'brut', '2411'],
  ['Prêts immobilisés', 'am', '2941'],
  ['Autres créances financières', 'brut', '2481', '2486'],
  ['Titres de participation', 'brut', '2510'],
  ['Titres de participation', 'am', '2951'],
  ['Autres titres immobilisés', 'brut', '2581'],
  ['Diminution des créances immobilisées', 'brut', '2710'],
  ['Augmentation des dettes de financement', 'brut', '2720'],
  ['Marchandises', 'brut', '3111'],
  ['Marchandises', 'am', '3911'],
  ['Matières et fournitures consommables', 'brut', '3121', '3122'],
  ['Matières et fournitures consommables', 'am', '3912'],
  ['Produits en cours', 'brut', '3131'],
  ['Produits intermédiaires et produits résiduels', 'brut', '3145'],
  ['Produits finis', 'brut', '3151'],
  ['Fournisseurs débiteurs, avances et acomptes', 'brut', '3411'],
  ['Clients et comptes rattachés', 'brut', '3421', '3424', '3425', '3427'],
  ['Clients et comptes rattachés', 'am', '3942'],
  ['Personnel', 'brut', '3431'],
  ['État', 'brut', '3455', '34551', '34552', '3456', '3458'],
  ["Comptes d'associés", 'brut', '3463'],
  ['Autres débiteurs', 'brut', '3481', '3488'],
  ['Autres débiteurs', 'am', '3948'],
  ['Comptes de régularisation actif', 'brut', '3491', '3497'],
  ['Titres et valeurs de placement (H)', 'brut', '3500'],
  ['Titres et valeurs de placement (H)', 'am', '3950'],
  ['Écarts de conversion - actif (éléments circulants) (I)', 'brut', '3700'],
  ['Fournisseurs et comptes rattachés', 'passif', '4411', '4415', '4417'],
  ['Clients créditeurs, avances et acomptes', 'passif', '4421'],
  ['Personnel', 'passif', '4432', '4433'],
  ['Organismes sociaux', 'passif', '4441', '4443', '4445'],
  ['État', 'passif', '4452', '44525', '4453', '4455', '4456'],
  ["Comptes d'associés", 'passif', '4463', '4465'],
  ['Autres créanciers', 'passif', '4481', '4488', '4471'],
  ['Comptes de régularisation passif', 'passif', '4491', '4497'],
  ['Autres provisions pour risques et charges (G)', 'passif', '4501'],
  ['Écarts de conversion - passif (éléments circulants) (H)', 'passif', '4700'],
  ['Chèques et valeurs à encaisser', 'brut', '5111'],
  ['Banques, T.G. et C.P. débiteurs', 'brut', '5141', '5143', '5146'],
  ['Banques, T.G. et C.P. débiteurs', 'am', '5900'],
  ["Caisses, régies d'avances et accréditifs", 'brut', '5161', '5165'],
  ["Crédits d'escompte", 'passif', '5520'],
  ['Crédits de trésorerie', 'passif', '5530'],
  ['Banques (soldes créditeurs)', 'passif', '5541'],
].flatMap(([l, col, ...comptes]) => comptes.map((c) => [c, l, col]));

describe('the balance sheet', () => {
  test('every account of classes 1 to 5 goes to one item of the model, on its own side; with balanced entries the totals agree', () => {
    const places = new Map(PLACES.map(([c, l, col]) => [c, [l, col]]));
    assert.deepEqual(planBase().map((a) => a.c).filter((c) => /^[1-5]/.test(c) && !places.has(c)), [], 'a base account missing from the table');
    for (const [c, l, col] of PLACES) {
      startEmpty();
      // The other side on a class 8 account, which no item holds: only the account's own item
      // moves. An asset is debited, its depreciation and a liability credited.
      if (col === 'brut') ecrire('OD', '2026-05-01', 100, c, '8888');
      else ecrire('OD', '2026-05-01', 100, '8888', c);
      const b = calcBilan(AN.au);
      assert.deepEqual(montants(b), [[col === 'passif' ? 'passif' : 'actif', l, col, 100]], c);
      assert.deepEqual(b.hors, ['8888'], c);
      assert.equal(Math.abs(b.tA - b.tP), 100, c);
    }
    // Charges and products go to the year's result.
    for (const c of planBase().map((a) => a.c).filter((x) => /^[67]/.test(x))) {
      startEmpty();
      ecrire('OD', '2026-05-01', 100, c, '8888');
      const b = calcBilan(AN.au);
      assert.deepEqual([montants(b), b.res], [[['passif', "Résultat net de l'exercice", 'passif', -100]], -100], c);
    }
    startEmpty();
    const comptes = planBase().map((a) => a.c);
    comptes.forEach((c, i) => ecrire('OD', '2026-05-01', 10 + i, c, comptes[(i + 1) % comptes.length]));
    const b = calcBilan(AN.au);
    assert.equal(b.tA, b.tP);
    assert.notEqual(b.tA, 0);
    assert.deepEqual(b.hors, []);
  });

  test('assets gross, depreciation and net; liabilities credit-positive; each rubric, mass and the totals', () => {
    startEmpty();
    post('AN', '2026-01-01', 'À nouveaux', '', [
      { c: '2340', d: 120000 }, { c: '2834', cr: 24000 }, { c: '2355', d: 9000 }, { c: '28355', cr: 3000 }, { c: '2230', d: 40000 }, { c: '2920', cr: 5000 },
      { c: '5141', d: 50000 }, { c: '1111', cr: 150000 }, { c: '1119', d: 50000 }, { c: '1481', cr: 87000 },
    ]);
    post('VT', '2026-02-01', 'Facture', '', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
    post('OD', '2026-02-02', 'Provision', '', [{ c: '6196', d: 300 }, { c: '3942', cr: 300 }]);
    ecrire('CA', '2026-02-03', 700, '5161', '5141');
    const b = calcBilan(AN.au);
    assert.deepEqual(b.actif.map((m) => [m.l, m.total, m.t]), [
      ['Actif immobilisé', 'Total I (A+B+C+D+E)', { brut: 169000, am: 32000, net: 137000 }],
      ['Actif circulant', 'Total II (F+G+H+I)', { brut: 1200, am: 300, net: 900 }],
      ['Trésorerie - actif', 'Total III', { brut: 50000, am: 0, net: 50000 }],
    ]);
    const immobilise = b.actif[0].rubriques;
    assert.deepEqual(immobilise.map((r) => [r.l, r.t.net]), [
      ['Immobilisations en non-valeurs (A)', 0], ['Immobilisations incorporelles (B)', 35000], ['Immobilisations corporelles (C)', 102000],
      ['Immobilisations financières (D)', 0], ['Écarts de conversion - actif (E)', 0],
    ]);
    // The provision on intangible assets lowers them, not the financial assets.
    assert.deepEqual(immobilise[1].items[3], { l: 'Autres immobilisations incorporelles', v: { brut: 0, am: 5000, net: -5000 } });
    assert.deepEqual(immobilise[2].items.filter((x) => x.v.brut).map((x) => [x.l, x.v]), [
      ['Matériel de transport', { brut: 120000, am: 24000, net: 96000 }],
      ['Mobilier, matériel de bureau et aménagements divers', { brut: 9000, am: 3000, net: 6000 }],
    ]);
    assert.deepEqual(b.actif[1].rubriques[1].items[1], { l: 'Clients et comptes rattachés', v: { brut: 1200, am: 300, net: 900 } });
    assert.deepEqual(b.actif[2].rubriques[0].items.map((x) => x.v.net), [0, 49300, 700]);
    assert.deepEqual(b.passif.map((m) => [m.l, m.total, m.t]), [
      ['Financement permanent', 'Total I (A+B+C+D+E)', 187700], ['Passif circulant', 'Total II (F+G+H)', 200], ['Trésorerie - passif', 'Total III', 0],
    ]);
    // The equity has its own total before the items assimilated to it.
    assert.deepEqual(b.passif[0].rubriques.map((r) => [r.l, r.total, r.t]), [
      ['Capitaux propres', 'Total des capitaux propres (A)', 100700], ['Capitaux propres assimilés (B)', undefined, 0],
      ['Dettes de financement (C)', undefined, 87000], ['Provisions durables pour risques et charges (D)', undefined, 0], ['Écarts de conversion - passif (E)', undefined, 0],
    ]);
    assert.deepEqual(Object.entries(postes(b, 'passif')).filter(([, v]) => v), [
      ['Capital social ou personnel', 150000], ['Moins : actionnaires, capital souscrit non appelé', -50000], ["Résultat net de l'exercice", 700],
      ['Autres dettes de financement', 87000], ['État', 200],
    ]);
    assert.deepEqual([b.tA, b.tP, b.res, b.hors], [187900, 187900, 700, []]);
  });

  test('a balance that runs the other way goes whole to the item the model keeps for it, account by account', () => {
    // [account, debited (else credited), item, column]
    const cases = [
      ['5141', false, 'Banques (soldes créditeurs)', 'passif'],
      ['5541', true, 'Banques, T.G. et C.P. débiteurs', 'brut'],
      ['4411', true, 'Fournisseurs débiteurs, avances et acomptes', 'brut'],
      ['3411', false, 'Fournisseurs et comptes rattachés', 'passif'],
      ['3421', false, 'Clients créditeurs, avances et acomptes', 'passif'],
      ['4421', true, 'Clients et comptes rattachés', 'brut'],
      ['4432', true, 'Personnel', 'brut'],
      ['3431', false, 'Personnel', 'passif'],
      ['4441', true, 'Autres débiteurs', 'brut'],
      ['4455', true, 'État', 'brut'],
      ['34552', false, 'État', 'passif'],
      ['4463', true, "Comptes d'associés", 'brut'],
      ['3463', false, "Comptes d'associés", 'passif'],
      ['4481', true, 'Autres débiteurs', 'brut'],
      ['3481', false, 'Autres créanciers', 'passif'],
      ['4491', true, 'Comptes de régularisation actif', 'brut'],
      ['3491', false, 'Comptes de régularisation passif', 'passif'],
      // Neither a cash box, a stock, the equity nor a depreciation changes side: theirs is a
      // negative amount in their own item.
      ['5161', false, "Caisses, régies d'avances et accréditifs", 'brut', -80],
      ['3111', false, 'Marchandises', 'brut', -80],
      ['1169', true, 'Report à nouveau', 'passif', -80],
      ['2834', true, 'Matériel de transport', 'am', -80],
    ];
    for (const [c, debit, l, col, m = 80] of cases) {
      startEmpty();
      if (debit) ecrire('OD', '2026-03-01', 80, c, '8888');
      else ecrire('OD', '2026-03-01', 80, '8888', c);
      assert.deepEqual(montants(calcBilan(AN.au)), [[col === 'passif' ? 'passif' : 'actif', l, col, m]], c);
      assert.deepEqual(placeBilan(c, debit ? 80 : -80), { l, role: col }, c);
    }
  });

  test('two suppliers\' or two banks\' own accounts are not netted; one account\'s movements are', () => {
    startEmpty();
    ecrire('AN', '2026-01-01', 5000, '51411', '1111');
    ecrire('HA', '2026-02-01', 300, '6111', '44110001');
    ecrire('BQ', '2026-02-02', 420, '44110002', '51411');
    ecrire('HA', '2026-02-03', 300, '6111', '44110002');
    ecrire('BQ', '2026-02-04', 1200, '51412', '1481');
    ecrire('BQ', '2026-02-05', 1500, '6147', '51412');
    ecrire('VT', '2026-02-06', 600, '3421', '7124');
    ecrire('BQ', '2026-02-07', 650, '51411', '3421');
    const b = calcBilan(AN.au);
    const actif = postes(b, 'actif');
    const passif = postes(b, 'passif');
    assert.deepEqual([actif['Fournisseurs débiteurs, avances et acomptes'], passif['Fournisseurs et comptes rattachés']], [120, 300]);
    assert.deepEqual([actif['Banques, T.G. et C.P. débiteurs'], passif['Banques (soldes créditeurs)']], [5230, 300]);
    // All clients on one account: the books hold no detail, the account's balance is what moves.
    assert.deepEqual([actif['Clients et comptes rattachés'], passif['Clients créditeurs, avances et acomptes']], [0, 50]);
    assert.deepEqual([b.tA, b.tP, equilibre(b)], [5350, 5350, true]);
  });

  test('a balance on an account that falls in no item makes the totals differ, by a centime too, and is named', () => {
    for (const [c, m] of [['8110', 250], ['2611', 250], ['1611', 250], ['9110', 250], ['8110', 0.01]]) {
      startEmpty();
      ecrire('OD', '2026-04-01', m, c, '1111');
      const b = calcBilan(AN.au);
      assert.deepEqual([b.tA, b.tP, equilibre(b), b.hors], [0, m, false, [c]], c);
    }
  });

  test('the year\'s result, before and after a closing, in the item of each date', () => {
    venteEtAchat();
    ecrire('AN', '2026-01-01', 10000, '5141', '1111', 'an:2026');
    const resultatsAu = (au) => {
      const b = calcBilan(au);
      const passif = postes(b, 'passif');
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
      assert.equal(postes(b, 'passif')["Résultat net de l'exercice"], res, au);
      assert.equal(postes(b, 'actif')['Clients et comptes rattachés'], clients, au);
      assert.equal(b.tA, b.tP, au);
    }
  });
});

// Two years: 2025 opened with capital, sold and bought; closed into 2026, which sold more.
function deuxAns() {
  startEmpty();
  ecrire('AN', '2025-01-01', 20000, '5141', '1111', 'an:2025');
  ecrire('VT', '2025-03-10', 1000, '3421', '7124');
  ecrire('HA', '2025-09-10', 400, '6126', '4411');
  post('CL', '2025-12-31', 'Clôture 2025', '', [{ c: '7124', d: 1000 }, { c: '6126', cr: 400 }, { c: '1191', cr: 600 }], 'clot:2025');
  post('AN', '2026-01-01', 'À nouveaux 2026', '', [
    { c: '5141', d: 20000 }, { c: '3421', d: 1000 }, { c: '1111', cr: 20000 }, { c: '1181', cr: 600 }, { c: '4411', cr: 400 },
  ], 'an:2026');
  ecrire('VT', '2026-02-10', 2500, '3421', '7124');
  ecrire('BQ', '2026-03-10', 400, '4411', '5141');
  ecrire('BQ', '2026-04-10', 300, '4411', '5141');
}

describe('the previous year beside each figure', () => {
  test('the previous fiscal year counts once the books hold entries dated in it', () => {
    deuxAns();
    assert.deepEqual(exercicePrecedent('2026-12-31'), { du: '2025-01-01', au: '2025-12-31' });
    assert.deepEqual(exercicePrecedent('2026-06-30'), { du: '2025-01-01', au: '2025-12-31' });
    assert.equal(exercicePrecedent('2025-12-31'), null);
    assert.equal(exercicePrecedent('2028-12-31'), null);
    assert.deepEqual(['2026-01-01', '2026-03-31', '2028-02-29'].map(unAnAvant), ['2025-01-01', '2025-03-31', '2027-02-29']);
    // An opening entry on the first day of a year is an entry of that year, not of the one before.
    startEmpty();
    ecrire('AN', '2026-01-01', 100, '5141', '1111');
    assert.equal(exercicePrecedent('2026-12-31'), null);
  });

  test('each row of the balance sheet carries the amount of the previous year-end, the totals too', () => {
    deuxAns();
    const b = calcBilan('2026-12-31');
    const bp = calcBilan('2025-12-31');
    const actif = lignesBilan(b, bp, 'actif');
    const passif = lignesBilan(b, bp, 'passif');
    const ligne = (rows, l) => rows.find((x) => x.l === l && x.k !== 'masse');
    assert.deepEqual(ligne(actif, 'Clients et comptes rattachés'), { k: 'poste', l: 'Clients et comptes rattachés', v: { brut: 3500, am: 0, net: 3500 }, p: 1000 });
    assert.deepEqual(ligne(actif, 'Banques, T.G. et C.P. débiteurs'), { k: 'poste', l: 'Banques, T.G. et C.P. débiteurs', v: { brut: 19300, am: 0, net: 19300 }, p: 20000 });
    // The supplier paid too much in 2026 is a debtor; in 2025 it was owed.
    assert.deepEqual(ligne(actif, 'Fournisseurs débiteurs, avances et acomptes').p, 0);
    assert.deepEqual([ligne(actif, 'Fournisseurs débiteurs, avances et acomptes').v.net, ligne(passif, 'Fournisseurs et comptes rattachés').v,
      ligne(passif, 'Fournisseurs et comptes rattachés').p], [300, 0, 400]);
    assert.deepEqual(['Résultat net de l\'exercice', "Résultats nets en instance d'affectation", 'Total des capitaux propres (A)', 'Total I (A+B+C+D+E)']
      .map((l) => [ligne(passif, l).v, ligne(passif, l).p]), [[2500, 600], [600, 0], [23100, 20600], [23100, 20600]]);
    assert.deepEqual([actif.at(-1), passif.at(-1)], [
      { k: 'general', l: 'Total général (I+II+III)', v: 23100, p: 21000 }, { k: 'general', l: 'Total général (I+II+III)', v: 23100, p: 21000 },
    ]);
    // The masses and rubrics in the model's order, their headings without amounts.
    assert.deepEqual(passif.filter((x) => x.k !== 'poste').map((x) => [x.k, x.l]), [
      ['masse', 'Financement permanent'], ['rub', 'Capitaux propres'], ['sous', 'Total des capitaux propres (A)'],
      ['rub', 'Capitaux propres assimilés (B)'], ['rub', 'Dettes de financement (C)'], ['rub', 'Provisions durables pour risques et charges (D)'],
      ['rub', 'Écarts de conversion - passif (E)'], ['total', 'Total I (A+B+C+D+E)'],
      ['masse', 'Passif circulant'], ['rub', 'Dettes du passif circulant (F)'], ['rub', 'Autres provisions pour risques et charges (G)'],
      ['rub', 'Écarts de conversion - passif (éléments circulants) (H)'], ['total', 'Total II (F+G+H)'],
      ['masse', 'Trésorerie - passif'], ['total', 'Total III'], ['general', 'Total général (I+II+III)'],
    ]);
    assert.equal(ligne(passif, 'Capitaux propres').v, undefined);
    // Without a previous year, no row has an amount of it.
    assert.deepEqual(lignesBilan(b, null, 'actif').filter((x) => x.p !== undefined), []);
  });

  test('each row of the income statement carries the same months of the previous year; a row of 0 in both years is left out', () => {
    deuxAns();
    ecrire('OD', '2025-11-10', 90, '6147', '5141');
    const lignes = lignesCPC(calcCPC('2026-01-01', '2026-12-31'), calcCPC('2025-01-01', '2025-12-31'));
    assert.deepEqual(lignes.filter((x) => x.k !== 'res' || ['XIII', 'XVI'].some((k) => x.l.startsWith(`${k} `))).map((x) => [x.k, x.l, x.v, x.p]).slice(0, 6), [
      ['rub', "I · Produits d'exploitation", 2500, 1000],
      ['poste', 'Ventes de biens et services produits', 2500, 1000],
      ['st', "Chiffre d'affaires", 2500, 1000],
      ['rub', "II · Charges d'exploitation", 0, 490],
      ['poste', 'Achats consommés de matières et fournitures', 0, 400],
      ['poste', 'Autres charges externes', 0, 90],
    ]);
    const res = Object.fromEntries(lignes.filter((x) => x.k === 'res').map((x) => [x.l.split(' ')[0], [x.v, x.p]]));
    assert.deepEqual([res.III, res.XIII, res.XIV, res.XV, res.XVI], [[2500, 510], [2500, 510], [2500, 1000], [0, 490], [2500, 510]]);
    assert.deepEqual(lignesCPC(calcCPC('2026-01-01', '2026-12-31')).filter((x) => x.k === 'poste').map((x) => [x.l, x.p]), [
      ['Ventes de biens et services produits', undefined],
    ]);
  });
});
