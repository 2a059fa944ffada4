// Books locked with a passphrase: the key derived from it, and the texts of the storage and of the
// backup file sealed with it. The key lives in memory only; what is stored in clear beside the
// sealed texts is what opening them needs: the cipher, the derivation and its parameters, a random
// salt, and a check value that tells a wrong passphrase from a damaged text.
//
// The cipher is XChaCha20-Poly1305: authenticated, and its 24-byte nonce is drawn at random at
// every write without any fear of drawing one twice under the same key in ten years of saves
// (a 12-byte nonce drawn at random would be). The key comes from the passphrase through
// Argon2id (19 MiB, two passes): memory-hard, so that each guess costs an attacker's hardware as
// much memory as it costs this page, and about a quarter of a second here, once per opening.

import { xchacha20poly1305 } from '@noble/ciphers/chacha.js';
import { argon2id } from '@noble/hashes/argon2.js';
import { hkdf } from '@noble/hashes/hkdf.js';
import { hmac } from '@noble/hashes/hmac.js';
import { sha256 } from '@noble/hashes/sha2.js';
import { compresser, decompresser, enTexteScelle, deTexteScelle, empreinte } from './packing.js';
import { estMap, lireJson } from './shape.js';

// The format of a locked root: the format number, what opening needs, and the root sealed.
export const FORME_VERROU = 3;
export const CHIFFRE = 'xchacha20poly1305';
export const DERIVATION = Object.freeze({ nom: 'argon2id', m: 19456, t: 2, p: 1 });
// What a stored text may ask of the derivation: a text written by another page must not make
// this one take a gigabyte or a minute.
const BORNES = { m: [8, 262144], t: [1, 16], p: [1, 4] };
const SEL = 16;
const NONCE = 24;
const TEMOIN = 16;
export const LONGUEUR_MIN = 10;

const utf8 = (t) => new TextEncoder().encode(t);
const alea = (n) => crypto.getRandomValues(new Uint8Array(n));

function egaux(a, b) {
  if (a.length !== b.length) return false;
  let d = 0;
  for (let i = 0; i < a.length; i++) d |= a[i] ^ b[i];
  return d === 0;
}

// Bytes in base64, a block at a time: one call for a megabyte would overflow the stack.
function enBase64(octets) {
  let s = '';
  for (let i = 0; i < octets.length; i += 8192) s += String.fromCharCode.apply(null, octets.subarray(i, i + 8192));
  return btoa(s);
}
function deBase64(texte) {
  try {
    return Uint8Array.from(atob(texte), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

// --- The key ----------------------------------------------------------------------------------

// The passphrase is taken in its composed form, so that an accented letter typed on another
// keyboard gives the same key. The derived secret gives, each for one use only, the cipher's key,
// the key that names the chunks, and the check value.
function deriver(motDePasse, sel, params) {
  const maitre = argon2id(String(motDePasse).normalize('NFC'), sel, { m: params.m, t: params.t, p: params.p, dkLen: 32 });
  const sous = (usage, n) => hkdf(sha256, maitre, undefined, utf8(`varnokcompta ${usage}`), n);
  const v = { sel, params: { nom: 'argon2id', m: params.m, t: params.t, p: params.p }, temoin: sous('temoin', TEMOIN), chiffre: sous('chiffrement', 32), noms: sous('noms', 32) };
  maitre.fill(0);
  return Object.freeze(v);
}

// A new lock: a new salt, so that the same passphrase never gives the same key twice.
export const creerVerrou = (motDePasse, params = DERIVATION) => deriver(motDePasse, alea(SEL), params);

const entier = (x, [min, max]) => Number.isInteger(x) && x >= min && x <= max;

// What a stored lock says in clear, checked; null when it is no lock of this page.
function lireEntete(e) {
  if (!estMap(e) || e.chiffre !== CHIFFRE || !estMap(e.derivation)) return null;
  const { nom, m, t, p } = e.derivation;
  if (nom !== 'argon2id' || !entier(m, BORNES.m) || !entier(t, BORNES.t) || !entier(p, BORNES.p) || m < 8 * p) return null;
  const sel = typeof e.sel === 'string' ? deBase64(e.sel) : null;
  const temoin = typeof e.temoin === 'string' ? deBase64(e.temoin) : null;
  if (sel?.length !== SEL || temoin?.length !== TEMOIN) return null;
  return { sel, params: { nom, m, t, p }, temoin };
}

const ecrireEntete = (v) => ({ chiffre: CHIFFRE, derivation: v.params, sel: enBase64(v.sel), temoin: enBase64(v.temoin) });

// The lock a passphrase opens, or null when it is not the passphrase of that lock.
export function ouvrirVerrou(motDePasse, entete) {
  const v = deriver(motDePasse, entete.sel, entete.params);
  return egaux(v.temoin, entete.temoin) ? v : null;
}

// Whether a lock in memory is the one a stored text says.
export const memeVerrou = (v, entete) => Boolean(v && entete) && egaux(v.sel, entete.sel) && egaux(v.temoin, entete.temoin)
  && v.params.m === entete.params.m && v.params.t === entete.params.t && v.params.p === entete.params.p;

// --- Sealing ----------------------------------------------------------------------------------

// A fresh random nonce in front of the sealed bytes. What the bytes are (the root, a chunk of
// that name, a copy, a backup) is authenticated with them: a sealed text moved under another key
// does not open.
function sceller(v, usage, octets) {
  const nonce = alea(NONCE);
  const scelle = xchacha20poly1305(v.chiffre, nonce, utf8(usage)).encrypt(octets);
  const tout = new Uint8Array(NONCE + scelle.length);
  tout.set(nonce);
  tout.set(scelle, NONCE);
  return tout;
}
function ouvrir(v, usage, octets) {
  if (octets.length < NONCE + 16) throw new Error('Texte scellé trop court.');
  return xchacha20poly1305(v.chiffre, octets.subarray(0, NONCE), utf8(usage)).decrypt(octets.subarray(NONCE));
}

// A text deflated, sealed, and written fifteen bits to a character as the storage keeps it.
const emballerPour = (v, usage, texte) => enTexteScelle(sceller(v, usage, compresser(texte)));
// The text, or null when it is damaged or was sealed under another key or for another use.
function deballerPour(v, usage, emballe) {
  if (typeof emballe !== 'string') return null;
  try {
    return decompresser(ouvrir(v, usage, deTexteScelle(emballe)));
  } catch {
    return null;
  }
}

// The lock a stored text says it is sealed under (a root or a copy set aside), or null for a text
// in clear.
export function enteteDe(texte) {
  if (typeof texte !== 'string' || !texte.startsWith('{"v":3')) return null;
  const s = lireJson(texte);
  return estMap(s) && s.v === FORME_VERROU ? lireEntete(s.verrou) : null;
}

// The root of a locked store: the format, the lock in clear, the root's text sealed.
export const scellerRacine = (v, texte) => JSON.stringify({ v: FORME_VERROU, verrou: ecrireEntete(v), racine: emballerPour(v, 'racine', texte) });
export const ouvrirRacine = (v, texte) => deballerPour(v, 'racine', lireJson(texte)?.racine);

// A copy set aside, sealed whole, with the lock that opens it.
export const scellerCopie = (v, texte) => JSON.stringify({ v: FORME_VERROU, verrou: ecrireEntete(v), copie: emballerPour(v, 'copie', texte) });
export const ouvrirCopie = (v, texte) => deballerPour(v, 'copie', lireJson(texte)?.copie);

// A chunk, sealed for its name.
export const scellerPartie = (v, nom, texte) => emballerPour(v, `partie ${nom}`, texte);
export const ouvrirPartie = (v, nom, emballe) => deballerPour(v, `partie ${nom}`, emballe);

// The names of the chunks of a locked store: a keyed digest of the digest of their text. The same
// text keeps its name from save to save, as in clear, but a name tells nothing of the text to whom
// has not the key, not even whether two stores hold the same chunk. 32 hexadecimal digits: never
// the name of a chunk in clear.
export const nommerPour = (v) => (texte) => [...hmac(sha256, v.noms, utf8(empreinte(texte))).subarray(0, 16)]
  .map((o) => o.toString(16).padStart(2, '0')).join('');

// --- The backup file ------------------------------------------------------------------------

export const FORMAT_SAUVEGARDE = 'varnok-compta-sauvegarde-chiffree';
export const SAUVEGARDE_ENDOMMAGEE = 'Fichier chiffré endommagé : il ne peut pas être ouvert.';

// The backup file sealed with the books' key: JSON whose every value but the sealed data is what
// opening it needs. The state's text is deflated, then sealed; its bytes are in base64.
export function sauvegardeChiffree(v, texte) {
  const octets = sceller(v, 'sauvegarde', compresser(texte));
  return JSON.stringify({
    format: FORMAT_SAUVEGARDE, version: 1, ...ecrireEntete(v), compression: 'deflate',
    nonce: enBase64(octets.subarray(0, NONCE)), donnees: enBase64(octets.subarray(NONCE)),
  });
}

// Whether a backup file's value is a sealed backup.
export const estSauvegardeChiffree = (valeur) => estMap(valeur) && valeur.format === FORMAT_SAUVEGARDE;

// The backup's text, or null when the passphrase is not its own; a damaged file is refused.
export function ouvrirSauvegarde(motDePasse, valeur) {
  const entete = lireEntete(valeur);
  const nonce = typeof valeur.nonce === 'string' ? deBase64(valeur.nonce) : null;
  const donnees = typeof valeur.donnees === 'string' ? deBase64(valeur.donnees) : null;
  if (!entete || valeur.version !== 1 || valeur.compression !== 'deflate' || nonce?.length !== NONCE || !donnees) throw new Error(SAUVEGARDE_ENDOMMAGEE);
  const v = ouvrirVerrou(motDePasse, entete);
  if (!v) return null;
  const octets = new Uint8Array(NONCE + donnees.length);
  octets.set(nonce);
  octets.set(donnees, NONCE);
  try {
    return decompresser(ouvrir(v, 'sauvegarde', octets));
  } catch {
    throw new Error(SAUVEGARDE_ENDOMMAGEE);
  }
}

// --- The passphrase -------------------------------------------------------------------------

// A rough strength, as a hint: the length, counted twice at most for each distinct character,
// times the bits of the kinds of characters it uses. Four or five words of a phrase are strong.
const SORTES = [[/[a-z]/, 26], [/[A-Z]/, 26], [/[0-9]/, 10], [/[^A-Za-z0-9]/, 33]];
export function forceMotDePasse(mdp) {
  const t = String(mdp);
  const taille = SORTES.reduce((n, [r, k]) => n + (r.test(t) ? k : 0), 0);
  const longueur = Math.min([...t].length, 2 * new Set(t).size);
  const bits = longueur * Math.log2(Math.max(taille, 2));
  return bits < 50 ? 'faible' : bits < 75 ? 'moyenne' : 'bonne';
}
