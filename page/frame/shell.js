// The frame around every view: side menu, top bar, company switcher, banner, and routing by the location hash.

import { esc, $, today } from './values.js';
import {
  S, SOC, load, save, saveWarn, repartirDeZero, societeVide, alerte, reprendre, oublierAlerte, texteStocke, VERSION_RECENTE,
  horsMain, prendreLaMain, suivreOnglets, exigeLaMain, AUTRE_ONGLET, PERIME, peutEcrire, motDePasseRequis,
} from './state.js';
import { exige } from './actions.js';
import {
  act, viderHandlers, modal, ask, fld, readF, lancer, installer, telecharger, definirRedessin, fermerDialogues, toast,
} from './toolkit.js';
import { agir } from './forms.js';
import { logo } from './logo.js';
import { LIENS } from './links.js';
import { exporterSauvegarde } from './backup.js';
import { recherche } from './search.js';
import { dessinerVue, focusVue } from './redraw.js';
import { placerParRang } from './ranks.js';
import { travauxOuverture } from './company-open.js';
import { demanderMotDePasse, boutonVerrouiller, verrouillerSiInactif, apresPeinture } from './lock-view.js';

// Views by route key, each registered by its own module: { t: title, r: draw(arg) → markup,
// menu: [group, rank], its place in the side menu (a view without one is reached from other
// views only), bord: whether its link is marked as one of the books' checks, periode: () → the
// period shown, as printed pages name it, garder: (arg) → whether the view, opened on this
// record, has just noted it in S.prefs to show it again after a reload }.
export const V = {};

// The groups of the side menu, in their order.
export const NAV = ['Pilotage', 'Ventes', 'Achats', 'Stock et production', 'Comptabilité', 'Trésorerie', 'Paie et RH', 'Gestion', 'Réglages'];

export let cur = 'tableau';
let arg;
let construit = false;

// Every way of opening a view on a record comes here, so the record it keeps is stored at once.
// Opening changes no data: a save refused here is only reported in the top bar.
export function go(v, a) {
  arg = a;
  if (a !== undefined && V[v]?.garder?.(a)) save(true);
  if (location.hash !== '#' + v) location.hash = v;
  else route();
}

export function head(t, sub, btns) {
  return `<div class="head"><div><h1>${esc(t)}</h1>${sub ? `<p class="muted">${sub}</p>` : ''}</div>`
    + `<div class="bar">${btns ?? ''}</div></div>`;
}

const ouvrirMenu = (ouvert) => document.body.classList.toggle('menu-ouvert', ouvert);

export function shell() {
  document.body.innerHTML = '<div class="app"><a class="saut" href="#contenu">Aller au contenu</a>'
    + '<nav id="side" class="side" aria-label="Menu principal"></nav>'
    + '<div class="col"><header class="top">'
    + '<button type="button" id="menuBtn" class="mbtn" aria-label="Ouvrir le menu">Menu</button>'
    + `<span class="brand-s">${logo(24)}<b>Varnok Compta</b></span>`
    + '<select id="soc" aria-label="Société"></select>'
    + '<input id="q" type="search" aria-label="Rechercher" placeholder="Rechercher un client, un article, une facture…">'
    + '<span id="saveSt" class="muted small"></span>'
    + '</header><div id="banner"></div><main id="main"></main></div></div><div id="voile"></div>';
  const impression = document.createElement('style');
  impression.id = 'impression';
  document.head.append(impression);
  // The hash names the view: the skip link moves the keyboard without changing it.
  $('.saut').addEventListener('click', (ev) => {
    ev.preventDefault();
    focusVue();
  });
  $('#soc').addEventListener('change', (ev) => lancer(changerSociete, ev.target.value));
  // The dialog takes the focus: the Enter that opened it must not also press its button.
  $('#q').addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' || ev.isComposing) return;
    ev.preventDefault();
    lancer(recherche, ev.target.value);
  });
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

// A save refused here still leaves the other company shown: the toolkit draws the view again
// from memory, so the view, its actions and the switcher agree. An open dialog belongs to the
// company shown: the company does not change under it.
const changerSociete = agir((id) => {
  if (document.querySelector('.ov')) {
    menu();
    exige(false, 'Fermez d’abord la fenêtre ouverte.');
  }
  if (id === '+') {
    nouvelleSociete();
    return false;
  }
  // The switcher goes back to the company shown.
  if (horsMain) menu();
  exigeLaMain();
  S.cur = id;
});

// The views of a menu group, by their rank in it.
function vuesDu(groupe) {
  const places = [];
  for (const [k, vue] of Object.entries(V)) if (vue.menu?.[0] === groupe) placerParRang(places, vue.menu[1], { k });
  return places.map((p) => p.k);
}

function lienVue(k) {
  const attrs = (k === cur ? ' aria-current="page"' : '') + (V[k].bord ? ' class="bord"' : '');
  return `<a href="#${esc(k)}"${attrs}>${esc(V[k].t)}</a>`;
}

function marqueMenu() {
  return `<div class="brand">${logo(38)}<div><b>Varnok Compta</b><small>MAROC · 2.2</small></div><span class="ver">2.2</span></div>`
    + `<a class="retour" href="${esc(LIENS.logiciels)}">← Logiciels</a>`;
}

const BANNIERE = "Données d'exemple fictives (société, clients, salariés). Essayez tout librement.";

const banniereExemple = () => `<div class="demo"><span>${esc(BANNIERE)}</span>`
  + `<button type="button" class="s" data-a="${act(commencerVide)}">Commencer avec mes données</button>`
  + `<button type="button" class="s l" data-a="${act(masquerBanniere)}">Masquer</button></div>`;

const GARDEE = (a) => (a.gardee
  ? " Le texte d'origine est conservé à part dans ce navigateur."
  : a.bloque ? " Le texte d'origine n'a pas pu être conservé à part : rien n'est enregistré tant que vous ne l'avez pas téléchargé." : '');

function texteAlerte(a) {
  if (a.cas === 'recent') return VERSION_RECENTE;
  if (a.cas === 'illisible') return "Les données enregistrées dans ce navigateur sont illisibles : l'application s'ouvre sur la société d'exemple." + GARDEE(a);
  const quoi = a.notes.map((k) => `${k.quoi} (${k.n})`).join(' ; ');
  return `Des données enregistrées étaient mal formées et ont été réparées à l'ouverture : ${quoi}.${GARDEE(a)}`;
}

function estJson(texte) {
  try {
    JSON.parse(texte);
    return true;
  } catch {
    return false;
  }
}

const telechargerOrigine = (texte) => (estJson(texte)
  ? telecharger(`varnok-compta-texte-d-origine-${today()}.json`, texte, 'application/json')
  : telecharger(`varnok-compta-texte-d-origine-${today()}.txt`, texte, 'text/plain;charset=utf-8'));

async function reprendreEnregistrements() {
  if (!(await ask("Le texte d'origine sera remplacé au prochain enregistrement. L'avez-vous téléchargé ?", 'Reprendre les enregistrements', true))) return;
  reprendre();
  route();
}

// What the start did with stored data it could not take as it was, and the way to keep a copy.
function banniereAlerte() {
  const a = alerte;
  if (!a) return '';
  const masquer = act(() => { oublierAlerte(); route(); });
  return `<div class="demo alerte" role="alert"><span>${esc(texteAlerte(a))}</span>`
    + `<button type="button" class="s" data-a="${act(() => telechargerOrigine(a.texte))}">Télécharger le texte d'origine</button>`
    + (a.bloque
      ? `<button type="button" class="s" data-a="${act(reprendreEnregistrements)}">Reprendre les enregistrements</button>`
      : `<button type="button" class="s l" data-a="${masquer}">Masquer</button>`)
    + '</div>';
}

// Markup that has not changed since the last draw is left in place: the browser then has
// nothing to lay out again there.
const textesFrame = new WeakMap();
function remplir(el, html) {
  if (textesFrame.get(el) === html) return;
  el.innerHTML = html;
  textesFrame.set(el, html);
}

// Another tab works on the same data, or wrote them: this one reads them again and works. Books
// that the other tab has locked, or locked anew, need their passphrase: the page starts again on it.
function travaillerIci() {
  fermerDialogues();
  if (motDePasseRequis()) {
    location.reload();
    return;
  }
  load();
  prendreLaMain();
  route();
}

const banniereOnglet = () => (horsMain
  ? `<div class="demo alerte" role="alert"><span>${esc(horsMain === 'onglet' ? AUTRE_ONGLET : PERIME)}</span>`
    + `<button type="button" class="s" data-a="${act(travaillerIci)}">${horsMain === 'onglet' ? 'Travailler dans cet onglet' : 'Recharger les données'}</button></div>`
  : '');

export function menu() {
  // Groups without any view of the page stay out of the menu.
  const groupes = NAV.map((titre) => [titre, vuesDu(titre)]).filter(([, cles]) => cles.length);
  remplir($('#side'), marqueMenu() + groupes.map(([titre, cles]) => `<h3>${esc(titre)}</h3>${cles.map(lienVue).join('')}`).join(''));
  remplir($('#soc'), S.companies
    .map((c) => `<option value="${esc(c.id)}"${c.id === S.cur ? ' selected' : ''}>${esc(c.nom)}</option>`).join('')
    + '<option value="+">+ Nouvelle société…</option>');
  // The switcher may still show "+ Nouvelle société…" from a dialog that was left.
  $('#soc').value = S.cur;
  $('#banner').innerHTML = banniereOnglet() + banniereAlerte() + (S.demo ? banniereExemple() : '');
  $('#saveSt').innerHTML = (saveWarn
    ? `<button type="button" class="s l" data-a="${act(exporterSauvegarde)}" title="Exporter les données gardées en mémoire">Sauvegarde indisponible</button>`
    : '') + boutonVerrouiller();
}

const commencerVide = agir(async () => {
  if (!(await ask("Effacer toutes les données d'exemple et commencer avec une société vide ?", 'Commencer vide', true))) return false;
  repartirDeZero();
}, '', () => go('societe'));

const masquerBanniere = agir(() => {
  exigeLaMain();
  S.demo = false;
});

export function nouvelleSociete() {
  modal('Nouvelle société',
    `<div class="form">${fld('Raison sociale', 'nom', '', 'text', { w: true })}</div>`
    + '<p class="muted">La société démarre vide avec le plan comptable marocain.</p>',
    [
      { l: 'Annuler', f: () => route() },
      {
        l: 'Créer', p: true, f: agir((ov) => {
          const { nom } = readF(ov);
          exige(nom, 'Donnez un nom.', 'nom');
          S.cur = societeVide(nom);
        }, '', () => go('societe')),
      },
    ], 'sm');
}

// Printed pages of a view carry the company, the view and its period, and their number.
const chaineCss = (t) => `"${String(t).replace(/[\\"]/g, '\\$&').replace(/[\n\r\f]/g, ' ')}"`;
function enTetesImpression(vue) {
  const titre = [vue.t, vue.periode?.()].filter(Boolean).join(' · ');
  const css = '@page vue {'
    + `@top-left { content: ${chaineCss(SOC()?.nom ?? '')}; }`
    + `@top-right { content: ${chaineCss(titre)}; }`
    + '@bottom-right { content: "Page " counter(page) " / " counter(pages); } }';
  // A new style sheet makes the browser work out every style of the page again.
  if ($('#impression').textContent !== css) $('#impression').textContent = css;
}

// The company shown, as last opened: a state read again (a start, a restore, another tab's data)
// or another company chosen opens it anew. The subsystems' work on opening runs once per
// opening, as one action, once the view is painted: an action first copies the books it may
// have to put back, which ten years of them make too long to wait for before the first view.
let ouverte = null;
function ouvrirSociete() {
  if ((ouverte?.etat === S && ouverte.id === S.cur) || !peutEcrire()) return;
  const cette = { etat: S, id: S.cur };
  ouverte = cette;
  apresPeinture().then(() => {
    if (ouverte !== cette || S !== cette.etat || S.cur !== cette.id || !peutEcrire()) return;
    lancer(() => {
      const message = travauxOuverture();
      if (!message) return;
      save();
      toast(message);
      route();
    });
  });
}

export function route() {
  const cle = location.hash.slice(1);
  // Only the page's own views: a key such as "toString" names nothing here.
  cur = Object.hasOwn(V, cle) ? cle : 'tableau';
  viderHandlers();
  if (!construit) {
    shell();
    construit = true;
  }
  ouvrirSociete();
  menu();
  ouvrirMenu(false);
  $('#menuBtn').dataset.a = act(() => ouvrirMenu(!document.body.classList.contains('menu-ouvert')));
  const vue = V[cur];
  dessinerVue(cur, S.cur, () => vue.r(arg), fermerDialogues);
  document.title = vue.t + ' · Varnok Compta';
  enTetesImpression(vue);
  arg = undefined;
}
definirRedessin(route);

// A start that fails never leaves the loading line alone on the page: it says why, and offers
// the stored text as a file: the text the start found, when it has replaced an unreadable one.
function echecDemarrage(e) {
  console.error(e);
  const trouve = () => alerte?.texte ?? texteStocke();
  const texte = trouve();
  document.body.innerHTML = '<main class="echec"><h1>Varnok Compta n’a pas pu démarrer</h1>'
    + `<p>${esc(e?.message ?? e)}</p>`
    + (texte ? '<p>Vos données enregistrées dans ce navigateur sont intactes : téléchargez-les avant toute autre chose.</p>'
      + '<button type="button" class="p" id="secours">Télécharger les données enregistrées</button>' : '')
    + '</main>';
  $('#secours')?.addEventListener('click', () => telechargerOrigine(trouve() ?? texte));
}

// Locked books open on their passphrase: the frame is built only once their key is in memory.
function ouvrir() {
  try {
    if (motDePasseRequis()) {
      demanderMotDePasse(ouvrir);
      return;
    }
    load();
    prendreLaMain();
    suivreOnglets(() => {
      if (construit) menu();
    });
    route();
    verrouillerSiInactif();
  } catch (e) {
    echecDemarrage(e);
  }
}

export function demarrer() {
  installer();
  ouvrir();
}
