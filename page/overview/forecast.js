// The cash forecast: twelve weeks from today, from the cash held now, the amounts still due on
// validated invoices and the payroll of each month end and each 10th. Nothing is stored.

import { r2, cents, today, addDays } from '../frame/values.js';
import { D } from '../frame/state.js';
import { soldeCompte } from '../accounting/ledgers.js';
import { resteDoc } from '../sales/documents.js';
import { calcPaie } from '../payroll/payroll.js';
import { actifs, NET_SRC, SOCIAL_SRC } from '../payroll/payslips.js';

const SEMAINES = 12;

// Two treasury accounts may share a number: its balance is then one balance, counted once.
export function tresorerieOuverture() {
  const comptes = new Set((D().banques ?? []).map((b) => String(b?.c ?? '')));
  let s = 0;
  for (const c of comptes) s += soldeCompte(c);
  return r2(s);
}

// A month's payroll as the current month's pay of every active employee, without any variable
// item. A month the calculation refuses (a year without a tax scale) is refused here too.
export function estimationPaie(mois) {
  let net = 0;
  let social = 0;
  for (const s of actifs()) {
    const b = calcPaie(s, mois);
    net += b.net;
    social += b.cnssS + b.amoS + b.pat + b.ir;
  }
  return { net: r2(net), social: r2(social) };
}

const moisPrecedent = (jour) => addDays(`${jour.slice(0, 7)}-01`, -1).slice(0, 7);

// What the payroll takes out on one day: the month's net pay on its last day, the previous
// month's social charges on the 10th. A payment already posted (its source key among `passees`)
// is in the cash held now, whatever its date: it is not taken out a second time.
function paieDuJour(jour, paie, passees) {
  let m = 0;
  if (addDays(jour, 1).endsWith('-01') && !passees.has(NET_SRC + jour.slice(0, 7))) m += paie.net;
  if (jour.endsWith('-10') && !passees.has(SOCIAL_SRC + moisPrecedent(jour))) m += paie.social;
  return m;
}

// The validated invoices of a type still due, each in the first week whose end reaches its due
// date: overdue invoices, and those without a due date, fall in the first week.
function echeancesParSemaine(type, fins) {
  const sommes = fins.map(() => 0);
  for (const d of D().docs ?? []) {
    if (d?.type !== type || d.etat !== 'Validé') continue;
    const reste = resteDoc(d);
    if (cents(reste) <= 0) continue;
    const ech = String(d.ech ?? '');
    const i = fins.findIndex((fin) => ech <= fin);
    if (i >= 0) sommes[i] += reste;
  }
  return sommes.map(r2);
}

// The twelve weeks from `jour`, each with its receipts, supplier payments, payroll and the
// balance expected at its end; the opening cash, the payroll estimate and the low point.
export function previsionnel(jour = today()) {
  const paie = estimationPaie(jour.slice(0, 7));
  const ouverture = tresorerieOuverture();
  const debuts = Array.from({ length: SEMAINES }, (_, i) => addDays(jour, 7 * i));
  const fins = debuts.map((du) => addDays(du, 6));
  const encaissements = echeancesParSemaine('facture', fins);
  const fournisseurs = echeancesParSemaine('factf', fins);
  // The entries are read once, not for each of the eighty-four days.
  const passees = new Set(D().ecr.map((e) => e.src));
  let solde = ouverture;
  const semaines = debuts.map((du, i) => {
    let p = 0;
    for (let k = 0; k < 7; k++) p += paieDuJour(addDays(du, k), paie, passees);
    const ligne = { du, au: fins[i], encaissements: encaissements[i], fournisseurs: fournisseurs[i], paie: r2(p) };
    solde = r2(solde + ligne.encaissements - ligne.fournisseurs - ligne.paie);
    return { ...ligne, solde };
  });
  return { jour, ouverture, paie, semaines, pointBas: Math.min(...semaines.map((s) => s.solde)) };
}
