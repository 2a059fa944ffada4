// The controls of the commercial documents against the books, registered with the books'
// controls: a validated invoice or credit note without its entry, or whose entry or payments do
// not match it, and payments dated in no fiscal year of the company.

import { cents, dh, num } from '../frame/values.js';
import { D } from '../frame/state.js';
import { anomalie } from '../accounting/controls.js';
import { typeDe, totaux, payeDoc } from './documents.js';

const debits = (e) => e.lignes.reduce((s, l) => s + cents(l.d), 0);

// A payment's entry holds a line of its amount; in a grouped settlement, one of the lines that
// name the document.
function paiementPasse(d, p, entrees) {
  const e = entrees.get(p.lot ? `lot:${p.lot}` : `pay:${p.id}`);
  const m = cents(num(p.m));
  return Boolean(e?.lignes.some((l) => (!p.lot || l.docId === d.id) && cents(l.d) + cents(l.cr) === m));
}

const paiementsHorsExercice = (d, sansExercice) => (Array.isArray(d.paie) ? d.paie : [])
  .map((p) => p && sansExercice(p.date, 'règlement du '))
  .filter(Boolean)
  .map((detail) => ({ piece: d.num, detail }));

function ecartsDoc(d, entrees) {
  const out = [];
  const e = entrees.get(`doc:${d.id}`);
  const ttc = totaux(d).ttc;
  if (!e) out.push('Facture validée sans écriture');
  else if (debits(e) !== cents(ttc)) out.push('Total différent de la pièce comptable');
  if (cents(ttc - payeDoc(d)) < 0) out.push('Règlement excédentaire');
  for (const p of Array.isArray(d.paie) ? d.paie : []) {
    if (p && !paiementPasse(d, p, entrees)) out.push(`Règlement sans écriture correspondante · ${dh(num(p.m))}`);
  }
  return out.map((detail) => ({ piece: d.num, detail }));
}

anomalie(({ entrees, sansExercice }) => {
  const out = [];
  for (const d of D().docs ?? []) {
    if (typeDe(d)?.compta && d.etat === 'Validé') out.push(...ecartsDoc(d, entrees));
    out.push(...paiementsHorsExercice(d, sansExercice));
  }
  return out;
});
