// What the global search reads, in the order it lists it: third parties, articles, documents,
// employees, each opened by its own form or view. Stored values may be of any type: every text
// searched is made a text first.

import { dh } from './frame/values.js';
import { D } from './frame/state.js';
import { go } from './frame/shell.js';
import { sourceRecherche } from './frame/search.js';
import { typeDe, totaux, tiersOf } from './sales/documents.js';
import { editTiers } from './sales/tiers-view.js';
import { editArticle } from './stock/articles-view.js';
import { editSal } from './payroll/employees-view.js';

const texte = (...vs) => vs.map((v) => String(v ?? '')).join(' ');

sourceRecherche(1, {
  liste: () => D().tiers ?? [],
  texte: (t) => texte(t.nom, t.code, t.ice),
  libelle: (t) => `${t.type} · ${t.nom}`,
  ouvrir: (t) => editTiers(String(t.type), t),
});

sourceRecherche(2, {
  liste: () => D().articles ?? [],
  texte: (a) => texte(a.nom, a.ref),
  libelle: (a) => `Article · ${texte(a.ref, a.nom)}`,
  ouvrir: editArticle,
});

sourceRecherche(3, {
  liste: () => D().docs ?? [],
  texte: (d) => texte(d.num, d.ref, tiersOf(d.tiers).nom),
  libelle: (d) => [typeDe(d)?.l ?? d.type, d.num, tiersOf(d.tiers).nom, dh(totaux(d).ttc)].join(' · '),
  ouvrir: (d) => go('doc', d.id),
});

sourceRecherche(4, {
  liste: () => D().sal ?? [],
  texte: (s) => texte(s.nom),
  libelle: (s) => `Salarié · ${s.nom}`,
  ouvrir: editSal,
});
