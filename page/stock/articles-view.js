// The list of articles and services, and the dialog of an article.

import { esc, fmt, fmtQte, dh, dfr, num, SAISIE_INVALIDE } from '../frame/values.js';
import { D } from '../frame/state.js';
import { act, fld, readF, table, exportBtn, dlist } from '../frame/toolkit.js';
import { fiche } from '../frame/forms.js';
import { V, head } from '../frame/shell.js';
import { dialogueImport } from '../frame/import-view.js';
import { TVAS } from '../accounting/chart.js';
import {
  BIEN, SERVICE, articleNeuf, estStocke, valeurStock, enregistrerArticle, supprimerArticle, mouvementsRecents,
} from './articles.js';
import { CHAMPS_ARTICLES, apercuArticles, importerArticles } from './articles-import.js';

// A quantity with its sign, "+" before what comes in.
export const quantite = (q) => (num(q) > 0 ? '+' : '') + fmtQte(q);

// The rates the forms offer, plus the record's own rate when it is another one.
export const tauxProposes = (t) => [...TVAS, ...(TVAS.includes(Number(t)) ? [] : [t])].map((x) => [String(x), `${x}%`]);

function mouvementsArticle(a) {
  const liste = mouvementsRecents((m) => m.art === a.id).slice(0, 20);
  if (!liste.length) return '';
  return `<h3>Mouvements (stock actuel : ${esc(fmtQte(a.stock))})</h3>` + table([
    { l: 'Date', f: (m) => dfr(m.date) }, { l: 'Motif', k: 'motif' }, { l: 'Quantité', n: 1, f: (m) => quantite(m.q) },
  ], liste);
}

export function editArticle(a) {
  const v = a ?? articleNeuf();
  const nombre = (l, n) => fld(l, n, v[n], 'number', { refus: SAISIE_INVALIDE });
  const corps = '<div class="form">'
    + fld('Référence', 'ref', v.ref) + fld('Désignation', 'nom', v.nom, 'text', { w: true })
    + fld('Type', 'type', v.type, 'select', { opts: [BIEN, SERVICE] }) + fld('Famille', 'famille', v.famille)
    + fld('Unité', 'unite', v.unite) + nombre("Prix d'achat HT", 'pa') + nombre('Prix de vente HT', 'pv')
    + fld('TVA', 'tva', v.tva, 'select', { opts: tauxProposes(v.tva) })
    + (a ? '' : nombre('Stock initial', 'stock')) + nombre('Stock minimum', 'min')
    + fld("Compte d'achat", 'ca', v.ca, 'text', { list: 'dl-c' }) + fld('Compte de vente', 'cv', v.cv, 'text', { list: 'dl-c' })
    + `</div>${dlist()}${a ? mouvementsArticle(a) : ''}`;
  fiche(a ? `${a.ref} · ${a.nom}` : 'Nouvel article', corps, {
    enregistrer: (ov) => { enregistrerArticle(a, readF(ov.querySelector('.form'))); },
    supprimer: a && (() => { supprimerArticle(a); }),
  });
}

// Goods at or below their minimum show their stock in red.
const stock = (a) => (estStocke(a)
  ? `<span class="${a.stock <= a.min ? 'red' : ''}">${esc(fmtQte(a.stock))} ${esc(a.unite)}</span>`
  : '—');

const CSV = [
  { l: 'Référence', k: 'ref' }, { l: 'Désignation', k: 'nom' }, { l: 'Type', k: 'type' }, { l: 'Famille', k: 'famille' },
  { l: 'Unité', k: 'unite' }, { l: 'Prix achat HT', k: 'pa' }, { l: 'Prix vente HT', k: 'pv' }, { l: 'TVA %', k: 'tva' },
  { l: 'Stock', x: (a) => fmtQte(a.stock, '') },
];

const importArticles = () => dialogueImport({
  titre: 'Importer des articles', champs: CHAMPS_ARTICLES,
  libelleMaj: 'Mettre à jour les articles dont la référence existe déjà',
  apercu: apercuArticles, importer: importerArticles,
});

function vueArticles() {
  const liste = D().articles ?? [];
  // The amount never breaks from its colon.
  return head('Articles et services', `${liste.length} article(s) · valeur du stock au prix d'achat <span class="nw">: ${esc(dh(valeurStock()))}</span>`,
    `<button type="button" class="p" data-a="${act(() => editArticle())}">Nouvel article</button>`
    + `<button type="button" class="s" data-a="${act(importArticles)}">Importer (CSV)</button>`
    + exportBtn('Articles', () => D().articles ?? [], CSV))
    + table([
      { l: 'Référence', k: 'ref', libre: 1 }, { l: 'Désignation', k: 'nom', libre: 1 }, { l: 'Type', k: 'type' },
      { l: 'Prix achat HT', n: 1, f: (a) => fmt(a.pa) }, { l: 'Prix vente HT', n: 1, f: (a) => fmt(a.pv) },
      { l: 'TVA', n: 1, f: (a) => `${a.tva}%` }, { l: 'Stock', n: 1, h: stock },
    ], liste, { click: (a) => editArticle(a), empty: 'Aucun article pour le moment.', bloc: 150, differer: 4 });
}

V.articles = { t: 'Articles et services', r: vueArticles, menu: ['Stock et production', 1] };
