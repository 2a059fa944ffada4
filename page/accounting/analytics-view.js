// The analytics view: products, charges and margin of each section over a period, the dialog
// that creates a section, and the list to choose a section from.

import { esc, fmt } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, fld, readF, table } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { analytique, creerSection, tauxMarge } from './analytics.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

// The options of a list of the sections, none chosen first.
export const optsSec = () => [['', 'Aucune'], ...(D().sections ?? []).map((s) => [s.id, s.nom])];

const NOTE = 'Choisissez la section sur chaque facture, achat ou ligne d\'écriture. Les salaires et frais non affectés restent en « Non affecté ».';

function nouvelleSection() {
  modal('Nouvelle section', `<div class="form">${fld('Nom (projet, chantier, activité)', 'nom', '', 'text', { w: true })}</div>`, [
    { l: 'Annuler' },
    {
      l: 'Créer', p: true, f: (ov) => {
        creerSection(readF(ov).nom);
        save();
        route();
      },
    },
  ], 'sm');
}

const taux = (r) => {
  const t = tauxMarge(r);
  return t === null ? '—' : `${t} %`;
};

function vueAnalytique() {
  const { du, au } = periode('pA');
  return head('Comptabilité analytique', 'Produits et charges par projet, chantier ou activité',
    `<button type="button" class="p" data-a="${act(nouvelleSection)}">Nouvelle section</button>`)
    + barPeriode('pA')
    + '<div class="card">' + table([
      { l: 'Section', k: 'nom' },
      { l: 'Produits', n: 1, f: (r) => fmt(r.produits) },
      { l: 'Charges', n: 1, f: (r) => fmt(r.charges) },
      { l: 'Marge', n: 1, h: (r) => `<span${r.marge < 0 ? ' class="red"' : ''}>${esc(fmt(r.marge))}</span>` },
      { l: 'Taux de marge', n: 1, f: taux },
    ], analytique(du, au))
    + `<p class="muted small">${esc(NOTE)}</p></div>`;
}

V.analytique = { t: 'Comptabilité analytique', r: vueAnalytique, menu: ['Comptabilité', 10], periode: () => periodeTexte('pA') };
