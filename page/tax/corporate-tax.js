// The corporate income tax of a calendar year at the 2026 rates: the fiscal result from the
// year's accounts and tax file, the tax and the minimum contribution, the solidarity
// contribution, the instalments, and the tax entry.

import { r2, cents, num, auDessus, dizaine } from '../frame/values.js';
import { D } from '../frame/state.js';
import { post, unpost } from '../accounting/posting.js';
import { balance, soldePref } from '../accounting/ledgers.js';
import { pointCloture, ecriturePassee } from '../accounting/closing-points.js';

// Fiscal results from which the higher rate applies, in centimes.
const SEUIL_35 = 100_000_000_00;
const PLANCHER_CM = 3000;
// The income the minimum contribution is based on.
const BASE_CM = ['711', '712', '716', '718', '732', '733', '738', '756', '7586'];
// Solidarity brackets, highest first: from each result, in centimes, the rate of the whole base
// in tenths of a percent.
const SOLIDARITE = [[40_000_000_00, 50], [10_000_000_00, 35], [5_000_000_00, 25], [1_000_000_00, 15]];
const ECHEANCES = ['mars', 'juin', 'septembre', 'décembre'];

// The tax file of year y, created empty on first access; the next save stores it.
export function fiscal(y) {
  const d = D();
  d.fiscalite ??= {};
  return (d.fiscalite[y] ??= {});
}

// Reading the estimate leaves the dataset as it is: a year without a tax file reads as an empty one.
const dossier = (y) => D().fiscalite?.[y] ?? {};

export function solidarite(rf) {
  const c = cents(rf);
  const dixiemes = SOLIDARITE.find(([seuil]) => c >= seuil)?.[1] ?? 0;
  return { taux: dixiemes / 10, montant: auDessus(dizaine(rf) * dixiemes, 1000) };
}

export function calculPME(rf, baseCM, exo, dossierAnnee) {
  const p = dossierAnnee ?? {};
  const assiette = dizaine(rf);
  const taux = cents(rf) >= SEUIL_35 || p.maintien === true ? 35 : 20;
  const is = auDessus(assiette * taux, 100);
  const cm = exo === true ? 0 : Math.max(PLANCHER_CM, auDessus(dizaine(baseCM), 400));
  const du_ = Math.max(is, cm);
  const verse = r2(num(p.a1) + num(p.a2) + num(p.a3) + num(p.a4));
  return { assiette, taux, is, cm, du_, css: solidarite(rf), verse, solde: r2(du_ - verse - num(p.impute)) };
}

// The income tax charge (67) is added back, so that posting the tax leaves the estimate as it was.
export function calcIS(y, reint = 0, deduc = 0, exo = false) {
  const rows = balance(`${y}-01-01`, `${y}-12-31`, true);
  const p = dossier(y);
  const avant = r2(-soldePref(rows, ['6', '7']) + soldePref(rows, ['67']));
  const rf = r2(avant + num(reint) - num(deduc));
  const baseCM = Math.max(0, r2(-soldePref(rows, BASE_CM) + num(p.corr)));
  return { avant, rf, baseCM, ...calculPME(rf, baseCM, exo, p) };
}

// In the minimum case the whole minimum is paid with the first instalment.
export function acomptes(dossierAnnee) {
  const p = dossierAnnee ?? {};
  const minimum = p.minimum === true;
  const reference = p.reference ?? '';
  if (!minimum && reference === '') return [];
  const quart = auDessus(cents(num(reference)), 400);
  return ECHEANCES.map((mois, i) => ({
    mois,
    attendu: minimum ? (i === 0 ? PLANCHER_CM : 0) : quart,
    paye: num(p[`a${i + 1}`]),
  }));
}

// The whole tax due of the year, before instalments and withholdings, in place of the year's
// earlier tax entry. An amount that is no number goes on to the posting engine, which refuses it.
export function passerIS(y, montant) {
  const src = `is:${y}`;
  unpost(src);
  if (cents(montant) <= 0) return;
  post('OD', `${y}-12-31`, `Impôt sur les sociétés ${y}`, `IS-${y}`, [{ c: '6701', d: montant }, { c: '4453', cr: montant }], src);
}

// The year's tax is posted before the year is closed, from the closing view itself.
pointCloture(4, (y) => ({ l: `Impôt sur les sociétés ${y} passé`, fait: ecriturePassee(`is:${y}`), vue: '' }));
