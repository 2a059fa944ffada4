// Letters that tie the lines of a third party's account together: automatic ones, worked out
// afresh at each use from the invoices and their payments, and the groups lettered by hand,
// which are stored and win over them.

import { cents } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { seq, trace } from './posting.js';
import { lignesEcr } from './ledgers.js';

export const CHOISISSEZ = 'Choisissez des lignes non lettrées du même compte de tiers.';
export const DESEQUILIBREE = 'La sélection doit être équilibrée.';

// The accounts of clients (34…) and suppliers (44…); the opening and closing journals carry
// balances forward, never settlements.
export const compteDeTiers = (c) => /^(34|44)/.test(c);
export const journalLettrable = (j) => j !== 'AN' && j !== 'CL';

export const cleLigne = (eid, li) => `${eid}:${li}`;

// The n-th letter from 0, as spreadsheet columns are named: A … Z, AA … AZ, BA …
export function lettre(n) {
  let s = '';
  for (let k = n + 1; k > 0; k = Math.floor((k - 1) / 26)) s = String.fromCharCode(65 + ((k - 1) % 26)) + s;
  return s;
}

// The groups lettered by hand.
export const groupesLettrage = () => (Array.isArray(D().groupes) ? D().groupes : []);

// Line key → code of the group holding it.
function codesManuels() {
  const m = new Map();
  for (const g of groupesLettrage()) for (const k of g.ids ?? []) m.set(k, g.code);
  return m;
}

// Source key → the document it belongs to: the document's own entry and each of its payments'.
export function origines() {
  const m = new Map();
  for (const d of D().docs ?? []) {
    m.set(`doc:${d.id}`, d.id);
    for (const p of Array.isArray(d.paie) ? d.paie : []) if (p?.id) m.set(`pay:${p.id}`, d.id);
  }
  return m;
}

// The lines of each account and document, in the order their first line comes in the books,
// with the gap of their debits and credits in centimes.
function seaux(manuels) {
  const docDe = origines();
  const parCle = new Map();
  // An invoice brought forward by the opening balances has no entry of its own: the line of the
  // opening entry that names it is its line, which its payments settle.
  const reportes = new Set((D().docs ?? []).filter((d) => d?.reporte).map((d) => d.id));
  for (const e of D().ecr) {
    if (!e.piece) continue;
    const lettrable = journalLettrable(e.j);
    const origine = lettrable ? docDe.get(e.src) : undefined;
    e.lignes.forEach((l, li) => {
      const doc = l.docId || origine;
      const k = cleLigne(e.id, li);
      if (!doc || !compteDeTiers(l.c) || manuels.has(k) || (!lettrable && !(e.j === 'AN' && reportes.has(l.docId)))) return;
      const cle = `${l.c}|${doc}`;
      let s = parCle.get(cle);
      if (!s) parCle.set(cle, (s = { cles: [], ecart: 0 }));
      s.cles.push(k);
      s.ecart += cents(l.d) - cents(l.cr);
    });
  }
  return parCle.values();
}

// Line key → letter. A bucket that does not add up to zero uses no letter, so the letters of
// later buckets move on as earlier ones come to balance.
export function lettrage() {
  const manuels = codesManuels();
  const lettres = new Map();
  let n = 0;
  for (const s of seaux(manuels)) {
    if (s.cles.length < 2 || s.ecart !== 0) continue;
    const l = lettre(n++);
    for (const k of s.cles) lettres.set(k, l);
  }
  for (const [k, code] of manuels) lettres.set(k, code);
  return lettres;
}

// The lines that may still be lettered by hand: the third parties' lines without a letter.
export function lignesLibres() {
  const lettres = lettrage();
  return lignesEcr().filter((l) => compteDeTiers(l.c) && journalLettrable(l.j) && !lettres.has(cleLigne(l.eid, l.li)));
}

// Letters the given lines by hand, in the order of the selection.
export function attribuer(ids) {
  const voulues = new Set(ids);
  const lignes = lignesEcr().filter((l) => voulues.has(cleLigne(l.eid, l.li)));
  const lettres = lettrage();
  const c = lignes[0]?.c;
  exige(lignes.length === ids.length && lignes.length >= 2 && compteDeTiers(c)
    && lignes.every((l) => l.c === c && journalLettrable(l.j) && !lettres.has(cleLigne(l.eid, l.li))), CHOISISSEZ);
  exige(lignes.reduce((s, l) => s + cents(l.d) - cents(l.cr), 0) === 0, DESEQUILIBREE);
  const code = `M${seq('lettres')}`;
  (D().groupes ??= []).push({ ids: [...ids], code });
  trace('Lettrage', `${code} · ${lignes.map((l) => l.num).join(', ')}`);
  return code;
}

// Removes a group, in any period: its lines go back to the automatic lettering. A group is
// known by its code once the record shown was put back by a refused action.
export function delettrer(g) {
  const liste = groupesLettrage();
  const groupe = liste.includes(g) ? g : liste.find((x) => x.code === g?.code);
  exige(groupe, 'Lettrage introuvable : il a été retiré entre-temps.');
  D().groupes = liste.filter((x) => x !== groupe);
  trace('Délettrage', groupe.code);
}
