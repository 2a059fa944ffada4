// The import of clients or suppliers from a CSV file: the fields its columns may hold, each
// line's verdict, and the records it adds or updates, all in one action.

import { nombreCellule, verifierColonnes, verdicts, aImporter, remplies } from '../frame/csv-reader.js';
import { D } from '../frame/state.js';
import { tiersDuType, tiersNeuf, enregistrerTiers, ICE_VALIDE } from './tiers.js';

// The fields of a third party a file may give, with the names spreadsheets give their columns
// (compared as `nomColonne` writes them).
export const CHAMPS_TIERS = [
  { k: 'code', l: 'Code', noms: ['code', 'code client', 'code fournisseur', 'code tiers', 'n client', 'numero client', 'n fournisseur', 'numero fournisseur', 'ref client', 'reference client'] },
  { k: 'nom', l: 'Raison sociale', noms: ['nom', 'raison sociale', 'nom ou raison sociale', 'societe', 'entreprise', 'denomination', 'client', 'fournisseur', 'nom client', 'nom fournisseur', 'nom du client', 'nom du fournisseur'] },
  { k: 'ice', l: 'ICE', noms: ['ice', 'n ice', 'numero ice', 'identifiant commun de l entreprise'] },
  { k: 'if_', l: 'Identifiant fiscal (IF)', noms: ['if', 'identifiant fiscal', 'n if', 'numero if', 'id fiscal'] },
  { k: 'rc', l: 'RC', noms: ['rc', 'registre du commerce', 'registre de commerce', 'n rc', 'numero rc'] },
  { k: 'adresse', l: 'Adresse', noms: ['adresse', 'adresse postale', 'rue'] },
  { k: 'ville', l: 'Ville', noms: ['ville', 'localite', 'commune'] },
  { k: 'tel', l: 'Téléphone', noms: ['telephone', 'tel', 'n telephone', 'numero de telephone', 'gsm', 'mobile', 'portable'] },
  { k: 'email', l: 'E-mail', noms: ['e mail', 'email', 'mail', 'courriel', 'adresse e mail', 'adresse email', 'adresse mail'] },
  { k: 'delai', l: 'Délai de paiement (jours)', noms: ['delai', 'delai de paiement', 'delai paiement', 'delai de reglement', 'delai reglement', 'delai jours'] },
  { k: 'compte', l: 'Compte comptable', noms: ['compte', 'compte comptable', 'compte general', 'compte tiers'] },
  { k: 'notes', l: 'Notes', noms: ['notes', 'note', 'remarque', 'remarques', 'commentaire', 'commentaires', 'observations'] },
];

// The values of a line as a third party takes them, or the reason it cannot.
function lire(v, fiche) {
  if (!(v.nom || fiche?.nom)) return 'raison sociale manquante';
  if (v.ice && !ICE_VALIDE.test(v.ice)) return `ICE « ${v.ice} » invalide : 15 chiffres attendus`;
  if (!v.delai) return v;
  const delai = nombreCellule(v.delai);
  return Number.isNaN(delai) ? `délai de paiement « ${v.delai} » illisible` : { ...v, delai };
}

// Each line of the file with its verdict; a code already given updates its record only with `maj`.
export function apercuTiers(type, tableau, colonnes, maj) {
  verifierColonnes(colonnes, CHAMPS_TIERS, ['nom']);
  return verdicts(tableau, colonnes, { cle: 'code', mot: 'code', existants: tiersDuType(type), maj, lire });
}

// Adds the lines found good and updates the records of the codes chosen for it; the others are
// left out. A new record takes the defaults of its type for what the file leaves empty.
export function importerTiers(type, tableau, colonnes, maj) {
  const { bonnes, bilan } = aImporter(apercuTiers(type, tableau, colonnes, maj));
  D().tiers ??= [];
  // The defaults are the same for every record; only the next code, when the file gives none,
  // depends on the records added before it.
  const defauts = tiersNeuf(type);
  for (const l of bonnes) {
    const v = remplies(l.lu);
    if (l.etat === 'maj') enregistrerTiers(l.fiche, type, { ...l.fiche, ...v });
    else enregistrerTiers(undefined, type, { ...(v.code ? defauts : tiersNeuf(type)), ...v });
  }
  return bilan;
}
