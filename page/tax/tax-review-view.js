// The tax review workspace of the fiscal year: the year's tax file with the estimate it gives,
// the instalments, the payroll IR review, the review points, and the two simulators.

import { esc, fmt, dh, num, numSaisi, MONTANT_INVALIDE, NEGATIF } from '../frame/values.js';
import { exercice, save } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { act, modal, fld, readF, table, csv, telecharger, exportBtn, champNombre } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { LIENS } from '../frame/links.js';
import { tableauIR, outilIR2027 } from '../payroll/statements-view.js';
import { fiscal, calcIS, acomptes } from './corporate-tax.js';
import { controleFiscal, simRAS, modifierDossier } from './review.js';

const HORS_BAREME = 'Exercice hors barème 2026. Ne pas utiliser les estimations pour déclarer.';
const NOTE_EXO = 'Exonération de début d’exploitation sous conditions · 36 mois, dans la limite de 60 mois après constitution. '
  + 'En cas de fraction d’année, faire contrôler la base. Vérifier les trois exercices consécutifs sous le seuil de 100 M DH et les régimes dérogatoires.';
const NOTE_ESTIMATION = 'Contribution de solidarité estimée séparément, sous réserve d’assujettissement. Aucun paiement ni dépôt effectué.';
const REFERENCES = 'CGI 2026 · articles 11, 19, 59, 73 à 75, 99, 106, 108, 117, 144, 145, 167, 170 et 267 à 273. '
  + 'Les vérifications ne couvrent pas les régimes spéciaux, la régularisation annuelle complète de paie ou la liasse officielle. '
  + 'L’historique des pièces reste inchangé.';
const NOTE_RAS = 'Vérifier la date, le donneur d’ordre, la nature de la prestation, les seuils et l’attestation de régularité. Ne pas assimiler une retenue à un impayé.';

// Boxes of one row stay level when a label above one of them wraps.
const FORM = '<div class="form" style="align-items:end">';
const carte = (titre, contenu) => `<section class="card"><h3>${esc(titre)}</h3>${contenu}</section>`;
const bouton = (l, fn, cls = '') => `<button type="button"${cls ? ` class="${cls}"` : ''} data-a="${act(fn)}">${esc(l)}</button>`;
// Rates are written the French way: 1,5 %.
const taux = (x) => String(x).replace('.', ',');

// --- The tax file's fields --------------------------------------------------------------------

// An amount as typed: read in full; only the CM base's correction may be below zero; an emptied
// field keeps an empty text.
function changerMontant(y, el) {
  const x = readF(el.closest('label'))[el.name];
  exige(el.name === 'corr' || x >= 0, NEGATIF, el.name);
  modifierDossier(y, el.name, el.value.trim() === '' ? '' : x);
  save();
  route();
}

function changerCase(y, el) {
  modifierDossier(y, el.name, el.checked);
  save();
  route();
}

// A stored 0 shows as 0: an amount given as nothing differs from one never given.
const affiche = (v) => (typeof v === 'number' ? String(v) : '');

const montant = (y, p, cle, l) => `<label><span>${esc(l)}</span>`
  + `${champNombre(cle, affiche(p[cle]), ` data-f="fiscal-${esc(cle)}" data-c="${act((el) => changerMontant(y, el))}"`)}</label>`;

const coche = (y, p, cle, l) => `<label class="coche"><input type="checkbox" name="${esc(cle)}" data-f="fiscal-${esc(cle)}"`
  + ` data-c="${act((el) => changerCase(y, el))}"${p[cle] === true ? ' checked' : ''}> ${esc(l)}</label>`;

// --- The cards --------------------------------------------------------------------------------

function carteRetraitements(y, p) {
  return carte('Passage du résultat comptable au fiscal', FORM
    + montant(y, p, 'reint', 'Réintégrations') + montant(y, p, 'deduc', 'Déductions et reports admis')
    + montant(y, p, 'corr', 'Correction signée de la base CM') + montant(y, p, 'caN', 'CA taxable de l’année précédente')
    + '</div>'
    + coche(y, p, 'maintien', 'Maintien justifié du taux de 35 % après franchissement du seuil')
    + coche(y, p, 'exo', 'Exonération de CM sur tout l’exercice, justificatifs vérifiés')
    + `<p class="muted small">${esc(NOTE_EXO)}</p>`);
}

const COLS_ESTIMATION = [{ l: 'Rubrique', k: 'l' }, { l: 'Montant en DH', n: 1, f: (r) => fmt(r.m) }];

function lignesEstimation(est, p) {
  return [
    { l: 'Résultat fiscal avant arrondi', m: est.rf },
    { l: 'Base IS arrondie', m: est.assiette },
    { l: `IS calculé à ${taux(est.taux)} %`, m: est.is },
    { l: 'Base CM ajustée', m: est.baseCM },
    { l: 'Cotisation minimale', m: est.cm },
    { l: 'IS annuel avant imputation', m: est.du_ },
    { l: 'Acomptes versés', m: est.verse },
    { l: 'Retenues IS imputables', m: num(p.impute) },
    { l: est.solde < 0 ? 'Excédent à rapprocher' : 'Solde IS estimé', m: Math.abs(est.solde) },
    { l: `Solidarité hors IS · ${taux(est.css.taux)} %`, m: est.css.montant },
  ];
}

function carteEstimation(y, est, p) {
  const lignes = lignesEstimation(est, p);
  return carte('Estimation annuelle', table(COLS_ESTIMATION, lignes, { stack: false })
    + `<div class="bar">${exportBtn(`Estimation-IS-${y}`, () => lignes, COLS_ESTIMATION)}</div>`
    + `<p class="muted small">${esc(NOTE_ESTIMATION)}</p>`);
}

function carteAcomptes(y, p) {
  const echeances = table([
    { l: 'Avant fin du mois', k: 'mois' }, { l: 'Prévision', n: 1, f: (r) => dh(r.attendu) }, { l: 'Versé', n: 1, f: (r) => dh(r.paye) },
  ], acomptes(p), { empty: 'Renseignez la référence pour obtenir les échéances indicatives.' });
  return carte('Acomptes et retenues', FORM
    + montant(y, p, 'reference', 'IS de référence retenu pour les acomptes') + montant(y, p, 'impute', 'Retenues IS imputables justifiées')
    + '</div>'
    + coche(y, p, 'minimum', 'Cas du minimum légal de 3 000 DH en un versement')
    + `${FORM}${[1, 2, 3, 4].map((n) => montant(y, p, `a${n}`, `Acompte ${n} versé`)).join('')}</div>`
    + echeances);
}

const COLS_POINTS = [{ l: 'Domaine', k: 'part' }, { l: 'Pièce ou période', k: 'piece' }, { l: 'Point à vérifier', k: 'detail' }];

function carteRevue(y, p, points) {
  return carte(`Revue des pièces · ${points.length} point(s)`,
    coche(y, p, 'confirm', 'Régime, base CM et retraitements revus pour cet exercice')
    + coche(y, p, 'rasOk', 'Retenues et attestations rapprochées')
    + table(COLS_POINTS, points, { empty: 'Aucune alerte automatisée. Une revue humaine reste nécessaire.', bloc: 120 }));
}

const lien = (href, l) => `<a href="${esc(href)}" target="_blank" rel="noopener noreferrer">${esc(l)}</a>`;

const carteReferences = () => carte('Références et limites', `<p class="muted small">${esc(REFERENCES)}</p>`
  + `<p>${lien(LIENS.cgi2026, 'Consulter le CGI 2026')} · ${lien(LIENS.mesures2026, 'Mesures fiscales 2026')}</p>`);

// --- The withholding simulator ----------------------------------------------------------------

// Empty fields count as 0; a text that is no amount gets the amount message in place of the result.
function resultatRAS(ov) {
  const sortie = ov.querySelector('output');
  const lire = (n) => {
    const el = ov.querySelector(`[name="${n}"]`);
    const x = numSaisi(el.value);
    if (Number.isNaN(x)) el.setAttribute('aria-invalid', 'true');
    else el.removeAttribute('aria-invalid');
    return x;
  };
  const [ht, tva, tauxIS, tauxTVA] = ['ht', 'tva', 'tauxIS', 'tauxTVA'].map(lire);
  if ([ht, tva].some(Number.isNaN)) {
    sortie.textContent = MONTANT_INVALIDE;
    return;
  }
  const r = simRAS(ht, tva, tauxIS, tauxTVA);
  sortie.textContent = `IS retenu · ${dh(r.a)} | TVA retenue · ${dh(r.b)} | Net versé · ${dh(r.net)}`;
}

export function outilRAS() {
  const corps = '<p>Indiquez uniquement les taux confirmés pour cette opération. Pas de comptabilisation automatique.</p>'
    + '<div class="form">' + fld('Honoraires HT', 'ht', '0', 'number') + fld('TVA facturée', 'tva', '0', 'number')
    + fld('Retenue IS sur HT', 'tauxIS', 0, 'select', { opts: [[0, 'Aucune'], [5, '5 %']] })
    + fld('Retenue sur TVA', 'tauxTVA', 0, 'select', { opts: [[0, 'Aucune'], [75, '75 %'], [100, '100 %']] }) + '</div>'
    + '<div class="card"><output aria-live="polite"></output></div>'
    + `<p class="muted small">${esc(NOTE_RAS)}</p>`;
  const ov = modal('Simulation de retenues', corps, [{ l: 'Fermer' }], 'sm');
  ov.addEventListener('input', () => resultatRAS(ov));
  ov.addEventListener('change', () => resultatRAS(ov));
  resultatRAS(ov);
  return ov;
}

// --- The workspace ----------------------------------------------------------------------------

function vueFiscale() {
  const { y } = exercice();
  const p = fiscal(y);
  const est = calcIS(y, p.reint, p.deduc, p.exo);
  const points = controleFiscal(y);
  const boutons = bouton('Simuler l’IR 2027', outilIR2027) + bouton('Simuler les retenues', outilRAS) + bouton('Clôture et IS', () => go('cloture'))
    + bouton('Contrôles (CSV)', () => telecharger(`Revue-fiscale-${y}.csv`, csv(points, COLS_POINTS)), 's');
  return head(`Fiscalité Maroc · ${y}`, esc('Dossier préparatoire · société de droit commun · exercice civil'), boutons)
    + (y !== 2026 ? `<div class="card"><b>${esc(HORS_BAREME)}</b></div>` : '')
    + `<div class="grid2">${carteRetraitements(y, p)}${carteEstimation(y, est, p)}</div>`
    + carteAcomptes(y, p)
    + tableauIR(y)
    + carteRevue(y, p, points)
    + carteReferences();
}

V.fiscal = { t: 'Fiscalité Maroc', r: vueFiscale, menu: ['Comptabilité', 5], periode: () => String(exercice().y) };
