// The view "Factures récurrentes": the models of recurring invoices with their calendar, the
// drafts they prepared that are still to check, and the dialog that makes or edits a model
// (opened from an invoice's screen).

import { esc, fmt, dfr, today } from '../frame/values.js';
import { act, ask, fld, readF, table, tag, couleurs } from '../frame/toolkit.js';
import { agir, fiche } from '../frame/forms.js';
import { V, head, go } from '../frame/shell.js';
import { tiersOf, estReporte } from './documents.js';
import {
  FREQUENCES, modelesRecurrents, creerModele, modifierModele, basculerPause, supprimerModele, preparerRecurrentes,
  messageRecurrentes, brouillonsRecurrents, prochaineEcheance, montantModele, echeanceN,
} from './recurring.js';

const FREQ = Object.fromEntries(FREQUENCES);
const ACTIVE = 'Active';
const EN_PAUSE = 'En pause';
const TERMINEE = 'Terminée';
couleurs({ [EN_PAUSE]: 'a', [TERMINEE]: 'g' });

const etat = (m) => (m.pause ? EN_PAUSE : prochaineEcheance(m) ? ACTIVE : TERMINEE);

// The days due so far are prepared at once, as they would be at the next opening.
function enregistrer(fait) {
  fait();
  return messageRecurrentes(preparerRecurrentes());
}
const messageModele = (preparees) => ['Modèle de facture récurrente enregistré.', preparees].filter(Boolean).join(' ');

// The dialog of model `m`, or of a new model made from invoice `d`; the first day proposed is
// one period after the invoice.
export function editRecurrence(m, d) {
  const v = m ?? { frequence: 'mensuelle', debut: echeanceN({ debut: d.date || today(), frequence: 'mensuelle' }, 1), fin: '' };
  const corps = '<div class="form">'
    + fld('Fréquence', 'frequence', v.frequence, 'select', { opts: FREQUENCES })
    + fld('Première échéance', 'debut', v.debut, 'date')
    + fld("Jusqu'au (facultatif)", 'fin', v.fin, 'date')
    + '</div><p class="muted">Chaque échéance venue prépare un brouillon daté de son jour, à vérifier puis valider.</p>';
  fiche(m ? `Facture récurrente · ${tiersOf(m.tiers).nom}` : 'Rendre la facture récurrente', corps, {
    enregistrer: (ov) => enregistrer(() => (m ? modifierModele(m, readF(ov)) : creerModele(d, readF(ov)))),
    message: messageModele,
    puis: () => go('recurrentes'),
    taille: 'sm',
  });
}

// The button of an invoice's screen.
export const boutonRecurrence = (d) => (d.type === 'facture' && !estReporte(d)
  ? `<button type="button" data-a="${act(() => editRecurrence(undefined, d))}">Rendre récurrente</button>` : '');

function actions(m) {
  const pause = act(agir(() => { basculerPause(m); }));
  const supprimer = act(agir(async () => {
    if (!(await ask('Supprimer ce modèle ? Les factures déjà préparées restent.', 'Supprimer', true))) return false;
    supprimerModele(m);
  }));
  return `<button type="button" class="s" data-a="${act(() => editRecurrence(m))}">Modifier</button>`
    + `<button type="button" class="s" data-a="${pause}">${m.pause ? 'Reprendre' : 'Suspendre'}</button>`
    + `<button type="button" class="s d" data-a="${supprimer}">Supprimer</button>`;
}

function modeles() {
  return '<div class="card"><h3>Modèles</h3>' + table([
    { l: 'Client', f: (m) => tiersOf(m.tiers).nom, libre: 1 },
    { l: 'Montant HT', n: 1, f: (m) => fmt(montantModele(m)) },
    { l: 'Fréquence', f: (m) => FREQ[m.frequence] ?? m.frequence },
    { l: 'Prochaine échéance', f: (m) => dfr(prochaineEcheance(m)) || '—' },
    { l: "Jusqu'au", f: (m) => dfr(m.fin) || '—' },
    { l: 'Dernière préparée', f: (m) => dfr(m.derniere) || '—' },
    { l: 'État', h: (m) => tag(etat(m)) },
    { l: '', h: actions },
  ], modelesRecurrents(), { empty: 'Aucun modèle. Sur une facture client, choisissez « Rendre récurrente ».' }) + '</div>';
}

const preparees = () => '<div class="card"><h3>Brouillons préparés à vérifier</h3>' + table([
  { l: 'Date', f: (d) => dfr(d.date) }, { l: 'Brouillon', k: 'num' }, { l: 'Client', f: (d) => tiersOf(d.tiers).nom, libre: 1 },
], brouillonsRecurrents(), { click: (d) => go('doc', d.id), empty: 'Aucun brouillon en attente.' }) + '</div>';

V.recurrentes = {
  t: 'Factures récurrentes',
  r: () => head('Factures récurrentes', esc('Les factures qui se répètent, préparées en brouillon à chaque échéance')) + modeles() + preparees(),
  menu: ['Ventes', 4.5],
};
