import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, load, useStorage } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { cloturer } from '../../../page/overview/closing.js';
import {
  budgetDe, lignesBudget, ecartDefavorable, enregistrerBudget, supprimerBudget, RACINE_INVALIDE,
} from '../../../page/accounting/budgets.js';
import { memoryStorage, startEmpty } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';
import { MONTANT } from '../helpers/messages.js';

const ecrire = (date, m, debit, credit) => post('OD', date, `OD ${date}`, '', [{ c: debit, d: m }, { c: credit, cr: m }]);
const vue = (y) => lignesBudget(y).map((l) => [l.c, l.prevu, l.realise, l.ecart, l.consomme, ecartDefavorable(l)]);

// The company on 15 June 2026, with 2500.00 of charges on 6111 and 6125 and 120000.00 of sales
// on 7121 to date, and entries after today that no actual holds yet.
function auQuinzeJuin(t) {
  t.mock.timers.enable({ apis: ['Date'], now: new Date(2026, 5, 15, 10) });
  societe2026();
  ecrire('2026-02-10', 1500, '6111', '4411');
  ecrire('2026-03-10', 1000, '6125', '4411');
  ecrire('2026-04-30', 120000, '3421', '7121');
  ecrire('2026-06-16', 900, '6111', '4411');
  ecrire('2026-06-16', 5000, '3421', '7121');
}

const prevoir = (y, lignes) => Object.assign(budgetDe(y), lignes);

describe('lignesBudget', () => {
  test('planned against posted to date, each root on its own, in text order; products read positive', (t) => {
    auQuinzeJuin(t);
    prevoir(2026, { 712: 100000, 61: 10000, 6: 3000, 6111: 1000, 62: 500, 7: 0, 711: 5000 });
    assert.deepEqual(vue(2026), [
      // [root, planned, actual, gap, consumed, unfavourable]
      ['6', 3000, 2500, -500, 83.33, false],
      ['61', 10000, 2500, -7500, 25, false],
      ['6111', 1000, 1500, 500, 150, true],
      ['62', 500, 0, -500, 0, false],
      ['7', 0, 120000, 120000, 0, false],
      ['711', 5000, 0, -5000, 0, true],
      ['712', 100000, 120000, 20000, 120, false],
    ]);
  });

  test('a year over runs to 31 December without its closing; a year ahead of today has no actual', (t) => {
    auQuinzeJuin(t);
    ecrire('2025-12-31', 800, '6111', '4411');
    ecrire('2025-05-02', 2000, '3421', '7121');
    ecrire('2027-01-04', 700, '6111', '4411');
    prevoir(2025, { 61: 1000, 712: 1000 });
    prevoir(2027, { 61: 1000, 712: 1000 });
    const y2025 = [['61', 1000, 800, -200, 80, false], ['712', 1000, 2000, 1000, 200, false]];
    assert.deepEqual(vue(2025), y2025);
    cloturer(2025);
    assert.ok(D().ecr.some((e) => e.j === 'CL' && e.date === '2025-12-31'));
    assert.deepEqual(vue(2025), y2025);
    assert.deepEqual(vue(2027), [['61', 1000, 0, -1000, 0, false], ['712', 1000, 0, -1000, 0, true]]);
  });
});

describe('enregistrerBudget', () => {
  test('a new line, a line edited into another root, a root taken over, a line removed', () => {
    startEmpty();
    enregistrerBudget(2026, undefined, { c: '61', montant: 10000 });
    enregistrerBudget(2026, undefined, { c: '712', montant: 1234.567 });
    assert.deepEqual(budgetDe(2026), { 61: 10000, 712: 1234.57 });
    enregistrerBudget(2026, '61', { c: '612', montant: 8000 });
    assert.deepEqual(budgetDe(2026), { 612: 8000, 712: 1234.57 });
    // Another line's root: that line gives way.
    enregistrerBudget(2026, '612', { c: '712', montant: 50 });
    assert.deepEqual(budgetDe(2026), { 712: 50 });
    supprimerBudget(2026, '712');
    assert.deepEqual(D().budgets, { 2026: {} });
  });

  test('a root that is not digits beginning with 6 or 7, or an amount that is no positive amount, is refused and nothing changes', () => {
    startEmpty();
    enregistrerBudget(2026, undefined, { c: '61', montant: 100 });
    for (const c of ['4411', '', '8', '6a', '61 ', 'x7', '٦١']) refuse(() => enregistrerBudget(2026, '61', { c, montant: 100 }), RACINE_INVALIDE, c);
    for (const montant of [-5, 1e300, NaN]) refuse(() => enregistrerBudget(2026, '61', { c: '612', montant }), MONTANT, String(montant));
    assert.deepEqual(budgetDe(2026), { 61: 100 });
  });
});

test('stored budgets are put in shape at load: amounts as numbers, what cannot be read emptied', () => {
  const cases = [
    ['a map of years', { 2026: { 61: '1 000,50', 62: 'beaucoup', 63: null, 712: 4 }, 2027: [1], 2028: 'x' },
      { 2026: { 61: 1000.5, 62: 0, 63: 0, 712: 4 }, 2027: {}, 2028: {} }],
    ['no map at all', ['61'], {}],
    ['absent', undefined, undefined],
  ];
  for (const [cas, budgets, attendu] of cases) {
    startEmpty();
    D().budgets = budgets;
    useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
    load();
    assert.deepEqual(D().budgets, attendu, cas);
    if (attendu?.[2026]) assert.equal(lignesBudget(2026).length, 4, cas);
  }
});
