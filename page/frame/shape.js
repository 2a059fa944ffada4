// Putting stored data in shape. The stored text comes from anywhere: another release, a hand
// edit, a backup, any local page sharing this origin's storage. Each helper fixes one field or
// one list in place and tells the notebook what it changed; `perte` marks a change that drops
// something the text held.

import { numSaisi, uid } from './values.js';

export const estMap = (x) => x !== null && typeof x === 'object' && !Array.isArray(x);

// A stored or read text's value, or undefined when it is not JSON: a reader never throws on it.
export function lireJson(texte) {
  try {
    return JSON.parse(texte);
  } catch {
    return undefined;
  }
}

// What the repairs of one load changed, counted by kind.
export function carnet() {
  const kinds = new Map();
  return {
    note(quoi, perte = false) {
      const k = kinds.get(quoi) ?? { quoi, n: 0, perte };
      k.n += 1;
      k.perte ||= perte;
      kinds.set(quoi, k);
    },
    liste: () => [...kinds.values()],
    perte: () => [...kinds.values()].some((k) => k.perte),
  };
}

// A text field. A number becomes its text; any other value that is not a text is emptied.
// An absent field stays absent, or takes `defaut` when one is given.
export function texte(r, k, n, defaut) {
  const v = r[k];
  if (typeof v === 'string') return;
  if (v === undefined) {
    if (defaut !== undefined) r[k] = defaut;
  } else if (typeof v === 'number' && Number.isFinite(v)) {
    r[k] = String(v);
    n.note('champs numériques lus comme textes');
  } else {
    r[k] = defaut ?? '';
    n.note('champs de texte illisibles vidés', true);
  }
}

// Several text fields of one record, each empty when absent.
export const textes = (r, cles, n) => {
  for (const k of cles) texte(r, k, n, '');
};

// An amount or any other number. A text that reads in full as a number is taken as that
// number; anything else becomes 0. An absent number is 0.
export function nombre(r, k, n) {
  const v = r[k];
  if (typeof v === 'number' && Number.isFinite(v)) return;
  if (v === undefined) {
    r[k] = 0;
    return;
  }
  const lu = typeof v === 'string' ? numSaisi(v) : NaN;
  if (Number.isFinite(lu)) {
    r[k] = lu;
    n.note('nombres enregistrés en texte, lus comme nombres');
  } else {
    r[k] = 0;
    n.note('nombres illisibles remis à 0', true);
  }
}

// A flag: anything but true is false.
export function drapeau(r, k, n) {
  const v = r[k];
  if (v === undefined || typeof v === 'boolean') return;
  r[k] = v === true;
  n.note('cases à cocher illisibles décochées', true);
}

// A list of records: absent, it is empty; a value that is not a list is replaced by an empty
// one, and elements that are not records are dropped. `element` shapes each record in place.
export function liste(nom, element = () => {}) {
  return (v, n) => {
    if (v === undefined) return [];
    if (!Array.isArray(v)) {
      n.note(`liste « ${nom} » illisible, remplacée par une liste vide`, true);
      return [];
    }
    const gardes = v.filter(estMap);
    if (gardes.length < v.length) {
      for (let i = gardes.length; i < v.length; i++) n.note(`éléments illisibles écartés de la liste « ${nom} »`, true);
    }
    for (const r of gardes) element(r, n);
    return gardes;
  };
}

// A map; absent, it stays absent unless `vide` says it starts empty.
export function table(nom, vide = false) {
  return (v, n) => {
    if (v === undefined) return vide ? {} : undefined;
    if (estMap(v)) return v;
    n.note(`table « ${nom} » illisible, remplacée par une table vide`, true);
    return {};
  };
}

// The stored record a screen stands for: the very record when it is still in the list, else
// (once an action was put back, or replaced the record) the one with its identifier, which no
// other record holds; nothing when it is gone. `ref` is a record or an identifier.
export const recordDe = (liste, ref) => (liste.includes(ref) ? ref
  : liste.find((x) => x.id === (typeof ref === 'string' ? ref : ref?.id)));

// Records whose `id` another record already holds get a fresh one: every lookup by `id` then
// finds the record that was meant.
export function idsUniques(records, n, fresh) {
  const vus = new Set();
  for (const r of records) {
    if (typeof r.id === 'number' && Number.isFinite(r.id)) r.id = String(r.id);
    if (typeof r.id !== 'string' || r.id === '' || vus.has(r.id)) {
      r.id = fresh();
      n.note('identifiants absents ou en double renouvelés');
    }
    vus.add(r.id);
  }
}

// A list of records looked up by their `id`, which therefore is unique.
export const listeAvecIds = (nom, element) => (v, n) => {
  const l = liste(nom, element)(v, n);
  idsUniques(l, n, uid);
  return l;
};
