// The chart of accounts, the journals, the payment modes and the VAT rates offered by the forms.

import { ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';

// The base chart every new company receives: one account a line, number then label.
export const PCM = `
1111 Capital social
1117 Capital personnel
1119 Actionnaires, capital souscrit non appelé
1140 Réserve légale
1152 Réserves facultatives
1161 Report à nouveau (solde créditeur)
1169 Report à nouveau (solde débiteur)
1181 Résultats nets en instance d'affectation
1191 Résultat net de l'exercice (solde créditeur)
1199 Résultat net de l'exercice (solde débiteur)
1311 Subventions d'investissement reçues
1481 Emprunts auprès des établissements de crédit
1486 Fournisseurs d'immobilisations
2111 Frais de constitution
2210 Immobilisation en recherche et développement
2220 Brevets, marques, droits et valeurs similaires
2230 Fonds commercial
2310 Terrains
2321 Bâtiments
2327 Agencements et aménagements des constructions
2332 Matériel et outillage
2340 Matériel de transport
2351 Mobilier de bureau
2352 Matériel de bureau
2355 Matériel informatique
2356 Agencements, installations et aménagements divers
2481 Prêts au personnel
2486 Dépôts et cautionnements versés
2821 Amortissements des immobilisations en recherche et développement
28321 Amortissements des bâtiments
28327 Amortissements des agencements des constructions
28332 Amortissements du matériel et outillage
2834 Amortissements du matériel de transport
28351 Amortissements du mobilier de bureau
28352 Amortissements du matériel de bureau
28355 Amortissements du matériel informatique
28356 Amortissements des agencements divers
3111 Marchandises
3121 Matières premières
3122 Matières et fournitures consommables
3151 Produits finis
3411 Fournisseurs, avances et acomptes versés
3421 Clients
3424 Clients douteux ou litigieux
3425 Clients, effets à recevoir
3427 Clients, factures à établir
3431 Avances et acomptes au personnel
3455 État, TVA récupérable
34551 État, TVA récupérable sur immobilisations
34552 État, TVA récupérable sur charges
3456 État, crédit de TVA
3458 État, autres comptes débiteurs
3491 Charges constatées d'avance
3942 Provisions pour dépréciation des clients
4411 Fournisseurs
4415 Fournisseurs, effets à payer
4417 Fournisseurs, factures non parvenues
4421 Clients, avances et acomptes reçus
4432 Rémunérations dues au personnel
4433 Dépôts du personnel (frais à rembourser)
4441 Caisse nationale de la sécurité sociale (CNSS)
4443 Caisses de retraite
4445 Mutuelles
4452 État, impôts, taxes et assimilés
44525 État, impôt sur le revenu (IR retenu)
4453 État, impôt sur les résultats (IS)
4455 État, TVA facturée
4456 État, TVA due
4463 Comptes courants des associés créditeurs
4481 Dettes sur acquisitions d'immobilisations
4491 Produits constatés d'avance
5141 Banques
5143 Trésorerie générale
5146 Chèques postaux
5161 Caisses
5520 Crédits d'escompte
5541 Banques (soldes créditeurs)
6111 Achats de marchandises
6114 Variation des stocks de marchandises
6121 Achats de matières premières
6122 Achats de matières et fournitures consommables
6124 Variation des stocks de matières et fournitures
6125 Achats non stockés de matières et fournitures (eau, électricité, carburant)
6126 Achats de travaux, études et prestations de services
6131 Locations et charges locatives
6133 Entretien et réparations
6134 Primes d'assurances
6135 Rémunérations du personnel extérieur à l'entreprise
6136 Rémunérations d'intermédiaires et honoraires
6142 Transports
6143 Déplacements, missions et réceptions
6144 Publicité, publications et relations publiques
6145 Frais postaux et frais de télécommunications
6147 Services bancaires
6148 Cotisations et dons
6161 Impôts et taxes directs
6165 Impôts et taxes indirects
6167 Impôts, taxes et droits assimilés
6171 Rémunérations du personnel
6174 Charges sociales
6176 Charges sociales diverses
6180 Autres charges d'exploitation
6193 Dotations d'exploitation aux amortissements des immobilisations corporelles
6196 Dotations d'exploitation aux provisions pour dépréciation de l'actif circulant
6311 Intérêts des emprunts et dettes
6331 Pertes de change
6386 Escomptes accordés
6513 Valeurs nettes d'amortissements des immobilisations cédées
6583 Pénalités et amendes fiscales ou pénales
6701 Impôts sur les bénéfices
7111 Ventes de marchandises au Maroc
7113 Ventes de marchandises à l'étranger
7121 Ventes de biens produits au Maroc
7124 Ventes de services produits au Maroc
7125 Ventes de services produits à l'étranger
7127 Ventes et produits accessoires
7129 Rabais, remises et ristournes accordés par l'entreprise
7132 Variation des stocks de produits
7161 Subventions d'exploitation reçues
7181 Jetons de présence reçus
7381 Intérêts et produits assimilés
7386 Escomptes obtenus
7513 Produits des cessions des immobilisations corporelles
`.trim();

export const planBase = () => PCM.split('\n').map((line) => {
  const sp = line.indexOf(' ');
  return { c: line.slice(0, sp), l: line.slice(sp + 1) };
});

export const CLASSES = {
  1: 'Financement permanent', 2: 'Actif immobilisé', 3: 'Actif circulant', 4: 'Passif circulant',
  5: 'Trésorerie', 6: 'Charges', 7: 'Produits', 8: 'Résultats',
};

export const JOURNAUX = {
  VT: 'Ventes', HA: 'Achats', BQ: 'Banque', CA: 'Caisse', OD: 'Opérations diverses', PA: 'Paie', AN: 'À nouveaux', CL: 'Clôture',
};

export const MODES = ['Virement', 'Chèque', 'Espèces', 'Effet (LCN)', 'Carte bancaire', 'Prélèvement'];

export const TVAS = [20, 10, 0];

// The chart's label, else the name of the third party whose own account it is.
export function compteLib(c) {
  const d = D();
  const a = (d.comptes ?? []).find((x) => x.c === c);
  if (a) return a.l;
  return (d.tiers ?? []).find((t) => t.compte === c)?.nom ?? '';
}

const NUMERO = /^[1-8][0-9]{3,7}$/;

// The stored record of an account a dialog shows: the same object, or the record with the
// same number and label when another action has replaced it meanwhile.
const retrouver = (compte) => {
  const comptes = D().comptes ?? [];
  return comptes.includes(compte) ? compte : comptes.find((x) => x.c === compte.c && x.l === compte.l);
};

// Writes an account, new when `compte` is absent. An edit may take a number another account
// holds. An account is never changed in place: an edit replaces it with a new record.
export function enregistrerCompte(compte, { c, l }) {
  exige(NUMERO.test(c), 'Numéro de 4 à 8 chiffres, classe 1 à 8.', 'c');
  const comptes = (D().comptes ??= []);
  if (compte) {
    const i = comptes.indexOf(retrouver(compte));
    exige(i >= 0, 'Compte introuvable : il a été supprimé entre-temps.');
    comptes[i] = { c, l };
    return;
  }
  exige(!comptes.some((x) => x.c === c), 'Ce compte existe déjà.', 'c');
  comptes.push({ c, l });
}

export function supprimerCompte(compte) {
  const d = D();
  exige(!d.ecr.some((e) => (e.lignes ?? []).some((li) => li.c === compte.c)), 'Compte mouvementé : suppression impossible.');
  const i = d.comptes.indexOf(retrouver(compte));
  if (i >= 0) d.comptes.splice(i, 1);
}

export const parNumero = (a, b) => ordreTexte(a.c, b.c);
