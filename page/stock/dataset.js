// What stock and production keep in each company's dataset, and the inventory counts, which
// are shared by all companies.

import { dataset, preference } from '../frame/state.js';
import { estMap, liste, texte, textes, nombre, idsUniques } from '../frame/shape.js';
import { uid } from '../frame/values.js';

dataset('articles', {
  neuf: () => [],
  forme: (v, n) => {
    const l = liste('articles', (a, n2) => {
      textes(a, ['ref', 'nom', 'type'], n2);
      ['famille', 'unite', 'ca', 'cv'].forEach((k) => texte(a, k, n2));
      ['pa', 'pv', 'tva', 'stock', 'min'].forEach((k) => nombre(a, k, n2));
    })(v, n);
    idsUniques(l, n, uid);
    return l;
  },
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
dataset('noms', { neuf: () => [], forme: liste('nomenclatures') });
dataset('ofs', { neuf: () => [], forme: liste('ordres de fabrication') });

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
