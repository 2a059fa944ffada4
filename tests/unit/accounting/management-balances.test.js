import { test } from 'node:test';
import assert from 'node:assert/strict';
import { post } from '../../../page/accounting/posting.js';
import { resultat } from '../../../page/accounting/ledgers.js';
import { calcESG, EBE, IBE } from '../../../page/accounting/management-balances.js';
import { demo } from '../../../page/sample.js';
import { startEmpty } from '../helpers/memory-storage.js';

const ANNEE = ['2026-01-01', '2026-12-31'];
// One entry per account: products credited, charges debited, a negative amount on the other side.
const solder = (date, j, comptes) => {
  for (const [c, m] of Object.entries(comptes)) {
    const produit = c.startsWith('7');
    const ligne = (produit ? m > 0 : m < 0) ? { c, cr: Math.abs(m) } : { c, d: Math.abs(m) };
    post(j, date, `${j} ${c}`, '', [ligne, { c: '5141', ...(ligne.d ? { cr: ligne.d } : { d: ligne.cr }) }]);
  }
};

test('every line of the two tables from a small year worked by hand', () => {
  startEmpty();
  solder('2026-06-30', 'OD', {
    7111: 1000, 6111: 600, 7124: 5000, 7132: -200, 7140: 300, 6122: 800, 6131: 200, 6145: 100,
    7161: 50, 6167: 30, 6171: 2000, 7181: 10, 6180: 20, 7191: 40, 7197: 60, 6193: 300, 6196: 100,
    7381: 70, 6311: 50, 6394: 25, 7513: 500, 6513: 300, 6596: 20, 7570: 15, 6701: 600,
  });
  // Dividends decided in the year; the opening entry's unpaid ones are no distribution of it.
  post('OD', '2026-05-01', 'Dividendes', '', [{ c: '1181', d: 200 }, { c: '4465', cr: 200 }]);
  post('AN', '2026-01-01', 'À nouveaux', '', [{ c: '5141', d: 90 }, { c: '4465', cr: 90 }]);
  // The closing entry does not change the balances of the year.
  post('CL', '2026-12-31', 'Clôture', '', [{ c: '7124', d: 5000 }, { c: '1191', cr: 5000 }]);
  const { soldes, tfr, caf } = calcESG(...ANNEE);
  assert.deepEqual(soldes, {
    marge: 400, production: 5100, consommation: 1100, va: 4400, ebe: 2420, exploitation: 2110,
    financier: -5, courant: 2105, nonCourant: 195, net: 1700,
    // 1700 + 300 (6193) − 40 (7191) − 15 (757) − 500 + 300; 6196, 6394, 6596 and 7197 left out.
    caf: 1745, distributions: 200, autofinancement: 1545,
  });
  assert.equal(soldes.net, resultat(...ANNEE));
  const ligne = (table, n) => table.find((x) => x.n === n);
  assert.deepEqual([ligne(tfr, '4').v, ligne(tfr, '13').v, ligne(tfr, '14').v, ligne(tfr, '5').v], [-200, 100, 400, 300]);
  assert.deepEqual(['2', '3', '4', '5', '7'].map((n) => ligne(caf, n).v), [300, 0, 0, 40, 15]);
  assert.equal(ligne(tfr, 'V').l, EBE);
});

test('a gross operating balance below zero is an insufficiency', () => {
  startEmpty();
  solder('2026-03-31', 'OD', { 7124: 1000, 6171: 1500 });
  const { soldes, tfr } = calcESG(...ANNEE);
  assert.equal(soldes.ebe, -500);
  assert.equal(tfr.find((x) => x.n === 'V').l, IBE);
});

test("the sample company's balances of 2026, worked by hand from its trial balance", () => {
  startEmpty();
  demo();
  // Production: 7121 3 000 + 7124 1 088 000. Consumption: 6122 12 550 − 6124 7 430 + 6125 11 200
  // = 16 320, and 6131 7 500 + 6133 6 500 + 6143 1 320 + 6144 4 200 + 6145 9 800 = 29 320
  // (the mission hotel's VAT is a charge).
  // Personnel: 6171 467 610 + 6174 77 936,54. Depreciation: 6193 57 028,57. No goods, financial,
  // non-current or tax accounts.
  const production = 3000 + 1088000;
  const consommation = 16320 + 29320;
  const va = production - consommation;
  const ebe = Math.round((va - 467610 - 77936.54) * 100) / 100;
  const exploitation = Math.round((ebe - 57028.57) * 100) / 100;
  assert.deepEqual([va, ebe, exploitation], [1045360, 499813.46, 442784.89]);
  assert.deepEqual(calcESG(...ANNEE).soldes, {
    marge: 0, production, consommation, va, ebe, exploitation, financier: 0, courant: exploitation, nonCourant: 0,
    net: exploitation, caf: ebe, distributions: 0, autofinancement: ebe,
  });
});
