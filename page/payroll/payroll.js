// The Moroccan pay calculation: one employee, one month, every figure of the payslip.
// Pure: it reads its arguments and the constant tables below, nothing else. The pay month's
// year chooses the rules: before 2026, 2026, and 2027; later months have no rules yet.

import { r2, num, daysBetween } from '../frame/values.js';
import { exige } from '../frame/actions.js';
import { LIENS } from '../frame/links.js';

// Rates in percent, amounts in dirhams per month. The monthly scale is read top down: the
// first row whose bound reaches the net taxable pay applies.
export const PAIE = {
  plafondCNSS: 6000,
  psSal: 4.48,
  amoSal: 2.26,
  psPat: 8.98,
  afPat: 6.40,
  tfpPat: 1.60,
  amoPat: 4.11,
  ir: [
    { max: 3333.33, taux: 0, ded: 0 },
    { max: 5000, taux: 10, ded: 333.33 },
    { max: 6666.67, taux: 20, ded: 833.33 },
    { max: 8333.33, taux: 30, ded: 1500 },
    { max: 15000, taux: 34, ded: 1833.33 },
    { max: Infinity, taux: 37, ded: 2283.33 },
  ],
  famille: 41.67,
  familleMax: 250,
  fpTaux1: 35,
  fpTaux2: 25,
  fpSeuil: 6500,
  fpPlafond: 2916.67,
  transportExo: 500,
};

// The 2027 annual scale taxes each slice of the income at its own rate, in percent.
export const IR2027_SEUILS = [
  { max: 60000, taux: 0 },
  { max: 80000, taux: 10 },
  { max: 100000, taux: 20 },
  { max: 180000, taux: 34 },
  { max: Infinity, taux: 37 },
];

// The official bulletin that carries the 2027 rules; the outside addresses are kept together.
export const BO2027 = LIENS.bo2027;

// The family reduction of 2026 per dependant, and the most dependants counted in any year.
const FAMILLE_2026 = 50;
const PERS_MAX = 6;

// Seniority rates in percent from so many years of service, longest first.
const ANCIENNETE = [[25, 25], [20, 20], [12, 15], [5, 10], [2, 5]];

export const APRES_2027 = 'Barème de paie non intégré après 2027.';

// Service is counted to day 28 of the pay month, so that every month ends on the same day.
export function anciennete(embauche, mois) {
  if (!embauche) return 0;
  const ans = daysBetween(String(embauche), `${mois}-28`) / 365.25;
  return ANCIENNETE.find(([depuis]) => ans >= depuis)?.[1] ?? 0;
}

export function bareme2027(base) {
  exige(Number.isFinite(base) && base >= 0, 'Revenu net imposable annuel invalide.');
  let impot = 0;
  let bas = 0;
  for (const { max, taux } of IR2027_SEUILS) {
    impot += Math.max(Math.min(base, max) - bas, 0) * taux / 100;
    if (max >= base) break;
    bas = max;
  }
  return r2(impot);
}

const irMensuel = (sni) => {
  const { taux, ded } = PAIE.ir.find((l) => l.max >= sni);
  return Math.max(r2(sni * taux / 100 - ded), 0);
};

const HS_NEGATIVES = 'Heures supplémentaires négatives interdites.';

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

function personnes(s, an) {
  let n = 0;
  if (confirme(s.chargesIR)) n = num(s.chargesIR);
  else if (an < 2027) n = (s.situation === 'Marié(e)' ? 1 : 0) + num(s.enfants);
  return Math.min(Math.max(Math.trunc(n), 0), PERS_MAX);
}

function reduction(pers, an, mois) {
  if (an === 2027) return pers * 700 / 12;
  if (mois >= '2026-01') return pers * FAMILLE_2026;
  return Math.min(pers * PAIE.famille, PAIE.familleMax);
}

function fraisPro(sbi, an) {
  if (an === 2027) return r2(Math.min(sbi * 0.45, 35000 / 12));
  const taux = sbi <= PAIE.fpSeuil ? PAIE.fpTaux1 : PAIE.fpTaux2;
  return r2(Math.min(sbi * taux / 100, PAIE.fpPlafond));
}

// Rounded exactly where the payslip rounds: each figure is the one the payslip shows, and the
// next ones are computed from it.
export function calcPaie(s, mois, v = {}) {
  exige(/^\d{4}-(0[1-9]|1[0-2])$/.test(mois), 'Mois de paie invalide.');
  const { base, primeFixe, transport, jAbs, hs, hs50, hs100, primeMois, avance } = entrees(s, v ?? {});
  const prime = primeMois + primeFixe;
  const sBase = r2(base - base / 26 * jAbs);
  // Overtime is paid at the hourly rate of the full base, whatever the absences of the month.
  const horaire = base / 191;
  const mHS = r2((hs * 1.25 + hs50 * 1.5 + hs100 * 2) * horaire);
  const tA = anciennete(s.embauche, mois);
  const pAnc = r2((sBase + mHS) * tA / 100);
  const brut = r2(sBase + mHS + pAnc + prime + transport);
  const exo = Math.min(transport, PAIE.transportExo);
  const sbi = r2(brut - exo);
  const baseCNSS = Math.min(sbi, PAIE.plafondCNSS);
  const cnssS = r2(baseCNSS * PAIE.psSal / 100);
  const amoS = r2(sbi * PAIE.amoSal / 100);
  const an = Number(mois.slice(0, 4));
  exige(an <= 2027, APRES_2027);
  const fp = fraisPro(sbi, an);
  const sni = r2(Math.max(sbi - fp - cnssS - amoS, 0));
  let irB = irMensuel(sni);
  const pers = personnes(s, an);
  const ded = reduction(pers, an, mois);
  if (an === 2027) irB = bareme2027(sni * 12) / 12;
  const ir = Math.max(r2(irB - ded), 0);
  const net = r2(brut - cnssS - amoS - ir - avance);
  const psP = r2(baseCNSS * PAIE.psPat / 100);
  const afP = r2(sbi * PAIE.afPat / 100);
  const tfpP = r2(sbi * PAIE.tfpPat / 100);
  const amoP = r2(sbi * PAIE.amoPat / 100);
  const pat = r2(psP + afP + tfpP + amoP);
  return {
    mois, sid: s.id, base, jAbs, sBase, hs, hs50, hs100, mHS, tA, pAnc, prime, transport, brut, exo, sbi,
    cnssS, amoS, fp, sni, irB, pers, ded, ir, avance, net, psP, afP, tfpP, amoP, pat, cout: r2(brut + pat),
  };
}
