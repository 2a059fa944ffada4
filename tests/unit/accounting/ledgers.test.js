import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import {
  origine, lignesEcr, balance, soldePref, soldeCompte, resultat, grandLivre, balanceParClasse,
} from '../../../page/accounting/ledgers.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { suivreLivres, ecrire } from '../helpers/books.js';
import { chargerSociete, assertGolden } from '../helpers/fixtures.js';

const annee = { du: '2026-01-01', au: '2026-12-31' };
const atlas = () => chargerSociete('atlas-2026');
// The fixture's letters: the invoice to Atlas Négoce and its payment, on the client account.
const LETTRES = new Map([['e03:0', 'A'], ['e05:1', 'A']]);

describe('reports of the fixture company', () => {
  test('the fixture keeps the rules of the books', () => {
    atlas();
    suivreLivres(['e04']).verifier();
  });

  test('trial balance of 2026, account by account and class by class', () => {
    atlas();
    const rows = balance(annee.du, annee.au);
    assertGolden('atlas-2026', 'trial-balance.json', { lignes: rows, classes: balanceParClasse(rows) });
  });

  test('general ledger of 2026: whole, one class, and the unlettered third-party lines', () => {
    atlas();
    assertGolden('atlas-2026', 'general-ledger.json', {
      'année 2026': grandLivre(annee, new Map()),
      'classe 6': grandLivre({ ...annee, compte: '6' }, new Map()),
      'tiers non lettrés': grandLivre({ ...annee, nonLettres: true }, LETTRES),
      '34 non lettrés': grandLivre({ ...annee, compte: '34', nonLettres: true }, LETTRES),
    });
  });
});

describe('where balances start', () => {
  // Opening entries of 2026 and 2027, the later one posted first.
  function deuxOuvertures() {
    startEmpty();
    ecrire('AN', '2026-01-01', 1000, '5141', '1111', 'an:2026');
    ecrire('AN', '2027-01-01', 1500, '5141', '1111', 'an:2027');
    ecrire('BQ', '2026-03-01', 200, '5141', '7111');
    ecrire('BQ', '2026-07-01', 300, '5141', '7111');
    ecrire('BQ', '2027-02-01', 100, '6147', '5141');
  }

  test('origine is the first day of the year of the latest opening entry on or before the date', () => {
    deuxOuvertures();
    const cases = [['2025-12-31', null], ['2026-01-01', '2026-01-01'], ['2026-12-31', '2026-01-01'], ['2027-01-01', '2027-01-01'], [undefined, '2027-01-01']];
    for (const [au, attendu] of cases) assert.equal(origine(au), attendu, String(au));
    startEmpty();
    ecrire('OD', '2026-01-01', 10, '6147', '5141');
    assert.equal(origine(), null);
  });

  test('soldeCompte counts one account from the last opening entry up to the date', () => {
    deuxOuvertures();
    const cases = [
      ['5141', '2026-06-30', 1200], ['5141', '2026-12-31', 1500], ['5141', '2027-01-01', 1500], ['5141', undefined, 1400],
      ['5141', '2025-12-31', 0], ['7111', '2026-12-31', -500], ['7111', undefined, 0], ['514', undefined, 0],
    ];
    for (const [c, au, attendu] of cases) assert.equal(soldeCompte(c, au), attendu, `${c} at ${au}`);
  });

  // Each case: its entries, then balances of 5141 read at dates, as [date, start, balance]. An
  // entry is [journal, date, amount, debited, credited, source].
  const REGLE = [
    ['one opening entry on 1 January; what is dated before it is left out', [
      ['BQ', '2025-12-01', 700, '5141', '1111'], ['AN', '2026-01-01', 1000, '5141', '1111', 'an:2026'], ['BQ', '2026-03-01', 200, '5141', '7111'],
    ], [['2025-12-31', null, 700], ['2026-01-01', '2026-01-01', 1000], ['2026-06-30', '2026-01-01', 1200], [undefined, '2026-01-01', 1200]]],
    ['two opening entries of 1 January add up', [
      ['AN', '2026-01-01', 1000, '5141', '1111', 'an:2026'], ['AN', '2026-01-01', 500, '5141', '1111'],
    ], [['2026-01-01', '2026-01-01', 1500], [undefined, '2026-01-01', 1500]]],
    ['an opening entry of 2 January adds to the one of the closing', [
      ['OD', '2026-06-30', 4000, '5141', '7111'], ['AN', '2027-01-01', 1000, '5141', '1111', 'an:2027'],
      ['AN', '2027-01-02', 100, '5161', '5141'], ['BQ', '2027-03-01', 50, '6147', '5141'],
    ], [['2026-12-31', null, 4000], ['2027-01-01', '2027-01-01', 1000], ['2027-01-02', '2027-01-01', 900], ['2027-12-31', '2027-01-01', 850]]],
    ['an opening entry within the year starts the balances on its first day; the latest year wins', [
      ['AN', '2026-01-01', 1000, '5141', '1111', 'an:2026'], ['BQ', '2026-05-01', 300, '5141', '7111'],
      ['BQ', '2027-02-01', 100, '5141', '7111'], ['AN', '2027-03-15', 4000, '5141', '1111'],
    ], [['2026-12-31', '2026-01-01', 1300], ['2027-02-28', '2026-01-01', 1400], ['2027-03-15', '2027-01-01', 4100], [undefined, '2027-01-01', 4100]]],
  ];

  test('balances start on the first day of the year of the latest opening entry, every opening entry of that year counted', () => {
    for (const [cas, ecritures, lectures] of REGLE) {
      startEmpty();
      for (const e of ecritures) ecrire(...e);
      for (const [au, debut, solde] of lectures) {
        assert.equal(origine(au), debut, `${cas}: start at ${au}`);
        assert.equal(soldeCompte('5141', au), solde, `${cas}: 5141 at ${au}`);
        assert.equal(soldePref(balance(origine(au), au), ['5141']), solde, `${cas}: balance at ${au}`);
      }
    }
  });

  test('without any opening entry, balances run from the first entry', () => {
    startEmpty();
    ecrire('BQ', '2026-05-01', 200, '6147', '5141');
    ecrire('BQ', '2025-12-01', 700.1, '5141', '1111');
    ecrire('BQ', '2026-05-02', 0.2, '5141', '7111');
    const cases = [['2025-12-31', 700.1], ['2026-05-01', 500.1], [undefined, 500.3]];
    for (const [au, attendu] of cases) assert.equal(soldeCompte('5141', au), attendu, String(au));
  });
});

describe('balance', () => {
  test('keeps only the accounts that have lines within the filters', () => {
    atlas();
    const comptes = (...args) => balance(...args).map((r) => r.c);
    assert.deepEqual(comptes('2026-03-10', '2026-04-05'), ['3421', '34552', '4411', '4455', '5141', '6125', '6147', '7111']);
    assert.deepEqual(balance('2026-03-10', '2026-04-05').find((r) => r.c === '5141'), { c: '5141', d: 1200, cr: 35.5, s: 1164.5 });
    assert.deepEqual(comptes('2027-01-01'), ['5141', '6147']);
    assert.ok(!comptes(annee.du, annee.au, true).includes('1199'), 'the closing entry is left out');
    assert.deepEqual(balance(annee.du, annee.au, true).find((r) => r.c === '6147'), { c: '6147', d: 35.5, cr: 0, s: 35.5 });
    assert.deepEqual(balance().find((r) => r.c === '6147'), { c: '6147', d: 75.5, cr: 35.5, s: 40 });
    assert.deepEqual(balance('', '', false), balance());
  });

  // An older store may hold amounts with more decimals than the posting engine now allows.
  test('rounds each total once, the balance from the unrounded totals', () => {
    startEmpty();
    const ancienne = (id, lignes) => D().ecr.push({ id, j: 'OD', date: '2026-02-01', num: `OD-2026-${id}`, lib: 'Ancienne', piece: '', src: '', lignes });
    ancienne('0001', [{ c: '6147', d: 10.006, cr: 0 }, { c: '6147', d: 0, cr: 0.002 }, { c: '5141', d: 0, cr: 10.004 }]);
    ancienne('0002', [{ c: '6125', d: 0.1, cr: 0 }, { c: '5141', d: 0, cr: 0.1 }]);
    ancienne('0003', [{ c: '6125', d: 0.2, cr: 0 }, { c: '5141', d: 0, cr: 0.2 }]);
    ancienne('0004', [{ c: '6111', d: 0.004, cr: 0 }, { c: '6111', d: 0.004, cr: 0 }, { c: '5141', d: 0, cr: 0.008 }]);
    assert.deepEqual(balance(), [
      { c: '5141', d: 0, cr: 10.31, s: -10.31 },
      { c: '6111', d: 0.01, cr: 0, s: 0.01 },
      { c: '6125', d: 0.3, cr: 0, s: 0.3 },
      { c: '6147', d: 10.01, cr: 0, s: 10 },
    ]);
  });
});

describe('soldePref and resultat', () => {
  test('soldePref adds the balances of the rows under any of the prefixes, each row once', () => {
    atlas();
    const rows = balance(annee.du, annee.au);
    const cases = [
      [[], 0], [['28'], -60500], [['2832'], -12500], [['28', '2832', '2834'], -60500],
      [['5', '34'], 31264.5], [['6'], 0], [['9'], 0],
    ];
    for (const [prefixes, attendu] of cases) assert.equal(soldePref(rows, prefixes), attendu, prefixes.join(','));
    assert.equal(soldePref(balance(annee.du, annee.au, true), ['6']), 27035.5);
  });

  test('resultat still gives the result of a closed year, the closing entry left out', () => {
    atlas();
    const cases = [[annee.du, annee.au, -26035.5], ['2026-03-10', '2026-03-10', 500], [undefined, undefined, -26075.5]];
    for (const [du, au, attendu] of cases) assert.equal(resultat(du, au), attendu, `${du} ${au}`);
    // Account balances count the closing entry: the charges of the closed year are back to 0.
    assert.equal(soldeCompte('6147', annee.au), 0);
  });
});

describe('lignesEcr', () => {
  test('gives each line with its entry fields, the entry label standing in for an empty line label', () => {
    atlas();
    assert.deepEqual(lignesEcr({ du: '2026-04-05', au: '2026-04-05', j: 'OD' }), [
      { docId: '', c: '6147', l: 'Tenue de compte', d: 35.5, cr: 0, sec: '', date: '2026-04-05', j: 'OD', num: 'OD-2026-0001', piece: 'REL-04', lib: 'Tenue de compte', eid: 'e04', li: 0 },
      { docId: '', c: '5141', l: '', d: 0, cr: 35.5, sec: '', date: '2026-04-05', j: 'OD', num: 'OD-2026-0001', piece: 'REL-04', lib: 'Frais bancaires', eid: 'e04', li: 1 },
    ]);
  });

  test('filters on dates, journal and closing, in posting order; empty bounds do not filter', () => {
    atlas();
    const tout = ['e01', 'e02', 'e03', 'e04', 'e05', 'e06', 'e07', 'e08'];
    const cases = [
      [undefined, tout], [{}, tout], [{ du: '', au: '', j: '' }, tout], [{ sansClot: false }, tout],
      [{ du: '2026-04-05' }, ['e04', 'e05', 'e06', 'e07', 'e08']],
      [{ au: '2026-03-10' }, ['e01', 'e02', 'e03']],
      [{ j: 'OD' }, ['e04', 'e06']],
      [{ sansClot: true }, tout.filter((e) => e !== 'e07')],
      [{ ...annee, j: 'CL', sansClot: true }, []],
    ];
    for (const [filtre, attendu] of cases) {
      const lignes = lignesEcr(filtre);
      assert.deepEqual([...new Set(lignes.map((l) => l.eid))], attendu, JSON.stringify(filtre));
      const nombre = D().ecr.filter((e) => attendu.includes(e.id)).reduce((n, e) => n + e.lignes.length, 0);
      assert.equal(lignes.length, nombre, JSON.stringify(filtre));
    }
    assert.deepEqual(lignesEcr({ j: 'HA' }).map((l) => l.li), [0, 1, 2]);
  });
});

describe('grandLivre', () => {
  test('lines of one account and date keep their posting order, whatever their numbers', () => {
    atlas();
    const nums = (compte) => grandLivre({ ...annee, compte }, new Map()).map((l) => l.num);
    assert.deepEqual(nums('5141'), ['AN-2026-0001', 'OD-2026-0001', 'BQ-2026-0001']);
    assert.deepEqual(nums('6193'), ['OD-2026-0002', 'CL-2026-0001']);
  });

  test('the unlettered filter never keeps the opening entries nor lettered lines', () => {
    atlas();
    const cles = (lettres) => grandLivre({ ...annee, nonLettres: true }, lettres).map((l) => `${l.eid}:${l.li}`);
    assert.deepEqual(cles(new Map()), ['e03:0', 'e05:1', 'e02:1', 'e02:2', 'e03:2']);
    assert.deepEqual(cles(new Map([...LETTRES, ['e02:2', 'B'], ['e01:6', 'C']])), ['e02:1', 'e03:2']);
  });
});

describe('grandLivre, unlettered third parties', () => {
  test('keeps the accounts that begin with 34 or 44 only, not the rest of classes 3 and 4', () => {
    startEmpty();
    D().comptes.push({ c: '4010', l: 'Compte de classe 4 hors tiers' }, { c: '3440', l: 'Tiers de classe 3' });
    post('OD', '2026-05-02', 'Stock et tiers', '', [
      { c: '3111', d: 10 }, { c: '3440', d: 20 }, { c: '3942', d: 30 }, { c: '4010', cr: 15 }, { c: '4411', cr: 25 }, { c: '4463', cr: 20 },
    ]);
    const comptes = grandLivre({ ...annee, nonLettres: true }, new Map()).map((l) => l.c);
    assert.deepEqual(comptes, ['3440', '4411', '4463']);
  });
});

test('balanceParClasse splits a balanced account into no debit and no credit balance', () => {
  const { groupes, total } = balanceParClasse([
    { c: '3421', d: 1200, cr: 1200, s: 0 }, { c: '4411', d: 250, cr: 1000, s: -750 }, { c: '34552', d: 100, cr: 0, s: 100 },
  ]);
  assert.deepEqual(groupes.map((g) => [g.classe, g.rows.map((r) => r.c), g.tot]), [
    ['3', ['3421', '34552'], { d: 1300, cr: 1200, sd: 100, sc: 0 }],
    ['4', ['4411'], { d: 250, cr: 1000, sd: 0, sc: 750 }],
  ]);
  assert.deepEqual(total, { d: 1550, cr: 2200, sd: 100, sc: 750 });
  assert.deepEqual(balanceParClasse([]), { groupes: [], total: { d: 0, cr: 0, sd: 0, sc: 0 } });
});
