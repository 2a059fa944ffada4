// The screens of locked books: the passphrase asked at opening, in place of the whole page, with
// nothing of the books behind it; "Verrouiller" in the top bar, and the lock after the idle time
// the user chose (a quarter of an hour unless told) without a key pressed or the pointer used.

import { esc, $ } from './values.js';
import { S, verrou, saveWarn, enteteStockee, utiliserVerrou, oublierVerrou } from './state.js';
import { ouvrirVerrou } from './lock.js';
import { act, ask } from './toolkit.js';
import { logo } from './logo.js';

export const INCORRECT = 'Mot de passe incorrect.';
// Five wrong tries in a row make the next wait: a guess typed by hand then costs seconds.
const ESSAIS = 5;
const ATTENTE = 10000;
// The idle times offered, in minutes (0: never), kept in the view preferences, shared by all
// companies as the passphrase is.
export const DELAIS = [[0, 'Jamais'], [5, 'Après 5 minutes sans activité'], [15, 'Après 15 minutes sans activité'],
  [30, 'Après 30 minutes sans activité'], [60, 'Après 1 heure sans activité']];
const DELAI = 15;
export const delaiInactivite = () => (DELAIS.some(([m]) => m === S?.prefs?.verrouApres) ? S.prefs.verrouApres : DELAI);

// The browser paints what was just shown before the derivation holds the page for its quarter of
// a second.
export const apresPeinture = () => new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));

const secondes = (ms) => Math.max(1, Math.ceil(ms / 1000));
const attendre = (ms) => `Trop d'essais incorrects de suite : attendez ${secondes(ms)} s avant le prochain essai.`;

// The passphrase screen in place of the page; `ouvrir()` runs once the key is in memory, or at
// once when another tab has meanwhile stored the books in clear.
export function demanderMotDePasse(ouvrir) {
  document.body.innerHTML = '<main class="verrou"><form class="box sm" novalidate>'
    + `<div class="marque">${logo(38)}<b>Varnok Compta</b></div>`
    + '<h1>Données protégées</h1>'
    + '<p>Les données de ce navigateur sont protégées par un mot de passe.</p>'
    + '<label><span>Mot de passe</span><input type="password" name="mdp" autocomplete="current-password"></label>'
    + '<p class="etat" role="status"></p>'
    + '<div class="bar"><button type="submit" class="p">Ouvrir</button></div>'
    + '<p class="muted small">Un mot de passe perdu ne peut pas être retrouvé : seule une sauvegarde permet alors de retrouver les données.</p>'
    + '</form></main>';
  document.title = 'Données protégées · Varnok Compta';
  const form = $('.verrou form');
  const champ = form.querySelector('[name=mdp]');
  const etat = form.querySelector('.etat');
  const bouton = form.querySelector('button');
  let rates = 0;
  let jusqua = 0;
  const dire = (texte, refus) => {
    etat.textContent = texte;
    etat.classList.toggle('red', refus);
  };
  champ.addEventListener('input', () => champ.removeAttribute('aria-invalid'));
  form.addEventListener('submit', async (ev) => {
    ev.preventDefault();
    if (bouton.disabled) return;
    const reste = jusqua - Date.now();
    if (reste > 0) {
      dire(attendre(reste), true);
      return;
    }
    bouton.disabled = true;
    dire('Ouverture…', false);
    await apresPeinture();
    const entete = enteteStockee();
    const v = entete && ouvrirVerrou(champ.value, entete);
    bouton.disabled = false;
    if (!entete || v) {
      utiliserVerrou(v || null);
      ouvrir();
      return;
    }
    rates += 1;
    if (rates >= ESSAIS) jusqua = Date.now() + ATTENTE;
    dire(rates >= ESSAIS ? `${INCORRECT} ${attendre(ATTENTE)}` : INCORRECT, true);
    champ.setAttribute('aria-invalid', 'true');
    champ.select();
    champ.focus();
  });
  champ.focus();
}

// The key leaves memory with everything the page holds: the page starts again, on the passphrase.
function fermer() {
  oublierVerrou();
  location.reload();
}

async function verrouiller() {
  if (saveWarn && !(await ask('Les dernières modifications ne sont pas enregistrées : elles seront perdues. Verrouiller quand même ?', 'Verrouiller', true))) return;
  fermer();
}

// The top bar's button, while the books are locked.
export const boutonVerrouiller = () => (verrou
  ? `<button type="button" class="s l" data-a="${act(verrouiller)}" title="Fermer les données jusqu'au mot de passe">${esc('Verrouiller')}</button>`
  : '');

// Locked books close after the chosen idle time without a key pressed or the pointer used; not
// while memory holds changes that the storage refused, which closing would lose.
export function verrouillerSiInactif() {
  let derniere = Date.now();
  const vu = () => {
    derniere = Date.now();
  };
  for (const ev of ['keydown', 'pointerdown', 'pointermove', 'wheel', 'touchstart']) addEventListener(ev, vu, { capture: true, passive: true });
  setInterval(() => {
    const delai = delaiInactivite();
    if (verrou && !saveWarn && delai > 0 && Date.now() - derniere >= delai * 60000) fermer();
  }, 15000);
}
