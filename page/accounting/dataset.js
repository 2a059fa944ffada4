// What the books keep in each company's dataset: the chart, the entries and their counters,
// templates, lettering groups, sections, budgets and the history; and the books' view preferences.

import { dataset, reparation, preference, migration, revoirMigration, S, D } from '../frame/state.js';
import { estMap, texte, textes, nombre, drapeau, liste, listeAvecIds, table } from '../frame/shape.js';
import { num } from '../frame/values.js';
import { planBase } from './chart.js';

const ligne = (l, n) => {
  textes(l, ['docId', 'c', 'l', 'sec'], n);
  nombre(l, 'd', n);
  nombre(l, 'cr', n);
};
const lignes = liste('lignes d’écriture', ligne);

function ecriture(e, n) {
  textes(e, ['j', 'date', 'num', 'lib', 'piece', 'src'], n);
  // An entry without lines stays in the books, where the user sees it and can delete it.
  e.lignes = lignes(e.lignes, n);
}

dataset('comptes', { neuf: planBase, immuable: true, forme: liste('plan comptable', (a, n) => textes(a, ['c', 'l'], n)) });
dataset('ecr', { neuf: () => [], immuable: true, forme: listeAvecIds('écritures', ecriture) });
// A map of numbers: what is not a number is repaired.
const nombres = (nom, vide) => (v, n) => {
  const t = table(nom, vide)(v, n);
  for (const k of Object.keys(t ?? {})) nombre(t, k, n);
  return t;
};
dataset('seq', { neuf: () => ({}), forme: nombres('compteurs', true) });
dataset('sections', { neuf: () => [], forme: liste('sections', (s, n) => textes(s, ['id', 'nom'], n)) });
// The budgets by year, each a map from an account or account root to its planned amount; made
// by the budget view when it first shows a year.
dataset('budgets', {
  forme: (v, n) => {
    const t = table('budgets')(v, n);
    for (const y of Object.keys(t ?? {})) t[y] = nombres(`budget ${y}`, true)(t[y], n);
    return t;
  },
});
dataset('modeles', {
  forme: (v, n) => (v === undefined ? undefined : liste('modèles de saisie', (m, n2) => {
    textes(m, ['lib', 'j'], n2);
    m.lignes = lignes(m.lignes, n2);
  })(v, n)),
});
dataset('groupes', {
  forme: (v, n) => (v === undefined ? undefined : liste('groupes de lettrage', (g, n2) => {
    texte(g, 'code', n2);
    if (!Array.isArray(g.ids)) {
      if (g.ids !== undefined) n2.note('groupes de lettrage illisibles vidés', true);
      g.ids = [];
    }
    g.ids = g.ids.filter((k) => typeof k === 'string');
  })(v, n)),
});
dataset('historique', {
  immuable: true,
  forme: (v, n) => (v === undefined ? undefined : liste('historique', (h, n2) => textes(h, ['date', 'action', 'detail'], n2))(v, n)),
});

// No counter may give a number that an entry already holds: a stale counter (a hand edit, an
// older backup) is raised to the highest number of its journal and year.
reparation((d, n) => {
  let leve = false;
  for (const e of d.ecr) {
    const m = /^([A-Z]{2})-(\d{4})-(\d+)$/.exec(e.num);
    if (!m) continue;
    const cle = `E${m[1]}${m[2]}`;
    const k = Number(m[3]);
    if (!(d.seq[cle] >= k)) {
      d.seq[cle] = k;
      leve = true;
    }
  }
  if (leve) n.note('compteurs de numérotation remis au niveau des numéros existants');
});

const periode = (prefs, cle, n) => {
  const p = prefs[cle];
  if (p === undefined) return;
  if (!estMap(p)) {
    delete prefs[cle];
    n.note('préférences d’affichage illisibles remises à zéro');
    return;
  }
  texte(p, 'du', n);
  texte(p, 'au', n);
};
for (const cle of ['pE', 'pG', 'pB', 'pC', 'pA']) preference(cle, periode);
for (const cle of ['jE', 'jQuery', 'gC', 'pq', 'matchC']) preference(cle, texte);
preference('gNL', drapeau);
preference('bilAu', texte);

// One value of the dataset put in shape by a field's helper; absent, or null, it stays so.
const seul = (forme) => (v, n) => {
  if (v === undefined || v === null) return v;
  const r = { v };
  forme(r, 'v', n);
  return r.v;
};
// The VAT credit the company started with, the start of the last period settled from the VAT
// view, the period it shows and the credit carried into each period.
dataset('creditInitial', { forme: seul(nombre) });
dataset('creditDate', { forme: seul(texte) });
dataset('perTVA', { forme: seul(periode) });
dataset('reportsTVA', { forme: nombres('reports de TVA') });

// The VAT credit that earlier releases kept for all companies moves into the only one.
migration((prefs) => {
  if (S.companies.length === 1) {
    const d = D();
    if (d.creditInitial === undefined || d.creditInitial === null) d.creditInitial = num(prefs.creditTVA);
  } else if (prefs.creditTVA != null) revoirMigration();
});
