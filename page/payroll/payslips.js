// Employees and their payslips: the register, the preparation of a month's payslips, the
// month's payroll entry and the two payments that settle it.

import { r2, num, uid, pad, today, MONTANT_INVALIDE } from '../frame/values.js';
import { S, D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post, unpost, dateOuverte, montantValide } from '../accounting/posting.js';
import { tresoCompte } from '../treasury/banks.js';
import { calcPaie, entrees, confirme, APRES_2027 } from './payroll.js';
import { reglesDu } from './rules.js';

export const CONTRATS = ['CDI', 'CDD', "Anapec (contrat d'insertion)", 'Stage'];
export const SITUATIONS = ['Célibataire', 'Marié(e)', 'Divorcé(e)', 'Veuf(ve)'];
// Confirmed dependants as the form stores them; empty while not confirmed.
export const CHARGES_IR = ['0', '1', '2', '3', '4', '5', '6'];

// Each source key is the prefix followed by the pay month.
export const PAIE_SRC = 'paie:';
export const NET_SRC = 'paienet:';
export const SOCIAL_SRC = 'social:';

export const A_DES_BULLETINS = 'Ce salarié a des bulletins : passez-le en « Sorti ».';
export const CHARGES_A_CONFIRMER = 'Confirmez les charges IR de chaque salarié actif, y compris zéro, dans Salariés.';
export const DEJA_PAYE = 'Paiement déjà comptabilisé. Vérifiez les régularisations avant toute reprise.';
export const SANS_SALARIES = "Ajoutez d'abord des salariés.";
export const GARDE_2027 = 'Un mois 2027 comptabilisé est conservé sans recalcul automatique.';
export const SIMULATION_2027 = 'Paie 2027 en simulation : pas d’écriture ni de règlement automatique dans cette version.';
export const ENFANTS_INVALIDES = "Nombre d'enfants à charge invalide : un nombre entier, 0 ou plus.";
export const CHARGES_INVALIDES = 'Personnes à charge IR : choisissez « À confirmer » ou un nombre de 0 à 6.';

const salaries = () => D().sal ?? [];
export const actifs = () => salaries().filter((s) => s.actif !== false);
export const bulletinsDuMois = (mois) => (D().bull ?? []).filter((b) => b.mois === mois);
export const ecritureDe = (src, mois) => D().ecr.find((e) => e.src === src + mois);

// The pay month the views show: the stored one, else the current month.
export const moisPaie = () => S.prefs.mP || today().slice(0, 7);

// --- The register ---------------------------------------------------------------------------

// A new employee: the next staff number, hired today; his dependants for IR still to confirm.
export const salarieNeuf = () => ({
  mat: `M${String(salaries().length + 1).padStart(3, '0')}`, nom: '', cin: '', cnss: '', poste: '', contrat: 'CDI',
  embauche: today(), salaire: 0, situation: 'Célibataire', enfants: 0, transport: 0, prime: 0, rib: '', actif: true,
});

// The stored employee a form stands for.
export function salarieDe(ref) {
  const s = recordDe(salaries(), ref);
  exige(s, 'Salarié introuvable : il a été supprimé entre-temps.');
  return s;
}

const texteDe = (champs, k) => String(champs[k] ?? '').trim();

// The form's values in the record's order; amounts are checked as the calculation reads them.
function valeurs(champs) {
  const t = (k) => texteDe(champs, k);
  const v = {
    mat: t('mat'), nom: t('nom'), cin: t('cin'), cnss: t('cnss'), poste: t('poste'), contrat: t('contrat'), embauche: t('embauche'),
    salaire: num(champs.salaire), situation: t('situation'), enfants: num(champs.enfants), chargesIR: t('chargesIR'),
    transport: num(champs.transport), prime: num(champs.prime), rib: t('rib'), actif: t('statut') !== 'Sorti',
  };
  exige(v.nom, 'Nom obligatoire.', 'nom');
  entrees(v, {});
  for (const k of ['salaire', 'transport', 'prime']) exige(montantValide(v[k]), MONTANT_INVALIDE, k);
  exige(Number.isInteger(v.enfants) && v.enfants >= 0, ENFANTS_INVALIDES, 'enfants');
  exige(v.chargesIR === '' || CHARGES_IR.includes(v.chargesIR), CHARGES_INVALIDES, 'chargesIR');
  return v;
}

// Writes an employee, new when `s` is absent, and gives it back.
export function enregistrerSal(s, champs) {
  const v = valeurs(champs);
  if (s) return Object.assign(salarieDe(s), v);
  const nouveau = { id: uid(), ...v };
  D().sal.push(nouveau);
  return nouveau;
}

// What else names an employee: a claim or a request of nobody could still be validated, booked
// or counted.
const REFERENCES = [['frais', 'des notes de frais'], ['conges', 'des demandes de congé']];
const aDesReferences = (quoi) => `Ce salarié a ${quoi.join(' et ')} : il ne peut pas être supprimé.`;

// An employee who has payslips stays in the register: he leaves it only as gone.
export const verifierSuppressionSal = (ref) => {
  const { id } = salarieDe(ref);
  exige(!(D().bull ?? []).some((b) => b.sid === id), A_DES_BULLETINS);
  const quoi = REFERENCES.filter(([cle]) => (D()[cle] ?? []).some((x) => x?.sid === id)).map(([, mots]) => mots);
  exige(!quoi.length, aDesReferences(quoi));
};

export function supprimerSal(ref) {
  verifierSuppressionSal(ref);
  const s = salarieDe(ref);
  D().sal = D().sal.filter((x) => x !== s);
}

// --- The month's payslips -------------------------------------------------------------------

// What must hold before a month's variable items are asked for, in this order.
export function verifierPreparation(mois) {
  dateOuverte(`${mois}-01`);
  exige(actifs().every((s) => confirme(s.chargesIR)), CHARGES_A_CONFIRMER);
  exige(!ecritureDe(NET_SRC, mois) && !ecritureDe(SOCIAL_SRC, mois), DEJA_PAYE);
  exige(actifs().length, SANS_SALARIES);
}

const AUCUNE = { abs: 0, hs: 0, hs50: 0, hs100: 0, prime: 0, avance: 0 };

// The variable items a month's dialog offers an employee: those of his payslip of the month,
// whose bonuses hold his fixed bonus as it was; the month's own bonus is what is left of them
// beside the fixed bonus as it is now, never below nothing.
export function variablesDe(s, mois) {
  const b = bulletinsDuMois(mois).find((x) => x.sid === s.id);
  if (!b) return AUCUNE;
  return { abs: b.jAbs, hs: b.hs, hs50: b.hs50, hs100: b.hs100, prime: Math.max(r2(num(b.prime) - num(s.prime)), 0), avance: b.avance };
}

export const NET_NEGATIF = 'le net à payer serait négatif : réduisez les jours d’absence (26 au plus) ou l’avance.';

// A refusal of the month is the month's; one of a figure says whose it is. A payslip whose net
// pay would be negative (more than 26 days of absence, an advance above the pay) is refused:
// it would post its lines on the wrong sides.
function bulletin(s, mois, v) {
  let b;
  try {
    b = calcPaie(s, mois, v);
    exige(b.net >= 0, NET_NEGATIF);
  } catch (e) {
    if (e.message === APRES_2027) throw e;
    throw new Error(`${s.nom} : ${e.message}`);
  }
  return { ...b, id: uid() };
}

// The month's payslips computed again from `variables` (by employee id), in place of those it
// had, whoever they were for; a posted payroll entry follows them.
export function calculerMois(mois, variables = {}) {
  verifierPreparation(mois);
  exige(!(reglesDu(mois)?.simulation && ecritureDe(PAIE_SRC, mois)), GARDE_2027);
  const nouveaux = actifs().map((s) => bulletin(s, mois, variables[s.id]));
  D().bull = [...D().bull.filter((b) => b.mois !== mois), ...nouveaux];
  if (ecritureDe(PAIE_SRC, mois)) comptabiliserPaie(mois, nouveaux);
  return nouveaux;
}

// --- The books ------------------------------------------------------------------------------

const FIGURES_TOTAL = ['brut', 'cnssS', 'amoS', 'ir', 'net', 'avance', 'pat', 'cout'];

// Each figure summed over the payslips, rounded once.
export function totauxPaie(bulletins) {
  const t = Object.fromEntries(FIGURES_TOTAL.map((k) => [k, 0]));
  for (const b of bulletins) for (const k of FIGURES_TOTAL) t[k] += num(b[k]);
  for (const k of FIGURES_TOTAL) t[k] = r2(t[k]);
  return t;
}

// What the CNSS collects: the employees' contributions and every employer contribution.
export const cnssDue = (t) => r2(t.cnssS + t.amoS + t.pat);

export function finDeMois(mois) {
  const [y, m] = String(mois).split('-').map(Number);
  return `${mois}-${pad(new Date(Date.UTC(y, m, 0)).getUTCDate())}`;
}

// The months of a generation in simulation are computed but never reach the books, nor do
// months without rules.
function horsSimulation(mois) {
  const regles = reglesDu(mois);
  exige(regles && !regles.simulation, SIMULATION_2027);
}

export function comptabiliserPaie(mois, bulletins) {
  horsSimulation(mois);
  unpost(PAIE_SRC + mois);
  if (!bulletins.length) return;
  const t = totauxPaie(bulletins);
  post('PA', finDeMois(mois), `Paie ${mois}`, `PAIE-${mois}`, [
    { c: '6171', d: t.brut, l: `Salaires bruts ${mois}` },
    { c: '6174', d: t.pat, l: `Charges patronales ${mois}` },
    { c: '4441', cr: cnssDue(t), l: `CNSS et AMO ${mois}` },
    { c: '44525', cr: t.ir, l: `IR retenu ${mois}` },
    { c: '4432', cr: t.net, l: `Net à payer ${mois}` },
    { c: '3431', cr: t.avance, l: 'Avances déduites' },
  ], PAIE_SRC + mois);
}

// Payroll payments go through the bank journal, whatever the account they are paid from.
export function payerPaie(mois, date, b) {
  horsSimulation(mois);
  const { net } = totauxPaie(bulletinsDuMois(mois));
  unpost(NET_SRC + mois);
  post('BQ', date, `Virement salaires ${mois}`, `PAIE-${mois}`, [{ c: '4432', d: net }, { c: tresoCompte(b)?.c, cr: net }], NET_SRC + mois);
}

export function payerSocial(mois, date, b) {
  horsSimulation(mois);
  const t = totauxPaie(bulletinsDuMois(mois));
  const cnss = cnssDue(t);
  unpost(SOCIAL_SRC + mois);
  post('BQ', date, `Paiement CNSS et IR ${mois}`, `SOC-${mois}`, [
    { c: '4441', d: cnss }, { c: '44525', d: t.ir }, { c: tresoCompte(b)?.c, cr: r2(cnss + t.ir) },
  ], SOCIAL_SRC + mois);
}
