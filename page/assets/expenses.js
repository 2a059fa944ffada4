// Employees' expense claims: the record, its expense entry owed to the employee, and its
// reimbursement from a bank or cash account.

import { r2, cents, num, uid, today, MONTANT_INVALIDE } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, jourReel, exigeDatePlausible, montantValide, DATE_INVALIDE } from '../accounting/posting.js';
import { tresoCompte, journalDe, MONTANT_A_SAISIR } from '../treasury/banks.js';

// The VAT on mission, reception and representation costs is not deductible (`sansDeduction`):
// the whole amount goes to the charge.
export const CATF = [
  { l: 'Déplacements, missions', c: '6143', sansDeduction: true },
  { l: 'Repas', c: '6143', sansDeduction: true },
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
export const TVA_HORS_MONTANT = 'La TVA récupérable doit être comprise entre 0 et le montant TTC.';
export const NOTE_FIGEE = 'Note validée : son montant, sa TVA, sa date et sa catégorie ne se modifient plus.';
export const TVA_NON_DEDUCTIBLE = 'TVA non déductible pour cette catégorie (frais de mission, de réception ou de représentation) : '
  + 'son montant TTC va en charge.';

export const cleFrais = (n) => `frais:${n.id}`;
export const cleRemboursement = (n) => `rembf:${n.id}`;

export const fraisNeuf = () => ({ date: today(), sid: '', cat: CATF[0].l, cpt: CATF[0].c, des: '', ttc: 0, tva: 0, justif: '', etat: BROUILLON });

export const notesDeFrais = () => D().frais ?? [];

export function noteDe(ref) {
  const n = recordDe(notesDeFrais(), ref);
  exige(n, 'Note de frais introuvable : elle a été supprimée entre-temps.');
  return n;
}

const categorie = (cat) => CATF.find((x) => x.l === cat) ?? CATF[0];
export const compteCategorie = (cat) => categorie(cat).c;
export const categorieDeductible = (cat) => !categorie(cat).sansDeduction;

// The VAT the claim's entry deducts when it is posted now.
export const tvaRecuperable = (n) => (categorieDeductible(n.cat) ? num(n.tva) : 0);

// The VAT a validated claim deducts: what its entry put on 34552, since an entry posted before
// mission and reception costs lost their deduction stays in the books as it was until the claim
// is posted again; a claim without its entry, what it would deduct now.
export function tvaDeduite(n) {
  const e = D().ecr.find((x) => x.src === cleFrais(n));
  if (!e) return tvaRecuperable(n);
  return r2((e.lignes ?? []).filter((l) => l.c === COMPTE_TVA).reduce((s, l) => s + num(l.d) - num(l.cr), 0));
}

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
  const tva = tvaRecuperable(n);
  post('OD', n.date, lib, 'NF', [
    { c: n.cpt || '6143', d: r2(n.ttc - tva), l: lib },
    { c: COMPTE_TVA, d: tva, l: lib },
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
