// What stock and production keep in each company's dataset, and the inventory counts, which
// are shared by all companies.

import { dataset, preference } from '../frame/state.js';
import { estMap, liste, listeAvecIds, texte, textes, nombre } from '../frame/shape.js';

dataset('articles', {
  neuf: () => [],
  forme: listeAvecIds('articles', (a, n) => {
    textes(a, ['ref', 'nom', 'type'], n);
    ['famille', 'unite', 'ca', 'cv'].forEach((k) => texte(a, k, n));
    ['pa', 'pv', 'tva', 'stock', 'min'].forEach((k) => nombre(a, k, n));
  }),
});
// Movements are only ever added.
dataset('mvts', {
  neuf: () => [],
  immuable: true,
  forme: liste('mouvements de stock', (m, n) => {
    textes(m, ['id', 'date', 'art', 'motif', 'src'], n);
    nombre(m, 'q', n);
  }),
});
const composants = liste('composants de nomenclature', (c, n) => {
  texte(c, 'art', n, '');
  nombre(c, 'q', n);
});
dataset('noms', {
  neuf: () => [],
  forme: listeAvecIds('nomenclatures', (b, n) => {
    texte(b, 'prod', n, '');
    nombre(b, 'mo', n);
    b.comp = composants(b.comp, n);
  }),
});
dataset('ofs', {
  neuf: () => [],
  forme: listeAvecIds('ordres de fabrication', (o, n) => {
    textes(o, ['num', 'nom', 'date', 'etat'], n);
    nombre(o, 'q', n);
  }),
});

// Counts as typed, by article id.
preference('inv', (prefs, cle, n) => {
  const v = prefs[cle];
  if (v === undefined) return;
  if (!estMap(v)) {
    delete prefs[cle];
    n.note('comptages d’inventaire illisibles effacés', true);
    return;
  }
  for (const k of Object.keys(v)) texte(v, k, n);
});
