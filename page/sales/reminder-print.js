// The printed reminder letter: one of three levels by the days late; nothing is recorded.

import { esc, dh, dfr, today } from '../frame/values.js';
import { SOC } from '../frame/state.js';
import { totaux, resteDoc, tiersOf } from './documents.js';
import { niveauRelance } from './reminders.js';

const OBJETS = ['Rappel de paiement', 'Deuxième relance', 'Dernière relance avant procédure'];
const DEMANDES = [
  'Nous vous remercions de bien vouloir procéder à son règlement dans les meilleurs délais.',
  'Malgré notre précédent rappel, ce montant reste impayé. Nous vous prions de régulariser sous 8 jours.',
  "Sans règlement sous 8 jours, nous serons contraints d'appliquer les pénalités de retard prévues par la loi 69-21 et d'engager le recouvrement.",
];

const surUneLigne = (...xs) => xs.filter(Boolean).join(' ');

// The letter's text, line by line; an empty text is an empty line.
export function lignesLettre(d, retard) {
  const soc = SOC();
  const n = niveauRelance(retard) - 1;
  return [
    `Objet : ${OBJETS[n]}, facture ${d.num}`,
    '', 'Madame, Monsieur,', '',
    `Sauf erreur de notre part, la facture ${d.num} du ${dfr(d.date)}, d'un montant de ${dh(totaux(d).ttc)}, `
      + `arrivée à échéance le ${dfr(d.ech)}, présente un reste dû de ${dh(resteDoc(d))}.`,
    '', DEMANDES[n],
    '', soc.rib ? `Règlement par virement : ${soc.banque ?? ''}, RIB ${soc.rib}.` : '',
    '', 'Veuillez agréer, Madame, Monsieur, nos salutations distinguées.', '', soc.nom,
  ];
}

export function lettreHTML(d, retard, jour = today()) {
  const soc = SOC();
  const t = tiersOf(d.tiers);
  return '<div class="doc lettre">'
    + `<div><b>${esc(soc.nom)}</b></div><div>${esc(surUneLigne(soc.adresse, soc.ville))}</div>`
    + `<div class="dest"><div><b>${esc(t.nom)}</b></div><div>${esc(surUneLigne(t.adresse, t.ville))}</div><div>&nbsp;</div>`
    + `<div>${esc(`${soc.ville ?? ''}, le ${dfr(jour)}`)}</div></div>`
    + `<p>${lignesLettre(d, retard).map(esc).join('<br>')}</p>`
    + '</div>';
}
