// The view "Trésorerie prévisionnelle": three tiles, the weekly balances as a bar chart and as
// a table. Read only: it registers no handler.

import { esc, fmt, dh, dfr } from '../frame/values.js';
import { table } from '../frame/toolkit.js';
import { V, head } from '../frame/shell.js';
import { previsionnel } from './forecast.js';

const negatif = (x) => x < 0;
const rouge = (x) => (negatif(x) ? ' class="red"' : '');

function tuile(titre, figure, note = '', o = {}) {
  return `<div class="kpi${o.haut ? ' big' : ''}"><span>${esc(titre)}</span>`
    + `<b${o.signe ? rouge(figure) : ''}>${esc(dh(figure))}</b>${note ? `<small>${esc(note)}</small>` : ''}</div>`;
}

// A week without any negative balance highlights the low point.
const tuiles = (p) => '<div class="kpis trois">'
  + tuile("Trésorerie aujourd'hui", p.ouverture)
  + tuile('Point bas sur 12 semaines', p.pointBas, '', { signe: true, haut: !negatif(p.pointBas) })
  + tuile('Salaires nets par mois (estimation)', p.paie.net, `+ CNSS et IR le 10 : ${fmt(p.paie.social)}`)
  + '</div>';

const jourMois = (d) => dfr(d).slice(0, 5);
// Thousands rounded half toward the greater, as Math.round does: -2.5 gives -2.
const milliers = (x) => `${Math.round(x / 1000)}k`;

function graphique(semaines) {
  const echelle = Math.max(1, ...semaines.map((s) => Math.abs(s.solde)));
  const barres = semaines.map((s) => `<div title="${esc(`${dfr(s.au)} : ${dh(s.solde)}`)}"><span>${esc(milliers(s.solde))}</span>`
    + `<i${negatif(s.solde) ? ' class="neg"' : ''} style="--h:${(Math.abs(s.solde) / echelle).toFixed(4)}"></i>`
    + `<span>${esc(jourMois(s.du))}</span></div>`).join('');
  return '<div class="card"><h3>Solde prévu en fin de semaine</h3>'
    + `<div class="chart sem" role="img" aria-label="Solde prévu en fin de semaine">${barres}</div></div>`;
}

const COLONNES = [
  { l: 'Semaine', f: (s) => `${dfr(s.du)} – ${dfr(s.au)}` },
  { l: 'Encaissements', n: 1, f: (s) => fmt(s.encaissements) },
  { l: 'Fournisseurs', n: 1, f: (s) => fmt(s.fournisseurs) },
  { l: 'Paie et charges', n: 1, f: (s) => fmt(s.paie) },
  { l: 'Solde', n: 1, h: (s) => `<span${rouge(s.solde)}>${esc(fmt(s.solde))}</span>` },
];

function vuePrevisionnel() {
  const p = previsionnel();
  return head('Trésorerie prévisionnelle', '12 semaines, à partir des échéances des factures et de la paie')
    + tuiles(p) + graphique(p.semaines) + table(COLONNES, p.semaines)
    + '<p class="muted">La première semaine inclut les factures déjà échues et non réglées.</p>';
}

V.previsionnel = { t: 'Trésorerie prévisionnelle', r: vuePrevisionnel, menu: ['Trésorerie', 3] };
