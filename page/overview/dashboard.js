// The landing view's figures, all read once per draw from the dataset: the year's turnover and
// result, cash, what is to collect and to pay, the month's VAT, twelve months of sales, the best
// clients and the short lists. The fiscal year bounds the year's figures; today's date the rest.

import { r2, num, today, addDays, ordreTexte } from '../frame/values.js';
import { D, exercice } from '../frame/state.js';
import { origine, resultat } from '../accounting/ledgers.js';
import { tvaPeriode } from '../tax/vat.js';
import { anomalies } from '../accounting/controls.js';
import { estStocke } from '../stock/articles.js';
import { totaux, resteDoc, signe } from '../sales/documents.js';
import { oppOuvertes } from '../sales/crm.js';

const LISTE = 6;
const CLIENTS = 5;

// The validated invoices and credit notes of clients dated from `depuis`, each with its signed
// amount before tax: ten years of sales need not be added up for a year and twelve months.
const ventes = (docs, depuis) => docs.filter((d) => (d.type === 'facture' || d.type === 'avoir') && d.etat === 'Validé' && String(d.date) >= depuis)
  .map((d) => ({ d, m: signe(d) * totaux(d).ht }));

const ouvertes = (docs, type) => docs.filter((d) => d.type === type && d.etat === 'Validé')
  .map((d) => ({ d, reste: resteDoc(d) })).filter((x) => x.reste > 0.005);

const somme = (xs, k) => r2(xs.reduce((s, x) => s + k(x), 0));

// The twelve months ending with the month of `jour`, oldest first.
export function douzeMois(jour) {
  const [y, m] = jour.split('-').map(Number);
  return Array.from({ length: 12 }, (_, i) => {
    const k = y * 12 + (m - 1) - (11 - i);
    return `${Math.floor(k / 12)}-${String((k % 12) + 1).padStart(2, '0')}`;
  });
}

// The balance of every treasury account number, once each: two treasury accounts may share a
// number, and its balance is then one balance. One pass over the entries from the latest opening.
export function tresorerie() {
  const comptes = new Set((D().banques ?? []).map((b) => b.c));
  const du = origine();
  let s = 0;
  for (const e of D().ecr) {
    if (du && e.date < du) continue;
    for (const l of e.lignes) if (comptes.has(l.c)) s += l.d - l.cr;
  }
  return { solde: r2(s), n: (D().banques ?? []).length };
}

// Totals per client, largest first; a stable sort keeps equal totals in order of first appearance.
function meilleursClients(ventesAn) {
  const parTiers = new Map();
  for (const v of ventesAn) parTiers.set(v.d.tiers, (parTiers.get(v.d.tiers) ?? 0) + v.m);
  return [...parTiers].map(([tiers, total]) => ({ tiers, total })).sort((a, b) => b.total - a.total).slice(0, CLIENTS);
}

function mensuel(ventesTout, mois) {
  const parMois = new Map(mois.map((k) => [k, 0]));
  for (const v of ventesTout) {
    const k = String(v.d.date).slice(0, 7);
    if (parMois.has(k)) parMois.set(k, parMois.get(k) + v.m);
  }
  return mois.map((k) => ({ mois: k, m: r2(parMois.get(k)) }));
}

export function tableauDeBord(jour = today()) {
  const { y, du, au } = exercice();
  const docs = D().docs ?? [];
  const douze = douzeMois(jour);
  const toutes = ventes(docs, [du, `${douze[0]}-01`].sort(ordreTexte)[0]);
  const an = toutes.filter((v) => v.d.date >= du && v.d.date <= au);
  const moisCourant = jour.slice(0, 7);
  const clients = ouvertes(docs, 'facture');
  // Without a due date an invoice is never late, nor due by any date.
  const retard = clients.filter((x) => x.d.ech && x.d.ech < jour);
  const fournisseurs = ouvertes(docs, 'factf');
  const limite = addDays(jour, 30);
  const tva = tvaPeriode(`${moisCourant}-01`, `${moisCourant}-31`);
  return {
    y, jour,
    ca: somme(an, (v) => v.m),
    caMois: somme(toutes.filter((v) => String(v.d.date).startsWith(moisCourant)), (v) => v.m),
    treso: tresorerie(),
    aEncaisser: somme(clients, (x) => x.reste),
    retards: { n: retard.length, m: somme(retard, (x) => x.reste), liste: retard.slice(0, LISTE) },
    aPayer: somme(fournisseurs, (x) => x.reste),
    nFournisseurs: fournisseurs.length,
    resultat: resultat(du, au),
    tva: { tc: tva.tc, td: tva.td, solde: r2(tva.tc - tva.td) },
    anomalies: anomalies().length,
    mois: mensuel(toutes, douze),
    clients: meilleursClients(an),
    bientot: fournisseurs.filter((x) => x.d.ech && x.d.ech <= limite)
      .sort((a, b) => ordreTexte(a.d.ech, b.d.ech)).slice(0, LISTE),
    stock: (D().articles ?? []).filter((a) => estStocke(a) && num(a.stock) <= num(a.min)),
    opps: oppOuvertes(),
  };
}
