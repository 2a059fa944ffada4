// The state as the browser's storage holds it: one root text under the page's key, and every
// long list of a company cut into chunks of records, each chunk packed under a key of its own
// named after its content. A save then packs and writes only the chunks that changed, and the
// chunks of ten years of books that no longer change cost nothing. In memory the state stays one
// plain value; the backup file stays its plain text.

import { deballer, empreinte } from './packing.js';
import { estMap, lireJson } from './shape.js';

// The format of a root: it is the state with its chunked values left null, the format number
// in place of the state's own (1, the backups'), and the list of its chunks.
export const FORME_PARTIES = 2;

// A list of more records than this is cut into chunks; another value whose text is longer than
// this goes to a chunk of its own. Smaller ones stay in the root.
const LISTE_COURTE = 32;
const TEXTE_COURT = 8192;

// --- Chunks ---------------------------------------------------------------------------------

function hashCourt(s) {
  let h = 0x811c9dc5;
  for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619);
  h ^= h >>> 16;
  h = Math.imul(h, 0x85ebca6b);
  return (h ^ (h >>> 13)) >>> 0;
}

// A chunk ends after a record whose identifier's hash ends with seven 1 bits, 128 records on
// average: a record added, changed or removed changes its own chunk only. Records without an
// identifier end a chunk every 128; no chunk holds more than 1024.
const FIN = 127;
const MAX = 1024;
export function coupures(liste) {
  const bornes = [];
  let debut = 0;
  for (let i = 0; i < liste.length; i++) {
    const id = liste[i]?.id;
    const fin = typeof id === 'string' ? (hashCourt(id) & FIN) === FIN : i - debut === FIN;
    if (fin || i + 1 - debut === MAX || i === liste.length - 1) {
      bornes.push([debut, i + 1]);
      debut = i + 1;
    }
  }
  return bornes;
}

// --- A key as a save writes it ----------------------------------------------------------------

// A key's value as the last save wrote it: `texte`, kept in the root, or `morceaux`, each a text
// and, for a list of records never changed in place, its records (`recs`); such a list keeps
// its records (`liste`) too. `seul` marks a value in one chunk that is no list.

const memesRecords = (v, liste) => liste && liste.length === v.length && v.every((r, i) => r === liste[i]);

// The chunks of a list of records never changed in place: a chunk of the last save whose records
// are the same, in the same order, keeps its text.
function morceauxImmuables(v, avant, controler) {
  const parDebut = new Map((avant?.morceaux ?? []).filter((m) => m.recs?.length).map((m) => [m.recs[0], m]));
  return coupures(v).map(([a, b]) => {
    const recs = v.slice(a, b);
    const m = parDebut.get(recs[0]);
    if (m && memesRecords(recs, m.recs)) {
      controler(recs, m.texte);
      return m;
    }
    return { recs, texte: JSON.stringify(recs) };
  });
}

// `controler(valeur, texte)` throws when a record said never to change was changed in place.
export function cleDe(v, avant, immuable, controler) {
  if (Array.isArray(v) && v.length > LISTE_COURTE) {
    if (!immuable) return { morceaux: coupures(v).map(([a, b]) => ({ texte: JSON.stringify(v.slice(a, b)) })) };
    if (memesRecords(v, avant?.liste) && avant.morceaux) {
      for (const m of avant.morceaux) controler(m.recs, m.texte);
      return avant;
    }
    return { liste: v.slice(), morceaux: morceauxImmuables(v, avant, controler) };
  }
  const liste = immuable && Array.isArray(v);
  if (liste && memesRecords(v, avant?.liste) && avant.texte !== undefined) {
    controler(v, avant.texte);
    return avant;
  }
  const texte = JSON.stringify(v);
  if (texte === undefined) return null;
  if (!Array.isArray(v) && texte.length > TEXTE_COURT) return { seul: true, morceaux: [{ texte }] };
  return liste ? { liste: v.slice(), texte } : { texte };
}

// The value a key had at its last save, as new records but for the records of a list never
// changed in place, which come back as they were once their text shows that none was changed.
const reprendre = (recs, texte) => (recs && JSON.stringify(recs) === texte ? recs.slice() : JSON.parse(texte));
export function valeurDe(cle) {
  if (!cle.morceaux) return reprendre(cle.liste, cle.texte);
  if (cle.seul) return JSON.parse(cle.morceaux[0].texte);
  return cle.morceaux.flatMap((m) => reprendre(m.recs, m.texte));
}

// --- The root ---------------------------------------------------------------------------------

// The names of chunks: a text stored already keeps its name; a new one is named after its
// digest (`nommer`), told apart from another text of the same digest, however unlikely, by a suffix.
export function nommeur(connus, nommer = empreinte) {
  const pris = new Map([...connus].map(([t, n]) => [n, t]));
  return (texte) => {
    let nom = connus.get(texte);
    if (nom === undefined) {
      const base = nommer(texte);
      nom = base;
      for (let i = 1; pris.has(nom) && pris.get(nom) !== texte; i++) nom = `${base}.${i}`;
      pris.set(nom, texte);
    }
    return nom;
  };
}

// The root's text, made piece by piece from the texts of the keys, and the chunks it names.
// `datasets(id)` gives a company's keys as [key, value as written] pairs, or null for a value
// that is no dataset.
export function racine(S, datasets, nommer) {
  const parties = new Map();
  const liste = [];
  const enRacine = (chemin, cle) => {
    if (!cle.morceaux) return cle.texte;
    const noms = cle.morceaux.map((m) => {
      m.nom ??= nommer(m.texte);
      parties.set(m.nom, m.texte);
      return m.nom;
    });
    liste.push(JSON.stringify({ c: chemin, n: noms, ...(cle.seul ? { seul: true } : {}) }));
    return 'null';
  };
  const morceaux = [`"v":${FORME_PARTIES}`];
  for (const [k, v] of Object.entries(S)) {
    if (k === 'v') continue;
    if (k === 'data' && estMap(v)) {
      const ds = [];
      for (const [id, d] of Object.entries(v)) {
        const cles = datasets(id);
        const t = cles ? '{' + cles.map(([c, cle]) => `${JSON.stringify(c)}:${enRacine([id, c], cle)}`).join(',') + '}' : JSON.stringify(d);
        if (t !== undefined) ds.push(JSON.stringify(id) + ':' + t);
      }
      morceaux.push('"data":{' + ds.join(',') + '}');
    } else {
      const t = JSON.stringify(v);
      if (t !== undefined) morceaux.push(JSON.stringify(k) + ':' + t);
    }
  }
  morceaux.push(`"parties":[${liste.join(',')}]`);
  return { texte: '{' + morceaux.join(',') + '}', parties };
}

// --- Reading --------------------------------------------------------------------------------

export const estRacine = (s) => estMap(s) && s.v === FORME_PARTIES && Array.isArray(s.parties);

// The chunks a root names, by their name (a chunk may be named by several keys).
export const nomsDe = (s) => new Set((estRacine(s) ? s.parties : []).flatMap((p) => (Array.isArray(p?.n) ? p.n : [])).map(String));

// The text of a stored chunk, or null when it is missing or damaged (its packing checks itself).
export function lirePartie(emballe) {
  if (typeof emballe !== 'string') return null;
  try {
    return deballer(emballe);
  } catch {
    return null;
  }
}

// The state a root stands for, its chunks put back in place, in the state's own format. `lire(nom)`
// gives a chunk's text or null. Gives the state, the texts read by name, and the keys whose
// chunks could not all be read.
export function assembler(s, lire) {
  const textes = new Map();
  const manquantes = [];
  const etat = { ...s, v: 1 };
  delete etat.parties;
  for (const p of s.parties) {
    const [id, cle] = Array.isArray(p?.c) ? p.c : [];
    const d = estMap(etat.data) && Object.hasOwn(etat.data, id) ? etat.data[id] : null;
    if (!estMap(d) || typeof cle !== 'string' || !Array.isArray(p.n)) continue;
    const valeurs = [];
    for (const nom of p.n.map(String)) {
      const texte = textes.get(nom) ?? lire(nom);
      const valeur = texte === null ? undefined : lireJson(texte);
      if (valeur === undefined || (!p.seul && !Array.isArray(valeur))) continue;
      textes.set(nom, texte);
      valeurs.push(valeur);
    }
    if (valeurs.length < p.n.length) manquantes.push(cle);
    d[cle] = p.seul ? valeurs[0] : valeurs.flat();
  }
  return { etat, textes, manquantes };
}
