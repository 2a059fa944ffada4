// What sales and purchases keep in each company's dataset: third parties, documents, opportunities.

import { dataset } from '../frame/state.js';
import { liste, listeAvecIds, texte, textes, nombre, drapeau } from '../frame/shape.js';
import { numSaisi } from '../frame/values.js';

dataset('tiers', {
  neuf: () => [],
  forme: listeAvecIds('tiers', (t, n) => {
    textes(t, ['type', 'code', 'nom', 'compte'], n);
    ['ice', 'if_', 'rc', 'adresse', 'ville', 'tel', 'email', 'notes'].forEach((k) => texte(t, k, n));
    if (t.delai !== undefined && t.delai !== '') nombre(t, 'delai', n);
  }),
});

// Numbers of documents may be stored as numeric text (a rate picked from a list): readers take
// them through num. Only what num could never read, and texts that are not texts, are repaired.
const ligneDoc = (l, n) => ['art', 'des', 'cpt'].forEach((k) => texte(l, k, n));
const paiement = (p, n) => ['id', 'date', 'mode', 'ref', 'b', 'lot'].forEach((k) => texte(p, k, n));
const lignesDoc = liste('lignes de document', ligneDoc);
const paiements = liste('règlements', paiement);

function recup(d, n) {
  const v = d.recup;
  if (v === undefined || v === null || typeof v === 'number') return;
  if (typeof v === 'string' && v.trim() !== '' && !Number.isNaN(numSaisi(v))) return;
  d.recup = null;
  n.note('taux de TVA récupérable illisibles, à confirmer', true);
}

dataset('docs', {
  neuf: () => [],
  forme: listeAvecIds('documents', (d, n) => {
    textes(d, ['type', 'num', 'date', 'tiers', 'etat', 'notes', 'sec', 'ref'], n);
    ['ech', 'orig', 'motifTVA', 'modePrevu', 'refPaiement'].forEach((k) => texte(d, k, n));
    d.lignes = lignesDoc(d.lignes, n);
    d.paie = paiements(d.paie, n);
    drapeau(d, 'noStock', n);
    recup(d, n);
  }),
});
dataset('opp', {
  neuf: () => [],
  forme: listeAvecIds('opportunités', (o, n) => {
    textes(o, ['tiers', 'titre', 'date', 'notes'], n);
    texte(o, 'etape', n, 'Prospect');
    ['montant', 'proba'].forEach((k) => nombre(o, k, n));
  }),
});
