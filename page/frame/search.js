// The global search of the top bar: the subsystems register what it reads, and it lists what
// matches in a dialog whose buttons open it. Nothing is changed or saved.

import { esc } from './values.js';
import { act, modal, fermerDialogues } from './toolkit.js';
import { placerParRang } from './ranks.js';

export const MAX_RESULTATS = 30;
const TROP_DE_RESULTATS = `Les ${MAX_RESULTATS} premiers résultats sont affichés : précisez la recherche.`;

const SOURCES = [];

// A source of results: its records in stored order, the text a query is looked for in, the
// label of a result and what its click opens. The sources are read by rank, whatever the
// order in which their modules are loaded.
export function sourceRecherche(rang, { liste, texte, libelle, ouvrir }) {
  placerParRang(SOURCES, rang, { liste, texte, libelle, ouvrir });
}

// The query as it is looked for: lower case, trimmed; empty when there is nothing to look for.
const requete = (q) => String(q ?? '').toLowerCase().trim();

// The first results of the sources in rank order, and whether more matched. Only the records
// kept are labelled: a label may cost a document's totals.
export function resultats(q) {
  const cherche = requete(q);
  const trouves = [];
  for (const s of SOURCES) {
    for (const r of s.liste()) {
      if (!String(s.texte(r)).toLowerCase().includes(cherche)) continue;
      if (trouves.length === MAX_RESULTATS) return { trouves, coupe: true };
      trouves.push({ l: s.libelle(r), ouvrir: () => s.ouvrir(r) });
    }
  }
  return { trouves, coupe: false };
}

const lien = (t) => `<li><button type="button" class="l" data-a="${act(() => {
  fermerDialogues();
  t.ouvrir();
})}">${esc(t.l)}</button></li>`;

export function recherche(q) {
  const cherche = requete(q);
  if (!cherche) return;
  const { trouves, coupe } = resultats(cherche);
  const corps = trouves.length
    ? `<ul class="resultats">${trouves.map(lien).join('')}</ul>${coupe ? `<p class="muted">${esc(TROP_DE_RESULTATS)}</p>` : ''}`
    : '<p>Rien trouvé.</p>';
  modal(`Résultats pour « ${cherche} »`, corps, undefined, 'recherche');
}
