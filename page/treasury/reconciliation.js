// Bank reconciliation: the statement lines of a treasury account, each pointed to one entry line
// of the account, automatically when the match is unambiguous or by hand; the entry made from a
// statement line the books lack; and the reading of an imported statement with its duplicates.

import { r2, cents, num, uid, daysBetween, ordreTexte } from '../frame/values.js';
import { S, D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, trace, jourReel } from '../accounting/posting.js';
import { ligneLedger, soldeCompte } from '../accounting/ledgers.js';
import { tresoCompte, journalDe } from './banks.js';

// --- Pointing ------------------------------------------------------------------------------

// An entry line's pointer: its entry, its account, its debit and its credit, the amounts in the
// shortest form of the stored numbers (1200, 1234.5, 0), as a template writes them.
export const clePointage = (eid, c, d, cr) => `${eid}|${c}|${d}|${cr}`;

// The account's statement lines, oldest first; lines of one day keep their import order.
const lignesReleve = (b) => (D().releves ?? []).filter((r) => r.b === b.id).sort((x, y) => ordreTexte(x.date, y.date));

// The account's entry lines, opening entries left out, each with its pointer and its signed amount.
export function lignesTresorerie(b) {
  const out = [];
  for (const e of D().ecr) {
    if (e.j === 'AN') continue;
    e.lignes.forEach((l, li) => {
      if (l.c === b.c) out.push({ ...ligneLedger(e, l, li), cle: clePointage(e.id, l.c, l.d, l.cr), m: r2(l.d - l.cr) });
    });
  }
  return out;
}

const ECART_MAX = 10;
// The UTC day number of a date: daysBetween(a, b) is jour(b) − jour(a). Long statements hold few
// distinct days, each worked out once.
const jourDe = (date) => daysBetween('1970-01-01', date);
function jours() {
  const vus = new Map();
  return (date) => {
    let j = vus.get(date);
    if (j === undefined) vus.set(date, (j = jourDe(date)));
    return j;
  };
}

function premierDes(liste, j) {
  let lo = 0;
  let hi = liste.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (liste[mid].j < j) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

// Lines grouped by amount in centimes, each group by day: the lines of one amount within ten days
// of a date are found by two binary searches, however long the statement. Lines of one day keep
// their order.
function voisins(lignes) {
  const index = new Map();
  const jour = jours();
  for (const x of lignes) {
    const j = jour(x.date);
    if (Number.isNaN(j)) continue;
    const k = cents(x.m);
    const groupe = index.get(k);
    if (groupe) groupe.push({ j, x });
    else index.set(k, [{ j, x }]);
  }
  for (const groupe of index.values()) groupe.sort((a, b) => a.j - b.j);
  return (m, date) => {
    const groupe = index.get(cents(m));
    const j = jour(date);
    if (!groupe || Number.isNaN(j)) return [];
    return groupe.slice(premierDes(groupe, j - ECART_MAX), premierDes(groupe, j + ECART_MAX + 1)).map((y) => y.x);
  };
}

const pointeurs = (releve) => new Set(releve.map((r) => r.pt).filter(Boolean));

export const soldeInitial = (b) => num(S.prefs['rS' + b.id]);

// The account's statement lines and entry lines, those of each left to point, and the free entry
// lines that match a statement line.
function aPointer(b) {
  const releve = lignesReleve(b);
  const ecritures = lignesTresorerie(b);
  const pointes = pointeurs(releve);
  const libresE = ecritures.filter((l) => !pointes.has(l.cle));
  return { releve, ecritures, libresE, libresR: releve.filter((r) => !r.pt), proches: voisins(libresE) };
}

// The reconciliation of an account as the view shows it. The statement's balance counts every
// line, pointed or not, in centimes.
export function rapprochement(b) {
  const etat = aPointer(b);
  const centimes = etat.releve.reduce((s, r) => s + cents(r.m), 0);
  return { ...etat, soldeReleve: r2(soldeInitial(b) + centimes / 100), soldeComptable: soldeCompte(b.c) };
}

// The stored statement line a row stands for.
function ligneDe(ref) {
  const r = recordDe(D().releves ?? [], ref);
  exige(r, 'Ligne du relevé introuvable : elle a été supprimée entre-temps.');
  return r;
}

// The line replaced by a copy with `champs`: statement lines are never changed in place.
function remplacer(ref, champs) {
  const d = D();
  const r = ligneDe(ref);
  const nouveau = { ...r, ...champs };
  d.releves = d.releves.map((x) => (x === r ? nouveau : x));
  return nouveau;
}

const DEJA_POINTEE = 'Cette ligne du relevé est déjà pointée.';

// Points every unpointed statement line whose only match is an unpointed entry line that matches
// no other unpointed statement line: no entry line is ever given to two statement lines.
export function pointerAuto(b) {
  const { libresR, proches } = aPointer(b);
  const pourEcriture = voisins(libresR);
  const choix = new Map();
  for (const r of libresR) {
    const trouves = proches(r.m, r.date);
    if (trouves.length === 1 && pourEcriture(trouves[0].m, trouves[0].date).length === 1) choix.set(r, trouves[0].cle);
  }
  if (choix.size) {
    const d = D();
    d.releves = d.releves.map((r) => (choix.has(r) ? { ...r, pt: choix.get(r) } : r));
    trace('Pointage automatique', `${b.nom} · ${choix.size}`);
  }
  return choix.size;
}

// The entry lines a statement line may be pointed to by hand: free, of its amount whatever their
// date, the closest in time first (lines as far apart keep their posting order).
export function candidats(r, ecritures, releve) {
  const pointes = pointeurs(releve);
  const distance = (l) => {
    const n = Math.abs(daysBetween(r.date, l.date));
    return Number.isNaN(n) ? Number.MAX_SAFE_INTEGER : n;
  };
  return ecritures.filter((l) => !pointes.has(l.cle) && cents(l.m) === cents(r.m))
    .map((l) => ({ l, n: distance(l) })).sort((a, b) => a.n - b.n).map((x) => x.l);
}

export function pointerManuel(ref, l) {
  exige(!ligneDe(ref).pt, DEJA_POINTEE);
  const r = remplacer(ref, { pt: l.cle });
  trace('Pointage manuel', `${r.lib} · ${l.num}`);
}

// Posts the entry a statement line stands for (bank charges, interest) and points the line to
// the entry's line on the treasury account. A refused posting points nothing.
export function creerEtPointer(ref, cp) {
  const r = ligneDe(ref);
  exige(!r.pt, DEJA_POINTEE);
  const b = tresoCompte(r.b);
  exige(cp !== b.c && (D().comptes ?? []).some((a) => a.c === cp), 'Compte de contrepartie incorrect.', 'cp');
  const a = Math.abs(r.m);
  const lignes = r.m < 0 ? [{ c: cp, d: a }, { c: b.c, cr: a }] : [{ c: b.c, d: a }, { c: cp, cr: a }];
  const id = post(journalDe(b), r.date, r.lib, 'Relevé', lignes);
  const l = D().ecr.find((e) => e.id === id).lignes.find((x) => x.c === b.c);
  remplacer(r, { pt: clePointage(id, l.c, l.d, l.cr) });
  return id;
}

export function depointer(ref) {
  const r = remplacer(ref, { pt: '' });
  trace('Dépointage', r.lib);
}

// --- Reading a statement -------------------------------------------------------------------

export const TAILLE_MAX = 4_000_000;
export const TROP_VOLUMINEUX = 'Relevé trop volumineux (4 Mo maximum).';
export const ENTETE_INCONNUE = 'En-tête non reconnu. Utilisez date ; libellé ; montant ; identifiant bancaire.';
export const contradictoire = (id) => `Identifiant bancaire contradictoire : ${id}. Import annulé.`;
export const AUCUNE_LIGNE = 'Aucune ligne reconnue.';
export const FICHIER_BINAIRE = "Ce fichier n'est pas un relevé en texte CSV : un PDF, une image ou un classeur de tableur ne "
  + 'peut pas être importé. Exportez le relevé en CSV (UTF-8) depuis votre banque ou votre tableur.';

const COLONNES_ID = ['identifiant bancaire', 'reference bancaire', 'identifiant'];
const LONGUEUR_MAX = 120;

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

const normaliser = (f) => f.trim().toLowerCase().normalize('NFD').replace(/\p{M}/gu, '');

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

// Every blank goes, no-break and narrow no-break spaces included, and the first comma is the
// decimal point. An amount is kept only when its centimes, counted from its digits, are a safe
// integer that the books' rounding gives back: it is then counted exactly wherever it goes.
const BLANCS = /[\s\p{Zs}]/gu;
const MONTANT = /^([+-]?)(\d+)(?:\.(\d{1,2}))?$/;
function lireMontant(s) {
  const m = MONTANT.exec(s.replace(BLANCS, '').replace(',', '.'));
  if (!m) return null;
  const c = Number(m[2] + (m[3] ?? '').padEnd(2, '0'));
  if (c === 0 || !Number.isSafeInteger(c)) return null;
  const x = (m[1] === '-' ? -c : c) / 100;
  return Math.abs(cents(x)) === c ? x : null;
}

// Cut to 120 code units, never through the middle of a character written with two.
function couper(s) {
  if (s.length <= LONGUEUR_MAX) return s;
  const fin = s.charCodeAt(LONGUEUR_MAX - 1);
  return s.slice(0, fin >= 0xd800 && fin <= 0xdbff ? LONGUEUR_MAX - 1 : LONGUEUR_MAX);
}

const signature = (date, m, lib) => `${date}|${cents(m)}|${lib}`;

// A data line as a new statement line of account `b`, or null when it is invalid.
function lireLigne(f, b, avecId, lireDate) {
  if (!f || f.length !== (avecId ? 4 : 3)) return null;
  const date = lireDate(f[0]);
  const m = lireMontant(f[2]);
  if (!date || m === null || !f[1]) return null;
  const r = { id: uid(), b, date, lib: couper(f[1]), m, pt: '' };
  if (!avecId) return r;
  if (!f[3] || f[3].length > LONGUEUR_MAX) return null;
  r.bankId = f[3];
  return r;
}

// What the account's stored lines already tell: every signature, the signatures of the lines
// without identifier, and the signatures each identifier was seen with.
function connus(releves, b) {
  const signatures = new Set();
  const sansId = new Set();
  const ids = new Map();
  for (const r of releves) {
    if (r.b !== b) continue;
    const s = signature(r.date, r.m, r.lib);
    signatures.add(s);
    if (typeof r.bankId !== 'string' || r.bankId === '') sansId.add(s);
    else if (ids.has(r.bankId)) ids.get(r.bankId).add(s);
    else ids.set(r.bankId, new Set([s]));
  }
  return { signatures, sansId, ids };
}

function lignesDuTexte(texte) {
  return texte.replace(/^\uFEFF/, '').split('\n')
    .map((l) => (l.endsWith('\r') ? l.slice(0, -1) : l))
    .filter((l) => l.trim() !== '');
}

// Whether the first line names the columns, and whether they include the bank's identifier.
function entete(ligne) {
  const f = ligne === undefined ? null : champs(ligne)?.map(normaliser);
  const oui = Boolean(f) && f[0] === 'date' && f[1] === 'libelle' && f[2] === 'montant';
  exige(!oui || f.length === 3 || COLONNES_ID.includes(f[3]), ENTETE_INCONNUE);
  return { oui, avecId: oui && f.length > 3 };
}

// The new statement lines of account `b` that a text holds, against the company's statement
// lines `releves`; changes nothing. Duplicates are skipped, lines that look like a line already
// there without identifier are set aside, and an identifier seen with another line stops all.
export function lireReleve(texte, b, releves) {
  exige(texte.length <= TAILLE_MAX, TROP_VOLUMINEUX);
  const lignes = lignesDuTexte(texte);
  const { oui, avecId } = entete(lignes[0]);
  const { signatures, sansId, ids } = connus(releves, b);
  const add = [];
  let doublons = 0;
  let invalides = 0;
  let ambigus = 0;
  const dates = lecteurDates();
  for (let i = oui ? 1 : 0; i < lignes.length; i++) {
    const r = lireLigne(champs(lignes[i]), b, avecId, dates);
    if (!r) {
      invalides += 1;
      continue;
    }
    const s = signature(r.date, r.m, r.lib);
    if (avecId) {
      const vues = ids.get(r.bankId);
      if (vues) {
        exige(vues.has(s), contradictoire(r.bankId));
        doublons += 1;
        continue;
      }
      if (sansId.has(s)) {
        ambigus += 1;
        continue;
      }
      ids.set(r.bankId, new Set([s]));
    } else if (signatures.has(s)) {
      ambigus += 1;
      continue;
    }
    signatures.add(s);
    add.push(r);
  }
  return { add, doublons, invalides, ambigus };
}

// --- Importing -----------------------------------------------------------------------------

// A statement is text. A PDF, an image or a spreadsheet saved in its own format, read as text,
// starts with its format's mark, or holds NUL characters, or is full of the characters that
// bytes which are no UTF-8 become (and of control characters): such a file is refused whole. A
// text merely saved in another encoding than UTF-8 has few of them, in its accented letters, and
// is read as it is.
const MARQUES = ['%PDF', 'PK\u0003\u0004', '\uFFFDPNG', 'GIF8'];
const ECHANTILLON = 65536;
export function texteBinaire(texte) {
  if (MARQUES.some((m) => texte.startsWith(m)) || texte.includes('\u0000')) return true;
  const n = Math.min(texte.length, ECHANTILLON);
  let suspects = 0;
  for (let i = 0; i < n; i++) {
    const c = texte.charCodeAt(i);
    if (c === 0xfffd || (c < 32 && c !== 9 && c !== 10 && c !== 12 && c !== 13)) suspects += 1;
  }
  return suspects * 10 > n;
}

export const messageImport = ({ add, doublons, ambigus, invalides }) =>
  `${add.length} importée(s) · ${doublons} doublon(s) évité(s) · ${ambigus} à vérifier · ${invalides} invalide(s).`;

// Adds to account `b` the new lines of a statement text; nothing is posted.
export function importerReleve(b, texte) {
  exige(!texteBinaire(texte), FICHIER_BINAIRE);
  const d = D();
  const lu = lireReleve(texte, b.id, d.releves ?? []);
  exige(lu.add.length || lu.doublons || lu.ambigus, AUCUNE_LIGNE);
  if (lu.add.length) {
    d.releves = (d.releves ?? []).concat(lu.add);
    trace('Import relevé', `${b.nom} · ${lu.add.length} ligne(s)`);
  }
  return lu;
}
