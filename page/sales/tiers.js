// Clients and suppliers: their record and defaults, what they owe or are owed, their turnover
// and their documents.

import { r2, num, uid, ordreTexte } from '../frame/values.js';
import { D, SOC, exercice } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { DT, typeDe, signe, totaux, resteDoc, estReporte } from './documents.js';
import { opportunites } from './crm.js';

export const CLIENT = 'Client';
export const FOURNISSEUR = 'Fournisseur';

const TEXTES = ['code', 'nom', 'ice', 'if_', 'rc', 'adresse', 'ville', 'tel', 'email', 'compte', 'notes'];

// An ICE, when one is given, is exactly 15 digits.
export const ICE_VALIDE = /^\d{15}$/;

export const tiersDuType = (type) => (D().tiers ?? []).filter((t) => t.type === type);

// A new third party: the next code of its type, the company's term for a client (60 days when
// it has none), 30 days for a supplier, and the type's general-ledger account.
export function tiersNeuf(type) {
  const client = type === CLIENT;
  return {
    type, code: `${client ? 'C' : 'F'}${String(tiersDuType(type).length + 1).padStart(3, '0')}`,
    nom: '', ice: '', if_: '', rc: '', adresse: '', ville: '', tel: '', email: '',
    delai: client ? num(SOC().delai) || 60 : 30, compte: client ? '3421' : '4411', notes: '',
  };
}

// The stored third party a dialog stands for.
export function tiersDe(ref) {
  const t = recordDe(D().tiers ?? [], ref);
  exige(t, 'Tiers introuvable : il a été supprimé entre-temps.');
  return t;
}

// Writes a third party, new when `t` is absent, and gives it back.
export function enregistrerTiers(t, type, champs) {
  const valeurs = Object.fromEntries(TEXTES.map((k) => [k, String(champs[k] ?? '').trim()]));
  valeurs.delai = num(champs.delai);
  exige(valeurs.nom, 'La raison sociale est obligatoire.', 'nom');
  exige(!valeurs.ice || ICE_VALIDE.test(valeurs.ice), "L'ICE doit compter 15 chiffres.", 'ice');
  if (t) return Object.assign(tiersDe(t), valeurs);
  const nouveau = { id: uid(), ...tiersNeuf(type), ...valeurs, type };
  D().tiers.push(nouveau);
  return nouveau;
}

const documentsDe = (t) => (D().docs ?? []).filter((d) => d.tiers === t.id);

export const A_DES_RECURRENTES = 'Ce tiers a des factures récurrentes : supprimez d’abord leur modèle.';

// A third party that documents, opportunities or models of recurring invoices refer to stays; the opportunities are named, so
// that the user finds them on the board.
export function verifierSuppressionTiers(ref) {
  const t = tiersDe(ref);
  exige(!documentsDe(t).length, 'Ce tiers a des documents : il ne peut pas être supprimé.');
  const affaires = opportunites().filter((o) => o?.tiers === t.id).map((o) => `« ${String(o.titre ?? '')} »`);
  exige(!affaires.length, `Ce tiers a des opportunités (${affaires.join(', ')}) : il ne peut pas être supprimé.`);
  // A model made from a draft since deleted may be the only record that names its client.
  const modeles = Array.isArray(D().recurrentes) ? D().recurrentes : [];
  exige(!modeles.some((m) => m.tiers === t.id), A_DES_RECURRENTES);
}

export function supprimerTiers(ref) {
  verifierSuppressionTiers(ref);
  const t = tiersDe(ref);
  D().tiers = D().tiers.filter((x) => x !== t);
}

// What each third party still owes or is owed (credit notes subtract), and its turnover before
// VAT in the fiscal year, from its validated invoices and credit notes; by id, in one pass.
export function soldes() {
  const y = String(exercice().y);
  const par = new Map();
  for (const d of D().docs ?? []) {
    if (!typeDe(d)?.compta || d.etat !== 'Validé') continue;
    const s = par.get(d.tiers) ?? { solde: 0, ca: 0 };
    s.solde += resteDoc(d) * signe(d);
    if (String(d.date).startsWith(y) && !estReporte(d)) s.ca += totaux(d).ht * signe(d);
    par.set(d.tiers, s);
  }
  return (id) => {
    const s = par.get(id);
    return s ? { solde: r2(s.solde), ca: r2(s.ca) } : { solde: 0, ca: 0 };
  };
}

// The third party's most recent documents of any type, newest first; of one date, the one made
// last first (the sort is stable).
export const historique = (t, n = 15) => documentsDe(t)
  .reverse().sort((a, b) => ordreTexte(b.date, a.date)).slice(0, n);

export const libelleDoc = (d) => `${DT[d.type]?.l ?? d.type} ${d.num}`;
