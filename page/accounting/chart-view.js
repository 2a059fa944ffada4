// The chart of accounts view and the account dialog.

import { esc } from '../frame/values.js';
import { S, D, save } from '../frame/state.js';
import { act, modal, fld, readF, table, exportBtn } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { CLASSES, enregistrerCompte, supprimerCompte, parNumero } from './chart.js';

export function editCompte(compte) {
  const boutons = [
    { l: 'Annuler' },
    { l: 'Enregistrer', p: true, f: (ov) => { enregistrerCompte(compte, readF(ov)); save(); route(); } },
  ];
  if (compte) boutons.unshift({ l: 'Supprimer', d: true, f: () => { supprimerCompte(compte); save(); route(); } });
  modal(compte ? `Compte ${compte.c}` : 'Nouveau compte',
    `<div class="form">${fld('Numéro', 'c', compte?.c ?? '')}${fld('Intitulé', 'l', compte?.l ?? '', 'text', { w: true })}</div>`,
    boutons, 'sm');
}

function vuePlan() {
  const comptes = D().comptes ?? [];
  const q = (S.prefs.pq ?? '').toLowerCase();
  const lignes = comptes.filter((a) => `${a.c} ${a.l}`.toLowerCase().includes(q)).sort(parNumero);
  const chercher = act((el) => { S.prefs.pq = el.value; save(); route(); });
  return head('Plan comptable marocain (CGNC)', `${comptes.length} comptes · ajoutez vos sous-comptes`,
    `<button type="button" class="p" data-a="${act(() => editCompte())}">Nouveau compte</button>`
    + exportBtn('Plan comptable', () => D().comptes ?? [], [{ l: 'Compte', k: 'c' }, { l: 'Intitulé', k: 'l' }]))
    + `<div class="bar"><input type="search" placeholder="Chercher un compte" aria-label="Chercher un compte" value="${esc(S.prefs.pq ?? '')}" data-c="${chercher}"></div>`
    + table([
      { l: 'Compte', k: 'c' },
      { l: 'Intitulé', k: 'l' },
      { l: 'Classe', f: (a) => CLASSES[a.c[0]] ?? '' },
    ], lignes, { click: (a) => editCompte(a), empty: 'Aucun compte ne correspond à la recherche.' });
}

V.plan = { t: 'Plan comptable', r: vuePlan, menu: ['Comptabilité', 13] };
