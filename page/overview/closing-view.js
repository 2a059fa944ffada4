// The closing view: the corporate tax of the year with its adjustments and its entry, then the
// closing checklist and the closing of the year.

import { esc, fmt, dh, dfr, cents, NEGATIF } from '../frame/values.js';
import { SOC, exercice } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { act, ask, readF, corpsTable, tag, champNombre, couleurs } from '../frame/toolkit.js';
import { agir } from '../frame/forms.js';
import { V, head, go } from '../frame/shell.js';
import { fiscal, calcIS, passerIS } from '../tax/corporate-tax.js';
import { pointsCloture, ecriturePassee } from '../accounting/closing-points.js';
import {
  cloturer, exigeTermine, messageCloture, anneeAffectee, affectation, verifierAffectation, affecter, cleAffectation, AUCUN_RESULTAT,
} from './closing.js';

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
const changerMontant = agir((y, el) => {
  const x = readF(el.closest('label'))[el.name];
  exige(x >= 0, NEGATIF, el.name);
  Object.assign(fiscal(y), { [el.name]: el.value.trim() === '' ? '' : x, confirm: false });
});

const changerExo = agir((y, el) => {
  Object.assign(fiscal(y), { exo: el.checked, confirm: false });
});

const comptabiliserIS = agir(async (y) => {
  exige(y === 2026 && fiscal(y).confirm === true, NON_CONFIRME);
  const { du_ } = estimation(y);
  if (!(await ask(`Passer l'IS de ${dh(du_)} au 31/12/${y} (6701 contre 4453) ?`, 'Comptabiliser'))) return false;
  passerIS(y, du_);
}, 'IS comptabilisé.');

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
const cloturerExercice = agir(async (y) => {
  exigeTermine(y);
  const n = pointsCloture(y).filter((p) => !p.fait).length;
  const question = `${n ? `${n} point(s) restent à faire. ` : ''}Clôturer définitivement l'exercice ${y} ?`;
  if (!(await ask(question, 'Clôturer', true))) return false;
  return { y, resultat: cloturer(y) };
}, ({ y, resultat }) => messageCloture(y, resultat));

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

// --- The appropriation of the result -----------------------------------------------------------

const CHAMPS_AFFECTATION = [
  ['reserve', 'Réserve légale (1140)'], ['dividendes', 'Dividendes (4465)'], ['report', 'Report à nouveau (1161, 1169 si négatif)'],
];

// The amounts as typed are checked, each on its field, before the question; the answer posts them.
const comptabiliserAffectation = agir(async (y, el) => {
  const montants = readF(el.closest('section'));
  verifierAffectation(y, montants);
  const { reserve, dividendes, report } = montants;
  const question = `Passer l'affectation du résultat ${y} au 01/01/${y + 1} : réserve légale ${dh(reserve)}, `
    + `dividendes ${dh(dividendes)}, report à nouveau ${dh(report)} ?`;
  if (!(await ask(question, 'Comptabiliser'))) return false;
  affecter(y, montants);
  return y;
}, (y) => `Affectation du résultat ${y} comptabilisée.`);

function carteAffectation(y) {
  const a = affectation(y);
  const titre = `<h3>${esc(`Affectation du résultat ${y}`)}</h3>`;
  if (!cents(a.resultat)) return `<section class="card">${titre}<p class="muted">${esc(AUCUN_RESULTAT(y))}</p></section>`;
  const resultat = `${a.resultat > 0 ? 'Bénéfice' : 'Perte'} de ${dh(Math.abs(a.resultat))} en instance d'affectation (1181). `
    + `Capital ${dh(a.capital)} · réserve légale ${dh(a.reserveLegale)}, à porter jusqu'à ${dh(a.plafond)}.`
    + (a.pertesAnterieures ? ` Pertes antérieures en report : ${dh(a.pertesAnterieures)}.` : '');
  const note = `Proposition : 5 % du bénéfice diminué des pertes antérieures en réserve légale tant qu'elle n'atteint pas le dixième du capital, le reste en report à nouveau. `
    + `Arrêtez les montants décidés par l'assemblée : l'écriture est passée au 01/01/${y + 1} au journal des opérations diverses et remplace la précédente.`;
  const champs = CHAMPS_AFFECTATION.map(([n, l]) => `<label><span>${esc(l)}</span>${champNombre(n, a[n], ` data-f="aff-${n}"`)}</label>`).join('');
  return `<section class="card">${titre}<p>${esc(resultat)}</p>`
    + `<div class="form">${champs}</div>`
    + `<div class="bar"><button type="button" class="p" data-a="${act((el) => comptabiliserAffectation(y, el))}">`
    + `${ecriturePassee(cleAffectation(y)) ? 'Repasser' : 'Passer'} l'écriture d'affectation</button></div>`
    + `<p class="muted small">${esc(note)}</p></section>`;
}

function vueCloture() {
  const { y } = exercice();
  const { cloture } = SOC();
  const sousTitre = `Exercice ${y}${cloture ? ` · exercices clôturés jusqu'au ${dfr(cloture)}` : ''}`;
  const affectee = anneeAffectee();
  return head('Clôture et impôt sur les sociétés', esc(sousTitre))
    + `<div class="grid2">${carteIS(y)}${carteCloture(y)}</div>`
    + (affectee ? carteAffectation(affectee) : '');
}

V.cloture = { t: 'Clôture et IS', r: vueCloture, menu: ['Comptabilité', 12] };
