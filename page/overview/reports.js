// The year in figures: the income statement's operating figures, sales by article and by month,
// and purchases by posting account, all from the validated documents dated in the year.

import { r2, cents, num, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { ligneHT, totaux, signe, art, compteLigne } from '../sales/documents.js';
import { calcCPC } from '../accounting/statements.js';

const CLASSEMENT = 10;

// Validated documents of the types given, dated in the year.
const pieces = (types, y) => (Array.isArray(D().docs) ? D().docs : [])
  .filter((d) => types.includes(d.type) && d.etat === 'Validé' && String(d.date).startsWith(`${y}-`));

// Each line's amount before VAT, after the document's discount, with the sign of its document
// (credit notes count against), added under the key `cle` gives it.
function parLigne(docs, cle) {
  const m = new Map();
  for (const d of docs) {
    const k = (1 - num(d.remise) / 100) * signe(d);
    for (const l of Array.isArray(d.lignes) ? d.lignes : []) {
      const c = cle(l);
      m.set(c, (m.get(c) ?? 0) + ligneHT(l) * k);
    }
  }
  return m;
}

const parMontant = (m) => [...m].map(([k, v]) => ({ k, m: r2(v) })).sort((a, b) => b.m - a.m);

const nomLigne = (l) => art(l.art)?.nom ?? String(l.des ?? '');

export function rapport(y) {
  const ventes = pieces(['facture', 'avoir'], y);
  const mois = new Map();
  for (const d of ventes) {
    const k = String(d.date).slice(0, 7);
    mois.set(k, (mois.get(k) ?? 0) + totaux(d).ht * signe(d));
  }
  const cpc = calcCPC(`${y}-01-01`, `${y}-12-31`);
  const produits = cpc.R.I.t;
  return {
    cpc,
    net: cpc.net,
    produits,
    charges: cpc.R.II.t,
    marge: cents(produits) === 0 ? 0 : Math.round((cpc.ex / produits) * 100),
    articles: parMontant(parLigne(ventes, nomLigne)).slice(0, CLASSEMENT),
    // Supplier credit notes are taken off, as their entries take them off the books.
    achats: parMontant(parLigne(pieces(['factf', 'avoirf'], y), (l) => compteLigne(l, 'A'))),
    mois: [...mois.keys()].sort(ordreTexte).map((k) => ({ k, m: r2(mois.get(k)) })),
  };
}
