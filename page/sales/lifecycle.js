// The life of a commercial document: creation, alone or from another one; editing a draft;
// transformation; validation with its final number, its entry on VT or HA and its stock
// movements at weighted average cost.

import { r2, r3, num, uid, today, addDays } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, seq, dateOuverte, exigeDatePlausible } from '../accounting/posting.js';
import { DT, typeDe, signe, ligneHT, totaux, tiersOf, art, compteLigne, tvaAchat } from './documents.js';
import { ajouterMouvement, BIEN, SERVICE } from '../stock/articles.js';

export const VERROUILLE = 'Document validé : seuls l’échéance et les notes restent modifiables.';
export const QTE_DECIMALES = 'Quantité invalide : trois décimales au plus.';

// A draft's number tells it from the company's other documents, those made in the same
// millisecond (the recurring invoices prepared at once) included.
export function numeroBrouillon() {
  const pris = new Set((D().docs ?? []).map((d) => d.num));
  for (let t = Date.now(); ; t++) {
    const n = `Brouillon ${t.toString(36).slice(-4).toUpperCase()}`;
    if (!pris.has(n)) return n;
  }
}
export const estBrouillon = (d) => String(d.num).startsWith('Brouillon');
// A validated document that posts or moves stock is final.
export const estVerrouille = (d) => d.etat === 'Validé' && Boolean(typeDe(d)?.compta || typeDe(d)?.stock);
export const ligneNeuve = () => ({ art: '', des: '', q: 1, pu: 0, rem: 0, tva: 20, cpt: '' });

// Due date: the document date plus the third party's term, 30 days when it has none.
export const echeance = (date, t) => addDays(date, num(t?.delai) || 30);

// The due date once the document is dated `date`: it follows the date while it is still the one
// the previous date and the term gave; a due date set by hand, or cleared, stays.
export function echeanceSuivante(d, date) {
  const t = tiersOf(d.tiers);
  return d.ech === echeance(d.date, t) ? echeance(date, t) : d.ech;
}

const source = (id) => `doc:${id}`;
const aBouge = (id) => (D().mvts ?? []).some((m) => m.src === source(id));

// The stored document a screen stands for.
export function documentDe(ref) {
  const d = recordDe(D().docs ?? [], ref);
  exige(d, 'Document introuvable : il a été supprimé entre-temps.');
  return d;
}

// Creates a document of the type, from a base when one is given, and stores it. Whether its
// goods were already moved by the base (or the base's origin) is decided here, once.
export function nouveauDoc(type, base) {
  exige(Object.hasOwn(DT, type), 'Type de document inconnu.');
  const d = {
    id: uid(), type, num: numeroBrouillon(), date: today(), ech: addDays(today(), 30), tiers: '', lignes: [],
    remise: 0, etat: 'Brouillon', paie: [], notes: '', sec: '', ref: '',
  };
  if (base) {
    Object.assign(d, {
      tiers: base.tiers ?? '', lignes: (base.lignes ?? []).map((l) => ({ ...l })), remise: base.remise ?? 0,
      sec: base.sec ?? '', notes: base.notes ?? '',
    });
    if (base.id) d.orig = base.id;
    const origine = (D().docs ?? []).find((x) => x.id === base.orig);
    if (DT[type].stock && (aBouge(base.id) || (origine && aBouge(origine.id)))) d.noStock = true;
  }
  const t = (D().tiers ?? []).find((x) => x.id === d.tiers);
  if (t) d.ech = echeance(today(), t);
  D().docs.push(d);
  return d;
}

// --- Editing a draft ------------------------------------------------------------------------

const CHAMPS = ['tiers', 'date', 'ech', 'ref', 'etat', 'sec', 'recup', 'modePrevu', 'refPaiement', 'motifTVA', 'remise', 'notes'];
const TOUJOURS = ['ech', 'notes'];
const CHAMPS_LIGNE = ['des', 'q', 'pu', 'rem', 'tva', 'cpt'];

const modifiable = (d, champ) => exige(!estVerrouille(d) || TOUJOURS.includes(champ), VERROUILLE);

export function modifierDoc(ref, champ, valeur) {
  const d = documentDe(ref);
  exige(CHAMPS.includes(champ), 'Champ inconnu.');
  modifiable(d, champ);
  if (champ === 'etat') exige((typeDe(d).st ?? []).includes(valeur), 'État inconnu pour ce document.');
  // A document has a date; its due date may be left empty.
  if (champ === 'date' || (champ === 'ech' && valeur !== '')) exigeDatePlausible(valeur);
  if (champ === 'date') d.ech = echeanceSuivante(d, valeur);
  if (champ === 'recup') d.recup = valeur === '' || valeur === null || valeur === undefined ? null : num(valeur);
  else d[champ] = valeur;
  if (champ === 'tiers') d.ech = echeance(d.date, tiersOf(valeur));
}

export function ajouterLigne(ref) {
  const d = documentDe(ref);
  modifiable(d, 'lignes');
  d.lignes.push(ligneNeuve());
}

export function supprimerLigne(ref, i) {
  const d = documentDe(ref);
  modifiable(d, 'lignes');
  d.lignes.splice(i, 1);
}

// A quantity is printed and moves the stock as it is stored: one with more decimals than a
// quantity keeps would be printed rounded, and its line would no longer multiply out.
const qteExacte = (q) => r3(num(q)) === num(q);

export function modifierLigne(ref, i, champ, valeur) {
  const d = documentDe(ref);
  modifiable(d, 'lignes');
  exige(CHAMPS_LIGNE.includes(champ) && d.lignes[i], 'Ligne inconnue.');
  if (champ === 'q') exige(qteExacte(valeur), QTE_DECIMALES, 'q');
  d.lignes[i][champ] = valeur;
}

// An article fills the designation, the price of the document's side and the rate; the free
// line ("Libre") changes nothing else.
export function choisirArticle(ref, i, id) {
  const d = documentDe(ref);
  modifiable(d, 'lignes');
  const l = d.lignes[i];
  exige(l, 'Ligne inconnue.');
  l.art = id;
  const a = art(id);
  if (!a) return;
  Object.assign(l, { des: a.nom, pu: typeDe(d).s === 'V' ? a.pv : a.pa, tva: a.tva });
}

// The successor of a document; turning a quote or an order into its successor accepts or
// confirms it first.
export function transformer(ref, type) {
  const d = documentDe(ref);
  const t = typeDe(d);
  exige(t.next.includes(type), 'Ce document ne se transforme pas en ce type.');
  if (!DT[type].sign && t.st && d.type !== 'bcf') d.etat = d.type === 'devis' ? 'Accepté' : 'Confirmée';
  return nouveauDoc(type, d);
}

export function supprimerDoc(ref) {
  const d = documentDe(ref);
  exige(!estVerrouille(d), 'Document validé : il ne peut pas être supprimé.');
  D().docs = D().docs.filter((x) => x !== d);
}

// --- Accounts -------------------------------------------------------------------------------

// Plain account numbers first, in numeric order; any other account text after them, in the
// order it was first met.
const NUMERO = /^(0|[1-9]\d*)$/;
const estNumero = (c) => NUMERO.test(c) && Number(c) < 4294967295;
const enOrdre = (comptes) => [...comptes.filter(estNumero).sort((a, b) => Number(a) - Number(b)), ...comptes.filter((c) => !estNumero(c))];

// Each account's share of the total before VAT, in account order: the lines grouped by account
// after the document discount, each rounded, the first account taking what rounding left.
function parCompte(d, side, ht) {
  const k = 1 - num(d.remise) / 100;
  const bruts = new Map();
  for (const l of d.lignes) {
    const c = compteLigne(l, side);
    bruts.set(c, (bruts.get(c) ?? 0) + ligneHT(l) * k);
  }
  const comptes = enOrdre([...bruts.keys()]);
  const montants = new Map(comptes.map((c) => [c, r2(bruts.get(c))]));
  if (comptes.length) {
    const somme = [...montants.values()].reduce((s, m) => s + m, 0);
    montants.set(comptes[0], r2(montants.get(comptes[0]) + ht - somme));
  }
  return { comptes, montants };
}

// The non-recoverable VAT spread over the accounts by the weight of their lines' VAT.
function repartirExclue(d, comptes, montants, exclue) {
  const poids = new Map();
  for (const l of d.lignes) {
    const c = compteLigne(l, 'A');
    poids.set(c, (poids.get(c) ?? 0) + ligneHT(l) * num(l.tva));
  }
  const W = [...poids.values()].reduce((s, p) => s + p, 0);
  const pesants = comptes.filter((c) => poids.get(c) > 0);
  let reste = exclue;
  pesants.forEach((c, i) => {
    const part = i < pesants.length - 1 ? Math.min(reste, r2((exclue * poids.get(c)) / W)) : reste;
    montants.set(c, r2(montants.get(c) + part));
    reste = r2(reste - part);
  });
}

// One line on the debit side when `debit`, else on the credit side.
const cote = (debit, c, m, l = '', sec = '') => (debit ? { c, d: m, l, sec } : { c, cr: m, l, sec });

function ecritureVente(d, t, tot, sg) {
  const lib = `${sg > 0 ? 'Facture' : 'Avoir'} ${d.num} ${t.nom}`;
  const { comptes, montants } = parCompte(d, 'V', tot.ht);
  const lignes = [
    cote(sg > 0, t.compte || '3421', tot.ttc, t.nom),
    ...comptes.map((c) => cote(sg < 0, c, montants.get(c), lib, d.sec || '')),
    ...tot.det.filter((x) => x.m !== 0).map((x) => cote(sg < 0, '4455', x.m, `TVA facturée ${x.t}%`)),
  ];
  return ['VT', lib, d.num, lignes];
}

function ecritureAchat(d, t, tot, sg) {
  const ref = String(d.ref ?? '').trim() ? d.ref : '';
  const lib = `${sg > 0 ? 'Facture fourn.' : 'Avoir fourn.'} ${ref || d.num} ${t.nom}`;
  const tva = tvaAchat(d);
  const { comptes, montants } = parCompte(d, 'A', tot.ht);
  repartirExclue(d, comptes, montants, tva.exclue);
  const lignes = [
    cote(sg < 0, t.compte || '4411', tot.ttc, t.nom),
    ...comptes.map((c) => cote(sg > 0, c, montants.get(c), lib, d.sec || '')),
  ];
  if (tva.immo !== 0) lignes.push(cote(sg > 0, '34551', tva.immo, lib));
  if (tva.charges !== 0) lignes.push(cote(sg > 0, '34552', tva.charges, lib));
  return ['HA', lib, ref || d.num, lignes];
}

// Posts the entry of an invoice or credit note in place of any earlier one.
export function comptabiliserDoc(d) {
  const T = typeDe(d);
  if (!T?.compta) return;
  unpost(source(d.id));
  const [j, lib, piece, lignes] = (T.s === 'V' ? ecritureVente : ecritureAchat)(d, tiersOf(d.tiers), totaux(d), signe(d));
  post(j, d.date, lib, piece, lignes, source(d.id));
}

// --- Stock ----------------------------------------------------------------------------------

// Moves the goods of a validated document; receipts and supplier invoices update the weighted
// average cost, net of both discounts and before VAT.
export function mouvStock(d, sens) {
  const T = typeDe(d);
  for (const l of d.lignes) {
    const a = art(l.art);
    if (!a || a.type === SERVICE) continue;
    const q = num(l.q) * sens;
    if (sens === 1 && T.s === 'A' && num(l.q) > 0) {
      const ancien = Math.max(0, num(a.stock));
      const cout = (ligneHT(l) * (1 - num(d.remise) / 100)) / num(l.q);
      a.pa = r2((ancien * num(a.pa) + q * cout) / (ancien + q));
    }
    a.stock = r3(num(a.stock) + q);
    ajouterMouvement(a.id, q, `${T.l} ${d.num}`, d.date, source(d.id));
  }
}

// --- Validation -----------------------------------------------------------------------------

const estAchatCompta = (d) => typeDe(d).compta && typeDe(d).s === 'A';
const recupDe = (d) => (d.recup === null || d.recup === undefined ? 100 : num(d.recup));
const refNormee = (r) => String(r ?? '').trim().toLowerCase();

function controles(d) {
  const t = typeDe(d);
  dateOuverte(d.date);
  exige(d.etat !== 'Validé', 'Document déjà validé.');
  exige((D().tiers ?? []).some((x) => x.id === d.tiers), 'Tiers obligatoire.', 'tiers');
  const bonneLigne = (l) => num(l.q) > 0 && qteExacte(l.q) && num(l.pu) >= 0 && num(l.rem) >= 0 && num(l.rem) <= 100;
  exige(d.lignes.every(bonneLigne) && num(d.remise) >= 0 && num(d.remise) <= 100, 'Quantité, prix ou remise invalide.');
  if (estAchatCompta(d)) {
    exige(!(recupDe(d) < 100 && d.lignes.some((l) => art(l.art)?.type === BIEN)),
      'TVA non récupérable sur stock à intégrer au coût. Traitement spécifique requis avant validation.', 'recup');
    exige(recupDe(d) >= 0 && recupDe(d) <= 100, 'TVA récupérable entre 0 et 100 %.', 'recup');
  }
  const ref = refNormee(d.ref);
  if (d.type === 'factf' && ref) {
    const annee = String(d.date).slice(0, 4);
    exige(!D().docs.some((x) => x !== d && x.type === 'factf' && x.etat === 'Validé' && x.tiers === d.tiers
      && refNormee(x.ref) === ref && String(x.date).slice(0, 4) === annee), 'Référence fournisseur déjà comptabilisée pour cet exercice.', 'ref');
  }
  if (t.compta) exige(totaux(d).ttc > 0, 'Montant TTC nul ou négatif.');
}

// Number, state, entry and stock; used only by validerDoc.
export function validerInterne(d) {
  const t = typeDe(d);
  exige(d.lignes.length, 'Ajoutez au moins une ligne.');
  exige(d.tiers, `Choisissez un ${t.s === 'V' ? 'client' : 'fournisseur'}.`, 'tiers');
  if (estBrouillon(d)) {
    const annee = String(d.date).slice(0, 4);
    d.num = `${t.p}-${annee}-${String(seq(d.type + annee)).padStart(4, '0')}`;
  }
  d.etat = 'Validé';
  if (t.compta) comptabiliserDoc(d);
  if (t.stock && !d.noStock && !aBouge(d.id)) mouvStock(d, t.stock);
}

// Checks and validates; a refusal puts back the number, the state and the counters, so that
// it consumes no number.
export function validerDoc(d) {
  const t = typeDe(d);
  exige(t, 'Type de document inconnu.');
  if (t.compta || t.stock) controles(d);
  const avant = { num: d.num, etat: d.etat, seq: { ...D().seq } };
  try {
    validerInterne(d);
  } catch (e) {
    Object.assign(d, { num: avant.num, etat: avant.etat });
    D().seq = avant.seq;
    throw e;
  }
}

// The editor's validation: the VAT checks the user must answer first, then validerDoc. Gives
// the message the editor shows.
export function valider(ref) {
  const d = documentDe(ref);
  const t = typeDe(d);
  exige(!(estAchatCompta(d) && totaux(d).tva !== 0 && (d.recup === null || d.recup === undefined)), 'Renseignez le pourcentage de TVA récupérable.', 'recup');
  exige(!(t.compta && d.lignes.some((l) => num(l.tva) === 0) && !String(d.motifTVA ?? '').trim()), 'Motif fiscal requis pour les lignes sans TVA.', 'motifTVA');
  validerDoc(d);
  return `${t.l} validé(e) : ${d.num}`;
}
