// The controls view: what the controls find over all years, the empty VAT settlements kept from
// earlier versions, and the company's recent history.

import { esc, dfr } from '../frame/values.js';
import { act, table, csv, telecharger } from '../frame/toolkit.js';
import { V, head } from '../frame/shell.js';
import { anomalies, anciennesTVA, ouverturesDecalees, historique } from './controls.js';

const RECENTS = 200;
const COLS_CONTROLES = [{ l: 'Pièce', k: 'piece' }, { l: 'Contrôle', k: 'detail' }];
// A moment is one word: its text never breaks at its hyphens.
const COLS_HISTORIQUE = [
  { l: 'Horodatage', k: 'date', h: (r) => `<span class="nw">${esc(r.date)}</span>` }, { l: 'Action', k: 'action' }, { l: 'Détail', k: 'detail' },
];

// An export of the toolkit under a label of its own; its rows are read at the click.
const exporter = (libelle, nom, lignes, cols) =>
  `<button type="button" class="s" data-a="${act(() => telecharger(`${nom}.csv`, csv(lignes(), cols)))}">${esc(libelle)}</button>`;

const carte = (titre, contenu) => `<div class="card"><h3>${esc(titre)}</h3>${contenu}</div>`;

const COLS_ECRITURES = [{ l: 'Pièce', k: 'num' }, { l: 'Date', f: (e) => dfr(e.date) }, { l: 'Libellé', k: 'lib' }];

// A card of entries to review, shown only when there are some.
const aRevoir = (titre, note, ecr) => (ecr.length ? carte(titre, `<p class="muted">${esc(note)}</p>` + table(COLS_ECRITURES, ecr)) : '');

const anciennes = () => aRevoir('Anciennes liquidations de TVA sans mouvement',
  'Pièces conservées à titre informatif. Vérifiez les périodes concernées avant clôture.', anciennesTVA());

const decalees = () => aRevoir('À nouveaux hors du premier jour',
  "Ces écritures du journal À nouveaux comptent avec les à-nouveaux du premier jour de leur exercice. Vérifiez qu'elles ne reprennent pas un solde déjà reporté.",
  ouverturesDecalees());

function vueControles() {
  const trouvees = anomalies();
  const boutons = exporter('Contrôles (CSV)', 'Controles', anomalies, COLS_CONTROLES)
    + exporter('Historique (CSV)', 'Historique', historique, COLS_HISTORIQUE);
  return head('Contrôles et historique', esc(`Tous exercices · ${trouvees.length} anomalie(s) détectée(s)`), boutons)
    + anciennes()
    + decalees()
    + carte('Intégrité des écritures et règlements',
      table(COLS_CONTROLES, trouvees, { empty: 'Aucun écart sur les contrôles effectués.' }))
    + carte('Historique local',
      '<p class="muted">Écritures, règlements et lettrage depuis la mise à jour. 200 événements récents affichés. Export complet disponible.</p>'
      + table(COLS_HISTORIQUE, historique(RECENTS)));
}

V.controles = { t: 'Contrôles et historique', r: vueControles, menu: ['Comptabilité', 4], bord: true };
