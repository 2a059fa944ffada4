import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { addDays } from '../../../page/frame/values.js';
import { anciennete, bareme2027, calcPaie, aVerifier, HS_NEGATIVES } from '../../../page/payroll/payroll.js';
import { reglesDu } from '../../../page/payroll/rules.js';

// The figures of a result named in the expected record, so that each case states only what it is about.
const extrait = (r, attendu) => Object.fromEntries(Object.keys(attendu).map((k) => [k, r[k]]));

function cas(table) {
  for (const [nom, salarie, mois, variables, attendu] of table) {
    assert.deepEqual(extrait(calcPaie({ id: 's', ...salarie }, mois, variables), attendu), attendu, nom);
  }
}

// Hired 2020-09-01, with a transport allowance of 600, a fixed bonus of 300 and three confirmed
// dependants; the month has 2 days of absence, 5 hours at +25 %, 2 at +100 %, a bonus of 200
// and an advance of 1000.
const employe = { id: 'e1', salaire: 9000, embauche: '2020-09-01', transport: 600, prime: 300, chargesIR: '3' };
const variables = { abs: 2, hs: 5, hs100: 2, prime: 200, avance: 1000 };

const juin2026 = {
  mois: '2026-06', sid: 'e1', base: 9000, jAbs: 2,
  sBase: 8307.69, // 9000 − 9000 / 26 × 2
  hs: 5, hs50: 0, hs100: 2,
  mHS: 482.98, // (5 × 1.25 + 2 × 2) × 9000 / 191, on the full base
  tA: 10, // 2126 days to 2026-06-28, 5.82 years
  pAnc: 879.07, // (8307.69 + 482.98) × 10 %
  prime: 500, transport: 600,
  brut: 10769.74, exo: 500, sbi: 10269.74,
  cnssS: 268.80, // on the 6000 ceiling
  amoS: 232.10,
  fp: 2567.44, // 25 % above 6500: 2567.435
  sni: 7201.40,
  irB: 660.42, // 30 % row: 7201.40 × 30 % − 1500
  pers: 3, ded: 150, ir: 510.42, avance: 1000,
  net: 8758.42, // 10769.74 − 268.80 − 232.10 − 510.42 − 1000
  psP: 538.80, afP: 657.26, tfpP: 164.32, amoP: 422.09, pat: 1782.47, cout: 12552.21,
};

// 2027: 45 % capped at 35000 / 12; 82226.04 a year is 10 % of 20000 plus 20 % of 2226.04,
// 2445.21, a twelfth of which is kept unrounded; 700 / 12 per dependant.
const juin2027 = {
  ...juin2026, mois: '2027-06', fp: 2916.67, sni: 6852.17, irB: 203.7675, ded: 175, ir: 28.77, net: 9240.07,
};

describe('the payslip of a month', () => {
  test('June 2026 and June 2027, figure by figure', () => {
    assert.deepEqual(calcPaie(employe, '2026-06', variables), juin2026);
    assert.deepEqual(calcPaie(employe, '2027-06', variables), juin2027);
  });

  test('numbers stored as text read as the numbers they show; what reads as none is 0', () => {
    const texte = { ...employe, salaire: '9 000,00', transport: '600', prime: '300,00' };
    const variablesTexte = { abs: '2', hs: '5', hs50: '', hs100: '2,0', prime: '200', avance: '1\u00A0000' };
    assert.deepEqual(calcPaie(texte, '2026-06', variablesTexte), juin2026);
    const vide = calcPaie({ id: 'v', salaire: 'néant', embauche: '' }, '2026-06');
    assert.deepEqual(Object.values(vide).filter((x) => x !== 0), ['2026-06', 'v']);
  });

  test('the figures come in the payslip order', () => {
    assert.deepEqual(Object.keys(calcPaie(employe, '2026-06', variables)), [
      'mois', 'sid', 'base', 'jAbs', 'sBase', 'hs', 'hs50', 'hs100', 'mHS', 'tA', 'pAnc', 'prime', 'transport', 'brut',
      'exo', 'sbi', 'cnssS', 'amoS', 'fp', 'sni', 'irB', 'pers', 'ded', 'ir', 'avance', 'net', 'psP', 'afP', 'tfpP',
      'amoP', 'pat', 'cout',
    ]);
  });

  // February 2024, before the 2026 rules: hired 2022-02-27, 731 days to the 28th, so 5 %; married
  // with two children not confirmed, three dependants at 41.67.
  test('February 2024 under the rules before 2026', () => {
    const salarie = { id: 'f', salaire: '8000', embauche: '2022-02-27', transport: 300, situation: 'Marié(e)', enfants: '2' };
    assert.deepEqual(calcPaie(salarie, '2024-02', { abs: 1, hs50: 4, prime: 100, avance: 500 }), {
      mois: '2024-02', sid: 'f', base: 8000, jAbs: 1,
      sBase: 7692.31, // 8000 − 8000 / 26
      hs: 0, hs50: 4, hs100: 0,
      mHS: 251.31, // 4 × 1.5 × 8000 / 191 = 251.3089
      tA: 5, pAnc: 397.18, // 7943.62 × 5 % = 397.181
      prime: 100, transport: 300,
      brut: 8740.80, exo: 300, sbi: 8440.80, cnssS: 268.80,
      amoS: 190.76, // 190.76208
      fp: 2110.20, // 25 % above 6500
      sni: 5871.04,
      irB: 340.88, // 20 % row: 1174.208 − 833.33
      pers: 3, ded: 125.01, ir: 215.87, avance: 500,
      net: 7565.37, // 8740.80 − 268.80 − 190.76 − 215.87 − 500
      psP: 538.80, afP: 540.21, tfpP: 135.05, amoP: 346.92, pat: 1560.98, cout: 10301.78,
    });
  });
});

describe('thresholds', () => {
  test('the IR scale, the CNSS ceiling and the professional-expenses switch', () => {
    // A bare salary in June 2026, no dependants: the base is the taxable gross.
    const s = (salaire) => ({ salaire });
    cas([
      ['3333.33 net taxable is not taxed', s(5721.46), '2026-06', {}, { sbi: 5721.46, cnssS: 256.32, amoS: 129.30, fp: 2002.51, sni: 3333.33, irB: 0 }],
      ['5000 net taxable, the 10 % row', s(7243.33), '2026-06', {}, { fp: 1810.83, amoS: 163.70, sni: 5000, irB: 166.67 }],
      ['below the CNSS ceiling', s(5000), '2026-06', {}, { cnssS: 224, psP: 449, amoS: 113, afP: 320, sni: 2913, irB: 0 }],
      ['at the ceiling', s(6000), '2026-06', {}, { cnssS: 268.80, psP: 538.80, amoS: 135.60, fp: 2100, sni: 3495.60, irB: 16.23 }],
      ['above it only AMO, allowances and training tax grow', s(7000), '2026-06', {},
        { cnssS: 268.80, psP: 538.80, amoS: 158.20, afP: 448, tfpP: 112, amoP: 287.70, fp: 1750, sni: 4823, irB: 148.97 }],
      ['6500 takes 35 %', s(6500), '2026-06', {}, { fp: 2275, sni: 3809.30, irB: 47.60 }],
      ['one centime more takes 25 %', s(6500.01), '2026-06', {}, { fp: 1625, sni: 4459.31, irB: 112.60 }],
      ['the 20 % row', s(9000), '2026-06', {}, { fp: 2250, sni: 6277.80, irB: 422.23 }],
      ['the 34 % row, expenses at their cap', s(14000), '2026-06', {}, { fp: 2916.67, sni: 10498.13, irB: 1736.03 }],
      ['the 37 % row', s(20000), '2026-06', {}, { fp: 2916.67, amoS: 452, sni: 16362.53, irB: 3770.81 }],
      ['2027 expenses: 45 % under the cap', s(5000), '2027-06', {}, { fp: 2250 }],
      ['2027 expenses: the cap', s(7000), '2027-06', {}, { fp: 2916.67 }],
    ]);
  });

  test('the transport allowance is in the gross in full, taxed beyond 500', () => {
    const s = (transport) => ({ salaire: 5000, transport });
    cas([
      ['400', s(400), '2026-06', {}, { brut: 5400, exo: 400, sbi: 5000, cnssS: 224, amoS: 113, psP: 449 }],
      ['500', s(500), '2026-06', {}, { brut: 5500, exo: 500, sbi: 5000, cnssS: 224, amoS: 113, psP: 449 }],
      ['600', s(600), '2026-06', {}, { brut: 5600, exo: 500, sbi: 5100, cnssS: 228.48, amoS: 115.26, psP: 457.98 }],
    ]);
  });

  test('dependants: confirmed, estimated from the family before 2027, bounded and truncated', () => {
    // 9000 a month: IR 422.23 before the reduction in 2026, 61.11 a month in 2027.
    const s = (plus) => ({ salaire: 9000, situation: 'Marié(e)', enfants: 2, ...plus });
    cas([
      ['not confirmed, 2026: spouse and children', s({}), '2026-06', {}, { pers: 3, ded: 150, ir: 272.23 }],
      ['an empty confirmation is none', s({ chargesIR: '' }), '2026-06', {}, { pers: 3, ded: 150 }],
      ['"0" confirmed', s({ chargesIR: '0' }), '2026-06', {}, { pers: 0, ded: 0, ir: 422.23 }],
      ['more than 6 counts 6', s({ chargesIR: '9' }), '2026-06', {}, { pers: 6, ded: 300, ir: 122.23 }],
      ['a fraction is truncated', s({ chargesIR: '2,9' }), '2026-06', {}, { pers: 2, ded: 100 }],
      ['a married employee without children, 2025', s({ enfants: 0 }), '2025-06', {}, { pers: 1, ded: 41.67, ir: 380.56 }],
      // The reduction itself is not rounded: 5 × 41.67 keeps its binary noise, the IR does not.
      ['five before 2026', s({ chargesIR: 5 }), '2025-06', {}, { pers: 5, ded: 5 * 41.67, ir: 213.88 }],
      ['six before 2026: the 250 cap, not 250.02', s({ chargesIR: 6 }), '2025-12', {}, { pers: 6, ded: 250, ir: 172.23 }],
      ['six from January 2026', s({ chargesIR: 6 }), '2026-01', {}, { pers: 6, ded: 300 }],
      ['not confirmed, 2027: none', s({}), '2027-06', {}, { sni: 5611.13, pers: 0, ded: 0, ir: 61.11 }],
      ['a reduction above the IR leaves no IR', s({ chargesIR: '2' }), '2027-06', {},
        { irB: 733.36 / 12, pers: 2, ded: 1400 / 12, ir: 0, net: 8527.80 }],
    ]);
  });
});

describe('absences and overtime', () => {
  test('each day costs 1/26 of the base, without bound; overtime is paid on the full base', () => {
    const s = { salaire: 2600 };
    cas([
      ['26 days leave nothing', s, '2026-06', { abs: 26 }, { sBase: 0, brut: 0, sbi: 0, cnssS: 0, net: 0, pat: 0, cout: 0 }],
      // Past 26 days every figure follows the base below zero; only the IR base and the IR stop at 0.
      ['30 days', s, '2026-06', { abs: 30 }, {
        sBase: -400, brut: -400, sbi: -400, cnssS: -17.92, amoS: -9.04, fp: -140, sni: 0, irB: 0, ir: 0, net: -373.04,
        psP: -35.92, afP: -25.60, tfpP: -6.40, amoP: -16.44, pat: -84.36, cout: -484.36,
      }],
      // 10 × 1.25 × 2600 / 191 = 170.157, not half of it.
      ['13 days and 10 hours at +25 %', s, '2026-06', { abs: 13, hs: 10 }, { sBase: 1300, mHS: 170.16, brut: 1470.16 }],
    ]);
  });
});

describe('seniority', () => {
  test('years are days to the 28th of the pay month over 365.25, each bound included', () => {
    const avant = (jours) => addDays('2026-06-28', -jours);
    const table = [
      [avant(730), 0], [avant(731), 5], [avant(1826), 5], [avant(1827), 10], [avant(4382), 10], [avant(4383), 15],
      [avant(7304), 15], [avant(7305), 20], [avant(9131), 20], [avant(9132), 25], [avant(20000), 25],
      // Two calendar years across a 29 February are 731 days; without one, 730 are short of 2 × 365.25.
      [['2022-02-27', '2024-02'], 5], [['2022-02-28', '2024-02'], 0],
      ['2026-06-28', 0], ['2026-06-29', 0], ['', 0], [undefined, 0],
    ];
    for (const [embauche, taux] of table) {
      const [date, mois] = Array.isArray(embauche) ? embauche : [embauche, '2026-06'];
      assert.equal(anciennete(date, mois), taux, `${date} → ${mois}`);
    }
  });

  test('the bonus is the rate of the base after absences plus overtime', () => {
    const s = { salaire: 5200, embauche: '2010-01-01' };
    cas([['16 years', s, '2026-06', { abs: 2, hs: 4 }, { sBase: 4800, mHS: 136.13, tA: 15, pAnc: 740.42, brut: 5676.55 }]]);
  });
});

describe('the 2027 annual scale', () => {
  test('each slice at its own rate, no 30 % slice', () => {
    const table = [
      [0, 0], [60000, 0], [60000.1, 0.01], [80000, 2000], [82226.04, 2445.21], [100000, 6000], [180000, 33200],
      [200000, 40600],
    ];
    for (const [base, impot] of table) assert.equal(bareme2027(base), impot, String(base));
  });

  test('a base that is not a finite number at least 0 is refused', () => {
    for (const base of [-0.01, NaN, Infinity, '1000', undefined, null]) {
      assert.throws(() => bareme2027(base), { message: 'Revenu net imposable annuel invalide.' }, String(base));
    }
  });

  test('only the rules in simulation are said to be checked against the published finance law', () => {
    const cases = [['2025-12', ''], ['2026-12', ''], ['2027-01', 'Les règles 2027 sont une simulation, à vérifier avec la loi de finances 2027 publiée.'],
      ['2028-01', '']];
    for (const [mois, texte] of cases) assert.equal(aVerifier(reglesDu(mois)), texte, mois);
  });
});

describe('refusals', () => {
  test('a month after 2027, or that is no month, has no scale', () => {
    assert.equal(calcPaie(employe, '2027-12', variables).ir, 28.77);
    const table = [
      ['2028-01', 'Barème de paie non intégré après 2027.'], ['2031-06', 'Barème de paie non intégré après 2027.'],
      ['2026-13', 'Mois de paie invalide.'], ['2026-6', 'Mois de paie invalide.'], ['', 'Mois de paie invalide.'],
      [undefined, 'Mois de paie invalide.'],
    ];
    for (const [mois, message] of table) assert.throws(() => calcPaie(employe, mois, variables), { message }, String(mois));
  });

  test('a negative amount, number of days or hours is refused, not turned into figures', () => {
    const table = [
      [{ salaire: '-9000' }, {}, 'Salaire de base négatif interdit.'],
      [{ prime: -1 }, {}, 'Prime mensuelle négative interdite.'],
      [{ transport: '-0,01' }, {}, 'Indemnité de transport négative interdite.'],
      [{}, { abs: -1 }, "Jours d'absence négatifs interdits."],
      [{}, { hs: -2 }, HS_NEGATIVES],
      [{}, { hs50: '-1' }, HS_NEGATIVES],
      [{}, { hs100: -0.5 }, HS_NEGATIVES],
      [{}, { prime: -200 }, 'Prime du mois négative interdite.'],
      [{}, { avance: -1000 }, 'Avance sur salaire négative interdite.'],
    ];
    for (const [salarie, vars, message] of table) {
      assert.throws(() => calcPaie({ ...employe, ...salarie }, '2026-06', { ...variables, ...vars }), { message }, message);
    }
  });
});
