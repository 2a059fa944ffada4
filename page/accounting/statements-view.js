// The income statement of a period and the balance sheet at a date, on screen, printed and
// exported, each beside the previous year once the books hold one.

import { esc, fmt, dh, dfr, r2 } from '../frame/values.js';
import { S, SOC, exercice } from '../frame/state.js';
import { act, corpsTable, imprimer, pill, exportBtn } from '../frame/toolkit.js';
import { agir } from '../frame/forms.js';
import { V, head } from '../frame/shell.js';
import {
  calcCPC, calcBilan, equilibre, exercicePrecedent, unAnAvant, lignesBilan, lignesCPC,
} from './statements.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

const PRECEDENT = 'Exercice précédent';

const montant = (x, l = '', rouge = false) =>
  `<td class="n${rouge ? ' red' : ''}"${l ? ` data-l="${esc(l)}"` : ''}>${esc(fmt(x))}</td>`;

// A printed statement: its heading, the company's name, then its tables. The view is drawn
// again at every change, so what its button prints is what the screen shows.
const imprime = (titre, corps) => `<div class="doc etat"><h1>${esc(titre)}</h1><p>${esc(SOC()?.nom ?? '')}</p>${corps}</div>`;

const imprimerBtn = (fn) => `<button type="button" data-a="${act(() => imprimer(fn()))}">Imprimer</button>`;

// The class of a row of each kind: headings of masses and rubrics, items and a rubric's
// subtotal indented under them, totals and results ruled off.
const CLASSE = { masse: 'masse', rub: 'rub', poste: 'ind', st: 'ind st', sous: 't', total: 't', res: 't' };
const tr = (x) => `<tr class="${CLASSE[x.k]}">`;
// On a phone the assets' cells are stacked under their column's name: the item's has none.
const libelle = (x, pile = false) => `<td${pile ? ' data-l=""' : ''}>${esc(x.l)}</td>`;

// With the previous year beside it, a statement's cells are stacked under their column's name
// on a phone, as the assets' always are.
function tableCPC(cpc, cpcp) {
  const pile = Boolean(cpcp);
  const lignes = lignesCPC(cpc, cpcp).map((x) => {
    const rouge = x.k === 'res';
    return `${tr(x)}${libelle(x, pile)}${montant(x.v, pile ? 'Exercice' : '', rouge && x.v < 0)}`
      + `${pile ? montant(x.p, PRECEDENT, rouge && x.p < 0) : ''}</tr>`;
  });
  const entete = pile ? `<tr><th></th><th class="n">Exercice</th><th class="n">${PRECEDENT}</th></tr>` : '';
  return corpsTable(entete, lignes, { stack: pile, cls: 'etat' });
}

const colonnes = (precedent, cols) => (precedent ? [...cols, { l: PRECEDENT, k: 'p' }] : cols);

function vueCPC() {
  const { du, au } = periode('pC');
  const cpc = calcCPC(du, au);
  const cpcp = exercicePrecedent(au) ? calcCPC(unAnAvant(du), unAnAvant(au)) : null;
  const table = tableCPC(cpc, cpcp);
  const csv = colonnes(cpcp, [{ l: 'Poste', k: 'l' }, { l: 'Exercice', k: 'v' }]);
  return head('Compte de produits et charges (CPC)', esc(`Du ${dfr(du)} au ${dfr(au)}`),
    exportBtn('Compte de produits et charges', () => lignesCPC(cpc, cpcp), csv)
    + imprimerBtn(() => imprime(`CPC du ${dfr(du)} au ${dfr(au)}`, table)))
    + barPeriode('pC')
    + `<section class="card cpc">${table}</section>`;
}

const dateBilan = () => S.prefs.bilAu || exercice().au;

// A heading of a mass, or of a rubric without amounts, spans the whole row.
const enTete = (x, n) => `${tr(x)}<td colspan="${n}" data-l="">${esc(x.l)}</td></tr>`;

function tableActif(b, bp) {
  const n = bp ? 5 : 4;
  const entete = `<tr><th></th><th class="n">Brut</th><th class="n">Amort. et prov.</th><th class="n">Net</th>${bp ? `<th class="n">${PRECEDENT}</th>` : ''}</tr>`;
  const ligne = (x) => (x.v === undefined ? enTete(x, n) : `${tr(x)}${libelle(x, true)}`
    + `${montant(x.v.brut, 'Brut')}${montant(x.v.am, 'Amort. et prov.')}${montant(x.v.net, 'Net')}${bp ? montant(x.p, PRECEDENT) : ''}</tr>`);
  const lignes = lignesBilan(b, bp, 'actif');
  const general = lignes.pop();
  const pied = `<tfoot><tr><td colspan="3" data-l="">${esc(general.l)}</td>${montant(general.v, 'Net')}${bp ? montant(general.p, PRECEDENT) : ''}</tr></tfoot>`;
  return corpsTable(entete, lignes.map(ligne), { pied, cls: 'etat' });
}

function tablePassif(b, bp) {
  const pile = Boolean(bp);
  const n = pile ? 3 : 2;
  const entete = `<tr><th></th><th class="n">Exercice</th>${pile ? `<th class="n">${PRECEDENT}</th>` : ''}</tr>`;
  const valeurs = (x) => `${montant(x.v, pile ? 'Exercice' : '')}${pile ? montant(x.p, PRECEDENT) : ''}`;
  const ligne = (x) => (x.v === undefined ? enTete(x, n) : `${tr(x)}${libelle(x, pile)}${valeurs(x)}</tr>`);
  const lignes = lignesBilan(b, bp, 'passif');
  const general = lignes.pop();
  const pied = `<tfoot><tr>${libelle(general, pile)}${valeurs(general)}</tr></tfoot>`;
  return corpsTable(entete, lignes.map(ligne), { pied, stack: pile, cls: 'etat' });
}

// Cards on screen; on paper, plain blocks on the white page.
const blocsBilan = (b, bp, carte) => {
  const section = carte ? '<section class="card">' : '<section>';
  return `<div class="bilan">${section}<h3>Actif</h3>${tableActif(b, bp)}</section>`
    + `${section}<h3>Passif</h3>${tablePassif(b, bp)}</section></div>`;
};

// The file holds both sides, one under the other; a liability's amount is in the net column.
function csvBilan(b, bp) {
  const plat = (cote) => lignesBilan(b, bp, cote).map((x) => (typeof x.v === 'number'
    ? { l: x.l, net: x.v, p: x.p } : { l: x.l, ...x.v, p: x.p }));
  return [{ l: 'Actif' }, ...plat('actif'), { l: 'Passif' }, ...plat('passif')];
}
const COLONNES_BILAN = [{ l: 'Poste', k: 'l' }, { l: 'Brut', k: 'brut' }, { l: 'Amort. et prov.', k: 'am' }, { l: 'Net', k: 'net' }];

const ecart = (b) => (equilibre(b) ? pill('Actif = Passif') : pill(`Écart actif/passif : ${dh(r2(b.tA - b.tP))}`, 'r'));
const hors = (b) => (b.hors.length ? ` <span class="muted">Comptes hors des rubriques du bilan : ${esc(b.hors.join(', '))}.</span>` : '');

function vueBilan() {
  const au = dateBilan();
  const b = calcBilan(au);
  const prec = exercicePrecedent(au);
  const bp = prec ? calcBilan(prec.au) : null;
  const changer = act(agir((el) => {
    S.prefs.bilAu = el.value;
  }));
  const titre = `Bilan au ${dfr(au)}`;
  return head(titre, 'Présentation selon le modèle du CGNC',
    exportBtn('Bilan', () => csvBilan(b, bp), colonnes(bp, COLONNES_BILAN))
    + imprimerBtn(() => imprime(titre, blocsBilan(b, bp, false))))
    + `<div class="bar"><label>Arrêté au <input type="date" value="${esc(au)}" data-f="bilAu" data-c="${changer}"></label>${ecart(b)}${hors(b)}</div>`
    + blocsBilan(b, bp, true);
}

V.cpc = { t: 'Compte de produits et charges', r: vueCPC, menu: ['Comptabilité', 8], periode: () => periodeTexte('pC') };
V.bilan = { t: 'Bilan', r: vueBilan, menu: ['Comptabilité', 7], periode: () => `au ${dfr(dateBilan())}` };
