import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import {
  post, unpost, verifierLignes, dateOuverte, verrou, datePlausible, horsExercice,
} from '../../../page/accounting/posting.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { suivreLivres, societe, refuse } from '../helpers/books.js';
import {
  DEUX_LIGNES, COMPTE_OBLIGATOIRE, MONTANT, UNE_COLONNE, ecart, DATE_INVALIDE, cloture, CLOTURE_2026, DEPOINTEZ, DELETTREZ,
  anneeImpossible,
} from '../helpers/messages.js';

// A balanced pair of lines: the amount as debit on one account and as credit on the other.
const paire = (m, debit = '6147', credit = '5141') => [{ c: debit, d: m }, { c: credit, cr: m }];
const entree = (id) => D().ecr.find((e) => e.id === id);
const nums = () => D().ecr.map((e) => e.num);
const historique = () => (D().historique ?? []).map((h) => `${h.action} | ${h.detail}`);

describe('verifierLignes', () => {
  test('each broken rule gives its message, the first broken one winning', () => {
    const cases = [
      ['no line', [], DEUX_LIGNES],
      ['one line', [{ c: '6147', d: 100 }], DEUX_LIGNES],
      ['one line counts before its own faults', [{ c: '', d: -1 }], DEUX_LIGNES],
      ['missing account', [{ d: 100 }, { c: '5141', cr: 100 }], COMPTE_OBLIGATOIRE],
      ['blank account', [{ c: '  ', d: 100 }, { c: '5141', cr: 100 }], COMPTE_OBLIGATOIRE],
      ['account before amount', [{ c: '', d: -1 }, { c: '5141', cr: 100 }], COMPTE_OBLIGATOIRE],
      ['negative debit', [{ c: '6147', d: -50 }, { c: '5141', cr: -50 }], MONTANT],
      ['negative credit beside a debit', [{ c: '6147', d: 50, cr: -50 }, { c: '5141', cr: 0 }], MONTANT],
      ['text that is no number', [{ c: '6147', d: 'douze' }, { c: '5141', cr: 12 }], MONTANT],
      ['three decimals, balanced once rounded', [{ c: '6147', d: 1.005 }, { c: '5141', cr: 1.005 }], MONTANT],
      ['infinite', paire(Infinity), MONTANT],
      ['2^53 centimes', paire(2 ** 53 / 100), MONTANT],
      ['amount before column', [{ c: '6147', d: -1, cr: 5 }, { c: '5141', cr: 4 }], MONTANT],
      ['both columns', [{ c: '6147', d: 100, cr: 100 }, { c: '5141', cr: 0.01 }], UNE_COLONNE],
      ['no column', [{ c: '6147', d: 0, cr: 0 }, { c: '5141', d: 100 }], UNE_COLONNE],
      ['no amount at all', [{ c: '6147' }, { c: '5141', cr: 100 }], UNE_COLONNE],
      ['lines are checked one after the other', [{ c: '6147', d: 0 }, { c: '', d: 100 }], UNE_COLONNE],
      ['debits exceed credits', [{ c: '6147', d: 100 }, { c: '5141', cr: 99.99 }], ecart('0,01 DH')],
      ['credits exceed debits', [{ c: '6147', d: 99.99 }, { c: '5141', cr: 100 }], ecart('-0,01 DH')],
      ['large gap with grouped digits', [{ c: '6147', d: 2469135.78 }, { c: '5141', cr: 1234567.89 }], ecart('1 234 567,89 DH')],
    ];
    for (const [cas, lignes, message] of cases) assert.throws(() => verifierLignes(lignes), { message }, cas);
  });

  test('accepts well-formed lines, their amounts summed in centimes', () => {
    const cases = [
      ['missing amounts count as 0', paire(100)],
      ['amounts given as text', [{ c: '6147', d: '100.50', cr: '' }, { c: 5141, d: '0', cr: '100.5' }]],
      ['float noise below 1e-7', [{ c: '6147', d: 100.00000005 }, { c: '5141', cr: 100 }]],
      ['0.1 + 0.2 against 0.3', [{ c: '6147', d: 0.1 }, { c: '6147', d: 0.2 }, { c: '5141', cr: 0.3 }]],
      ['a sum that is not exact in binary', [{ c: '6147', d: 0.1 + 0.2 }, { c: '5141', cr: 0.3 }]],
      ['a very large amount', paire(1e12)],
      ['2^53 − 1 centimes', paire((2 ** 53 - 1) / 100)],
    ];
    for (const [cas, lignes] of cases) assert.doesNotThrow(() => verifierLignes(lignes), cas);
  });
});

describe('dates and the closed-period lock', () => {
  test('only a real calendar day written YYYY-MM-DD is a date', () => {
    startEmpty();
    for (const date of ['2026-02-30', '2026-13-01', '2026-00-10', '2026-04-31', '2026-1-01', '2026-01-1', '26-01-01',
      '2026/01/01', ' 2026-01-01', '2026-01-01T00:00', '', undefined, null, '2026-02-29']) {
      assert.throws(() => dateOuverte(date), { message: DATE_INVALIDE }, String(date));
    }
    for (const date of ['2028-02-29', '2026-01-01', '2026-12-31']) assert.doesNotThrow(() => dateOuverte(date), date);
  });

  test('a year before 2000 or beyond the fiscal year + 5 is refused, to every source, and nothing is posted', () => {
    societe2026();
    const cases = [
      ['0026-12-29', anneeImpossible('0026')], ['0002-12-29', anneeImpossible('0002')], ['1999-12-31', anneeImpossible('1999')],
      ['2000-01-01', null], ['2026-12-29', null], ['2031-12-31', null], ['2032-01-01', anneeImpossible('2032')],
      ['9999-01-01', anneeImpossible('9999')], ['29/12/2026', DATE_INVALIDE], ['2026-12-32', DATE_INVALIDE], ['20261229', DATE_INVALIDE],
      ['', DATE_INVALIDE], ['+02026-12-29', DATE_INVALIDE],
    ];
    for (const [date, message] of cases) {
      assert.equal(datePlausible(date), message === null, date);
      for (const src of ['', 'pay:p1', 'an:2027', 'clot:2026']) {
        if (message) refuse(() => post('BQ', date, 'Règlement', 'FA-1', paire(100, '5141', '3421'), src), message, `${date} ${src}`);
        else assert.doesNotThrow(() => dateOuverte(date, src), `${date} ${src}`);
      }
    }
    // The bound follows the fiscal year kept.
    SOC().exercice = 2030;
    assert.ok(datePlausible('2035-12-31'));
    assert.throws(() => dateOuverte('2036-01-01'), { message: anneeImpossible('2036', 2035) });
  });

  test('a date outside the fiscal year shown and the next one is one to confirm', () => {
    societe2026();
    const cases = [['2025-12-31', true], ['2026-01-01', false], ['2027-12-31', false], ['2028-01-01', true], ['0026-12-29', true]];
    assert.deepEqual(cases.map(([date]) => [date, horsExercice(date)]), cases);
  });

  test('a closed year refuses its dates to every source but the closing and the opening of a year', () => {
    startEmpty();
    SOC().cloture = '2026-12-31';
    const cases = [
      ['2026-12-31', '', false], ['2026-06-30', 'doc:f1', false], ['2025-01-01', '', false],
      ['2026-12-31', 'an', false], ['2026-12-31', 'tva:2026-12-01', false], ['2026-12-31', 'xclot:2026', false],
      ['2027-01-01', '', true], ['2026-12-31', 'clot:2026', true], ['2020-03-01', 'an:2027', true],
    ];
    for (const [date, src, ouvert] of cases) {
      for (const f of [verrou, dateOuverte]) {
        const appel = () => f(date, src);
        if (ouvert) assert.doesNotThrow(appel, `${f.name} ${date} ${src}`);
        else assert.throws(appel, { message: CLOTURE_2026 }, `${f.name} ${date} ${src}`);
      }
    }
    // An invalid date is refused as such, closed period or not.
    assert.throws(() => dateOuverte('2026-02-30'), { message: DATE_INVALIDE });
  });

  test('post and unpost honour the lock on every date they touch', () => {
    startEmpty();
    const livres = suivreLivres();
    post('AN', '2026-01-01', 'Reprise', '', paire(500, '5141', '1111'), 'an');
    post('OD', '2026-12-31', 'Dotations 2026', '', paire(300, '6193', '2834'), 'dot:2026');
    SOC().cloture = '2026-12-31';
    refuse(() => post('OD', '2026-12-31', 'Frais', '', paire(10), ''), CLOTURE_2026);
    refuse(() => post('AN', '2026-12-31', 'Reprise', '', paire(10, '5141', '1111'), 'an'), CLOTURE_2026);
    refuse(() => unpost('an'), CLOTURE_2026);
    refuse(() => unpost('dot:2026'), CLOTURE_2026);
    post('OD', '2027-01-01', 'Frais', '', paire(10), '');
    post('CL', '2026-12-31', 'Clôture 2026', '', paire(300, '1199', '6193'), 'clot:2026');
    post('AN', '2026-12-31', 'Reprise 2027', '', paire(200, '5141', '1111'), 'an:2027');
    livres.verifier();
    unpost('clot:2026');
    unpost('an:2027');
    livres.verifier();
    assert.deepEqual(nums(), ['AN-2026-0001', 'OD-2026-0001', 'OD-2027-0001']);
  });
});

describe('post', () => {
  test('numbers each journal and year on its own counter', () => {
    startEmpty();
    const livres = suivreLivres();
    const poster = (j, date) => {
      post(j, date, 'Écriture', '', paire(10), '');
      livres.verifier();
      return D().ecr.at(-1).num;
    };
    assert.equal(poster('VT', '2026-01-15'), 'VT-2026-0001');
    assert.equal(poster('VT', '2026-02-15'), 'VT-2026-0002');
    assert.equal(poster('OD', '2026-12-31'), 'OD-2026-0001');
    assert.equal(poster('VT', '2027-01-01'), 'VT-2027-0001');
    assert.equal(poster('VT', '2026-03-01'), 'VT-2026-0003');
    assert.deepEqual(D().seq, { EVT2026: 3, EOD2026: 1, EVT2027: 1 });
    D().seq.EVT2026 = 9999;
    assert.equal(poster('VT', '2026-04-01'), 'VT-2026-10000');
  });

  test('counters and history are created on first use', () => {
    startEmpty();
    delete D().seq;
    delete D().historique;
    const livres = suivreLivres();
    post('OD', '2026-05-01', 'Frais', '', paire(10), '');
    livres.verifier();
    assert.deepEqual(D().seq, { EOD2026: 1 });
    assert.equal(D().historique.length, 1);
  });

  test('a number removed with its entry is never issued again', () => {
    startEmpty();
    const livres = suivreLivres();
    post('VT', '2026-03-10', 'Facture FA-2026-0001', 'FA-2026-0001', paire(1200, '3421', '7111'), 'doc:d1');
    unpost('doc:d1');
    livres.verifier();
    post('VT', '2026-03-10', 'Facture FA-2026-0001', 'FA-2026-0001', paire(1200, '3421', '7111'), 'doc:d1');
    livres.verifier();
    assert.deepEqual(nums(), ['VT-2026-0002']);
    assert.deepEqual(historique(), [
      'Comptabilisation | VT-2026-0001 · Facture FA-2026-0001 · 1 200,00 DH',
      'Retrait | VT-2026-0001 · Facture FA-2026-0001',
      'Comptabilisation | VT-2026-0002 · Facture FA-2026-0001 · 1 200,00 DH',
    ]);
  });

  test('stores the entry with exactly its keys and rebuilds every line', () => {
    startEmpty();
    const livres = suivreLivres();
    const id = post('BQ', '2026-04-05', 'Règlement groupé', undefined, [
      { c: 5141, d: 1500, l: 'Virement reçu', sec: 's1', q: 3, tva: 20 },
      { c: '3421', cr: 1000, docId: 'd1', lettre: 'A' },
      { c: '3421', cr: 500, docId: 'd2', l: '' },
    ]);
    livres.verifier();
    assert.equal(typeof id, 'string');
    assert.deepEqual(entree(id), {
      id, j: 'BQ', date: '2026-04-05', num: 'BQ-2026-0001', lib: 'Règlement groupé', piece: '', src: '',
      lignes: [
        { docId: '', c: '5141', l: 'Virement reçu', d: 1500, cr: 0, sec: 's1' },
        { docId: 'd1', c: '3421', l: 'Règlement groupé', d: 0, cr: 1000, sec: '' },
        { docId: 'd2', c: '3421', l: 'Règlement groupé', d: 0, cr: 500, sec: '' },
      ],
    });
  });

  test('with a source, a negative amount moves to the other column; without one it is refused', () => {
    startEmpty();
    const livres = suivreLivres();
    const lignes = [{ c: '4455', d: -50 }, { c: '3456', cr: -50 }, { c: '6147', d: 30, cr: -20 }, { c: '5141', cr: 50 }];
    const id = post('OD', '2026-04-30', 'TVA avril', 'TVA', lignes, 'tva:2026-04-01');
    livres.verifier();
    assert.deepEqual(entree(id).lignes.map(({ c, d, cr }) => [c, d, cr]), [['4455', 0, 50], ['3456', 50, 0], ['6147', 50, 0], ['5141', 0, 50]]);
    refuse(() => post('OD', '2026-04-30', 'TVA avril', 'TVA', lignes.slice(0, 2)), MONTANT);
  });

  test('amounts are rounded to the centime before the checks', () => {
    startEmpty();
    const livres = suivreLivres();
    const cases = [
      ['0.004 is dropped', [...paire(100), { c: '6147', d: 0.004 }], [['6147', 100, 0], ['5141', 0, 100]]],
      ['0.005 becomes 0.01', [{ c: '6147', d: 0.005 }, { c: '5141', cr: 0.01 }], [['6147', 0.01, 0], ['5141', 0, 0.01]]],
      ['99.999 becomes 100', [{ c: '6147', d: 100 }, { c: '5141', cr: 99.999 }], [['6147', 100, 0], ['5141', 0, 100]]],
      ['1.005 becomes 1.01', [{ c: '6147', d: 1.005 }, { c: '5141', cr: '1.01' }], [['6147', 1.01, 0], ['5141', 0, 1.01]]],
    ];
    for (const [cas, lignes, attendu] of cases) {
      const id = post('OD', '2026-05-01', cas, '', lignes, '');
      livres.verifier();
      assert.deepEqual(entree(id).lignes.map(({ c, d, cr }) => [c, d, cr]), attendu, cas);
    }
    // The entry form checks the lines as typed, before any rounding.
    assert.throws(() => verifierLignes([{ c: '6147', d: 100 }, { c: '5141', cr: 99.999 }]), { message: MONTANT });
  });

  test('a VAT settlement with nothing to settle posts nothing; any other empty entry is refused', () => {
    startEmpty();
    const zeros = [{ c: '4455', d: 0, cr: 0 }, { c: '34552', cr: 0.004 }, { c: '4456', d: -0.001 }];
    const avant = societe();
    assert.equal(post('OD', '2026-04-30', 'TVA avril', 'TVA', zeros, 'tva:2026-04-01'), null);
    assert.equal(societe(), avant);
    for (const src of ['doc:d1', 'is:2026', '', 'an']) refuse(() => post('OD', '2026-04-30', 'Vide', '', zeros, src), DEUX_LIGNES);
  });

  test('records the posting in the history with its number, label and debit total', () => {
    startEmpty();
    const livres = suivreLivres();
    const debut = Date.now();
    post('VT', '2026-03-10', 'Facture FA-2026-0007', 'FA-2026-0007', [
      { c: '3421', d: 1234567.5 }, { c: '7111', cr: 1028806.25 }, { c: '4455', cr: 205761.25 },
    ], 'doc:d7');
    livres.verifier();
    const [h] = D().historique;
    assert.deepEqual(Object.keys(h), ['date', 'action', 'detail']);
    assert.equal(h.action, 'Comptabilisation');
    assert.equal(h.detail, 'VT-2026-0001 · Facture FA-2026-0007 · 1 234 567,50 DH');
    assert.match(h.date, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    const t = Date.parse(h.date);
    assert.ok(t >= debut && t <= Date.now(), h.date);
  });

  test('a refused posting changes nothing', () => {
    startEmpty();
    post('OD', '2026-05-01', 'Frais', '', paire(10), '');
    SOC().cloture = '2025-12-31';
    const cases = [
      ['2026-02-30', paire(10), '', DATE_INVALIDE],
      ['2025-12-31', paire(10), 'doc:d1', cloture('31/12/2025')],
      ['2026-05-02', [{ c: '6147', d: 10 }], 'doc:d1', DEUX_LIGNES],
      ['2026-05-02', [{ c: '', d: 10 }, { c: '5141', cr: 10 }], 'doc:d1', COMPTE_OBLIGATOIRE],
      ['2026-05-02', [{ c: '6147', d: NaN }, { c: '5141', cr: 10 }], 'doc:d1', MONTANT],
      ['2026-05-02', [{ c: '6147', d: 10, cr: 10 }, { c: '5141', cr: 10 }], '', UNE_COLONNE],
      ['2026-05-02', [{ c: '6147', d: 10 }, { c: '5141', cr: 10.01 }], 'doc:d1', ecart('-0,01 DH')],
    ];
    for (const [date, lignes, src, message] of cases) refuse(() => post('OD', date, 'Refusée', '', lignes, src), message);
  });
});

describe('unpost', () => {
  // Entries whose ids start alike: a pointer to one must not reach the other.
  function troisReglements() {
    startEmpty();
    for (const [id, m] of [['e1', 100], ['e12', 200]]) {
      post('BQ', '2026-04-05', `Règlement ${id}`, 'RG-1', paire(m, '5141', '3421'), 'lot:g1');
      D().ecr.push({ ...D().ecr.pop(), id });
    }
    post('BQ', '2026-04-06', 'Autre règlement', '', paire(50, '5141', '3421'), 'lot:g2');
    post('OD', '2026-04-06', 'Frais', '', paire(5), '');
  }

  test('removes every entry of the key, each with its history record', () => {
    troisReglements();
    const livres = suivreLivres();
    unpost('lot:g1');
    livres.verifier();
    assert.deepEqual(nums(), ['BQ-2026-0003', 'OD-2026-0001']);
    assert.deepEqual(historique().slice(-2), ['Retrait | BQ-2026-0001 · Règlement e1', 'Retrait | BQ-2026-0002 · Règlement e12']);
  });

  test('a key that no entry holds removes nothing and writes nothing', () => {
    troisReglements();
    const avant = societe();
    unpost('doc:absent');
    assert.equal(societe(), avant);
  });

  test('an entry of the key that a statement line or a manual lettering refers to keeps them all', () => {
    const cases = [
      ['reconciled', { releves: [{ id: 'r1', pt: 'e12|5141|200|0' }] }, DEPOINTEZ],
      ['lettered by hand', { groupes: [{ code: 'AA', ids: ['e9:0', 'e12:1'] }] }, DELETTREZ],
      ['reconciled and lettered', { releves: [{ pt: 'e1|5141|100|0' }], groupes: [{ ids: ['e1:1'] }] }, DEPOINTEZ],
      ['entries checked in list order', { groupes: [{ ids: ['e1:1'] }], releves: [{ pt: 'e12|5141|200|0' }] }, DELETTREZ],
    ];
    for (const [cas, liens, message] of cases) {
      troisReglements();
      Object.assign(D(), liens);
      refuse(() => unpost('lot:g1'), message);
      assert.deepEqual(nums().slice(0, 2), ['BQ-2026-0001', 'BQ-2026-0002'], cas);
    }
  });

  test('a pointer or line key of another entry does not block', () => {
    troisReglements();
    const i = D().ecr.findIndex((e) => e.src === 'lot:g2');
    D().ecr[i] = { ...D().ecr[i], id: 'e123' };
    Object.assign(D(), { releves: [{ pt: 'e123|5141|50|0' }, { pt: '' }, {}], groupes: [{ ids: ['e123:0'] }, {}] });
    const livres = suivreLivres();
    unpost('lot:g1');
    livres.verifier();
    assert.deepEqual(nums(), ['BQ-2026-0003', 'OD-2026-0001']);
  });

  test('the lock is checked on every entry of the key before any is removed', () => {
    startEmpty();
    post('PA', '2027-01-31', 'Paie janvier', '', paire(900, '6171', '4432'), 'paie:2027-01');
    post('PA', '2026-12-31', 'Paie janvier', '', paire(100, '6171', '4432'), 'paie:2027-01');
    SOC().cloture = '2026-12-31';
    refuse(() => unpost('paie:2027-01'), CLOTURE_2026);
    assert.equal(D().ecr.length, 2);
  });
});

describe('replacing an entry all or nothing', () => {
  // The invoice was posted by an earlier action, which saved it.
  function facture() {
    startEmpty();
    post('VT', '2026-03-10', 'Facture FA-2026-0001', 'FA-2026-0001', paire(1200, '3421', '7111'), 'doc:d1');
    save();
  }

  test('a refused new entry leaves the old one, its number, the counters and the history as they were', () => {
    const cases = [
      ['unbalanced', '2026-03-10', [{ c: '3421', d: 1200 }, { c: '7111', cr: 1000 }], ecart('200,00 DH')],
      ['closed date', '2025-12-31', paire(1200, '3421', '7111'), cloture('31/12/2025')],
      ['invalid date', '2026-02-30', paire(1200, '3421', '7111'), DATE_INVALIDE],
    ];
    for (const [cas, date, lignes, message] of cases) {
      facture();
      SOC().cloture = '2025-12-31';
      const livres = suivreLivres();
      const avant = JSON.stringify(D());
      assert.throws(() => toutOuRien(() => {
        unpost('doc:d1');
        post('VT', date, 'Facture FA-2026-0001', 'FA-2026-0001', lignes, 'doc:d1');
      }), { message }, cas);
      assert.equal(JSON.stringify(D()), avant, cas);
      livres.verifier();
    }
  });

  test('a replacement that succeeds keeps both changes', () => {
    facture();
    const livres = suivreLivres();
    toutOuRien(() => {
      unpost('doc:d1');
      post('VT', '2026-03-12', 'Facture FA-2026-0001', 'FA-2026-0001', paire(1500, '3421', '7111'), 'doc:d1');
    });
    livres.verifier();
    assert.deepEqual(D().ecr.map((e) => [e.num, e.date, e.lignes[0].d]), [['VT-2026-0002', '2026-03-12', 1500]]);
    assert.deepEqual(D().seq, { EVT2026: 2 });
    assert.deepEqual(historique().slice(1), ['Retrait | VT-2026-0001 · Facture FA-2026-0001', 'Comptabilisation | VT-2026-0002 · Facture FA-2026-0001 · 1 500,00 DH']);
  });
});
