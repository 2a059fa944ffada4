// The view "Banques et caisse": balances, latest operations, the account dialog and the
// treasury operation dialog; and the list to choose a treasury account from.

import { esc, fmt, dfr, fmtNonNul, today } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, fld, readF, table, dlist } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { soldeCompte } from '../accounting/ledgers.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import { enregistrerBanque, operationTresorerie, dernieresOperations } from './banks.js';

// The options of a list of the treasury accounts, each named with its account.
export const optsTreso = () => (D().banques ?? []).map((b) => [b.id, `${b.nom} (${b.c})`]);

export function editBanque(b) {
  modal(b ? b.nom : 'Nouveau compte de trésorerie', '<div class="form">'
    + fld('Nom', 'nom', b?.nom ?? '') + fld('Compte comptable (5141 banque, 5161 caisse…)', 'c', b?.c ?? '5141', 'text', { list: 'dl-c' })
    + fld('RIB', 'rib', b?.rib ?? '', 'text', { w: true }) + `</div>${dlist()}`,
  [{ l: 'Annuler' }, { l: 'Enregistrer', p: true, f: (ov) => { enregistrerBanque(b, readF(ov)); save(); route(); } }], 'sm');
}

export function operation() {
  const comptes = optsTreso();
  modal('Opération de trésorerie', '<div class="form">'
    + fld('Compte', 'b', comptes[0]?.[0], 'select', { opts: comptes })
    + fld('Sens', 'sens', 'sortie', 'select', { opts: [['sortie', 'Sortie (dépense)'], ['entree', 'Entrée (recette)'], ['virement', 'Virement interne']] })
    + fld('Date', 'date', today(), 'date') + fld('Montant', 'm', 0, 'number')
    + fld('Compte de contrepartie', 'cp', '6147', 'text', { list: 'dl-c' })
    + fld('Vers (virement interne)', 'b2', (comptes[1] ?? comptes[0])?.[0], 'select', { opts: comptes })
    + fld('Libellé', 'lib', 'Frais bancaires', 'text', { w: true }) + `</div>${dlist()}`
    + '<p class="muted">Pour un règlement client ou fournisseur, utilisez plutôt Encaisser ou Payer sur la facture.</p>',
  [{ l: 'Annuler' }, {
    l: 'Enregistrer', p: true, f: async (ov) => {
      if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
      operationTresorerie(readF(ov));
      save();
      route();
    },
  }]);
}

function vueBanques() {
  const banques = D().banques ?? [];
  const tuiles = banques.map((b) => `<div class="kpi k" tabindex="0" role="button" data-a="${act(() => editBanque(b))}">`
    + `<span>${esc(b.nom)} · ${esc(b.c)}</span><b><span class="nw">${esc(fmt(soldeCompte(b.c)))}</span> DH</b><small>${esc(b.rib)}</small></div>`).join('');
  return head('Banques et caisse', 'Soldes comptables et opérations diverses',
    `<button type="button" class="p" data-a="${act(operation)}">Nouvelle opération</button>`
    + `<button type="button" data-a="${act(() => editBanque())}">Nouveau compte</button>`)
    + `<div class="kpis">${tuiles}</div>`
    + '<div class="card"><h3>Dernières opérations</h3>' + table([
      { l: 'Date', f: (o) => dfr(o.date) }, { l: 'Compte', f: (o) => o.banque?.nom ?? '' }, { l: 'Libellé', k: 'lib' },
      { l: 'Entrée', n: 1, f: (o) => fmtNonNul(o.d) }, { l: 'Sortie', n: 1, f: (o) => fmtNonNul(o.cr) },
    ], dernieresOperations(), { empty: 'Aucune opération pour le moment.' }) + '</div>';
}

V.banques = { t: 'Banques et caisse', r: vueBanques, menu: ['Trésorerie', 1] };
