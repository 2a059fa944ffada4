// What sales and purchases keep in each company's dataset: third parties, documents, opportunities,
// the opening balances being typed, and the models of recurring invoices.

import { dataset } from '../frame/state.js';
import { estMap, liste, listeAvecIds, texte, textes, nombre, drapeau, table } from '../frame/shape.js';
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
    ['ech', 'orig', 'motifTVA', 'modePrevu', 'refPaiement', 'modele'].forEach((k) => texte(d, k, n));
    if (d.reporte !== undefined) nombre(d, 'reporte', n);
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

// The opening balances as typed, by fiscal year: the accounts' balances and the open invoices,
// each invoice with the document it became once posted.
const soldeCompte = (l, n) => {
  texte(l, 'c', n, '');
  ['d', 'cr'].forEach((k) => nombre(l, k, n));
};
const factureOuverte = (f, n) => {
  textes(f, ['id', 'cote', 'tiers', 'num', 'date', 'ech', 'doc'], n);
  nombre(f, 'm', n);
};
// An open invoice is a client's (V) or a supplier's (A): one of no side is shown nowhere and
// could never be posted nor removed.
const COTES = new Set(['V', 'A']);
const soldesDeLAnnee = (o, n) => {
  o.comptes = liste('soldes d’ouverture', soldeCompte)(o.comptes, n);
  o.factures = listeAvecIds('factures ouvertes reprises', factureOuverte)(o.factures, n).filter((f) => {
    if (COTES.has(f.cote)) return true;
    n.note('factures ouvertes reprises sans côté client ou fournisseur écartées', true);
    return false;
  });
};
dataset('ouvertures', {
  forme: (v, n) => {
    const t = table('soldes d’ouverture')(v, n);
    for (const y of Object.keys(t ?? {})) {
      if (!estMap(t[y])) t[y] = {};
      soldesDeLAnnee(t[y], n);
    }
    return t;
  },
});

// The models of recurring sales invoices: what each invoice repeats, how often, and the last
// period it was prepared for.
const modeleRecurrent = listeAvecIds('factures récurrentes', (m, n) => {
  textes(m, ['tiers', 'frequence', 'debut', 'fin', 'derniere', 'notes', 'sec', 'modePrevu', 'source'], n);
  nombre(m, 'remise', n);
  drapeau(m, 'pause', n);
  m.lignes = lignesDoc(m.lignes, n);
});
dataset('recurrentes', { forme: (v, n) => (v === undefined ? undefined : modeleRecurrent(v, n)) });
