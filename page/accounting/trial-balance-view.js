// The trial balance: movements and balances per account, grouped by class; the same in six
// columns; and the auxiliary balances of clients and suppliers.

import { esc, fmt, fmtNonNul } from '../frame/values.js';
import { S } from '../frame/state.js';
import { act, corpsTable, exportBtn, options } from '../frame/toolkit.js';
import { agir } from '../frame/forms.js';
import { V, head, go } from '../frame/shell.js';
import { compteLib } from './chart.js';
import { balance, balanceParClasse } from './ledgers.js';
import { balanceSixColonnes, balanceAuxiliaire, sommeSix, COLONNES_SIX, AUXILIAIRES, SANS_TIERS } from './trial-balance.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

const debiteur = (r) => Math.max(r.s, 0);
const crediteur = (r) => Math.max(-r.s, 0);

const COLONNES_CSV = [
  { l: 'Compte', k: 'c' }, { l: 'Intitulé', f: (r) => compteLib(r.c) }, { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' },
  { l: 'Solde débiteur', x: debiteur }, { l: 'Solde créditeur', x: crediteur },
];

const cellules = (t) => [t.d, t.cr, t.sd, t.sc].map((x) => `<td class="n">${esc(fmt(x))}</td>`).join('');

// The period's bar, with the choice of the balance shown.
const PRESENTATIONS = [
  ['generale', 'Mouvements et soldes'], ['six', 'Six colonnes'], ['clients', 'Clients'], ['fournisseurs', 'Fournisseurs'],
];
const presentation = () => (PRESENTATIONS.some(([k]) => k === S.prefs.bV) ? S.prefs.bV : 'generale');

function barBalance() {
  const choisir = act(agir((el) => {
    S.prefs.bV = el.value;
  }));
  return barPeriode('pB', `<label>Présentation <select data-f="bV" data-c="${choisir}">${options(PRESENTATIONS, presentation())}</select></label>`);
}

// Rows that open the general ledger on their account and on this period.
function ouvreGrandLivre(p) {
  return act(agir((el) => {
    S.prefs.gC = el.dataset.compte;
    S.prefs.pG = { du: p.du, au: p.au };
  }, '', () => go('grandlivre')));
}

function vueQuatre() {
  const p = periode('pB');
  const rows = balance(p.du, p.au);
  const { groupes, total } = balanceParClasse(rows);
  const ouvrir = ouvreGrandLivre(p);
  const lignes = groupes.flatMap((g) => [
    ...g.rows.map((r) => `<tr class="k" tabindex="0" data-a="${ouvrir}" data-compte="${esc(r.c)}"><td>${esc(r.c)}</td><td>${esc(compteLib(r.c))}</td>`
      + [r.d, r.cr, debiteur(r), crediteur(r)].map((x) => `<td class="n">${esc(fmtNonNul(x))}</td>`).join('') + '</tr>'),
    `<tr class="t"><td colspan="2" data-l="">Total classe ${esc(g.classe)}</td>${cellules(g.tot)}</tr>`,
  ]);
  const entete = '<tr><th>Compte</th><th>Intitulé</th><th class="n">Débit</th><th class="n">Crédit</th><th class="n">Solde débiteur</th><th class="n">Solde créditeur</th></tr>';
  return head('Balance générale', 'Mouvements et soldes par compte', exportBtn('Balance', () => balance(periode('pB').du, periode('pB').au), COLONNES_CSV))
    + barBalance()
    + (rows.length
      ? corpsTable(entete, lignes, { pied: `<tfoot><tr><td colspan="2" data-l="">Total général</td>${cellules(total)}</tr></tfoot>` })
      : VIDE);
}

const VIDE = '<div class="empty">Aucun mouvement sur la période.</div>';

// The six amounts: each cell names its column, for the phone's layout of a two-row heading.
const LIBELLES_SIX = ['Ouverture débit', 'Ouverture crédit', 'Mouvements débit', 'Mouvements crédit', 'Clôture débit', 'Clôture crédit'];
const montantsSix = (r, vide) => COLONNES_SIX
  .map((k, i) => `<td class="n" data-l="${esc(LIBELLES_SIX[i])}">${esc(vide ? fmtNonNul(r[k]) : fmt(r[k]))}</td>`).join('');
const enteteSix = (premiere) => `<tr><th rowspan="2">${esc(premiere[0])}</th><th rowspan="2">${esc(premiere[1])}</th>`
  + '<th colspan="2" class="n">Soldes d\'ouverture</th><th colspan="2" class="n">Mouvements de la période</th><th colspan="2" class="n">Soldes de clôture</th></tr>'
  + `<tr>${'<th class="n">Débit</th><th class="n">Crédit</th>'.repeat(3)}</tr>`;
const totalSix = (l, t) => `<td colspan="2" data-l="">${esc(l)}</td>${montantsSix(t, false)}`;
const colonnesCsv = (premieres) => [...premieres, ...COLONNES_SIX.map((k, i) => ({ l: LIBELLES_SIX[i], k }))];

const COLONNES_CSV_SIX = colonnesCsv([{ l: 'Compte', k: 'c' }, { l: 'Intitulé', f: (r) => compteLib(r.c) }]);

function vueSix() {
  const p = periode('pB');
  const rows = balanceSixColonnes(p.du, p.au);
  const { groupes, total } = balanceParClasse(rows, sommeSix);
  const ouvrir = ouvreGrandLivre(p);
  const lignes = groupes.flatMap((g) => [
    ...g.rows.map((r) => `<tr class="k" tabindex="0" data-a="${ouvrir}" data-compte="${esc(r.c)}"><td>${esc(r.c)}</td><td>${esc(compteLib(r.c))}</td>${montantsSix(r, true)}</tr>`),
    `<tr class="t">${totalSix(`Total classe ${g.classe}`, g.tot)}</tr>`,
  ]);
  return head('Balance générale à six colonnes', "Soldes d'ouverture, mouvements de la période et soldes de clôture par compte",
    exportBtn('Balance six colonnes', () => balanceSixColonnes(periode('pB').du, periode('pB').au), COLONNES_CSV_SIX))
    + barBalance()
    + (rows.length ? corpsTable(enteteSix(['Compte', 'Intitulé']), lignes, { pied: `<tfoot><tr>${totalSix('Total général', total)}</tr></tfoot>` }) : VIDE);
}

const COLONNES_CSV_AUX = colonnesCsv([{ l: 'Code', k: 'code' }, { l: 'Tiers', k: 'nom' }]);

const AUX = {
  clients: { titre: 'Balance auxiliaire des clients', qui: 'client', fichier: 'Balance clients', total: 'Total clients' },
  fournisseurs: { titre: 'Balance auxiliaire des fournisseurs', qui: 'fournisseur', fichier: 'Balance fournisseurs', total: 'Total fournisseurs' },
};

function vueAuxiliaire(type) {
  const p = periode('pB');
  const { titre, qui, fichier, total } = AUX[type];
  const rows = balanceAuxiliaire(type, p.du, p.au);
  const lignes = rows.map((r) => `<tr${r.id ? '' : ' class="muted"'}><td>${esc(r.code)}</td><td class="libre">${esc(r.nom)}</td>${montantsSix(r, true)}</tr>`);
  const note = `<p class="muted">Le total reprend les comptes ${esc(AUXILIAIRES[type].racine)}… de la balance générale. « ${esc(SANS_TIERS)} » : `
    + 'les lignes de ces comptes qui ne viennent ni d\'une pièce ni du compte propre d\'un tiers.</p>';
  return head(titre, esc(`Soldes d'ouverture, mouvements de la période et soldes de clôture par ${qui}`),
    exportBtn(fichier, () => balanceAuxiliaire(type, periode('pB').du, periode('pB').au), COLONNES_CSV_AUX))
    + barBalance()
    + (rows.length
      ? corpsTable(enteteSix(['Code', 'Tiers']), lignes, { pied: `<tfoot><tr>${totalSix(total, sommeSix(rows))}</tr></tfoot>` }) + note
      : VIDE);
}

const VUES = { generale: vueQuatre, six: vueSix, clients: () => vueAuxiliaire('clients'), fournisseurs: () => vueAuxiliaire('fournisseurs') };
const vueBalance = () => VUES[presentation()]();

V.balance = { t: 'Balance', r: vueBalance, menu: ['Comptabilité', 6], periode: () => periodeTexte('pB') };
