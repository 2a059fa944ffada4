// The controls of the books over all years: entries that break the rules of the posting
// engine, entries dated in no year the books may hold, then the checks the other subsystems
// register (documents whose entry or payments do not match them); and the company's history,
// newest first.

import { dfr } from '../frame/values.js';
import { D } from '../frame/state.js';
import { verifierLignes, datePlausible } from './posting.js';
import { ouvertureDecalee } from './ledgers.js';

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

// The checks the other subsystems register, run after the books' own, in the order they were
// registered. Each is given the books as the controls read them, `{ entrees, sansExercice }`: the
// entries by source key, and the reader of dates that gives the finding of a date of no fiscal
// year, or nothing; each gives its findings, `{ piece, detail }`.
const CONTROLES = [];
export const anomalie = (fn) => CONTROLES.push(fn);

export function anomalies() {
  const livres = { entrees: parSource(), sansExercice: lecteurDates() };
  const out = [];
  for (const e of D().ecr) {
    for (const message of [ancienneTVAVide(e) ? null : refus(e), livres.sansExercice(e.date)]) {
      if (message) out.push({ piece: e.num, detail: message });
    }
  }
  for (const controle of CONTROLES) out.push(...controle(livres));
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
