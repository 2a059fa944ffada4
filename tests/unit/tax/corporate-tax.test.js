import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, SOC, save, load, useStorage, alerte } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { post } from '../../../page/accounting/posting.js';
import {
  fiscal, solidarite, calculPME, calcIS, acomptes, passerIS,
} from '../../../page/tax/corporate-tax.js';
import { memoryStorage, storedText } from '../helpers/memory-storage.js';
import { refuse } from '../helpers/books.js';
import { societe2026 } from '../helpers/company.js';
import { CLOTURE_2026, DEPOINTEZ, DELETTREZ, MONTANT } from '../helpers/messages.js';

// Balances of the year, each against the bank: positive for a debit balance, negative for a credit one.
function livres(soldes, date = '2026-06-30') {
  for (const [c, s] of soldes) {
    const lignes = s > 0 ? [{ c, d: s }, { c: '5141', cr: s }] : [{ c, cr: -s }, { c: '5141', d: -s }];
    post('OD', date, `Solde ${c}`, '', lignes);
  }
}

const ecrituresIS = (y) => D().ecr.filter((e) => e.src === `is:${y}`);
const montantsIS = (y) => ecrituresIS(y).map((e) => [e.num, e.lignes.map((l) => [l.c, l.d, l.cr])]);

// A whole estimate: what the cases do not give is that of a year with nothing to tax.
const estimation = (champs) => ({
  assiette: 0, taux: 20, is: 0, cm: 3000, du_: 3000, css: { taux: 0, montant: 0 }, verse: 0, solde: 3000, ...champs,
});

describe('solidarite', () => {
  test('the bracket of the result before rounding taxes the whole rounded base, rounded up to a dirham', () => {
    const cases = [
      [-250000, 0, 0], [999999.99, 0, 0], [1000000, 1.5, 15000], [1264567.89, 1.5, 18969], [1000001, 1.5, 15001],
      [4999999.99, 1.5, 75000], [5000000, 2.5, 125000], [9999999.99, 2.5, 250000],
      // A rate taken as a binary fraction (0.035) would give 350001 and 1400001 here.
      [10000000, 3.5, 350000], [12345678.9, 3.5, 432099], [39999999.99, 3.5, 1400000],
      [40000000, 5, 2000000], [100000001, 5, 5000001],
    ];
    for (const [rf, taux, montant] of cases) assert.deepEqual(solidarite(rf), { taux, montant }, String(rf));
  });
});

describe('calculPME', () => {
  test('rate, tax, minimum contribution, amount due, instalments paid and balance', () => {
    const cases = [
      ['exactly 100 000 000 is taxed at 35 %', 100000000, 0, false, undefined,
        { assiette: 100000000, taux: 35, is: 35000000, du_: 35000000, css: { taux: 5, montant: 5000000 }, solde: 35000000 }],
      ['99 999 999.99 is taxed at 20 % on its base rounded up to 100 000 000', 99999999.99, 0, false, {},
        { assiette: 100000000, is: 20000000, du_: 20000000, css: { taux: 5, montant: 5000000 }, solde: 20000000 }],
      ['the tax at 35 % is rounded up to a dirham', 100000001, 0, false, null,
        { assiette: 100000010, taux: 35, is: 35000004, du_: 35000004, css: { taux: 5, montant: 5000001 }, solde: 35000004 }],
      ['the maintained rate taxes a small profit at 35 %', 12345.67, 0, false, { maintien: true },
        { assiette: 12350, taux: 35, is: 4323, du_: 4323, solde: 4323 }],
      ['a rate maintained by anything but true is not', 12345.67, 0, false, { maintien: 'oui' }, { assiette: 12350, is: 2470 }],
      ['a loss owes the minimum contribution', -50000, 0, false, {}, {}],
      ['an exempt loss owes nothing', -50000, 0, true, {}, { cm: 0, du_: 0, solde: 0 }],
      ['an exemption flag that is not true exempts nothing', -50000, 0, 'oui', {}, {}],
      ['the minimum contribution above the tax is what is due', 100000, 10000000, false, {},
        { assiette: 100000, is: 20000, cm: 25000, du_: 25000, solde: 25000 }],
      ['the contribution base is rounded up to tens, then its 0.25 % up to a dirham', 0, 1234567.89, false, {},
        { cm: 3087, du_: 3087, solde: 3087 }],
      ['instalments and withholdings beyond the tax due leave an excess', 0, 0, false,
        { a1: 2000, a2: '1 500,50', a3: '', impute: 1000 }, { verse: 3500.5, solde: -1500.5 }],
      ['instalments and withholdings read as 0 when emptied', 20000, 0, false,
        { a1: '', a2: '', a3: '', a4: '', impute: '' }, { assiette: 20000, is: 4000, du_: 4000, solde: 4000 }],
    ];
    for (const [cas, rf, baseCM, exo, p, attendu] of cases) {
      assert.deepEqual(calculPME(rf, baseCM, exo, p), estimation(attendu), cas);
    }
  });
});

describe('calcIS', () => {
  test('the worked year: estimate, instalments, entry, and the same estimate once the entry is posted', () => {
    societe2026();
    livres([['7121', -8000000], ['6111', 6765432.11]]);
    Object.assign(fiscal(2026), { reference: 200000, a1: 50000, a2: 50000, a3: 50000, a4: 50000 });
    const attendu = {
      avant: 1234567.89, rf: 1264567.89, baseCM: 8000000,
      ...estimation({
        assiette: 1264570, is: 252914, cm: 20000, du_: 252914, css: { taux: 1.5, montant: 18969 }, verse: 200000, solde: 52914,
      }),
    };
    const est = calcIS(2026, 50000, 20000, false);
    assert.deepEqual(est, attendu);
    assert.deepEqual(acomptes(fiscal(2026)).map((a) => [a.mois, a.attendu, a.paye]),
      [['mars', 50000, 50000], ['juin', 50000, 50000], ['septembre', 50000, 50000], ['décembre', 50000, 50000]]);
    passerIS(2026, est.du_);
    assert.deepEqual(montantsIS(2026), [['OD-2026-0003', [['6701', 252914, 0], ['4453', 0, 252914]]]]);
    assert.equal(ecrituresIS(2026)[0].date, '2026-12-31');
    // The add-back of the tax charge keeps the estimate where it was, so posting again changes nothing.
    assert.deepEqual(calcIS(2026, 50000, 20000, false), attendu);
    passerIS(2026, calcIS(2026, 50000, 20000, false).du_);
    assert.deepEqual(montantsIS(2026), [['OD-2026-0004', [['6701', 252914, 0], ['4453', 0, 252914]]]]);
  });

  test('only the year’s products and charges count, closing left out; the tax charge is added back', () => {
    const cases = [
      ['a product outside the contribution base', () => livres([['7513', -1000]]), 1001000, 8000000],
      ['a charge on 67', () => livres([['6701', 40000]]), 1000000, 8000000],
      ['entries of the years around it', () => { livres([['7121', -500]], '2025-12-31'); livres([['6111', 500]], '2027-01-01'); },
        1000000, 8000000],
      ['the closing entry of the year', () => post('CL', '2026-12-31', 'Clôture 2026', '', [{ c: '7121', d: 8000000 },
        { c: '6111', cr: 7000000 }, { c: '1191', cr: 1000000 }], 'clot:2026'), 1000000, 8000000],
      ['a rebate granted on sales', () => livres([['7129', 2000]]), 998000, 7998000],
      ['a balance of classes 1 to 5', () => livres([['2355', 9000]]), 1000000, 8000000],
    ];
    for (const [cas, ajouter, avant, baseCM] of cases) {
      societe2026();
      livres([['7121', -8000000], ['6111', 7000000]]);
      ajouter();
      const est = calcIS(2026);
      assert.deepEqual([est.avant, est.rf, est.baseCM], [avant, avant, baseCM], cas);
    }
  });

  test('the contribution base takes the credit balances of the income it is based on, and nothing else', () => {
    const cases = [
      ['7111', true], ['7113', true], ['7121', true], ['7124', true], ['7127', true], ['7161', true], ['7181', true],
      ['7321', false], ['732', false], ['7331', true], ['7381', true], ['7386', true], ['7561', true], ['7586', true], ['75861', true],
      ['7131', false], ['7141', false], ['7197', false], ['7513', false], ['7581', false], ['7385', true], ['7711', false],
      ['7', false], ['6111', false],
    ];
    for (const [c, retenu] of cases) {
      societe2026();
      livres([[c, -1000]]);
      assert.equal(calcIS(2026).baseCM, retenu ? 1000 : 0, c);
    }
  });

  test('add-backs, deductions, the signed correction and the exemption', () => {
    const cases = [
      ['defaults', [], {}, { rf: 1000000, baseCM: 8000000, cm: 20000 }],
      ['add-backs and deductions', [30000, 10000.5], {}, { rf: 1019999.5, baseCM: 8000000, cm: 20000 }],
      ['emptied add-backs and deductions', ['', ''], {}, { rf: 1000000, baseCM: 8000000, cm: 20000 }],
      ['deductions beyond the result', [0, 1500000], {}, { rf: -500000, baseCM: 8000000, cm: 20000 }],
      ['a positive correction', [], { corr: 400000 }, { rf: 1000000, baseCM: 8400000, cm: 21000 }],
      ['a negative correction as typed text', [], { corr: '-1 000,50' }, { rf: 1000000, baseCM: 7998999.5, cm: 19998 }],
      ['a negative correction beyond the base', [], { corr: -9000000 }, { rf: 1000000, baseCM: 0, cm: 3000 }],
      ['the exemption', [0, 0, true], {}, { rf: 1000000, baseCM: 8000000, cm: 0 }],
      ['an exempt loss', [0, 1500000, true], {}, { rf: -500000, baseCM: 8000000, cm: 0, du_: 0 }],
    ];
    for (const [cas, args, dossier, attendu] of cases) {
      societe2026();
      livres([['7121', -8000000], ['6111', 7000000]]);
      Object.assign(fiscal(2026), dossier);
      const est = calcIS(2026, ...args);
      const vu = Object.fromEntries(Object.keys(attendu).map((k) => [k, est[k]]));
      assert.deepEqual(vu, attendu, cas);
    }
  });

  test('a year without books or tax file owes the minimum, and reading it creates no tax file', () => {
    societe2026();
    assert.deepEqual(calcIS(2026), { avant: 0, rf: 0, baseCM: 0, ...estimation({}) });
    assert.equal(D().fiscalite, undefined);
  });
});

describe('fiscal', () => {
  test('gives the year’s record, created empty once and then the same, whether the year is a number or a text', () => {
    societe2026();
    const p = fiscal(2026);
    assert.deepEqual(D().fiscalite, { 2026: {} });
    p.reint = 100;
    assert.equal(fiscal('2026'), p);
    assert.deepEqual(fiscal(2027), {});
    assert.deepEqual(D().fiscalite, { 2026: { reint: 100 }, 2027: {} });
  });
});

describe('acomptes', () => {
  const lignes = (attendus, payes = [0, 0, 0, 0]) => ['mars', 'juin', 'septembre', 'décembre']
    .map((mois, i) => ({ mois, attendu: attendus[i], paye: payes[i] }));

  test('four instalments of the reference, or of the minimum, or none', () => {
    const cases = [
      ['no tax file', undefined, []],
      ['no reference', {}, []],
      ['an emptied reference', { reference: '', a1: 500 }, []],
      ['a reference of 201 001 gives quarters rounded up to a dirham', { reference: 201001 }, lignes([50251, 50251, 50251, 50251])],
      ['the instalments paid beside them', { reference: 200000, a1: 50000, a2: '50 000', a3: '', a4: 49999.99 },
        lignes([50000, 50000, 50000, 50000], [50000, 50000, 0, 49999.99])],
      ['a reference as typed text', { reference: '1 000,50' }, lignes([251, 251, 251, 251])],
      ['a reference of 0', { reference: 0 }, lignes([0, 0, 0, 0])],
      ['the minimum case, whatever the reference', { minimum: true, reference: 201001, a1: 3000 },
        lignes([3000, 0, 0, 0], [3000, 0, 0, 0])],
      ['the minimum case without a reference', { minimum: true }, lignes([3000, 0, 0, 0])],
      ['a minimum flag that is not true', { minimum: 'oui' }, []],
    ];
    for (const [cas, p, attendu] of cases) assert.deepEqual(acomptes(p), attendu, cas);
  });
});

describe('passerIS', () => {
  test('posts the tax due on 31 December, 6701 against 4453, under the year’s key', () => {
    const livresSuivis = societe2026();
    passerIS(2026, 252914);
    const [e] = D().ecr;
    const lib = 'Impôt sur les sociétés 2026';
    assert.deepEqual({ ...e, id: undefined }, {
      id: undefined, j: 'OD', date: '2026-12-31', num: 'OD-2026-0001', lib, piece: 'IS-2026', src: 'is:2026',
      lignes: [
        { docId: '', c: '6701', l: lib, d: 252914, cr: 0, sec: '' },
        { docId: '', c: '4453', l: lib, d: 0, cr: 252914, sec: '' },
      ],
    });
    assert.equal(D().historique.at(-1).detail, `OD-2026-0001 · ${lib} · 252 914,00 DH`);
    livresSuivis.verifier();
  });

  test('each posting replaces the year’s entry; an amount of 0 or less leaves the year without one', () => {
    const livresSuivis = societe2026();
    passerIS(2025, 4000);
    const etapes = [
      [252914, [['OD-2026-0001', [['6701', 252914, 0], ['4453', 0, 252914]]]]],
      [300000.5, [['OD-2026-0002', [['6701', 300000.5, 0], ['4453', 0, 300000.5]]]]],
      [0, []],
      [-3000, []],
      [3000, [['OD-2026-0003', [['6701', 3000, 0], ['4453', 0, 3000]]]]],
    ];
    for (const [montant, attendu] of etapes) {
      passerIS(2026, montant);
      assert.deepEqual(montantsIS(2026), attendu, String(montant));
      livresSuivis.verifier();
    }
    assert.deepEqual(montantsIS(2025), [['OD-2025-0001', [['6701', 4000, 0], ['4453', 0, 4000]]]]);
    assert.deepEqual(D().historique.filter((h) => h.action === 'Retrait').map((h) => h.detail.slice(0, 12)),
      ['OD-2026-0001', 'OD-2026-0002']);
  });

  test('refusals leave the company as it was, the previous entry included', () => {
    const cloturer = () => { SOC().cloture = '2026-12-31'; };
    const idIS = () => ecrituresIS(2026)[0].id;
    const cases = [
      ['a closed year with its entry', true, cloturer, () => passerIS(2026, 2000), CLOTURE_2026],
      ['a closed year with its entry, to be removed', true, cloturer, () => passerIS(2026, 0), CLOTURE_2026],
      ['a closed year without an entry', false, cloturer, () => passerIS(2026, 2000), CLOTURE_2026],
      ['an entry lettered by hand', true, () => { D().groupes = [{ code: 'AA', ids: [`${idIS()}:1`] }]; },
        () => passerIS(2026, 2000), DELETTREZ],
      ['an entry reconciled', true, () => { D().releves = [{ id: 'r1', pt: `${idIS()}|4453|0|1000` }]; },
        () => passerIS(2026, 2000), DEPOINTEZ],
      // The entry is removed before the new one is refused: the action puts it back.
      ['an amount too large for the books, as an action', true, () => {}, () => toutOuRien(() => passerIS(2026, 1e14)), MONTANT],
    ];
    for (const [cas, avecEcriture, preparer, passer, message] of cases) {
      societe2026();
      if (avecEcriture) passerIS(2026, 1000);
      preparer();
      save();
      refuse(passer, message, cas);
      assert.equal(ecrituresIS(2026).length, avecEcriture ? 1 : 0, cas);
    }
  });
});

// A stored state of one company of 2026; `changer` is given the state and its dataset.
function stocke(changer) {
  societe2026();
  const s = JSON.parse(JSON.stringify(S));
  changer(s, s.data[s.cur]);
  return JSON.stringify(s);
}
function charger(text) {
  const storage = memoryStorage({ [KEY]: text });
  useStorage(storage);
  load();
  return storage;
}
const notes = () => (alerte?.notes ?? []).map((n) => n.quoi).sort();

describe('the stored tax file', () => {
  test('is put in shape, amounts as numbers or emptied fields, flags as booleans, and said when changed', () => {
    const cases = [
      ['a tax file in shape, cleared fields and earlier keys included',
        { 2026: { reint: 1200.5, corr: -300, reference: '', a1: '', maintien: true, confirm: false, taux: 20, acomptes: [1] } },
        { 2026: { reint: 1200.5, corr: -300, reference: '', a1: '', maintien: true, confirm: false, taux: 20, acomptes: [1] } }, []],
      ['amounts stored as text', { 2026: { reint: '1 200,50', a1: '50000', corr: '-12.5' } },
        { 2026: { reint: 1200.5, a1: 50000, corr: -12.5 } }, ['nombres enregistrés en texte, lus comme nombres']],
      ['amounts and flags that read as nothing', { 2026: { deduc: 'abc', impute: null, reference: { x: 1 }, exo: 'oui', rasOk: 1 } },
        { 2026: { deduc: 0, impute: 0, reference: 0, exo: false, rasOk: false } },
        ['cases à cocher illisibles décochées', 'nombres illisibles remis à 0']],
      ['a year that is not a record', { 2025: 'x', 2026: { reint: 5 }, 2027: null },
        { 2026: { reint: 5 } }, ['dossiers fiscaux illisibles écartés']],
      ['tax files that are not a map', ['x'], {}, ['table « fiscalité » illisible, remplacée par une table vide']],
    ];
    for (const [cas, stockee, attendu, dites] of cases) {
      charger(stocke((s, d) => { d.fiscalite = stockee; }));
      assert.deepEqual(D().fiscalite, attendu, cas);
      assert.deepEqual(notes(), dites, cas);
      const p = fiscal(2026);
      assert.doesNotThrow(() => [calcIS(2026, p.reint, p.deduc, p.exo), acomptes(p)], cas);
    }
  });
});

describe('the tax settings of earlier releases', () => {
  // Settings every company shared, in a state that was never migrated.
  const ancien = (is, changer = () => {}) => stocke((s, d) => {
    delete s.ma21;
    s.companies[0].exercice = 2025;
    s.prefs.is = is;
    changer(d);
  });

  test('move into the tax file of the only company’s fiscal year, in shape and to be confirmed again', () => {
    const is = { reference: '201 001', minimum: 'non', a1: '50 251', confirm: true, taux: 20 };
    const storage = charger(ancien(is));
    const attendu = { 2025: { reference: 201001, minimum: false, a1: 50251, confirm: false, taux: 20 } };
    assert.deepEqual(D().fiscalite, attendu);
    assert.equal(alerte, null);
    assert.deepEqual(S.prefs.is, is);
    assert.deepEqual(acomptes(fiscal(2025)).map((a) => [a.attendu, a.paye]), [[50251, 50251], [50251, 0], [50251, 0], [50251, 0]]);
    // Read again after the next save, the tax file needs no repair.
    save();
    charger(storedText(storage));
    assert.deepEqual([D().fiscalite, alerte], [attendu, null]);
  });

  test('join a tax file the year already has, and settings that are not a record are left behind', () => {
    const cases = [
      ['a tax file of the year', { reference: 8 }, { 2025: { reint: 100, reference: 5 } }, { 2025: { reint: 100, reference: 8, confirm: false } }],
      ['settings that are not a record', 'x', undefined, undefined],
    ];
    for (const [cas, is, avant, apres] of cases) {
      charger(ancien(is, (d) => { if (avant) d.fiscalite = avant; }));
      assert.deepEqual(D().fiscalite, apres, cas);
      assert.equal(S.ma21, true, cas);
    }
  });
});
