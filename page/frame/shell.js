// The frame around every view: side menu, top bar, company switcher, banner, and routing by the location hash.

import { esc, $ } from './values.js';
import { S, save, saveWarn, nouvelEtat, societeVide } from './state.js';
import { exige } from './actions.js';
import { act, viderHandlers, modal, ask, fld, readF, lancer } from './toolkit.js';
import { logo } from './logo.js';
import { LIENS } from './links.js';

// Views by route key: { t: title, r: draw(arg) → markup }.
export const V = {};

export const NAV = [
  ['Pilotage', ['tableau', 'rapports']],
  ['Ventes', ['devis', 'commandes', 'livraisons', 'factures', 'avoirs', 'clients', 'crm', 'relances']],
  ['Achats', ['cmdf', 'receptions', 'facturesf', 'avoirsf', 'fournisseurs']],
  ['Stock et production', ['articles', 'mouvements', 'inventaire', 'production']],
  ['Comptabilité', ['ecritures', 'grandlivre', 'lettrer', 'controles', 'fiscal', 'balance', 'bilan', 'cpc', 'tva', 'analytique', 'budget', 'cloture', 'plan']],
  ['Trésorerie', ['banques', 'rapprochement', 'previsionnel']],
  ['Paie et RH', ['salaries', 'bulletins', 'conges', 'declarations']],
  ['Gestion', ['immobilisations', 'frais']],
  ['Réglages', ['societe', 'sauvegarde']],
];

const BORD = ['controles', 'lettrer'];

export let cur = 'tableau';
let arg;
let construit = false;

export function go(v, a) {
  arg = a;
  if (location.hash !== '#' + v) location.hash = v;
  else route();
}

export function head(t, sub, btns) {
  return `<div class="head"><div><h1>${esc(t)}</h1>${sub ? `<p class="muted">${sub}</p>` : ''}</div>`
    + `<div class="bar">${btns ?? ''}</div></div>`;
}

const ouvrirMenu = (ouvert) => document.body.classList.toggle('menu-ouvert', ouvert);

export function shell() {
  document.body.innerHTML = '<div class="app">'
    + '<nav id="side" class="side" aria-label="Menu principal"></nav>'
    + '<div class="col"><header class="top">'
    + '<button type="button" id="menuBtn" class="mbtn" aria-label="Ouvrir le menu">Menu</button>'
    + `<span class="brand-s">${logo(24)}<b>Varnok Compta</b></span>`
    + '<select id="soc" aria-label="Société"></select>'
    + '<input id="q" type="search" aria-label="Rechercher" placeholder="Rechercher un client, un article, une facture…">'
    + '<span id="saveSt" class="muted small"></span>'
    + '</header><div id="banner"></div><main id="main"></main></div></div><div id="voile"></div>';
  $('#soc').addEventListener('change', (ev) => lancer(changerSociete, ev.target.value));
  // A link to the view already shown changes no hash: the menu still has to close.
  $('#side').addEventListener('click', (ev) => {
    if (ev.target.closest('a[href^="#"]')) ouvrirMenu(false);
  });
  // The open menu on a phone covers the page: a tap beside it or Escape closes it.
  $('#voile').addEventListener('click', () => ouvrirMenu(false));
  document.addEventListener('keydown', (ev) => {
    if (ev.key === 'Escape' && !document.querySelector('.ov')) ouvrirMenu(false);
  });
  window.addEventListener('hashchange', () => {
    route();
    window.scrollTo(0, 0);
  });
}

function changerSociete(id) {
  if (id === '+') return nouvelleSociete();
  S.cur = id;
  save();
  route();
}

function lienVue(k) {
  const attrs = (k === cur ? ' aria-current="page"' : '') + (BORD.includes(k) ? ' class="bord"' : '');
  return `<a href="#${k}"${attrs}>${esc(V[k].t)}</a>`;
}

function marqueMenu() {
  return `<div class="brand">${logo(38)}<div><b>Varnok Compta</b><small>MAROC · 2.2</small></div><span class="ver">2.2</span></div>`
    + `<a class="retour" href="${esc(LIENS.logiciels)}">← Logiciels</a>`;
}

const BANNIERE = "Données d'exemple fictives (société, clients, salariés). Essayez tout librement.";

export function menu() {
  // Groups whose views are not part of the page yet stay out of the menu.
  const groupes = NAV.map(([titre, cles]) => [titre, cles.filter((k) => V[k])]).filter(([, cles]) => cles.length);
  $('#side').innerHTML = marqueMenu()
    + groupes.map(([titre, cles]) => `<h3>${esc(titre)}</h3>${cles.map(lienVue).join('')}`).join('');
  $('#soc').innerHTML = S.companies
    .map((c) => `<option value="${esc(c.id)}"${c.id === S.cur ? ' selected' : ''}>${esc(c.nom)}</option>`).join('')
    + '<option value="+">+ Nouvelle société…</option>';
  $('#banner').innerHTML = S.demo
    ? `<div class="demo"><span>${esc(BANNIERE)}</span>`
      + `<button type="button" class="s" data-a="${act(commencerVide)}">Commencer avec mes données</button>`
      + `<button type="button" class="s l" data-a="${act(masquerBanniere)}">Masquer</button></div>`
    : '';
  $('#saveSt').textContent = saveWarn ? 'Sauvegarde indisponible' : '';
}

async function commencerVide() {
  if (!(await ask("Effacer toutes les données d'exemple et commencer avec une société vide ?", 'Commencer vide', true))) return;
  nouvelEtat();
  S.cur = societeVide('Ma société');
  save();
  go('societe');
}

function masquerBanniere() {
  S.demo = false;
  save();
  route();
}

export function nouvelleSociete() {
  modal('Nouvelle société',
    `<div class="form">${fld('Raison sociale', 'nom', '', 'text', { w: true })}</div>`
    + '<p class="muted">La société démarre vide avec le plan comptable marocain.</p>',
    [
      { l: 'Annuler', f: () => route() },
      {
        l: 'Créer', p: true, f: (ov) => {
          const { nom } = readF(ov);
          exige(nom, 'Donnez un nom.');
          S.cur = societeVide(nom);
          save();
          go('societe');
        },
      },
    ], 'sm');
}

// The view's markup is read into a template first: out of the document the browser reads a long
// ledger much faster than in place.
function afficher(html) {
  const t = document.createElement('template');
  t.innerHTML = html;
  $('#main').replaceChildren(t.content);
}

export function route() {
  cur = V[location.hash.slice(1)] ? location.hash.slice(1) : 'tableau';
  viderHandlers();
  if (!construit) {
    shell();
    construit = true;
  }
  menu();
  ouvrirMenu(false);
  $('#menuBtn').dataset.a = act(() => ouvrirMenu(!document.body.classList.contains('menu-ouvert')));
  const vue = V[cur];
  try {
    afficher(vue.r(arg));
  } catch (e) {
    console.error(e);
    $('#main').innerHTML = `<p class="red">Erreur d'affichage : ${esc(e?.message ?? e)}</p>`;
  }
  document.title = vue.t + ' · Varnok Compta';
  arg = undefined;
}
