// The application state and its one local-storage key: the only module that touches storage.
// The frame knows the state, the companies and their settings; every subsystem registers what
// it keeps in a company's dataset (its value in a new company, how a stored value is put in
// shape, the migration of older settings), and the page's entry wires them in.

import { uid, today, numSaisi } from './values.js';
import { estMap, carnet, texte, nombre, drapeau, liste, idsUniques } from './shape.js';
import { emballer, empreinte } from './packing.js';
import { cleDe, valeurDe, nommeur, racine, estRacine, nomsDe, lirePartie, assembler } from './stored-form.js';
import {
  enteteDe, memeVerrou, scellerRacine, ouvrirRacine, scellerPartie, ouvrirPartie, scellerCopie, ouvrirCopie, nommerPour,
} from './lock.js';

export const KEY = 'varnokcompta.v1';
// The keys of the chunks of the stored state, and of the stored texts set aside.
export const PARTIE = `${KEY}.p.`;
const DE_COTE = `${KEY}.illisible.`;
// The format of the state in memory and in backups; a stored state of a later format opens
// read-only. The storage holds it in chunks under a root of its own format.
export const VERSION = 1;
export const CONFLIT = 'Dossier modifié ailleurs. Exportez vos modifications puis rechargez avant de continuer.';
export const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';
export const VERSION_RECENTE = "Données d'une version plus récente de Varnok Compta : consultation seule, rien n'est enregistré.";

export let S;
// The stored text as this page last read or wrote it; null when nothing was stored.
export let dernierEtat = null;
// The same root in clear: a locked root is sealed anew, with a fresh nonce, at each write, so
// that only its text in clear tells whether it changed.
let racineClaire = null;
// The lock of the books, opened: the key lives here, in memory only. Null for books in clear.
export let verrou = null;
export let saveWarn = false;
// What the start had to do with the stored text, for the banner; null when nothing.
export let alerte = null;
// Set while the stored text holds something this page would lose by saving over it.
let proteger = false;
let lectureSeule = false;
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

// --- What the subsystems register ---------------------------------------------------------

const CLES = new Map();
const ENSEMBLES = [];
const PREFS = new Map();
const MIGRATIONS = [];
let depart;

// One key of every company's dataset: `neuf()` is its value in a new company (none: the key
// is added when first needed), `forme(valeur, carnet)` gives the stored value in shape,
// absent values included. A list of `immuable` records is one whose subsystem adds, removes
// and replaces records but never changes one in place.
export function dataset(cle, { neuf, forme, immuable = false }) {
  CLES.set(cle, { neuf, forme, immuable });
}
// A repair that needs several keys of a dataset at once, run after the keys are in shape.
export const reparation = (fn) => ENSEMBLES.push(fn);
// A view preference: `forme(prefs, cle, carnet)` puts the stored value in shape.
export const preference = (cle, forme) => PREFS.set(cle, forme);
// Runs once on a state stored by an earlier release, after it is in shape.
export const migration = (fn) => MIGRATIONS.push(fn);
// The state a first start opens on.
export function demarrerAvec(fn) {
  depart = fn;
}
// The state a first start opens on, in place of the whole state.
export function etatDeDepart() {
  exigeLaMain();
  depart();
}

// Marks every company for review of settings that an earlier release shared between them.
export function revoirMigration() {
  for (const c of S.companies) S.data[c.id].revoirMigration = true;
}

// --- Companies ----------------------------------------------------------------------------

export function nouvelEtat() {
  S = { v: VERSION, cur: '', companies: [], data: {}, demo: false, prefs: {} };
}

function datasetVide() {
  const d = {};
  for (const [cle, { neuf }] of CLES) {
    const v = neuf?.();
    if (v !== undefined) d[cle] = v;
  }
  return d;
}

// A single empty company, "Ma société", in place of the whole state.
export function repartirDeZero() {
  exigeLaMain();
  nouvelEtat();
  S.cur = societeVide('Ma société');
}

export function societeVide(nom) {
  exigeLaMain();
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

// --- Loading ------------------------------------------------------------------------------

const TEXTES_SOCIETE = ['nom', 'forme', 'ice', 'if_', 'rc', 'patente', 'cnss', 'adresse', 'ville', 'tel', 'email',
  'rib', 'banque', 'regime', 'periodicite', 'mentions', 'logo', 'cloture'];
const NOMBRES_SOCIETE = ['capital', 'exercice', 'delai'];

function formeSociete(soc, n) {
  for (const k of TEXTES_SOCIETE) texte(soc, k, n);
  for (const k of NOMBRES_SOCIETE) if (soc[k] !== undefined && soc[k] !== '') nombre(soc, k, n);
}

function formeDataset(d, n) {
  for (const [cle, { forme }] of CLES) {
    const v = forme(d[cle], n);
    if (v === undefined) delete d[cle];
    else d[cle] = v;
  }
  for (const fn of ENSEMBLES) fn(d, n);
}

// Puts a stored state in shape, in place, noting every change.
function mettreEnForme(n) {
  S.companies = liste('sociétés', formeSociete)(S.companies, n);
  idsUniques(S.companies, n, uid);
  if (!estMap(S.data)) {
    if (S.data !== undefined) n.note('données des sociétés illisibles', true);
    S.data = {};
  }
  // A company's dataset is an own key of the data: an identifier such as "__proto__" names
  // nothing else there, and a dataset given to it is its own.
  const donnees = (id) => (Object.hasOwn(S.data, id) ? S.data[id] : undefined);
  // A current company without a dataset gives way to the first company.
  if (!S.companies.some((c) => c.id === S.cur) || !estMap(donnees(S.cur))) S.cur = S.companies[0].id;
  for (const c of S.companies) {
    const d = donnees(c.id);
    if (!estMap(d)) {
      n.note('sociétés sans données, ouvertes vides', d !== undefined);
      Object.defineProperty(S.data, c.id, { value: datasetVide(), writable: true, enumerable: true, configurable: true });
    } else formeDataset(d, n);
  }
  if (!estMap(S.prefs)) {
    if (S.prefs !== undefined) n.note('préférences d’affichage illisibles remises à zéro');
    S.prefs = {};
  }
  for (const [cle, forme] of PREFS) forme(S.prefs, cle, n);
  drapeau(S, 'demo', n);
}

// The format version of a value that is a state, or null: the version is a positive number and
// there is a company.
export function versionEtat(s) {
  if (!estMap(s) || !Array.isArray(s.companies) || !s.companies.some(estMap)) return null;
  const v = typeof s.v === 'number' ? s.v : numSaisi(s.v);
  return v > 0 ? v : null;
}

// A stored text in clear: a locked one opens with this page's key, or reads as nothing (damaged,
// or sealed under another key).
const enClair = (text) => (text !== null && enteteDe(text) ? (verrou && ouvrirRacine(verrou, text)) : text);

function lireClair(text) {
  try {
    const s = JSON.parse(text);
    const v = versionEtat(s);
    return v === null ? null : { s, v };
  } catch {
    return null;
  }
}
const lire = (text) => lireClair(enClair(text));

function lireCle(cle) {
  try {
    return storage().getItem(cle);
  } catch {
    return null;
  }
}

const lireStockage = () => lireCle(KEY);

function clesStockees() {
  try {
    const s = storage();
    return Array.from({ length: s.length }, (_, i) => s.key(i)).filter((k) => typeof k === 'string');
  } catch {
    return [];
  }
}

// A stored chunk's text, or null when it is missing or damaged.
const lireTextePartie = (nom) => (verrou ? ouvrirPartie(verrou, nom, lireCle(PARTIE + nom)) : lirePartie(lireCle(PARTIE + nom)));
// A stored root with its chunks put back in place.
const assemblerStocke = (s) => assembler(s, lireTextePartie);

// A stored text as a backup file's text: a root comes with its chunks, as far as they can be read.
function texteOrigine(text) {
  const lu = text === null ? null : lire(text);
  return lu && estRacine(lu.s) ? JSON.stringify(assemblerStocke(lu.s).etat) : text;
}

// A stored text that this page would lose is first copied under a key of its own, once: the copy
// an earlier opening made of the same text is named again, so that copies never fill the storage.
// A root set aside keeps its chunks in the storage with it.
function mettreDeCote(text) {
  try {
    const s = storage();
    const meme = clesStockees().find((k) => k.startsWith(DE_COTE) && s.getItem(k) === text);
    if (meme) return meme;
    const cle = `${DE_COTE}${new Date().toISOString()}`;
    s.setItem(cle, text);
    for (const nom of nomsDe(lire(text)?.s)) epinglees.add(nom);
    return cle;
  } catch {
    return null;
  }
}

// The stored text as it is, for the way out of a start that failed, as a backup file's text.
export const texteStocke = () => texteOrigine(lireStockage());

// The chunks that the stored texts set aside keep, and the chunks that no stored text names
// any more (left by a save that stopped halfway): those go at the next save.
function inventorier(racineLue) {
  epinglees = new Set();
  const cles = clesStockees();
  for (const k of cles) if (k.startsWith(DE_COTE)) for (const nom of nomsDe(lire(lireCle(k))?.s)) epinglees.add(nom);
  const nommees = nomsDe(racineLue);
  orphelines = cles.filter((k) => k.startsWith(PARTIE) && !nommees.has(k.slice(PARTIE.length)) && !epinglees.has(k.slice(PARTIE.length)));
}

function migrer() {
  for (const fn of MIGRATIONS) fn(S.prefs);
  S.ma21 = true;
}

// A locked store opens only once its key is in memory: the page asks the passphrase first.
export const MOT_DE_PASSE_REQUIS = 'Les données sont protégées par un mot de passe : saisissez-le pour les ouvrir.';

// The lock the stored root says, or null for books in clear.
export const enteteStockee = () => enteteDe(lireStockage());
// Whether the stored books are locked under another key than the one in memory, if any.
export function motDePasseRequis() {
  const entete = enteteStockee();
  return entete !== null && !memeVerrou(verrou, entete);
}
// The lock the passphrase opened, for the load that follows.
export function utiliserVerrou(v) {
  verrou = v;
}

export function load() {
  const text = lireStockage();
  const entete = enteteDe(text);
  if (!entete) verrou = null;
  else if (!memeVerrou(verrou, entete)) throw new Error(MOT_DE_PASSE_REQUIS);
  dernierEtat = text;
  racineClaire = text === null ? null : enClair(text);
  proteger = false;
  lectureSeule = false;
  alerte = null;
  stockees = new Map();
  const lu = racineClaire === null ? null : lireClair(racineClaire);
  inventorier(lu?.s);
  if (lu) {
    const n = carnet();
    S = lu.s;
    if (estRacine(lu.s)) {
      const { etat, textes, manquantes } = assemblerStocke(lu.s);
      S = etat;
      stockees = textes;
      for (const cle of manquantes) n.note(`parties illisibles de « ${cle} » écartées`, true);
    } else lectureSeule = lu.v > VERSION;
    mettreEnForme(n);
    // The text offered for download is the stored one as a backup file, made when asked.
    const origine = () => texteOrigine(text);
    if (lectureSeule) alerte = { cas: 'recent', notes: n.liste(), texte: text, gardee: null, bloque: false };
    else if (n.liste().length) {
      const cle = mettreDeCote(text);
      proteger = !cle && n.perte();
      alerte = { cas: 'repare', notes: n.liste(), get texte() { return origine(); }, gardee: cle, bloque: proteger };
    }
  } else {
    if (text !== null) {
      const cle = mettreDeCote(text);
      proteger = !cle;
      alerte = { cas: 'illisible', notes: [], texte: text, gardee: cle, bloque: proteger };
    }
    depart();
  }
  if (!lectureSeule && S.ma21 !== true) migrer();
  // A new state is stored after the start's repairs, so that the stored text is exactly what
  // the page holds.
  if (lu) instantanesAFaire();
  else save(true);
}

// The user has taken the stored text away himself: saving over it is allowed again.
export function reprendre() {
  proteger = false;
  if (alerte) alerte.bloque = false;
}

export const oublierAlerte = () => {
  alerte = null;
};

// --- Saving and the datasets' snapshots ---------------------------------------------------

// Each company's dataset as the last save wrote it, or tried to: memory as it was after the
// last completed action, which a refused action is put back to. Per key: its text, or the texts
// of its chunks, and for a list of records never changed in place its records too.
const instantanes = new Map();
let instantanesEnRetard = false;
// The chunks in the storage, by name, with their texts; those that texts set aside keep; those
// that nothing names any more.
let stockees = new Map();
let epinglees = new Set();
let orphelines = [];

// The tests check that no record of a list of records never changed in place was.
let controle = false;
export const controlerImmuables = (oui) => {
  controle = oui;
};
const controler = (k) => (recs, texte) => {
  if (controle && JSON.stringify(recs) !== texte) throw new Error(`Un élément de « ${k} » a été changé sur place.`);
};

function clesDataset(id, d, avant) {
  const cles = new Map();
  for (const [k, v] of Object.entries(d)) {
    const cle = cleDe(v, avant?.get(k), CLES.get(k)?.immuable === true, controler(k));
    if (cle) cles.set(k, cle);
  }
  instantanes.set(id, cles);
  return [...cles];
}

// The root to store and the chunks it names, made dataset by dataset; the snapshots with them.
function texteEtat() {
  const avant = new Map(instantanes);
  instantanes.clear();
  const connus = new Map([...stockees].map(([nom, t]) => [t, nom]));
  const nommer = nommeur(connus, verrou ? nommerPour(verrou) : empreinte);
  const forme = racine(S, (id) => (estMap(S.data[id]) ? clesDataset(id, S.data[id], avant.get(id)) : null), nommer);
  instantanesEnRetard = false;
  return forme;
}

// Loading leaves the snapshots to be made once the page is drawn and painted; an action that
// comes first makes them itself before it changes anything.
function instantanesAFaire() {
  instantanesEnRetard = true;
  const apres = () => setTimeout(assurerInstantanes, 0);
  if (typeof requestAnimationFrame === 'function') requestAnimationFrame(apres);
  else apres();
}
export function assurerInstantanes() {
  if (instantanesEnRetard) texteEtat();
}

// Puts a company's dataset back as its snapshot holds it, in place: the dataset object stays.
export function restaurerDonnees(id) {
  const cles = instantanes.get(id);
  const d = S.data[id];
  if (!cles || !estMap(d)) return;
  for (const k of Object.keys(d)) if (!cles.has(k)) delete d[k];
  for (const [k, cle] of cles) d[k] = valeurDe(cle);
}

const retirer = (cle) => {
  try {
    storage().removeItem(cle);
  } catch {
    // What cannot be removed now goes at a later save.
  }
};

// A chunk and the root as the storage keeps them: sealed when the books are locked.
const emballerPartie = (nom, t) => (verrou ? scellerPartie(verrou, nom, t) : emballer(t));
const stockerRacine = (texte) => (verrou ? scellerRacine(verrou, texte) : texte);

// The new chunks first, then the root: until the root is written the store is the last save's,
// whole. Then the chunks that nothing names any more go.
function ecrire(texte, parties) {
  const s = storage();
  const ecrites = [];
  let stocke = dernierEtat;
  try {
    for (const [nom, t] of parties) {
      if (stockees.has(nom)) continue;
      s.setItem(PARTIE + nom, emballerPartie(nom, t));
      ecrites.push(nom);
    }
    if (texte !== racineClaire) {
      stocke = stockerRacine(texte);
      s.setItem(KEY, stocke);
    }
  } catch (e) {
    for (const nom of ecrites) retirer(PARTIE + nom);
    throw e;
  }
  dernierEtat = stocke;
  racineClaire = texte;
  const anciennes = stockees;
  stockees = parties;
  for (const nom of anciennes.keys()) if (!parties.has(nom) && !epinglees.has(nom)) retirer(PARTIE + nom);
  for (const cle of orphelines) retirer(cle);
  orphelines = [];
}

// --- The tab that writes -------------------------------------------------------------------

// One tab writes: the one opened last, or the one the user takes over in. Another tab open on
// the same storage is told so at once and writes nothing, and a tab that learns that another
// wrote the state holds stale data until it reads them again: two tabs can never both be told
// that their changes are stored while one is lost. The comparison before each write stays, for
// what arrives between two tabs before they hear of each other.
export const ONGLET = `${KEY}.onglet`;
export const AUTRE_ONGLET = 'Varnok Compta est ouvert dans un autre onglet.';
export const PERIME = 'Les données ont été modifiées dans un autre onglet.';
const onglet = uid();
// Why this tab may not write: 'onglet' (another tab works) or 'perime' (another tab wrote).
export let horsMain = null;

export function prendreLaMain() {
  horsMain = null;
  if (lectureSeule) return;
  try {
    storage().setItem(ONGLET, `${onglet} ${Date.now()}`);
  } catch {
    // A storage that takes no write refuses the saves of this tab anyway.
  }
}

// `avertir()` runs when this tab may no longer write.
export function suivreOnglets(avertir) {
  addEventListener('storage', (ev) => {
    if (ev.storageArea && ev.storageArea !== storage()) return;
    // The claim the storage holds decides, not the one heard: two tabs opened at the same moment
    // may each hear of the other's claim after making their own.
    const autre = ev.key === ONGLET && typeof ev.newValue === 'string' && !String(lireCle(ONGLET)).startsWith(`${onglet} `);
    const ecrit = (ev.key === KEY || ev.key === null) && horsMain === null;
    if (!autre && !ecrit) return;
    horsMain = autre ? 'onglet' : 'perime';
    avertir();
  });
}

const REFUS_ONGLET = { onglet: `${AUTRE_ONGLET} Rien n'est enregistré dans celui-ci.`, perime: `${PERIME} Rechargez-les avant de continuer.` };

// A tab that may not write refuses the action itself, which is then undone: its memory never
// holds what the storage does not. What changes more than one company's data asks first.
export function exigeLaMain() {
  if (horsMain) throw new Error(REFUS_ONGLET[horsMain]);
}

// Whether a save now could store what this tab changes: work that no user asked for is left to
// a tab that can.
export const peutEcrire = () => !horsMain && !lectureSeule && !proteger;

export function save(silent) {
  if (horsMain) {
    if (silent) return;
    exigeLaMain();
  }
  let message = INDISPONIBLE;
  try {
    const { texte, parties } = texteEtat();
    if (lectureSeule) message = VERSION_RECENTE;
    else if (storage().getItem(KEY) !== dernierEtat) message = CONFLIT;
    else if (!proteger) {
      ecrire(texte, parties);
      saveWarn = false;
      return;
    }
  } catch {
    message = INDISPONIBLE;
  }
  saveWarn = true;
  if (!silent) throw new ErreurSauvegarde(message);
}

// --- Locking the books ---------------------------------------------------------------------

// A copy set aside as one text in clear that holds what it needs: the stored text as it was and
// the chunks it named, as they were stored. Null for a copy sealed under another key, which stays
// as it is.
const ENTIERE = '{"copie":';
function copieEntiere(cle) {
  const brut = lireCle(cle);
  if (brut === null) return null;
  if (enteteDe(brut)) {
    // A copy sealed whole, or a root set aside, under this page's key: else it stays sealed.
    if (!verrou) return null;
    const ouverte = ouvrirCopie(verrou, brut);
    if (ouverte !== null) return ouverte;
    if (ouvrirRacine(verrou, brut) === null) return null;
  } else if (brut.startsWith(ENTIERE)) return brut;
  const parties = {};
  for (const nom of nomsDe(lire(brut)?.s)) {
    const t = lireCle(PARTIE + nom);
    if (t !== null) parties[nom] = t;
  }
  return JSON.stringify({ copie: cle, texte: brut, parties });
}

// New keys for the copies set aside, none of them taken.
function clesNeuves(n) {
  const prises = new Set(clesStockees());
  const base = `${DE_COTE}${new Date().toISOString()}`;
  const cles = [];
  for (let i = 1; cles.length < n; i++) if (!prises.has(`${base}.${i}`)) cles.push(`${base}.${i}`);
  return cles;
}

// The books stored whole under another lock, or in clear (`nouveau` null), as one save: every
// chunk under its new name, sealed with the new key, every copy set aside whole in the new form
// under a key of its own, then the root. Until the root is written the store is the one before,
// whole, and a refused write removes what it wrote; then the chunks and the copies of the old form
// go, and the books are read again. The names of the two forms never meet: in clear a chunk's name
// has at most 13 characters, locked it has 32.
export function changerVerrou(nouveau) {
  exigeLaMain();
  if (lectureSeule) throw new ErreurSauvegarde(VERSION_RECENTE);
  if (proteger) throw new ErreurSauvegarde(INDISPONIBLE);
  if (storage().getItem(KEY) !== dernierEtat) throw new ErreurSauvegarde(CONFLIT);
  const ancien = { verrou, stockees };
  const cles = clesStockees();
  const copies = cles.filter((k) => k.startsWith(DE_COTE)).map((k) => [k, copieEntiere(k)]).filter(([, t]) => t !== null);
  const neuves = clesNeuves(copies.length);
  const ecrites = [];
  let forme;
  try {
    verrou = nouveau;
    stockees = new Map();
    instantanes.clear();
    forme = texteEtat();
    const s = storage();
    for (const [nom, t] of forme.parties) {
      s.setItem(PARTIE + nom, emballerPartie(nom, t));
      ecrites.push(PARTIE + nom);
    }
    copies.forEach(([, t], i) => {
      s.setItem(neuves[i], nouveau ? scellerCopie(nouveau, t) : t);
      ecrites.push(neuves[i]);
    });
    s.setItem(KEY, stockerRacine(forme.texte));
  } catch {
    for (const k of ecrites) retirer(k);
    ({ verrou, stockees } = ancien);
    // The snapshots name the chunks of the new form: the next action makes them again.
    instantanes.clear();
    instantanesEnRetard = true;
    throw new ErreurSauvegarde(INDISPONIBLE);
  }
  for (const k of cles) if (k.startsWith(PARTIE) && !forme.parties.has(k.slice(PARTIE.length))) retirer(k);
  for (const [k] of copies) retirer(k);
  saveWarn = false;
  load();
}

// The key leaves memory: the page then asks the passphrase again.
export function oublierVerrou() {
  verrou = null;
}

// The state in memory as a backup file's text, for an export when saving fails.
export const texteMemoire = () => JSON.stringify(S);

// A whole state from a backup in place of this one: stored, then read back as at a start, with
// the same repairs and migration. A refused save puts the state held before back, with the
// snapshots its next refused action is put back to: memory never keeps a backup's raw text,
// which no view reads and no export should give.
export function remplacerEtat(valeur) {
  exigeLaMain();
  const avant = { etat: S, instantanes: new Map(instantanes), enRetard: instantanesEnRetard };
  S = valeur;
  try {
    save();
  } catch (e) {
    S = avant.etat;
    instantanes.clear();
    for (const [id, cles] of avant.instantanes) instantanes.set(id, cles);
    instantanesEnRetard = avant.enRetard;
    throw e;
  }
  load();
}

// What the browser's storage of this page holds, keys included, in characters.
export function stockageUtilise() {
  try {
    const s = storage();
    let n = 0;
    for (let i = 0; i < s.length; i++) {
      const k = s.key(i);
      n += k.length + (s.getItem(k)?.length ?? 0);
    }
    return n;
  } catch {
    return null;
  }
}
