// The tax review of a year: the points a preparer checks before filing (identity, tax file,
// the year's invoices, cash paid to suppliers, payroll), and the withholdings on fees.

import { r2, cents, num, dh } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { typeDe, totaux } from '../sales/documents.js';
import { actifs } from '../payroll/payslips.js';
import { confirme, reductionFamiliale } from '../payroll/payroll.js';
import { reglesDeLAnnee } from '../payroll/rules.js';
import { fiscal } from './corporate-tax.js';

const ICE = /^\d{15}$/;
const TAUX_COURANTS = [0, 10, 20];
// Cash paid to one supplier above these totals, in centimes, is no longer deductible as such.
const PLAFOND_JOUR = 5000_00;
const PLAFOND_MOIS = 50000_00;

const vide = (v) => String(v ?? '').trim() === '';
const iceValide = (v) => ICE.test(String(v ?? '').trim());

function pointsDossier(y, p, soc) {
  const annee = String(y);
  const points = [];
  const si = (cond, part, detail, piece = annee) => {
    if (cond) points.push({ part, piece, detail });
  };
  si(y === 2027, 'Règles 2027', 'Barème général de l’IR et frais professionnels mis à jour. IS, TVA, retenues et régimes particuliers non validés intégralement pour 2027.');
  si(D().revoirMigration === true, 'Migration', 'Anciens paramètres communs non attribués. Reprendre séparément le crédit TVA et les ajustements IS.');
  si(y !== 2026, 'Périmètre', 'Le calcul IS intégré vise uniquement 2026.');
  si(!iceValide(soc.ice) || ['if_', 'patente', 'adresse', 'nom'].some((k) => vide(soc[k])), 'Émetteur',
    'Vérifier ICE, IF, taxe professionnelle, raison sociale et adresse.', String(soc.nom ?? ''));
  si(soc.periodicite === 'trimestrielle' && (vide(p.caN) || num(p.caN) >= 1000000), 'TVA',
    'Vérifier la périodicité au regard du chiffre d’affaires taxable antérieur et du régime applicable.');
  si(p.exo === true, 'CM', 'Justifier la période d’exonération et vérifier toute fin en cours d’exercice.');
  si(p.confirm !== true, 'IS', 'Confirmer le régime, la base de cotisation minimale, les reports, déductions et réintégrations.');
  // A reference of 0 is a reference: only an absent or emptied one is missing.
  si(p.reference === undefined || p.reference === null || p.reference === '', 'IS', 'Impôt de référence à renseigner ou première année à vérifier.');
  si(p.rasOk !== true, 'Retenues', 'Rapprocher attestations de retenue, versements et régularité fiscale des prestataires.');
  return points;
}

// What a document of the year is checked for, in the order the points are listed.
function reglesDoc(d, t, soc) {
  const achat = typeDe(d).s === 'A';
  const lignes = Array.isArray(d.lignes) ? d.lignes : [];
  const paie = Array.isArray(d.paie) ? d.paie : [];
  const recupVide = d.recup === undefined || d.recup === null || d.recup === '';
  return [
    [!t || vide(t.nom) || vide(t.adresse) || !iceValide(t.ice), 'Tiers', 'Contrôler identité, adresse et ICE du tiers selon son statut.'],
    [achat && vide(d.ref), 'Achats', 'Référence fournisseur absente.'],
    [lignes.some((l) => vide(l?.des)), 'Pièce', 'Désignation incomplète.'],
    [lignes.some((l) => !TAUX_COURANTS.includes(num(l?.tva))), 'TVA', 'Taux historique ou particulier à justifier.'],
    [lignes.some((l) => num(l?.tva) === 0) && vide(d.motifTVA), 'TVA', 'Préciser le fondement de l’exonération, de la suspension ou du hors champ.'],
    [achat && recupVide && cents(totaux(d).tva) !== 0, 'TVA', 'Déductibilité à confirmer sur pièce, notamment véhicules, carburants et frais exclus.'],
    [!achat && ((vide(d.modePrevu) && vide(soc.rib)) || (vide(d.refPaiement) && !paie.some((x) => !vide(x?.ref)))),
      'Règlement', 'Vérifier le mode et les références de paiement sur la facture.'],
  ];
}

// Running cash totals of a supplier by period, in the order the pairs first occur.
function cumuler(cumuls, cle, tiers, m) {
  const k = `${tiers}|${cle}`;
  const x = cumuls.get(k) ?? { tiers, cle, total: 0 };
  x.total = r2(x.total + m);
  cumuls.set(k, x);
}

// Only a supplier invoice's payments are cash paid to the supplier: a payment on a supplier
// credit note is a refund that the supplier makes.
function especes(d, y, jours, mois) {
  if (d.type !== 'factf') return;
  for (const p of Array.isArray(d.paie) ? d.paie : []) {
    const date = String(p?.date ?? '');
    if (p?.mode !== 'Espèces' || !date.startsWith(`${y}-`)) continue;
    cumuler(jours, date, d.tiers, num(p.m));
    cumuler(mois, date.slice(0, 7), d.tiers, num(p.m));
  }
}

function pointsDocuments(y, soc) {
  const tiers = new Map((D().tiers ?? []).map((t) => [t.id, t]));
  const jours = new Map();
  const mois = new Map();
  const points = [];
  for (const d of D().docs ?? []) {
    if (!typeDe(d)?.compta || d.etat !== 'Validé') continue;
    especes(d, y, jours, mois);
    if (!String(d.date ?? '').startsWith(`${y}-`)) continue;
    for (const [cond, part, detail] of reglesDoc(d, tiers.get(d.tiers), soc)) if (cond) points.push({ part, piece: String(d.num ?? ''), detail });
  }
  const audela = (cumuls, plafond) => [...cumuls.values()].filter((x) => cents(x.total) > plafond).map((x) => ({
    part: 'Espèces', piece: x.cle, detail: `${tiers.get(x.tiers)?.nom ?? '?'} · ${dh(x.total)} · vérifier limites IS et TVA avant déduction.`,
  }));
  return [...points, ...audela(jours, PLAFOND_JOUR), ...audela(mois, PLAFOND_MOIS)];
}

// A 2026 payslip computed under an earlier rule carries another family reduction than 2026's.
function pointsPaie(y) {
  const sal = new Map((D().sal ?? []).map((s) => [s.id, s]));
  const { famille } = reglesDeLAnnee(2026);
  const due = (b) => reductionFamiliale(famille, Math.min(num(b.pers), famille.max));
  const anciens = y !== 2026 ? [] : (D().bull ?? [])
    .filter((b) => String(b.mois).startsWith('2026-') && num(b.pers) > 0 && cents(num(b.ded)) !== cents(due(b)))
    .map((b) => ({ part: 'IR', piece: `${b.mois} · ${sal.get(b.sid)?.nom ?? '?'}`, detail: 'Réduction familiale antérieure à revoir. Bulletin conservé.' }));
  const aConfirmer = actifs().filter((s) => !confirme(s.chargesIR))
    .map((s) => ({ part: 'Paie', piece: String(s.nom ?? ''), detail: 'Confirmer les personnes fiscalement à charge dans la fiche salarié.' }));
  return [...anciens, ...aConfirmer];
}

export function controleFiscal(y) {
  const an = Number(y);
  const soc = SOC() ?? {};
  return [...pointsDossier(an, D().fiscalite?.[an] ?? {}, soc), ...pointsDocuments(an, soc), ...pointsPaie(an)];
}

// Rates in percent; what is empty counts as 0.
export function simRAS(ht, tva, tauxIS, tauxTVA) {
  const a = r2((num(ht) * num(tauxIS)) / 100);
  const b = r2((num(tva) * num(tauxTVA)) / 100);
  return { a, b, net: r2(num(ht) + num(tva) - a - b) };
}

// The tax file keys that shape the bases: changing one asks for the bases to be confirmed again.
export const BASES = ['reint', 'deduc', 'corr', 'maintien', 'exo'];

// Stores one value of year y's tax file: a number, an emptied amount (''), or a flag.
export function modifierDossier(y, cle, valeur) {
  const p = fiscal(y);
  p[cle] = valeur;
  if (BASES.includes(cle)) p.confirm = false;
}
