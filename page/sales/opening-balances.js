// The opening balances of a company that starts its books here: the balance of each account of
// classes 1 to 5 on the first day of the fiscal year, and the invoices still open on that day,
// one by one, so that reminders, payments and lettering work on them from the first day. They
// make one opening entry of their own, and the open invoices become documents brought forward.

import { cents, dh, dfr, num, r2, uid } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { post, unpost, exigeDatePlausible, montantValide, dateOuverte } from '../accounting/posting.js';
import { payeDoc, tiersOf } from './documents.js';
import { echeance } from './lifecycle.js';
import { CLIENT, FOURNISSEUR } from './tiers.js';

export const srcOuverture = (y) => `ouv:${y}`;
export const debutAnnee = (y) => `${y}-01-01`;

// The two sides of the open invoices: the type of document each becomes, its third parties, the
// control account of a third party without an account of its own, and the side of its balance.
export const COTES = {
  V: { type: 'facture', tiers: CLIENT, compte: '3421', debit: true, nom: 'client' },
  A: { type: 'factf', tiers: FOURNISSEUR, compte: '4411', debit: false, nom: 'fournisseur' },
};

export const CLOTURE_FAITE = (y) => `Les soldes au ${dfr(debutAnnee(y))} viennent de la clôture de l'exercice ${y - 1} : `
  + 'ils ne se saisissent pas à la main.';
export const desequilibre = (ecart) => `Soldes d'ouverture déséquilibrés : écart de ${dh(ecart)}.`;
export const dejaReglee = (n) => `La facture reportée ${n} a déjà un règlement : elle ne peut plus être remplacée ni retirée.`;
export const dejaReprise = (n) => `Un avoir ou un autre document est issu de la facture reportée ${n} : elle ne peut plus être remplacée ni retirée.`;

// The balances of year `y` as typed so far, made when first needed.
export function soldesOuverture(y) {
  const t = (D().ouvertures ??= {});
  t[y] ??= { comptes: [], factures: [] };
  return t[y];
}

// The closing of the previous year, done here, already carried its balances into the year.
export function ouvertureParCloture(y) {
  const cloture = String(SOC().cloture ?? '');
  return (cloture !== '' && cloture >= `${y - 1}-12-31`) || D().ecr.some((e) => e.src === `an:${y}`);
}

export const ouvertureComptabilisee = (y) => D().ecr.find((e) => e.src === srcOuverture(y));

// The documents brought forward by the opening of year `y`.
export const reportesDe = (y) => (D().docs ?? []).filter((d) => num(d.reporte) === Number(y));

// A brought-forward document that a payment refers to stays as it is.
// A brought-forward invoice that a payment or another document (a credit note made from it)
// refers to stays as it was posted: why, or nothing when it may still change.
const regle = (doc) => payeDoc(doc) > 0 || (doc.paie ?? []).length > 0;
const reprise = (doc) => (D().docs ?? []).some((x) => x?.orig === doc.id);
const REGLEE = 'réglée';
const AVOIR = 'avoir émis';
const etatFige = (doc) => (!doc ? '' : regle(doc) ? REGLEE : reprise(doc) ? AVOIR : '');
const motifFige = (doc) => ({ [REGLEE]: dejaReglee, [AVOIR]: dejaReprise })[etatFige(doc)]?.(doc.num) ?? '';
const documentDe = (f) => (D().docs ?? []).find((d) => d.id === f.doc && d.reporte);
// Why a typed open invoice can no longer change ("réglée", "avoir émis"), or nothing.
export const factureFigee = (f) => etatFige(documentDe(f));

// --- Typing -----------------------------------------------------------------------------------

export function ajouterCompte(y) {
  soldesOuverture(y).comptes.push({ c: '', d: 0, cr: 0 });
}

const ligneCompte = (y, i) => {
  const l = soldesOuverture(y).comptes[i];
  exige(l, 'Ligne introuvable : elle a été retirée entre-temps.');
  return l;
};

// An amount typed for a balance: positive, two decimals at most.
function montantSaisi(v, champ) {
  exige(!Number.isNaN(v) && montantValide(v), 'Montant invalide. Utilisez deux décimales et des montants positifs.', champ);
  return r2(v);
}

export function modifierCompte(y, i, champ, valeur) {
  const l = ligneCompte(y, i);
  exige(['c', 'd', 'cr'].includes(champ), 'Champ inconnu.');
  l[champ] = champ === 'c' ? String(valeur ?? '').trim() : montantSaisi(valeur, champ);
}

export function retirerCompte(y, i) {
  ligneCompte(y, i);
  soldesOuverture(y).comptes.splice(i, 1);
}

export function ajouterFacture(y, cote) {
  exige(Object.hasOwn(COTES, cote), 'Côté inconnu.');
  soldesOuverture(y).factures.push({ id: uid(), cote, tiers: '', num: '', date: '', ech: '', m: 0, doc: '' });
}

const factureDe = (y, id) => {
  const f = soldesOuverture(y).factures.find((x) => x.id === id);
  exige(f, 'Facture introuvable : elle a été retirée entre-temps.');
  return f;
};

const figee = (f) => {
  const motif = motifFige(documentDe(f));
  exige(!motif, motif);
};

export function modifierFacture(y, id, champ, valeur) {
  const f = factureDe(y, id);
  exige(['tiers', 'num', 'date', 'ech', 'm'].includes(champ), 'Champ inconnu.');
  // The due date of an invoice stays editable once it is paid in part, as on any invoice.
  if (champ !== 'ech') figee(f);
  if (champ === 'm') f.m = montantSaisi(valeur, 'm');
  else {
    const v = String(valeur ?? '').trim();
    if ((champ === 'date' || champ === 'ech') && v) exigeDatePlausible(v);
    f[champ] = v;
  }
}

export function retirerFacture(y, id) {
  const f = factureDe(y, id);
  figee(f);
  const o = soldesOuverture(y);
  o.factures = o.factures.filter((x) => x !== f);
}

// --- The entry ----------------------------------------------------------------------------------

// Every account a client's or supplier's balance is kept on: those come from the open invoices.
const comptesDeTiers = () => new Set(['3421', '4411', ...(D().tiers ?? []).map((t) => String(t.compte ?? '')).filter(Boolean)]);

const compteDuTiers = (f) => String(tiersOf(f.tiers).compte || '') || COTES[f.cote].compte;

// The lines of the typed accounts that hold something, in the order typed.
const comptesSaisis = (o) => o.comptes.filter((l) => String(l.c ?? '').trim() || num(l.d) || num(l.cr));

// The sums of the open invoices per side, the total debits and credits and their gap, in
// centimes turned back into dirhams: what the view shows while the user types.
export function totauxOuverture(y) {
  const o = soldesOuverture(y);
  const c = { d: 0, cr: 0, V: 0, A: 0 };
  for (const l of comptesSaisis(o)) {
    c.d += cents(num(l.d));
    c.cr += cents(num(l.cr));
  }
  for (const f of o.factures) if (COTES[f.cote]) c[f.cote] += cents(num(f.m));
  const d = c.d + c.V;
  const cr = c.cr + c.A;
  return { d: d / 100, cr: cr / 100, ecart: (d - cr) / 100, clients: c.V / 100, fournisseurs: c.A / 100 };
}

function verifierCompte(l, tiers) {
  const c = String(l.c ?? '').trim();
  exige(c, 'Compte obligatoire.');
  exige((D().comptes ?? []).some((a) => a.c === c), `Compte inconnu : ${c}. Ajoutez-le au plan comptable.`);
  exige('12345'.includes(c[0]), `Compte ${c} : seuls les comptes des classes 1 à 5 ont un solde d'ouverture.`);
  exige(!tiers.has(c), `Compte ${c} : le solde des clients et des fournisseurs vient de leurs factures ouvertes, saisies une à une.`);
  exige(!(num(l.d) && num(l.cr)), `Compte ${c} : un solde au débit ou au crédit, pas les deux.`);
  exige(num(l.d) || num(l.cr), `Compte ${c} : saisissez son solde ou retirez la ligne.`);
}

function verifierFacture(f, y, numeros) {
  const cote = COTES[f.cote];
  const n = String(f.num ?? '').trim();
  exige(n, `Numéro obligatoire pour chaque facture ${cote.nom} ouverte.`);
  const t = (D().tiers ?? []).find((x) => x.id === f.tiers);
  exige(t?.type === cote.tiers, `Choisissez le ${cote.nom} de la facture ${n}.`);
  const cle = `${f.cote}|${n.toLowerCase()}`;
  exige(!numeros.has(cle), `Numéro déjà utilisé : ${n}.`);
  numeros.add(cle);
  exige(f.date, `Date obligatoire pour la facture ${n}.`);
  exigeDatePlausible(f.date);
  exige(f.date < debutAnnee(y), `La facture ${n} doit dater d'avant le ${dfr(debutAnnee(y))}.`);
  if (f.ech) exigeDatePlausible(f.ech);
  exige(num(f.m) > 0 && montantValide(num(f.m)), `Reste dû invalide pour la facture ${n}.`);
}

// The numbers of the documents of each side that do not come from this opening: a brought-forward
// invoice takes a number no other document of its side has.
function numerosPris(y) {
  const pris = new Set();
  for (const d of D().docs ?? []) {
    const cote = Object.keys(COTES).find((k) => COTES[k].type === d.type);
    if (cote && num(d.reporte) !== Number(y)) pris.add(`${cote}|${String(d.num).trim().toLowerCase()}`);
  }
  return pris;
}

// A brought-forward invoice that others refer to is still typed as it was posted.
function verifierReglees(y, o) {
  const voulus = new Map(o.factures.filter((f) => f.doc).map((f) => [f.doc, f]));
  for (const doc of reportesDe(y)) {
    const f = voulus.get(doc.id);
    const motif = motifFige(doc);
    if (motif) exige(f && inchangee(doc, f, y), motif);
  }
}

export function verifierOuverture(y) {
  exige(!ouvertureParCloture(y), CLOTURE_FAITE(y));
  dateOuverte(debutAnnee(y));
  const o = soldesOuverture(y);
  const tiers = comptesDeTiers();
  const comptes = new Set();
  for (const l of comptesSaisis(o)) {
    verifierCompte(l, tiers);
    exige(!comptes.has(l.c), `Compte ${l.c} saisi deux fois.`);
    comptes.add(l.c);
  }
  const numeros = numerosPris(y);
  for (const f of o.factures) verifierFacture(f, y, numeros);
  verifierReglees(y, o);
  const { ecart } = totauxOuverture(y);
  exige(cents(ecart) === 0, desequilibre(ecart));
}

// The document an open invoice becomes: validated, never posted again (its line of the opening
// entry is its entry), with one line of the amount still due and no VAT of this year.
function champsDoc(f, y) {
  const cote = COTES[f.cote];
  const n = String(f.num).trim();
  return {
    type: cote.type, num: n, ref: f.cote === 'A' ? n : '', date: f.date, ech: f.ech || echeance(f.date, tiersOf(f.tiers)),
    tiers: f.tiers, etat: 'Validé', remise: 0, reporte: Number(y),
    lignes: [{ art: '', des: `Reste dû au ${dfr(debutAnnee(y))}`, q: 1, pu: r2(num(f.m)), rem: 0, tva: 0, cpt: '' }],
    motifTVA: 'Reste dû reporté : TVA de la facture d’origine hors de ces livres.',
  };
}

const inchangee = (doc, f, y) => {
  const neuf = champsDoc(f, y);
  return ['type', 'num', 'date', 'tiers'].every((k) => String(doc[k]) === String(neuf[k])) && cents(doc.lignes?.[0]?.pu) === cents(neuf.lignes[0].pu)
    && doc.lignes.length === 1;
};

// The brought-forward documents made again from the invoices typed: a paid one stays as it is
// (only its due date follows, verifierReglees having checked the rest), the others are rewritten
// in place or removed, and new ones made.
function reporter(y, o) {
  const voulus = new Set(o.factures.map((f) => f.doc).filter(Boolean));
  D().docs = D().docs.filter((d) => num(d.reporte) !== Number(y) || voulus.has(d.id));
  for (const f of o.factures) {
    const doc = D().docs.find((d) => d.id === f.doc && num(d.reporte) === Number(y));
    if (doc && motifFige(doc)) doc.ech = f.ech || doc.ech;
    else if (doc) Object.assign(doc, champsDoc(f, y));
    else {
      const neuf = { id: uid(), ...champsDoc(f, y), paie: [], notes: '', sec: '' };
      D().docs.push(neuf);
      f.doc = neuf.id;
    }
  }
}

// The entry's lines: the accounts as typed, then one line per open invoice on its third party's
// account, naming the document, so that lettering ties its payments to it.
function lignesEcriture(y, o) {
  const lignes = comptesSaisis(o).map((l) => ({ c: l.c, d: num(l.d), cr: num(l.cr), l: `À-nouveau ${l.c}` }));
  for (const cote of Object.keys(COTES)) {
    for (const f of o.factures.filter((x) => x.cote === cote)) {
      const m = r2(num(f.m));
      const l = { c: compteDuTiers(f), l: `${tiersOf(f.tiers).nom} · ${String(f.num).trim()}`, docId: f.doc };
      lignes.push(COTES[cote].debit ? { ...l, d: m } : { ...l, cr: m });
    }
  }
  return lignes;
}

// Posts the opening balances of year `y` in place of those posted before. Gives the number of
// invoices brought forward.
export function comptabiliserOuverture(y) {
  verifierOuverture(y);
  const o = soldesOuverture(y);
  reporter(y, o);
  unpost(srcOuverture(y));
  post('AN', debutAnnee(y), `Soldes d'ouverture ${y}`, `AN-${y}`, lignesEcriture(y, o), srcOuverture(y));
  return o.factures.length;
}

export const messageOuverture = (y, n) => `Soldes d'ouverture ${y} comptabilisés · ${n} facture(s) reportée(s).`;
