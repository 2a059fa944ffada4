// Texts packed for the browser's storage: deflated, then written fifteen bits to a character,
// in a range of code units that holds neither a control character nor a surrogate, so that every
// browser keeps them as they are and counts each for one.

import { deflateSync, inflateSync, strToU8, strFromU8 } from 'fflate';

// A packed text starts with the letter of its packing: "d" for deflate at fifteen bits a unit.
const DEFLATE = 'd';
const BASE = 0x800;
const MASQUE = 0x7fff;

// Bytes as units: the byte count in two units, then the bytes' bits, fifteen to a unit.
function enUnites(octets) {
  const n = octets.length;
  const unites = new Uint16Array(2 + Math.ceil((n * 8) / 15));
  unites[0] = BASE + (n & MASQUE);
  unites[1] = BASE + ((n >>> 15) & MASQUE);
  let acc = 0;
  let bits = 0;
  let j = 2;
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

const unite = (texte, i) => {
  const u = texte.charCodeAt(i) - BASE;
  if (!(u >= 0 && u <= MASQUE)) throw new Error('Texte emballé illisible.');
  return u;
};

function enOctets(texte) {
  if (texte[0] !== DEFLATE || texte.length < 3) throw new Error('Texte emballé illisible.');
  const n = unite(texte, 1) | (unite(texte, 2) << 15);
  if (texte.length !== 3 + Math.ceil((n * 8) / 15)) throw new Error('Texte emballé illisible.');
  const octets = new Uint8Array(n);
  let acc = 0;
  let bits = 0;
  let j = 0;
  for (let i = 3; j < n; i++) {
    acc = (acc << 15) | unite(texte, i);
    bits += 15;
    while (bits >= 8 && j < n) {
      bits -= 8;
      octets[j++] = (acc >>> bits) & 0xff;
    }
    acc &= (1 << bits) - 1;
  }
  return octets;
}

export const emballer = (texte) => enUnites(deflateSync(strToU8(texte), { level: 6 }));

// The text packed, or an error when the packed text was damaged.
export const deballer = (emballe) => strFromU8(inflateSync(enOctets(String(emballe))));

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
