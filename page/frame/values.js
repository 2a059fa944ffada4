// Amounts, dates, months, identifiers and escaping: the one place where they are rounded, read and shown.

export const MOIS = ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.'];
export const MOISL = ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre'];

// The refusals of an amount, and of a quantity, price or discount, that cannot be read as typed.
export const MONTANT_INVALIDE = 'Montant invalide. Utilisez deux décimales et des montants positifs.';
export const SAISIE_INVALIDE = 'Quantité, prix ou remise invalide.';
// The refusal of an amount typed below zero where only a positive one makes sense.
export const NEGATIF = 'Montant négatif interdit.';

const STRICT_DECIMAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

// Halves go toward positive infinity, which is what Math.round does.
// The machine epsilon lifts values like 1.005, whose double lies just below the half.
export function r2(x) {
  let n = x;
  if (typeof x === 'string') n = x === '' ? 0 : STRICT_DECIMAL.test(x) ? Number(x) : NaN;
  else n = Number(x);
  return Math.round((n + Number.EPSILON) * 100) / 100;
}

export const cents = (x) => Math.round(r2(x) * 100);

// a / b rounded up, for a whole number a and a whole b > 0, without a binary fraction in between.
export function auDessus(a, b) {
  const reste = a % b;
  return (a - reste) / b + (reste > 0 ? 1 : 0);
}

// Up to the next ten dirhams, worked on whole centimes so that 10.01 never reads as 10.
export const dizaine = (n) => auDessus(cents(Math.max(0, n)), 1000) * 10;

// Every white space, the Unicode space separators and the byte-order mark.
const BLANKS = /[\s\p{Zs}\uFEFF]/gu;
const LEADING_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/;

export function num(v) {
  // Most amounts are stored as numbers: read as they are, their text would give the same.
  if (typeof v === 'number') return Number.isFinite(v) ? v + 0 : 0;
  const text = String(v ?? '').replace(BLANKS, '').replace(',', '.');
  const m = LEADING_NUMBER.exec(text);
  if (!m) return 0;
  const n = Number(m[0]);
  return Number.isFinite(n) ? n : 0;
}

// A number typed in a form field: the whole text must be what `num` reads, so "12,5" and
// "1 234,56" are numbers but "12,5 DH", "1.234,56" and "12a" are not (NaN); nothing is cut.
// An empty field is 0.
export function numSaisi(v) {
  const text = String(v ?? '').replace(BLANKS, '').replace(',', '.');
  if (text === '') return 0;
  const m = LEADING_NUMBER.exec(text);
  const n = m && m[0].length === text.length ? Number(m[0]) : NaN;
  return Number.isFinite(n) ? n : NaN;
}

// A number as a form field shows it: its shortest form with a decimal comma, blank for 0.
export const saisie = (x) => (x ? String(x).replace('.', ',') : '');

// A quantity keeps up to three decimals (1,235 kg), rounded as amounts are.
export const r3 = (x) => Math.round((Number(x) + Number.EPSILON) * 1000) / 1000;

// The integer part of a number, its digits grouped by three from the right with `sep`.
function groupes(ent, sep) {
  const chiffres = ent < 1e21 ? String(ent) : BigInt(ent).toString();
  let i = chiffres.length % 3 || 3;
  let texte = chiffres.slice(0, i);
  for (; i < chiffres.length; i += 3) texte += sep + chiffres.slice(i, i + 3);
  return texte;
}

// The integer part and the fraction (centimes, thousandths) are written apart: multiplying a
// large number by 100 could round its last decimal, and dividing back could round its integer part.
function parties(a, unites) {
  const ent = Math.floor(a);
  const f = Math.round((a - ent) * unites);
  return f === unites ? [ent + 1, 0] : [ent, f];
}

export function fmt(x) {
  const n = r2(x === undefined || x === null || Number.isNaN(Number(x)) ? 0 : x);
  const [ent, c] = parties(Math.abs(n), 100);
  return (n < 0 ? '-' : '') + groupes(ent, ' ') + ',' + pad(c);
}

// A quantity with the decimals it has, up to three, and none for a whole one: 1,235 · 2 ·
// 1 250,5. Grouped as amounts are; a CSV file takes it without grouping (`sep` empty).
export function fmtQte(x, sep = ' ') {
  const n = r3(num(x));
  const [ent, m] = parties(Math.abs(n), 1000);
  const decimales = m ? ',' + String(m).padStart(3, '0').replace(/0+$/, '') : '';
  return (n < 0 ? '-' : '') + groupes(ent, sep) + decimales;
}

export const dh = (x) => fmt(x) + ' DH';

// An amount cell of a table: empty for zero.
export const fmtNonNul = (x) => (x ? fmt(x) : '');

// Texts in code-unit order: dates chronologically, account numbers as text (28321 before 2834).
export const ordreTexte = (a, b) => (a < b ? -1 : a > b ? 1 : 0);

export const pad = (n) => String(n).padStart(2, '0');

const dateText = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;

export const today = () => dateText(new Date());

export function addDays(s, n) {
  const [y, m, d] = String(s).split('-').map(Number);
  return dateText(new Date(y, m - 1, d + n));
}

export const dfr = (s) => (s ? String(s).split('-').reverse().join('/') : '');

const utcDay = (s) => {
  const [y, m, d] = String(s).split('-').map(Number);
  return Date.UTC(y, m - 1, d);
};

export const daysBetween = (a, b) => Math.round((utcDay(b) - utcDay(a)) / 86400000);

// A month YYYY-MM in words: "janvier 2026".
export const moisTexte = (m) => `${MOISL[Number(String(m).slice(5, 7)) - 1]} ${String(m).slice(0, 4)}`;

export const uid = () => Date.now().toString(36) + Math.random().toString(36).slice(2, 7);

const ENTITIES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const SPECIAL = /[&<>"']/;
// Most texts hold no special character: they are returned as they are, without a copy.
export function esc(v) {
  const s = String(v ?? '');
  return SPECIAL.test(s) ? s.replace(/[&<>"']/g, (c) => ENTITIES[c]) : s;
}

export const $ = (sel) => document.querySelector(sel);
export const $$ = (sel) => [...document.querySelectorAll(sel)];
