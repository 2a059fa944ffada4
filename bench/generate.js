// Builds a company of years of books: month after month of a small trading and services
// company, through the page's own operations (documents validated by the engine, their entries
// and stock movements, five employees' payslips with their payroll entry and payments). By
// default from 2024 until the state reaches about 4.5 million characters (37 months), the
// largest that the browser's store held as one text; or from a first year for a number of
// months (ten years: 2017, 120). Deterministic.
// Usage: node bench/generate.js [output file] [first year] [months]   (prints the size)

import { writeFileSync } from 'node:fs';
import { startEmpty } from '../tests/unit/helpers/memory-storage.js';
import { save, S, D, SOC } from '../page/frame/state.js';
import { post } from '../page/accounting/posting.js';
import { addDays, pad } from '../page/frame/values.js';
import { nouveauDoc, transformer, valider } from '../page/sales/lifecycle.js';
import {
  enregistrerSal, calculerMois, comptabiliserPaie, payerPaie, payerSocial, bulletinsDuMois, finDeMois,
} from '../page/payroll/payslips.js';

export const DEBUT = 2024;
const TAILLE = 4_500_000;

function hasard(graine) {
  let x = graine;
  return () => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x / 2147483648;
  };
}

const VILLES = ['Casablanca', 'Rabat', 'Tanger', 'Marrakech', 'Agadir', 'Fès', 'Meknès', 'Oujda'];

function tiers(type, n, alea) {
  return Array.from({ length: n }, (_, i) => ({
    id: `${type[0]}${i}`, type, code: `${type[0]}${String(i + 1).padStart(3, '0')}`,
    nom: `${type === 'Client' ? 'Société cliente' : 'Fournisseur'} ${VILLES[i % VILLES.length]} n° ${i + 1}`,
    ice: String(1525278000083 + i).padStart(15, '0'), if_: '', rc: '', adresse: `${10 + i} boulevard Zerktouni`,
    ville: VILLES[Math.floor(alea() * VILLES.length)], tel: '', email: '', delai: type === 'Client' ? 60 : 30,
    compte: type === 'Client' ? '3421' : '4411', notes: '',
  }));
}

function articles() {
  const biens = Array.from({ length: 40 }, (_, i) => ({
    id: `b${i}`, ref: `ART-${pad(i + 1)}`, nom: `Fourniture technique modèle ${i + 1}`, type: 'Bien', famille: i % 2 ? 'Câblage' : 'Outillage',
    unite: 'u', pa: 40 + i * 3, pv: 70 + i * 5, tva: 20, stock: 500, min: 20, ca: '', cv: '',
  }));
  const services = Array.from({ length: 10 }, (_, i) => ({
    id: `s${i}`, ref: `SRV-${pad(i + 1)}`, nom: `Prestation d'étude ${i + 1}`, type: 'Service', famille: 'Études', unite: 'h',
    pa: 0, pv: 400 + i * 50, tva: i % 4 ? 20 : 10, stock: 0, min: 0, ca: '', cv: '',
  }));
  return [...biens, ...services];
}

const POSTES = [
  ['Responsable administrative', 14000, '2012-04-02', 'Marié(e)', 2, '3', 600, 500],
  ['Commercial terrain', 8500, '2019-09-16', 'Célibataire', 0, '0', 800, 300],
  ['Technicien de chantier', 7200, '2021-02-01', 'Marié(e)', 1, '2', 400, 0],
  ['Magasinier', 4800, '2023-06-12', 'Célibataire', 0, '0', 300, 0],
  ['Assistante comptable', 6100, '2024-01-08', 'Divorcé(e)', 1, '1', 300, 200],
];

// Five employees, registered through the employee form's operation, hired as many years before
// the first month as the company of 2024 hired them.
function salaries(debut) {
  const embauche = (date) => `${Number(date.slice(0, 4)) + debut - DEBUT}${date.slice(4)}`;
  return POSTES.map(([poste, salaire, date, situation, enfants, chargesIR, transport, prime], i) => enregistrerSal(null, {
    mat: `M${String(i + 1).padStart(3, '0')}`, nom: `Salarié ${VILLES[i]} ${i + 1}`, cin: `BE${100000 + i}`, cnss: String(110000000 + i),
    poste, contrat: 'CDI', embauche: embauche(date), salaire, situation, enfants, chargesIR, transport, prime, rib: '', statut: 'Actif',
  }));
}

// The month's payslips with a few absences, overtime hours and bonuses; up to 2026 the payroll
// entry, the salaries transferred on the last day and the CNSS and IR paid on the 10th after.
function paie(mois, alea, personnel) {
  const variables = Object.fromEntries(personnel.map((s) => [s.id, {
    abs: alea() < 0.15 ? 1 : 0, hs: Math.floor(alea() * 6), hs50: alea() < 0.2 ? 2 : 0, prime: alea() < 0.1 ? 500 : 0,
  }]));
  calculerMois(mois, variables);
  if (mois >= '2027') return;
  comptabiliserPaie(mois, bulletinsDuMois(mois));
  const fin = finDeMois(mois);
  payerPaie(mois, fin, D().banques[0].id);
  payerSocial(mois, addDays(fin, 10), D().banques[0].id);
}

// A month of documents and of the books around them.
function mois(y, m, alea, c) {
  const debut = `${y}-${pad(m)}-01`;
  const jour = () => addDays(debut, Math.floor(alea() * 28));
  const choisir = (liste) => liste[Math.floor(alea() * liste.length)];
  const ligneBien = () => {
    const a = choisir(c.biens);
    return { art: a.id, des: a.nom, q: 1 + Math.floor(alea() * 6), pu: a.pv, rem: alea() < 0.2 ? 5 : 0, tva: 20, cpt: '' };
  };
  const ligneService = () => {
    const a = choisir(c.services);
    return { art: a.id, des: a.nom, q: 1 + Math.floor(alea() * 8), pu: a.pv, rem: 0, tva: a.tva, cpt: '' };
  };
  const rempli = (type, tiersId, lignes, champs = {}) => {
    const d = nouveauDoc(type);
    Object.assign(d, { tiers: tiersId, date: jour(), lignes, ...champs });
    d.ech = addDays(d.date, 60);
    return d;
  };
  const n = (k, f) => Array.from({ length: k }, (_, i) => f(i)).flat();
  // Quotes, some sent and accepted; orders delivered, then invoiced from their delivery notes.
  for (let i = 0; i < 15; i++) {
    const devis = rempli('devis', choisir(c.clients).id, n(1 + Math.floor(alea() * 3), ligneService));
    devis.etat = alea() < 0.5 ? 'Envoyé' : 'Brouillon';
  }
  for (let i = 0; i < 10; i++) {
    const commande = rempli('commande', choisir(c.clients).id, n(2 + Math.floor(alea() * 3), ligneBien));
    const bl = transformer(commande, 'bl');
    bl.date = commande.date;
    valider(bl);
    const fa = transformer(bl, 'facture');
    fa.date = bl.date;
    valider(fa);
  }
  // Direct invoices: goods for some, services for the rest.
  for (let i = 0; i < 50; i++) {
    const biens = i < 20;
    valider(rempli('facture', choisir(c.clients).id, n(1 + Math.floor(alea() * 3), biens ? ligneBien : ligneService)));
  }
  // Purchases: goods restocked, services and charges.
  for (let i = 0; i < 30; i++) {
    const f = choisir(c.fournisseurs).id;
    const ref = `F${y}${pad(m)}-${i}`;
    if (i < 15) {
      const lignes = n(1 + Math.floor(alea() * 3), () => {
        const a = choisir(c.biens);
        return { art: a.id, des: a.nom, q: 10 + Math.floor(alea() * 20), pu: a.pa, rem: 0, tva: 20, cpt: '' };
      });
      valider(rempli('factf', f, lignes, { ref, recup: 100 }));
    } else {
      const cpt = ['6125', '6131', '6136', '6142', '6145'][i % 5];
      valider(rempli('factf', f, [{ art: '', des: 'Prestations du mois', q: 1, pu: 300 + Math.floor(alea() * 3000), rem: 0, tva: 20, cpt }], { ref, recup: 100 }));
    }
  }
  // Payroll, its payments, and the bank's charges.
  const moisTexte = `${y}-${pad(m)}`;
  paie(moisTexte, alea, c.personnel);
  post('OD', `${moisTexte}-05`, `Frais bancaires ${moisTexte}`, '', [{ c: '6147', d: 180 }, { c: '5141', cr: 180 }]);
}

// The years the company covers, as far as the last month built, and the last of them that is
// whole; set by grandeSociete.
export let ANNEES = [];
export let ANNEE_PLEINE;

// `debut`: the first year; `nbMois`: the months built, else as many as make 4.5 million characters.
export function grandeSociete({ debut = DEBUT, nbMois = null } = {}) {
  // From one empty company in a store of its own, as the tests start: a first start of the
  // page itself would open on the sample company, whose books these months would collide with.
  startEmpty();
  const alea = hasard(2026);
  Object.assign(SOC(), { nom: 'Atlas Géotechnique SARL', exercice: debut, ville: 'Casablanca', ice: '001525278000083' });
  const d = D();
  const c = { clients: tiers('Client', 60, alea), fournisseurs: tiers('Fournisseur', 40, alea) };
  d.tiers = [...c.clients, ...c.fournisseurs];
  d.articles = articles();
  c.biens = d.articles.filter((a) => a.type === 'Bien');
  c.services = d.articles.filter((a) => a.type === 'Service');
  c.personnel = salaries(debut);
  post('AN', `${debut}-01-01`, 'À nouveaux', 'AN', [{ c: '5141', d: 250000 }, { c: '1111', cr: 200000 }, { c: '1161', cr: 50000 }]);
  const encore = nbMois === null ? () => JSON.stringify(S).length < TAILLE : (n) => n < nbMois;
  let moisFaits = 0;
  for (let y = debut; encore(moisFaits); y++) {
    // Posting refuses a year beyond the fiscal year + 5: the fiscal year follows the months
    // built as far as that needs, so that the company of 37 months keeps its books of before.
    SOC().exercice = Math.max(SOC().exercice, y - 4);
    for (let m = 1; m <= 12 && encore(moisFaits); m++) {
      mois(y, m, alea, c);
      moisFaits += 1;
    }
  }
  ANNEES = Array.from({ length: Math.ceil(moisFaits / 12) }, (_, i) => debut + i);
  ANNEE_PLEINE = debut + Math.floor(moisFaits / 12) - 1;
  SOC().exercice = ANNEES.at(-1);
  // Stored as the page stores what its actions did.
  save(true);
  return JSON.stringify(S);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const t0 = performance.now();
  const [, , fichier, debut, nbMois] = process.argv;
  const texte = grandeSociete(debut ? { debut: Number(debut), nbMois: nbMois ? Number(nbMois) : null } : {});
  const lignes = D().ecr.reduce((n, e) => n + e.lignes.length, 0);
  if (fichier && fichier !== '-') writeFileSync(fichier, texte);
  const moisFaits = new Set(D().docs.map((x) => x.date.slice(0, 7))).size;
  console.log(`${texte.length} characters: ${moisFaits} months (${(moisFaits / 12).toFixed(1)} years), ${D().docs.length} documents, `
    + `${D().ecr.length} entries, ${lignes} lines, ${D().mvts.length} stock movements, ${D().bull.length} payslips, ${D().historique.length} history records`
    + ` (built in ${((performance.now() - t0) / 1000).toFixed(1)} s)`);
}

// The company's staff grown to fifty employees, for the payroll benchmarks.
export function cinquanteSalaries() {
  for (let i = D().sal.length; i < 50; i++) {
    enregistrerSal(null, {
      mat: `M${String(i + 1).padStart(3, '0')}`, nom: `Salarié ${i + 1}`, poste: 'Ouvrier', contrat: 'CDI', embauche: `20${10 + (i % 15)}-03-01`,
      salaire: 4000 + 150 * i, situation: i % 2 ? 'Marié(e)' : 'Célibataire', enfants: i % 4, chargesIR: String(i % 5), transport: 300, prime: 0,
      statut: 'Actif',
    });
  }
}
