// The income statement of a period and the balance sheet at a date, worked out from the balance
// rows at each display: accounts are chosen by number prefixes in a fixed layout.

import { r2, cents } from '../frame/values.js';
import { balance, soldePref, origine } from './ledgers.js';

// A rubric of products (sign +1) or charges (sign −1); each row a label and its prefixes.
const rubrique = (k, l, signe, rows) => ({ k, l, signe, rows: rows.map(([lib, ...p]) => ({ l: lib, p })) });

export const CPC = [
  rubrique('I', "Produits d'exploitation", 1, [
    ["Ventes de marchandises (en l'état)", '711'],
    ['Ventes de biens et services produits', '712'],
    ['Variation de stocks de produits', '713'],
    ["Immobilisations produites par l'entreprise pour elle-même", '714'],
    ["Subventions d'exploitation", '716'],
    ["Autres produits d'exploitation", '718'],
    ["Reprises d'exploitation ; transferts de charges", '719'],
  ]),
  rubrique('II', "Charges d'exploitation", -1, [
    ['Achats revendus de marchandises', '611'],
    ['Achats consommés de matières et fournitures', '612'],
    ['Autres charges externes', '613', '614'],
    ['Impôts et taxes', '616'],
    ['Charges de personnel', '617'],
    ["Autres charges d'exploitation", '618'],
    ["Dotations d'exploitation", '619'],
  ]),
  rubrique('IV', 'Produits financiers', 1, [
    ['Produits des titres de participation', '732'],
    ['Gains de change', '733'],
    ['Intérêts et autres produits financiers', '738'],
    ['Reprises financières', '739'],
  ]),
  rubrique('V', 'Charges financières', -1, [
    ["Charges d'intérêts", '631'],
    ['Pertes de change', '633'],
    ['Autres charges financières', '638'],
    ['Dotations financières', '639'],
  ]),
  rubrique('VIII', 'Produits non courants', 1, [
    ["Produits des cessions d'immobilisations", '751'],
    ['Autres produits non courants', '758'],
    ['Reprises non courantes', '759'],
  ]),
  rubrique('IX', 'Charges non courantes', -1, [
    ["Valeurs nettes d'amortissements des immobilisations cédées", '651'],
    ['Autres charges non courantes', '658'],
    ['Dotations non courantes', '659'],
  ]),
  rubrique('XII', 'Impôts sur les résultats', -1, [
    ['Impôts sur les bénéfices', '670'],
  ]),
];

// The intermediate results: the field of the statement that holds each one, and the rubric
// after which it is shown.
export const RESULTATS_CPC = [
  { k: 'III', l: "III · Résultat d'exploitation (I − II)", v: 'ex', apres: 'II' },
  { k: 'VI', l: 'VI · Résultat financier (IV − V)', v: 'fi', apres: 'V' },
  { k: 'VII', l: 'VII · Résultat courant (III + VI)', v: 'co', apres: 'V' },
  { k: 'X', l: 'X · Résultat non courant (VIII − IX)', v: 'nc', apres: 'IX' },
  { k: 'XI', l: 'XI · Résultat avant impôts (VII + X)', v: 'av', apres: 'IX' },
  { k: 'XIII', l: 'XIII · Résultat net (XI − XII)', v: 'net', apres: 'XII' },
];

// The closing entries are left out, so that a closed year still shows its products and charges.
export function calcCPC(du, au) {
  const rows = balance(du, au, true);
  const R = {};
  for (const { k, l, signe, rows: lignes } of CPC) {
    // A products row reads a credit balance as positive, a charges row a debit balance.
    const vals = lignes.map((x) => ({ l: x.l, v: r2(-signe * soldePref(rows, x.p)) }));
    R[k] = { lib: l, rows: vals, t: r2(vals.reduce((s, x) => s + x.v, 0)) };
  }
  const ex = r2(R.I.t - R.II.t);
  const fi = r2(R.IV.t - R.V.t);
  const co = r2(ex + fi);
  const nc = r2(R.VIII.t - R.IX.t);
  const av = r2(co + nc);
  return { R, ex, fi, co, nc, av, net: r2(av - R.XII.t) };
}

// Assets: each item's asset prefixes, then its depreciation and provision prefixes.
const ACTIF = [
  ['Actif immobilisé', [
    ['Immobilisations en non-valeurs', ['21'], ['281']],
    ['Immobilisations incorporelles', ['22'], ['282']],
    ['Immobilisations corporelles', ['23'], ['283']],
    ['Immobilisations financières', ['24', '25'], ['292', '293', '294', '295']],
  ]],
  ['Actif circulant', [
    ['Stocks', ['31'], ['391']],
    ["Créances de l'actif circulant", ['34'], ['394']],
    ['Titres et valeurs de placement', ['35'], ['395']],
  ]],
  ['Trésorerie actif', [
    ['Banques, trésorerie générale et chèques postaux', ['514'], []],
    ['Caisses', ['516'], []],
    ['Chèques et valeurs à encaisser', ['511'], []],
  ]],
];

const RESULTAT_EXERCICE = "Résultat net de l'exercice";
const PASSIF = [
  ['Financement permanent', [
    ['Capital social ou personnel', ['111']],
    ['Réserves', ['114', '115']],
    ['Report à nouveau', ['116']],
    ["Résultats nets en instance d'affectation", ['118']],
    [RESULTAT_EXERCICE, ['119']],
    ['Capitaux propres assimilés', ['13']],
    ['Dettes de financement', ['14']],
    ['Provisions durables pour risques et charges', ['15']],
  ]],
  ['Passif circulant', [
    ['Fournisseurs et comptes rattachés', ['441']],
    ['Clients créditeurs, avances et acomptes', ['442']],
    ['Personnel', ['443']],
    ['Organismes sociaux', ['444']],
    ['État', ['445']],
    ["Comptes d'associés", ['446']],
    ['Autres créanciers', ['447', '448']],
    ['Comptes de régularisation passif', ['449']],
  ]],
  ['Trésorerie passif', [
    ["Crédits d'escompte et de trésorerie", ['552', '553']],
    ['Banques (soldes créditeurs)', ['554']],
  ]],
];

const somme = (xs) => r2(xs.reduce((s, x) => s + x, 0));

// The balances since the latest opening entry, closing entries included. An account that falls
// in no item (class 8, a class 2 account beginning with 26) makes the two totals differ.
export function calcBilan(au) {
  const rows = balance(origine(au), au);
  // The products minus the charges that no closing entry has moved yet.
  const res = r2(-soldePref(rows, ['6', '7']));
  const actif = ACTIF.map(([l, items]) => {
    const lignes = items.map(([li, p, pa]) => {
      const brut = soldePref(rows, p);
      const am = r2(-soldePref(rows, pa));
      return { l: li, v: { brut, am, net: r2(brut - am) } };
    });
    return { l, items: lignes, t: somme(lignes.map((x) => x.v.net)) };
  });
  const passif = PASSIF.map(([l, items]) => {
    const lignes = items.map(([li, p]) => ({ l: li, v: r2(-soldePref(rows, p) + (li === RESULTAT_EXERCICE ? res : 0)) }));
    return { l, items: lignes, t: somme(lignes.map((x) => x.v)) };
  });
  return {
    actif,
    passif,
    tA: somme(actif.flatMap((g) => g.items.map((x) => x.v.net))),
    tP: somme(passif.flatMap((g) => g.items.map((x) => x.v))),
    res,
  };
}

// Both totals are rounded to the centime: a gap of one centime is a gap.
export const equilibre = (b) => cents(b.tA) === cents(b.tP);
