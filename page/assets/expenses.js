// Employees' expense claims: the record, its expense entry owed to the employee, and its
// reimbursement from a bank or cash account.

import { r2, cents, uid, today, MONTANT_INVALIDE } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, jourReel, exigeDatePlausible, montantValide } from '../accounting/posting.js';
import { tresoCompte, journalDe } from '../treasury/banks.js';

export const CATF = [
  { l: 'Déplacements, missions', c: '6143' },
  { l: 'Repas', c: '6143' },
  { l: 'Carburant', c: '6125' },
  { l: 'Transport (taxi, train)', c: '6142' },
  { l: 'Télécom', c: '6145' },
  { l: 'Fournitures', c: '6122' },
  { l: 'Autre', c: '6180' },
];

export const BROUILLON = 'Brouillon';
export const VALIDEE = 'Validée';
export const REMBOURSEE = 'Remboursée';

const COMPTE_TVA = '34552';
const COMPTE_PERSONNEL = '4433';

export const CHOISIR_SALARIE = 'Choisissez le salarié.';
export const MONTANT_A_SAISIR = 'Montant à saisir.';
export const TVA_HORS_MONTANT = 'La TVA récupérable doit être comprise entre 0 et le montant TTC.';
export const NOTE_FIGEE = 'Note validée : son montant, sa TVA, sa date et sa catégorie ne se modifient plus.';
export const DATE_INVALIDE = 'Date invalide.';

export const cleFrais = (n) => `frais:${n.id}`;
export const cleRemboursement = (n) => `rembf:${n.id}`;

export const fraisNeuf = () => ({ date: today(), sid: '', cat: CATF[0].l, cpt: CATF[0].c, des: '', ttc: 0, tva: 0, justif: '', etat: BROUILLON });

export const notesDeFrais = () => D().frais ?? [];

export function noteDe(ref) {
  const n = recordDe(notesDeFrais(), ref);
  exige(n, 'Note de frais introuvable : elle a été supprimée entre-temps.');
  return n;
}

export const compteCategorie = (cat) => (CATF.find((x) => x.l === cat) ?? CATF[0]).c;

export const nomSalarie = (sid) => (D().sal ?? []).find((s) => s.id === sid)?.nom ?? '';

// What the books hold of a validated claim: its amount, its VAT, its day and its account. A
// change of any of them would leave the entry, the reimbursement and the VAT return apart.
const FIGES = ['ttc', 'tva', 'date', 'cat'];
const egal = (k, a, b) => (k === 'ttc' || k === 'tva' ? cents(a) === cents(b) : a === b);

function valeurs(champs) {
  const v = {
    date: String(champs.date ?? ''), sid: String(champs.sid ?? '').trim(), cat: String(champs.cat ?? ''),
    des: String(champs.des ?? '').trim(), ttc: champs.ttc, tva: champs.tva,
  };
  v.cpt = compteCategorie(v.cat);
  exige(v.sid, CHOISIR_SALARIE, 'sid');
  exige(Number.isFinite(v.ttc) && cents(v.ttc) > 0, MONTANT_A_SAISIR, 'ttc');
  exige(montantValide(v.ttc), MONTANT_INVALIDE, 'ttc');
  exige(montantValide(v.tva), MONTANT_INVALIDE, 'tva');
  exige(cents(v.tva) <= cents(v.ttc), TVA_HORS_MONTANT, 'tva');
  exige(jourReel(v.date), DATE_INVALIDE, 'date');
  return v;
}

// Writes a claim, new when `ref` is absent, as a draft; a receipt name given replaces the stored
// one. Nothing is posted.
export function enregistrerFrais(ref, champs, justif) {
  const v = valeurs(champs);
  if (justif) v.justif = justif;
  // A date typed is one of a year the books may hold; a stored one is kept as it is.
  if (!ref || noteDe(ref).date !== v.date) exigeDatePlausible(v.date);
  if (!ref) {
    const nouvelle = { id: uid(), ...fraisNeuf(), ...v };
    (D().frais ??= []).push(nouvelle);
    return nouvelle;
  }
  const n = noteDe(ref);
  if (n.etat !== BROUILLON) exige(FIGES.every((k) => egal(k, n[k], v[k])), NOTE_FIGEE);
  return Object.assign(n, v);
}

export function comptaFrais(ref) {
  const n = noteDe(ref);
  unpost(cleFrais(n));
  const lib = `Note de frais ${nomSalarie(n.sid)} : ${n.des}`;
  post('OD', n.date, lib, 'NF', [
    { c: n.cpt || '6143', d: r2(n.ttc - n.tva), l: lib },
    { c: COMPTE_TVA, d: n.tva, l: lib },
    { c: COMPTE_PERSONNEL, cr: n.ttc, l: 'Frais à rembourser' },
  ], cleFrais(n));
}

export function validerFrais(ref) {
  const n = noteDe(ref);
  exige(n.etat === BROUILLON, 'Note déjà validée.');
  comptaFrais(n);
  n.etat = VALIDEE;
}

export function rembourserFrais(ref, date, b) {
  const n = noteDe(ref);
  exige(n.etat === VALIDEE, n.etat === REMBOURSEE ? 'Note déjà remboursée.' : "Validez d'abord la note.");
  const compte = tresoCompte(b);
  exige(compte, 'Compte de trésorerie introuvable.', 'b');
  post(journalDe(compte), date, `Remboursement note de frais ${n.des}`, 'NF', [
    { c: COMPTE_PERSONNEL, d: n.ttc },
    { c: compte.c, cr: n.ttc },
  ], cleRemboursement(n));
  n.etat = REMBOURSEE;
}

// Both entries go, then the claim; run as one action, a refusal of either removal leaves all three.
export function supprimerFrais(ref) {
  const n = noteDe(ref);
  unpost(cleFrais(n));
  unpost(cleRemboursement(n));
  D().frais = notesDeFrais().filter((x) => x !== n);
}
