// The income statement of a period and the balance sheet at a date, on screen and printed.

import { esc, fmt, dh, dfr, r2 } from '../frame/values.js';
import { S, SOC, save, exercice } from '../frame/state.js';
import { act, corpsTable, imprimer, pill } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { CPC, RESULTATS_CPC, calcCPC, calcBilan, equilibre } from './statements.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

const montant = (x, l = '', rouge = false) =>
  `<td class="n${rouge ? ' red' : ''}"${l ? ` data-l="${esc(l)}"` : ''}>${esc(fmt(x))}</td>`;

// A printed statement: its heading, the company's name, then its tables. The view is drawn
// again at every change, so what its button prints is what the screen shows.
const imprime = (titre, corps) => `<div class="doc etat"><h1>${esc(titre)}</h1><p>${esc(SOC()?.nom ?? '')}</p>${corps}</div>`;

const imprimerBtn = (fn) => `<button type="button" data-a="${act(() => imprimer(fn()))}">Imprimer</button>`;

// Each rubric's heading with its total, its rows that are not 0, and the results it closes.
function tableCPC(cpc) {
  const lignes = CPC.flatMap(({ k }) => {
    const r = cpc.R[k];
    return [
      `<tr class="rub"><td>${esc(k)} · ${esc(r.lib)}</td>${montant(r.t)}</tr>`,
      ...r.rows.filter((x) => x.v).map((x) => `<tr><td class="ind">${esc(x.l)}</td>${montant(x.v)}</tr>`),
      ...RESULTATS_CPC.filter((s) => s.apres === k)
        .map((s) => `<tr class="t"><td>${esc(s.l)}</td>${montant(cpc[s.v], '', cpc[s.v] < 0)}</tr>`),
    ];
  });
  return corpsTable('', lignes, { stack: false, cls: 'etat' });
}

function vueCPC() {
  const { du, au } = periode('pC');
  const table = tableCPC(calcCPC(du, au));
  return head('Compte de produits et charges (CPC)', esc(`Du ${dfr(du)} au ${dfr(au)}`),
    imprimerBtn(() => imprime(`CPC du ${dfr(du)} au ${dfr(au)}`, table)))
    + barPeriode('pC')
    + `<section class="card cpc">${table}</section>`;
}

const dateBilan = () => S.prefs.bilAu || exercice().au;

function tableActif(b) {
  const entete = '<tr><th></th><th class="n">Brut</th><th class="n">Amort. et prov.</th><th class="n">Net</th></tr>';
  const lignes = b.actif.flatMap((g) => [
    `<tr class="t"><td colspan="3" data-l="">${esc(g.l)}</td>${montant(g.t, 'Net')}</tr>`,
    ...g.items.map((x) => `<tr><td class="ind" data-l="">${esc(x.l)}</td>`
      + `${montant(x.v.brut, 'Brut')}${montant(x.v.am, 'Amort. et prov.')}${montant(x.v.net, 'Net')}</tr>`),
  ]);
  const pied = `<tfoot><tr><td colspan="3" data-l="">Total actif</td>${montant(b.tA, 'Net')}</tr></tfoot>`;
  return corpsTable(entete, lignes, { pied, cls: 'etat' });
}

function tablePassif(b) {
  const lignes = b.passif.flatMap((g) => [
    `<tr class="t"><td>${esc(g.l)}</td>${montant(g.t)}</tr>`,
    ...g.items.map((x) => `<tr><td class="ind">${esc(x.l)}</td>${montant(x.v)}</tr>`),
  ]);
  const pied = `<tfoot><tr><td>Total passif</td>${montant(b.tP)}</tr></tfoot>`;
  return corpsTable('<tr><th></th><th class="n">Montant</th></tr>', lignes, { pied, stack: false, cls: 'etat' });
}

// Cards on screen; on paper, plain blocks on the white page.
const blocsBilan = (b, carte) => {
  const section = carte ? '<section class="card">' : '<section>';
  return `<div class="bilan">${section}<h3>Actif</h3>${tableActif(b)}</section>${section}<h3>Passif</h3>${tablePassif(b)}</section></div>`;
};

const ecart = (b) => (equilibre(b) ? pill('Actif = Passif') : pill(`Écart actif/passif : ${dh(r2(b.tA - b.tP))}`, 'r'));

function vueBilan() {
  const au = dateBilan();
  const b = calcBilan(au);
  const changer = act((el) => {
    S.prefs.bilAu = el.value;
    save();
    route();
  });
  const titre = `Bilan au ${dfr(au)}`;
  return head(titre, 'Présentation simplifiée selon le modèle du CGNC', imprimerBtn(() => imprime(titre, blocsBilan(b, false))))
    + `<div class="bar"><label>Arrêté au <input type="date" value="${esc(au)}" data-f="bilAu" data-c="${changer}"></label>${ecart(b)}</div>`
    + blocsBilan(b, true);
}

V.cpc = { t: 'Compte de produits et charges', r: vueCPC, menu: ['Comptabilité', 8], periode: () => periodeTexte('pC') };
V.bilan = { t: 'Bilan', r: vueBilan, menu: ['Comptabilité', 7], periode: () => `au ${dfr(dateBilan())}` };
