// The journal view, the entry form and the entry templates.

import { esc, fmt, fmtNonNul, dh, dfr, today, cents, numSaisi } from '../frame/values.js';
import { S, D, SOC, save } from '../frame/state.js';
import {
  act, modal, ask, fld, readF, corpsTable, exportBtn, pill, dlist, toast, fermerDialogues, table, champNombre, options,
} from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { JOURNAUX, compteLib } from './chart.js';
import { verrouLien } from './posting.js';
import { periode, periodeTexte } from './period.js';
import { ligneLedger } from './ledgers.js';
import { barPeriode } from './period-view.js';
import { dateAcceptee } from './dates-view.js';
import {
  ecrituresJournal, totauxJournal, ligneVide, equilibrer, enregistrerEcr, supprimerEcr, verifierModifiable, enregistrerModele,
  supprimerModele, compteConnu, ecritureDe, ouvertureAConfirmer, questionOuverture,
} from './entries.js';
import { optsSec } from './analytics-view.js';


function consulter(e) {
  modal(`Consultation · ${e.num}`,
    `<p>${esc(e.lib)} · ${esc(dfr(e.date))}</p>`
    + table([
      { l: 'Compte', k: 'c' }, { l: 'Libellé', k: 'l' },
      { l: 'Débit', n: 1, f: (l) => fmt(l.d) }, { l: 'Crédit', n: 1, f: (l) => fmt(l.cr) },
    ], e.lignes)
    + '<p class="muted">Écriture automatique ou clôturée en lecture seule.</p>',
    [{ l: 'Fermer' }]);
}

// A journal code that the table does not know (an older or hand-edited store) is offered as
// it is, so that saving the form never moves the entry to another journal.
const optionsJournal = (j) => options([...(Object.hasOwn(JOURNAUX, j) ? [] : [j]), ...Object.entries(JOURNAUX)], j);

// What the account typed names: its label, a third party's name, or a warning.
function nomCompte(c) {
  const n = String(c ?? '').trim();
  if (!n) return { texte: '', connu: true };
  return compteConnu(n) ? { texte: compteLib(n), connu: true } : { texte: 'Compte inconnu', connu: false };
}

function ligneForm(l) {
  const sec = options(optsSec(), l.sec);
  const nom = nomCompte(l.c);
  return `<tr data-ligne><td><input name="c" list="dl-c" value="${esc(l.c)}" aria-label="Compte"${nom.connu ? '' : ' aria-invalid="true"'}>`
    + `<small class="nomc${nom.connu ? ' muted' : ' red'}" data-nom-compte>${esc(nom.texte)}</small></td>`
    + `<td><input name="l" value="${esc(l.l)}" aria-label="Libellé"></td>`
    + `<td>${champNombre('d', l.d, ' aria-label="Débit"')}</td>`
    + `<td>${champNombre('cr', l.cr, ' aria-label="Crédit"')}</td>`
    + `<td><select name="sec" aria-label="Section">${sec}</select></td></tr>`;
}

// An empty aria-invalid reads as valid to assistive technologies: a field is marked with "true".
function marquer(el, invalide) {
  if (invalide) el.setAttribute('aria-invalid', 'true');
  else el.removeAttribute('aria-invalid');
}

// The account field names the account as it is typed.
function afficherNomCompte(input) {
  const nom = nomCompte(input.value);
  const el = input.parentElement.querySelector('[data-nom-compte]');
  el.textContent = nom.texte;
  el.className = `nomc${nom.connu ? ' muted' : ' red'}`;
  marquer(input, !nom.connu);
}

function corpsForm(w) {
  return '<p class="muted hint">Entrée · cellule suivante   Ctrl + Entrée · enregistrer</p>'
    + `<div class="form" data-entete><label><span>Journal</span><select name="j">${optionsJournal(w.j)}</select></label>`
    + fld('Date', 'date', w.date, 'date') + fld('Pièce', 'piece', w.piece) + fld('Libellé', 'lib', w.lib, 'text', { w: true }) + '</div>'
    + '<div class="scroll"><table class="tbl lines stk" data-lignes><thead><tr><th>Compte</th><th>Libellé</th><th class="n">Débit</th><th class="n">Crédit</th><th>Section</th></tr></thead>'
    + `<tbody>${w.lignes.map(ligneForm).join('')}</tbody></table></div>`
    + dlist();
}

// The working copy as the form shows it now.
function lireForm(ov, w) {
  Object.assign(w, readF(ov.querySelector('[data-entete]')));
  w.lignes = [...ov.querySelectorAll('tr[data-ligne]')].map(readF);
}

// The running balance of the amounts as typed, summed in centimes. An amount that cannot be
// read is marked on its field and said on the balance line.
function afficherEquilibre(ov) {
  let illisible = false;
  const somme = (n) => [...ov.querySelectorAll(`tr[data-ligne] [name=${n}]`)].reduce((s, el) => {
    const x = numSaisi(el.value);
    marquer(el, Number.isNaN(x));
    if (Number.isNaN(x)) illisible = true;
    return Number.isNaN(x) ? s : s + cents(x);
  }, 0);
  const d = somme('d');
  const cr = somme('cr');
  const el = ov.querySelector('[data-equilibre]');
  const texte = `Débit ${dh(d / 100)} · Crédit ${dh(cr / 100)} · `;
  const ok = d === cr && !illisible;
  el.textContent = texte + (illisible ? 'montant illisible' : d === cr ? 'équilibrée' : `écart ${dh((d - cr) / 100)}`);
  el.className = ok ? 'ok' : 'red';
}

function redessiner(ov, w) {
  ov.querySelector('.mbody').innerHTML = corpsForm(w);
  afficherEquilibre(ov);
}

// Enter walks through the line fields; Ctrl+Enter saves from anywhere in the dialog.
function clavier(ov, ev) {
  if (ev.key !== 'Enter') return;
  if (ev.ctrlKey) {
    ev.preventDefault();
    ov.querySelector('.acts button.p').click();
    return;
  }
  const lignes = ov.querySelector('[data-lignes]');
  if (!lignes?.contains(ev.target)) return;
  ev.preventDefault();
  const champs = [...lignes.querySelectorAll('input, select')];
  champs[champs.indexOf(ev.target) + 1]?.focus();
}

const estModifiable = (e) => !e.src && !(SOC().cloture && e.date <= SOC().cloture);

// After a save the entry is named, and said to be out of sight when the view's period or
// filters hide it; the focus goes back to "Nouvelle écriture".
function annoncer(id) {
  const e = ecritureDe(id);
  const p = periode('pE');
  const visible = ecrituresJournal({ ...p, j: S.prefs.jE, q: S.prefs.jQuery }).includes(e);
  let texte = `Écriture ${e.num} enregistrée.`;
  if (e.date < p.du || e.date > p.au) texte += ` Datée du ${dfr(e.date)}, elle est hors de la période affichée (${periodeTexte('pE')}).`;
  else if (!visible) texte += ' Les filtres du journal la masquent.';
  toast(texte);
  setTimeout(() => document.querySelector('[data-nouvelle]')?.focus(), 0);
}

export function editEcr(e, modele) {
  if (e && !estModifiable(e)) return consulter(e);
  if (e) verrouLien(e);
  const w = e ? structuredClone(e) : { j: S.prefs.jE || 'OD', date: today(), lib: '', piece: '', lignes: [ligneVide(), ligneVide()] };
  if (modele) Object.assign(w, { j: modele.j, lib: modele.lib, lignes: structuredClone(modele.lignes) });
  const avecForm = (f) => (ov) => {
    lireForm(ov, w);
    return f(ov);
  };
  const boutons = [
    { l: '+ Ligne', f: avecForm((ov) => { w.lignes.push(ligneVide()); redessiner(ov, w); return false; }) },
    { l: 'Équilibrer', f: avecForm((ov) => { equilibrer(w.lignes); redessiner(ov, w); return false; }) },
    { l: 'Enregistrer le modèle', f: avecForm(() => { enregistrerModele(w); save(); toast('Modèle enregistré sans les montants.'); return false; }) },
    { l: 'Annuler' },
    {
      l: 'Enregistrer', p: true, f: avecForm(async (ov) => {
        if (!(await dateAcceptee(ov.querySelector('[data-entete] [name=date]'), { avant: e?.date }))) return false;
        if (ouvertureAConfirmer(w, e) && !(await ask(questionOuverture(w.date), 'Enregistrer'))) return false;
        const id = enregistrerEcr(w, e);
        save();
        route();
        annoncer(id);
      }),
    },
  ];
  if (e) boutons.splice(3, 0, { l: 'Supprimer', d: true, f: () => supprimer(e) });
  const ov = modal(e ? `Écriture ${e.num}` : 'Nouvelle écriture', corpsForm(w), boutons);
  // The running balance stays in sight with the buttons, however many lines the entry has.
  ov.querySelector('.acts').insertAdjacentHTML('afterbegin', '<p data-equilibre aria-live="polite"></p>');
  ov.addEventListener('input', (ev) => {
    if (ev.target.name === 'c') afficherNomCompte(ev.target);
    afficherEquilibre(ov);
  });
  ov.addEventListener('keydown', (ev) => clavier(ov, ev));
  afficherEquilibre(ov);
}

async function supprimer(e) {
  verifierModifiable(ecritureDe(e));
  if (!(await ask(`Supprimer l'écriture ${e.num} ?`, 'Supprimer', true))) return false;
  supprimerEcr(e);
  save();
  route();
}

export function modeles() {
  const liste = D().modeles ?? [];
  const utiliser = (m) => act(() => { fermerDialogues(); editEcr(null, m); });
  const retirer = (m) => act(async () => {
    if (!(await ask('Supprimer ce modèle ?', 'Supprimer', true))) return;
    supprimerModele(m);
    save();
    fermerDialogues();
    route();
  });
  modal('Modèles de saisie', table([
    { l: 'Journal', k: 'j' }, { l: 'Libellé', k: 'lib' }, { l: 'Lignes', n: 1, f: (m) => m.lignes.length },
    { l: '', h: (m) => `<button type="button" class="s" data-a="${utiliser(m)}">Utiliser</button> <button type="button" class="s d" data-a="${retirer(m)}">Supprimer</button>` },
  ], liste, { empty: 'Dans Nouvelle écriture, renseignez les comptes et le libellé, puis choisissez Enregistrer le modèle.' }),
  [{ l: 'Fermer' }]);
}

const COLONNES_CSV = [
  { l: 'Journal', k: 'j' }, { l: 'Date', k: 'date' }, { l: 'N°', k: 'num' }, { l: 'Pièce', k: 'piece' }, { l: 'Compte', k: 'c' },
  { l: 'Libellé', k: 'lib' }, { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' }, { l: 'Section', k: 'sec' },
];
const lignesCsv = (entrees) => entrees.flatMap((e) => e.lignes.map((l, li) => ligneLedger(e, l, li)));

// The amount columns are aligned by position (see the style sheet): a class on every cell would
// double the time the browser takes to read a year of entries.
const COLS = '<colgroup><col style="width:7.5em"><col style="width:9.5em"><col style="width:7em"><col><col style="width:9em"><col style="width:9em"></colgroup>';

function lignesTable(entrees) {
  const sections = new Map((D().sections ?? []).map((s) => [s.id, s.nom]));
  const ouvrir = act((el) => editEcr(entrees[el.dataset.i]));
  const rows = [];
  entrees.forEach((e, i) => {
    rows.push(`<tr tabindex="0" data-a="${ouvrir}" data-i="${i}"><td>${esc(dfr(e.date))}</td><td>${esc(e.num)}</td>`
      + `<td colspan="4" data-l="Libellé">${esc(e.lib)}${e.src ? ' ' + pill('auto', 'g') : ''}</td></tr>`);
    for (const l of e.lignes) {
      const sec = l.sec && sections.has(l.sec) ? ' ' + pill(sections.get(l.sec)) : '';
      rows.push(`<tr><td colspan="2"></td><td>${esc(l.c)}</td><td>${esc(l.l)}${sec}</td><td>${esc(fmtNonNul(l.d))}</td><td>${esc(fmtNonNul(l.cr))}</td></tr>`);
    }
  });
  return rows;
}

function vueEcritures() {
  const filtre = () => ecrituresJournal({ ...periode('pE'), j: S.prefs.jE, q: S.prefs.jQuery });
  const entrees = filtre();
  const t = totauxJournal(entrees);
  const chercher = act((el) => { S.prefs.jQuery = el.value.trim(); route(); });
  const journal = act((el) => { S.prefs.jE = el.value; save(); route(); });
  const selectJournal = `<select aria-label="Journal" data-c="${journal}">`
    + `${options([['', 'Tous les journaux'], ...Object.entries(JOURNAUX).map(([k, n]) => [k, `${k} · ${n}`])], S.prefs.jE)}</select>`;
  const entete = '<tr><th>Date</th><th>N°</th><th>Compte</th><th>Libellé</th><th class="n">Débit</th><th class="n">Crédit</th></tr>';
  const montant = (x) => `<span class="nw">${esc(dh(x))}</span>`;
  const ecart = cents(t.d) !== cents(t.cr) ? ` · ÉCART ${montant(t.d - t.cr)}` : '';
  return head('Journaux et écritures', `${entrees.length} écriture(s) · débit ${montant(t.d)} · crédit ${montant(t.cr)}${ecart}`,
    `<button type="button" class="p" data-nouvelle data-a="${act(() => editEcr())}">Nouvelle écriture</button>`
    + `<button type="button" data-a="${act(modeles)}">Modèles</button>`
    + exportBtn('Journal', () => lignesCsv(filtre()), COLONNES_CSV))
    + barPeriode('pE', `<input type="search" class="large" placeholder="N°, compte, pièce, libellé…" aria-label="Rechercher dans les écritures" value="${esc(S.prefs.jQuery ?? '')}" data-c="${chercher}">${selectJournal}`)
    + (entrees.length ? corpsTable(entete, lignesTable(entrees), { bloc: 120, colgroup: COLS, cls: 'jrn' })
      : '<div class="empty">Aucune écriture sur la période.</div>');
}

V.ecritures = { t: 'Journaux et écritures', r: vueEcritures, menu: ['Comptabilité', 1], periode: () => periodeTexte('pE') };
