// The controls of the books over all years: entries that break the rules of the posting
// engine, entries and payments dated in no year the books may hold, validated invoices and
// credit notes whose entry or payments do not match them; and the company's history, newest
// first.

import { cents, dh, num, dfr } from '../frame/values.js';
import { D } from '../frame/state.js';
import { verifierLignes, datePlausible } from './posting.js';
import { ouvertureDecalee } from './ledgers.js';
import { typeDe, totaux, payeDoc } from '../sales/documents.js';

// An empty VAT settlement that an earlier version of the system kept in the books.
export const ancienneTVAVide = (e) => e?.j === 'OD' && String(e.src ?? '').startsWith('tva:') && e.piece === 'TVA'
  && !(Array.isArray(e.lignes) && e.lignes.length);

// What an entry breaks, as the posting engine would refuse it.
function refus(e) {
  try {
    verifierLignes(e.lignes);
    return null;
  } catch (err) {
    return err.message;
  }
}

// The entries by source key; of several with one key, the last.
function parSource() {
  const m = new Map();
  for (const e of D().ecr) if (e.src) m.set(e.src, e);
  return m;
}

const debits = (e) => e.lignes.reduce((s, l) => s + cents(l.d), 0);

// A payment's entry holds a line of its amount; in a grouped settlement, one of the lines that
// name the document.
function paiementPasse(d, p, entrees) {
  const e = entrees.get(p.lot ? `lot:${p.lot}` : `pay:${p.id}`);
  const m = cents(num(p.m));
  return Boolean(e?.lignes.some((l) => (!p.lot || l.docId === d.id) && cents(l.d) + cents(l.cr) === m));
}

// A date of no fiscal year of the company: no day at all, or a year the books cannot hold (a
// slip of the keyboard such as 0026). Such an entry is in no year's journal, balance or return.
// The same dates come back from entry to entry: each one is read once.
const HORS_EXERCICE = 'Date hors exercice';
function lecteurDates() {
  const lues = new Map();
  return (date, quoi = '') => {
    if (!lues.has(date)) lues.set(date, datePlausible(date));
    return lues.get(date) ? null : `${HORS_EXERCICE}${date ? ` · ${quoi}${dfr(date)}` : ''}`;
  };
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

export function anomalies() {
  const entrees = parSource();
  const sansExercice = lecteurDates();
  const out = [];
  for (const e of D().ecr) {
    for (const message of [ancienneTVAVide(e) ? null : refus(e), sansExercice(e.date)]) {
      if (message) out.push({ piece: e.num, detail: message });
    }
  }
  for (const d of D().docs ?? []) {
    if (typeDe(d)?.compta && d.etat === 'Validé') out.push(...ecartsDoc(d, entrees));
    out.push(...paiementsHorsExercice(d, sansExercice));
  }
  return out;
}

// The empty VAT settlements an earlier version left in the books, kept apart from the controls.
export const anciennesTVA = () => D().ecr.filter(ancienneTVAVide);

// The opening entries dated on another day than the first of their year. They count with the
// year's other opening entries, so they never block a closing; the user reviews them apart.
export const ouverturesDecalees = () => D().ecr.filter(ouvertureDecalee);

// The history, newest first; the records are appended as the actions happen.
export const historique = (n = Infinity) => {
  const h = Array.isArray(D().historique) ? D().historique : [];
  return h.slice(Math.max(0, h.length - n)).reverse();
};
