import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { enregistrerSal, calculerMois, payerSocial, bulletinsDuMois } from '../../../page/payroll/payslips.js';
import {
  annuelIR, revueIR, ir2027Simulation, etatsMois, joursDeclares, plafonne, PERS_INVALIDES,
} from '../../../page/payroll/statements.js';
import { cents } from '../../../page/frame/values.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { ficheSalarie } from '../helpers/employees.js';

const embaucher = (champs) => enregistrerSal(null, ficheSalarie({ embauche: '2025-06-01', ...champs }));
const MOIS_2026 = Array.from({ length: 12 }, (_, i) => `2026-${String(i + 1).padStart(2, '0')}`);

// A company of 2026 with the worked example, 8000 a month and two dependants, paid every month.
function annee(autres = []) {
  societe2026();
  const a = embaucher({ nom: 'Amina Alaoui', salaire: 8000, chargesIR: '2' });
  const autresSal = autres.map(embaucher);
  for (const m of MOIS_2026) calculerMois(m);
  return [a, ...autresSal];
}

describe('the annual IR scales', () => {
  test('the 2026 scale is 0 up to 40 000 then each slice at its rate; 2027 has its own; other years take 2026', () => {
    const cases = [
      [0, 2026, 0], [40000, 2026, 0], [60000, 2026, 2000], [66610, 2026, 3322], [80000, 2026, 6000],
      [100000, 2026, 12000], [180000, 2026, 39200], [200000, 2026, 46600], [100000, 2025, 12000],
      [60000, 2027, 0], [80000, 2027, 2000], [100000, 2027, 6000], [180000, 2027, 33200], [-500, 2027, 0],
    ];
    for (const [base, y, ir] of cases) assert.equal(annuelIR(base, y), ir, `${base} in ${y}`);
    assert.equal(annuelIR(100000), 12000);
  });
});

describe('the annual review', () => {
  test('8000 a month with two dependants: 2121.00 withheld, base 66 610, 2122.00 expected, a difference of 1.00', () => {
    annee();
    assert.deepEqual(revueIR(2026), [{ nom: 'Amina Alaoui', mois: 12, preleve: 2121, base: 66610, attendu: 2122, ecart: 1 }]);
  });

  test('11 payslips, two sharing a month, or another year give no estimate; a year without payslips has no line', () => {
    const [a] = annee([{ nom: 'Brahim Bennani', salaire: 5000 }]);
    D().bull = D().bull.filter((b) => !(b.sid === a.id && b.mois === '2026-12'));
    const [, b] = D().sal;
    const double = D().bull.find((x) => x.sid === b.id && x.mois === '2026-12');
    D().bull.find((x) => x.sid === b.id && x.mois === '2026-11').mois = '2026-12';
    assert.deepEqual(revueIR(2026), [
      { nom: 'Amina Alaoui', mois: 11, preleve: 1944.25 },
      { nom: 'Brahim Bennani', mois: 12, preleve: 12 * double.ir },
    ]);
    D().bull.forEach((x) => { x.mois = x.mois.replace('2026', '2025'); });
    assert.deepEqual(revueIR(2025).map((l) => Object.keys(l)), [['nom', 'mois', 'preleve'], ['nom', 'mois', 'preleve']]);
    assert.deepEqual(revueIR(2026), []);
  });

  test('a family change in mid-year changes the reduction from its month; 2027 takes 45 % and 700 a year per dependant', () => {
    annee();
    D().bull.filter((b) => b.mois >= '2026-07').forEach((b) => { b.pers = 4; });
    const [l] = revueIR(2026);
    assert.equal(l.attendu, 3322 - 6 * 100 - 6 * 200);
    startEmpty();
    SOC().exercice = 2027;
    embaucher({ nom: 'Chama Chraibi', salaire: 10000, chargesIR: '1', embauche: '2026-06-01' });
    for (const m of MOIS_2026) calculerMois(m.replace('2026', '2027'));
    const [c] = revueIR(2027);
    // 120 000 gross, 35 000 of expenses at most, 3 225.60 of CNSS and 2 712 of AMO: 79 062.40, taxed
    // 10 % above 60 000, less 700.
    assert.deepEqual([c.base, c.attendu], [79070, 1207]);
  });
});

describe('the 2027 simulator', () => {
  test('100 000 with two dependants: 6000.00 before reduction, 1400.00 off, 4600.00; the reduction never passes the tax', () => {
    assert.deepEqual(ir2027Simulation(100000, 2), { brut: 6000, reduction: 1400, net: 4600 });
    assert.deepEqual(ir2027Simulation(0, 0), { brut: 0, reduction: 0, net: 0 });
    assert.deepEqual(ir2027Simulation(65000, 6), { brut: 500, reduction: 500, net: 0 });
  });

  test('a part of a person, more than six, or a negative income is refused, the dependants first', () => {
    for (const [base, pers, message] of [
      [100000, 1.5, PERS_INVALIDES], [100000, 7, PERS_INVALIDES], [100000, -1, PERS_INVALIDES], [-1, 7, PERS_INVALIDES],
      [-1, 2, 'Revenu net imposable annuel invalide.'], [NaN, 0, 'Revenu net imposable annuel invalide.'],
    ]) assert.throws(() => ir2027Simulation(base, pers), { message }, `${base}, ${pers}`);
  });
});

describe("the month's statements", () => {
  test('the three figures are the sums the payment posts; the declared days stay within 0 and 26; the gross is capped at 6000', () => {
    annee([{ nom: 'Brahim Bennani', salaire: 5000, transport: 600 }]);
    const [, b] = D().sal;
    calculerMois('2026-06', { [b.id]: { abs: 2 } });
    save();
    const e = etatsMois('2026-06');
    D().banques.push({ id: 'bq', nom: 'Banque', c: '5141' });
    payerSocial('2026-06', '2026-07-08', 'bq');
    const [entree] = D().ecr.filter((x) => x.src === 'social:2026-06');
    assert.deepEqual(entree.lignes.map((l) => [l.c, l.d, l.cr]), [['4441', e.cnss, 0], ['44525', e.ir, 0], ['5141', 0, Math.round((e.cnss + e.ir) * 100) / 100]]);
    assert.equal(Math.round((e.salariales + e.patronales) * 100), Math.round(e.cnss * 100));
    assert.equal(cents(e.brut), cents(bulletinsDuMois('2026-06').reduce((t, x) => t + x.brut, 0)));
    for (const [jAbs, jours] of [[0, 26], [2, 24], [26, 0], [30, 0], [-3, 26], ['x', 26]]) assert.equal(joursDeclares({ jAbs }), jours, String(jAbs));
    assert.deepEqual([plafonne({ sbi: 8000 }), plafonne({ sbi: 5200 })], [6000, 5200]);
    assert.deepEqual(etatsMois('2026-13'), { bulletins: [], cnss: 0, salariales: 0, patronales: 0, ir: 0, brut: 0 });
  });
});
