// Opportunities: the stages of the pipeline, the weighted forecast, and the quote an
// opportunity becomes.

import { r2, num, uid, today, addDays } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { nouveauDoc } from './lifecycle.js';

export const ETAPES = ['Prospect', 'Qualifié', 'Proposition', 'Négociation', 'Gagné', 'Perdu'];
export const FERMEES = ['Gagné', 'Perdu'];

export const estOuverte = (o) => !FERMEES.includes(o?.etape);
export const opportunites = () => (Array.isArray(D().opp) ? D().opp : []);
export const oppOuvertes = () => opportunites().filter(estOuverte);

export const oppNeuve = () => ({
  id: uid(), tiers: '', titre: '', montant: 0, etape: 'Prospect', proba: 10, date: addDays(today(), 30), notes: '',
});

export const MONTANT_NEGATIF = 'Le montant estimé ne peut pas être négatif.';
export const PROBA_HORS = 'La probabilité doit être comprise entre 0 et 100 %.';

// What a stored opportunity counts for, whatever was stored: an amount below zero counts as
// nothing, a probability is held between 0 and 100 %.
export const montantOpp = (o) => Math.max(0, num(o?.montant));
export const probaOpp = (o) => Math.min(100, Math.max(0, num(o?.proba)));

export const previsionPonderee = (liste = opportunites()) =>
  r2(liste.filter(estOuverte).reduce((s, o) => s + (montantOpp(o) * probaOpp(o)) / 100, 0));

// A stage column of the board: its opportunities in stored order, and the sum of their amounts.
export const colonnes = (liste = opportunites()) => ETAPES.map((etape) => {
  const opps = liste.filter((o) => o.etape === etape);
  return { etape, opps, total: r2(opps.reduce((s, o) => s + montantOpp(o), 0)) };
});

// The first field of the dialog that cannot be saved, with its message; nothing when all can.
export function refusOpp(champs) {
  if (!String(champs.titre ?? '').trim()) return { champ: 'titre', message: "Nommez l'affaire." };
  if (num(champs.montant) < 0) return { champ: 'montant', message: MONTANT_NEGATIF };
  const p = num(champs.proba);
  if (p < 0 || p > 100) return { champ: 'proba', message: PROBA_HORS };
  return null;
}

// The stored opportunity a dialog stands for: a refused action puts records back as new objects.
function oppDe(ref) {
  const o = recordDe(opportunites(), ref);
  exige(o, 'Opportunité introuvable : elle a été supprimée entre-temps.');
  return o;
}

// Writes the dialog's fields on the opportunity, appended when it is new.
export function enregistrerOpp(o, champs) {
  const refus = refusOpp(champs);
  exige(!refus, refus?.message, refus?.champ);
  const cible = o ? oppDe(o) : oppNeuve();
  Object.assign(cible, {
    titre: String(champs.titre).trim(), tiers: champs.tiers ?? '', montant: num(champs.montant), etape: ETAPES.includes(champs.etape) ? champs.etape : 'Prospect',
    proba: num(champs.proba), date: champs.date ?? '', notes: champs.notes ?? '',
  });
  if (!o) (D().opp ??= []).push(cible);
  return cible;
}

export function supprimerOpp(o) {
  const stocke = oppDe(o);
  D().opp = opportunites().filter((x) => x !== stocke);
}

// The stored opportunity becomes a quote of one line at 20 %; the quote keeps no origin, since
// an opportunity is no document.
export function devisDepuisOpp(o) {
  const stocke = oppDe(o);
  exige(stocke.tiers, 'Choisissez le client.', 'tiers');
  stocke.etape = 'Proposition';
  return nouveauDoc('devis', {
    tiers: stocke.tiers,
    lignes: [{ art: '', des: stocke.titre, q: 1, pu: montantOpp(stocke), rem: 0, tva: 20, cpt: '' }],
  });
}
