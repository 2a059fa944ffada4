// The stock's value at the year end: each stocked article in its stock account, valued at its
// weighted average cost, and the stock variation that brings the books to it.

import { r2, cents, num } from '../frame/values.js';
import { D } from '../frame/state.js';
import { post, unpost } from '../accounting/posting.js';
import { soldeCompte } from '../accounting/ledgers.js';
import { pointCloture, ecriturePassee } from '../accounting/closing-points.js';
import { articlesStockes } from './articles.js';

// In the order their lines are posted.
const GROUPES = [
  { stock: '3111', variation: '6114' },
  { stock: '3121', variation: '6124' },
  { stock: '3122', variation: '6124' },
  { stock: '3151', variation: '7132' },
];

const produitsFinis = () => new Set((Array.isArray(D().noms) ? D().noms : []).map((n) => n?.prod).filter(Boolean));

// A finished product is one whatever its purchase account says.
function groupeDe(a, produits) {
  const achat = String(a.ca ?? '').trim() || '6111';
  const vente = String(a.cv ?? '').trim();
  if (produits.has(a.id) || vente.startsWith('7121') || vente.startsWith('7122')) return '3151';
  if (achat.startsWith('611')) return '3111';
  if (achat.startsWith('6121')) return '3121';
  return '3122';
}

// The stock's value by stock account, at the quantities and costs held now, whatever the date.
export function valeursStock() {
  const produits = produitsFinis();
  const valeurs = new Map(GROUPES.map((g) => [g.stock, 0]));
  for (const a of articlesStockes()) {
    const g = groupeDe(a, produits);
    valeurs.set(g, valeurs.get(g) + num(a.stock) * num(a.pa));
  }
  return valeurs;
}

// Brings each stock account of the books to the stock's value at the end of year `annee`, in
// place of the year's earlier variation. Gives the number of stock accounts adjusted.
export function variationStock(annee) {
  const y = Number(annee);
  const src = `vstock:${y}`;
  // The book stock read below must not hold the variation it replaces.
  unpost(src);
  const fin = `${y}-12-31`;
  const valeurs = valeursStock();
  const lignes = [];
  for (const { stock, variation } of GROUPES) {
    const v = r2(valeurs.get(stock) - soldeCompte(stock, fin));
    if (!cents(v)) continue;
    if (v > 0) lignes.push({ c: stock, d: v }, { c: variation, cr: v });
    else lignes.push({ c: stock, cr: -v }, { c: variation, d: -v });
  }
  if (lignes.length) post('OD', fin, `Variation des stocks ${y}`, `INV-${y}`, lignes, src);
  return lignes.length / 2;
}

// The stock's value reaches the books before the year is closed, when anything is stocked.
pointCloture(2, (y) => ({
  l: `Variation des stocks ${y}`, fait: ecriturePassee(`vstock:${y}`) || !articlesStockes().length, vue: 'inventaire',
}));
