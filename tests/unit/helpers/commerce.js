// A small trading company of 2026 whose books are written by the page's own operations:
// validated documents, their payments and grouped settlements.

import { D } from '../../../page/frame/state.js';
import { nouveauDoc, valider } from '../../../page/sales/lifecycle.js';
import { traiterPaiement } from '../../../page/sales/payments.js';
import { societe2026 } from './company.js';

const TIERS = [
  { id: 'c1', type: 'Client', nom: 'Atlas Conseil', compte: '3421' },
  { id: 'c2', type: 'Client', nom: 'Rif Études', compte: '34210002' },
  { id: 'f1', type: 'Fournisseur', nom: 'Sahara Fournitures', compte: '' },
];

// The company, saved. `tiers` changes the fields of these third parties by their id (null leaves
// one out), `plus` adds others after them, `articles` gives its articles; any other option is a
// field of the company record (`regime`, `exercice`).
export function commerce({ tiers = {}, plus = [], articles = [], ...societe } = {}) {
  const lesTiers = TIERS.filter((t) => tiers[t.id] !== null).map((t) => ({ ...t, ...tiers[t.id] }));
  societe2026({ ...societe, donnees: { tiers: [...lesTiers, ...plus], articles } });
}

export const banque = () => D().banques[0].id;

// A validated document whose total including VAT at 20 % is `ttc`, dated `date`.
export function valide(type, tiers, ttc, date = '2026-03-10') {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: date, recup: 100, ref: `R-${D().docs.length}` });
  d.lignes = [{ art: '', des: 'Prestation', q: 1, pu: ttc / 1.2, rem: 0, tva: 20, cpt: '' }];
  valider(d);
  return d;
}

export const payer = (d, m, date = '2026-04-01') => traiterPaiement(d, { date, m, mode: 'Virement', ref: 'VIR', b: banque() });

export const entreeDe = (src) => D().ecr.find((e) => e.src === src);
