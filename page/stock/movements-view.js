// The stock movements, newest first, and the manual entry or exit.

import { esc, dfr, fmtQte, today, SAISIE_INVALIDE } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, fld, readF, table, exportBtn } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { articlesStockes, mouvementManuel, mouvementsRecents } from './articles.js';
import { quantite } from './articles-view.js';

const MONTRES = 300;

export function mvtManuel() {
  const articles = articlesStockes().map((a) => [a.id, `${a.ref} · ${a.nom}`]);
  modal('Mouvement manuel', '<div class="form">'
    + fld('Article', 'art', articles[0]?.[0] ?? '', 'select', { opts: articles })
    + fld('Sens', 'sens', '-1', 'select', { opts: [['1', 'Entrée'], ['-1', 'Sortie']] })
    + fld('Quantité', 'q', 1, 'number', { refus: SAISIE_INVALIDE }) + fld('Date', 'date', today(), 'date')
    + fld('Motif', 'motif', 'Consommation interne', 'text', { w: true }) + '</div>',
  [{ l: 'Annuler' }, { l: 'Enregistrer', p: true, f: (ov) => { mouvementManuel(readF(ov)); save(); route(); } }], 'sm');
}

function vueMouvements() {
  const articles = new Map((D().articles ?? []).map((a) => [a.id, a]));
  const nom = (m) => articles.get(m.art)?.nom ?? '?';
  const article = (m) => (articles.has(m.art) ? `${articles.get(m.art).ref} · ${articles.get(m.art).nom}` : '?');
  return head('Mouvements de stock', 'Entrées, sorties et ajustements',
    `<button type="button" class="p" data-a="${act(mvtManuel)}">Entrée ou sortie manuelle</button>`
    + exportBtn('Mouvements de stock', () => mouvementsRecents(), [
      { l: 'Date', k: 'date' }, { l: 'Article', f: nom }, { l: 'Quantité', x: (m) => fmtQte(m.q, '') }, { l: 'Motif', k: 'motif' },
    ]))
    + table([
      { l: 'Date', f: (m) => dfr(m.date) }, { l: 'Article', f: article, libre: 1 }, { l: 'Motif', k: 'motif', libre: 1 },
      { l: 'Quantité', n: 1, h: (m) => `<span class="${m.q < 0 ? 'red' : 'ok'}">${esc(quantite(m.q))}</span>` },
    ], mouvementsRecents().slice(0, MONTRES), { empty: 'Aucun mouvement de stock pour le moment.' });
}

V.mouvements = { t: 'Mouvements de stock', r: vueMouvements, menu: ['Stock et production', 2] };
