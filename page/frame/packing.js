// Texts packed for the browser's storage: deflated, then written fifteen bits to a character,
// in a range of code units that holds neither a control character nor a surrogate, so that every
// browser keeps them as they are and counts each for one.

import { deflateSync, inflateSync, strToU8, strFromU8 } from 'fflate';

// A packed text starts with the letter of its packing, then numbers of thirty bits, two units
// each, the first of them the count of bytes that follow, fifteen bits to a unit. "d", deflate:
// then the text's count of UTF-8 bytes (the unpacking then writes into a buffer of the right size)
// and a checksum of the packed bytes, which tells a text damaged in the storage. "x", sealed by
// a cipher: the count of bytes alone, the cipher's own tag telling damage.
const DEFLATE = 'd';
const SCELLE = 'x';
const BASE = 0x800;
const MASQUE = 0x7fff;

function somme(octets) {
  let h = 0x811c9dc5;
  for (let i = 0; i < octets.length; i++) h = Math.imul(h ^ octets[i], 16777619);
  return (h ^ (h >>> 15)) & 0x3fffffff;
}

const deuxUnites = (x) => [BASE + (x & MASQUE), BASE + ((x >>> 15) & MASQUE)];

function enUnites(lettre, nombres, octets) {
  const n = octets.length;
  const entete = 2 * nombres.length;
  const unites = new Uint16Array(entete + Math.ceil((n * 8) / 15));
  unites.set(nombres.flatMap(deuxUnites));
  let acc = 0;
  let bits = 0;
  let j = entete;
  for (let i = 0; i < n; i++) {
    acc = (acc << 8) | octets[i];
    bits += 8;
    if (bits >= 15) {
      bits -= 15;
      unites[j++] = BASE + ((acc >>> bits) & MASQUE);
      acc &= (1 << bits) - 1;
    }
  }
  if (bits) unites[j++] = BASE + ((acc << (15 - bits)) & MASQUE);
  let texte = lettre;
  // Characters are made a block at a time: one call per character would be slow, one call for
  // them all would overflow the stack.
  for (let i = 0; i < j; i += 8192) texte += String.fromCharCode.apply(null, unites.subarray(i, Math.min(i + 8192, j)));
  return texte;
}

const ILLISIBLE = 'Texte emballé illisible.';
const unite = (texte, i) => {
  const u = texte.charCodeAt(i) - BASE;
  if (!(u >= 0 && u <= MASQUE)) throw new Error(ILLISIBLE);
  return u;
};
const nombre = (texte, i) => unite(texte, i) | (unite(texte, i + 1) << 15);

// The numbers of a text packed with `lettre`, the count of bytes first, and its bytes.
function enOctets(texte, lettre, nbNombres) {
  const debut = 1 + 2 * nbNombres;
  if (texte[0] !== lettre || texte.length < debut) throw new Error(ILLISIBLE);
  const nombres = Array.from({ length: nbNombres }, (_, k) => nombre(texte, 1 + 2 * k));
  const n = nombres[0];
  if (texte.length !== debut + Math.ceil((n * 8) / 15)) throw new Error(ILLISIBLE);
  const octets = new Uint8Array(n);
  let acc = 0;
  let bits = 0;
  let j = 0;
  for (let i = debut; j < n; i++) {
    acc = (acc << 15) | unite(texte, i);
    bits += 15;
    while (bits >= 8 && j < n) {
      bits -= 8;
      octets[j++] = (acc >>> bits) & 0xff;
    }
    acc &= (1 << bits) - 1;
  }
  return { nombres, octets };
}

function inflater(octets, taille) {
  const out = new Uint8Array(taille);
  const lus = inflateSync(octets, { out });
  if (lus.length !== taille) throw new Error(ILLISIBLE);
  return strFromU8(lus);
}

export function emballer(texte) {
  const utf8 = strToU8(texte);
  const octets = deflateSync(utf8, { level: 6 });
  return enUnites(DEFLATE, [octets.length, utf8.length, somme(octets)], octets);
}

// The text packed, or an error when the packed text was damaged.
export function deballer(emballe) {
  const { nombres: [, taille, controle], octets } = enOctets(String(emballe), DEFLATE, 3);
  if (somme(octets) !== controle) throw new Error(ILLISIBLE);
  return inflater(octets, taille);
}

// A text deflated with its count of UTF-8 bytes in front, as bytes for a cipher to seal.
export function compresser(texte) {
  const utf8 = strToU8(texte);
  const deflate = deflateSync(utf8, { level: 6 });
  const octets = new Uint8Array(4 + deflate.length);
  new DataView(octets.buffer).setUint32(0, utf8.length, true);
  octets.set(deflate, 4);
  return octets;
}

export function decompresser(octets) {
  if (octets.length < 4) throw new Error(ILLISIBLE);
  return inflater(octets.subarray(4), new DataView(octets.buffer, octets.byteOffset).getUint32(0, true));
}

// Sealed bytes as a stored text, and back; an error when the text is damaged.
export const enTexteScelle = (octets) => enUnites(SCELLE, [octets.length], octets);
export const deTexteScelle = (texte) => enOctets(String(texte), SCELLE, 1).octets;

// A digest of a text in base 36 (53 bits), to name what is stored after its content.
export function empreinte(texte) {
  let h1 = 0xdeadbeef ^ texte.length;
  let h2 = 0x41c6ce57 ^ texte.length;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return (4294967296 * (2097151 & h2) + (h1 >>> 0)).toString(36);
}
