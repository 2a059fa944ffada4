// Commercial documents: the nine kinds, their line amounts and totals, the account of a line and
// the VAT of a purchase, what is paid and due, the payment status and the amount in words. Pure
// readers: nothing here changes the state.

import { r2, num, today } from '../frame/values.js';
import { D } from '../frame/state.js';
import { BIEN } from '../stock/articles.js';

const VENTE = 'V';
const ACHAT = 'A';

// What each kind of document does: label, number prefix, side, successors, manual states,
// stock direction at validation, whether it posts, and its sign.
export const DT = {
  devis: { l: 'Devis', p: 'DV', s: VENTE, next: ['commande', 'facture'], st: ['Brouillon', 'Envoyé', 'Accepté', 'Refusé'] },
  commande: { l: 'Commande client', p: 'CC', s: VENTE, next: ['bl', 'facture'], st: ['Brouillon', 'Confirmée'] },
  bl: { l: 'Bon de livraison', p: 'BL', s: VENTE, next: ['facture'], stock: -1 },
  facture: { l: 'Facture', p: 'FA', s: VENTE, next: ['avoir'], stock: -1, compta: 1 },
  avoir: { l: 'Avoir client', p: 'AV', s: VENTE, next: [], stock: 1, compta: 1, sign: -1 },
  bcf: { l: 'Commande fournisseur', p: 'CF', s: ACHAT, next: ['br', 'factf'], st: ['Brouillon', 'Envoyée'] },
  br: { l: 'Bon de réception', p: 'BR', s: ACHAT, next: ['factf'], stock: 1 },
  factf: { l: 'Facture fournisseur', p: 'FF', s: ACHAT, next: ['avoirf'], stock: 1, compta: 1 },
  avoirf: { l: 'Avoir fournisseur', p: 'AF', s: ACHAT, next: [], stock: -1, compta: 1, sign: -1 },
};

// The type of a document, or nothing for a type this release does not know.
export const typeDe = (d) => (Object.hasOwn(DT, d?.type) ? DT[d.type] : null);
export const signe = (d) => typeDe(d)?.sign ?? 1;

export const ligneHT = (l) => r2(num(l.q) * num(l.pu) * (1 - num(l.rem) / 100));

// Totals in their order of rounding: each rate's base after the document discount, its VAT,
// and the total before VAT from the whole sum, which may differ from the sum of the bases.
export function totaux(d) {
  let tout = 0;
  const parTaux = new Map();
  for (const l of d.lignes ?? []) {
    const ht = ligneHT(l);
    const t = num(l.tva);
    tout += ht;
    parTaux.set(t, (parTaux.get(t) ?? 0) + ht);
  }
  const remG = num(d.remise);
  const k = 1 - remG / 100;
  const det = [...parTaux.keys()].sort((a, b) => b - a).map((t) => {
    const base = r2(parTaux.get(t) * k);
    return { t, base, m: r2((base * t) / 100) };
  });
  const ht = r2(tout * k);
  const tva = r2(det.reduce((s, x) => s + x.m, 0));
  return { ht, tva, ttc: r2(ht + tva), det, remG };
}

// The account of a line on side `side` ('V' or 'A'): its own, the article's, else by the
// article's type.
export function compteLigne(l, side) {
  if (typeof l.cpt === 'string' && l.cpt !== '') return l.cpt;
  const vente = side === 'V';
  const a = art(l.art);
  const propre = a && (vente ? a.cv : a.ca);
  if (propre) return String(propre);
  if (a?.type === BIEN) return vente ? '7111' : '6111';
  return vente ? '7124' : '6126';
}

// Purchase VAT: recoverable on fixed assets, on other purchases, in all, and not recoverable.
export function tvaAchat(d) {
  const k = 1 - num(d.remise) / 100;
  const T = totaux(d).tva;
  const coef = (d.recup === null || d.recup === undefined ? 100 : num(d.recup)) / 100;
  let baseImmo = 0;
  for (const l of d.lignes ?? []) if (compteLigne(l, 'A').startsWith('2')) baseImmo += (ligneHT(l) * k * num(l.tva)) / 100;
  const total = r2(T * coef);
  const immo = Math.min(total, r2(baseImmo * coef));
  return { immo, charges: r2(total - immo), total, exclue: r2(T - total) };
}

export const payeDoc = (d) => r2((Array.isArray(d.paie) ? d.paie : []).reduce((s, p) => s + num(p?.m), 0));
export const resteDoc = (d) => r2(totaux(d).ttc - payeDoc(d));

export function statutPaie(d) {
  if (!typeDe(d)?.compta) return '';
  if (d.etat !== 'Validé') return 'Brouillon';
  const paye = payeDoc(d);
  if (paye >= totaux(d).ttc - 0.005) return 'Payée';
  if (paye > 0) return 'Partielle';
  if (d.ech && d.ech < today()) return 'En retard';
  return 'À payer';
}

// The status a list shows: the payment status of invoices and credit notes, else the state.
export const statutDoc = (d) => (typeDe(d)?.compta ? statutPaie(d) : d.etat);

// --- The amount in words ------------------------------------------------------------------

const UNITES = ['', 'un', 'deux', 'trois', 'quatre', 'cinq', 'six', 'sept', 'huit', 'neuf', 'dix', 'onze', 'douze', 'treize',
  'quatorze', 'quinze', 'seize', 'dix-sept', 'dix-huit', 'dix-neuf'];
const DIZAINES = { 2: 'vingt', 3: 'trente', 4: 'quarante', 5: 'cinquante', 6: 'soixante' };

function sousCent(r) {
  if (r < 20) return UNITES[r];
  const d = Math.floor(r / 10);
  const x = r % 10;
  if (d <= 6) return DIZAINES[d] + (x === 1 ? ' et un' : x ? '-' + UNITES[x] : '');
  if (d === 7) return 'soixante' + (x === 1 ? ' et ' : '-') + UNITES[10 + x];
  if (d === 8) return x ? 'quatre-vingt-' + UNITES[x] : 'quatre-vingts';
  return 'quatre-vingt-' + UNITES[10 + x];
}

function sousMille(n) {
  const h = Math.floor(n / 100);
  const r = n % 100;
  let s = '';
  if (h === 1) s = 'cent';
  else if (h > 1) s = UNITES[h] + ' cent' + (r === 0 ? 's' : '');
  if (r > 0) s += (s ? ' ' : '') + sousCent(r);
  return s;
}

// A whole number in words. A count of milliards above 999 (amounts from a thousand milliards
// on) is itself written by the same rule: "mille deux cents milliards".
function enLettres(n) {
  const parts = [];
  const milliards = Math.floor(n / 1e9);
  const reste = n - milliards * 1e9;
  if (milliards) parts.push(`${milliards > 999 ? enLettres(milliards) : sousMille(milliards)} milliard${milliards > 1 ? 's' : ''}`);
  const millions = Math.floor(reste / 1e6);
  const milliers = Math.floor((reste % 1e6) / 1e3);
  const unites = reste % 1e3;
  if (millions) parts.push(`${sousMille(millions)} million${millions > 1 ? 's' : ''}`);
  // "cents" loses its "s" before "mille" (deux cent mille); "quatre-vingts" keeps it.
  if (milliers) parts.push(milliers === 1 ? 'mille' : `${sousMille(milliers).replace(/cents$/, 'cent')} mille`);
  if (unites) parts.push(sousMille(unites));
  return parts.join(' ');
}

const nombreEnLettres = (n) => (n === 0 ? 'zéro' : enLettres(n));

// A negative amount is written as its opposite: it is rounded once its sign is dropped, so that
// half a centime goes up on both sides.
export function lettres(n) {
  const v = r2(Math.abs(num(n)));
  let e = Math.floor(v);
  let c = Math.round((v - e) * 100);
  if (c === 100) {
    e += 1;
    c = 0;
  }
  let s = `${nombreEnLettres(e)} dirham${e > 1 ? 's' : ''}`;
  if (c) s += ` et ${nombreEnLettres(c)} centime${c > 1 ? 's' : ''}`;
  return s[0].toUpperCase() + s.slice(1);
}

// --- Lookups ------------------------------------------------------------------------------

// The third party of an id, or a placeholder named "?" when it is gone or was never chosen.
export const tiersOf = (id) => (D().tiers ?? []).find((t) => t.id === id) ?? { nom: '?', compte: '3421' };
export const art = (id) => (D().articles ?? []).find((a) => a.id === id);
