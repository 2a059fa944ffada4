// The month's CNSS and IR statements drawn from its payslips, the annual review of the IR
// withheld, and the 2027 scale applied to one income.

import { r2, num, dizaine } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { PAIE, bareme2027 } from './payroll.js';
import { bulletinsDuMois, totauxPaie, cnssDue } from './payslips.js';

export const PERS_INVALIDES = 'Indiquez de 0 à 6 personnes à charge justifiées.';

// The days a month declares, 26 less the absences, kept within the month's 26: a declaration
// never carries a negative count of days, nor more days than the month has.
export const joursDeclares = (b) => Math.min(Math.max(r2(26 - num(b.jAbs)), 0), 26);
export const plafonne = (b) => Math.min(num(b.sbi), PAIE.plafondCNSS);

// The month's three figures, from the same sums as its payment.
export function etatsMois(mois) {
  const bulletins = bulletinsDuMois(mois);
  const t = totauxPaie(bulletins);
  return { bulletins, cnss: cnssDue(t), salariales: r2(t.cnssS + t.amoS), patronales: t.pat, ir: t.ir, brut: t.brut };
}

// Slices of the 2026 annual scale: from each bound, the rate of the income above it.
const TRANCHES_2026 = [[40000, 10], [60000, 20], [80000, 30], [100000, 34], [180000, 37]];

export function annuelIR(base, y = 2026) {
  const b = num(base);
  if (Number(y) === 2027) return r2(bareme2027(Math.max(b, 0)));
  let impot = 0;
  TRANCHES_2026.forEach(([bas, taux], i) => {
    const haut = TRANCHES_2026[i + 1]?.[0] ?? Infinity;
    impot += Math.max(Math.min(b, haut) - bas, 0) * taux / 100;
  });
  return r2(impot);
}

const somme = (bulletins, k) => bulletins.reduce((t, b) => t + num(b[k]), 0);

// The year's professional expenses: 45 % in 2027; in 2026, 35 % up to 78 000 of gross, 25 % above.
const fraisPro = (brut, y) => Math.min(r2(brut * (y === 2027 ? 0.45 : brut <= 78000 ? 0.35 : 0.25)), 35000);

// Each payslip's own dependants give its month's reduction, so that a family change in mid-year counts from its month.
const reductionMois = (b, y) => Math.min(Math.max(num(b.pers), 0), 6) * (y === 2027 ? 700 / 12 : 50);

function revue(s, bulletins, y) {
  const ligne = { nom: s.nom, mois: bulletins.length, preleve: r2(somme(bulletins, 'ir')) };
  if (![2026, 2027].includes(y) || bulletins.length !== 12 || new Set(bulletins.map((b) => b.mois)).size !== 12) return ligne;
  const brut = r2(somme(bulletins, 'sbi'));
  const base = dizaine(r2(brut - fraisPro(brut, y) - somme(bulletins, 'cnssS') - somme(bulletins, 'amoS')));
  const reduction = bulletins.reduce((t, b) => t + reductionMois(b, y), 0);
  const attendu = Math.max(r2(annuelIR(base, y) - reduction), 0);
  return { ...ligne, base, attendu, ecart: r2(attendu - ligne.preleve) };
}

// One line per employee of the register with a payslip in year y, in the register's order.
export function revueIR(y) {
  const an = Number(y);
  const parSalarie = new Map();
  for (const b of D().bull ?? []) {
    if (!String(b.mois).startsWith(`${an}-`)) continue;
    if (!parSalarie.has(b.sid)) parSalarie.set(b.sid, []);
    parSalarie.get(b.sid).push(b);
  }
  return (D().sal ?? []).filter((s) => parSalarie.has(s.id)).map((s) => revue(s, parSalarie.get(s.id), an));
}

export function ir2027Simulation(base, pers) {
  exige(Number.isInteger(pers) && pers >= 0 && pers <= 6, PERS_INVALIDES);
  const brut = bareme2027(base);
  const reduction = Math.min(brut, pers * 700);
  return { brut, reduction, net: r2(brut - reduction) };
}
