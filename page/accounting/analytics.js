// The analytic sections and the products, charges and margin of each over a period, read from
// the ledger lines of classes 6 and 7 by the section they carry.

import { r2, cents, uid } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { lignesEcr } from './ledgers.js';

export const NON_AFFECTE = 'Non affecté';

const sections = () => (Array.isArray(D().sections) ? D().sections : []);

export function creerSection(nom) {
  exige(nom, 'Nom obligatoire.', 'nom');
  const s = { id: uid(), nom };
  (D().sections ??= []).push(s);
  return s;
}

// The closing journal is left out: a closed year keeps its products and charges by section.
// A line whose section is gone counts in no row.
export function analytique(du, au) {
  const liste = sections();
  const rows = [...liste.map((s) => ({ nom: s.nom, p: 0, c: 0 })), { nom: NON_AFFECTE, p: 0, c: 0 }];
  // Lines without a section are unassigned, whatever a section's own identifier says.
  const parId = new Map([['', rows.at(-1)]]);
  liste.forEach((s, i) => { if (!parId.has(s.id)) parId.set(s.id, rows[i]); });
  for (const l of lignesEcr({ du, au, sansClot: true })) {
    const t = parId.get(l.sec);
    if (!t) continue;
    if (l.c.startsWith('7')) t.p += l.cr - l.d;
    else if (l.c.startsWith('6')) t.c += l.d - l.cr;
  }
  return rows.map(({ nom, p, c }) => {
    const produits = r2(p);
    const charges = r2(c);
    return { nom, produits, charges, marge: r2(produits - charges) };
  });
}

// The margin over the products as a whole percentage, or nothing without products.
export const tauxMarge = (r) => (cents(r.produits) === 0 ? null : Math.round((r.marge / r.produits) * 100));
