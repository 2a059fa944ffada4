// The application state and its one local-storage key: the only module that touches storage.

import { uid, today, num } from './values.js';
import { planBase } from '../accounting/chart.js';
import { etatDeDepart } from './sample.js';
import { fiscal } from '../tax/corporate-tax.js';

export const KEY = 'varnokcompta.v1';
export const CONFLIT = 'Dossier modifié ailleurs. Exportez vos modifications puis rechargez avant de continuer.';
export const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';

export let S;
// The stored text as this page last read or wrote it; null when nothing was stored.
export let dernierEtat = null;
export let saveWarn = false;
// Set when an unreadable stored text could not be copied aside: saving would destroy it.
let proteger = false;
let injected;

// A failed save: the action's changes stay in memory so that the user can export them.
export class ErreurSauvegarde extends Error {}

// Tests hand in their own storage; the page uses the browser's.
export function useStorage(storage) {
  injected = storage;
}
const storage = () => injected ?? globalThis.localStorage;

export const D = () => S.data[S.cur];
export const SOC = () => S.companies.find((c) => c.id === S.cur);

export function exercice() {
  const y = Number(SOC()?.exercice) || Number(today().slice(0, 4));
  return { y, du: `${y}-01-01`, au: `${y}-12-31` };
}

export function nouvelEtat() {
  S = { v: 1, cur: '', companies: [], data: {}, demo: false, prefs: {} };
}

function datasetVide() {
  const liste = () => [];
  return {
    comptes: planBase(), tiers: liste(), articles: liste(), docs: liste(), ecr: liste(), mvts: liste(),
    banques: [
      { id: uid(), nom: 'Banque principale', c: '5141', rib: '' },
      { id: uid(), nom: 'Caisse', c: '5161', rib: '' },
    ],
    releves: liste(), sal: liste(), bull: liste(), conges: liste(), immos: liste(), frais: liste(),
    opp: liste(), noms: liste(), ofs: liste(), sections: liste(), seq: {},
  };
}

export function societeVide(nom) {
  const id = uid();
  S.companies.push({
    id, nom: nom || 'Nouvelle société', forme: 'SARL', capital: 100000,
    ice: '', if_: '', rc: '', patente: '', cnss: '', adresse: '', ville: '', tel: '', email: '', rib: '', banque: '',
    exercice: Number(today().slice(0, 4)), regime: 'encaissement', periodicite: 'mensuelle',
    mentions: 'Pénalités de retard : taux légal en vigueur (loi 69-21 sur les délais de paiement).',
    logo: '', delai: 60,
  });
  S.data[id] = datasetVide();
  return id;
}

const isMap = (x) => x !== null && typeof x === 'object' && !Array.isArray(x);

function lire(text) {
  try {
    const s = JSON.parse(text);
    const usable = isMap(s) && s.v && Array.isArray(s.companies) && s.companies.length > 0;
    return usable ? s : null;
  } catch {
    return null;
  }
}

// An unreadable stored text is kept under a key of its own before anything replaces it.
function mettreDeCote(text) {
  try {
    storage().setItem(`${KEY}.illisible.${new Date().toISOString()}`, text);
  } catch {
    proteger = true;
  }
}

function reparer() {
  if (!isMap(S.data)) S.data = {};
  if (!isMap(S.data[S.cur]) || !S.companies.some((c) => c.id === S.cur)) S.cur = S.companies[0].id;
  // A company without its dataset would break every view: it gets an empty one.
  for (const c of S.companies) if (!isMap(S.data[c.id])) S.data[c.id] = datasetVide();
  if (!isMap(S.prefs)) S.prefs = {};
}

// Settings that earlier releases shared between all companies move into the company they belong to.
function migrer() {
  const { creditTVA, is } = S.prefs;
  if (S.companies.length === 1) {
    const d = D();
    if (d.creditInitial === undefined || d.creditInitial === null) d.creditInitial = num(creditTVA);
    if (is != null) Object.assign(fiscal(exercice().y), is, { confirm: false });
  } else if (creditTVA != null || is != null) {
    for (const c of S.companies) S.data[c.id].revoirMigration = true;
  }
  S.ma21 = true;
}

export function load() {
  let text = null;
  try {
    text = storage().getItem(KEY);
  } catch {
    text = null;
  }
  dernierEtat = text;
  proteger = false;
  S = text === null ? null : lire(text);
  const neuf = !S;
  if (neuf) {
    if (text) mettreDeCote(text);
    etatDeDepart();
  }
  reparer();
  if (S.ma21 !== true) migrer();
  // Stored after the repairs, so that the stored text is exactly what the page holds.
  if (neuf) save(true);
}

export function save(silent) {
  let message = INDISPONIBLE;
  try {
    const text = JSON.stringify(S);
    if (storage().getItem(KEY) !== dernierEtat) message = CONFLIT;
    else if (!proteger) {
      storage().setItem(KEY, text);
      dernierEtat = text;
      saveWarn = false;
      return;
    }
  } catch {
    message = INDISPONIBLE;
  }
  saveWarn = true;
  if (!silent) throw new ErreurSauvegarde(message);
}
