// Drawing a view in the main area. Drawn again, its new markup is morphed into what the screen
// shows, so that the field being typed in keeps its element, its caret and what was typed, and
// every other control keeps its element too (a button pressed while a change redraws still
// receives its click); another view is drawn anew. The focus is kept around each draw.

import { Idiomorph } from 'idiomorph';
import { esc, $ } from './values.js';

// What names a control in both draws: its key, else its name or label when no other control of
// the view has the same.
const NOMS = ['data-f', 'name', 'aria-label'];

function homologue(el, neuf) {
  for (const a of NOMS) {
    const v = el.getAttribute(a);
    if (v === null) continue;
    const memes = [...neuf.querySelectorAll(`[${a}]`)].filter((x) => x.getAttribute(a) === v);
    return memes.length === 1 && memes[0].tagName === el.tagName ? memes[0] : null;
  }
  return undefined;
}

// The focused field and its twin in the new markup are given one id for the morph, which then
// matches them before anything else, wherever the rest of the view moved. A field that the new
// markup no longer holds is no longer the user's: it takes what the view now shows there.
const JUMEAU = 'foyer-de-saisie';

function jumeler(racine, neuf) {
  const el = document.activeElement;
  if (!el || el === document.body || !racine.contains(el)) return null;
  const jumeau = homologue(el, neuf);
  if (jumeau === null) return null;
  if (jumeau && !el.id && !jumeau.id) {
    el.id = JUMEAU;
    jumeau.id = JUMEAU;
  }
  return el;
}

// The labels that the page gives the cells of stacked tables stay: no markup holds them.
const ETIQUETTE = 'data-l';
const garderAttribut = (nom, el, quoi) => !(quoi === 'remove' && nom === ETIQUETTE);

// An element kept as it is but for its attributes (its handlers' keys change at every draw).
function prendreAttributs(ancien, neuf) {
  for (const a of [...ancien.attributes]) if (a.name !== ETIQUETTE && !neuf.hasAttribute(a.name)) ancien.removeAttribute(a.name);
  for (const a of neuf.attributes) if (ancien.getAttribute(a.name) !== a.value) ancien.setAttribute(a.name, a.value);
  return false;
}

// Once the field is left, unchanged since, it shows what the view shows ("28" for " 28 ", the
// start of the year for an emptied date).
function montrerEnPartant(el, valeur) {
  const tape = el.value;
  el.addEventListener('focusout', () => {
    if (el.value === tape && valeur !== tape) el.value = valeur;
  }, { once: true });
}

let foyer = null;

// The focused field holds what the user is entering when it no longer holds what the view drew
// (its default value). A list is drawn as the view says: it changes at each choice.
const enSaisie = (el) => el === foyer && (el.tagName === 'TEXTAREA' || (el.tagName === 'INPUT' && !['checkbox', 'radio', 'file'].includes(el.type)))
  && el.value !== el.defaultValue;

// The field being typed in keeps its value whatever the markup says: it is what the user is
// entering; only what the view draws there (its default value) follows the markup. A file field
// is emptied: the file it held has been read. A block of rows still to come (`data-differe`) keeps
// the rows it already shows until its new rows are drawn.
function garder(ancien, neuf) {
  if (enSaisie(ancien)) {
    if (ancien.value !== neuf.value) montrerEnPartant(ancien, neuf.value);
    prendreAttributs(ancien, neuf);
    ancien.defaultValue = neuf.value;
    return false;
  }
  if (ancien.type === 'file' && ancien.tagName === 'INPUT') ancien.value = '';
  if (neuf.nodeType === 1 && neuf.hasAttribute('data-differe') && ancien.firstChild) return prendreAttributs(ancien, neuf);
  return true;
}

const OPTIONS = { morphStyle: 'innerHTML', restoreFocus: false, callbacks: { beforeNodeMorphed: garder, beforeAttributeUpdated: garderAttribut } };

// The markup is read out of the document first: there the browser reads a long ledger much faster.
function lire(html) {
  const t = document.createElement('template');
  t.innerHTML = html;
  return t.content;
}

// Replaces the content of `el` by `html`, keeping every element that the two have in common.
export function morpher(el, html) {
  const neuf = lire(html);
  foyer = jumeler(el, neuf);
  try {
    Idiomorph.morph(el, neuf, OPTIONS);
  } finally {
    if (foyer?.id === JUMEAU) foyer.removeAttribute('id');
    foyer = null;
  }
}

// The keyboard's place in a view drawn anew, or whose focused control is gone: its heading, which
// then takes the focus without a visible ring, else the main area.
export function focusVue() {
  const cible = document.querySelector('#main h1') ?? document.querySelector('#main');
  if (!cible) return;
  cible.tabIndex = -1;
  cible.focus({ preventScroll: true });
}

// Replaces the content of `el` by `html` outright: a view drawn anew shares nothing with the last one.
export function remplacer(el, html) {
  el.replaceChildren(lire(html));
}

// The control that had the focus in the view, and its key (`data-f`).
function focusVise() {
  const el = document.activeElement;
  if (!el || el === document.body || !$('#main').contains(el)) return null;
  return { el, f: el.dataset?.f, debut: el.selectionStart ?? null, fin: el.selectionEnd ?? null };
}

// The control that had the focus keeps it; when the morph could not keep its element, the control
// of the same key gets it back, caret included; when there is none, the view's heading.
function rendreFocus(vise) {
  if (!vise || (vise.el.isConnected && document.activeElement === vise.el)) return;
  if (vise.el.isConnected && $('#main').contains(vise.el)) {
    vise.el.focus({ preventScroll: true });
    return;
  }
  const el = vise.f && [...$('#main').querySelectorAll('[data-f]')].find((x) => x.dataset.f === vise.f);
  if (!el) {
    focusVue();
    return;
  }
  el.focus({ preventScroll: true });
  if (vise.debut !== null) {
    try {
      el.setSelectionRange(vise.debut, vise.fin);
    } catch {
      // Dates and lists have no caret.
    }
  }
}

// The view shown in the main area, for which company, and whether it drew: drawing it again morphs
// it in place, so that a redraw at each change of a form leaves the field being typed in as it is.
// Another view, or another company's, is drawn anew, and the dialogs of the one left are closed:
// nothing stays over a view it no longer belongs to. The keyboard then starts from the heading
// of a view reached by a route, and stays on the switcher of another company.
let affichee = null;
let vueAffichee = null;
let dessinOk = false;

// Draws view `vue` of company `societe` with the markup `dessin()` gives; `quitter` closes what
// belongs to the view shown before, when it is another.
export function dessinerVue(vue, societe, dessin, quitter) {
  const main = $('#main');
  const cle = `${vue}\n${societe}`;
  const autre = cle !== affichee;
  const autreVue = vueAffichee !== null && vue !== vueAffichee;
  if (autre) quitter();
  affichee = cle;
  vueAffichee = vue;
  const vise = focusVise();
  try {
    const html = dessin();
    if (autre || !dessinOk) remplacer(main, html);
    else morpher(main, html);
    dessinOk = true;
  } catch (e) {
    console.error(e);
    dessinOk = false;
    main.innerHTML = `<p class="red">Erreur d'affichage : ${esc(e?.message ?? e)}</p>`;
  }
  if (autreVue) focusApresDessin(cle);
  else rendreFocus(vise);
}

// The heading takes the focus once the view is painted: taken at once, it would make the browser
// lay out the whole view before its first frame. The keyboard may have gone elsewhere meanwhile.
function focusApresDessin(cle) {
  const avant = document.activeElement;
  requestAnimationFrame(() => {
    if (affichee === cle && document.activeElement === avant) focusVue();
  });
}
