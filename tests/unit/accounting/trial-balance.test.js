import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { balance } from '../../../page/accounting/ledgers.js';
import { balanceSixColonnes, balanceAuxiliaire, sommeSix } from '../../../page/accounting/trial-balance.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { ecrire } from '../helpers/books.js';

const six = (r) => [r.od, r.oc, r.d, r.cr, r.sd, r.sc];
// The closing balance as the trial balance signs it: debit positive.
const r2s = (r) => Math.round((r.sd - r.sc) * 100) / 100;

describe('the trial balance in six columns', () => {
  // Opening entry of 2026 (5141, 1111, 4411), the year's movements, and an entry of 2025 that
  // no column of 2026 may show.
  function livres() {
    startEmpty();
    ecrire('OD', '2025-06-01', 999, '6147', '5141');
    post('AN', '2026-01-01', 'À nouveaux 2026', 'AN', [{ c: '5141', d: 5000 }, { c: '1111', cr: 4000 }, { c: '4411', cr: 1000 }], 'an');
    ecrire('BQ', '2026-02-10', 1000, '4411', '5141');
    ecrire('VT', '2026-03-01', 1200, '3421', '7124');
    ecrire('BQ', '2026-04-01', 300, '6147', '5141');
    ecrire('BQ', '2026-08-01', 7000, '5141', '1481');
    ecrire('BQ', '2026-09-01', 12000, '2340', '5141');
  }

  // Each case: account, [opening debit, opening credit, debit, credit, closing debit, closing credit].
  const ANNEE = [
    ['an opening balance only', '1111', [0, 4000, 0, 0, 0, 4000]],
    ['movements only', '3421', [0, 0, 1200, 0, 1200, 0]],
    ['both, the balance kept on its side', '4411', [0, 1000, 1000, 0, 0, 0]],
    ['a balance that changes side', '5141', [5000, 0, 7000, 13300, 0, 1300]],
  ];

  test('over the year: the opening entry opens, the rest moves, the closing balance is the sum', () => {
    livres();
    const rows = new Map(balanceSixColonnes('2026-01-01', '2026-12-31').map((r) => [r.c, r]));
    for (const [cas, c, attendu] of ANNEE) assert.deepEqual(six(rows.get(c)), attendu, cas);
    assert.equal(rows.has('6147') && rows.get('6147').od, 0, 'nothing of 2025 opens 2026');
    // The closing balances are the trial balance's.
    for (const r of balance('2026-01-01', '2026-12-31')) assert.equal(r2s(rows.get(r.c)), r.s, r.c);
    const t = sommeSix([...rows.values()]);
    assert.deepEqual([t.od, t.oc, t.d, t.cr, t.sd, t.sc], [5000, 5000, 21500, 21500, 13500, 13500]);
  });

  test('from 1 July the opening balances are those of 30 June; an account still since then opens and closes alike', () => {
    livres();
    const rows = new Map(balanceSixColonnes('2026-07-01', '2026-12-31').map((r) => [r.c, r]));
    assert.deepEqual(six(rows.get('5141')), [3700, 0, 7000, 12000, 0, 1300]);
    assert.deepEqual(six(rows.get('3421')), [1200, 0, 0, 0, 1200, 0]);
    assert.equal(rows.has('4411'), false, 'settled before the period and still since: no row');
  });
});

describe('the auxiliary balances', () => {
  const CLIENTS = [
    { id: 'a', type: 'Client', code: 'C001', nom: 'Atlas', compte: '3421' },
    { id: 'b', type: 'Client', code: 'C002', nom: 'Bahia', compte: '3421' },
    { id: 'c', type: 'Client', code: 'C003', nom: 'Chaouia', compte: '34211003' },
    { id: 'f', type: 'Fournisseur', code: 'F001', nom: 'Fès Papier', compte: '4411' },
  ];
  const doc = (id, tiers, paie = []) => ({ id, type: 'facture', tiers, paie });

  // 2025: invoices of Atlas (1000, half paid) and Bahia (500, paid); the closing carries 3421
  // as one amount and Chaouia's own account apart. 2026: an invoice of Bahia, a payment of the
  // rest of Atlas, a supplier invoice, and an entry typed on 3421 without any document.
  function livres() {
    startEmpty();
    D().tiers.push(...CLIENTS.map((t) => ({ ...t })));
    D().docs.push(doc('d1', 'a', [{ id: 'p1' }]), doc('d2', 'b', [{ id: 'p2' }]), doc('d3', 'b'), doc('d4', 'f'));
    ecrire('VT', '2025-03-01', 1000, '3421', '7124', 'doc:d1');
    ecrire('VT', '2025-04-01', 500, '3421', '7124', 'doc:d2');
    ecrire('BQ', '2025-05-01', 400, '5141', '3421', 'pay:p1');
    ecrire('BQ', '2025-06-01', 500, '5141', '3421', 'pay:p2');
    post('AN', '2026-01-01', 'À nouveaux 2026', 'AN', [
      { c: '3421', d: 600 }, { c: '34211003', d: 250 }, { c: '5141', cr: 850 }], 'an:2026');
    post('VT', '2026-02-01', 'Facture', 'FA', [{ c: '3421', d: 300, docId: 'd3' }, { c: '7124', cr: 300 }]);
    post('BQ', '2026-03-01', 'Règlement groupé', 'RG', [{ c: '5141', d: 600 }, { c: '3421', cr: 600, docId: 'd1' }]);
    ecrire('OD', '2026-04-01', 80, '3421', '7181');
    ecrire('HA', '2026-05-01', 700, '6147', '4411', 'doc:d4');
    ecrire('BQ', '2026-05-20', 100, '34211003', '5141');
  }

  test('each client opens with what its documents left, moves with its own lines, and the rest is without third party', () => {
    livres();
    const rows = balanceAuxiliaire('clients', '2026-01-01', '2026-12-31');
    assert.deepEqual(rows.map((r) => [r.code, r.nom, ...six(r)]), [
      ['C001', 'Atlas', 600, 0, 0, 600, 0, 0],
      ['C002', 'Bahia', 0, 0, 300, 0, 300, 0],
      ['C003', 'Chaouia', 250, 0, 100, 0, 350, 0],
      ['', 'Sans tiers', 0, 0, 80, 0, 80, 0],
    ]);
    // The rows add up to the clients' accounts of the general balance.
    const general = sommeSix(balanceSixColonnes('2026-01-01', '2026-12-31').filter((r) => r.c.startsWith('342')));
    assert.deepEqual(sommeSix(rows), general);
    assert.deepEqual(balanceAuxiliaire('fournisseurs', '2026-01-01', '2026-12-31').map((r) => [r.nom, ...six(r)]),
      [['Fès Papier', 0, 0, 0, 700, 0, 700]]);
  });

  test('without the opening entry nothing is carried, and a collective balance of unknown origin stays without third party', () => {
    livres();
    D().ecr = D().ecr.filter((e) => e.j !== 'AN');
    post('AN', '2026-01-01', 'À nouveaux repris', 'AN', [{ c: '3421', d: 900 }, { c: '5141', cr: 900 }], 'an:2026');
    const rows = balanceAuxiliaire('clients', '2026-01-01', '2026-12-31');
    assert.deepEqual(rows.map((r) => [r.nom, r.od, r.sd, r.sc]),
      [['Atlas', 600, 0, 0], ['Bahia', 0, 300, 0], ['Chaouia', 0, 100, 0], ['Sans tiers', 300, 380, 0]]);
    D().ecr = D().ecr.filter((e) => e.j !== 'AN');
    assert.deepEqual(balanceAuxiliaire('clients', '2026-01-01', '2026-12-31').map((r) => [r.nom, r.od]),
      [['Atlas', 0], ['Bahia', 0], ['Chaouia', 0], ['Sans tiers', 0]], 'the year before is not carried without an opening entry');
  });
});
