// The readers every figure of the books comes from: ledger lines, balances, results.
// Each call scans the entries as they are now; nothing is cached.

import { r2, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';

const dansPeriode = (e, { du, au, j, sansClot } = {}) =>
  (!du || e.date >= du) && (!au || e.date <= au) && (!j || e.j === j) && !(sansClot && e.j === 'CL');

// The fiscal year of a date is its calendar year.
export const debutExercice = (date) => `${String(date).slice(0, 4)}-01-01`;

// Where the balances at `au` start: the first day of the fiscal year of the latest opening entry
// (journal AN) dated on or before `au`. Every opening entry of that year adds to the others,
// whatever its day: a correction keyed on 2 January after the closing's opening entry of
// 1 January must not hide the balances carried forward. Null without any opening entry.
export function origine(au) {
  let o = null;
  for (const e of D().ecr) if (e.j === 'AN' && (!au || e.date <= au) && (o === null || e.date > o)) o = e.date;
  return o && debutExercice(o);
}

// An opening entry dated on another day than the first of its year.
export const ouvertureDecalee = (e) => e?.j === 'AN' && e.date !== debutExercice(e.date);

// A ledger line: the entry line with its entry's fields. Always built with the same keys in the
// same order, which keeps long ledgers fast.
export const ligneLedger = (e, l, li) => ({
  docId: l.docId ?? '', c: l.c, l: l.l, d: l.d, cr: l.cr, sec: l.sec ?? '',
  date: e.date, j: e.j, num: e.num, piece: e.piece, lib: l.l || e.lib, eid: e.id, li,
});

export function lignesEcr(filtre) {
  const out = [];
  for (const e of D().ecr) {
    if (dansPeriode(e, filtre)) e.lignes.forEach((l, li) => out.push(ligneLedger(e, l, li)));
  }
  return out;
}

export function balance(du, au, sansClot) {
  const tot = new Map();
  const filtre = { du, au, sansClot };
  for (const e of D().ecr) {
    if (!dansPeriode(e, filtre)) continue;
    for (const l of e.lignes) {
      const t = tot.get(l.c);
      if (t) {
        t.d += l.d;
        t.cr += l.cr;
      } else tot.set(l.c, { d: l.d, cr: l.cr });
    }
  }
  return [...tot.keys()].sort(ordreTexte).map((c) => {
    const { d, cr } = tot.get(c);
    return { c, d: r2(d), cr: r2(cr), s: r2(d - cr) };
  });
}

export function soldePref(rows, prefixes) {
  let s = 0;
  for (const r of rows) if (prefixes.some((p) => r.c.startsWith(p))) s += r.s;
  return r2(s);
}

export function soldeCompte(c, au) {
  const du = origine(au);
  let s = 0;
  for (const e of D().ecr) {
    if ((du && e.date < du) || (au && e.date > au)) continue;
    for (const l of e.lignes) if (l.c === c) s += l.d - l.cr;
  }
  return r2(s);
}

export function resultat(du, au) {
  const rows = balance(du, au, true);
  return r2(-soldePref(rows, ['7']) - soldePref(rows, ['6']));
}

// The general ledger's lines: by account as text, then date, posting order kept within a day.
// With `nonLettres`, only the third parties' lines without a letter, opening entries left out.
export function grandLivre({ du, au, compte, nonLettres }, lettres) {
  const lignes = lignesEcr({ du, au }).filter((l) => (!compte || l.c.startsWith(compte))
    && (!nonLettres || (/^(34|44)/.test(l.c) && !lettres.get(`${l.eid}:${l.li}`) && l.j !== 'AN')));
  return lignes.sort((a, b) => ordreTexte(a.c, b.c) || ordreTexte(a.date, b.date));
}

// The sums of the four columns of the trial balance.
const sommeQuatre = (rs) => ({
  d: r2(rs.reduce((s, r) => s + r.d, 0)),
  cr: r2(rs.reduce((s, r) => s + r.cr, 0)),
  sd: r2(rs.reduce((s, r) => s + Math.max(r.s, 0), 0)),
  sc: r2(rs.reduce((s, r) => s + Math.max(-r.s, 0), 0)),
});

// A trial balance grouped by class: each group's rows and the sums of its columns.
export function balanceParClasse(rows, somme = sommeQuatre) {
  const classes = [...new Set(rows.map((r) => r.c[0]))].sort();
  return {
    groupes: classes.map((k) => {
      const rs = rows.filter((r) => r.c[0] === k);
      return { classe: k, rows: rs, tot: somme(rs) };
    }),
    total: somme(rows),
  };
}
