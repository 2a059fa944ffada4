// The management balances of a period (the table of how the result is formed, from the sales
// margin to the net result) and the self-financing capacity worked out from the net result.

import { r2 } from '../frame/values.js';
import { balance, soldePref, lignesEcr } from './ledgers.js';

// Each line of the tables: its number, its sign in the table, its label and how its value is
// read. A line of accounts `p` reads a products' credit balance, or a charges' debit balance,
// as positive; `sauf` are sub-accounts left out of it.
const produits = (n, signe, l, p, sauf = []) => ({ n, signe, l, p, sauf, sens: -1 });
const charges = (n, signe, l, p, sauf = []) => ({ n, signe, l, p, sauf, sens: 1 });
const solde = (n, signe, l, k) => ({ n, signe, l, k, solde: true });

// The libellé of the gross operating balance follows its sign.
export const EBE = "Excédent brut d'exploitation (EBE)";
export const IBE = "Insuffisance brute d'exploitation (IBE)";

export const TFR = [
  produits('1', '', "Ventes de marchandises (en l'état)", ['711']),
  charges('2', '−', 'Achats revendus de marchandises', ['611']),
  solde('I', '=', "Marge brute sur ventes en l'état", 'marge'),
  solde('II', '+', "Production de l'exercice (3 + 4 + 5)", 'production'),
  produits('3', '', 'Ventes de biens et services produits', ['712']),
  produits('4', '', 'Variation de stocks de produits', ['713']),
  produits('5', '', "Immobilisations produites par l'entreprise pour elle-même", ['714']),
  solde('III', '−', "Consommations de l'exercice (6 + 7)", 'consommation'),
  charges('6', '', 'Achats consommés de matières et fournitures', ['612']),
  charges('7', '', 'Autres charges externes', ['613', '614']),
  solde('IV', '=', 'Valeur ajoutée (I + II − III)', 'va'),
  produits('8', '+', "Subventions d'exploitation", ['716']),
  charges('9', '−', 'Impôts et taxes', ['616']),
  charges('10', '−', 'Charges de personnel', ['617']),
  solde('V', '=', EBE, 'ebe'),
  produits('11', '+', "Autres produits d'exploitation", ['718']),
  charges('12', '−', "Autres charges d'exploitation", ['618']),
  produits('13', '+', "Reprises d'exploitation ; transferts de charges", ['719']),
  charges('14', '−', "Dotations d'exploitation", ['619']),
  solde('VI', '=', "Résultat d'exploitation", 'exploitation'),
  solde('VII', '±', 'Résultat financier', 'financier'),
  solde('VIII', '=', 'Résultat courant', 'courant'),
  solde('IX', '±', 'Résultat non courant', 'nonCourant'),
  charges('15', '−', 'Impôts sur les résultats', ['67']),
  solde('X', '=', "Résultat net de l'exercice", 'net'),
];

// The capacity leaves out the allowances and write-backs of current assets, current liabilities
// and treasury, which are to be paid or cashed like any other charge or product, and the
// transfers of charges, which only move a charge; the write-backs of investment subsidies count
// with the non-current ones.
export const CAF = [
  solde('1', '', "Résultat net de l'exercice", 'net'),
  charges('2', '+', "Dotations d'exploitation", ['619'], ['6196']),
  charges('3', '+', 'Dotations financières', ['639'], ['6394', '6396']),
  charges('4', '+', 'Dotations non courantes', ['659'], ['6596']),
  produits('5', '−', "Reprises d'exploitation", ['719'], ['7196', '7197']),
  produits('6', '−', 'Reprises financières', ['739'], ['7394', '7396', '7397']),
  produits('7', '−', 'Reprises non courantes', ['759', '757'], ['7596', '7597']),
  produits('8', '−', "Produits des cessions d'immobilisations", ['751']),
  charges('9', '+', "Valeurs nettes d'amortissements des immobilisations cédées", ['651']),
  solde('I', '=', "Capacité d'autofinancement (CAF)", 'caf'),
  solde('10', '−', 'Distributions de bénéfices', 'distributions'),
  solde('II', '=', 'Autofinancement', 'autofinancement'),
];

// The dividends the company decided in the period: what was credited to the shareholders'
// dividend account, the balances carried forward by the opening entries left out.
function distributions(du, au) {
  let s = 0;
  for (const l of lignesEcr({ du, au, sansClot: true })) if (l.j !== 'AN' && l.c.startsWith('4465')) s += l.cr - l.d;
  return r2(s);
}

// The closing entries are left out, as in the income statement, so that a closed year still
// shows its balances. Gives both tables as lines {n, signe, l, v, solde} and the balances by name.
export function calcESG(du, au) {
  const rows = balance(du, au, true);
  const lire = (x) => r2(x.sens * (soldePref(rows, x.p) - soldePref(rows, x.sauf)));
  const v = (p) => r2(-soldePref(rows, p));
  const postes = new Map([...TFR, ...CAF].filter((x) => !x.solde).map((x) => [x, lire(x)]));
  const de = (table, n) => postes.get(table.find((x) => x.n === n));
  const t = (n) => de(TFR, n);
  const s = {};
  s.marge = r2(t('1') - t('2'));
  s.production = r2(t('3') + t('4') + t('5'));
  s.consommation = r2(t('6') + t('7'));
  s.va = r2(s.marge + s.production - s.consommation);
  s.ebe = r2(s.va + t('8') - t('9') - t('10'));
  s.exploitation = r2(s.ebe + t('11') - t('12') + t('13') - t('14'));
  s.financier = v(['73', '63']);
  s.courant = r2(s.exploitation + s.financier);
  s.nonCourant = v(['75', '65']);
  s.net = r2(s.courant + s.nonCourant - t('15'));
  const c = (n) => de(CAF, n);
  s.caf = r2(s.net + c('2') + c('3') + c('4') - c('5') - c('6') - c('7') - c('8') + c('9'));
  s.distributions = distributions(du, au);
  s.autofinancement = r2(s.caf - s.distributions);
  const lignes = (table) => table.map((x) => ({
    n: x.n, signe: x.signe, solde: Boolean(x.solde),
    l: x.k === 'ebe' && s.ebe < 0 ? IBE : x.l,
    v: x.solde ? s[x.k] : postes.get(x),
  }));
  return { tfr: lignes(TFR), caf: lignes(CAF), soldes: s };
}
