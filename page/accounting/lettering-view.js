// The manual lettering view: lines of one third-party account ticked and lettered together,
// and the groups lettered so far.

import { esc, dfr, dh, fmtNonNul, cents, ordreTexte, $, $$ } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import { act, table, options } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { compteLib } from './chart.js';
import { lignesLibres, attribuer, delettrer, cleLigne, groupesLettrage } from './lettering.js';

const COLS = '<colgroup><col style="width:4.5em"><col style="width:7em"><col style="width:9.5em"><col style="width:9em"><col><col style="width:8.5em"><col style="width:8.5em"></colgroup>';

const ecart = (centimes) => `Écart · ${dh(centimes / 100)}`;

// The gap of the ticked lines, as they are ticked; nothing is stored.
function montrerEcart() {
  const c = $$('#main [data-m]:checked').reduce((s, el) => s + Number(el.dataset.m), 0);
  $('#main [data-ecart]').textContent = ecart(c);
}

// The keys of the lines ticked in this draw, in the order they were ticked: a group keeps the
// order of the user's selection.
function selection() {
  const cles = [];
  const cocher = act((el) => {
    const i = cles.indexOf(el.value);
    if (i >= 0) cles.splice(i, 1);
    if (el.checked) cles.push(el.value);
    montrerEcart();
  });
  const lettrer = act(() => {
    attribuer(cles);
    save();
    route();
  });
  return { cocher, lettrer };
}

function tableLignes(lignes, cocher) {
  // The box sits in a label, which widens what a click or a tap may hit.
  const choix = (l) => `<label><input type="checkbox" value="${esc(cleLigne(l.eid, l.li))}" data-m="${cents(l.d) - cents(l.cr)}"`
    + ` aria-label="${esc(`Choisir ${l.num} · ${l.lib}`)}" data-c="${cocher}"></label>`;
  return table([
    { l: 'Choix', h: choix }, { l: 'Date', f: (l) => dfr(l.date) }, { l: 'N°', k: 'num' }, { l: 'Pièce', k: 'piece' },
    { l: 'Libellé', k: 'lib' }, { l: 'Débit', n: 1, f: (l) => fmtNonNul(l.d) }, { l: 'Crédit', n: 1, f: (l) => fmtNonNul(l.cr) },
  ], lignes, { empty: 'Aucune ligne disponible.', bloc: 120, colgroup: COLS, cls: 'lettrage' });
}

function associations() {
  const groupes = groupesLettrage();
  const retirer = act((el) => {
    delettrer(groupes[el.dataset.i]);
    save();
    route();
  });
  const bouton = (g) => `<button type="button" class="s" data-a="${retirer}" data-i="${groupes.indexOf(g)}">Délettrer</button>`;
  return '<div class="card"><h3>Associations manuelles</h3>'
    + table([{ l: 'Lettre', k: 'code' }, { l: 'Lignes', n: 1, f: (g) => (g.ids ?? []).length }, { l: '', n: 1, h: bouton }], groupes)
    + '</div>';
}

function vueLettrage() {
  const libres = lignesLibres();
  const comptes = [...new Set(libres.map((l) => l.c))].sort(ordreTexte);
  const compte = comptes.includes(S.prefs.matchC) ? S.prefs.matchC : comptes[0];
  const choix = selection();
  // Kept in memory: the next save stores it.
  const choisir = act((el) => {
    S.prefs.matchC = el.value;
    route();
  });
  const liste = comptes.length
    ? `<select aria-label="Compte" data-c="${choisir}">${options(comptes.map((c) => [c, `${c} · ${compteLib(c)}`]), compte)}</select>`
    : '';
  return head('Lettrage manuel', esc('Vérifiez que les lignes concernent le même tiers avant de les associer.'))
    + `<div class="bar">${liste}<b data-ecart aria-live="polite">${esc(ecart(0))}</b>`
    + `<button type="button" class="p" data-a="${choix.lettrer}">Lettrer</button></div>`
    + `<div class="card">${tableLignes(libres.filter((l) => l.c === compte), choix.cocher)}</div>`
    + associations();
}

V.lettrer = { t: 'Lettrage manuel', r: vueLettrage, menu: ['Comptabilité', 3], bord: true };
