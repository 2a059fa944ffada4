// The statement import: the reading of a bank statement's text, its columns, dates and amounts,
// with the lines already stored as duplicates, and the import of its new lines into an account.

import { cents, uid } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { trace, jourReel } from '../accounting/posting.js';

export const TAILLE_MAX = 4_000_000;
export const TROP_VOLUMINEUX = 'Relevé trop volumineux (4 Mo maximum).';
const FORMAT = 'Utilisez date ; libellé ; montant (ou débit ; crédit) ; identifiant bancaire.';
export const ENTETE_INCONNUE = `En-tête non reconnu. ${FORMAT}`;
export const colonneInconnue = (nom, i) => `En-tête non reconnu : ${nom ? `colonne « ${nom} »` : `colonne ${i + 1} sans nom`}. ${FORMAT}`;
export const contradictoire = (id) => `Identifiant bancaire contradictoire : ${id}. Import annulé.`;
export const AUCUNE_LIGNE = 'Aucune ligne reconnue.';
export const LU_EN_1252 = 'Fichier lu en Windows-1252 (accents).';
export const FICHIER_BINAIRE = "Ce fichier n'est pas un relevé en texte CSV : un PDF, une image ou un classeur de tableur ne "
  + 'peut pas être importé. Exportez le relevé en CSV (UTF-8) depuis votre banque ou votre tableur.';

const LONGUEUR_MAX = 120;
// The lines not read that a message names, with their reason; the others are only counted.
const CITEES = 5;

// A line's fields, separated by tabs when it holds one, else by semicolons; quotes hold the
// separator as text and a doubled quote stands for one. A line that ends inside quotes has none.
function champs(ligne) {
  const sep = ligne.includes('\t') ? '\t' : ';';
  if (!ligne.includes('"')) return ligne.split(sep).map((f) => f.trim());
  const out = [];
  let champ = '';
  let cite = false;
  for (let i = 0; i < ligne.length; i++) {
    const ch = ligne[i];
    if (cite) {
      if (ch !== '"') champ += ch;
      else if (ligne[i + 1] === '"') {
        champ += '"';
        i += 1;
      } else cite = false;
    } else if (ch === '"') cite = true;
    else if (ch === sep) {
      out.push(champ.trim());
      champ = '';
    } else champ += ch;
  }
  if (cite) return null;
  out.push(champ.trim());
  return out;
}

// Banks name one column in many ways ("Date opération", "Débit (MAD)", "Crédit DH", "Libellé de
// l'opération"): names are compared lower-cased, without accents, punctuation or the currency.
const nomColonne = (f) => f.toLowerCase().normalize('NFD').replace(/\p{M}/gu, '').replace(/\(.*?\)/g, ' ')
  .replace(/[^a-z0-9]+/g, ' ').trim().replace(/ (?:en )?(?:mad|dhs?)$/, '');
const NOMS = {
  date: ['date', 'date operation', 'date d operation', 'date de l operation', 'date ope'],
  valeur: ['date valeur', 'date de valeur'],
  lib: ['libelle', 'libelle operation', 'libelle de l operation', 'designation'],
  m: ['montant'],
  debit: ['debit'],
  credit: ['credit'],
  id: ['identifiant bancaire', 'reference bancaire', 'identifiant'],
};
const ROLES = new Map(Object.entries(NOMS).flatMap(([role, noms]) => noms.map((n) => [n, role])));
const SANS_ENTETE = { date: 0, lib: 1, m: 2, n: 3 };

// Where each column is. A first line that names a date column is a header: each of its columns
// must be known, once, with a label and either one amount column or both a debit and a credit
// column. Any other first line is data, in the order date ; libellé ; montant. The operation
// date is read before the value date; the value date alone serves as the date.
function colonnes(ligne) {
  const f = ligne === undefined ? null : champs(ligne.t);
  const roles = f?.map((x) => ROLES.get(nomColonne(x)));
  if (!roles?.includes('date') && !roles?.includes('valeur')) return SANS_ENTETE;
  const cols = { n: f.length };
  roles.forEach((role, i) => {
    exige(role, colonneInconnue(f[i], i));
    exige(cols[role] === undefined, ENTETE_INCONNUE);
    cols[role] = i;
  });
  const enDeux = [cols.debit, cols.credit].filter((x) => x !== undefined).length;
  const montant = cols.m === undefined ? enDeux === 2 : enDeux === 0;
  exige(cols.lib !== undefined && montant, ENTETE_INCONNUE);
  cols.date ??= cols.valeur;
  return cols;
}

const JMA = /^(\d{2})\/(\d{2})\/(\d{4})$/;
const ISO = /^\d{4}-\d{2}-\d{2}$/;
const lireDate = (s) => {
  const m = JMA.exec(s);
  const iso = m ? `${m[3]}-${m[2]}-${m[1]}` : s;
  return ISO.test(iso) && jourReel(iso) ? iso : null;
};
// A statement holds few distinct days: each is read once.
function lecteurDates() {
  const vues = new Map();
  return (s) => {
    let d = vues.get(s);
    if (d === undefined) vues.set(s, (d = lireDate(s)));
    return d;
  };
}

// Amounts as banks write them: "1 234,56", "1.234,56", "1234.56", "+12", "20,00 DH", "-20,00 MAD".
// Every blank goes (no-break and narrow no-break spaces included), then the currency after the
// number. The decimal separator is decided value by value, never guessed from the rest of the
// file: a comma is always the decimal separator; a dot is the decimal point, unless a decimal
// comma follows it, and then the dots group thousands, between groups of three digits. One or
// two decimals only: "1.234" and "12,345" could be thousands as well as decimals, and are
// refused rather than misread. An amount is kept only when its centimes, counted from its
// digits, are a safe integer that the books' rounding gives back: it is then counted exactly
// wherever it goes.
const BLANCS = /[\s\p{Zs}]/gu;
const DEVISE = /(?:mad|dhs?)$/i;
const MONTANT = /^([+-]?)(?:(\d{1,3}(?:\.\d{3})+),(\d{1,2})|(\d+)(?:[.,](\d{1,2}))?)$/;
const ILLISIBLE = 'montant illisible';
const TROP_GRAND = 'montant trop grand';
// The amount a text holds, 0 included, or the reason it cannot be read.
function lireNombre(s) {
  const m = MONTANT.exec(s.replace(BLANCS, '').replace(DEVISE, ''));
  if (!m) return ILLISIBLE;
  const [entiers, decimales = ''] = m[2] ? [m[2].replaceAll('.', ''), m[3]] : [m[4], m[5]];
  const c = Number(entiers + decimales.padEnd(2, '0'));
  if (!Number.isSafeInteger(c)) return TROP_GRAND;
  const x = (m[1] === '-' ? -c : c) / 100;
  return Math.abs(cents(x)) === c ? x : TROP_GRAND;
}

function lireMontant(s) {
  const x = lireNombre(s);
  return x === 0 ? 'montant nul' : x;
}

// A debit is money paid out and a credit money received, whatever sign the bank writes before
// it; a column left empty or at zero holds nothing, and exactly one of the two holds an amount.
function debitCredit(debit, credit) {
  const [d, c] = [debit, credit].map((s) => (s === '' ? 0 : lireNombre(s)));
  if (typeof d === 'string') return d;
  if (typeof c === 'string') return c;
  if (d && c) return 'débit et crédit remplis';
  if (!d && !c) return 'ni débit ni crédit';
  return d ? -Math.abs(d) : Math.abs(c);
}

// Cut to 120 code units, never through the middle of a character written with two.
function couper(s) {
  if (s.length <= LONGUEUR_MAX) return s;
  const fin = s.charCodeAt(LONGUEUR_MAX - 1);
  return s.slice(0, fin >= 0xd800 && fin <= 0xdbff ? LONGUEUR_MAX - 1 : LONGUEUR_MAX);
}

const signature = (date, m, lib) => `${date}|${cents(m)}|${lib}`;

// A data line's fields `f` as a new statement line of account `b`, or the reason it is not one.
function lireLigne(f, b, cols, lireDate) {
  if (!f) return 'guillemet non fermé';
  if (f.length !== cols.n) return `${f.length} colonne(s) au lieu de ${cols.n}`;
  const date = lireDate(f[cols.date]);
  if (!date) return 'date illisible';
  const m = cols.m === undefined ? debitCredit(f[cols.debit], f[cols.credit]) : lireMontant(f[cols.m]);
  if (typeof m === 'string') return m;
  if (!f[cols.lib]) return 'libellé vide';
  const r = { id: uid(), b, date, lib: couper(f[cols.lib]), m, pt: '' };
  if (cols.id === undefined) return r;
  const id = f[cols.id];
  if (!id) return 'identifiant vide';
  if (id.length > LONGUEUR_MAX) return 'identifiant trop long';
  r.bankId = id;
  return r;
}

const compter = (vus, s) => vus.set(s, (vus.get(s) ?? 0) + 1);
// Whether a stored line of signature `s` is left that no line of the text has matched yet; if so,
// the line of the text takes it.
function prendre(vus, s) {
  const n = vus.get(s);
  if (n) vus.set(s, n - 1);
  return Boolean(n);
}

// What the account's stored lines already tell: how many lines each signature has, among all of
// them and among those without identifier, and the signatures each identifier was seen with.
function connus(releves, b) {
  const toutes = new Map();
  const sansId = new Map();
  const ids = new Map();
  for (const r of releves) {
    if (r.b !== b) continue;
    const s = signature(r.date, r.m, r.lib);
    compter(toutes, s);
    if (typeof r.bankId !== 'string' || r.bankId === '') compter(sansId, s);
    else if (ids.has(r.bankId)) ids.get(r.bankId).add(s);
    else ids.set(r.bankId, new Set([s]));
  }
  return { toutes, sansId, ids };
}

// The text's lines that are not blank, each with its number in the file.
function lignesDuTexte(texte) {
  const out = [];
  texte.replace(/^\uFEFF/, '').split('\n').forEach((l, i) => {
    const t = l.endsWith('\r') ? l.slice(0, -1) : l;
    if (t.trim() !== '') out.push({ n: i + 1, t });
  });
  return out;
}

// The new statement lines of account `b` that a text holds, against the company's statement
// lines `releves`; changes nothing. A line is a duplicate only of a stored line, and of each
// stored line once: two equal card payments of one day, in one text, are two lines, and a text
// imported again adds nothing. A new identifier on a line stored without one is set aside; an
// identifier seen with another line stops all. The first lines not read are kept in `rejets`
// with their number and the reason.
export function lireReleve(texte, b, releves) {
  exige(texte.length <= TAILLE_MAX, TROP_VOLUMINEUX);
  const lignes = lignesDuTexte(texte);
  const cols = colonnes(lignes[0]);
  const { toutes, sansId, ids } = connus(releves, b);
  const add = [];
  const rejets = [];
  let doublons = 0;
  let invalides = 0;
  let ambigus = 0;
  const dates = lecteurDates();
  for (let i = cols === SANS_ENTETE ? 0 : 1; i < lignes.length; i++) {
    const r = lireLigne(champs(lignes[i].t), b, cols, dates);
    if (typeof r === 'string') {
      invalides += 1;
      if (rejets.length < CITEES) rejets.push({ n: lignes[i].n, raison: r });
      continue;
    }
    const s = signature(r.date, r.m, r.lib);
    if (cols.id !== undefined) {
      const vues = ids.get(r.bankId);
      if (vues) {
        exige(vues.has(s), contradictoire(r.bankId));
        doublons += 1;
        continue;
      }
      ids.set(r.bankId, new Set([s]));
      if (prendre(sansId, s)) {
        ambigus += 1;
        continue;
      }
    } else if (prendre(toutes, s)) {
      doublons += 1;
      continue;
    }
    add.push(r);
  }
  return { add, doublons, invalides, ambigus, rejets };
}

// --- Importing -----------------------------------------------------------------------------

// A statement is text. A PDF, an image or a spreadsheet saved in its own format, read as text,
// starts with its format's mark, or holds NUL characters, or is full of control characters, and
// of the replacement marks that bytes which are no UTF-8 become: such a file is refused whole.
// The marks are those of the file read as UTF-8 and as Windows-1252 (where 0x89 is "‰").
const MARQUES = ['%PDF', 'PK\u0003\u0004', '\uFFFDPNG', '\u2030PNG', 'GIF8'];
const ECHANTILLON = 65536;
const suspect = (c) => c === 0xfffd || (c < 32 && c !== 9 && c !== 10 && c !== 12 && c !== 13) || (c >= 0x80 && c <= 0x9f);
export function texteBinaire(texte) {
  if (MARQUES.some((m) => texte.startsWith(m)) || texte.includes('\u0000')) return true;
  const n = Math.min(texte.length, ECHANTILLON);
  let suspects = 0;
  for (let i = 0; i < n; i++) if (suspect(texte.charCodeAt(i))) suspects += 1;
  return suspects * 10 > n;
}

const BOM = [0xef, 0xbb, 0xbf];
// The bytes of a chosen file as text: UTF-8 when they are valid UTF-8, else Windows-1252, in which
// spreadsheets and banks' sites on Windows save accents. Every byte is a character of
// Windows-1252, so it is tried last. A byte-order mark goes.
export function decoderFichier(octets) {
  const o = new Uint8Array(octets);
  try {
    return { texte: new TextDecoder('utf-8', { fatal: true }).decode(o), encodage: 'utf-8' };
  } catch {
    const corps = BOM.every((x, i) => o[i] === x) ? o.subarray(BOM.length) : o;
    return { texte: new TextDecoder('windows-1252').decode(corps), encodage: 'windows-1252' };
  }
}

// Which lines were not read and why, the first ones by their number in the file.
function nonReconnues({ invalides, rejets }) {
  if (!invalides) return '';
  const cites = rejets.map((x) => `${x.n} (${x.raison})`).join(', ');
  const autres = invalides - rejets.length;
  return `${invalides > 1 ? 'Lignes non reconnues' : 'Ligne non reconnue'} : ${cites}${autres > 0 ? ` et ${autres} autre(s)` : ''}.`;
}

// What the counts leave unsaid: the lines not read, and the encoding a file was read in.
const notes = (lu) => [nonReconnues(lu), lu.encodage === 'windows-1252' ? LU_EN_1252 : ''].filter(Boolean).map((x) => ' ' + x).join('');

export const messageImport = (lu) =>
  `${lu.add.length} importée(s) · ${lu.doublons} doublon(s) évité(s) · ${lu.ambigus} à vérifier · ${lu.invalides} invalide(s).${notes(lu)}`;

// Adds to account `b` the new lines of a statement text, read from a file in `encodage`;
// nothing is posted.
export function importerReleve(b, texte, encodage = 'utf-8') {
  exige(!texteBinaire(texte), FICHIER_BINAIRE);
  const d = D();
  const lu = { ...lireReleve(texte, b.id, d.releves ?? []), encodage };
  exige(lu.add.length || lu.doublons || lu.ambigus, AUCUNE_LIGNE + notes(lu));
  if (lu.add.length) {
    d.releves = (d.releves ?? []).concat(lu.add);
    trace('Import relevé', `${b.nom} · ${lu.add.length} ligne(s)`);
  }
  return lu;
}
