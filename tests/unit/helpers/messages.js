// The refusals of the books, as the user reads them. A text the page exports is taken from it.

import { MONTANT_INVALIDE } from '../../../page/frame/values.js';
import { DATE_INVALIDE } from '../../../page/accounting/posting.js';

export const DEUX_LIGNES = 'Deux lignes au minimum.';
export const COMPTE_OBLIGATOIRE = 'Compte obligatoire.';
export const MONTANT = MONTANT_INVALIDE;
export const UNE_COLONNE = 'Une seule colonne par ligne, débit ou crédit.';
export const ecart = (texte) => `Écriture déséquilibrée. Écart de ${texte}.`;
export { DATE_INVALIDE };
// A date of a year the books cannot hold, the fiscal year being 2026 unless told.
export const anneeImpossible = (annee, max = 2031) => `Année ${annee} impossible : saisissez une date entre le 01/01/2000 et le 31/12/${max}.`;
export const cloture = (jour) => `L'exercice est clôturé jusqu'au ${jour} : aucune écriture ne peut y être ajoutée, modifiée ou supprimée.`;
export const CLOTURE_2026 = cloture('31/12/2026');
export const DEPOINTEZ = 'Dépointez d’abord cette écriture.';
export const DELETTREZ = 'Délettrez cette écriture avant modification.';
