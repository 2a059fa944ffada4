// The income statement of a period and the balance sheet at a date, worked out from the balance
// rows at each display, in the layout of the Moroccan chart's model: accounts are chosen by
// number prefixes.

import { r2, cents } from '../frame/values.js';
import { D } from '../frame/state.js';
import { balance, soldePref, origine } from './ledgers.js';

// A rubric of products (sign +1) or charges (sign −1); each row a label and its prefixes. A
// subtotal row (`st`) adds rows already counted and stays out of the rubric's total.
const rubrique = (k, l, signe, rows) => ({ k, l, signe, rows: rows.map((r) => (Array.isArray(r) ? { l: r[0], p: r.slice(1) } : r)) });
const CHIFFRE_AFFAIRES = { l: "Chiffre d'affaires", p: ['711', '712'], st: true };

export const CPC = [
  rubrique('I', "Produits d'exploitation", 1, [
    ["Ventes de marchandises (en l'état)", '711'],
    ['Ventes de biens et services produits', '712'],
    CHIFFRE_AFFAIRES,
    ['Variation de stocks de produits', '713'],
    ["Immobilisations produites par l'entreprise pour elle-même", '714'],
    ["Subventions d'exploitation", '716'],
    ["Autres produits d'exploitation", '718'],
    ["Reprises d'exploitation : transferts de charges", '719'],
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
    ['Produits des titres de participation et autres titres immobilisés', '732'],
    ['Gains de change', '733'],
    ['Intérêts et autres produits financiers', '738'],
    ['Reprises financières : transferts de charges', '739'],
  ]),
  rubrique('V', 'Charges financières', -1, [
    ["Charges d'intérêts", '631'],
    ['Pertes de change', '633'],
    ['Autres charges financières', '638'],
    ['Dotations financières', '639'],
  ]),
  rubrique('VIII', 'Produits non courants', 1, [
    ["Produits des cessions d'immobilisations", '751'],
    ["Subventions d'équilibre", '756'],
    ["Reprises sur subventions d'investissement", '757'],
    ['Autres produits non courants', '758'],
    ['Reprises non courantes : transferts de charges', '759'],
  ]),
  rubrique('IX', 'Charges non courantes', -1, [
    ["Valeurs nettes d'amortissements des immobilisations cédées", '651'],
    ['Subventions accordées', '656'],
    ['Autres charges non courantes', '658'],
    ['Dotations non courantes aux amortissements et aux provisions', '659'],
  ]),
  rubrique('XII', 'Impôts sur les résultats', -1, [
    ['Impôts sur les bénéfices', '670'],
  ]),
];

// The intermediate results: the field of the statement that holds each one, and the rubric
// after which it is shown. XIV to XVI check the others: XVI is XIII worked out another way.
export const RESULTATS_CPC = [
  { k: 'III', l: "III · Résultat d'exploitation (I − II)", v: 'ex', apres: 'II' },
  { k: 'VI', l: 'VI · Résultat financier (IV − V)', v: 'fi', apres: 'V' },
  { k: 'VII', l: 'VII · Résultat courant (III + VI)', v: 'co', apres: 'V' },
  { k: 'X', l: 'X · Résultat non courant (VIII − IX)', v: 'nc', apres: 'IX' },
  { k: 'XI', l: 'XI · Résultat avant impôts (VII + X)', v: 'av', apres: 'IX' },
  { k: 'XIII', l: 'XIII · Résultat net (XI − XII)', v: 'net', apres: 'XII' },
  { k: 'XIV', l: 'XIV · Total des produits (I + IV + VIII)', v: 'tp', apres: 'XII' },
  { k: 'XV', l: 'XV · Total des charges (II + V + IX + XII)', v: 'tc', apres: 'XII' },
  { k: 'XVI', l: 'XVI · Résultat net (total des produits − total des charges)', v: 'rn', apres: 'XII' },
];

const somme = (xs) => r2(xs.reduce((s, x) => s + x, 0));

// The closing entries are left out, so that a closed year still shows its products and charges.
export function calcCPC(du, au) {
  const rows = balance(du, au, true);
  const R = {};
  for (const { k, l, signe, rows: lignes } of CPC) {
    // A products row reads a credit balance as positive, a charges row a debit balance.
    const vals = lignes.map((x) => ({ l: x.l, v: r2(-signe * soldePref(rows, x.p)), ...(x.st ? { st: true } : {}) }));
    R[k] = { lib: l, rows: vals, t: somme(vals.filter((x) => !x.st).map((x) => x.v)) };
  }
  const ex = r2(R.I.t - R.II.t);
  const fi = r2(R.IV.t - R.V.t);
  const co = r2(ex + fi);
  const nc = r2(R.VIII.t - R.IX.t);
  const av = r2(co + nc);
  const tp = somme([R.I.t, R.IV.t, R.VIII.t]);
  const tc = somme([R.II.t, R.V.t, R.IX.t, R.XII.t]);
  return { R, ex, fi, co, nc, av, net: r2(av - R.XII.t), tp, tc, rn: r2(tp - tc) };
}

// The balance sheet: each side in masses (with the label of their total), each mass in rubrics,
// each rubric in items. An item names the prefixes of its accounts and, for assets, those of
// their depreciation and provisions. A rubric given as an item has no other item. Every account
// goes to the item of its longest prefix, so that 1119 leaves 111 and 2834 leaves 283; a
// rubric's root on one of its items takes the sub-accounts the chart does not define.
const poste = (l, p, am = []) => ({ l, p, am });
const masse = (l, total, rubriques) => ({
  l,
  total,
  rubriques: rubriques.map(([rl, items, am, totalRubrique]) => (Array.isArray(items[0])
    ? { l: rl, total: totalRubrique, items: items.map(([il, p, pa]) => poste(il, p, pa)) }
    : { l: rl, seul: true, items: [poste(rl, items, am)] })),
});

const ACTIF = [
  masse('Actif immobilisé', 'Total I (A+B+C+D+E)', [
    ['Immobilisations en non-valeurs (A)', [
      ['Frais préliminaires', ['211', '21'], ['2811', '281']],
      ['Charges à répartir sur plusieurs exercices', ['212'], ['2812']],
      ['Primes de remboursement des obligations', ['213'], ['2813']],
    ]],
    ['Immobilisations incorporelles (B)', [
      ['Immobilisations en recherche et développement', ['221'], ['2821', '2921']],
      ['Brevets, marques, droits et valeurs similaires', ['222'], ['2822', '2922']],
      ['Fonds commercial', ['223'], ['2823', '2923']],
      ['Autres immobilisations incorporelles', ['228', '22'], ['2828', '2928', '282', '292']],
    ]],
    ['Immobilisations corporelles (C)', [
      ['Terrains', ['231'], ['2831', '2931']],
      ['Constructions', ['232'], ['2832', '2932']],
      ['Installations techniques, matériel et outillage', ['233'], ['2833', '2933']],
      ['Matériel de transport', ['234'], ['2834', '2934']],
      ['Mobilier, matériel de bureau et aménagements divers', ['235'], ['2835', '2935']],
      ['Autres immobilisations corporelles', ['238', '23'], ['2838', '2938', '283', '293']],
      ['Immobilisations corporelles en cours', ['239'], ['2939']],
    ]],
    ['Immobilisations financières (D)', [
      ['Prêts immobilisés', ['241'], ['2941']],
      ['Autres créances financières', ['248', '24'], ['2948', '294']],
      ['Titres de participation', ['251'], ['2951']],
      ['Autres titres immobilisés', ['258', '25'], ['2958', '295']],
    ]],
    ['Écarts de conversion - actif (E)', [
      ['Diminution des créances immobilisées', ['271', '27']],
      ['Augmentation des dettes de financement', ['272']],
    ]],
  ]),
  masse('Actif circulant', 'Total II (F+G+H+I)', [
    ['Stocks (F)', [
      ['Marchandises', ['311', '31'], ['3911', '391']],
      ['Matières et fournitures consommables', ['312'], ['3912']],
      ['Produits en cours', ['313'], ['3913']],
      ['Produits intermédiaires et produits résiduels', ['314'], ['3914']],
      ['Produits finis', ['315'], ['3915']],
    ]],
    ["Créances de l'actif circulant (G)", [
      ['Fournisseurs débiteurs, avances et acomptes', ['341'], ['3941']],
      ['Clients et comptes rattachés', ['342'], ['3942']],
      ['Personnel', ['343'], ['3943']],
      ['État', ['345'], ['3945']],
      ["Comptes d'associés", ['346'], ['3946']],
      ['Autres débiteurs', ['348', '34'], ['3948', '394']],
      ['Comptes de régularisation actif', ['349']],
    ]],
    ['Titres et valeurs de placement (H)', ['35'], ['395']],
    ['Écarts de conversion - actif (éléments circulants) (I)', ['37']],
  ]),
  masse('Trésorerie - actif', 'Total III', [
    ['', [
      ['Chèques et valeurs à encaisser', ['511']],
      ['Banques, T.G. et C.P. débiteurs', ['514'], ['59']],
      ["Caisses, régies d'avances et accréditifs", ['516']],
    ]],
  ]),
];

const RESULTAT_EXERCICE = "Résultat net de l'exercice";
const PASSIF = [
  masse('Financement permanent', 'Total I (A+B+C+D+E)', [
    ['Capitaux propres', [
      ['Capital social ou personnel', ['111']],
      ['Moins : actionnaires, capital souscrit non appelé', ['1119']],
      ["Prime d'émission, de fusion, d'apport", ['112']],
      ['Écarts de réévaluation', ['113']],
      ['Réserve légale', ['114']],
      ['Autres réserves', ['115']],
      ['Report à nouveau', ['116']],
      ["Résultats nets en instance d'affectation", ['118']],
      [RESULTAT_EXERCICE, ['119']],
    ], [], 'Total des capitaux propres (A)'],
    ['Capitaux propres assimilés (B)', [
      ["Subventions d'investissement", ['131', '13']],
      ['Provisions réglementées', ['135']],
    ]],
    ['Dettes de financement (C)', [
      ['Emprunts obligataires', ['141']],
      ['Autres dettes de financement', ['148', '14']],
    ]],
    ['Provisions durables pour risques et charges (D)', [
      ['Provisions pour risques', ['151', '15']],
      ['Provisions pour charges', ['155']],
    ]],
    ['Écarts de conversion - passif (E)', [
      ['Augmentation des créances immobilisées', ['171', '17']],
      ['Diminution des dettes de financement', ['172']],
    ]],
  ]),
  masse('Passif circulant', 'Total II (F+G+H)', [
    ['Dettes du passif circulant (F)', [
      ['Fournisseurs et comptes rattachés', ['441']],
      ['Clients créditeurs, avances et acomptes', ['442']],
      ['Personnel', ['443']],
      ['Organismes sociaux', ['444']],
      ['État', ['445']],
      ["Comptes d'associés", ['446']],
      ['Autres créanciers', ['448', '44']],
      ['Comptes de régularisation passif', ['449']],
    ]],
    ['Autres provisions pour risques et charges (G)', ['45']],
    ['Écarts de conversion - passif (éléments circulants) (H)', ['47']],
  ]),
  masse('Trésorerie - passif', 'Total III', [
    ['', [
      ["Crédits d'escompte", ['552']],
      ['Crédits de trésorerie', ['553']],
      ['Banques (soldes créditeurs)', ['554']],
    ]],
  ]),
];

// A third party's or a bank's account whose balance runs the other way is not netted with the
// others of its item: it goes, whole, to the item of the other side that the model keeps for
// it, account number by account number as the books hold them (a third party's own auxiliary
// account alone). Pairs of an asset item and a liability item.
const INVERSES = [
  ['Fournisseurs débiteurs, avances et acomptes', 'Fournisseurs et comptes rattachés'],
  ['Clients et comptes rattachés', 'Clients créditeurs, avances et acomptes'],
  ['Personnel', 'Personnel'],
  ['État', 'État'],
  ["Comptes d'associés", "Comptes d'associés"],
  ['Autres débiteurs', 'Autres créanciers'],
  ['Comptes de régularisation actif', 'Comptes de régularisation passif'],
  ['Banques, T.G. et C.P. débiteurs', 'Banques (soldes créditeurs)'],
];
// The model has no debit item for the social bodies: one that owes the company is a debtor.
const ORGANISMES_DEBITEURS = ['Autres débiteurs', 'Organismes sociaux'];

const postesDe = (cote) => cote.flatMap((m) => m.rubriques.flatMap((r) => r.items));
const parLibelle = (cote) => new Map(postesDe(cote).map((x) => [x.l, x]));
const ACTIFS = parLibelle(ACTIF);
const PASSIFS = parLibelle(PASSIF);
for (const [a, p] of INVERSES) {
  ACTIFS.get(a).inverse = PASSIFS.get(p);
  PASSIFS.get(p).inverse = ACTIFS.get(a);
}
PASSIFS.get(ORGANISMES_DEBITEURS[1]).inverse = ACTIFS.get(ORGANISMES_DEBITEURS[0]);

// Each prefix of the layout: the item it belongs to, and whether it names a gross asset ('brut'),
// its depreciation ('am') or a liability ('passif').
const PREFIXES = [
  ...postesDe(ACTIF).flatMap((x) => [...x.p.map((p) => [p, x, 'brut']), ...x.am.map((p) => [p, x, 'am'])]),
  ...postesDe(PASSIF).flatMap((x) => x.p.map((p) => [p, x, 'passif'])),
];

// Where an account's balance goes: its item, and the column; null when no item holds it.
export function placeBilan(c, s) {
  let trouve = null;
  for (const x of PREFIXES) if (c.startsWith(x[0]) && !(trouve && trouve[0].length >= x[0].length)) trouve = x;
  if (!trouve) return null;
  const [, x, role] = trouve;
  if (role === 'brut' && s < 0 && x.inverse) return { l: x.inverse.l, role: 'passif' };
  if (role === 'passif' && s > 0 && x.inverse) return { l: x.inverse.l, role: 'brut' };
  return { l: x.l, role };
}

const net = (brut, am) => ({ brut, am, net: r2(brut - am) });
const totalActif = (vs) => net(somme(vs.map((v) => v.brut)), somme(vs.map((v) => v.am)));

// Each side's masses with their rubrics and items, and each level's total.
function cote(layout, valeur, total) {
  return layout.map((m) => {
    const rubriques = m.rubriques.map((r) => {
      const items = r.items.map((x) => ({ l: x.l, v: valeur(x) }));
      return { l: r.l, ...(r.seul ? { seul: true } : {}), ...(r.total ? { total: r.total } : {}), items, t: total(items.map((x) => x.v)) };
    });
    return { l: m.l, total: m.total, rubriques, t: total(rubriques.map((r) => r.t)) };
  });
}

// The balances since the latest opening entry, closing entries included. An account that falls
// in no item (class 8, a class 1 account beginning with 16) makes the two totals differ; `hors`
// lists them.
export function calcBilan(au) {
  const rows = balance(origine(au), au);
  // The products minus the charges that no closing entry has moved yet.
  const res = r2(-soldePref(rows, ['6', '7']));
  const sommes = { brut: new Map(), am: new Map(), passif: new Map() };
  const hors = [];
  for (const r of rows) {
    if (/^[67]/.test(r.c)) continue;
    const place = placeBilan(r.c, r.s);
    if (!place) {
      if (cents(r.s)) hors.push(r.c);
      continue;
    }
    const m = sommes[place.role];
    m.set(place.l, (m.get(place.l) ?? 0) + r.s);
  }
  const lire = (role, x) => r2(sommes[role].get(x.l) ?? 0);
  const actif = cote(ACTIF, (x) => net(lire('brut', x), r2(-lire('am', x))), totalActif);
  const passif = cote(PASSIF, (x) => r2(-lire('passif', x) + (x.l === RESULTAT_EXERCICE ? res : 0)), somme);
  return {
    actif,
    passif,
    tA: somme(actif.map((m) => m.t.net)),
    tP: somme(passif.map((m) => m.t)),
    res,
    hors,
  };
}

// Both totals are rounded to the centime: a gap of one centime is a gap.
export const equilibre = (b) => cents(b.tA) === cents(b.tP);

// The fiscal year before the one of `date`, when the books hold entries dated in it: the year
// the statements show beside their own as "Exercice précédent".
export function exercicePrecedent(date) {
  const y = Number(String(date).slice(0, 4)) - 1;
  const du = `${y}-01-01`;
  const au = `${y}-12-31`;
  return (D().ecr ?? []).some((e) => e.date >= du && e.date <= au) ? { du, au } : null;
}

// The same day one year before: the previous year's income statement covers the same months.
export const unAnAvant = (date) => `${Number(String(date).slice(0, 4)) - 1}${String(date).slice(4)}`;

// An item of 0 in every column, in both years, is left out; masses and rubrics always show.
const nonNul = (x) => [x.p ?? 0, ...(typeof x.v === 'number' ? [x.v] : [x.v.brut, x.v.am])].some((m) => cents(m));

// The rows of one side of the balance sheet as its table shows them, each with its kind
// ('masse', 'rub', 'poste', 'sous' for the total of the equity, 'total' or 'general'), its
// label, its amount `v` (for assets gross, depreciation and net) and, given the previous year's
// sheet, that year's amount `p` (for assets the net).
export function lignesBilan(b, bp, cote) {
  const montant = cote === 'actif' ? (v) => v.net : (v) => v;
  const ligne = (k, l, v, vp) => ({ k, l, v, p: vp === undefined ? undefined : montant(vp) });
  const masses = b[cote];
  const lignes = masses.flatMap((m, i) => {
    const mp = bp?.[cote][i];
    return [
      { k: 'masse', l: m.l },
      ...m.rubriques.flatMap((r, j) => {
        const rp = mp?.rubriques[j];
        const postes = r.seul ? [] : r.items.map((x, n) => ligne('poste', x.l, x.v, rp?.items[n].v)).filter(nonNul);
        if (r.total) return [{ k: 'rub', l: r.l }, ...postes, ligne('sous', r.total, r.t, rp?.t)];
        return [...(r.l ? [ligne('rub', r.l, r.t, rp?.t)] : []), ...postes];
      }),
      ligne('total', m.total, m.t, mp?.t),
    ];
  });
  const t = cote === 'actif' ? 'tA' : 'tP';
  const general = { k: 'general', l: 'Total général (I+II+III)', v: b[t], p: bp ? bp[t] : undefined };
  return [...lignes, general];
}

// The rows of the income statement as its table shows them: each rubric's heading with its
// total ('rub'), its rows that are not 0 in either year ('poste', 'st' for a subtotal), and the
// results it closes ('res').
export function lignesCPC(cpc, cpcp) {
  return CPC.flatMap(({ k }) => {
    const r = cpc.R[k];
    const rp = cpcp?.R[k];
    return [
      { k: 'rub', l: `${k} · ${r.lib}`, v: r.t, p: rp?.t },
      ...r.rows.map((x, i) => ({ k: x.st ? 'st' : 'poste', l: x.l, v: x.v, p: rp?.rows[i].v }))
        .filter((x) => cents(x.v) || cents(x.p ?? 0)),
      ...RESULTATS_CPC.filter((s) => s.apres === k).map((s) => ({ k: 'res', l: s.l, v: cpc[s.v], p: cpcp?.[s.v] })),
    ];
  });
}
