// Bills of materials and production orders. Completing an order moves the stock and values the
// product at a weighted production cost; like the rest of the stock, nothing here is posted.

import { r2, r3, num, uid, today } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { seq } from '../accounting/posting.js';
import { ajouterMouvement } from './articles.js';

export const LANCE = 'Lancé';
export const TERMINE = 'Terminé';

export const PROPRE_COMPOSANT = 'Le produit fini ne peut pas être son propre composant.';
export const QUANTITE_OF = 'Quantité à fabriquer invalide : elle doit être supérieure à 0.';

const composants = (nom) => (Array.isArray(nom?.comp) ? nom.comp : []);
const article = (id) => (D().articles ?? []).find((a) => a.id === id);

export const nomNeuve = () => ({ prod: '', mo: 0, comp: [{ art: '', q: 1 }] });

// Unit cost at the components' current purchase prices, plus the labour.
export const cout = (nom) => r2(composants(nom).reduce((s, c) => s + num(c.q) * num(article(c.art)?.pa), 0) + num(nom?.mo));

export function nomDe(ref) {
  const nom = recordDe(D().noms ?? [], ref);
  exige(nom, 'Nomenclature introuvable.');
  return nom;
}

// Writes a bill, new when `ref` is absent; rows without an article or a positive quantity are dropped.
export function enregistrerNom(ref, { prod, mo, comp }) {
  exige(prod, 'Choisissez le produit fini.', 'prod');
  const gardes = (comp ?? []).filter((c) => c.art && num(c.q) > 0).map((c) => ({ art: c.art, q: num(c.q) }));
  exige(!gardes.some((c) => c.art === prod), PROPRE_COMPOSANT);
  const valeurs = { prod, mo: num(mo), comp: gardes };
  if (ref) return Object.assign(nomDe(ref), valeurs);
  const nom = { id: uid(), ...valeurs };
  D().noms.push(nom);
  return nom;
}

export function supprimerNom(ref) {
  const nom = nomDe(ref);
  D().noms = D().noms.filter((x) => x !== nom);
}

// The counter runs across years: orders are numbered once for the company's whole life.
export function creerOF({ nom, q, date }) {
  const bill = nomDe(nom);
  const qte = num(q);
  exige(qte > 0, QUANTITE_OF, 'q');
  const of = { id: uid(), num: `OF-${String(seq('OF')).padStart(4, '0')}`, nom: bill.id, q: qte, date: date || today(), etat: LANCE };
  D().ofs.push(of);
  return of;
}

// What the order needs of each article: a component listed twice needs the sum of its rows.
function besoins(bill, qte) {
  const parArticle = new Map();
  for (const c of composants(bill)) parArticle.set(c.art, (parArticle.get(c.art) ?? 0) + num(c.q) * qte);
  return parArticle;
}

function verifierStock(bill, qte) {
  const manque = ([art, besoin]) => !article(art) || num(article(art).stock) < besoin;
  const manquants = [...besoins(bill, qte)].filter(manque)
    .map(([art]) => article(art)?.nom ?? '?');
  exige(!manquants.length, `Stock insuffisant : ${manquants.join(', ')}.`);
}

// Every check comes before the first stock change: a refused order leaves the stock untouched.
export function terminerOF(ref) {
  const of = recordDe(D().ofs ?? [], ref);
  exige(of, 'Ordre de fabrication introuvable.');
  exige(of.etat !== TERMINE, `${of.num} est déjà terminé.`);
  const bill = recordDe(D().noms ?? [], of.nom);
  exige(bill, 'Nomenclature introuvable.');
  const qte = num(of.q);
  exige(qte > 0, QUANTITE_OF);
  const produit = article(bill.prod);
  exige(produit, 'Produit fini introuvable : il a été supprimé.');
  exige(!composants(bill).some((c) => c.art === bill.prod), PROPRE_COMPOSANT);
  verifierStock(bill, qte);

  const date = of.date || today();
  const src = `of:${of.id}`;
  const cu = cout(bill);
  for (const c of composants(bill)) {
    const q = -r3(num(c.q) * qte);
    const a = article(c.art);
    a.stock = r3(num(a.stock) + q);
    ajouterMouvement(a.id, q, `Consommation ${of.num}`, date, src);
  }
  const ancien = Math.max(0, num(produit.stock));
  produit.pa = r2((ancien * num(produit.pa) + qte * cu) / (ancien + qte));
  produit.stock = r3(num(produit.stock) + qte);
  ajouterMouvement(produit.id, qte, `Production ${of.num}`, date, src);
  of.etat = TERMINE;
  return of;
}
