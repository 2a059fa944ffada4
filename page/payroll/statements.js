// The month's CNSS and IR statements drawn from its payslips, the annual review of the IR
// withheld, and the 2027 scale applied to one income.

import { r2, num, dizaine } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { APRES_2027, bareme2027, impotAnnuel, reductionFamiliale } from './payroll.js';
import { palier, reglesAffichees, reglesDeLAnnee, reglesDu } from './rules.js';
import { bulletinsDuMois, totauxPaie, cnssDue } from './payslips.js';

// The simulator applies the rules of 2027 to one yearly income.
export const REGLES_2027 = reglesDu('2027-12');

export const PERS_INVALIDES = `Indiquez de 0 à ${REGLES_2027.famille.max} personnes à charge justifiées.`;

// The days a month declares, 26 less the absences, kept within the month's 26: a declaration
// never carries a negative count of days, nor more days than the month has.
export const joursDeclares = (b) => Math.min(Math.max(r2(26 - num(b.jAbs)), 0), 26);
export const plafonne = (b) => Math.min(num(b.sbi), reglesAffichees(b.mois).plafondCNSS);

// The month's three figures, from the same sums as its payment.
export function etatsMois(mois) {
  const bulletins = bulletinsDuMois(mois);
  const t = totauxPaie(bulletins);
  return { bulletins, cnss: cnssDue(t), salariales: r2(t.cnssS + t.amoS), patronales: t.pat, ir: t.ir, brut: t.brut };
}

// The yearly IR of year y's rules, on the base floored at 0.
export function annuelIR(base, y = 2026) {
  const regles = reglesDeLAnnee(Number(y));
  exige(regles, APRES_2027);
  return r2(impotAnnuel(Math.max(num(base), 0), regles.ir.annuel));
}

const somme = (bulletins, k) => bulletins.reduce((t, b) => t + num(b[k]), 0);

// The year's professional expenses, by the yearly rule.
function fraisPro(brut, { paliers, plafond }) {
  return Math.min(r2(brut * (palier(paliers, brut).taux / 100)), plafond);
}

// Each payslip's own dependants give its month's reduction, so that a family change in mid-year counts from its month.
const reductionMois = (b, famille) => reductionFamiliale(famille, Math.min(Math.max(num(b.pers), 0), famille.max));

function revue(s, bulletins, y) {
  const ligne = { nom: s.nom, mois: bulletins.length, preleve: r2(somme(bulletins, 'ir')) };
  const regles = reglesDeLAnnee(y);
  if (!regles?.revueAnnuelle || bulletins.length !== 12 || new Set(bulletins.map((b) => b.mois)).size !== 12) return ligne;
  const brut = r2(somme(bulletins, 'sbi'));
  const base = dizaine(r2(brut - fraisPro(brut, regles.fraisPro.annuel) - somme(bulletins, 'cnssS') - somme(bulletins, 'amoS')));
  const reduction = bulletins.reduce((t, b) => t + reductionMois(b, regles.famille), 0);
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
  const { famille } = REGLES_2027;
  exige(Number.isInteger(pers) && pers >= 0 && pers <= famille.max, PERS_INVALIDES);
  const brut = bareme2027(base);
  const reduction = Math.min(brut, pers * famille.parAn);
  return { brut, reduction, net: r2(brut - reduction) };
}
