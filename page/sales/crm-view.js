// The sales pipeline: a board of the six stages, and the dialog of an opportunity from which
// a quote is made.

import { esc, fmt, dh, dfr } from '../frame/values.js';
import { save } from '../frame/state.js';
import { act, modal, fld, readF, couleurs } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { tiersOf } from './documents.js';
import { CLIENT } from './tiers.js';
import {
  ETAPES, oppNeuve, previsionPonderee, colonnes, enregistrerOpp, supprimerOpp, devisDepuisOpp, refusOpp, montantOpp, probaOpp,
} from './crm.js';
import { optsTiers } from './tiers-view.js';

// A lost opportunity shows in red.
couleurs({ Perdu: 'r' });

// The dialog's fields; the one that cannot be saved is marked and takes the focus.
function lireOpp(form) {
  const champs = readF(form);
  const refus = refusOpp(champs);
  for (const el of form.querySelectorAll('[name]')) el.removeAttribute('aria-invalid');
  const el = refus && form.querySelector(`[name="${refus.champ}"]`);
  el?.setAttribute('aria-invalid', 'true');
  el?.focus();
  return champs;
}

export function editOpp(o) {
  const v = o ?? oppNeuve();
  const corps = '<div class="form">'
    + fld('Affaire', 'titre', v.titre, 'text', { w: true })
    + fld('Client', 'tiers', v.tiers, 'select', { opts: optsTiers(CLIENT) })
    + fld('Montant estimé HT', 'montant', v.montant, 'number')
    + fld('Étape', 'etape', v.etape, 'select', { opts: ETAPES })
    + fld('Probabilité %', 'proba', v.proba, 'number')
    + fld('Date de décision', 'date', v.date, 'date')
    + fld('Notes', 'notes', v.notes, 'textarea', { w: true })
    + '</div>';
  const boutons = [
    { l: 'Annuler' },
    { l: 'Enregistrer', p: true, f: (ov) => { enregistrerOpp(o, lireOpp(ov.querySelector('.form'))); save(); route(); } },
  ];
  if (o) {
    boutons.unshift(
      { l: 'Supprimer', d: true, f: () => { supprimerOpp(o); save(); route(); } },
      { l: 'Créer le devis', f: () => { const d = devisDepuisOpp(o); save(); go('doc', d.id); } },
    );
  }
  modal(o ? o.titre : 'Nouvelle opportunité', corps, boutons);
}

function carteOpp(o) {
  const client = o.tiers ? tiersOf(o.tiers).nom : '';
  return `<div class="o" role="button" tabindex="0" data-a="${act(() => editOpp(o))}"><b>${esc(o.titre)}</b>`
    + (client ? `<div>${esc(client)}</div>` : '')
    + `<div>${esc(`${dh(montantOpp(o))} · ${String(probaOpp(o)).replace('.', ',')}%`)}</div>`
    + `<div class="muted">${esc(dfr(o.date))}</div></div>`;
}

function vueCrm() {
  const board = colonnes().map((c) => `<section aria-label="${esc(c.etape)}"><h3>${esc(`${c.etape} · ${fmt(c.total)}`)}</h3>`
    + c.opps.map(carteOpp).join('') + '</section>').join('');
  return head('Opportunités', esc(`Pipeline commercial · prévision pondérée : ${dh(previsionPonderee())}`),
    `<button type="button" class="p" data-a="${act(() => editOpp())}">Nouvelle opportunité</button>`)
    + `<div class="kan">${board}</div>`;
}

V.crm = { t: 'Opportunités (CRM)', r: vueCrm, menu: ['Ventes', 7] };
