// The company record as its settings form edits it, the logo it prints, and deleting a company.

import { S, exigeLaMain } from './state.js';
import { exige } from './actions.js';
import { today, dfr } from './values.js';

export const FORMES = ['SARL', 'SARL AU', 'SA', 'SNC', 'SAS', 'Personne physique', 'Auto-entrepreneur', 'Association'];
export const REGIMES = [['encaissement', 'Encaissements'], ['debit', 'Débits']];
export const PERIODICITES = ['mensuelle', 'trimestrielle'];

// The fields of the form, in its order, and whether each is a number.
export const CHAMPS = ['nom', 'forme', 'capital', 'ice', 'if_', 'rc', 'patente', 'cnss', 'adresse', 'ville', 'tel', 'email',
  'banque', 'rib', 'exercice', 'regime', 'periodicite', 'delai', 'mentions'];

export const LOGO_MAX = 200000;
export const LOGO_TYPES = ['image/png', 'image/jpeg', 'image/webp'];
export const LOGO_LOURD = 'Logo trop lourd (200 Ko max).';
export const LOGO_FORMAT = 'Logo : choisissez une image PNG, JPEG ou WebP.';
export const ICE_INVALIDE = "L'ICE doit compter 15 chiffres.";
export const NOM_OBLIGATOIRE = 'Donnez la raison sociale de la société.';
export const EXERCICE_INVALIDE = "L'exercice en cours est une année de quatre chiffres.";
export const exerciceClos = (y, cloture) => `L'exercice ${y} est déjà clôturé : choisissez un exercice après le ${dfr(cloture)}.`;

// Only an image the settings could have read is shown: a PNG, JPEG or WebP data URL. Anything
// else stored there (a hand edit, a backup from elsewhere) prints no image.
const LOGO = /^data:image\/(png|jpeg|webp);base64,[A-Za-z0-9+/=]+$/;
export const logoValide = (logo) => typeof logo === 'string' && LOGO.test(logo);

// A chosen logo file, before it is read: its size, then its kind.
export function verifierLogo(fichier) {
  exige(fichier.size <= LOGO_MAX, LOGO_LOURD, 'logo');
  exige(LOGO_TYPES.includes(fichier.type), LOGO_FORMAT, 'logo');
}

// The name heads the switcher, the dashboard and every printed document: it is never empty.
// An empty fiscal year is kept as 0, which the fiscal year reads as the calendar year; any other
// is a whole year, which every date of the books is built from. That year, or the calendar year
// an empty one stands for, comes after the closing date of the company `soc`: a closed year
// takes no entry any more.
export function verifierChamps({ nom, ice, exercice }, soc) {
  exige(String(nom ?? '').trim(), NOM_OBLIGATOIRE, 'nom');
  exige(!ice || /^\d{15}$/.test(ice), ICE_INVALIDE, 'ice');
  exige(exercice === 0 || (Number.isInteger(exercice) && exercice >= 1000 && exercice <= 9999), EXERCICE_INVALIDE, 'exercice');
  const y = exercice || Number(today().slice(0, 4));
  const cloture = typeof soc?.cloture === 'string' ? soc.cloture : '';
  exige(!cloture || `${y}-12-31` > cloture, exerciceClos(y, cloture), 'exercice');
}

// The form's values into the company record: every field, the logo only when one was read.
export function enregistrerSociete(soc, champs, logo) {
  verifierChamps(champs, soc);
  if (logo !== undefined) exige(logoValide(logo), LOGO_FORMAT, 'logo');
  for (const k of CHAMPS) if (Object.hasOwn(champs, k)) soc[k] = champs[k];
  if (logo !== undefined) soc.logo = logo;
}

export function supprimerSociete(id) {
  exigeLaMain();
  exige(S.companies.length >= 2, 'Gardez au moins une société.');
  S.companies = S.companies.filter((c) => c.id !== id);
  delete S.data[id];
  S.cur = S.companies[0].id;
}
