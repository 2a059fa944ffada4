// The year-end closing: the closing of the year's charges and products into its result, the
// opening entry of the next year, and the appropriation of the result of the last closed year.

import { r2, cents, fmt, dh, today, NEGATIF, MONTANT_INVALIDE } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { post, unpost, montantValide } from '../accounting/posting.js';
import { balance, soldePref, origine } from '../accounting/ledgers.js';
import { anomalies } from '../accounting/controls.js';
import { planBase } from '../accounting/chart.js';
import { ouvertureComptabilisee } from '../sales/opening-balances.js';

export const ANOMALIES = 'Résolvez les anomalies indiquées dans Contrôles avant de clôturer.';
export const DEJA_CLOTURE = 'Cet exercice est déjà clôturé.';
export const OUVERTURE_SAISIE = (y) => `Les soldes d'ouverture ${y} sont déjà saisis dans « Soldes d'ouverture » : `
  + `la clôture de l'exercice ${y - 1} les passerait une seconde fois.`;
export const nonTermine = (y) => `L'exercice ${y} n'est pas terminé.`;

const finAnnee = (y) => `${y}-12-31`;

// --- The closing ----------------------------------------------------------------------------

const estGestion = (c) => c.startsWith('6') || c.startsWith('7');
const estBilan = (c) => '12345'.includes(c[0]);

// Every balance of the charges and products moved into the result of the year.
function lignesCloture(rows, resultat) {
  const lignes = rows.filter((r) => estGestion(r.c) && cents(r.s)).map((r) => (r.s > 0 ? { c: r.c, cr: r.s } : { c: r.c, d: -r.s }));
  lignes.push(resultat >= 0 ? { c: '1191', cr: resultat } : { c: '1199', d: -resultat });
  return lignes;
}

// Every balance of classes 1 to 5 carried forward; the year's result awaits its appropriation.
const lignesOuverture = (rows) => rows.filter((r) => estBilan(r.c) && cents(r.s)).map((r) => ({
  c: r.c.startsWith('119') ? '1181' : r.c, d: Math.max(r.s, 0), cr: Math.max(-r.s, 0), l: `À-nouveau ${r.c}`,
}));

// A closing is final: a year still running would be locked with its last days' operations
// still to come. It may be closed from its last day on.
export function exigeTermine(annee) {
  const y = Number(annee);
  exige(finAnnee(y) <= today(), nonTermine(y));
}

// Closes year `annee`: its result, the opening entry of the next year, the year locked. Gives
// the result, negative for a loss. The company's closing date and year move only once both
// entries are in the books. Years never closed before it are closed together with it, from
// the latest opening entry. A year not yet over is refused before anything else: nothing done
// in the books could make it closable.
export function cloturer(annee) {
  const y = Number(annee);
  exigeTermine(y);
  exige(!anomalies().length, ANOMALIES);
  const d = finAnnee(y);
  const { cloture } = SOC();
  exige(!(cloture && cloture >= d), DEJA_CLOTURE);
  // A closing of the year left in the books by an earlier attempt goes before the balances are
  // read: they would show its charges and products already closed, and a result of nothing.
  unpost(`clot:${y}`);
  unpost(`an:${y + 1}`);
  const rows = balance(origine(d), d);
  const resultat = r2(-soldePref(rows, ['6', '7']));
  const fermeture = lignesCloture(rows, resultat);
  if (fermeture.length > 1) post('CL', d, `Clôture de l'exercice ${y}`, `CLOT-${y}`, fermeture, `clot:${y}`);
  const ouverture = lignesOuverture(balance(origine(d), d));
  // Balances typed for the next year's first day would then be carried forward twice.
  exige(!ouverture.length || !ouvertureComptabilisee(y + 1), OUVERTURE_SAISIE(y + 1));
  if (ouverture.length) {
    post('AN', `${y + 1}-01-01`, `À-nouveaux ${y + 1} (résultat ${y} en instance d'affectation)`, `AN-${y + 1}`, ouverture, `an:${y + 1}`);
  }
  Object.assign(SOC(), { cloture: d, exercice: y + 1 });
  return resultat;
}

export const messageCloture = (y, resultat) => `Exercice ${y} clôturé. Résultat ${fmt(resultat)} DH reporté en 1181.`;

// --- The appropriation of the result -----------------------------------------------------------

export const cleAffectation = (y) => `affect:${y}`;
export const AUCUN_RESULTAT = (y) => `Aucun résultat à affecter pour l'exercice ${y}.`;
export const NON_CLOTURE = (y) => `Clôturez d'abord l'exercice ${y}.`;
export const PERTE_EN_REPORT = 'Une perte va entièrement en report à nouveau débiteur (1169) : ni réserve ni dividendes.';
export const totalFaux = (total, resultat) =>
  `Réserve légale, dividendes et report à nouveau font ${dh(total)} : ils doivent totaliser le résultat de ${dh(resultat)}.`;
export const audela = (resultat) => `La réserve légale et les dividendes ne peuvent dépasser le bénéfice de ${dh(resultat)}.`;

// The legal reserve takes a twentieth of the profit, less the losses carried forward from earlier
// years, until it reaches a tenth of the capital.
const TAUX_RESERVE = 0.05;
const PART_CAPITAL = 10;
const DIVIDENDES = '4465';
// The base chart has no account for the dividends owed.
const NOMS = { [DIVIDENDES]: 'Associés, dividendes à payer' };

// The year whose result awaits its appropriation: the last one closed.
export const anneeAffectee = () => {
  const c = SOC()?.cloture;
  return c ? Number(String(c).slice(0, 4)) : null;
};

// The result of a closed year, as its closing entry put it in 1191 or 1199.
export function resultatClos(y) {
  const e = D().ecr.find((x) => x.src === `clot:${y}`);
  return r2((e?.lignes ?? []).filter((l) => String(l.c).startsWith('119')).reduce((s, l) => s + l.cr - l.d, 0));
}

// What the books hold when the year closes: the capital and the legal reserve (credit balances),
// and the earlier losses still carried forward (a debit balance).
function fondsPropres(y) {
  const d = finAnnee(y);
  const rows = balance(origine(d), d);
  return {
    capital: r2(-soldePref(rows, ['1111'])),
    reserveLegale: r2(-soldePref(rows, ['1140'])),
    pertesAnterieures: Math.max(0, r2(soldePref(rows, ['1169']))),
  };
}

// The appropriation its entry holds, once posted.
function affectationPassee(y) {
  const e = D().ecr.find((x) => x.src === cleAffectation(y));
  if (!e) return null;
  const solde = (c) => r2(e.lignes.filter((l) => l.c === c).reduce((s, l) => s + l.cr - l.d, 0));
  return { reserve: solde('1140'), dividendes: solde(DIVIDENDES), report: r2(solde('1161') + solde('1169')) };
}

// The appropriation shown for year y: the one posted, else the legal reserve due, no dividend
// and the rest carried forward; a loss is carried forward whole.
export function affectation(y) {
  const resultat = resultatClos(y);
  const { capital, reserveLegale, pertesAnterieures } = fondsPropres(y);
  const plafond = r2(capital / PART_CAPITAL);
  const passee = affectationPassee(y);
  const base = Math.max(0, r2(resultat - pertesAnterieures));
  const reserve = Math.min(r2(base * TAUX_RESERVE), Math.max(0, r2(plafond - reserveLegale)));
  const montants = passee ?? { reserve, dividendes: 0, report: r2(resultat - reserve) };
  return { resultat, capital, reserveLegale, pertesAnterieures, plafond, passee: Boolean(passee), ...montants };
}

// The amounts typed, each refused on its own field: the reserve and the dividends never below
// zero, nothing but carried forward for a loss, the three adding up to the result in centimes.
export function verifierAffectation(y, { reserve, dividendes, report }) {
  exige(SOC().cloture && SOC().cloture >= finAnnee(y), NON_CLOTURE(y));
  const resultat = resultatClos(y);
  exige(cents(resultat) !== 0, AUCUN_RESULTAT(y));
  for (const [champ, x] of [['reserve', reserve], ['dividendes', dividendes]]) {
    exige(x >= 0, NEGATIF, champ);
    exige(montantValide(x), MONTANT_INVALIDE, champ);
  }
  exige(montantValide(Math.abs(report)), MONTANT_INVALIDE, 'report');
  if (resultat < 0) {
    exige(!cents(reserve), PERTE_EN_REPORT, 'reserve');
    exige(!cents(dividendes), PERTE_EN_REPORT, 'dividendes');
  }
  const total = cents(reserve) + cents(dividendes) + cents(report);
  exige(total === cents(resultat), totalFaux(total / 100, resultat), 'report');
  exige(resultat < 0 || cents(report) >= 0, audela(resultat), 'dividendes');
  return resultat;
}

// An account the appropriation needs joins the chart when the chart lacks it, named as in the base chart.
function assurerCompte(c) {
  const d = D();
  if ((d.comptes ?? []).some((a) => a.c === c)) return;
  (d.comptes ??= []).push({ c, l: NOMS[c] ?? planBase().find((a) => a.c === c)?.l ?? '' });
}

// Posts the appropriation of year y's result on the first day of the next year, in place of an
// earlier one: 1181 cleared against the legal reserve, the dividends owed to the partners and
// the rest carried forward (1161, or 1169 for a loss). It is an operation of the new year, not
// a balance carried into it: it goes to the journal of miscellaneous operations, and the
// opening entry stays the carried-forward balances alone.
export function affecter(y, montants) {
  const resultat = verifierAffectation(y, montants);
  const { reserve, dividendes, report } = montants;
  const lib = `Affectation du résultat ${y}`;
  const lignes = [
    resultat > 0 ? { c: '1181', d: resultat } : { c: '1181', cr: -resultat },
    { c: '1140', cr: reserve, l: 'Réserve légale' },
    { c: DIVIDENDES, cr: dividendes, l: 'Dividendes à payer' },
    report >= 0 ? { c: '1161', cr: report, l: 'Report à nouveau' } : { c: '1169', d: -report, l: 'Report à nouveau' },
  ].filter((l) => cents(l.d ?? 0) || cents(l.cr ?? 0));
  for (const l of lignes) assurerCompte(l.c);
  unpost(cleAffectation(y));
  post('OD', `${y + 1}-01-01`, lib, `AFF-${y}`, lignes, cleAffectation(y));
}
