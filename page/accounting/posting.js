// The posting engine: the only way journal entries are added to or removed from the books.

import { r2, cents, dh, dfr, uid, MONTANT_INVALIDE } from '../frame/values.js';
import { D, SOC, exercice } from '../frame/state.js';
import { exige } from '../frame/actions.js';

export const DATE_INVALIDE = 'Date invalide.';

const MAX_CENTIMES = 2 ** 53 - 1;

export function seq(name) {
  const s = (D().seq ??= {});
  s[name] = (s[name] ?? 0) + 1;
  return s[name];
}

// History records are only ever added, never changed.
export function trace(action, detail) {
  (D().historique ??= []).push({ date: new Date().toISOString(), action, detail });
}

// The closing and opening entries of a year-end closing are the only ones allowed in a closed period.
const EXEMPTE = /^(clot|an):/;

export function verrou(date, src = '') {
  const cloture = SOC().cloture;
  exige(!cloture || date > cloture || EXEMPTE.test(src),
    `L'exercice est clôturé jusqu'au ${dfr(cloture)} : aucune écriture ne peut y être ajoutée, modifiée ou supprimée.`);
}

// A real calendar day: read as a UTC date and written back, it gives the same text.
export const jourReel = (date) => {
  const t = Date.parse(date + 'T00:00:00Z');
  return !Number.isNaN(t) && new Date(t).toISOString().slice(0, 10) === date;
};

// The years the books may hold. No company keeping its books here has entries from before 2000,
// older than the software it comes from, and a year such as 0026 is a slip of the keyboard; five
// years past the fiscal year leave room for due dates and planned payments.
export const ANNEE_MIN = 2000;
export const anneeMax = () => exercice().y + 5;
const annee = (date) => Number(String(date).slice(0, 4));

// A real day of a year the books may hold.
export const datePlausible = (date) => jourReel(date) && annee(date) >= ANNEE_MIN && annee(date) <= anneeMax();

// `champ` names the field the date was typed in, which a refusal then marks.
export function exigeDatePlausible(date, champ) {
  exige(jourReel(date), DATE_INVALIDE, champ);
  exige(datePlausible(date),
    `Année ${String(date).slice(0, 4)} impossible : saisissez une date entre le 01/01/${ANNEE_MIN} et le 31/12/${anneeMax()}.`, champ);
}

// Outside the fiscal year shown and the next one: a date the user is asked to confirm.
export const horsExercice = (date) => annee(date) !== exercice().y && annee(date) !== exercice().y + 1;

export function dateOuverte(date, src = '') {
  exigeDatePlausible(date);
  verrou(date, src);
}

export const montantValide = (x) => Number.isFinite(x) && x >= 0 && Math.abs(x * 100) <= MAX_CENTIMES && Math.abs(x - r2(x)) < 1e-7;

export function verifierLignes(lignes) {
  exige(lignes.length >= 2, 'Deux lignes au minimum.');
  let ecart = 0;
  for (const l of lignes) {
    const c = String(l.c).trim();
    exige(c !== '' && c !== 'undefined', 'Compte obligatoire.');
    const d = Number(l.d ?? 0);
    const cr = Number(l.cr ?? 0);
    exige(montantValide(d) && montantValide(cr), MONTANT_INVALIDE);
    exige((d > 0) !== (cr > 0), 'Une seule colonne par ligne, débit ou crédit.');
    ecart += cents(d) - cents(cr);
  }
  exige(ecart === 0, `Écriture déséquilibrée. Écart de ${dh(ecart / 100)}.`);
}

// A producer may hand a negative debit for a credit, and the reverse.
function normaliser(l) {
  const d = Number(l.d ?? 0);
  const cr = Number(l.cr ?? 0);
  return { ...l, d: Math.max(0, d) + Math.max(0, -cr), cr: Math.max(0, cr) + Math.max(0, -d) };
}

function reconstruire(lignes, lib) {
  return lignes
    .map((l) => ({ docId: l.docId || '', c: String(l.c), l: l.l || lib, d: r2(Number(l.d ?? 0)), cr: r2(Number(l.cr ?? 0)), sec: l.sec || '' }))
    .filter((l) => l.d !== 0 || l.cr !== 0);
}

export const numero = (j, date, n) => `${j}-${date.slice(0, 4)}-${String(n).padStart(4, '0')}`;

export const totalDebit = (lignes) => r2(lignes.reduce((s, l) => s + (Number(l.d) || 0), 0));

export function post(j, date, lib, piece, lines, src = '') {
  dateOuverte(date, src);
  const lignes = reconstruire(src ? lines.map(normaliser) : lines, lib);
  if (!lignes.length && String(src).startsWith('tva:')) return null;
  verifierLignes(lignes);
  const e = {
    id: uid(), j, date, num: numero(j, date, seq('E' + j + date.slice(0, 4))),
    lib, piece: piece || '', lignes, src: src || '',
  };
  // An entry is never changed in place: an edit replaces it with a new record.
  D().ecr.push(e);
  trace('Comptabilisation', `${e.num} · ${lib} · ${dh(totalDebit(lignes))}`);
  return e.id;
}

export function unpost(src) {
  exige(src, 'Clé de source manquante.');
  const d = D();
  const cibles = d.ecr.filter((e) => e.src === src);
  for (const e of cibles) {
    verrou(e.date, src);
    verrouLien(e);
  }
  for (const e of cibles) trace('Retrait', `${e.num} · ${e.lib}`);
  if (cibles.length) d.ecr = d.ecr.filter((e) => e.src !== src);
}

export function verrouLien(e) {
  const d = D();
  exige(!(d.releves ?? []).some((r) => String(r.pt ?? '').startsWith(e.id + '|')), 'Dépointez d’abord cette écriture.');
  exige(!(d.groupes ?? []).some((g) => (g.ids ?? []).some((k) => String(k).startsWith(e.id + ':'))), 'Délettrez cette écriture avant modification.');
}
