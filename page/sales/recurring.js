// Recurring sales invoices: a model made from an invoice repeats it every month, quarter or year
// from a start date, until an end date if one is given. When the company is opened, each day
// that has come since the model's last period becomes a draft invoice dated on that day, for the
// user to check and validate; a day in a closed period is passed over and said.

import { num, uid, today, pad, ordreTexte } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { aLOuverture } from '../frame/company-open.js';
import { exigeDatePlausible, datePlausible } from '../accounting/posting.js';
import { typeDe, totaux, estReporte, tiersOf } from './documents.js';
import { nouveauDoc, echeance, documentDe } from './lifecycle.js';

export const FREQUENCES = [['mensuelle', 'Tous les mois'], ['trimestrielle', 'Tous les trimestres'], ['annuelle', 'Tous les ans']];
const MOIS_PAR_PERIODE = { mensuelle: 1, trimestrielle: 3, annuelle: 12 };

export const FIN_AVANT_DEBUT = 'La fin de la répétition doit suivre sa première échéance.';
export const messagePreparees = (n) => `${n} facture(s) récurrente(s) préparée(s).`;
export const messageSautees = (n) => `${n} échéance(s) en période clôturée non préparée(s).`;

export const modelesRecurrents = () => (Array.isArray(D().recurrentes) ? D().recurrentes : []);

const mois = (f) => MOIS_PAR_PERIODE[f] ?? 1;
const joursDuMois = (y, m) => new Date(Date.UTC(y, m, 0)).getUTCDate();

// The k-th day of the model from its start: the start's day of the month, or the month's last day
// when the month is shorter (a start on the 31st falls on the 30th in April, then the 31st again).
export function echeanceN(modele, k) {
  const [y, m, j] = modele.debut.split('-').map(Number);
  const n = (y * 12 + m - 1) + k * mois(modele.frequence);
  const an = Math.floor(n / 12);
  const mm = (n % 12) + 1;
  return `${an}-${pad(mm)}-${pad(Math.min(j, joursDuMois(an, mm)))}`;
}

// The calendar period a day falls in for the model's frequency: one invoice per period, so a
// change of the start or the frequency never prepares a period twice.
export function periode(frequence, jour) {
  const m = Number(jour.slice(5, 7));
  if (frequence === 'annuelle') return jour.slice(0, 4);
  if (frequence === 'trimestrielle') return `${jour.slice(0, 4)}-T${Math.ceil(m / 3)}`;
  return jour.slice(0, 7);
}

// The days due by `jour`, in order, after the model's last period.
export function echeancesDues(modele, jour = today()) {
  if (!datePlausible(modele.debut)) return [];
  const dues = [];
  const derniere = modele.derniere ? periode(modele.frequence, modele.derniere) : '';
  for (let k = 0; ; k++) {
    const e = echeanceN(modele, k);
    if (e > jour || (modele.fin && e > modele.fin)) break;
    if (!derniere || periode(modele.frequence, e) > derniere) dues.push(e);
  }
  return dues;
}

// The next day the model will prepare, or nothing once it has ended. A last period that no day
// the books can hold comes after (a stored text that is no date) ends it too.
export function prochaineEcheance(modele) {
  if (!datePlausible(modele.debut)) return '';
  const derniere = modele.derniere ? periode(modele.frequence, modele.derniere) : '';
  for (let k = 0; ; k++) {
    const e = echeanceN(modele, k);
    if ((modele.fin && e > modele.fin) || !datePlausible(e)) return '';
    if (!derniere || periode(modele.frequence, e) > derniere) return e;
  }
}

export const montantModele = (modele) => totaux(modele).ht;

// --- Models ---------------------------------------------------------------------------------

function verifierCalendrier({ frequence, debut, fin }) {
  exige(Object.hasOwn(MOIS_PAR_PERIODE, frequence), 'Fréquence inconnue.', 'frequence');
  exige(debut, 'Indiquez la première échéance.', 'debut');
  exigeDatePlausible(debut, 'debut');
  if (fin) {
    exigeDatePlausible(fin, 'fin');
    exige(fin >= debut, FIN_AVANT_DEBUT, 'fin');
  }
}

// A model made from a sales invoice, validated or still a draft: its client, lines, discount,
// section, notes and planned payment mode, as they are now.
export function creerModele(ref, calendrier) {
  const d = documentDe(ref);
  exige(d.type === 'facture', 'Seule une facture client peut devenir récurrente.');
  exige(!estReporte(d), 'Une facture reportée des soldes d’ouverture ne se répète pas.');
  exige((D().tiers ?? []).some((t) => t.id === d.tiers), 'Choisissez d’abord le client de la facture.');
  exige((d.lignes ?? []).length, 'Ajoutez au moins une ligne.');
  verifierCalendrier(calendrier);
  const m = {
    id: uid(), source: d.id, tiers: d.tiers, lignes: d.lignes.map((l) => ({ ...l })), remise: num(d.remise),
    sec: d.sec ?? '', notes: d.notes ?? '', modePrevu: d.modePrevu ?? '',
    frequence: calendrier.frequence, debut: calendrier.debut, fin: calendrier.fin ?? '', derniere: '', pause: false,
  };
  (D().recurrentes ??= []).push(m);
  return m;
}

const modeleDe = (ref) => {
  const m = recordDe(modelesRecurrents(), ref);
  exige(m, 'Modèle introuvable : il a été supprimé entre-temps.');
  return m;
};

// A new calendar: the periods already prepared stay prepared.
export function modifierModele(ref, calendrier) {
  const m = modeleDe(ref);
  verifierCalendrier(calendrier);
  Object.assign(m, { frequence: calendrier.frequence, debut: calendrier.debut, fin: calendrier.fin ?? '' });
}

// A model paused prepares nothing; taken up again, it prepares from today on: the days passed
// while it was paused are not made up.
export function basculerPause(ref, jour = today()) {
  const m = modeleDe(ref);
  if (!m.pause) {
    m.pause = true;
    return;
  }
  m.pause = false;
  const passees = echeancesDues(m, jour).filter((e) => e < jour);
  if (passees.length) m.derniere = passees.at(-1);
}

// The invoices a model prepared keep their place among the documents.
export function supprimerModele(ref) {
  const m = modeleDe(ref);
  D().recurrentes = modelesRecurrents().filter((x) => x !== m);
}

// --- Preparing the drafts ----------------------------------------------------------------------

function brouillon(m, jour) {
  const d = nouveauDoc('facture', { tiers: m.tiers, lignes: m.lignes, remise: m.remise, sec: m.sec, notes: m.notes });
  Object.assign(d, { date: jour, ech: echeance(jour, tiersOf(m.tiers)), modele: m.id });
  if (m.modePrevu) d.modePrevu = m.modePrevu;
  return d;
}

// Every draft due by `jour` for every model that is not paused, each model's last period moving
// on as it goes; a day on or before the closing date is passed over. Gives the drafts made and
// the number of days passed over.
export function preparerRecurrentes(jour = today()) {
  const cloture = String(SOC().cloture ?? '');
  const preparees = [];
  let sautees = 0;
  for (const m of modelesRecurrents()) {
    if (m.pause || !(D().tiers ?? []).some((t) => t.id === m.tiers)) continue;
    for (const e of echeancesDues(m, jour)) {
      if (cloture && e <= cloture) sautees += 1;
      else preparees.push(brouillon(m, e));
      m.derniere = e;
    }
  }
  return { preparees, sautees };
}

export function messageRecurrentes({ preparees, sautees }) {
  const parts = [];
  if (preparees.length) parts.push(messagePreparees(preparees.length));
  if (sautees) parts.push(messageSautees(sautees));
  return parts.join(' ');
}

// The drafts the models prepared that are still to check and validate, oldest first.
export const brouillonsRecurrents = () => (D().docs ?? [])
  .filter((d) => d.modele && d.etat === 'Brouillon' && typeDe(d))
  .sort((a, b) => ordreTexte(a.date, b.date));

aLOuverture(() => messageRecurrentes(preparerRecurrentes()));
