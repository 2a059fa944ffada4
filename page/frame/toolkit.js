// The tools every view is built with: handlers, messages, dialogs, forms, tables, exports, printing.

import { esc, numSaisi, saisie, r2, MONTANT_INVALIDE } from './values.js';
import { S, D, ErreurSauvegarde } from './state.js';
import { toutOuRien } from './actions.js';
import { morpher } from './redraw.js';

// Handlers of the current draw, by key. Keys are never reused, so markup of an earlier draw is inert.
export const H = new Map();
let dernierCle = 0;

export function act(fn) {
  const k = 'a' + ++dernierCle;
  H.set(k, fn);
  return k;
}

// A dialog open over the view keeps the handlers of its own markup: the view drawn again behind it
// must not leave it dead.
const CLES = ['data-a', 'data-c', 'data-k'];
export function viderHandlers() {
  const gardees = new Set();
  for (const el of document.querySelectorAll('.ov [data-a], .ov [data-c], .ov [data-k]')) {
    for (const a of CLES) if (el.hasAttribute(a)) gardees.add(el.getAttribute(a));
  }
  for (const k of H.keys()) if (!gardees.has(k)) H.delete(k);
}

// After a refused save the action's changes stay in memory: the view is drawn again from
// memory, so that no button offers to make the same change twice.
const GARDEE = 'La modification reste en mémoire, sans être enregistrée.';
let redessiner = () => {};
export function definirRedessin(fn) {
  redessiner = fn;
}

// A refusal or a failure, as the user reads it.
function montrer(e) {
  if (e instanceof ErreurSauvegarde) {
    fermerDialogues();
    redessiner();
    toast(`${e.message} ${GARDEE}`);
  } else toast(e?.message ?? String(e));
}

// What the page-wide listeners catch is also written to the console.
function signaler(e) {
  console.error(e);
  montrer(e);
}

// A refusal that names its field marks that field, in the dialog or form the action came from,
// and puts the focus on it; the toast stays. The mark goes as soon as the field is changed.
function marquerRefus(e, origine) {
  if (!e?.champ) return;
  const dans = origine?.closest?.('form, .ov') ?? document;
  const el = origine?.name === e.champ ? origine : [...dans.querySelectorAll('[name]')].find((x) => x.name === e.champ);
  if (!el) return;
  el.setAttribute('aria-invalid', 'true');
  el.addEventListener('input', () => el.removeAttribute('aria-invalid'), { once: true });
  el.focus();
}

// Runs a handler as one all-or-nothing action; its error, or its promise's rejection, reaches the toast.
export function lancer(fn, ...args) {
  const refus = (e) => {
    signaler(e);
    marquerRefus(e, args[0]);
  };
  try {
    const r = toutOuRien(() => fn(...args));
    if (r instanceof Promise) r.catch(refus);
    return r;
  } catch (e) {
    refus(e);
  }
}

// A date typed part by part changes at each key: empty while a part is half typed, then complete
// at each digit of its year (0002, 0020, 0202, 2026). Empty or with a year under 1000, it is still
// being typed: its change waits for the next key, or for the field to be left so, where the
// handler takes it as it is. Between two parts of the date the browser has the focus nowhere for
// a moment: where it is is read once it has settled.
const anneeEnCours = (el) => ['date', 'month'].includes(el.type) && (el.value === '' || /^0/.test(el.value));

function attendreSortie(el) {
  const tape = el.value;
  const lancerInchange = (ev) => {
    const h = H.get(el.getAttribute('data-c'));
    if (h && el.value === tape) lancer(h, el, ev);
  };
  setTimeout(() => {
    if (document.activeElement === el) el.addEventListener('focusout', lancerInchange, { once: true });
    else lancerInchange();
  }, 0);
}

function dispatch(attr, ev) {
  const el = ev.target.closest?.(`[${attr}]`);
  const h = el && H.get(el.getAttribute(attr));
  if (!h) return;
  ev.preventDefault();
  if (attr === 'data-c' && anneeEnCours(el)) attendreSortie(el);
  else lancer(h, el, ev);
}

// The page-wide listeners, installed once.
export function installer() {
  addEventListener('beforeprint', () => remplirDifferes(true));
  document.addEventListener('click', (ev) => dispatch('data-a', ev));
  document.addEventListener('change', (ev) => dispatch('data-c', ev));
  // Clickable rows are focusable; Enter on one acts as a click, and only as a click: the
  // dialog it may open gets no Enter of its own. Enter on a field marked `data-k` runs its
  // handler.
  document.addEventListener('keydown', (ev) => {
    if (ev.key !== 'Enter' || ev.ctrlKey || ev.altKey) return;
    if (ev.target.matches?.('tr[data-a], [role=button][data-a]')) {
      ev.preventDefault();
      ev.target.click();
    } else if (ev.target.dataset?.k) dispatch('data-k', ev);
  });
}

let toastEl;
let toastTimer;
export function toast(text) {
  if (!toastEl) {
    toastEl = document.createElement('div');
    toastEl.id = 'toast';
    toastEl.setAttribute('role', 'status');
    document.body.append(toastEl);
  }
  toastEl.textContent = text;
  toastEl.classList.add('on');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => toastEl.classList.remove('on'), 3500);
}

let nDialogues = 0;
const FOCUSABLE = 'input:not([type=hidden]),select,textarea';
const TABULABLE = 'a[href],button,input:not([type=hidden]),select,textarea,[tabindex]';
const AUTRE_SOCIETE = 'La société affichée a changé : cette fenêtre est fermée sans rien faire.';

// Only the topmost dialog answers: the page and every dialog below it are inert, so that
// nothing behind it can be reached, by the pointer or by the keyboard.
function actualiserCalques() {
  const calques = [...document.querySelectorAll('.ov')];
  const haut = calques.at(-1);
  document.querySelector('.app')?.toggleAttribute('inert', Boolean(haut));
  for (const c of calques) c.toggleAttribute('inert', c !== haut);
}

function ouvrirCalque(ov) {
  document.body.append(ov);
  actualiserCalques();
}

function fermerCalque(ov) {
  ov.remove();
  actualiserCalques();
}

export function fermerDialogues() {
  document.querySelectorAll('.ov').forEach((o) => o.remove());
  actualiserCalques();
}

// Tab and Shift+Tab go round the dialog's own controls.
function garderFocus(box, ev) {
  const champs = [...box.querySelectorAll(TABULABLE)]
    .filter((el) => !el.disabled && el.tabIndex >= 0 && el.getClientRects().length);
  if (!champs.length) return;
  const i = champs.indexOf(document.activeElement);
  const suivant = ev.shiftKey ? (i <= 0 ? champs.at(-1) : null) : (i === -1 || i === champs.length - 1 ? champs[0] : null);
  if (!suivant) return;
  ev.preventDefault();
  suivant.focus();
}

export function modal(titre, corps, boutons, taille = '') {
  // A dialog acts for the company shown when it opened, never for another one.
  const societe = S?.cur;
  const avant = document.activeElement;
  const ov = document.createElement('div');
  ov.className = 'ov';
  const tid = 'dlg' + ++nDialogues;
  // The box itself takes the focus of a click on its text, so that the keys still reach the dialog.
  ov.innerHTML = `<div class="box ${esc(taille)}" role="dialog" aria-modal="true" aria-labelledby="${tid}" tabindex="-1">`
    + `<h2 id="${tid}">${esc(titre)}</h2><div class="mbody">${corps}</div><div class="acts"></div></div>`;
  const box = ov.firstElementChild;
  const fermer = () => {
    if (!ov.isConnected) return;
    fermerCalque(ov);
    ov.dispatchEvent(new Event('fermeture'));
    if (avant?.isConnected && !avant.closest('[inert]')) avant.focus();
  };
  const bar = ov.querySelector('.acts');
  // The buttons stay at the foot of a box that scrolls: a control reached by the keyboard is
  // scrolled into sight above them, never under them.
  new ResizeObserver(() => { box.style.scrollPaddingBottom = `${bar.offsetHeight}px`; }).observe(bar);
  // One action at a time: a second press while the first is still running does nothing.
  let enCours = false;
  const executer = async (b) => {
    if (S?.cur !== societe) {
      fermer();
      toast(AUTRE_SOCIETE);
      return;
    }
    try {
      const r = b.f ? await toutOuRien(() => b.f(ov)) : undefined;
      if (r !== false) fermer();
    } catch (e) {
      if (e instanceof ErreurSauvegarde) fermer();
      montrer(e);
      marquerRefus(e, ov);
    }
  };
  for (const b of boutons ?? [{ l: 'Fermer' }]) {
    const el = document.createElement('button');
    el.type = 'button';
    el.textContent = b.l;
    if (b.d) el.className = 'd';
    else if (b.p) el.className = 'p';
    el.addEventListener('click', async () => {
      if (enCours) return;
      enCours = true;
      try {
        await executer(b);
      } finally {
        enCours = false;
      }
    });
    bar.append(el);
  }
  ov.addEventListener('keydown', (ev) => {
    if (ev.key === 'Tab') garderFocus(box, ev);
    if (ev.key !== 'Escape') return;
    ev.stopPropagation();
    fermer();
  });
  // Only a press that starts and ends on the backdrop closes: a text selection dragged out of the box does not.
  let depart;
  ov.addEventListener('mousedown', (ev) => { depart = ev.target; });
  ov.addEventListener('click', (ev) => {
    if (ev.target === ov && depart === ov) fermer();
  });
  ouvrirCalque(ov);
  (ov.querySelector(FOCUSABLE) ?? bar.lastElementChild)?.focus();
  return ov;
}

// Escape or the backdrop answers as "Annuler" does: the waiting action does not go on, and a
// dialog that waits for the answer is free again.
export const ask = (question, label = 'Confirmer', danger = false) => new Promise((resolve) => {
  modal('Confirmation', `<p>${esc(question)}</p>`, [
    { l: 'Annuler', f: () => resolve(false) },
    { l: label, p: !danger, d: danger, f: () => resolve(true) },
  ], 'sm').addEventListener('fermeture', () => resolve(false));
});

// An option may be a name in Arabic or in French: it keeps the order of its own script.
const option = (o, v) => {
  const [val, lab] = Array.isArray(o) ? o : [o, o];
  return `<option value="${esc(val)}"${String(val) === String(v ?? '') ? ' selected' : ''} dir="auto">${esc(lab)}</option>`;
};

// The options of a selection list, each a plain value or a pair of value and label, `v` selected.
export const options = (opts, v) => opts.map((o) => option(o, v)).join('');

// A number field is a text field: a number input would drop the decimal comma and the
// blanks the user types ("12,5" would read 125). readF reads it and refuses what is not a
// number as a whole, with `refus` (the amount message by default).
export const champNombre = (n, v, attrs = '', refus = '') =>
  `<input type="text" inputmode="decimal" data-num="${esc(refus)}" name="${esc(n)}" value="${esc(saisie(v))}"${attrs}>`;

export function fld(l, n, v, t = 'text', o = {}) {
  const name = `name="${esc(n)}"`;
  let ctl;
  if (t === 'select') ctl = `<select ${name}>${options(o.opts ?? [], v)}</select>`;
  else if (t === 'textarea') ctl = `<textarea ${name}>${esc(v)}</textarea>`;
  else if (t === 'number') ctl = champNombre(n, v, '', o.refus);
  else ctl = `<input type="${esc(t)}" ${name} value="${esc(v)}"${o.list ? ` list="${esc(o.list)}"` : ''}>`;
  return `<label${o.w ? ' class="w"' : ''}><span>${esc(l)}</span>${ctl}</label>`;
}

// A number field's value, or its refusal with the field marked and focused.
function lireNombre(el) {
  const x = numSaisi(el.value);
  if (Number.isNaN(x)) {
    el.setAttribute('aria-invalid', 'true');
    el.focus?.();
    throw new Error(el.dataset.num || MONTANT_INVALIDE);
  }
  el.removeAttribute?.('aria-invalid');
  return x;
}

export function readF(root) {
  const r = {};
  for (const el of root.querySelectorAll('[name]')) {
    if (el.dataset?.num !== undefined) r[el.name] = lireNombre(el);
    else if (el.type === 'checkbox') r[el.name] = el.checked;
    else r[el.name] = String(el.value ?? '').trim();
  }
  return r;
}

// Blocks of a table drawn after its view: the view shows at once, and the rest of its rows follows
// a few blocks at a time, every one of them before the page is printed.
const differes = new Map();
let nDifferes = 0;
let minuteur = 0;
function remplirDifferes(jusquAuBout = false) {
  clearTimeout(minuteur);
  minuteur = 0;
  const fin = performance.now() + 12;
  for (const [k, html] of differes) {
    differes.delete(k);
    const el = document.querySelector(`[data-differe="${k}"]`);
    // A block drawn again keeps the rows it shows, and the focus among them.
    if (el?.firstChild) morpher(el, html);
    else if (el) el.innerHTML = html;
    if (!jusquAuBout && performance.now() > fin) break;
  }
  if (differes.size) minuteur = setTimeout(remplirDifferes, 0);
}
function differer(html) {
  const k = String(++nDifferes);
  differes.set(k, html);
  if (!minuteur) minuteur = setTimeout(remplirDifferes, 0);
  return k;
}

const numCls = (c) => (c?.n ? ' class="n"' : '');
const cellule = (c, row) => (c.h ? c.h(row) : esc(c.f ? c.f(row) : row[c.k]));
// A column of texts the user typed (`libre`: names, references, e-mails) wraps a word too long
// for it rather than widen the table, and each text keeps the order of its own script.
// The script of its first letter orders each text (the style sheet's plain-text bidi): an element
// of its own for each cell would cost long tables time to lay out.
const td = (c, row) => (c.libre ? `<td class="libre">${cellule(c, row)}</td>` : `<td${numCls(c)}>${cellule(c, row)}</td>`);
const HAUTEUR_LIGNE = 38;

// The table markup around rows already built. With `o.bloc`, long tables are cut into blocks of
// that many rows that the browser lays out only once they come into view (`o.colgroup` keeps
// their columns aligned); every row stays in the page, for printing and for the phone layout.
// With `o.differer`, only that many blocks are drawn with the view, the others just after it.
export function corpsTable(entete, lignes, o = {}) {
  const cls = `tbl${o.stack === false ? '' : ' stk'}${o.cls ? ' ' + o.cls : ''}`;
  const morceau = (rows, dernier) => `<table class="${cls}">${o.colgroup ?? ''}<thead>${entete}</thead>`
    + `<tbody>${rows.join('')}</tbody>${dernier ? o.pied ?? '' : ''}</table>`;
  if (!o.bloc || lignes.length <= o.bloc) return `<div class="scroll">${morceau(lignes, true)}</div>`;
  const blocs = [];
  for (let i = 0; i < lignes.length; i += o.bloc) {
    const rows = lignes.slice(i, i + o.bloc);
    const html = morceau(rows, i + o.bloc >= lignes.length);
    const apres = o.differer && i >= o.bloc * o.differer ? differer(html) : null;
    blocs.push(`<div class="cv" style="contain-intrinsic-size:auto ${rows.length * HAUTEUR_LIGNE}px"${apres ? ` data-differe="${apres}">` : `>${html}`}</div>`);
  }
  return `<div class="scroll blocs">${blocs.join('')}</div>`;
}

export function table(cols, rows, o = {}) {
  if (!rows.length) return `<div class="empty">${esc(o.empty ?? 'Aucun élément pour le moment.')}</div>`;
  const k = o.click && act((el) => o.click(rows[el.dataset.i], Number(el.dataset.i)));
  const tr = k ? (i) => `<tr class="k" tabindex="0" data-a="${k}" data-i="${i}">` : () => '<tr>';
  const body = rows.map((row, i) => tr(i) + cols.map((c) => td(c, row)).join('') + '</tr>');
  const pied = o.foot ? `<tfoot><tr>${o.foot.map((t, i) => `<td${numCls(cols[i])}>${esc(t)}</td>`).join('')}</tr></tfoot>` : '';
  return corpsTable(`<tr>${cols.map((c) => `<th${numCls(c)}>${esc(c.l)}</th>`).join('')}</tr>`, body, { ...o, pied });
}

// A pill in one of the four tag colours: "" (green), "r", "a" or "g".
export const pill = (s, couleur = '') => `<span class="tag${couleur ? ' ' + couleur : ''}">${esc(s)}</span>`;

// The colour of each state, registered by the subsystems that show it, as a table from the
// state's text to its colour. A state no subsystem registered is green.
const COULEURS = new Map();
export function couleurs(table) {
  for (const [etat, couleur] of Object.entries(table)) COULEURS.set(etat, couleur);
}

export function tag(s) {
  if (!s) return '';
  return pill(s, COULEURS.get(s) ?? '');
}

// The first option of a list where a record must be chosen.
export const CHOISIR = ['', 'Choisir…'];

export const dlist = () => `<datalist id="dl-c">${(D().comptes ?? [])
  .map((a) => `<option value="${esc(a.c)}">${esc(a.c + ' ' + a.l)}</option>`).join('')}</datalist>`;

// A text that a spreadsheet would take for a formula is written after an apostrophe, which
// the spreadsheet shows as text; a text that is a number as a whole (an amount written by
// fmt, "-5,00") stays as it is, and so does every number.
const FORMULE = /^[=+\-@\t\r]/;
const NOMBRE_ECRIT = /^[+-]?\d[\d \u00a0\u202f]*([.,]\d+)?$/;

function csvValeur(v) {
  if (v === undefined || v === null) return '';
  if (typeof v === 'number') return String(r2(v)).replace('.', ',');
  let s = String(v);
  if (FORMULE.test(s) && !NOMBRE_ECRIT.test(s)) s = "'" + s;
  return /[;"\n\r]/.test(s) ? `"${s.replace(/"/g, '""')}"` : s;
}

export function csv(rows, cols) {
  const ligne = (vals) => vals.map(csvValeur).join(';');
  const valeur = (c, r) => (c.x ? c.x(r) : c.f ? c.f(r) : r[c.k]);
  return '\uFEFF' + [ligne(cols.map((c) => c.l)), ...rows.map((r) => ligne(cols.map((c) => valeur(c, r))))].join('\r\n');
}

let derniereUrl;
function proposerFichier(nom, texte, type) {
  try {
    if (derniereUrl) URL.revokeObjectURL(derniereUrl);
    derniereUrl = URL.createObjectURL(new Blob([texte], { type }));
    const a = document.createElement('a');
    a.href = derniereUrl;
    a.download = nom;
    document.body.append(a);
    a.click();
    a.remove();
  } catch {
    // Some previews forbid downloads: the dialog below still gives the text.
  }
}

// Laying out a text of megabytes (a whole backup) takes the browser a second or more: the dialog
// is shown first, and such a text fills its area once the dialog is on screen.
const TEXTE_LONG = 200000;

export function telecharger(nom, texte, type = 'text/csv;charset=utf-8') {
  proposerFichier(nom, texte, type);
  const contenu = texte.replace(/^\uFEFF/, '');
  const ov = modal(`Exporter « ${nom} »`,
    '<p class="muted">Le fichier se télécharge sur votre site. Si rien ne se passe (aperçu), copiez le contenu et collez-le dans un fichier ou dans Excel.</p>'
    + '<textarea class="mono" readonly></textarea>',
    [{ l: 'Fermer' }, { l: 'Copier', p: true, f: () => copier(ov, contenu) }]);
  const zone = ov.querySelector('textarea');
  if (contenu.length <= TEXTE_LONG) zone.value = contenu;
  else {
    zone.placeholder = 'Préparation du texte…';
    requestAnimationFrame(() => setTimeout(() => { zone.value = contenu; }, 0));
  }
}

async function copier(ov, contenu) {
  const zone = ov.querySelector('textarea');
  try {
    await navigator.clipboard.writeText(contenu);
    toast('Copié');
  } catch {
    zone.select();
    toast('Sélectionné : faites Ctrl+C');
  }
  return false;
}

export const exportBtn = (base, getRows, cols) =>
  `<button type="button" class="s" data-a="${act(() => telecharger(base + '.csv', csv(getRows(), cols)))}">Export Excel (CSV)</button>`;

// The print preview: its buttons are its own, so that no redraw of the view behind it leaves them
// dead; Escape closes it, as it closes a dialog.
export function imprimer(markup) {
  const avant = document.activeElement;
  const ov = document.createElement('div');
  ov.className = 'ov ovp';
  ov.innerHTML = '<div class="box pbox" role="dialog" aria-modal="true" aria-label="Aperçu avant impression" tabindex="-1">'
    + '<div class="pbar noprint"><button type="button">Fermer</button><button type="button" class="p">Imprimer / PDF</button></div>'
    + `<div class="zone">${markup}</div></div>`;
  const box = ov.firstElementChild;
  const [fermerBtn, imprimerBtn] = box.querySelectorAll('.pbar button');
  const fermer = () => {
    fermerCalque(ov);
    if (avant?.isConnected && !avant.closest('[inert]')) avant.focus();
  };
  fermerBtn.addEventListener('click', fermer);
  imprimerBtn.addEventListener('click', () => {
    try {
      window.print();
    } catch {
      toast("L'impression marche une fois le logiciel sur votre site.");
    }
  });
  ov.addEventListener('keydown', (ev) => {
    if (ev.key === 'Tab') garderFocus(box, ev);
    if (ev.key !== 'Escape') return;
    ev.stopPropagation();
    fermer();
  });
  ouvrirCalque(ov);
  box.focus();
  return ov;
}
