// Manual journal entries: the journal's selection, saving the entry form, balancing it, templates.

import { r2, cents, dh, dfr, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, dateOuverte, verrou, verrouLien, verifierLignes, trace, totalDebit, datePlausible } from './posting.js';
import { ouvertureDecalee, debutExercice } from './ledgers.js';

const texteRecherche = (e) => [e.num, e.piece, e.lib, ...e.lignes.flatMap((l) => [l.c, l.l])].join(' ').toLowerCase();

// An entry whose date is no date (a damaged store) or of a year the books cannot hold (a slip
// of the keyboard such as 0026) belongs to every period: it stays in sight, where it can be
// opened, dated and saved, or deleted.
const dansPeriode = (e, du, au) => (e.date >= du && e.date <= au) || !datePlausible(e.date);

// The entries of the journal view: in the period, of the journal, matching the search; latest first.
export function ecrituresJournal({ du, au, j, q }) {
  const cherche = (q ?? '').toLowerCase();
  return D().ecr
    .filter((e) => dansPeriode(e, du, au) && (!j || e.j === j) && (!cherche || texteRecherche(e).includes(cherche)))
    .sort((a, b) => ordreTexte(b.date, a.date) || ordreTexte(b.num, a.num));
}

export function totauxJournal(entrees) {
  let d = 0;
  let cr = 0;
  for (const e of entrees) for (const l of e.lignes) {
    d += l.d;
    cr += l.cr;
  }
  return { d: r2(d), cr: r2(cr) };
}

export const ligneVide = () => ({ c: '', l: '', d: 0, cr: 0, sec: '' });

const aUnCompte = (l) => String(l.c ?? '').trim() !== '';
const estVide = (l) => !aUnCompte(l) && !l.d && !l.cr;

// Puts the gap on the last line without amounts, added when there is none.
export function equilibrer(lignes) {
  let cible = lignes.findLast((l) => !l.d && !l.cr);
  if (!cible) lignes.push((cible = ligneVide()));
  const ecart = lignes.reduce((s, l) => s + cents(l.d) - cents(l.cr), 0);
  if (ecart < 0) cible.d = -ecart / 100;
  if (ecart > 0) cible.cr = ecart / 100;
}

// An account the entry form accepts: one of the chart, or a third party's own account.
export function compteConnu(c) {
  const d = D();
  return (d.comptes ?? []).some((a) => a.c === c) || (d.tiers ?? []).some((t) => t.compte === c);
}

// An entry of journal AN is an opening entry of its year, whatever its day. Keyed on another day
// than the first, it is saved once the user has agreed to that; an entry already stored so was
// agreed to when it was saved.
export const ouvertureAConfirmer = (w, e) => ouvertureDecalee(w) && !(e?.j === w.j && e.date === w.date);

export function questionOuverture(date) {
  const debut = debutExercice(date);
  return `Une écriture du journal À nouveaux compte comme écriture d'ouverture de l'exercice ${debut.slice(0, 4)}, `
    + `avec celles du ${dfr(debut)}. L'enregistrer au ${dfr(date)} ?`;
}

export const LECTURE_SEULE = 'Écriture automatique ou clôturée en lecture seule.';
export const INTROUVABLE = 'Écriture introuvable : elle a été supprimée entre-temps.';

// The stored entry a form or a row stands for.
export function ecritureDe(ref) {
  const e = recordDe(D().ecr, ref);
  exige(e, INTROUVABLE);
  return e;
}

// Only a manual entry of an open period, tied to no statement line and no lettering group,
// may be changed or removed.
export function verifierModifiable(e) {
  exige(!e.src, LECTURE_SEULE);
  verrou(e.date);
  verrouLien(e);
}

// Saves the working copy of the entry form, as a new entry or over the stored entry `ref`.
export function enregistrerEcr(w, ref) {
  const e = ref ? ecritureDe(ref) : null;
  if (e) {
    exige(!e.src, LECTURE_SEULE);
    verrouLien(e);
  }
  const lignes = w.lignes.filter((l) => !estVide(l)).map((l) => ({ ...l, c: String(l.c ?? '').trim() }));
  dateOuverte(w.date);
  verifierLignes(lignes);
  exige(w.lib, 'Donnez un libellé.', 'lib');
  const inconnu = lignes.find((l) => !compteConnu(l.c));
  exige(!inconnu, `Compte inconnu : ${inconnu?.c}. Ajoutez-le au plan comptable.`);
  if (!e) return post(w.j, w.date, w.lib, w.piece, lignes.map((l) => ({ ...l })), '');
  verrou(e.date);
  verrou(w.date);
  trace('Modification', `${e.num} · ${e.lib} → ${w.lib} · ${dh(totalDebit(lignes))}`);
  // A line that carried the entry's label follows it; a line with a label of its own keeps it.
  const libelle = (l) => (l.l === e.lib ? w.lib : l.l);
  const ecr = D().ecr;
  // The entry is replaced, never changed in place.
  ecr[ecr.indexOf(e)] = {
    ...e, j: w.j, date: w.date, lib: w.lib, piece: w.piece,
    lignes: lignes.map((l) => ({ c: l.c, l: libelle(l), d: r2(l.d), cr: r2(l.cr), sec: l.sec })),
  };
  return e.id;
}

export function supprimerEcr(ref) {
  const d = D();
  const e = ecritureDe(ref);
  verifierModifiable(e);
  trace('Suppression', `${e.num} · ${e.lib}`);
  d.ecr = d.ecr.filter((x) => x !== e);
}

export function enregistrerModele(w) {
  const lignes = w.lignes.filter(aUnCompte);
  exige(w.lib, 'Saisissez un libellé et deux comptes au moins.', 'lib');
  exige(lignes.length >= 2, 'Saisissez un libellé et deux comptes au moins.');
  const modeles = (D().modeles ??= []);
  exige(!modeles.some((m) => m.lib === w.lib && m.j === w.j), 'Modèle existant. Choisissez un autre libellé.', 'lib');
  modeles.push({ lib: w.lib, j: w.j, lignes: lignes.map((l) => ({ c: l.c, l: l.l, d: 0, cr: 0, sec: l.sec })) });
}

// A template is known by its label and journal, which no two templates share.
export function supprimerModele(m) {
  const modeles = D().modeles ?? [];
  const i = modeles.includes(m) ? modeles.indexOf(m) : modeles.findIndex((x) => x.lib === m.lib && x.j === m.j);
  exige(i >= 0, 'Modèle introuvable : il a été supprimé entre-temps.');
  modeles.splice(i, 1);
}
