// The VAT of a period, worked out from the validated invoices and credit notes, their payments
// and the expense claims (not from the ledger accounts); the settlement entry with the credit
// carried in and out; the period and the credit the VAT view starts from.

import { r2, num, today, pad, dfr, addDays } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { estMap } from '../frame/shape.js';
import { post, unpost, dateOuverte } from '../accounting/posting.js';
import { pointCloture } from '../accounting/closing-points.js';
import { typeDe, signe, totaux, tvaAchat, estReporte } from '../sales/documents.js';
import { tvaDeduite } from '../assets/expenses.js';

export const PERIODE_INVALIDE = 'Période de TVA ou crédit invalide.';

// An emptied start bound leaves the period open at its start; an emptied end bound takes nothing.
const dans = (date, du, au) => typeof date === 'string' && (!du || date >= du) && Boolean(au) && date <= au;

const regimeEncaissement = () => SOC()?.regime !== 'debit';

// What was paid on the document within the period; a document with no payment in it costs no
// totals at all.
function payeDans(d, du, au) {
  let s = 0;
  for (const p of Array.isArray(d.paie) ? d.paie : []) if (dans(p?.date, du, au)) s += num(p.m);
  return s;
}

// The share of the document taken into the period: by its payments, except sales on the debits
// regime, taken whole in the period of their date.
function part(d, vente, enc, du, au) {
  if (vente && !enc) return dans(d.date, du, au) ? 1 : 0;
  const paye = payeDans(d, du, au);
  if (!paye) return 0;
  const ttc = totaux(d).ttc;
  return ttc ? paye / ttc : 0;
}

// Expense claims are read as they are stored: whatever is not a record, or is still a draft, counts for nothing.
const fraisRetenus = (du, au) => (Array.isArray(D().frais) ? D().frais : [])
  .filter((f) => estMap(f) && f.etat !== 'Brouillon' && dans(f.date, du, au));

export function tvaPeriode(du, au) {
  const enc = regimeEncaissement();
  const taux = new Map();
  let immo = 0;
  let charges = 0;
  const lignes = [];
  for (const d of D().docs ?? []) {
    const T = typeDe(d);
    // The VAT of an invoice brought forward was declared before the books started here.
    if (!T?.compta || d.etat !== 'Validé' || estReporte(d)) continue;
    const vente = T.s === 'V';
    const ratio = part(d, vente, enc, du, au);
    if (!ratio) continue;
    const k = signe(d) * ratio;
    let tva;
    if (vente) {
      const tot = totaux(d);
      for (const { t, base, m } of tot.det) {
        const x = taux.get(t) ?? { base: 0, m: 0 };
        x.base += base * k;
        x.m += m * k;
        taux.set(t, x);
      }
      tva = tot.tva;
    } else {
      const a = tvaAchat(d);
      immo += a.immo * k;
      charges += a.charges * k;
      tva = a.total;
    }
    lignes.push({ doc: d, ratio, tva: r2(k * tva) });
  }
  for (const f of fraisRetenus(du, au)) charges += tvaDeduite(f);
  // The total is rounded once from the rates' unrounded amounts, before each rate is rounded.
  const tc = r2([...taux.values()].reduce((s, x) => s + x.m, 0));
  const col = {};
  for (const [t, x] of taux) col[t] = { base: r2(x.base), m: r2(x.m) };
  const ded = { immo: r2(immo), charges: r2(charges) };
  return { col, ded, tc, td: r2(ded.immo + ded.charges), lignes, enc };
}

const cleTVA = (du) => `tva:${du}`;
export const ecritureTVA = (du) => D().ecr.find((e) => e.src === cleTVA(du));

// The settlement entry of the period, in place of an earlier one of a period starting the same
// day; nothing is posted when every line is zero. Gives what is due (negative: a credit).
export function liquiderTVA(du, au, credit) {
  dateOuverte(du);
  dateOuverte(au);
  const cr = num(credit);
  exige(du <= au && cr >= 0, PERIODE_INVALIDE);
  const { tc, td, ded } = tvaPeriode(du, au);
  const aPayer = r2(tc - td - cr);
  const lignes = [{ c: '4455', d: tc }, { c: '34551', cr: ded.immo }, { c: '34552', cr: ded.charges }];
  if (cr !== 0) lignes.push({ c: '3456', cr });
  lignes.push(aPayer >= 0 ? { c: '4456', cr: aPayer } : { c: '3456', d: -aPayer });
  unpost(cleTVA(du));
  post('OD', au, `Liquidation TVA ${dfr(du)} au ${dfr(au)}`, 'TVA', lignes, cleTVA(du));
  return aPayer;
}

// The settlement of the period with the credit carried in, and the credit it carries into the
// period starting the next day. A period with nothing to post stores nothing, unless it took the
// place of a settlement made before: that one's credit carried out is gone with it. Says which.
export function declarerTVA(du, au, credit) {
  const remplacee = Boolean(ecritureTVA(du));
  const aPayer = liquiderTVA(du, au, credit);
  const passee = Boolean(ecritureTVA(du));
  if (passee || remplacee) {
    const d = D();
    if (!estMap(d.reportsTVA)) d.reportsTVA = {};
    Object.assign(d.reportsTVA, { [du]: num(credit), [addDays(au, 1)]: Math.max(0, -aPayer) });
    d.creditDate = du;
  }
  return passee ? 'passee' : remplacee ? 'retiree' : 'rien';
}

// The month, or the calendar quarter, of the day.
export function periodeTVADefaut(jour = today()) {
  const y = Number(jour.slice(0, 4));
  const m = Number(jour.slice(5, 7));
  const trimestre = SOC()?.periodicite === 'trimestrielle';
  const debut = trimestre ? m - ((m - 1) % 3) : m;
  const fin = trimestre ? debut + 2 : m;
  const dernier = new Date(y, fin, 0).getDate();
  return { du: `${y}-${pad(debut)}-01`, au: `${y}-${pad(fin)}-${pad(dernier)}` };
}

// The period the VAT view shows: the one the user chose, else the default one.
export function periodeTVA(jour = today()) {
  const p = D().perTVA;
  return estMap(p) ? { du: String(p.du ?? ''), au: String(p.au ?? '') } : periodeTVADefaut(jour);
}

// The credit carried into the period starting on `du`: the one stored for it, else the credit
// the company started with, on the period it belongs to.
export function creditReporte(du, jour = today()) {
  const d = D();
  if (estMap(d.reportsTVA) && Object.hasOwn(d.reportsTVA, du)) return num(d.reportsTVA[du]);
  const sienne = d.creditDate ? d.creditDate === du : du === periodeTVADefaut(jour).du;
  return sienne ? num(d.creditInitial) : 0;
}

// The VAT of December is settled before the year is closed: a settlement dated in December, of a
// month or of a quarter.
pointCloture(3, (y) => ({
  l: 'TVA de décembre liquidée',
  fait: D().ecr.some((e) => String(e.src).startsWith('tva:') && String(e.date).startsWith(`${y}-12`)),
  vue: 'tva',
}));
