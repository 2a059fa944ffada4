// An in-memory stand-in for the browser's local storage, able to fail the way a real one does.

import '../../../page/subsystems.js';
import {
  useStorage, load, controlerImmuables, demarrerAvec, repartirDeZero, KEY, PARTIE,
} from '../../../page/frame/state.js';
import {
  estRacine, assembler, lirePartie, racine, cleDe, nommeur,
} from '../../../page/frame/stored-form.js';
import { estMap } from '../../../page/frame/shape.js';
import { emballer } from '../../../page/frame/packing.js';
import { enteteDe, ouvrirVerrou, ouvrirRacine, ouvrirPartie } from '../../../page/frame/lock.js';

// Every save of the tests checks that no record of a list of records never changed in place was.
controlerImmuables(true);
// A first start of the tests opens on one empty company; the sample company is built where a
// test asks for it.
demarrerAvec(repartirDeZero);

const quotaError = () => new DOMException("Failed to execute 'setItem' on 'Storage': exceeded the quota.", 'QuotaExceededError');

// `refuses(key)` says which writes hit the quota; setting `full` makes every write fail;
// `unreadable` makes every read fail, as in a browser that denies storage to the page.
export function memoryStorage(initial = {}, { refuses = () => false, unreadable = false } = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    full: false,
    writes: [],
    get length() { return items.size; },
    key: (i) => [...items.keys()][i] ?? null,
    getItem(k) {
      if (unreadable) throw new DOMException('The operation is insecure.', 'SecurityError');
      return items.has(k) ? items.get(k) : null;
    },
    setItem(k, v) {
      if (this.full || refuses(k)) throw quotaError();
      this.writes.push(k);
      items.set(k, String(v));
    },
    removeItem(k) { items.delete(k); },
  };
}

// One empty company, as a first start leaves it.
export function startEmpty() {
  const storage = memoryStorage();
  useStorage(storage);
  load();
  return storage;
}

// The state that stored texts hold, read as the page reads them: a root with its chunks put back
// in place, opened with `motDePasse` when the books are locked. `lire(key)` gives a stored text.
export function stateFrom(lire, motDePasse) {
  const stocke = lire(KEY);
  if (stocke === null || stocke === undefined) return undefined;
  const entete = enteteDe(stocke);
  const v = entete && ouvrirVerrou(motDePasse ?? '', entete);
  if (entete && !v) throw new Error('The stored books are locked under another passphrase.');
  const s = JSON.parse(v ? ouvrirRacine(v, stocke) : stocke);
  const partie = (nom) => (v ? ouvrirPartie(v, nom, lire(PARTIE + nom)) : lirePartie(lire(PARTIE + nom)));
  return estRacine(s) ? assembler(s, partie).etat : s;
}
export const storedState = (storage, motDePasse) => stateFrom((k) => storage.items.get(k), motDePasse);
export const storedText = (storage, motDePasse) => JSON.stringify(storedState(storage, motDePasse));

// The keys and texts under which the page stores a state, as its save writes them: for what must
// open on a store of this form rather than on the earlier single text.
export function storeOf(state) {
  const cles = (id) => (estMap(state.data[id])
    ? Object.entries(state.data[id]).map(([k, v]) => [k, cleDe(v, undefined, false, () => {})]).filter(([, c]) => c) : null);
  const { texte, parties } = racine(state, cles, nommeur(new Map()));
  return { [KEY]: texte, ...Object.fromEntries([...parties].map(([nom, t]) => [PARTIE + nom, emballer(t)])) };
}
