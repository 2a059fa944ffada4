import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, SOC, save, load, useStorage, alerte } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { nouveauDoc, valider } from '../../../page/sales/lifecycle.js';
import { traiterPaiement, supprimerPaiement } from '../../../page/sales/payments.js';
import {
  tvaPeriode, liquiderTVA, declarerTVA, periodeTVADefaut, periodeTVA, creditReporte, PERIODE_INVALIDE,
} from '../../../page/tax/vat.js';
import { startEmpty, memoryStorage } from '../helpers/memory-storage.js';
import { commerce as commerceDe } from '../helpers/commerce.js';
import { suivreLivres, societe, refuse } from '../helpers/books.js';
import { DATE_INVALIDE, cloture } from '../helpers/messages.js';

const MARS = ['2026-03-01', '2026-03-31'];
const AVRIL = ['2026-04-01', '2026-04-30'];

const commerce = (regime = 'encaissement') => commerceDe({
  regime, tiers: { c1: { ice: '001525278000083' }, c2: null, f1: { compte: '4411', ice: '002222222000011' } },
});

const ligne = (pu, tva = 20, c = {}) => ({ art: '', des: 'Prestation', q: 1, pu, rem: 0, tva, cpt: '', ...c });
// A validated document of the client or the supplier, its lines given as amounts before VAT at
// 20 % or as lines.
function valide(type, date, lignes, champs = {}) {
  const d = nouveauDoc(type);
  const tiers = ['facture', 'avoir'].includes(type) ? 'c1' : 'f1';
  Object.assign(d, { tiers, date, ech: date, recup: 100, motifTVA: 'Exonération', ...champs });
  d.lignes = lignes.map((l) => (typeof l === 'number' ? ligne(l) : l));
  valider(d);
  return d;
}
const paye = (d, date, m) => traiterPaiement(d, { date, m, mode: 'Virement', ref: '', b: D().banques[0].id });
// What a summary says, the documents shown by their number.
const resume = (t) => ({ ...t, lignes: t.lignes.map((l) => [l.doc.num, l.ratio, l.tva]) });
const entree = (du) => D().ecr.find((e) => e.src === `tva:${du}`);
const lignes = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);

describe('tvaPeriode', () => {
  test('a sale is collected as it is paid on the receipts regime, on its date on the debits regime', () => {
    const cases = [
      ['encaissement', MARS, { 20: { base: 5000, m: 1000 } }, 1000, [['FA-2026-0001', 0.5, 1000]]],
      ['encaissement', AVRIL, { 20: { base: 5000, m: 1000 } }, 1000, [['FA-2026-0001', 0.5, 1000]]],
      [undefined, MARS, { 20: { base: 5000, m: 1000 } }, 1000, [['FA-2026-0001', 0.5, 1000]]],
      ['debit', MARS, { 20: { base: 10000, m: 2000 } }, 2000, [['FA-2026-0001', 1, 2000]]],
      ['debit', AVRIL, {}, 0, []],
      ['encaissement', ['2026-03-01', '2026-04-30'], { 20: { base: 10000, m: 2000 } }, 2000, [['FA-2026-0001', 1, 2000]]],
      // A start bound emptied leaves the period open at its start; an end bound emptied takes nothing.
      ['encaissement', ['', '2026-03-31'], { 20: { base: 5000, m: 1000 } }, 1000, [['FA-2026-0001', 0.5, 1000]]],
      ['debit', ['2026-03-01', ''], {}, 0, []],
    ];
    for (const [regime, [du, au], col, tc, retenues] of cases) {
      commerce(regime);
      if (regime === undefined) delete SOC().regime;
      const fa = valide('facture', '2026-03-10', [10000]);
      paye(fa, '2026-03-20', 6000);
      paye(fa, '2026-04-05', 6000);
      // A draft counts for nothing, whatever its date.
      Object.assign(nouveauDoc('facture'), { tiers: 'c1', date: '2026-03-12', lignes: [ligne(800)] });
      const t = resume(tvaPeriode(du, au));
      const cas = `${regime} ${du}..${au}`;
      assert.deepEqual([t.col, t.tc, t.lignes, t.enc], [col, tc, retenues, regime !== 'debit'], cas);
      assert.deepEqual([t.ded, t.td], [{ immo: 0, charges: 0 }, 0], cas);
    }
  });

  test('a purchase is deducted as it is paid in both regimes, fixed assets apart; unpaid, it is not', () => {
    for (const regime of ['encaissement', 'debit']) {
      commerce(regime);
      const ff = valide('factf', '2026-03-02', [ligne(3000, 20, { cpt: '2355' }), 2000], { ref: 'F-77' });
      valide('factf', '2026-03-05', [9000], { ref: 'F-78' });
      paye(ff, '2026-03-15', 3000);
      paye(ff, '2026-04-15', 3000);
      for (const p of [MARS, AVRIL]) {
        const t = resume(tvaPeriode(...p));
        assert.deepEqual([t.ded, t.td, t.tc, t.col, t.lignes], [{ immo: 300, charges: 200 }, 500, 0, {}, [['FF-2026-0001', 0.5, 500]]],
          `${regime} ${p[0]}`);
      }
    }
  });

  test('expense claims add their VAT to the charges unless they are drafts, out of the period or of a category without deduction', () => {
    commerce();
    const cat = 'Fournitures';
    D().frais = [
      { id: 'n1', etat: 'Validée', date: '2026-03-03', cat, tva: 40 },
      { id: 'n2', etat: 'Remboursée', date: '2026-03-31', cat, tva: '12,5' },
      { id: 'n3', etat: 'Brouillon', date: '2026-03-10', cat, tva: 1000 },
      { id: 'n4', etat: 'Validée', date: '2026-04-01', cat, tva: 1000 },
      { id: 'n5', etat: 'Validée', date: 20260315, cat, tva: 1000 },
      { id: 'n6', etat: 'Validée', date: '2026-03-15', cat, tva: 'beaucoup' },
      { id: 'n7', etat: 'Validée', date: '2026-03-15', cat: 'Repas', tva: 1000 },
      'une note', null,
    ];
    const t = tvaPeriode(...MARS);
    assert.deepEqual([t.ded, t.td, t.lignes], [{ immo: 0, charges: 52.5 }, 52.5, []]);
    D().frais = { n1: { etat: 'Validée', date: '2026-03-03', tva: 40 } };
    assert.equal(tvaPeriode(...MARS).td, 0, 'claims that are not a list count for nothing');
  });

  test('credit notes lower the amounts; on the receipts regime only through what was refunded', () => {
    // The supplier's credit note is taken by its refund in both regimes.
    const cases = [
      ['debit', { 20: { base: 8000, m: 1600 } }, 1600, [['FA-2026-0001', 1, 2000], ['AV-2026-0001', 1, -400], ['AF-2026-0001', 0.5, -50]]],
      ['encaissement', { 20: { base: 4000, m: 800 } }, 800, [['FA-2026-0001', 0.5, 1000], ['AV-2026-0001', 0.5, -200], ['AF-2026-0001', 0.5, -50]]],
    ];
    for (const [regime, col, tc, retenues] of cases) {
      commerce(regime);
      const fa = valide('facture', '2026-03-10', [10000]);
      const av = valide('avoir', '2026-03-11', [2000]);
      const af = valide('avoirf', '2026-03-12', [500], { ref: 'AV-F-1' });
      paye(fa, '2026-03-20', 6000);
      paye(av, '2026-03-21', 1200);
      paye(af, '2026-03-22', 300);
      const t = resume(tvaPeriode(...MARS));
      assert.deepEqual([t.col, t.tc, t.lignes], [col, tc, retenues], regime);
      assert.deepEqual([t.ded, t.td], [{ immo: 0, charges: -50 }, -50], regime);
    }
  });

  test('each rate has its own row, a historic 14 % one too, and a 0 % rate its base without VAT', () => {
    commerce('debit');
    valide('facture', '2026-03-10', [ligne(1000, 14), ligne(500), ligne(300, 0), ligne(200, 10)]);
    const t = tvaPeriode(...MARS);
    assert.deepEqual(t.col, { 0: { base: 300, m: 0 }, 10: { base: 200, m: 20 }, 14: { base: 1000, m: 140 }, 20: { base: 500, m: 100 } });
    assert.equal(t.tc, 260);
  });

  test('the totals are rounded from the unrounded amounts, the rates and deductions each on their own', () => {
    commerce();
    // A payment of 0,05 takes a share of 0,05 / 230 of each rate, and of 0,05 / 240 of each deduction.
    const fa = valide('facture', '2026-03-10', [ligne(100), ligne(100, 10)]);
    const ff = valide('factf', '2026-03-10', [ligne(100, 20, { cpt: '2355' }), 100], { ref: 'F-1' });
    paye(fa, '2026-03-20', 0.05);
    paye(ff, '2026-03-20', 0.05);
    const t = tvaPeriode(...MARS);
    assert.deepEqual([t.tc, t.col], [0.01, { 10: { base: 0.02, m: 0 }, 20: { base: 0.02, m: 0 } }]);
    assert.deepEqual([t.ded, t.td], [{ immo: 0, charges: 0 }, 0]);
  });

  test('the pieces come in the order of the documents, and an overpaid document gives more than its VAT', () => {
    commerce();
    const ff = valide('factf', '2026-03-01', [1000], { ref: 'F-9' });
    const fa = valide('facture', '2026-02-20', [1000]);
    paye(fa, '2026-03-02', 1200);
    paye(ff, '2026-03-03', 1200);
    // Payments written by hand, beyond the total.
    fa.paie.push({ id: 'x', date: '2026-03-30', m: '600', mode: 'Virement', ref: '', b: '' });
    const t = resume(tvaPeriode(...MARS));
    assert.deepEqual(t.lignes, [['FF-2026-0001', 1, 200], ['FA-2026-0001', 1.5, 300]]);
    assert.deepEqual([t.tc, t.td], [300, 200]);
  });
});

describe('liquiderTVA', () => {
  // Collected 1000, deductible 1500 of which 500 on fixed assets.
  function periodeEnCredit() {
    commerce('debit');
    valide('facture', '2026-03-10', [5000]);
    const ff = valide('factf', '2026-03-11', [ligne(2500, 20, { cpt: '2355' }), 5000], { ref: 'F-1' });
    paye(ff, '2026-03-25', 9000);
    save();
  }

  test('the entry of a period in credit, with the credit carried in, and its replacement', () => {
    periodeEnCredit();
    const livres = suivreLivres();
    assert.equal(liquiderTVA(...MARS, 200), -700);
    const e = entree('2026-03-01');
    assert.deepEqual([e.j, e.date, e.lib, e.piece, e.num], ['OD', '2026-03-31', 'Liquidation TVA 01/03/2026 au 31/03/2026', 'TVA', 'OD-2026-0001']);
    assert.deepEqual(lignes(e), [['4455', 1000, 0], ['34551', 0, 500], ['34552', 0, 1000], ['3456', 0, 200], ['3456', 700, 0]]);
    livres.verifier();
    // Settled again, it replaces its entry; a period starting another day makes another one.
    assert.equal(liquiderTVA(...MARS, '0'), -500);
    assert.equal(liquiderTVA('2026-03-10', '2026-03-31', 0), -500);
    assert.deepEqual(D().ecr.filter((e2) => e2.j === 'OD').map((e2) => [e2.src, e2.num, lignes(e2).at(-1)]), [
      ['tva:2026-03-01', 'OD-2026-0002', ['3456', 500, 0]], ['tva:2026-03-10', 'OD-2026-0003', ['3456', 500, 0]],
    ]);
    livres.verifier();
  });

  test('what is due, what credits 4455 when credit notes exceed the invoices', () => {
    const cases = [
      ['due', () => valide('facture', '2026-03-10', [5000]), 300, 700, [['4455', 1000, 0], ['3456', 0, 300], ['4456', 0, 700]]],
      ['a credit note alone', () => valide('avoir', '2026-03-10', [1000]), 0, -200, [['4455', 0, 200], ['3456', 200, 0]]],
    ];
    for (const [cas, preparer, credit, due, attendu] of cases) {
      commerce('debit');
      preparer();
      assert.equal(liquiderTVA(...MARS, credit), due, cas);
      assert.deepEqual(lignes(entree('2026-03-01')), attendu, cas);
    }
  });

  test('a period with nothing to post makes no entry, no number and no history', () => {
    const cases = [
      ['nothing at all', () => {}],
      ['an invoice and its credit note', () => { valide('facture', '2026-03-10', [1000]); valide('avoir', '2026-03-12', [1000]); }],
      ['a sale without VAT', () => valide('facture', '2026-03-10', [ligne(1000, 0)])],
      ['a claim still a draft', () => { D().frais = [{ id: 'n', etat: 'Brouillon', date: '2026-03-02', tva: 50 }]; }],
    ];
    for (const [cas, preparer] of cases) {
      commerce('debit');
      preparer();
      save();
      const avant = societe();
      assert.equal(liquiderTVA(...MARS, 0), 0, cas);
      assert.equal(societe(), avant, cas);
    }
  });

  test('settling again a period left with nothing removes its earlier entry', () => {
    commerce();
    const fa = valide('facture', '2026-03-10', [1000]);
    const p = paye(fa, '2026-03-20', 1200);
    liquiderTVA(...MARS, 0);
    assert.ok(entree('2026-03-01'));
    supprimerPaiement(fa, p);
    assert.equal(liquiderTVA(...MARS, 0), 0);
    assert.equal(entree('2026-03-01'), undefined);
    assert.equal(D().historique.at(-1).action, 'Retrait');
  });

  test('declared, a period carries its credit into the next one; one left with nothing stores nothing unless it replaced a settlement', () => {
    periodeEnCredit();
    assert.equal(declarerTVA(...MARS, 200), 'passee');
    assert.deepEqual([D().reportsTVA, D().creditDate], [{ '2026-03-01': 200, '2026-04-01': 700 }, '2026-03-01']);
    assert.equal(creditReporte('2026-04-01'), 700);

    commerce();
    assert.equal(declarerTVA(...MARS, 0), 'rien');
    assert.deepEqual([D().reportsTVA, D().creditDate], [undefined, undefined]);

    const fa = valide('facture', '2026-03-10', [1000]);
    const p = paye(fa, '2026-03-20', 1200);
    assert.equal(declarerTVA(...MARS, 0), 'passee');
    // The credit the removed settlement would have carried out does not outlive it.
    D().reportsTVA['2026-04-01'] = 150;
    supprimerPaiement(fa, p);
    assert.equal(declarerTVA(...MARS, 0), 'retiree');
    assert.equal(entree('2026-03-01'), undefined);
    assert.deepEqual(D().reportsTVA, { '2026-03-01': 0, '2026-04-01': 0 });
  });

  test('refusals, in their order, leave everything as it was', () => {
    const cases = [
      ['an impossible start', ['2026-02-30', '2026-03-31', 0], DATE_INVALIDE],
      ['an empty end', ['2026-03-01', '', 0], DATE_INVALIDE],
      ['a date before a reversed period', ['2026-04-01', '2026-13-01', 0], DATE_INVALIDE],
      ['a reversed period', ['2026-04-01', '2026-03-31', 0], PERIODE_INVALIDE],
      ['a negative credit', [...MARS, -0.01], PERIODE_INVALIDE],
      ['a negative credit as text', [...MARS, '-5'], PERIODE_INVALIDE],
      ['a start in a closed year', ['2025-12-01', '2026-03-31', 0], cloture('31/12/2025'), '2025-12-31'],
      ['a closed period before a reversed one', ['2025-12-01', '2025-11-30', 0], cloture('31/12/2025'), '2025-12-31'],
      ['a closed end before a reversed period', ['2026-04-01', '2026-03-10', 0], cloture('15/03/2026'), '2026-03-15'],
    ];
    for (const [cas, args, message, fin] of cases) {
      commerce('debit');
      valide('facture', '2026-03-10', [5000]);
      if (fin) SOC().cloture = fin;
      save();
      refuse(() => toutOuRien(() => liquiderTVA(...args)), message, cas);
    }
  });

  test('an entry of a period the closing date now covers can no longer be replaced', () => {
    commerce('debit');
    valide('facture', '2026-03-10', [5000]);
    liquiderTVA(...MARS, 0);
    SOC().cloture = '2026-03-31';
    save();
    refuse(() => toutOuRien(() => liquiderTVA(...MARS, 0)), cloture('31/03/2026'));
  });
});

describe('the period and the credit the view starts from', () => {
  test('the default period is the month or the calendar quarter of the day', () => {
    const cases = [
      ['trimestrielle', '2026-11-15', { du: '2026-10-01', au: '2026-12-31' }],
      ['mensuelle', '2026-11-15', { du: '2026-11-01', au: '2026-11-30' }],
      ['trimestrielle', '2026-01-01', { du: '2026-01-01', au: '2026-03-31' }],
      ['trimestrielle', '2026-06-30', { du: '2026-04-01', au: '2026-06-30' }],
      ['trimestrielle', '2026-08-31', { du: '2026-07-01', au: '2026-09-30' }],
      ['mensuelle', '2028-02-15', { du: '2028-02-01', au: '2028-02-29' }],
      ['mensuelle', '2026-12-31', { du: '2026-12-01', au: '2026-12-31' }],
      [undefined, '2026-11-15', { du: '2026-11-01', au: '2026-11-30' }],
    ];
    for (const [periodicite, jour, attendu] of cases) {
      startEmpty();
      SOC().periodicite = periodicite;
      assert.deepEqual(periodeTVADefaut(jour), attendu, `${periodicite} ${jour}`);
    }
    SOC().periodicite = 'trimestrielle';
    D().perTVA = { du: '2026-02-01', au: '' };
    assert.deepEqual(periodeTVA('2026-11-15'), { du: '2026-02-01', au: '' }, 'the period chosen wins');
    D().perTVA = null;
    assert.deepEqual(periodeTVA('2026-11-15'), { du: '2026-10-01', au: '2026-12-31' });
  });

  test('the credit carried in: the one stored for the period, else the starting credit on its own period', () => {
    const JOUR = '2026-11-15';
    const cases = [
      ['stored for the period', { reportsTVA: { '2026-11-01': 700 }, creditInitial: 500 }, '2026-11-01', 700],
      ['0 stored wins', { reportsTVA: { '2026-11-01': 0 }, creditInitial: 500 }, '2026-11-01', 0],
      ['stored as text', { reportsTVA: { '2026-11-01': '300,50' } }, '2026-11-01', 300.5],
      ['stored for another period', { reportsTVA: { '2026-10-01': 700 } }, '2026-11-01', 0],
      ['starting credit on its date', { creditInitial: 500, creditDate: '2026-03-01' }, '2026-03-01', 500],
      ['starting credit, another date', { creditInitial: 500, creditDate: '2026-03-01' }, '2026-11-01', 0],
      ['starting credit on the default period', { creditInitial: '500' }, '2026-11-01', 500],
      ['starting credit, another period', { creditInitial: 500 }, '2026-10-01', 0],
      ['nothing', {}, '2026-11-01', 0],
      ['stored map unreadable', { reportsTVA: 'x', creditInitial: 500 }, '2026-11-01', 500],
    ];
    for (const [cas, champs, du, attendu] of cases) {
      startEmpty();
      SOC().periodicite = 'mensuelle';
      Object.assign(D(), champs);
      assert.equal(creditReporte(du, JOUR), attendu, cas);
    }
  });

  test('stored values of the VAT are put in shape at load', () => {
    startEmpty();
    const d = S.data[S.cur];
    Object.assign(d, {
      perTVA: { du: 20260301, au: '2026-03-31' }, reportsTVA: { '2026-04-01': '700,50', '2026-05-01': 'abc', '2026-06-01': 12 },
      creditDate: 20260301, creditInitial: '1 500',
    });
    useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
    load();
    assert.deepEqual([D().perTVA, D().reportsTVA, D().creditDate, D().creditInitial],
      [{ du: '20260301', au: '2026-03-31' }, { '2026-04-01': 700.5, '2026-05-01': 0, '2026-06-01': 12 }, '20260301', 1500]);
    assert.ok(alerte.notes.some((k) => k.quoi === 'nombres illisibles remis à 0'));
    Object.assign(S.data[S.cur], { perTVA: '2026', reportsTVA: [700] });
    delete S.data[S.cur].creditDate;
    useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
    load();
    assert.deepEqual([D().perTVA, D().reportsTVA, 'creditDate' in D()], [undefined, {}, false]);
  });
});
