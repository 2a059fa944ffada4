// The general ledger: one card per account with its lines and running balance.

import { esc, fmt, fmtNonNul, dfr, r2 } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import { act, corpsTable, exportBtn } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { compteLib } from './chart.js';
import { grandLivre } from './ledgers.js';
import { lettrage } from './lettering.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

// Long tables align their amount columns by position (see the style sheet): a class on every
// cell would double the time the browser takes to read them.
const COLS = '<colgroup><col style="width:7em"><col style="width:3.5em"><col style="width:9.5em"><col><col style="width:8.5em"><col style="width:8.5em"><col style="width:9em"><col style="width:4.5em"></colgroup>';
const ENTETE = '<tr><th>Date</th><th>Jnl</th><th>N°</th><th>Libellé</th><th class="n">Débit</th><th class="n">Crédit</th><th class="n">Solde</th><th>Lettre</th></tr>';

const lettreDe = (lettres, l) => lettres.get(`${l.eid}:${l.li}`) ?? '';
const lignes = (lettres) => grandLivre({ ...periode('pG'), compte: S.prefs.gC, nonLettres: S.prefs.gNL }, lettres);

// Consecutive lines of one account, in ledger order.
function parCompte(rows) {
  const cartes = [];
  for (const l of rows) {
    if (cartes.at(-1)?.c !== l.c) cartes.push({ c: l.c, rows: [] });
    cartes.at(-1).rows.push(l);
  }
  return cartes;
}

// An account's card. Its running balance starts at 0 with the period and is rounded at each line.
function carte({ c, rows }, lettres) {
  let solde = 0;
  let d = 0;
  let cr = 0;
  const html = rows.map((l) => {
    solde = r2(solde + l.d - l.cr);
    d += l.d;
    cr += l.cr;
    return `<tr><td>${esc(dfr(l.date))}</td><td>${esc(l.j)}</td><td>${esc(l.num)}</td><td>${esc(l.lib)}</td><td>${esc(fmtNonNul(l.d))}</td>`
      + `<td>${esc(fmtNonNul(l.cr))}</td><td>${esc(fmt(solde))}</td><td>${esc(lettreDe(lettres, l))}</td></tr>`;
  });
  const pied = `<tfoot><tr><td data-l="">Total</td><td></td><td></td><td></td><td>${esc(fmt(d))}</td><td>${esc(fmt(cr))}</td><td>${esc(fmt(solde))}</td><td></td></tr></tfoot>`;
  return `<section class="card gl" style="contain-intrinsic-size:auto ${rows.length * 38 + 120}px"><h3>${esc(c)} · ${esc(compteLib(c))}</h3>`
    + `${corpsTable(ENTETE, html, { pied, bloc: 120, colgroup: COLS, cls: 'glt' })}</section>`;
}

const COLONNES_CSV = [
  { l: 'Compte', k: 'c' }, { l: 'Date', k: 'date' }, { l: 'Journal', k: 'j' }, { l: 'N°', k: 'num' }, { l: 'Libellé', k: 'lib' },
  { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' }, { l: 'Lettre', k: 'lettre' },
];
// The exported lines carry their letter.
const lignesCsv = () => {
  const lettres = lettrage();
  return lignes(lettres).map((l) => ({ ...l, lettre: lettreDe(lettres, l) }));
};

function vueGrandLivre() {
  const lettres = lettrage();
  const rows = lignes(lettres);
  const compte = act((el) => { S.prefs.gC = el.value.trim(); save(); route(); });
  const nonLettres = act((el) => { S.prefs.gNL = el.checked; save(); route(); });
  const filtres = `<input class="large" placeholder="Compte ou début (ex. 3421, 6)" aria-label="Compte" value="${esc(S.prefs.gC ?? '')}" data-c="${compte}">`
    + `<label><input type="checkbox" data-c="${nonLettres}"${S.prefs.gNL ? ' checked' : ''}> Tiers non lettrés seulement</label>`;
  return head('Grand livre', 'Détail des mouvements par compte', exportBtn('Grand livre', lignesCsv, COLONNES_CSV))
    + barPeriode('pG', filtres)
    + (rows.length ? parCompte(rows).map((k) => carte(k, lettres)).join('') : '<div class="empty">Aucun mouvement.</div>');
}

V.grandlivre = { t: 'Grand livre', r: vueGrandLivre, menu: ['Comptabilité', 2], periode: () => periodeTexte('pG') };
