// Reading CSV files as spreadsheets and banks write them: their bytes as text, their separator,
// their cells, and their columns known by their names.

import Papa from 'papaparse';
import { numSaisi } from './values.js';
import { exige } from './actions.js';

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

export const LU_EN_1252 = 'Fichier lu en Windows-1252 (accents).';

const SEPARATEURS = [';', '\t', ','];
// The separator of a line: of ";", tab and ",", the one it holds most often outside quotes; a
// tie goes to the one listed first, the semicolon of a French spreadsheet, whose decimal comma
// a comma-separated file would have to quote.
export function separateur(ligne) {
  const compte = new Map(SEPARATEURS.map((s) => [s, 0]));
  let cite = false;
  for (const ch of ligne) {
    if (ch === '"') cite = !cite;
    else if (!cite && compte.has(ch)) compte.set(ch, compte.get(ch) + 1);
  }
  return SEPARATEURS.reduce((a, s) => (compte.get(s) > compte.get(a) ? s : a));
}

// The cells of one line, each trimmed; a line that ends inside quotes has none (null). Quotes
// hold the separator as text and a doubled quote stands for one.
export function champsLigne(ligne, sep) {
  if (!ligne.includes('"')) return ligne.split(sep).map((f) => f.trim());
  const { data, errors } = Papa.parse(ligne, { delimiter: sep, newline: '\n', quoteChar: '"' });
  if (errors.some((e) => e.code === 'MissingQuotes') || data.length !== 1) return null;
  return data[0].map((f) => f.trim());
}

export const GUILLEMET = 'guillemet non fermé';

// A whole file as rows of cells, each row with its number `n`: the row of the spreadsheet it
// came from, so a cell holding a line break (an address on two lines) counts once. Blank rows
// are left out. A quote left open takes the rest of the file: that row says so (`refus`).
export function lireTableau(texte) {
  const t = texte.replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n');
  const premiere = t.split('\n').find((l) => l.trim() !== '') ?? '';
  const sep = separateur(premiere);
  const { data, errors } = Papa.parse(t, { delimiter: sep, newline: '\n', quoteChar: '"' });
  const ouverte = errors.find((e) => e.code === 'MissingQuotes')?.row;
  const lignes = [];
  data.forEach((cellules, i) => {
    const f = cellules.map((c) => c.trim());
    if (f.every((c) => c === '')) return;
    lignes.push(i === ouverte ? { n: i + 1, f, refus: GUILLEMET } : { n: i + 1, f });
  });
  return { sep, lignes };
}

// A column's name as it is compared: lower case, without accents, what is in parentheses,
// punctuation, a trailing "HT" or currency ("Prix de vente HT (DH)", "TVA %", "E-mail").
export const nomColonne = (f) => String(f).toLowerCase().normalize('NFD').replace(/\p{M}/gu, '').replace(/\(.*?\)/g, ' ')
  .replace(/[^a-z0-9]+/g, ' ').trim().replace(/ (?:en )?(?:mad|dhs?)$/, '').replace(/ ht$/, '');

// Which field each header cell names, from the fields (`k`) and the names each goes by (`noms`);
// a field is given to its first column only, and a column no name fits is left out (empty).
export function reconnaitre(entete, champs) {
  const par = new Map(champs.flatMap(({ k, noms }) => noms.map((n) => [n, k])));
  const pris = new Set();
  return entete.map((cellule) => {
    const champ = par.get(nomColonne(cellule));
    if (!champ || pris.has(champ)) return '';
    pris.add(champ);
    return champ;
  });
}

// A cell is text and stays text: nothing is ever evaluated. A cell that a spreadsheet would take
// for a formula comes from our own exports after an apostrophe; it is read back without it.
export const texteCellule = (c) => (/^'[=+\-@\t\r]/.test(c) ? c.slice(1) : c);

// The cells of one row by the field each column was given (`colonnes`, one field or '' per
// column), as text.
export function valeursLigne(f, colonnes) {
  const v = {};
  colonnes.forEach((k, i) => {
    if (k) v[k] = texteCellule(f[i] ?? '');
  });
  return v;
}

// A number written in a cell as a French spreadsheet writes it ("1 234,50", "12,5 DH", "20 %"),
// read in full or not at all (NaN): "1.234,50" or "=A1*2" is never cut into a number.
const SUFFIXE = /\s*(?:%|mad|dhs?)$/i;
export const nombreCellule = (c) => numSaisi(String(c).replace(SUFFIXE, ''));

// The fields chosen for the columns: each at most once, and those the records cannot do without.
export function verifierColonnes(colonnes, champs, requis) {
  const vus = new Set();
  for (const k of colonnes) {
    if (!k) continue;
    exige(!vus.has(k), `La donnée « ${champs.find((c) => c.k === k)?.l ?? k} » est choisie pour deux colonnes.`);
    vus.add(k);
  }
  for (const k of requis) exige(vus.has(k), `Choisissez la colonne « ${champs.find((c) => c.k === k)?.l ?? k} ».`);
}

// The values that rows give one field more than once, with the rows that give each.
export function enDouble(lignes, k) {
  const par = new Map();
  for (const l of lignes) {
    const v = l.valeurs[k];
    if (!v) continue;
    if (par.has(v)) par.get(v).push(l.n);
    else par.set(v, [l.n]);
  }
  return new Map([...par].filter(([, ns]) => ns.length > 1));
}

// Each row of a file with its verdict: "ok" (a new record), "maj" (the record of its key, updated
// only when `maj` is chosen) or "refus" with its reason. `cle` is the field that names a record
// (`mot` in the reasons), `existants` the records it may name, `lire` gives the record a row's
// values make, or the reason they make none. A key that the file gives to two rows refuses
// both: which one is right, the file does not say.
export function verdicts(tableau, colonnes, { cle, mot, existants, maj, lire }) {
  const par = new Map();
  for (const x of existants) par.set(x[cle], par.has(x[cle]) ? null : x);
  const lignes = tableau.map(({ n, f, refus }) => ({ n, valeurs: valeursLigne(f, colonnes), refus }));
  const doubles = enDouble(lignes, cle);
  return lignes.map(({ n, valeurs, refus }) => {
    const v = valeurs[cle];
    const fiche = v ? par.get(v) : undefined;
    let raison = refus ?? '';
    if (!raison && doubles.has(v)) raison = `${mot} ${v} en double dans le fichier (lignes ${doubles.get(v).join(', ')})`;
    if (!raison && fiche === null) raison = `${mot} ${v} déjà sur plusieurs fiches`;
    if (!raison && fiche && !maj) raison = `${mot} ${v} existe déjà (« ${fiche.nom} »)`;
    const lu = raison || lire(valeurs, fiche);
    if (typeof lu === 'string') return { n, valeurs, etat: 'refus', raison: lu };
    return fiche ? { n, valeurs, etat: 'maj', fiche, lu, raison: '' } : { n, valeurs, etat: 'ok', lu, raison: '' };
  });
}

export const AUCUNE_A_IMPORTER = 'Aucune ligne à importer : corrigez le fichier ou les colonnes.';

// The rows to import, refused when there are none, and the counts the user is told.
export function aImporter(lignes) {
  const bonnes = lignes.filter((l) => l.etat !== 'refus');
  exige(bonnes.length, AUCUNE_A_IMPORTER);
  const majs = bonnes.filter((l) => l.etat === 'maj').length;
  return { bonnes, bilan: { ajouts: bonnes.length - majs, majs, refus: lignes.length - bonnes.length } };
}

// What a record updated by a row takes from it: an empty cell keeps what the record holds, so a
// file that lacks a client's ICE never erases it.
export const remplies = (valeurs) => Object.fromEntries(Object.entries(valeurs).filter(([, x]) => x !== '' && x !== undefined));
