// Bank reconciliation: the statement lines of a treasury account, each pointed to one entry line
// of the account, automatically when the match is unambiguous or by hand; and the entry made from
// a statement line the books lack.

import { r2, cents, num, daysBetween, ordreTexte } from '../frame/values.js';
import { S, D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, trace } from '../accounting/posting.js';
import { ligneLedger, soldeCompte } from '../accounting/ledgers.js';
import { pointCloture } from '../accounting/closing-points.js';
import { tresoCompte, journalDe } from './banks.js';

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

// A statement line without a date counts as due: nothing tells that it falls after the year.
function releveAJour(d) {
  const releves = Array.isArray(D().releves) ? D().releves : [];
  return !releves.some((r) => typeof r === 'object' && r !== null && !r.pt && String(r.date ?? '') <= d);
}

// Every statement line up to the year end is pointed before the year is closed.
pointCloture(5, (y) => ({ l: 'Rapprochement bancaire à jour', fait: releveAJour(`${y}-12-31`), vue: 'rapprochement' }));
