// The landing view: the company's year at a glance, with the way to what needs attention.

import { esc, fmt, fmtQte, dh, dfr, MOIS } from '../frame/values.js';
import { SOC } from '../frame/state.js';
import { act, table, tag } from '../frame/toolkit.js';
import { V, head, go } from '../frame/shell.js';
import { editArticle } from '../stock/articles-view.js';
import { tiersOf } from '../sales/documents.js';
import { creer } from '../sales/document-lists-view.js';
import { tableauDeBord } from './dashboard.js';
import { montantOpp } from '../sales/crm.js';

const bouton = (l, fn, cls = '') => `<button type="button"${cls ? ` class="${cls}"` : ''} data-a="${act(fn)}">${esc(l)}</button>`;
const carte = (titre, contenu) => `<div class="card"><h3>${esc(titre)}</h3>${contenu}</div>`;

function kpi(titre, figure, note, o = {}) {
  return `<div class="kpi${o.big ? ' big' : ''}"><span>${esc(titre)}</span>`
    + `<b${o.figRouge ? ' class="red"' : ''}>${esc(figure)}</b><small${o.noteRouge ? ' class="red"' : ''}>${esc(note)}</small></div>`;
}

function raccourcis(n) {
  return '<div class="bar raccourcis">'
    + bouton('Journaux', () => go('ecritures')) + bouton('Fiscalité Maroc', () => go('fiscal'), 'p')
    + bouton('Lettrage', () => go('lettrer')) + bouton('Rapprochement', () => go('rapprochement'))
    + bouton(`Contrôles · ${n} anomalie(s)`, () => go('controles'), n ? 'd' : '')
    + '</div>';
}

function chiffres(t) {
  return '<div class="kpis bord">'
    + kpi(`Chiffre d'affaires ${t.y} (HT)`, dh(t.ca), `Ce mois : ${dh(t.caMois)}`, { big: true })
    + kpi('Trésorerie (banques et caisse)', dh(t.treso.solde), `${t.treso.n} comptes`)
    + kpi('À encaisser (clients)', dh(t.aEncaisser), `${t.retards.n} en retard : ${dh(t.retards.m)}`, { noteRouge: t.retards.m !== 0 })
    + kpi('À payer (fournisseurs)', dh(t.aPayer), `${t.nFournisseurs} factures ouvertes`)
    + kpi(`Résultat provisoire ${t.y}`, dh(t.resultat), 'produits − charges comptabilisés', { figRouge: t.resultat < 0 })
    + kpi('TVA du mois (estimation)', dh(t.tva.solde), `collectée ${fmt(t.tva.tc)} · déductible ${fmt(t.tva.td)}`)
    + '</div>';
}

const moisCourt = (k) => MOIS[Number(k.slice(5, 7)) - 1];

function graphique(mois) {
  const echelle = Math.max(1, ...mois.map((x) => Math.abs(x.m)));
  const colonnes = mois.map(({ mois: k, m }) => {
    // The bar takes its share of the column less the two labels.
    const h = Math.abs(m) / echelle;
    const court = moisCourt(k);
    return `<div title="${esc(`${court} : ${dh(m)}`)}"><span>${m ? esc(`${Math.round(m / 1000)}k`) : ''}</span>`
      + `<i${m < 0 ? ' class="neg"' : ''} style="height:calc((100% - 2.8em) * ${h.toFixed(4)})"></i><span>${esc(court)}</span></div>`;
  }).join('');
  return carte("Chiffre d'affaires, 12 derniers mois",
    `<div class="chart" role="img" aria-label="Chiffre d'affaires mensuel">${colonnes}</div>`);
}

function clients(y, liste) {
  const echelle = Math.max(1, ...liste.map((c) => c.total));
  const rangs = liste.map((c) => `<div class="hbar"><span>${esc(tiersOf(c.tiers).nom)}</span>`
    + `<span><i style="width:${(Math.max(0, c.total / echelle) * 100).toFixed(2)}%"></i></span><span>${esc(fmt(c.total))}</span></div>`).join('');
  return carte(`Meilleurs clients ${y}`, rangs || '<div class="empty">Pas encore de ventes.</div>');
}

const ouvrir = (x) => go('doc', x.d.id);
const echeance = { l: 'Échéance', f: (x) => dfr(x.d.ech) };
const reste = { l: 'Reste', n: 1, f: (x) => fmt(x.reste) };

function retards(r) {
  return carte('Factures clients en retard', table([
    { l: 'Facture', f: (x) => x.d.num }, { l: 'Client', f: (x) => tiersOf(x.d.tiers).nom }, echeance, reste,
  ], r.liste, { click: ouvrir, empty: 'Aucun retard.' })
    + (r.n ? `<p>${bouton('Préparer les relances', () => go('relances'), 'l')}</p>` : ''));
}

const aPayer = (liste) => carte('À payer dans les 30 jours', table([
  { l: 'Fournisseur', f: (x) => tiersOf(x.d.tiers).nom }, { l: 'Pièce', f: (x) => x.d.ref || x.d.num }, echeance, reste,
], liste, { click: ouvrir, empty: 'Rien à payer bientôt.' }));

const stock = (liste) => carte('Stock à réapprovisionner', table([
  { l: 'Article', f: (a) => `${a.ref} · ${a.nom}` }, { l: 'Stock', n: 1, f: (a) => fmtQte(a.stock) }, { l: 'Minimum', n: 1, f: (a) => fmtQte(a.min) },
], liste, { click: (a) => editArticle(a), empty: 'Stock suffisant.' }));

const affaires = (liste) => carte('Opportunités en cours', table([
  { l: 'Affaire', k: 'titre' }, { l: 'Client', f: (o) => tiersOf(o.tiers).nom }, { l: 'Étape', h: (o) => tag(o.etape) },
  { l: 'Montant', n: 1, f: (o) => fmt(montantOpp(o)) },
], liste, { click: () => go('crm'), empty: 'Aucune affaire en cours.' }));

function vueTableau() {
  const t = tableauDeBord();
  return head(SOC()?.nom ?? '', esc(`Exercice ${t.y} · situation au ${dfr(t.jour)}`),
    bouton('Nouvelle facture', () => creer('facture'), 'p') + bouton('Nouveau devis', () => creer('devis')) + bouton('Saisir un achat', () => creer('factf')))
    + raccourcis(t.anomalies) + chiffres(t)
    + '<div class="grid2">' + graphique(t.mois) + clients(t.y, t.clients) + retards(t.retards)
    + aPayer(t.bientot) + stock(t.stock) + affaires(t.opps) + '</div>';
}

V.tableau = { t: 'Tableau de bord', r: vueTableau, menu: ['Pilotage', 1] };
