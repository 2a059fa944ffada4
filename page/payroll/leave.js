// Leave and absence requests, and each employee's paid leave left for the current calendar year.

import { r2, num, fmt, uid, today, daysBetween } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';

export const TYPES_CONGE = ['Congé payé', 'Maladie', 'Maternité', 'Paternité', 'Absence autorisée', 'Absence non payée', 'Formation'];
export const ETATS_CONGE = ['Demandé', 'Accepté', 'Refusé'];

export const SANS_SALARIE = 'Choisissez le salarié.';
export const FIN_AVANT_DEBUT = 'La date de fin est avant le début.';
export const DATES_CONGE = 'Indiquez les dates de début et de fin.';
export const JOURS_CONGE = 'Jours ouvrables : un nombre supérieur à zéro, par exemple 3 ou 1,5.';
export const CONGE_INTROUVABLE = 'Demande introuvable : elle a été supprimée entre-temps.';

// Paid leave accrues 1.5 working days a month of work, plus 1.5 days a year for each full
// five years of service, and never more than 30 days in a year.
const PAR_MOIS = 1.5;
const JOURS_MOIS = 30.44;
const PLAFOND = 30;

const DATE = /^\d{4}-\d{2}-\d{2}$/;
const estDate = (d) => typeof d === 'string' && DATE.test(d);

const demandes = () => (Array.isArray(D().conges) ? D().conges : []);

// Days of leave as the views show them.
export const joursTexte = (x) => `${fmt(x)} j`;

export const congeNeuf = () => ({ sid: '', type: 'Congé payé', du: today(), au: today(), jours: 1, etat: 'Demandé' });

// The days of the employee's accepted requests starting in year y, of the types `garder` keeps.
function jours(s, y, garder) {
  let n = 0;
  for (const c of demandes()) {
    if (c.sid === s.id && c.etat === 'Accepté' && String(c.du).startsWith(`${y}-`) && garder(c)) n += num(c.jours);
  }
  return n;
}

// Every accepted request counts here, sick leave and training included.
export const prisCetteAnnee = (s, jour = today()) => r2(jours(s, jour.slice(0, 4), () => true));

// The balance restarts on 1 January: nothing is carried over, and a request counts in the year
// of its first day even when it runs into the next one.
export function congesRestants(s, jour = today()) {
  const y = jour.slice(0, 4);
  const embauche = estDate(s.embauche) ? s.embauche : '';
  const debut = embauche > `${y}-01-01` ? embauche : `${y}-01-01`;
  const mois = Math.max(daysBetween(debut, jour) / JOURS_MOIS, 0);
  const paliers = Math.max(Math.floor(daysBetween(embauche || jour, jour) / 365.25 / 5), 0);
  const acquis = Math.min(mois * (PAR_MOIS + paliers * PAR_MOIS / 12), PLAFOND);
  return r2(acquis - jours(s, y, (c) => c.type === 'Congé payé'));
}

// The stored request a form stands for.
export function congeDe(ref) {
  const c = recordDe(demandes(), ref);
  exige(c, CONGE_INTROUVABLE);
  return c;
}

// The form's values in the record's order. A period must have both its days, in order, and at
// least some day to take: a request without any would accept nothing.
function valeurs(champs) {
  const t = (k) => String(champs[k] ?? '').trim();
  const v = { sid: t('sid'), type: t('type'), du: t('du'), au: t('au'), jours: champs.jours, etat: t('etat') };
  exige((D().sal ?? []).some((s) => s.id === v.sid), SANS_SALARIE, 'sid');
  exige(TYPES_CONGE.includes(v.type), 'Type ou état de la demande inconnu.', 'type');
  exige(ETATS_CONGE.includes(v.etat), 'Type ou état de la demande inconnu.', 'etat');
  exige(estDate(v.du), DATES_CONGE, 'du');
  exige(estDate(v.au), DATES_CONGE, 'au');
  exige(v.au >= v.du, FIN_AVANT_DEBUT, 'au');
  exige(typeof v.jours === 'number' && Number.isFinite(v.jours) && v.jours > 0, JOURS_CONGE, 'jours');
  return v;
}

// Writes a request, new when `c` is absent, and gives it back.
export function enregistrerConge(c, champs) {
  const v = valeurs(champs);
  if (c) return Object.assign(congeDe(c), v);
  const nouveau = { id: uid(), ...v };
  D().conges = [...demandes(), nouveau];
  return nouveau;
}

export function supprimerConge(ref) {
  const c = congeDe(ref);
  D().conges = demandes().filter((x) => x !== c);
}
