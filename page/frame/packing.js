// Texts packed for the browser's storage: deflated, then written fifteen bits to a character,
// in a range of code units that holds neither a control character nor a surrogate, so that every
// browser keeps them as they are and counts each for one.

import { deflateSync, inflateSync, strToU8, strFromU8 } from 'fflate';

// A packed text starts with the letter of its packing: "d" for deflate at fifteen bits a unit.
// Six units follow, two by two: the packed bytes' count, the text's count of UTF-8 bytes (the
// unpacking then writes into a buffer of the right size), and a checksum of the packed bytes,
// which tells a text damaged in the storage.
const DEFLATE = 'd';
const BASE = 0x800;
const MASQUE = 0x7fff;
const ENTETE = 7;

function somme(octets) {
  let h = 0x811c9dc5;
  for (let i = 0; i < octets.length; i++) h = Math.imul(h ^ octets[i], 16777619);
  return (h ^ (h >>> 15)) & 0x3fffffff;
}

const deuxUnites = (x) => [BASE + (x & MASQUE), BASE + ((x >>> 15) & MASQUE)];

function enUnites(octets, taille) {
  const n = octets.length;
  const unites = new Uint16Array(ENTETE - 1 + Math.ceil((n * 8) / 15));
  unites.set([...deuxUnites(n), ...deuxUnites(taille), ...deuxUnites(somme(octets))]);
  let acc = 0;
  let bits = 0;
  let j = ENTETE - 1;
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
  let texte = DEFLATE;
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

function enOctets(texte) {
  if (texte[0] !== DEFLATE || texte.length < ENTETE) throw new Error(ILLISIBLE);
  const n = nombre(texte, 1);
  if (texte.length !== ENTETE + Math.ceil((n * 8) / 15)) throw new Error(ILLISIBLE);
  const octets = new Uint8Array(n);
  let acc = 0;
  let bits = 0;
  let j = 0;
  for (let i = ENTETE; j < n; i++) {
    acc = (acc << 15) | unite(texte, i);
    bits += 15;
    while (bits >= 8 && j < n) {
      bits -= 8;
      octets[j++] = (acc >>> bits) & 0xff;
    }
    acc &= (1 << bits) - 1;
  }
  if (somme(octets) !== nombre(texte, 5)) throw new Error(ILLISIBLE);
  return { octets, taille: nombre(texte, 3) };
}

export function emballer(texte) {
  const utf8 = strToU8(texte);
  return enUnites(deflateSync(utf8, { level: 6 }), utf8.length);
}

// The text packed, or an error when the packed text was damaged.
export function deballer(emballe) {
  const { octets, taille } = enOctets(String(emballe));
  const out = new Uint8Array(taille);
  const lus = inflateSync(octets, { out });
  if (lus.length !== taille) throw new Error(ILLISIBLE);
  return strFromU8(lus);
}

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
