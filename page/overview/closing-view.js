// The closing view: the corporate tax of the year with its adjustments and its entry, then the
// closing checklist and the closing of the year.

import { esc, fmt, dh, dfr, NEGATIF } from '../frame/values.js';
import { SOC, exercice, save } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { act, ask, toast, readF, corpsTable, tag, champNombre, couleurs } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { fiscal, calcIS, passerIS } from '../tax/corporate-tax.js';
import { pointsCloture, ecriturePassee } from '../accounting/closing-points.js';
import { cloturer, exigeTermine, messageCloture } from './closing.js';

export const NON_CONFIRME = 'Confirmez le régime ordinaire 2026 et les bases dans Fiscalité Maroc avant comptabilisation.';
const EXO = 'Exonération de CM justifiée pour tout l’exercice';

// A point of the checklist still to do shows in amber.
couleurs({ 'À faire': 'a' });

const estimation = (y) => {
  const p = fiscal(y);
  return calcIS(y, p.reint, p.deduc, p.exo);
};

// A view not yet part of the page is offered nowhere, as in the menu.
const vueOuverte = (k) => Boolean(k) && Object.hasOwn(V, k);

// --- The corporate tax ------------------------------------------------------------------------

// An add-back or a deduction as typed: read in full, never below zero; an emptied field keeps
// an empty text. Any change of the bases asks for them to be confirmed again.
function changerMontant(y, el) {
  const x = readF(el.closest('label'))[el.name];
  exige(x >= 0, NEGATIF, el.name);
  Object.assign(fiscal(y), { [el.name]: el.value.trim() === '' ? '' : x, confirm: false });
  save();
  route();
}

function changerExo(y, el) {
  Object.assign(fiscal(y), { exo: el.checked, confirm: false });
  save();
  route();
}

async function comptabiliserIS(y) {
  exige(y === 2026 && fiscal(y).confirm === true, NON_CONFIRME);
  const { du_ } = estimation(y);
  if (!(await ask(`Passer l'IS de ${dh(du_)} au 31/12/${y} (6701 contre 4453) ?`, 'Comptabiliser'))) return;
  passerIS(y, du_);
  save();
  toast('IS comptabilisé.');
  route();
}

const champ = (y, n, l, v) => `<label><span>${esc(l)}</span>`
  + `${champNombre(n, v, ` data-f="is-${esc(n)}" data-c="${act((el) => changerMontant(y, el))}"`)}</label>`;

function tableIS(est) {
  const ligne = (l, x) => `<tr><td>${esc(l)}</td><td class="n">${esc(fmt(x))}</td></tr>`;
  return corpsTable('', [
    ligne('Résultat comptable avant IS', est.avant),
    ligne('Résultat fiscal', est.rf),
    ligne(`IS au taux de ${est.taux} %`, est.is),
    ligne(`CM · base ${fmt(est.baseCM)} · plancher hors exonération`, est.cm),
  ], { stack: false, pied: `<tfoot><tr><td>IS estimé avant acomptes</td><td class="n">${esc(dh(est.du_))}</td></tr></tfoot>` });
}

function carteIS(y) {
  const p = fiscal(y);
  const est = estimation(y);
  const lien = vueOuverte('fiscal') ? ' <a href="#fiscal">Revoir les paramètres et acomptes</a>' : '';
  return `<section class="card"><h3>${esc(`Impôt sur les sociétés ${y}`)}</h3>`
    + '<div class="form">'
    + champ(y, 'reint', 'Réintégrations fiscales', p.reint)
    + champ(y, 'deduc', 'Déductions fiscales', p.deduc)
    + '</div>'
    + `<label class="coche"><input type="checkbox" data-f="is-exo" data-c="${act((el) => changerExo(y, el))}"${p.exo === true ? ' checked' : ''}>`
    + ` ${esc(EXO)}</label>`
    + tableIS(est)
    + `<div class="bar"><button type="button" class="p" data-a="${act(() => comptabiliserIS(y))}">`
    + `${ecriturePassee(`is:${y}`) ? 'Repasser' : 'Passer'} l'écriture d'IS</button></div>`
    + `<p class="muted small">${esc(`Régime ordinaire 2026 uniquement. Base CM à rapprocher des produits éligibles. Solidarité estimée séparément · ${dh(est.css.montant)}. Solde IS après imputations · ${dh(est.solde)}.`)}${lien}</p>`
    + '</section>';
}

// --- The closing ------------------------------------------------------------------------------

// A year not yet over is refused before the question: no answer could let it be closed.
async function cloturerExercice(y) {
  exigeTermine(y);
  const n = pointsCloture(y).filter((p) => !p.fait).length;
  const question = `${n ? `${n} point(s) restent à faire. ` : ''}Clôturer définitivement l'exercice ${y} ?`;
  if (!(await ask(question, 'Clôturer', true))) return;
  const resultat = cloturer(y);
  save();
  toast(messageCloture(y, resultat));
  route();
}

function ligneCheck(p) {
  const etat = tag(p.fait ? 'Fait' : 'À faire');
  const ouvrir = !p.fait && vueOuverte(p.vue) ? `<button type="button" class="s" data-a="${act(() => go(p.vue))}">Ouvrir</button>` : '';
  return `<tr><td>${esc(p.l)}</td><td>${etat}</td><td class="n">${ouvrir}</td></tr>`;
}

function carteCloture(y) {
  const texte = `La clôture solde les comptes de charges et de produits dans le résultat (1191 ou 1199), crée les à-nouveaux au 01/01/${y + 1} `
    + `avec le résultat en 1181 (en instance d'affectation), puis verrouille ${y} : plus aucune écriture ne peut y être ajoutée ni modifiée.`;
  return `<section class="card"><h3>${esc(`Clôturer l'exercice ${y}`)}</h3>`
    + corpsTable('', pointsCloture(y).map(ligneCheck), { stack: false, cls: 'points' })
    + `<p class="muted small">${esc(texte)}</p>`
    + `<div class="bar"><button type="button" class="d" data-a="${act(() => cloturerExercice(y))}">${esc(`Clôturer l'exercice ${y}`)}</button></div>`
    + '</section>';
}

function vueCloture() {
  const { y } = exercice();
  const { cloture } = SOC();
  const sousTitre = `Exercice ${y}${cloture ? ` · exercices clôturés jusqu'au ${dfr(cloture)}` : ''}`;
  return head('Clôture et impôt sur les sociétés', esc(sousTitre))
    + `<div class="grid2">${carteIS(y)}${carteCloture(y)}</div>`;
}

V.cloture = { t: 'Clôture et IS', r: vueCloture, menu: ['Comptabilité', 12] };
