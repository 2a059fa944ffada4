// The budget view: the fiscal year's budget lines, planned against posted to date, and the
// dialog of a line.

import { esc, fmt } from '../frame/values.js';
import { save, exercice } from '../frame/state.js';
import { act, modal, fld, readF, table, exportBtn, dlist } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { compteLib } from './chart.js';
import { budgetDe, lignesBudget, ecartDefavorable, enregistrerBudget, supprimerBudget } from './budgets.js';

const COLONNES_CSV = [
  { l: 'Compte', k: 'c' }, { l: 'Intitulé', f: (l) => compteLib(l.c) }, { l: 'Prévu', k: 'prevu' }, { l: 'Réalisé', k: 'realise' },
  { l: 'Écart', k: 'ecart' },
];

const enregistrer = (f) => {
  f();
  save();
  route();
};

// The dialog of the line `ligne`, or of a new line without one.
function editBudget(y, ligne) {
  const boutons = [
    { l: 'Annuler' },
    { l: 'Enregistrer', p: true, f: (ov) => enregistrer(() => enregistrerBudget(y, ligne?.c, readF(ov))) },
  ];
  if (ligne) boutons.unshift({ l: 'Supprimer', d: true, f: () => enregistrer(() => supprimerBudget(y, ligne.c)) });
  modal(ligne ? `Budget ${ligne.c}` : 'Nouvelle ligne de budget',
    `<div class="form">${fld('Compte ou racine (ex. 6, 61, 6142, 712)', 'c', ligne?.c ?? '', 'text', { list: 'dl-c' })}`
    + `${fld('Montant annuel prévu', 'montant', ligne?.prevu ?? 0, 'number')}</div>${dlist()}`,
    boutons, 'sm');
}

function vueBudget() {
  const { y } = exercice();
  // Kept in memory; the next save stores it.
  budgetDe(y);
  const ecart = (l) => `<span${ecartDefavorable(l) ? ' class="red"' : ''}>${esc(fmt(l.ecart))}</span>`;
  return head(`Budgets ${y}`, 'Prévu contre réalisé, par compte de charges ou de produits',
    `<button type="button" class="p" data-a="${act(() => editBudget(y))}">Nouvelle ligne</button>`
    + exportBtn(`Budget ${y}`, () => lignesBudget(y), COLONNES_CSV))
    + table([
      { l: 'Compte', k: 'c' },
      { l: 'Intitulé', f: (l) => compteLib(l.c) },
      { l: 'Prévu', n: 1, f: (l) => fmt(l.prevu) },
      { l: 'Réalisé à ce jour', n: 1, f: (l) => fmt(l.realise) },
      { l: 'Écart', n: 1, h: ecart },
      { l: 'Consommé', n: 1, f: (l) => `${fmt(l.consomme)} %` },
    ], lignesBudget(y), { click: (l) => editBudget(y, l), empty: `Aucun budget pour ${y}. Ajoutez une ligne par poste à suivre.` });
}

V.budget = { t: 'Budgets', r: vueBudget, menu: ['Comptabilité', 11] };
