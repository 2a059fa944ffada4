// The month's CNSS and IR statements with their payment, the annual IR review card and the 2027
// IR simulator.

import { esc, fmt, dh, moisTexte, numSaisi, today } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, fld, readF, table, csv, telecharger, exportBtn } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { BO2027 } from './payroll.js';
import { PAIE } from './rules.js';
import { SOCIAL_SRC, ecritureDe, moisPaie, payerSocial } from './payslips.js';
import { champMois } from './payslips-view.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import { joursDeclares, plafonne, etatsMois, revueIR, ir2027Simulation, REGLES_2027 } from './statements.js';
import { optsTreso } from '../treasury/banks-view.js';

const NOTE = 'Les déclarations se font sur Damancom (CNSS) et le portail de la DGI. Varnok Compta prépare les montants.';
// The years the annual review recomputes: "2026 ou 2027".
const ANNEES_REVUES = PAIE.filter((g) => g.revueAnnuelle).map((g) => g.jusqua.slice(0, 4));
const enListe = (mots) => (mots.length > 1 ? `${mots.slice(0, -1).join(', ')} ou ${mots.at(-1)}` : mots.join(''));
const NOTE_REVUE = `Simulation pour douze bulletins distincts en ${enListe(ANNEES_REVUES)}, régime général, selon les personnes à charge inscrites chaque mois. `
  + 'Vérifiez les avantages, exonérations, situations particulières et changements de famille. Aucun bulletin modifié.';

const salarie = (b) => (D().sal ?? []).find((s) => s.id === b.sid) ?? {};

const CSV_CNSS = [
  { l: 'Matricule', f: (b) => salarie(b).mat }, { l: 'N° CNSS', f: (b) => salarie(b).cnss }, { l: 'Nom', f: (b) => salarie(b).nom },
  { l: 'Jours déclarés', f: joursDeclares }, { l: 'Salaire brut', k: 'sbi' }, { l: 'Salaire plafonné', f: plafonne },
];
const CSV_IR = [
  { l: 'Nom', f: (b) => salarie(b).nom }, { l: 'CIN', f: (b) => salarie(b).cin }, { l: 'Brut imposable', k: 'sbi' },
  { l: 'Frais pro', k: 'fp' }, { l: 'Cotisations', f: (b) => b.cnssS + b.amoS }, { l: 'Net imposable', k: 'sni' },
  { l: 'Personnes à charge', k: 'pers' }, { l: 'IR retenu', k: 'ir' },
];

function paiement(mois, e) {
  const comptes = optsTreso();
  modal("Payer la CNSS et l'IR", '<div class="form">'
    + fld('Date', 'date', today(), 'date') + fld('Compte', 'b', comptes[0]?.[0], 'select', { opts: comptes }) + '</div>'
    + `<p>${esc(`CNSS ${dh(e.cnss)} · IR ${dh(e.ir)}`)}</p>`,
  [{ l: 'Annuler' }, {
    l: 'Enregistrer', p: true, f: async (ov) => {
      if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
      const { date, b } = readF(ov);
      payerSocial(mois, date, b);
      save();
      route();
    },
  }], 'sm');
}

const exporter = (libelle, nom, bulletins, cols) =>
  `<button type="button" class="s" data-a="${act(() => telecharger(`${nom}.csv`, csv(bulletins, cols)))}">${esc(libelle)}</button>`;

function boutons(mois, e) {
  const payer = e.bulletins.length
    ? `<button type="button" class="p" data-a="${act(() => paiement(mois, e))}">${ecritureDe(SOCIAL_SRC, mois) ? 'Paiement passé ✓' : 'Enregistrer le paiement'}</button>`
    : '';
  return payer + exporter('État CNSS (CSV)', `Etat-CNSS-${mois}`, e.bulletins, CSV_CNSS)
    + exporter('État IR (CSV)', `Etat-IR-${mois}`, e.bulletins, CSV_IR);
}

const figure = (titre, x, note = '', cls = 'kpi') => `<div class="${cls}"><span>${esc(titre)}</span><b>${esc(dh(x))}</b>${note}</div>`;

function chiffres(e) {
  return '<div class="kpis trois">'
    + figure('À verser à la CNSS (Damancom)', e.cnss, `<small>${esc(`salariales ${fmt(e.salariales)} · patronales ${fmt(e.patronales)}`)}</small>`, 'kpi big')
    + figure('IR retenu à verser (DGI)', e.ir) + figure('Masse salariale brute', e.brut) + '</div>';
}

const carte = (titre, contenu) => `<div class="card"><h3>${esc(titre)}</h3>${contenu}</div>`;

function bordereau(bulletins) {
  return carte('Bordereau CNSS (préparation)', table([
    { l: 'Salarié', f: (b) => salarie(b).nom }, { l: 'N° CNSS', f: (b) => salarie(b).cnss || 'à compléter' },
    { l: 'Jours', n: 1, f: joursDeclares }, { l: 'Brut', n: 1, f: (b) => fmt(b.sbi) }, { l: 'Plafonné', n: 1, f: (b) => fmt(plafonne(b)) },
    { l: 'Prest. sociales (sal + pat)', n: 1, f: (b) => fmt(b.cnssS + b.psP) }, { l: 'AMO (sal + pat)', n: 1, f: (b) => fmt(b.amoS + b.amoP) },
    { l: 'AF + TFP', n: 1, f: (b) => fmt(b.afP + b.tfpP) },
  ], bulletins, { empty: 'Aucun bulletin ce mois.', bloc: 120 }));
}

function etatIR(bulletins) {
  return carte('État IR', table([
    { l: 'Salarié', f: (b) => salarie(b).nom }, { l: 'Brut imposable', n: 1, f: (b) => fmt(b.sbi) },
    { l: 'Net imposable', n: 1, f: (b) => fmt(b.sni) }, { l: 'Personnes à charge', n: 1, k: 'pers' }, { l: 'IR', n: 1, f: (b) => fmt(b.ir) },
  ], bulletins, { empty: 'Aucun bulletin ce mois.', bloc: 120 }));
}

function vueDeclarations() {
  const mois = moisPaie();
  const e = etatsMois(mois);
  return head('États CNSS et IR', esc(`${moisTexte(mois)} · à déclarer avant le 10 du mois suivant`), boutons(mois, e))
    + `<div class="bar">${champMois(mois)}</div>`
    + chiffres(e) + bordereau(e.bulletins) + etatIR(e.bulletins)
    + `<p class="muted small">${esc(NOTE)}</p>`;
}

V.declarations = { t: 'États CNSS et IR', r: vueDeclarations, menu: ['Paie et RH', 4], periode: () => moisTexte(moisPaie()) };

// --- The annual review and the simulator ----------------------------------------------------

// The review shows its figures as plain numbers, as they would be typed; a figure the review
// does not give stays empty.
const nombre = (x) => (x === undefined ? '' : String(x).replace('.', ','));
const COLS_REVUE = [
  { l: 'Salarié', k: 'nom' }, { l: 'Mois', n: 1, k: 'mois' }, { l: 'Base', n: 1, f: (r) => nombre(r.base), x: (r) => r.base },
  { l: 'IR prélevé', n: 1, f: (r) => nombre(r.preleve), x: (r) => r.preleve },
  { l: 'Estimation annuelle', n: 1, f: (r) => nombre(r.attendu), x: (r) => r.attendu },
  { l: 'Écart', n: 1, f: (r) => nombre(r.ecart), x: (r) => r.ecart },
];

export function tableauIR(y) {
  const lignes = revueIR(y);
  return '<div class="card"><h3>Contrôle annuel de l’IR salarial</h3>'
    + `<p class="muted small">${esc(NOTE_REVUE)}</p>`
    + table(COLS_REVUE, lignes, { empty: 'Aucun bulletin pour cet exercice.' })
    + `<div class="bar">${exportBtn(`IR-annuel-${y}`, () => lignes, COLS_REVUE)}</div></div>`;
}

function resultat(ov) {
  const sortie = ov.querySelector('output');
  try {
    const base = numSaisi(ov.querySelector('[name="base"]').value);
    const pers = numSaisi(ov.querySelector('[name="pers"]').value);
    const r = ir2027Simulation(base, pers);
    sortie.textContent = `IR avant réduction : ${dh(r.brut)} · Réduction : ${dh(r.reduction)} · IR estimé : ${dh(r.net)}`;
  } catch (e) {
    sortie.textContent = e.message;
  }
}

export function outilIR2027() {
  const corps = '<p>Entrez le <b>revenu net imposable annuel</b>, pas le salaire brut. Rien ne sera comptabilisé ni déclaré. '
    + `<a href="${esc(`${BO2027}#page=26`)}" target="_blank" rel="noopener noreferrer">Bulletin officiel · p. 9554</a></p>`
    + '<div class="form">' + fld('Revenu net imposable annuel (DH)', 'base', '0', 'number')
    + fld(`Personnes à charge justifiées (0–${REGLES_2027.famille.max})`, 'pers', '0', 'number') + '</div>'
    + '<p><output aria-live="polite"></output></p>';
  const ov = modal('IR 2027 · barème de droit commun', corps, [{ l: 'Fermer' }]);
  ov.addEventListener('input', () => resultat(ov));
  resultat(ov);
  return ov;
}
