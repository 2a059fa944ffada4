// The management balances of a period and the self-financing capacity, on screen, printed and
// exported.

import { esc, fmt, dfr } from '../frame/values.js';
import { SOC } from '../frame/state.js';
import { act, corpsTable, imprimer, exportBtn } from '../frame/toolkit.js';
import { V, head } from '../frame/shell.js';
import { calcESG } from './management-balances.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

const CLE = 'pS';

// A balance in bold, in red when negative; a line of accounts under it, its sign before it.
const ligne = (x) => `<tr${x.solde ? ' class="t"' : ''}><td>${esc(x.n)}</td><td>${esc(x.signe)}</td>`
  + `<td${x.solde ? '' : ' class="ind"'}>${esc(x.l)}</td><td class="n${x.solde && x.v < 0 ? ' red' : ''}">${esc(fmt(x.v))}</td></tr>`;

const tableau = (lignes) => corpsTable('', lignes.map(ligne), { stack: false, cls: 'etat' });

const TITRE_TFR = 'Tableau de formation des résultats (TFR)';
const TITRE_CAF = "Capacité d'autofinancement (CAF) · Autofinancement";
const NOTE = 'Dotations et reprises hors actif et passif circulants et trésorerie (6196, 6394, 6396, 6596, 7196, 7394, 7396, 7596) '
  + 'et hors transferts de charges (7197, 7397, 7597) ; reprises non courantes avec les reprises sur subventions d\'investissement (757).';

const blocs = (esg, carte) => {
  const section = carte ? '<section class="card cpc">' : '<section>';
  return `${section}<h3>${esc(TITRE_TFR)}</h3>${tableau(esg.tfr)}</section>`
    + `${section}<h3>${esc(TITRE_CAF)}</h3>${tableau(esg.caf)}<p class="muted">${esc(NOTE)}</p></section>`;
};

const imprime = (titre, esg) => `<div class="doc etat"><h1>${esc(titre)}</h1><p>${esc(SOC()?.nom ?? '')}</p>${blocs(esg, false)}</div>`;

// No column of signs: a spreadsheet would read "=" and "+" as the start of a formula.
const COLONNES_CSV = [{ l: 'Tableau', k: 't' }, { l: 'N°', k: 'n' }, { l: 'Libellé', k: 'l' }, { l: 'Montant', k: 'v' }];
const lignesCsv = () => {
  const { du, au } = periode(CLE);
  const esg = calcESG(du, au);
  return [...esg.tfr.map((x) => ({ ...x, t: 'TFR' })), ...esg.caf.map((x) => ({ ...x, t: 'CAF' }))];
};

function vueSoldes() {
  const { du, au } = periode(CLE);
  const esg = calcESG(du, au);
  const titre = `Soldes de gestion du ${dfr(du)} au ${dfr(au)}`;
  const imprimerBtn = `<button type="button" data-a="${act(() => imprimer(imprime(titre, esg)))}">Imprimer</button>`;
  return head('État des soldes de gestion (ESG)', esc(`Du ${dfr(du)} au ${dfr(au)}`),
    imprimerBtn + exportBtn('Soldes de gestion', lignesCsv, COLONNES_CSV))
    + barPeriode(CLE)
    + blocs(esg, true);
}

V.soldes = { t: 'Soldes de gestion', r: vueSoldes, menu: ['Comptabilité', 8.5], periode: () => periodeTexte(CLE) };
