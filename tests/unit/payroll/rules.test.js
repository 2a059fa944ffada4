import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { r2 } from '../../../page/frame/values.js';
import { PAIE, reglesDu } from '../../../page/payroll/rules.js';
import { calcPaie, impotAnnuel } from '../../../page/payroll/payroll.js';
import { enregistrerSal, calculerMois, comptabiliserPaie, bulletinsDuMois, ecritureDe, PAIE_SRC } from '../../../page/payroll/payslips.js';
import { annuelIR, revueIR } from '../../../page/payroll/statements.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { ficheSalarie } from '../helpers/employees.js';

describe('the table of payroll rules', () => {
  test('a pay month takes the generation it falls in, and none after the last', () => {
    const [avant, en2026, en2027] = PAIE;
    for (const [mois, regles] of [
      ['1999-01', avant], ['2025-12', avant], ['2026-01', en2026], ['2026-12', en2026], ['2027-01', en2027], ['2027-12', en2027],
      ['2028-01', undefined],
    ]) assert.equal(reglesDu(mois), regles, mois);
    PAIE.slice(1).forEach((g, i) => assert.ok(PAIE[i].jusqua < g.jusqua, g.jusqua));
  });

  // A generation stated both for the month and for the year states one rule twice: a slip in
  // either form shows here.
  test("each generation's rules for the month are its rules for the year, to the centime", () => {
    for (const { jusqua, ir, fraisPro, famille } of PAIE) {
      assert.ok(Math.abs(famille.parMois - famille.parAn / 12) < 0.005, `${jusqua}: family reduction`);
      if (fraisPro.mensuel && fraisPro.annuel) {
        const { mensuel, annuel } = fraisPro;
        assert.deepEqual(mensuel.paliers.map((p) => [p.max * 12, p.taux]), annuel.paliers.map((p) => [p.max, p.taux]), `${jusqua}: expense steps`);
        assert.ok(Math.abs(mensuel.plafond - annuel.plafond / 12) < 0.005, `${jusqua}: expense cap`);
      }
      if (ir.mensuel) {
        // The monthly rows round their bounds and deductions to the centime: twelve of them stay within a dirham.
        for (let an = 0; an <= 300000; an += 2500) {
          const mois = r2(an / 12);
          const { taux, ded } = ir.mensuel.find((l) => l.max >= mois);
          const ecart = 12 * Math.max(r2(mois * taux / 100 - ded), 0) - impotAnnuel(an, ir.annuel);
          assert.ok(Math.abs(ecart) < 1, `${jusqua}: IR of ${an}, ${ecart}`);
        }
      }
    }
  });

  // Made-up rules for a year after the table: every figure differs from 2027's, so that each
  // one the payslip shows was read from the new row.
  const EN_2028 = {
    jusqua: '2028-12', revueAnnuelle: true,
    plafondCNSS: 7000, psSal: 5, amoSal: 2.5, psPat: 9, afPat: 6.4, tfpPat: 1.6, amoPat: 4.5, transportExo: 600,
    ir: { annuel: [{ max: 30000, taux: 0 }, { max: Infinity, taux: 20 }] },
    fraisPro: { annuel: { paliers: [{ max: Infinity, taux: 50 }], plafond: 40000 } },
    famille: { parAn: 800, parMois: 800 / 12, max: 6, selonFamille: false },
    anciennete: [[10, 30], [1, 3]],
  };
  const FICHE = ficheSalarie({ nom: 'Amina Alaoui', embauche: '2027-01-15', salaire: 9000, chargesIR: '2', transport: 700 });

  test('a year added to the table is computed, posted and reviewed with no other change', () => {
    PAIE.push(EN_2028);
    try {
      startEmpty();
      const s = enregistrerSal(null, FICHE);
      // 1.45 years of service take the new 3 %; 100 of the allowance is taxable; 50 % of the pay is
      // above a twelfth of the 40 000 cap; twelve months of 5452.42 are 65 429.04 a year, 20 % of
      // it above 30 000 is 7085.81, less two twelfths of 800.
      assert.deepEqual(calcPaie(s, '2028-06'), {
        mois: '2028-06', sid: s.id, base: 9000, jAbs: 0, sBase: 9000, hs: 0, hs50: 0, hs100: 0, mHS: 0, tA: 3, pAnc: 270,
        prime: 0, transport: 700, brut: 9970, exo: 600, sbi: 9370, cnssS: 350, amoS: 234.25, fp: 3333.33, sni: 5452.42,
        irB: 7085.81 / 12, pers: 2, ded: 1600 / 12, ir: 457.15, avance: 0, net: 8928.60,
        psP: 630, afP: 599.68, tfpP: 149.92, amoP: 421.65, pat: 1801.25, cout: 11771.25,
      });
      assert.throws(() => calcPaie(s, '2029-01'), /^Error: Barème de paie non intégré/);
      for (let m = 1; m <= 12; m++) calculerMois(`2028-${String(m).padStart(2, '0')}`);
      comptabiliserPaie('2028-06', bulletinsDuMois('2028-06'));
      assert.ok(ecritureDe(PAIE_SRC, '2028-06'));
      // 112 440 a year less the 40 000 cap, 4200 and 2811 of contributions: 65 430 once rounded up;
      // 20 % above 30 000 is 7086, less 1600; 12 × 457.15 were withheld.
      assert.equal(annuelIR(65430, 2028), 7086);
      assert.deepEqual(revueIR(2028), [{ nom: 'Amina Alaoui', mois: 12, preleve: 5485.8, base: 65430, attendu: 5486, ecart: 0.2 }]);
    } finally {
      PAIE.pop();
    }
  });
});
