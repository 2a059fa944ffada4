// The reports view: the fiscal year's four figures, the way to every statement, sales by
// article and by month, and purchases by account.

import { esc, fmt, dh, r2, moisTexte } from '../frame/values.js';
import { exercice } from '../frame/state.js';
import { act, table } from '../frame/toolkit.js';
import { V, head, go } from '../frame/shell.js';
import { compteLib } from '../accounting/chart.js';
import { rapport } from './reports.js';

// Every statement, in the order the card lists them; each button opens its view.
const ETATS = [
  ['Bilan', 'bilan'], ['Compte de produits et charges', 'cpc'], ['Soldes de gestion', 'soldes'], ['Balance générale', 'balance'], ['Grand livre', 'grandlivre'],
  ['Journaux', 'ecritures'], ['Balance âgée clients', 'relances'], ['Déclaration de TVA', 'tva'], ['Analytique par projet', 'analytique'],
  ['Trésorerie prévisionnelle', 'previsionnel'], ['États de paie CNSS et IR', 'declarations'],
];

const carte = (titre, contenu) => `<div class="card"><h3>${esc(titre)}</h3>${contenu}</div>`;
const kpi = (titre, figure, cls = 'kpi') => `<div class="${cls}"><span>${esc(titre)}</span><b>${esc(figure)}</b></div>`;

function chiffres(y, r) {
  return '<div class="kpis bord">'
    + kpi(`Résultat net ${y}`, dh(r.net), 'kpi big')
    + kpi("Produits d'exploitation", dh(r.produits))
    + kpi("Charges d'exploitation", dh(r.charges))
    + kpi("Marge d'exploitation", `${r.marge} %`)
    + '</div>';
}

const etats = () => carte('États disponibles', '<div class="bar">'
  + ETATS.map(([l, k]) => `<button type="button" data-a="${act(() => go(k))}">${esc(l)}</button>`).join('') + '</div>');

// A bar per article, its length the amount's share of the largest; a negative amount has none.
function articles(liste) {
  const echelle = Math.max(1, ...liste.map((a) => a.m));
  const rangs = liste.map((a) => `<div class="hbar"><span title="${esc(a.k)}">${esc(a.k)}</span>`
    + `<span><i style="width:${(Math.max(0, a.m / echelle) * 100).toFixed(2)}%"></i></span><span>${esc(fmt(a.m))}</span></div>`).join('');
  return carte('Ventes par article ou prestation', rangs || '<div class="empty">Pas de ventes.</div>');
}

const achats = (liste) => carte('Achats par compte', table([
  { l: 'Compte', f: (a) => `${a.k} · ${compteLib(a.k)}` }, { l: 'Montant HT', n: 1, f: (a) => fmt(a.m) },
], liste, { empty: "Pas d'achats.", stack: false }));

const mois = (liste) => carte('Ventes HT par mois', table([
  { l: 'Mois', f: (x) => moisTexte(x.k) }, { l: 'Montant HT', n: 1, f: (x) => fmt(x.m) },
], liste, { empty: 'Pas de ventes.', stack: false, foot: ['Total', fmt(r2(liste.reduce((s, x) => s + x.m, 0)))] }));

function vueRapports() {
  const { y } = exercice();
  const r = rapport(y);
  return head(`Rapports ${y}`, esc("Synthèse de l'activité et accès aux états"))
    + chiffres(y, r) + etats()
    + '<div class="grid2">' + articles(r.articles) + achats(r.achats) + mois(r.mois) + '</div>';
}

V.rapports = { t: 'Rapports', r: vueRapports, menu: ['Pilotage', 2] };
