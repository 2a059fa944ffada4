// The user's copies of the data outside the browser: the backup file, its restore, and the CSV
// exports of the current company that the subsystems register.

import { today } from './values.js';
import { texteMemoire, versionEtat, stockageUtilise, VERSION, verrou } from './state.js';
import { exige } from './actions.js';
import { csv, telecharger, modal } from './toolkit.js';
import { sauvegardeChiffree } from './lock.js';

export const nomSauvegarde = () => `varnok-compta-sauvegarde-${today()}.json`;
export const nomSauvegardeChiffree = () => `varnok-compta-sauvegarde-chiffree-${today()}.json`;

// The whole state as its file, from memory: it works when saving does not. Locked books ask
// whether the file is sealed with their key, as they are by default; a file in clear is the plain
// backup it always was.
export function exporterSauvegarde() {
  if (!verrou) return telecharger(nomSauvegarde(), texteMemoire(), 'application/json');
  modal('Exporter la sauvegarde',
    '<p>Chiffré avec le mot de passe des données, le fichier ne peut être lu et restauré qu’avec ce mot de passe. En clair, quiconque obtient le fichier peut le lire.</p>'
    + '<label class="coche"><input type="checkbox" name="chiffrer" checked> Chiffrer le fichier avec le mot de passe des données</label>',
    [{ l: 'Annuler' }, {
      l: 'Exporter', p: true, f: (ov) => {
        if (ov.querySelector('[name=chiffrer]').checked) telecharger(nomSauvegardeChiffree(), sauvegardeChiffree(verrou, texteMemoire()), 'application/json');
        else telecharger(nomSauvegarde(), texteMemoire(), 'application/json');
      },
    }], 'sm');
}

// The backup's size in Ko as the backup card shows it, halves up; "?" when it cannot be made.
export function tailleKo() {
  try {
    return String(Math.round(texteMemoire().length / 1024));
  } catch {
    return '?';
  }
}

// How much of the storage a browser gives a page is taken, in characters.
export const STOCKAGE_MAX = 5242880;
export function remplissage() {
  const n = stockageUtilise();
  return n === null ? null : { n, pct: (n / STOCKAGE_MAX) * 100 };
}

export const ILLISIBLE = 'Fichier illisible.';
export const PAS_UNE_SAUVEGARDE = "Ce fichier n'est pas une sauvegarde Varnok Compta.";
export const INUTILISABLE = "Cette sauvegarde n'a ni société ni numéro de version : elle ne peut pas remplacer vos données.";
export const NON_RESTAUREE = "La sauvegarde n'est pas restaurée : vos données restent celles d'avant.";
export const PLUS_RECENTE = "Cette sauvegarde vient d'une version plus récente de Varnok Compta : elle ne peut pas remplacer vos données.";

// A backup file's text as the state it holds, or the refusal that leaves the data as they are.
// A value that a start could not open (no company, no version) is refused here too: replacing
// the data by it would end in a new, empty start. So is a later format: this page would open it
// read-only and refuse every save after it, the restore of another backup included.
export function lireSauvegarde(texte) {
  let valeur;
  try {
    valeur = JSON.parse(String(texte).replace(/^\uFEFF/, ''));
  } catch {
    throw new Error(ILLISIBLE);
  }
  exige(valeur && typeof valeur === 'object' && 'companies' in valeur && 'data' in valeur, PAS_UNE_SAUVEGARDE);
  const v = versionEtat(valeur);
  exige(v !== null, INUTILISABLE);
  exige(v <= VERSION, PLUS_RECENTE);
  return valeur;
}

// --- CSV exports ---------------------------------------------------------------------------

const EXPORTS = [];
// One export of the current company: its name, its rows at the time of the click, its columns.
export const exportation = (nom, lignes, colonnes) => EXPORTS.push({ nom, lignes, colonnes });
export const exportations = () => EXPORTS;

// The name with every run of other characters than ASCII letters, digits and "_" made one "-".
export const fichierExport = (nom) => `${nom.replace(/[^A-Za-z0-9_]+/g, '-').toLowerCase()}.csv`;

export const exporter = (x) => telecharger(fichierExport(x.nom), csv(x.lignes(), x.colonnes));
