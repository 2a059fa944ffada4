// Reminders: the unpaid client invoices with their days late, the aged balance by client, and
// the level of the reminder letter.

import { r2, today, daysBetween } from '../frame/values.js';
import { D } from '../frame/state.js';
import { resteDoc, tiersOf } from './documents.js';

// Age columns by their last day late; the last one has no end.
export const AGES = [['Non échu', 0], ['1 à 30 j', 30], ['31 à 60 j', 60], ['61 à 90 j', 90], ['Plus de 90 j', Infinity]];

export const colonneAge = (retard) => AGES.findIndex(([, fin]) => retard <= fin);

// An invoice without a due date is not late: it sits with the invoices not yet due.
export const joursRetard = (d, jour = today()) => (d.ech ? daysBetween(d.ech, jour) : 0);

// The validated client invoices still due, most overdue first; those without a due date last.
export function aRelancer(jour = today()) {
  const out = [];
  for (const d of D().docs ?? []) {
    if (d.type !== 'facture' || d.etat !== 'Validé') continue;
    const reste = resteDoc(d);
    if (reste > 0.005) out.push({ d, reste, retard: joursRetard(d, jour), sansEch: !d.ech });
  }
  return out.sort((a, b) => a.sansEch - b.sansEch || b.retard - a.retard);
}

// One row per client in the order of the invoices; every invoice counts in one column, so the
// rows and the columns add up to the same total.
export function balanceAgee(factures) {
  const parClient = new Map();
  const pied = AGES.map(() => 0);
  let total = 0;
  for (const f of factures) {
    const k = f.d.tiers;
    if (!parClient.has(k)) parClient.set(k, { tiers: k, nom: tiersOf(k).nom, cols: AGES.map(() => 0) });
    const i = colonneAge(f.retard);
    parClient.get(k).cols[i] += f.reste;
    pied[i] += f.reste;
    total += f.reste;
  }
  const rows = [...parClient.values()].map((r) => {
    const cols = r.cols.map(r2);
    return { ...r, cols, total: r2(r.cols.reduce((s, x) => s + x, 0)) };
  });
  return { rows, pied: pied.map(r2), total: r2(total) };
}

export const niveauRelance = (retard) => (retard > 60 ? 3 : retard > 30 ? 2 : 1);
