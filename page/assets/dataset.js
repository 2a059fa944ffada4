// What fixed assets and expense claims keep in each company's dataset.

import { dataset } from '../frame/state.js';
import { estMap, listeAvecIds, texte, textes, nombre } from '../frame/shape.js';

// A disposal record that is not a record is dropped: the asset is then held again, which the
// repair notes as a loss.
function cession(im, n) {
  const c = im.cession;
  if (c === undefined) return;
  if (!estMap(c)) {
    delete im.cession;
    n.note('cessions d’immobilisations illisibles retirées', c !== null);
    return;
  }
  textes(c, ['date'], n);
  nombre(c, 'prix', n);
}

// The mode stays absent when absent: it is then read as straight-line.
function immo(im, n) {
  textes(im, ['nom', 'c', 'ca', 'date'], n);
  texte(im, 'mode', n);
  nombre(im, 'val', n);
  nombre(im, 'duree', n);
  cession(im, n);
}

dataset('immos', { neuf: () => [], forme: listeAvecIds('immobilisations', immo) });
// A claim stored without a state is read as a draft, which the VAT return leaves out.
function note(f, n) {
  textes(f, ['date', 'sid', 'cat', 'cpt', 'des', 'justif'], n);
  texte(f, 'etat', n, 'Brouillon');
  nombre(f, 'ttc', n);
  nombre(f, 'tva', n);
}

dataset('frais', { neuf: () => [], forme: listeAvecIds('notes de frais', note) });
