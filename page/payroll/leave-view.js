// The leave view: each active employee's balance for the year, the requests, and the request form.

import { fmt, dfr, today, ordreTexte } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, ask, fld, readF, table, tag, couleurs } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { actifs } from './payslips.js';
import {
  TYPES_CONGE, ETATS_CONGE, joursTexte, congeNeuf, congesRestants, prisCetteAnnee, enregistrerConge, supprimerConge,
} from './leave.js';
import { optsSal } from './employees-view.js';

// A request waiting for its answer shows in amber, a refused one in red.
couleurs({ Demandé: 'a', Refusé: 'r' });

const SOUS_TITRE = '1,5 jour ouvrable acquis par mois de travail (Code du travail)';

const nomDe = (sid) => (D().sal ?? []).find((s) => s.id === sid)?.nom ?? '';

function champs(c) {
  return '<div class="form">'
    + fld('Salarié', 'sid', c.sid, 'select', { opts: optsSal() })
    + fld('Type', 'type', c.type, 'select', { opts: TYPES_CONGE })
    + fld('Du', 'du', c.du, 'date') + fld('Au', 'au', c.au, 'date')
    + fld('Jours ouvrables', 'jours', c.jours, 'number', { refus: 'Jours ouvrables : saisissez un nombre, par exemple 3 ou 1,5.' })
    + fld('État', 'etat', c.etat, 'select', { opts: ETATS_CONGE })
    + '</div>';
}

// The form of a request, new when `c` is absent; accepting or refusing is a change of its state.
export function editConge(c) {
  const boutons = [
    { l: 'Annuler' },
    {
      l: 'Enregistrer', p: true, f: (ov) => {
        enregistrerConge(c, readF(ov));
        save();
        route();
      },
    },
  ];
  if (c) {
    boutons.unshift({
      l: 'Supprimer', d: true, f: async () => {
        if (!(await ask('Supprimer cette demande ?', 'Supprimer', true))) return false;
        supprimerConge(c);
        save();
        route();
      },
    });
  }
  modal(c ? 'Demande de congé' : 'Nouvelle demande', champs(c ?? congeNeuf()), boutons);
}

function soldes(jour) {
  return `<div class="card"><h3>Soldes ${jour.slice(0, 4)}</h3>` + table([
    { l: 'Salarié', k: 'nom' },
    { l: 'Restant', n: 1, f: (s) => joursTexte(congesRestants(s, jour)) },
    { l: 'Pris cette année', n: 1, f: (s) => joursTexte(prisCetteAnnee(s, jour)) },
  ], actifs(), { empty: 'Aucun salarié actif.' }) + '</div>';
}

function demandes() {
  const liste = [...(Array.isArray(D().conges) ? D().conges : [])].sort((a, b) => ordreTexte(String(b.du), String(a.du)));
  return '<div class="card"><h3>Demandes</h3>' + table([
    { l: 'Salarié', f: (c) => nomDe(c.sid) }, { l: 'Type', k: 'type' },
    { l: 'Du', f: (c) => dfr(c.du) }, { l: 'Au', f: (c) => dfr(c.au) },
    { l: 'Jours', n: 1, f: (c) => fmt(c.jours) }, { l: 'État', h: (c) => tag(String(c.etat ?? '')) },
  ], liste, { click: (c) => editConge(c), empty: 'Aucune demande pour le moment.' }) + '</div>';
}

function vueConges() {
  const jour = today();
  return head('Congés et absences', SOUS_TITRE, `<button type="button" class="p" data-a="${act(() => editConge())}">Nouvelle demande</button>`)
    + soldes(jour) + demandes();
}

V.conges = { t: 'Congés et absences', r: vueConges, menu: ['Paie et RH', 3] };
