// The passphrase of the books in the backup view: protecting them, changing it, removing it; and
// the passphrase of a sealed backup file chosen for a restore.

import { esc } from './values.js';
import { lireJson } from './shape.js';
import { S, verrou, changerVerrou, ErreurSauvegarde } from './state.js';
import { creerVerrou, ouvrirVerrou, forceMotDePasse, estSauvegardeChiffree, ouvrirSauvegarde, LONGUEUR_MIN } from './lock.js';
import { exige } from './actions.js';
import { act, modal, toast, options } from './toolkit.js';
import { agir } from './forms.js';
import { exporterSauvegarde } from './backup.js';
import { apresPeinture, INCORRECT, DELAIS, delaiInactivite } from './lock-view.js';
import { route } from './shell.js';

export const TROP_COURT = `Le mot de passe doit compter au moins ${LONGUEUR_MIN} caractères.`;
export const DIFFERENTS = 'Les deux mots de passe ne sont pas identiques.';
export const ACTUEL_INCORRECT = 'Mot de passe actuel incorrect.';
export const RIEN_CHANGE = "Rien n'est changé : les données restent enregistrées comme avant.";
const PERDU = 'Un mot de passe perdu ne peut pas être retrouvé : seule une sauvegarde permet alors de retrouver vos données.';

const FORCE = {
  '': 'Une phrase de quatre ou cinq mots est sûre et facile à retenir.',
  faible: 'Force : faible. Une phrase de plusieurs mots est plus sûre et plus facile à retenir.',
  moyenne: 'Force : moyenne. Quelques caractères ou un mot de plus le rendraient plus sûr.',
  bonne: 'Force : bonne.',
};

// A passphrase as typed: spaces are part of it.
const valeur = (ov, nom) => ov.querySelector(`[name="${nom}"]`).value;

const champ = (label, nom, autocomplete) => `<label class="w"><span>${esc(label)}</span>`
  + `<input type="password" name="${nom}" autocomplete="${autocomplete}"></label>`;

// The new passphrase twice, with its strength as it is typed.
const nouveau = (label) => champ(label, 'mdp', 'new-password')
  + `<p class="w muted small" data-force aria-live="polite">${esc(FORCE[''])}</p>`
  + champ('Confirmer le mot de passe', 'mdp2', 'new-password');

function suivreForce(ov) {
  const indice = ov.querySelector('[data-force]');
  ov.querySelector('[name=mdp]').addEventListener('input', (ev) => {
    indice.textContent = FORCE[ev.target.value ? forceMotDePasse(ev.target.value) : ''];
  });
}

function lireNouveau(ov) {
  const mdp = valeur(ov, 'mdp');
  exige([...mdp].length >= LONGUEUR_MIN, TROP_COURT, 'mdp');
  exige(valeur(ov, 'mdp2') === mdp, DIFFERENTS, 'mdp2');
  return mdp;
}

// The current passphrase, checked against the key in memory.
function verifierActuel(ov) {
  exige(ouvrirVerrou(valeur(ov, 'mdp0'), verrou) !== null, ACTUEL_INCORRECT, 'mdp0');
}

// The dialog says what it is doing while the derivation and the rewrite hold the page.
async function enAttente(ov, texte, fn) {
  const etat = ov.querySelector('[data-etat]');
  etat.textContent = texte;
  await apresPeinture();
  try {
    return fn();
  } finally {
    etat.textContent = '';
  }
}

// The store rewritten under the new lock, or in clear; a refused rewrite leaves it as it was,
// and the dialog stays open.
function reecrire(nouveauVerrou, message) {
  try {
    changerVerrou(nouveauVerrou);
  } catch (e) {
    throw e instanceof ErreurSauvegarde ? new Error(`${e.message} ${RIEN_CHANGE}`) : e;
  }
  toast(message);
  route();
}

const ETAT = '<p class="muted" role="status" data-etat></p>';

function proteger() {
  const ov = modal('Protéger par un mot de passe',
    '<p>Les données seront enregistrées chiffrées dans ce navigateur : sans le mot de passe, personne ne peut les lire, ni les ouvrir, vous compris.</p>'
    + `<p><strong>${esc(PERDU)}</strong></p>`
    + `<div class="bar"><button type="button" data-a="${act(exporterSauvegarde)}">Exporter d'abord une sauvegarde</button></div>`
    + `<div class="form">${nouveau(`Mot de passe (au moins ${LONGUEUR_MIN} caractères)`)}</div>${ETAT}`,
    [{ l: 'Annuler' }, {
      l: 'Protéger', p: true, f: async (o) => {
        const mdp = lireNouveau(o);
        await enAttente(o, 'Chiffrement des données…', () => reecrire(creerVerrou(mdp), 'Les données sont protégées par un mot de passe.'));
      },
    }], 'sm');
  suivreForce(ov);
}

function changer() {
  const ov = modal('Changer le mot de passe',
    `<p>${esc(PERDU)}</p>`
    + `<div class="form">${champ('Mot de passe actuel', 'mdp0', 'current-password')}${nouveau(`Nouveau mot de passe (au moins ${LONGUEUR_MIN} caractères)`)}</div>${ETAT}`,
    [{ l: 'Annuler' }, {
      l: 'Changer le mot de passe', p: true, f: async (o) => {
        const mdp = lireNouveau(o);
        await enAttente(o, 'Vérification du mot de passe…', () => {
          verifierActuel(o);
          reecrire(creerVerrou(mdp), 'Le mot de passe est changé.');
        });
      },
    }], 'sm');
  suivreForce(ov);
}

function retirer() {
  modal('Retirer la protection',
    '<p>Les données seront de nouveau enregistrées en clair : toute page ouverte depuis un fichier sur cet ordinateur pourra les lire.</p>'
    + `<div class="form">${champ('Mot de passe actuel', 'mdp0', 'current-password')}</div>${ETAT}`,
    [{ l: 'Annuler' }, {
      l: 'Retirer la protection', d: true, f: async (o) => {
        await enAttente(o, 'Vérification du mot de passe…', () => {
          verifierActuel(o);
          reecrire(null, 'La protection est retirée : les données sont enregistrées en clair.');
        });
      },
    }], 'sm');
}

const choisirDelai = agir((el) => {
  S.prefs.verrouApres = Number(el.value);
});

const delai = () => `<label class="muted">Verrouillage automatique <select data-c="${act(choisirDelai)}">`
  + `${options(DELAIS, delaiInactivite())}</select></label>`;

// The backup view's card.
export function carteProtection() {
  const boutons = verrou
    ? `<button type="button" data-a="${act(changer)}">Changer le mot de passe</button>`
      + `<button type="button" class="d" data-a="${act(retirer)}">Retirer la protection</button>${delai()}`
    : `<button type="button" class="p" data-a="${act(proteger)}">Protéger par un mot de passe</button>`;
  const texte = verrou
    ? 'Les données sont protégées par un mot de passe : ce navigateur les enregistre chiffrées.'
    : 'Toute page ouverte depuis un fichier sur cet ordinateur peut lire les données de ce navigateur. Protégées par un mot de passe, elles sont enregistrées chiffrées, illisibles sans lui.';
  return `<div class="card"><h3>Mot de passe</h3><p>${esc(texte)}</p><div class="bar">${boutons}</div></div>`;
}

// A backup file's text in clear: a sealed one asks its passphrase; null when the user gives up.
export function texteDeSauvegarde(texte) {
  const fichier = lireJson(String(texte).replace(/^\uFEFF/, ''));
  if (!estSauvegardeChiffree(fichier)) return Promise.resolve(texte);
  return new Promise((resolve) => {
    modal('Sauvegarde chiffrée',
      '<p>Ce fichier est chiffré : saisissez le mot de passe avec lequel il a été exporté.</p>'
      + `<div class="form">${champ('Mot de passe', 'mdp', 'current-password')}</div>${ETAT}`,
      [{ l: 'Annuler', f: () => resolve(null) }, {
        l: 'Ouvrir', p: true, f: async (o) => {
          const clair = await enAttente(o, 'Ouverture du fichier…', () => ouvrirSauvegarde(valeur(o, 'mdp'), fichier));
          exige(clair !== null, INCORRECT, 'mdp');
          resolve(clair);
        },
      }], 'sm').addEventListener('fermeture', () => resolve(null));
  });
}
