// Budgets: a planned annual amount per charge or product account or account root, set against
// what the books hold from the start of the year to date.

import { r2, cents, num, today, ordreTexte, MONTANT_INVALIDE } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { balance, soldePref } from './ledgers.js';
import { montantValide } from './posting.js';

export const RACINE_INVALIDE = 'Choisissez un compte de charges (6) ou de produits (7).';
const RACINE = /^[67]\d*$/;

// The year's budget, made empty when first asked for; a draw keeps it in memory only and the
// next save stores it.
export const budgetDe = (y) => ((D().budgets ??= {})[String(y)] ??= {});

// Actuals run from 1 January to today, or to 31 December once the year is over; a year that
// has not begun has none. The closing journal is left out.
function soldes(y) {
  const fin = `${y}-12-31`;
  const jour = today();
  return balance(`${y}-01-01`, jour < fin ? jour : fin, true);
}

// Each root is read on its own: a line "6" and a line "61" overlap freely. Products read
// positive, as charges do.
export function lignesBudget(y) {
  const rows = soldes(y);
  const budget = budgetDe(y);
  return Object.keys(budget).sort(ordreTexte).map((c) => {
    const prevu = num(budget[c]);
    const solde = soldePref(rows, [c]);
    const realise = c.startsWith('7') ? r2(-solde) : solde;
    const ecart = r2(realise - prevu);
    return { c, prevu, realise, ecart, consomme: cents(prevu) === 0 ? 0 : r2((realise / prevu) * 100) };
  });
}

// Spending over the plan, or products under it.
export const ecartDefavorable = (l) => (l.c.startsWith('7') ? cents(l.ecart) < 0 : cents(l.ecart) > 0);

// Stores the line `c` with its amount; `ancienne`, the root the line had, gives way to it.
export function enregistrerBudget(y, ancienne, { c, montant }) {
  exige(RACINE.test(c), RACINE_INVALIDE, 'c');
  const m = r2(montant);
  exige(montantValide(m), MONTANT_INVALIDE, 'montant');
  const budget = budgetDe(y);
  if (ancienne !== undefined) delete budget[ancienne];
  budget[c] = m;
}

export function supprimerBudget(y, c) {
  delete budgetDe(y)[c];
}
