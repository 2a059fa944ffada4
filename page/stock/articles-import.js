// The import of articles from a CSV file: the fields its columns may hold, each line's verdict,
// and the articles it adds or updates, all in one action. A new article's stock comes in as its
// "Stock initial" movement, valued at its purchase price like every stock.

import { nombreCellule, verifierColonnes, verdicts, aImporter, remplies, nomColonne } from '../frame/csv-reader.js';
import { fmtQte, num, r3 } from '../frame/values.js';
import { D } from '../frame/state.js';
import { BIEN, SERVICE, articleNeuf, enregistrerArticle } from './articles.js';

export const CHAMPS_ARTICLES = [
  { k: 'ref', l: 'Référence', noms: ['reference', 'ref', 'code', 'code article', 'ref article', 'reference article', 'sku'] },
  { k: 'nom', l: 'Désignation', noms: ['designation', 'libelle', 'nom', 'description', 'article', 'produit', 'intitule', 'designation article'] },
  { k: 'type', l: 'Type', noms: ['type', 'nature', 'type d article'] },
  { k: 'famille', l: 'Famille', noms: ['famille', 'categorie', 'rayon', 'groupe'] },
  { k: 'unite', l: 'Unité', noms: ['unite', 'unite de mesure', 'udm'] },
  { k: 'pa', l: "Prix d'achat HT", noms: ['prix d achat', 'prix achat', 'pa', 'cout d achat', 'cout achat', 'prix de revient', 'cout unitaire', 'cump', 'pmp'] },
  { k: 'pv', l: 'Prix de vente HT', noms: ['prix de vente', 'prix vente', 'pv', 'prix', 'prix unitaire', 'tarif'] },
  { k: 'tva', l: 'TVA', noms: ['tva', 'taux de tva', 'taux tva', 'taux'] },
  { k: 'stock', l: 'Stock initial', noms: ['stock initial', 'stock', 'quantite', 'quantite en stock', 'qte', 'qte en stock', 'stock actuel', 'quantite initiale'] },
  { k: 'min', l: 'Stock minimum', noms: ['stock minimum', 'stock mini', 'stock min', 'minimum', 'seuil', 'seuil d alerte', 'stock d alerte', 'stock de securite'] },
  { k: 'ca', l: "Compte d'achat", noms: ['compte d achat', 'compte achat'] },
  { k: 'cv', l: 'Compte de vente', noms: ['compte de vente', 'compte vente'] },
];
const NOMBRES = [['pa', "prix d'achat"], ['pv', 'prix de vente'], ['tva', 'taux de TVA'], ['stock', 'stock initial'], ['min', 'stock minimum']];

// The types as spreadsheets write them; an empty type is goods.
const TYPES = new Map([['', BIEN], ['bien', BIEN], ['biens', BIEN], ['produit', BIEN], ['marchandise', BIEN], ['marchandises', BIEN],
  ['article', BIEN], ['service', SERVICE], ['services', SERVICE], ['prestation', SERVICE], ['prestations', SERVICE]]);

// The values of a line as an article takes them, or the reason it cannot: numbers read in full.
function lire(v, fiche) {
  if (!v.ref) return 'référence manquante';
  if (!(v.nom || fiche?.nom)) return 'désignation manquante';
  const a = { ...v };
  if (v.type !== undefined) {
    a.type = TYPES.get(nomColonne(v.type));
    if (!a.type) return `type « ${v.type} » inconnu (Bien ou Service)`;
  }
  for (const [k, nom] of NOMBRES) {
    if (v[k] === undefined || v[k] === '') continue;
    a[k] = nombreCellule(v[k]);
    if (Number.isNaN(a[k])) return `${nom} « ${v[k]} » illisible`;
  }
  if (a.tva !== undefined && (a.tva < 0 || a.tva > 100)) return `taux de TVA « ${v.tva} » illisible`;
  if ((a.type ?? fiche?.type) === SERVICE && a.stock && !fiche) return 'un service n’a pas de stock';
  return a;
}

// Each line of the file with its verdict, as for third parties: the reference is the code. An
// article updated keeps its stock, which only its movements change: the line says so when the
// file gives another quantity.
export function apercuArticles(tableau, colonnes, maj) {
  verifierColonnes(colonnes, CHAMPS_ARTICLES, ['ref', 'nom']);
  return verdicts(tableau, colonnes, { cle: 'ref', mot: 'référence', existants: D().articles ?? [], maj, lire }).map((l) => {
    const garde = l.etat === 'maj' && l.lu.stock !== undefined && r3(l.lu.stock) !== r3(num(l.fiche.stock));
    return garde ? { ...l, raison: `stock inchangé (${fmtQte(l.fiche.stock)}) : il ne change que par ses mouvements` } : l;
  });
}

// Adds the lines found good, each new article with its initial stock, and updates the articles
// of the references chosen for it; the others are left out.
export function importerArticles(tableau, colonnes, maj) {
  const { bonnes, bilan } = aImporter(apercuArticles(tableau, colonnes, maj));
  D().articles ??= [];
  D().mvts ??= [];
  for (const l of bonnes) {
    const champs = remplies(l.lu);
    if (l.etat === 'maj') enregistrerArticle(l.fiche, { ...l.fiche, ...champs });
    else enregistrerArticle(undefined, { ...articleNeuf(), ...champs });
  }
  return bilan;
}
