// The sample company a first start opens on: a small geophysics consultancy with its year 2026
// of activity, built through the operations the screens use. The order of the steps fixes every
// number, counter and average cost.

import { S, D, SOC, nouvelEtat, societeVide } from './frame/state.js';
import { uid, r2, addDays } from './frame/values.js';
import { post } from './accounting/posting.js';
import { lignesEcr, soldeCompte } from './accounting/ledgers.js';
import { declarerTVA, ecritureTVA } from './tax/vat.js';
import { echeance, validerDoc } from './sales/lifecycle.js';
import { comptabiliserPaiement } from './sales/payments.js';
import { totaux, typeDe } from './sales/documents.js';
import { CLIENT, FOURNISSEUR } from './sales/tiers.js';
import { BIEN, SERVICE, mouvementManuel, valeurStock } from './stock/articles.js';
import { variationStock } from './stock/valuation.js';
import { calcPaie } from './payroll/payroll.js';
import { bulletinsDuMois, comptabiliserPaie, payerPaie, payerSocial, finDeMois } from './payroll/payslips.js';
import { dotations } from './assets/assets.js';
import { comptaFrais, VALIDEE } from './assets/expenses.js';

const ANNEE = 2026;

const SOCIETE = {
  forme: 'SARL', capital: 200000, exercice: ANNEE, ice: '002718459000031', if_: '45871236', rc: '98123',
  patente: '35714260', cnss: '7412589', adresse: '14, rue des Orangers, quartier Guéliz', ville: 'Marrakech',
  tel: '0524 43 18 70', email: 'contact@tensift-geo.example.ma',
  rib: '181 450 0001234567890123 45', banque: 'Banque Atlas du Commerce',
};

const SECTIONS = [
  { id: 'S1', nom: 'Projet Safi (exemple)' },
  { id: 'S2', nom: 'Projet Ouarzazate (exemple)' },
  { id: 'S3', nom: 'Frais généraux' },
];

const CLIENTS = [
  ['Régie des Eaux du Haouz', 'Marrakech'],
  ['Carrières du Souss', 'Agadir'],
  ['Routes et Ouvrages du Sud', 'Ouarzazate'],
  ['Commune de Safi', 'Safi'],
  ['Mines de l’Anti-Atlas', 'Tiznit'],
];
const FOURNISSEURS = [
  ['Menara Informatique', 'Marrakech'],
  ['Atlas Carburants', 'Marrakech'],
  ['Imprimerie du Tensift', 'Marrakech'],
  ['Géo-Instruments Maroc', 'Casablanca'],
];

const service = (ref, nom, unite, pv) => ({ ref, nom, type: SERVICE, famille: 'Prestations', unite, pa: 0, pv, stock: 0, min: 0 });
const bien = (ref, nom, unite, pa, stock, min, comptes, pv = 0) => ({ ref, nom, type: BIEN, famille: 'Fournitures', unite, pa, pv, stock, min, ...comptes });
const ARTICLES = {
  prospection: service('PRO-ELEC', 'Prospection électrique', 'profil', 6500),
  sismique: service('ESS-SISM', 'Essai sismique réfraction', 'essai', 5500),
  etude: service('ETU-GEOT', 'Rapport d’étude géotechnique', 'forfait', 45000),
  bruit: service('MES-BRF', 'Mesure de bruit de fond', 'point', 1200),
  piquets: bien('FOU-PIQ', 'Piquets électrodes inox', 'u', 45, 180, 100, { ca: '6122', cv: '7111' }),
  cables: bien('FOU-CAB', 'Câble multiconducteur 100 m', 'u', 2600, 6, 4, { ca: '6122' }),
  papier: bien('FOU-PAP', 'Ramette papier A4', 'u', 38, 24, 20, { ca: '6122' }),
  kit: bien('KIT-ELE', 'Kit électrodes assemblé', 'kit', 0, 2, 1, { ca: '6122', cv: '7121' }, 1500),
};

const SALARIES = [
  ['Youssef Amrani', 'Ingénieur géophysicien', '2019-03-01', 14000, 'Marié(e)', 2, 400, 0],
  ['Salma Benjelloun', 'Ingénieure géotechnicienne', '2022-09-15', 12000, 'Célibataire', 0, 400, 0],
  ['Hassan Ouhammou', 'Technicien de terrain', '2016-05-02', 6500, 'Marié(e)', 3, 300, 500],
  ['Nadia El Idrissi', 'Assistante administrative', '2024-01-08', 5200, 'Célibataire', 0, 300, 0],
];

// Each row: client number, date, lines (article, quantity), section.
const VENTES = [
  [1, '2026-01-20', [['etude', 1], ['prospection', 4]], 'S1'],
  [2, '2026-02-12', [['sismique', 3], ['bruit', 10]], 'S2'],
  [3, '2026-03-18', [['prospection', 8], ['sismique', 2]], 'S2'],
  [4, '2026-04-09', [['etude', 1]], 'S1'],
  [1, '2026-05-21', [['prospection', 6], ['bruit', 12]], 'S1'],
  [5, '2026-06-11', [['etude', 2]], ''],
  [2, '2026-07-08', [['sismique', 5], ['kit', 1]], 'S2'],
  [3, '2026-08-25', [['prospection', 10]], 'S2'],
  [4, '2026-09-16', [['etude', 1], ['sismique', 2]], 'S1'],
  [5, '2026-10-07', [['prospection', 5], ['bruit', 8]], ''],
  [2, '2026-11-04', [['etude', 1], ['prospection', 3]], 'S2'],
  [1, '2026-11-26', [['sismique', 4]], 'S1'],
  [3, '2026-12-03', [['prospection', 6], ['sismique', 2]], 'S2'],
];

// A free line: designation, quantity, unit price, VAT rate, account.
const libre = (des, q, pu, tva, cpt) => ({ des, q, pu, tva, cpt });
const ACHATS = [
  [1, '2026-01-14', [libre('Licence logiciel d’inversion géophysique', 1, 9800, 20, '6145'), ['papier', 20]]],
  [2, '2026-02-03', [libre('Carburant terrain février', 1, 3200, 10, '6125')]],
  [4, '2026-03-05', [libre('Résistivimètre multivoie (exemple)', 1, 96000, 20, '2332')]],
  [3, '2026-03-22', [libre('Impression de rapports', 1, 2400, 20, '6144'), ['papier', 30]]],
  [2, '2026-05-06', [libre('Carburant terrain mai', 1, 4100, 10, '6125')]],
  [1, '2026-06-02', [['cables', 2], ['piquets', 100]]],
  [4, '2026-08-11', [libre('Location groupe électrogène (jours)', 3, 2500, 20, '6131')]],
  [2, '2026-10-02', [libre('Carburant terrain octobre', 1, 3900, 10, '6125')]],
  [1, '2026-11-18', [libre('Maintenance informatique', 1, 6500, 20, '6133')]],
  [3, '2026-12-01', [['papier', 25], libre('Reliure de rapports', 1, 1800, 20, '6144')]],
];

const BUDGETS = { 712: 1000000, 617: 520000, 613: 60000, 614: 90000, 6125: 40000 };

// The steps below share the records they create by these names.
function contexte() {
  return { clients: [], fournisseurs: [], articles: {}, salaries: [], banque: D().banques[0] };
}

function creerSociete() {
  nouvelEtat();
  S.demo = true;
  S.cur = societeVide('Tensift Géosciences SARL');
  Object.assign(SOC(), SOCIETE);
  D().sections = SECTIONS.map((s) => ({ ...s }));
}

// Codes run across every third party, so the suppliers' follow the clients'.
function creerTiers(ctx) {
  const tous = [...CLIENTS.map((x) => [CLIENT, ...x]), ...FOURNISSEURS.map((x) => [FOURNISSEUR, ...x])];
  tous.forEach(([type, nom, ville], i) => {
    const client = type === CLIENT;
    const t = {
      id: uid(), type, code: `${client ? 'C' : 'F'}${String(i + 1).padStart(3, '0')}`, nom,
      ice: `0000000000000${String(i + 1).padStart(2, '0')}`, if_: '', rc: '', adresse: '', ville, tel: '', email: '',
      delai: client ? 60 : 30, compte: client ? '3421' : '4411', notes: '',
    };
    D().tiers.push(t);
    (client ? ctx.clients : ctx.fournisseurs).push(t);
  });
}

function creerArticles(ctx) {
  for (const [cle, a] of Object.entries(ARTICLES)) {
    const article = { id: uid(), tva: 20, ca: '', cv: '', ...a };
    D().articles.push(article);
    ctx.articles[cle] = article;
  }
}

function ouvrirExercice(ctx) {
  ctx.banque.nom = 'Banque Atlas du Commerce';
  const lignes = [
    { c: '5141', d: 310000 }, { c: '5161', d: 4000 }, { c: '2355', d: 48000 }, { c: '2340', d: 180000 },
    { c: '28355', cr: 9600 }, { c: '2834', cr: 36000 }, { c: '1111', cr: 200000 }, { c: '1140', cr: 12000 },
    { c: '3122', d: valeurStock() },
  ];
  const solde = r2(lignes.reduce((s, l) => s + (l.d ?? 0) - (l.cr ?? 0), 0));
  lignes.push({ c: '1161', cr: solde });
  post('AN', `${ANNEE}-01-01`, `À nouveaux ${ANNEE}`, 'AN', lignes, 'an');
}

function creerImmos() {
  D().immos.push(
    { id: uid(), nom: 'Trois ordinateurs portables', c: '2355', ca: '28355', date: '2025-01-10', val: 48000, duree: 5 },
    { id: uid(), nom: 'Véhicule tout-terrain', c: '2340', ca: '2834', date: '2025-01-15', val: 180000, duree: 5 },
    { id: uid(), nom: 'Résistivimètre multivoie (exemple)', c: '2332', ca: '28332', date: '2026-03-05', val: 96000, duree: 7 },
  );
}

function creerSalaries(ctx) {
  SALARIES.forEach(([nom, poste, embauche, salaire, situation, enfants, transport, prime], i) => {
    const s = {
      id: uid(), mat: `M${String(i + 1).padStart(3, '0')}`, nom, cin: '', cnss: '', poste, contrat: 'CDI', embauche,
      salaire, situation, enfants, transport, prime, rib: '', actif: true,
      chargesIR: String(Math.min(enfants + (situation === 'Marié(e)' ? 1 : 0), 6)),
    };
    D().sal.push(s);
    ctx.salaries.push(s);
  });
}

// A draft document; a line names its article by key, or is a free line.
function documentExemple(ctx, type, tiers, date, lignes, sec = '', extra = {}) {
  const vente = typeDe({ type }).s === typeDe({ type: 'facture' }).s;
  const d = {
    id: uid(), type, num: 'Brouillon', date, ech: echeance(date, tiers), tiers: tiers.id,
    lignes: lignes.map((l) => ligneExemple(ctx, l, vente)), remise: 0, etat: 'Brouillon', paie: [], notes: '', sec, ...extra,
  };
  D().docs.push(d);
  return d;
}

function ligneExemple(ctx, l, vente) {
  if (!Array.isArray(l)) return { art: '', des: l.des, q: l.q, pu: l.pu, rem: 0, tva: l.tva ?? 20, cpt: l.cpt ?? '' };
  const [cle, q] = l;
  const a = ctx.articles[cle];
  return { art: a.id, des: a.nom, q, pu: (vente ? a.pv : a.pa) ?? 0, rem: 0, tva: a.tva ?? 20, cpt: '' };
}

function payerExemple(ctx, d, date, m, mode) {
  const p = { id: uid(), date, m: r2(m), mode, b: ctx.banque.id, ref: `DEMO-${d.num}` };
  d.paie.push(p);
  comptabiliserPaiement(d, p);
}

function facturer(ctx, [client, date, lignes, sec]) {
  const d = documentExemple(ctx, 'facture', ctx.clients[client - 1], date, lignes, sec);
  validerDoc(d);
  return d;
}

function premiereSerie(ctx) {
  VENTES.forEach((row, i) => {
    const d = facturer(ctx, row);
    const ttc = totaux(d).ttc;
    if (i <= 8) payerExemple(ctx, d, addDays(row[1], 35 + 10 * (i % 3)), ttc, i % 2 ? 'Chèque' : 'Virement');
    else if (i === 9) payerExemple(ctx, d, addDays(row[1], 40), ttc / 2, 'Virement');
  });
}

function secondeSerie(ctx) {
  VENTES.slice(0, 12).forEach(([, date, lignes, sec], i) => {
    const reste = lignes.filter(([cle]) => cle !== 'etude');
    const d = facturer(ctx, [((i + 2) % 5) + 1, addDays(date, 14), reste.length ? reste : [['prospection', 4]], sec]);
    if (i <= 9) payerExemple(ctx, d, addDays(date, 50), totaux(d).ttc, 'Virement');
  });
}

function devisExemple(ctx) {
  const date = '2026-12-08';
  documentExemple(ctx, 'devis', ctx.clients[3], date, [['etude', 1], ['prospection', 6], ['sismique', 2]], '', {
    num: `DV-${ANNEE}-0001`, etat: 'Envoyé', ech: addDays(date, 30),
  });
  D().seq[`devis${ANNEE}`] = 1;
}

function achats(ctx) {
  ACHATS.forEach(([fournisseur, date, lignes], i) => {
    const d = documentExemple(ctx, 'factf', ctx.fournisseurs[fournisseur - 1], date, lignes, '', { recup: 100, ref: `F${1200 + 7 * i}` });
    validerDoc(d);
    if (i <= 7) payerExemple(ctx, d, addDays(date, 25), totaux(d).ttc, 'Virement');
  });
}

const MOIS = (n) => Array.from({ length: n }, (_, i) => `${ANNEE}-${String(i + 1).padStart(2, '0')}`);
const moisSuivant = (mois) => addDays(finDeMois(mois), 1).slice(0, 7);

function paie(ctx) {
  for (const mois of MOIS(11)) {
    for (const s of ctx.salaries) D().bull.push({ ...calcPaie(s, mois), id: uid() });
    comptabiliserPaie(mois, bulletinsDuMois(mois));
    payerPaie(mois, `${mois}-28`, ctx.banque.id);
  }
}

function rh(ctx) {
  const [m001, , , m004] = ctx.salaries;
  D().conges.push(
    { id: uid(), sid: m001.id, type: 'Congé payé', du: '2026-08-03', au: '2026-08-14', jours: 10, etat: 'Accepté' },
    { id: uid(), sid: m004.id, type: 'Congé payé', du: '2026-12-22', au: '2026-12-26', jours: 4, etat: 'Demandé' },
  );
  D().frais.push(
    { id: uid(), sid: m001.id, date: '2026-11-12', cat: 'Déplacements, missions', cpt: '6143', des: 'Hôtel deux nuits, mission Safi', ttc: 1320, tva: 120, justif: '', etat: VALIDEE },
    { id: uid(), sid: m001.id, date: '2026-12-04', cat: 'Repas', cpt: '6143', des: 'Repas d’équipe fin de chantier', ttc: 460, tva: 0, justif: '', etat: 'Brouillon' },
  );
  for (const n of D().frais) if (n.etat === VALIDEE) comptaFrais(n);
}

function commercial(ctx) {
  const opp = (client, titre, etape, montant, proba, date) => ({ id: uid(), tiers: ctx.clients[client - 1].id, titre, montant, etape, proba, date, notes: '' });
  D().opp.push(
    opp(4, 'Stabilité des falaises', 'Proposition', 64000, 50, '2026-12-08'),
    opp(2, 'Sismique d’une carrière', 'Négociation', 38000, 70, '2026-12-20'),
    opp(5, 'Gisement de cuivre', 'Qualifié', 120000, 30, '2027-01-15'),
    opp(3, 'Sondages d’un pont', 'Prospect', 22000, 10, '2027-02-01'),
  );
  D().noms.push({ id: uid(), prod: ctx.articles.kit.id, mo: 350, comp: [{ art: ctx.articles.piquets.id, q: 24 }, { art: ctx.articles.cables.id, q: 1 }] });
}

// Each month's social charges are paid on the 9th of the next and its VAT settled with the
// credit carried in; the settlements are stored as the VAT screen stores them.
function socialEtTVA(ctx) {
  let credit = 0;
  for (const mois of MOIS(10)) {
    const suivant = moisSuivant(mois);
    payerSocial(mois, `${suivant}-09`, ctx.banque.id);
    const du = `${mois}-01`;
    const au = finDeMois(mois);
    declarerTVA(du, au, credit);
    credit = D().reportsTVA?.[addDays(au, 1)] ?? 0;
    const aPayer = ecritureTVA(du)?.lignes.find((l) => l.c === '4456')?.cr ?? 0;
    if (aPayer > 0) post('BQ', `${suivant}-15`, `Paiement TVA ${mois}`, 'TVA', [{ c: '4456', d: aPayer }, { c: '5141', cr: aPayer }]);
  }
  D().creditInitial = credit;
}

// The statement the bank sent up to early December: the latest entries are not on it yet, and
// it has a charge the books do not have. It starts from the bank balance of the books at the end
// of October.
function releve(ctx) {
  S.prefs[`rS${ctx.banque.id}`] = soldeCompte('5141', '2026-10-31');
  const lignes = lignesEcr({ du: '2026-11-01' }).filter((l) => l.c === '5141').slice(0, -2);
  for (const l of lignes) {
    D().releves.push({ id: uid(), b: ctx.banque.id, date: l.date, lib: String(l.lib ?? '').slice(0, 40), m: r2((l.d ?? 0) - (l.cr ?? 0)), pt: '' });
  }
  D().releves.push({ id: uid(), b: ctx.banque.id, date: '2026-12-10', lib: 'Frais de tenue de compte', m: -85, pt: '' });
}

export function demo() {
  creerSociete();
  const ctx = contexte();
  creerTiers(ctx);
  creerArticles(ctx);
  ouvrirExercice(ctx);
  creerImmos();
  creerSalaries(ctx);
  premiereSerie(ctx);
  secondeSerie(ctx);
  D().docs.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : 0));
  devisExemple(ctx);
  achats(ctx);
  mouvementManuel({ art: ctx.articles.papier.id, sens: -1, q: 40, date: '2026-06-30', motif: 'Consommation bureau' });
  mouvementManuel({ art: ctx.articles.piquets.id, sens: -1, q: 80, date: '2026-09-15', motif: 'Sortie vers le chantier de Ouarzazate' });
  paie(ctx);
  rh(ctx);
  commercial(ctx);
  socialEtTVA(ctx);
  dotations(ANNEE);
  variationStock(ANNEE);
  D().budgets = { [ANNEE]: { ...BUDGETS } };
  releve(ctx);
}
