// Payments of invoices and credit notes, one at a time or grouped for several invoices of one
// third party, with their treasury entries on BQ or CA.

import { r2, cents, dh, uid, num, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, dateOuverte, verrou, verrouLien, trace } from '../accounting/posting.js';
import { typeDe, signe, resteDoc, tiersOf } from './documents.js';
import { tresoCompte, journalDe } from '../treasury/banks.js';

const compteTiers = (d, t) => t.compte || (typeDe(d).s === 'V' ? '3421' : '4411');

// The treasury account takes the money in on sales (+1) and purchase credit notes, and gives
// it out on the others.
const entree = (d) => (typeDe(d).s === 'V') === (signe(d) > 0);

// The entry of one payment of one document.
export function comptabiliserPaiement(d, p) {
  const t = tiersOf(d.tiers);
  const b = tresoCompte(p.b);
  const lib = `Règlement ${d.num} ${t.nom} (${p.mode})`;
  const tresorerie = { c: b.c, l: lib };
  const tiers = { c: compteTiers(d, t), l: t.nom };
  const lignes = entree(d)
    ? [{ ...tresorerie, d: p.m }, { ...tiers, cr: p.m }]
    : [{ ...tiers, d: p.m }, { ...tresorerie, cr: p.m }];
  return post(journalDe(b), p.date, lib, d.num, lignes, `pay:${p.id}`);
}

const stocke = (ref) => recordDe(D().docs, ref);

// An amount of at most two decimals, above 0 and not above `plafond`, compared in centimes.
const montantPermis = (m, plafond) => m > 0 && m === r2(m) && cents(m) <= cents(plafond);

export function traiterPaiement(ref, { date, m, mode, ref: reference, b }) {
  dateOuverte(date);
  const d = stocke(ref);
  exige(d?.etat === 'Validé', 'Facture non validée.');
  exige((D().banques ?? []).some((x) => x.id === b), 'Compte indisponible.', 'b');
  const reste = resteDoc(d);
  exige(montantPermis(num(m), reste), `Montant incorrect. Reste dû ${dh(reste)}`, 'm');
  const p = { id: uid(), date, m: num(m), mode, ref: reference || '', b };
  comptabiliserPaiement(d, p);
  // Recorded only once its entry is posted: a refused posting leaves no record.
  (d.paie ??= []).push(p);
  return p;
}

// Removes a single payment and its entry; the posting engine refuses in a closed period, and
// for an entry pointed or lettered by hand.
export function supprimerPaiement(ref, p) {
  exige(!p.lot, 'Ce règlement fait partie d’un règlement groupé : annulez le lot.');
  const d = stocke(ref);
  exige(d, 'Document introuvable : il a été supprimé entre-temps.');
  unpost(`pay:${p.id}`);
  d.paie = d.paie.filter((x) => x.id !== p.id);
}

// --- Grouped settlements -------------------------------------------------------------------

// The validated documents of the type still due, oldest first, and the third parties that have
// more than one, in the order of their oldest.
export function ouverts(type) {
  const docs = D().docs.filter((d) => d.type === type && d.etat === 'Validé' && resteDoc(d) > 0)
    .sort((a, b) => ordreTexte(a.date, b.date));
  const compte = new Map();
  for (const d of docs) compte.set(d.tiers, (compte.get(d.tiers) ?? 0) + 1);
  const tiers = [...new Set(docs.map((d) => d.tiers))].filter((id) => compte.get(id) > 1);
  return { docs, tiers };
}

// The total given to the documents oldest first, each up to its amount due, in centimes.
export function repartir(total, docs) {
  let reste = Math.max(0, cents(total));
  return docs.map((d) => {
    const part = Math.max(0, Math.min(reste, cents(resteDoc(d))));
    reste -= part;
    return part / 100;
  });
}

export function lot(lignesLot, { date, b, mode, ref, total }) {
  dateOuverte(date);
  const rows = lignesLot.map((r) => ({ ...r, d: stocke(r.d) ?? r.d }));
  const banque = (D().banques ?? []).find((x) => x.id === b);
  const premier = rows[0]?.d;
  exige(banque && premier && ['facture', 'factf'].includes(premier.type) && rows.length >= 2, 'Choisissez au moins deux factures.');
  const reference = String(ref ?? '').trim();
  exige(reference, 'Référence du règlement obligatoire.', 'ref');
  exige(!D().ecr.some((e) => e.src.startsWith('lot:') && e.piece === reference && e.lignes.some((l) => l.c === banque.c)),
    'Référence de règlement déjà utilisée sur ce compte.', 'ref');
  exige(new Set(rows.map((r) => r.d)).size === rows.length, 'Facture en double.');
  exige(rows.every(({ d, m }) => D().docs.includes(d) && d.etat === 'Validé' && d.tiers === premier.tiers && d.type === premier.type
    && montantPermis(num(m), resteDoc(d))), 'Vérifiez le tiers et le montant affecté à chaque facture.');
  const somme = rows.reduce((s, r) => s + cents(num(r.m)), 0);
  exige(cents(num(total)) === somme, 'Le montant du règlement doit correspondre au total affecté.', 'total');
  const t = tiersOf(premier.tiers);
  const vente = premier.type === 'facture';
  const id = uid();
  const lib = `Règlement groupé ${t.nom} · ${reference}`;
  const m = somme / 100;
  const lignes = [
    vente ? { c: banque.c, d: m, l: lib } : { c: banque.c, cr: m, l: lib },
    ...rows.map((r) => {
      const l = { c: compteTiers(premier, t), l: `${t.nom} · ${r.d.num}`, docId: r.d.id };
      return vente ? { ...l, cr: num(r.m) } : { ...l, d: num(r.m) };
    }),
  ];
  post(journalDe(banque), date, lib, reference, lignes, `lot:${id}`);
  for (const r of rows) (r.d.paie ??= []).push({ id: uid(), lot: id, m: num(r.m), date, mode, ref: reference, b: banque.id });
  return id;
}

export const entreeLot = (id) => D().ecr.find((e) => e.src === `lot:${id}`);
const docsDuLot = (id) => D().docs.filter((d) => (d.paie ?? []).some((p) => p.lot === id));

export function annulerLot(id) {
  const e = entreeLot(id);
  exige(e, 'Règlement introuvable.');
  // Only the lock: a settlement of a year the books cannot hold (a slip of the keyboard) is
  // cancelled like any other, and typed again.
  verrou(e.date);
  verrouLien(e);
  const docs = docsDuLot(id);
  exige(docs.length === e.lignes.length - 1, 'Affectations incomplètes. Vérifiez la sauvegarde.');
  unpost(`lot:${id}`);
  for (const d of docs) d.paie = d.paie.filter((p) => p.lot !== id);
  trace('Annulation du règlement groupé', `${e.piece} · ${docs.map((d) => d.num).join(', ')}`);
}
