// The trial balance: movements and balances per account, grouped by class.

import { esc, fmt, fmtNonNul } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import { act, corpsTable, exportBtn } from '../frame/toolkit.js';
import { V, head, go } from '../frame/shell.js';
import { compteLib } from './chart.js';
import { balance, balanceParClasse } from './ledgers.js';
import { periode, periodeTexte } from './period.js';
import { barPeriode } from './period-view.js';

const debiteur = (r) => Math.max(r.s, 0);
const crediteur = (r) => Math.max(-r.s, 0);

const COLONNES_CSV = [
  { l: 'Compte', k: 'c' }, { l: 'Intitulé', f: (r) => compteLib(r.c) }, { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' },
  { l: 'Solde débiteur', x: debiteur }, { l: 'Solde créditeur', x: crediteur },
];

const cellules = (t) => [t.d, t.cr, t.sd, t.sc].map((x) => `<td class="n">${esc(fmt(x))}</td>`).join('');

function vueBalance() {
  const p = periode('pB');
  const rows = balance(p.du, p.au);
  const { groupes, total } = balanceParClasse(rows);
  const ouvrir = act((el) => {
    S.prefs.gC = el.dataset.compte;
    S.prefs.pG = { du: p.du, au: p.au };
    save();
    go('grandlivre');
  });
  const lignes = groupes.flatMap((g) => [
    ...g.rows.map((r) => `<tr class="k" tabindex="0" data-a="${ouvrir}" data-compte="${esc(r.c)}"><td>${esc(r.c)}</td><td>${esc(compteLib(r.c))}</td>`
      + [r.d, r.cr, debiteur(r), crediteur(r)].map((x) => `<td class="n">${esc(fmtNonNul(x))}</td>`).join('') + '</tr>'),
    `<tr class="t"><td colspan="2" data-l="">Total classe ${esc(g.classe)}</td>${cellules(g.tot)}</tr>`,
  ]);
  const entete = '<tr><th>Compte</th><th>Intitulé</th><th class="n">Débit</th><th class="n">Crédit</th><th class="n">Solde débiteur</th><th class="n">Solde créditeur</th></tr>';
  return head('Balance générale', 'Mouvements et soldes par compte', exportBtn('Balance', () => balance(periode('pB').du, periode('pB').au), COLONNES_CSV))
    + barPeriode('pB')
    + (rows.length
      ? corpsTable(entete, lignes, { pied: `<tfoot><tr><td colspan="2" data-l="">Total général</td>${cellules(total)}</tr></tfoot>` })
      : '<div class="empty">Aucun mouvement sur la période.</div>');
}

V.balance = { t: 'Balance', r: vueBalance, menu: ['Comptabilité', 6], periode: () => periodeTexte('pB') };
