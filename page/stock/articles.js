// Articles and their stock: the article record, stock movements, manual movements and the
// physical inventory. Stock stays off the books: nothing here posts an entry.

import { r2, r3, num, uid, today, ordreTexte } from '../frame/values.js';
import { S, D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';

export const BIEN = 'Bien';
export const SERVICE = 'Service';

export const articleNeuf = () => ({
  ref: '', nom: '', type: BIEN, famille: '', unite: 'u', pa: 0, pv: 0, tva: 20, stock: 0, min: 0, ca: '', cv: '',
});

export const estStocke = (a) => a?.type !== SERVICE;
export const articlesStockes = () => (D().articles ?? []).filter(estStocke);

// Stock value at purchase price, services left out.
export const valeurStock = () => r2(articlesStockes().reduce((s, a) => s + num(a.stock) * num(a.pa), 0));

export function articleDe(ref) {
  const a = recordDe(D().articles ?? [], ref);
  exige(a, 'Article introuvable : il a été supprimé entre-temps.');
  return a;
}

// Records one stock movement; movements are only ever added.
export function ajouterMouvement(art, q, motif, date = today(), src = '') {
  D().mvts.push({ id: uid(), date, art, q, motif, src });
}

const CHAMPS = ['ref', 'nom', 'type', 'famille', 'unite', 'pa', 'pv', 'tva', 'min', 'ca', 'cv'];

// Writes an article, new when `a` is absent. A new article's initial stock is one movement; a
// service is never stocked, so it takes none. An existing article's stock is never set here,
// its purchase price may be.
export function enregistrerArticle(a, champs) {
  exige(champs.ref, 'Référence et désignation obligatoires.', 'ref');
  exige(champs.nom, 'Référence et désignation obligatoires.', 'nom');
  const valeurs = Object.fromEntries(CHAMPS.filter((k) => k in champs).map((k) => [k, champs[k]]));
  valeurs.tva = num(valeurs.tva);
  if (a) return Object.assign(articleDe(a), valeurs);
  const nouveau = { id: uid(), ...articleNeuf(), ...valeurs };
  nouveau.stock = estStocke(nouveau) ? r3(num(champs.stock)) : 0;
  D().articles.push(nouveau);
  if (nouveau.stock !== 0) ajouterMouvement(nouveau.id, nouveau.stock, 'Stock initial');
  return nouveau;
}

export const DANS_DES_DOCUMENTS = 'Article utilisé dans des documents : il ne peut pas être supprimé.';
export const DANS_DES_NOMENCLATURES = 'Article utilisé dans des nomenclatures : il ne peut pas être supprimé.';
export const DANS_DES_RECURRENTES = 'Article utilisé dans des factures récurrentes : il ne peut pas être supprimé.';

// A bill of materials names its product and its components by id: without the article, its
// cost and every order made from it would be lost.
const dansUneNomenclature = (d, id) => (d.noms ?? [])
  .some((n) => n?.prod === id || (Array.isArray(n?.comp) && n.comp.some((c) => c?.art === id)));

export function supprimerArticle(a) {
  const d = D();
  const article = articleDe(a);
  const nomme = (liste) => (Array.isArray(liste) ? liste : []).some((x) => (x?.lignes ?? []).some((l) => l?.art === article.id));
  exige(!nomme(d.docs), DANS_DES_DOCUMENTS);
  exige(!dansUneNomenclature(d, article.id), DANS_DES_NOMENCLATURES);
  // A model of recurring invoices bills it every period to come.
  exige(!nomme(d.recurrentes), DANS_DES_RECURRENTES);
  d.articles = d.articles.filter((x) => x !== article);
}

// Movements by date, newest first; those of one date in the order they were recorded.
export function mouvementsRecents(filtre = () => true) {
  // The sort is stable: a date's movements keep their order.
  return (D().mvts ?? []).filter(filtre).sort((a, b) => ordreTexte(b.date, a.date));
}

// An entry or exit typed by hand: neither the purchase price nor the books change.
export function mouvementManuel({ art, sens, q, date, motif }) {
  const a = articlesStockes().find((x) => x.id === art);
  exige(a, 'Choisissez un article.', 'art');
  const qte = r3(num(q) * num(sens));
  a.stock = r3(num(a.stock) + qte);
  ajouterMouvement(a.id, qte, motif, date);
}

// --- The physical inventory -----------------------------------------------------------------

// The counts typed so far, by article id, as typed; shared by all companies until validated.
export const comptages = () => S.prefs.inv ?? {};
const saisi = (t) => t !== undefined && t !== '';

// One row per goods article: its count when one is typed, and the difference it makes.
export function inventaire() {
  const counts = comptages();
  return articlesStockes().map((a) => {
    const c = counts[a.id];
    const ecart = saisi(c) ? r3(num(c) - num(a.stock)) : null;
    return { a, compte: saisi(c) ? c : '', ecart, valeur: r2(num(a.stock) * num(a.pa)) };
  });
}

export const ecartValorise = (rows) => r2(rows.reduce((s, r) => s + (r.ecart === null ? 0 : (num(r.compte) - num(r.a.stock)) * num(r.a.pa)), 0));

// The articles whose count differs from their stock; none is a refusal.
export function aAjuster() {
  const rows = inventaire().filter((r) => r.ecart !== null && num(r.compte) !== num(r.a.stock));
  exige(rows.length, 'Aucun écart saisi.');
  return rows;
}

// Sets each counted stock, to the thousandth like every stock, by the very difference its
// movement records, and clears every count, of every company.
export function validerInventaire() {
  for (const { a, compte } of aAjuster()) {
    const q = r3(num(compte) - num(a.stock));
    a.stock = r3(num(a.stock) + q);
    ajouterMouvement(a.id, q, "Ajustement d'inventaire");
  }
  S.prefs.inv = {};
}
