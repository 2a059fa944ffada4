// The trial balance in six columns (opening balances, movements of the period, closing balances)
// and the auxiliary balances of clients and suppliers, one row per third party.

import { r2, cents, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { debutExercice } from './ledgers.js';
import { origines } from './lettering.js';

// The opening balances of a period are the balances at its first day within its fiscal year:
// the year's opening entries, wherever they fall in the period, and whatever the year posted
// before the period. A period starting on 1 January thus opens with the À nouveaux alone.
const annee = (date) => String(date).slice(0, 4);
const enOuverture = (e, du, au) => e.date >= debutExercice(du)
  && (e.date < du || (e.j === 'AN' && e.date <= au && annee(e.date) === annee(du)));
const enMouvement = (e, du, au) => e.date >= du && e.date <= au && !enOuverture(e, du, au);

// Adds line `l` to the totals of `cle`: to the opening balance, else to the movements.
function ajouter(tot, cle, l, ouverture, signe = 1) {
  let t = tot.get(cle);
  if (!t) tot.set(cle, (t = { o: 0, d: 0, cr: 0, n: 0 }));
  if (ouverture) t.o += signe * (l.d - l.cr);
  else {
    t.d += l.d;
    t.cr += l.cr;
    t.n += 1;
  }
}

// Each balance on its side; amounts rounded once, from the unrounded totals.
const colonnes = ({ o, d, cr }) => {
  const s = o + d - cr;
  return { od: r2(Math.max(o, 0)), oc: r2(Math.max(-o, 0)), d: r2(d), cr: r2(cr), sd: r2(Math.max(s, 0)), sc: r2(Math.max(-s, 0)) };
};

// A row shows when it moved in the period or opens with a balance.
const visible = (t) => t.n > 0 || cents(t.o) !== 0;

export const COLONNES_SIX = ['od', 'oc', 'd', 'cr', 'sd', 'sc'];
export const sommeSix = (rows) => Object.fromEntries(COLONNES_SIX.map((k) => [k, r2(rows.reduce((s, r) => s + r[k], 0))]));

// One row per account, in text order: {c, od, oc, d, cr, sd, sc}. All journals count, as in the
// trial balance in four columns, whose balances those of a period from 1 January are.
export function balanceSixColonnes(du, au) {
  const tot = new Map();
  for (const e of D().ecr) {
    const ouverture = enOuverture(e, du, au);
    if (ouverture || enMouvement(e, du, au)) for (const l of e.lignes) ajouter(tot, l.c, l, ouverture);
  }
  return [...tot.keys()].sort(ordreTexte).filter((c) => visible(tot.get(c))).map((c) => ({ c, ...colonnes(tot.get(c)) }));
}

// Each auxiliary balance covers the accounts beginning with its root; the collective account
// is the one every third party of the type shares by default.
export const AUXILIAIRES = {
  clients: { racine: '342', collectif: '3421' },
  fournisseurs: { racine: '441', collectif: '4411' },
};

// The third party of a line: the one whose own account it is (an account no other third party
// holds, the collective ones aside), else the one of the document it comes from (the line's own
// document, or the one whose entry or payment the entry is). Null when neither tells.
function rattachement() {
  const d = D();
  const tiers = new Set();
  const comptes = new Map();
  for (const t of Array.isArray(d.tiers) ? d.tiers : []) {
    if (!t?.id) continue;
    tiers.add(t.id);
    const c = String(t.compte ?? '');
    comptes.set(c, comptes.has(c) ? null : t.id);
  }
  for (const { collectif } of Object.values(AUXILIAIRES)) comptes.delete(collectif);
  const tiersDoc = new Map((Array.isArray(d.docs) ? d.docs : []).filter((x) => x?.id).map((x) => [x.id, x.tiers]));
  const docDe = origines();
  return {
    propre: (c) => Boolean(comptes.get(c)),
    tiers: (e, l) => {
      const t = comptes.get(l.c) || tiersDoc.get(l.docId || docDe.get(e.src));
      return tiers.has(t) ? t : null;
    },
  };
}

export const SANS_TIERS = 'Sans tiers';

// One row per third party, by code: {id, code, nom, od, oc, d, cr, sd, sc}, then the row
// "Sans tiers" of the lines no third party is known for. The rows add up to the accounts of the
// root in the six-column balance. After a closing, the opening entry carries a collective
// account as one amount: each third party then opens with what its documents of the earlier
// years left on it, and the row "Sans tiers" with the rest.
export function balanceAuxiliaire(type, du, au) {
  const { racine } = AUXILIAIRES[type];
  const lien = rattachement();
  const tot = new Map();
  const reportes = new Set();
  const debut = debutExercice(du);
  for (const e of D().ecr) {
    const ouverture = enOuverture(e, du, au);
    if (!ouverture && !enMouvement(e, du, au)) continue;
    for (const l of e.lignes) {
      if (!l.c.startsWith(racine)) continue;
      ajouter(tot, lien.tiers(e, l) ?? SANS_TIERS, l, ouverture);
      if (ouverture && e.j === 'AN' && !lien.propre(l.c)) reportes.add(l.c);
    }
  }
  for (const e of D().ecr) {
    if (e.date >= debut) continue;
    for (const l of e.lignes) {
      const t = reportes.has(l.c) && lien.tiers(e, l);
      if (!t) continue;
      ajouter(tot, t, l, true);
      ajouter(tot, SANS_TIERS, l, true, -1);
    }
  }
  const fiches = new Map((D().tiers ?? []).filter((t) => t?.id).map((t) => [t.id, t]));
  const rows = [...tot.keys()].filter((k) => k !== SANS_TIERS && visible(tot.get(k))).map((k) => {
    const t = fiches.get(k);
    return { id: k, code: String(t.code ?? ''), nom: String(t.nom ?? ''), ...colonnes(tot.get(k)) };
  }).sort((a, b) => ordreTexte(a.code, b.code) || ordreTexte(a.nom, b.nom));
  const reste = tot.get(SANS_TIERS);
  if (reste && visible(reste)) rows.push({ id: '', code: '', nom: SANS_TIERS, ...colonnes(reste) });
  return rows;
}
