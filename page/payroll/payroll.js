// The Moroccan pay calculation: one employee, one month, every figure of the payslip.
// Pure: it reads its arguments and the table of rules, nothing else. The pay month chooses the
// generation of rules (`reglesDu`); later months than the table's have none.

import { r2, num, daysBetween } from '../frame/values.js';
import { exige } from '../frame/actions.js';
import { LIENS } from '../frame/links.js';
import { IR2027_SEUILS, PAIE, palier, reglesDu, reglesAffichees } from './rules.js';

// The official bulletin that carries the 2027 rules; the outside addresses are kept together.
export const BO2027 = LIENS.bo2027;

export const APRES_2027 = `Barème de paie non intégré après ${PAIE.at(-1).jusqua.slice(0, 4)}.`;

// Rules in simulation are not yet confirmed by a published text: wherever their figures are
// shown, they say so. Nothing to say of the others.
export const aVerifier = (regles) => {
  if (!regles?.simulation) return '';
  const y = regles.jusqua.slice(0, 4);
  return `Les règles ${y} sont une simulation, à vérifier avec la loi de finances ${y} publiée.`;
};

// Service is counted to day 28 of the pay month, so that every month ends on the same day.
export function anciennete(embauche, mois) {
  if (!embauche) return 0;
  const ans = daysBetween(String(embauche), `${mois}-28`) / 365.25;
  return reglesAffichees(mois).anciennete.find(([depuis]) => ans >= depuis)?.[1] ?? 0;
}

// The tax of a yearly scale on an income of the year, slice by slice.
export function impotAnnuel(base, tranches) {
  exige(Number.isFinite(base) && base >= 0, 'Revenu net imposable annuel invalide.');
  let impot = 0;
  let bas = 0;
  for (const { max, taux } of tranches) {
    impot += Math.max(Math.min(base, max) - bas, 0) * taux / 100;
    if (max >= base) break;
    bas = max;
  }
  return r2(impot);
}

export const bareme2027 = (base) => impotAnnuel(base, IR2027_SEUILS);

const irMensuel = (sni, lignes) => {
  const { taux, ded } = palier(lignes, sni);
  return Math.max(r2(sni * taux / 100 - ded), 0);
};

export const HS_NEGATIVES = 'Heures supplémentaires négatives interdites.';

// A figure that cannot be below zero; the messages name what the user typed, and an employee's
// own figures their field of his form.
function positif(v, message, champ) {
  const n = num(v);
  exige(n >= 0, message, champ);
  return n;
}

// What the calculation reads, refused when negative so that no payslip shows a reversed sign.
export function entrees(s, v) {
  return {
    base: positif(s.salaire, 'Salaire de base négatif interdit.', 'salaire'),
    primeFixe: positif(s.prime, 'Prime mensuelle négative interdite.', 'prime'),
    transport: positif(s.transport, 'Indemnité de transport négative interdite.', 'transport'),
    jAbs: positif(v.abs, "Jours d'absence négatifs interdits."),
    hs: positif(v.hs, HS_NEGATIVES),
    hs50: positif(v.hs50, HS_NEGATIVES),
    hs100: positif(v.hs100, HS_NEGATIVES),
    primeMois: positif(v.prime, 'Prime du mois négative interdite.'),
    avance: positif(v.avance, 'Avance sur salaire négative interdite.'),
  };
}

export const confirme = (chargesIR) => chargesIR !== undefined && chargesIR !== null && String(chargesIR).trim() !== '';

function personnes(s, famille) {
  let n = 0;
  if (confirme(s.chargesIR)) n = num(s.chargesIR);
  else if (famille.selonFamille) n = (s.situation === 'Marié(e)' ? 1 : 0) + num(s.enfants);
  return Math.min(Math.max(Math.trunc(n), 0), famille.max);
}

// The month's family reduction for so many dependants, not rounded.
export const reductionFamiliale = (famille, pers) => Math.min(pers * famille.parMois, famille.plafondMois ?? Infinity);

// A rule of the year applied to the month takes its rate as a fraction and a twelfth of its cap;
// each form keeps the order of operations the stored payslips were computed with, which a
// centime can depend on.
function fraisPro(sbi, { mensuel, annuel }) {
  if (mensuel) return r2(Math.min(sbi * palier(mensuel.paliers, sbi).taux / 100, mensuel.plafond));
  return r2(Math.min(sbi * (palier(annuel.paliers, sbi * 12).taux / 100), annuel.plafond / 12));
}

// The IR before the family reduction: from the monthly scale where the rules give one, else
// from the yearly scale on twelve times the month, its twelfth not rounded.
const impotBrut = (sni, { mensuel, annuel }) => (mensuel ? irMensuel(sni, mensuel) : impotAnnuel(sni * 12, annuel) / 12);

// Rounded exactly where the payslip rounds: each figure is the one the payslip shows, and the
// next ones are computed from it.
export function calcPaie(s, mois, v = {}) {
  exige(/^\d{4}-(0[1-9]|1[0-2])$/.test(mois), 'Mois de paie invalide.');
  const { base, primeFixe, transport, jAbs, hs, hs50, hs100, primeMois, avance } = entrees(s, v ?? {});
  const regles = reglesDu(mois);
  exige(regles, APRES_2027);
  const prime = primeMois + primeFixe;
  const sBase = r2(base - base / 26 * jAbs);
  // Overtime is paid at the hourly rate of the full base, whatever the absences of the month.
  const horaire = base / 191;
  const mHS = r2((hs * 1.25 + hs50 * 1.5 + hs100 * 2) * horaire);
  const tA = anciennete(s.embauche, mois);
  const pAnc = r2((sBase + mHS) * tA / 100);
  const brut = r2(sBase + mHS + pAnc + prime + transport);
  const exo = Math.min(transport, regles.transportExo);
  const sbi = r2(brut - exo);
  const baseCNSS = Math.min(sbi, regles.plafondCNSS);
  const cnssS = r2(baseCNSS * regles.psSal / 100);
  const amoS = r2(sbi * regles.amoSal / 100);
  const fp = fraisPro(sbi, regles.fraisPro);
  const sni = r2(Math.max(sbi - fp - cnssS - amoS, 0));
  const irB = impotBrut(sni, regles.ir);
  const pers = personnes(s, regles.famille);
  const ded = reductionFamiliale(regles.famille, pers);
  const ir = Math.max(r2(irB - ded), 0);
  const net = r2(brut - cnssS - amoS - ir - avance);
  const psP = r2(baseCNSS * regles.psPat / 100);
  const afP = r2(sbi * regles.afPat / 100);
  const tfpP = r2(sbi * regles.tfpPat / 100);
  const amoP = r2(sbi * regles.amoPat / 100);
  const pat = r2(psP + afP + tfpP + amoP);
  return {
    mois, sid: s.id, base, jAbs, sBase, hs, hs50, hs100, mHS, tA, pAnc, prime, transport, brut, exo, sbi,
    cnssS, amoS, fp, sni, irB, pers, ded, ir, avance, net, psP, afP, tfpP, amoP, pat, cout: r2(brut + pat),
  };
}
