// Fixed assets: the record, its depreciation plan worked out from it at each use, the year's
// depreciation entry and the disposal with its entry. Nothing of a plan is stored.

import { r2, cents, num, uid, today, dfr, MONTANT_INVALIDE } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, dateOuverte, jourReel, montantValide } from '../accounting/posting.js';
import { pointCloture } from '../accounting/closing-points.js';

export const LINEAIRE = 'Linéaire';
export const DEGRESSIF = 'Dégressif';
export const MODES_AMORTISSEMENT = [LINEAIRE, DEGRESSIF];

export const COMPTE_DOTATION = '6193';
const COMPTE_VNA = '6513';
const COMPTE_CREANCE = '3481';
const COMPTE_PRIX = '7513';

export const OBLIGATOIRES = 'Désignation et compte de classe 2 obligatoires.';
export const DATE_ACQUISITION = "Date d'acquisition manquante ou invalide.";
export const DUREE_INVALIDE = "Durée invalide : un nombre d'années positif.";
export const PRIX_INVALIDE = 'Prix de cession invalide : un montant positif ou nul.';

export const immoNeuve = () => ({ nom: '', c: '2355', ca: '28355', date: today(), val: 0, duree: 5 });

export const immos = () => D().immos ?? [];

export function immoDe(ref) {
  const im = recordDe(immos(), ref);
  exige(im, 'Immobilisation introuvable : elle a été supprimée entre-temps.');
  return im;
}

// "28" and the asset account without its class digit and its trailing zeros: 2340 gives 2834.
export const amortissementDe = (c) => '28' + String(c ?? '').trim().slice(1).replace(/0+$/, '');

export const compteAmort = (im) => String(im.ca ?? '').trim() || amortissementDe(im.c);

export const modeDe = (im) => (im.mode === DEGRESSIF ? DEGRESSIF : LINEAIRE);

export function coefDeg(n) {
  if (n < 3) return 1;
  if (n <= 4) return 1.5;
  if (n <= 6) return 2;
  return 3;
}

// Year and month of a date text, or null when it names no real day.
function moisDe(date) {
  if (!jourReel(String(date ?? ''))) return null;
  return { y: Number(date.slice(0, 4)), m: Number(date.slice(5, 7)) };
}

// The year's annuity before the disposal's pro rata: `cum` is what is already depreciated.
function annuite(p, i, cum) {
  if (!p.degressif) return (p.v / p.n) * (i === 0 ? p.p1 : 1);
  const reste = p.v - cum;
  const degressive = (reste * coefDeg(p.n)) / p.n;
  if (i === 0) return degressive * p.p1;
  const lineaire = reste / Math.max(p.n - i - (1 - p.p1), 1);
  return Math.max(degressive, lineaire);
}

// The part of the disposal year depreciated: up to the disposal month, that month included.
const proRataCession = (p, y) => (y === p.y0 ? (p.cession.m - p.m0 + 1) / (13 - p.m0) : p.cession.m / 12);

// The yearly rows from the acquisition year. The loop stops once no more than one centime is
// left, counted in whole centimes: in doubles 1 000,57 over 3 years would get a fourth row.
export function plan(im) {
  const debut = moisDe(im?.date);
  if (!debut) return [];
  const n = Math.max(num(im.duree), 1);
  const p = {
    v: num(im.val), n, y0: debut.y, m0: debut.m, p1: (13 - debut.m) / 12,
    degressif: im.mode === DEGRESSIF && n >= 3, cession: im.cession ? moisDe(im.cession.date) : null,
  };
  const fin = p.cession ? p.cession.y : Infinity;
  const lignes = [];
  let cum = 0;
  for (let i = 0, y = p.y0; cents(cum) < cents(p.v) - 1 && i < n + 2 && y <= fin; i++, y++) {
    let a = annuite(p, i, cum);
    if (y === fin) a *= proRataCession(p, y);
    a = r2(Math.min(a, p.v - cum));
    cum = r2(cum + a);
    lignes.push({ y, a, cum, vna: r2(p.v - cum) });
  }
  return lignes;
}

// The register's figures of an asset for year `y`: its depreciation of the year, what is
// depreciated up to the end of the year, and the net value left.
export function chiffresAnnee(im, y) {
  const rows = plan(im);
  const cum = r2(rows.filter((r) => r.y <= y).reduce((s, r) => s + r.a, 0));
  return { dot: rows.find((r) => r.y === y)?.a ?? 0, cum, vna: r2(num(im.val) - cum) };
}

// Assets still held, and those disposed of in year `y` or later.
export const immosDuRegistre = (y) => immos().filter((im) => !im.cession || Number(String(im.cession.date).slice(0, 4)) >= y);

export const cleDotations = (y) => `dot:${y}`;
const cleCession = (im) => `ces:${im.id}`;

export const dotationsPassees = (y) => D().ecr.some((e) => e.src === cleDotations(y));

// The year's depreciation is posted before the year is closed, when there is anything to depreciate.
pointCloture(1, (y) => ({
  l: `Dotations aux amortissements ${y}`, fait: dotationsPassees(y) || !immos().length, vue: 'immobilisations',
}));

export function dotations(annee) {
  const y = Number(annee);
  const src = cleDotations(y);
  unpost(src);
  const lignes = [];
  let n = 0;
  for (const im of immos()) {
    const a = plan(im).find((r) => r.y === y)?.a ?? 0;
    if (!cents(a)) continue;
    n += 1;
    lignes.push({ c: COMPTE_DOTATION, d: a, l: `Dotation ${im.nom}` }, { c: compteAmort(im), cr: a, l: `Amortissement ${im.nom}` });
  }
  if (lignes.length) post('OD', `${y}-12-31`, `Dotations aux amortissements ${y}`, `DOT-${y}`, lignes, src);
  return n;
}

// Writes an asset, new when `im` is absent; an empty depreciation account takes the derived one.
// Nothing is posted.
export function enregistrerImmo(im, champs) {
  const valeurs = {
    nom: String(champs.nom ?? '').trim(), c: String(champs.c ?? '').trim(), ca: String(champs.ca ?? '').trim(),
    date: String(champs.date ?? ''), val: champs.val, duree: champs.duree, mode: champs.mode === DEGRESSIF ? DEGRESSIF : LINEAIRE,
  };
  exige(valeurs.nom, OBLIGATOIRES, 'nom');
  exige(valeurs.c.startsWith('2'), OBLIGATOIRES, 'c');
  exige(jourReel(valeurs.date), DATE_ACQUISITION, 'date');
  exige(montantValide(valeurs.val), MONTANT_INVALIDE, 'val');
  exige(Number.isFinite(valeurs.duree) && valeurs.duree > 0, DUREE_INVALIDE, 'duree');
  valeurs.ca ||= amortissementDe(valeurs.c);
  if (im) return Object.assign(immoDe(im), valeurs);
  const nouvelle = { id: uid(), ...valeurs };
  (D().immos ??= []).push(nouvelle);
  return nouvelle;
}

// The depreciation entries already posted stay until their year is posted again.
export function supprimerImmo(ref) {
  const im = immoDe(ref);
  if (im.cession) unpost(cleCession(im));
  D().immos = immos().filter((x) => x !== im);
}

// Records the disposal, posts its entry and posts the disposal year's depreciation again, which
// now stops at the disposal month. A date before the acquisition is refused: its year would get
// a negative depreciation, or no plan at all.
export function ceder(ref, date, prix) {
  const im = immoDe(ref);
  dateOuverte(date, cleCession(im));
  exige(date >= im.date, `La cession ne peut pas précéder l'acquisition du ${dfr(im.date)}.`, 'date');
  exige(Number.isFinite(prix) && prix >= 0, PRIX_INVALIDE, 'prix');
  im.cession = { date, prix: r2(prix) };
  const cumul = plan(im).at(-1)?.cum ?? 0;
  const v = num(im.val);
  const vna = r2(v - cumul);
  unpost(cleCession(im));
  post('OD', date, `Cession ${im.nom}`, 'CES', [
    { c: compteAmort(im), d: cumul, l: `Amortissements ${im.nom}` },
    { c: COMPTE_VNA, d: vna, l: `VNA ${im.nom}` },
    { c: im.c, cr: v, l: `Sortie ${im.nom}` },
    { c: COMPTE_CREANCE, d: im.cession.prix, l: 'Créance sur cession' },
    { c: COMPTE_PRIX, cr: im.cession.prix, l: `Prix de cession ${im.nom}` },
  ], cleCession(im));
  dotations(Number(date.slice(0, 4)));
  return { vna, gain: r2(im.cession.prix - vna) };
}
