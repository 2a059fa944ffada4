// The view "Rapprochement bancaire": a treasury account's statement beside its unpointed entries,
// the statement import dialog and the manual pointing dialog.

import { esc, fmt, dfr, ordreTexte } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import {
  act, modal, fld, readF, table, corpsTable, toast, pill, options, dlist, champNombre, fermerDialogues,
} from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { exige } from '../frame/actions.js';
import { tresoCompte } from './banks.js';
import { rapprochement, pointerAuto, candidats, pointerManuel, creerEtPointer, depointer, soldeInitial } from './reconciliation.js';
import { importerReleve, messageImport, decoderFichier, TAILLE_MAX, TROP_VOLUMINEUX } from './statement-import.js';
import { optsTreso } from './banks-view.js';

const NON_POINTEES = 60;
const SOLDE_ILLISIBLE = 'Solde initial illisible : saisissez un nombre, par exemple 1 250,50 ou -300.';

// Long work first lets the browser paint what says it has started.
const apresAffichage = () => new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));

const COLONNES = [
  { l: 'Date', f: (l) => dfr(l.date) }, { l: 'Libellé', k: 'lib' }, { l: 'Montant', n: 1, f: (l) => fmt(l.m) },
];

// `ecritures` and `releve`: the account's entry lines and statement lines.
export function pointer(r, ecritures, releve) {
  const choisir = (l) => {
    pointerManuel(r, l);
    save();
    fermerDialogues();
    route();
  };
  const liste = candidats(r, ecritures, releve);
  modal(`Pointer : ${r.lib} (${fmt(r.m)})`,
    (liste.length ? '<p class="muted small">Cliquez sur l’écriture qui correspond.</p>' : '')
    + table(COLONNES, liste, { empty: 'Aucune écriture disponible.', click: choisir })
    + `<h3 class="ou">Ou créer l'écriture</h3><div class="form">`
    + fld('Compte de contrepartie', 'cp', r.m < 0 ? '6147' : '7381', 'text', { list: 'dl-c' }) + `</div>${dlist()}`,
  [{ l: 'Annuler' }, {
    l: "Créer l'écriture et pointer", p: true, f: (ov) => {
      creerEtPointer(r, readF(ov).cp);
      save();
      route();
    },
  }], 'sm');
}

const EXPLICATION = '<p class="muted">Format CSV : <b>date ; libellé ; montant</b>, ou <b>débit ; crédit</b> en deux colonnes. '
  + 'Pour éviter les doublons, ajoutez une colonne <b>identifiant bancaire</b> avec l’en-tête complet. Les identifiants sont '
  + 'propres à chaque compte. Sans identifiant, une ligne déjà au relevé (même date, libellé et montant) n’est pas reprise, '
  + 'autant de fois qu’elle y figure déjà. Un montant négatif représente un débit.</p>';

// A file of more than three bytes a character allowed is too long whatever it holds: it is
// refused before it is read. Its bytes are read as they are, so that a file that is not UTF-8
// is told apart and read in the encoding it was saved in.
async function texteFichier(fichier) {
  exige(fichier.size <= 3 * TAILLE_MAX, TROP_VOLUMINEUX);
  let octets;
  try {
    octets = await fichier.arrayBuffer();
  } catch {
    throw new Error('Fichier illisible.');
  }
  return decoderFichier(octets);
}

async function importer(ov, b) {
  const attente = ov.querySelector('[data-attente]');
  attente.textContent = 'Import en cours…';
  try {
    await apresAffichage();
    const fichier = ov.querySelector('input[type=file]').files?.[0];
    const { texte, encodage } = fichier ? await texteFichier(fichier) : { texte: ov.querySelector('textarea').value };
    const lu = importerReleve(b, texte, encodage);
    if (lu.add.length) save();
    toast(messageImport(lu));
    route();
  } finally {
    attente.textContent = '';
  }
}

export function importReleve(b) {
  modal('Importer un relevé', `<p>${esc(b.nom)} (${esc(b.c)})</p>${EXPLICATION}<div class="form">`
    + '<label class="w"><span>Fichier du relevé</span><input type="file" accept=".csv,.txt"></label>'
    + '<label class="w"><span>Ou texte du relevé</span><textarea class="mono" placeholder="date;libellé;montant;identifiant bancaire"></textarea></label>'
    + '</div><p class="muted" role="status" data-attente></p>',
  [{ l: 'Annuler' }, { l: 'Importer', p: true, f: (ov) => importer(ov, b) }]);
}

async function automatique(el, b) {
  el.disabled = true;
  toast('Pointage en cours…');
  await apresAffichage();
  const n = pointerAuto(b);
  save();
  toast(`${n} ligne(s) pointée(s). Les cas ambigus restent à vérifier.`);
  route();
}

const tuile = (titre, valeur, cls = '') => `<div class="kpi${cls}"><span>${esc(titre)}</span><b>${valeur}</b></div>`;
const montantDH = (x) => `<span class="nw">${esc(fmt(x))}</span> DH`;

function barre(b) {
  const choix = act((el) => {
    S.prefs.rB = el.value;
    save();
    route();
  });
  const solde = act((el) => {
    S.prefs['rS' + b.id] = readF(el.closest('label')).rS;
    save();
    route();
  });
  return `<div class="bar"><select aria-label="Compte de trésorerie" data-f="rB" data-c="${choix}">${options(optsTreso(), b.id)}</select>`
    + `<label>Solde initial du relevé ${champNombre('rS', soldeInitial(b), ` placeholder="0,00" data-f="rS" data-c="${solde}"`, SOLDE_ILLISIBLE)}</label></div>`;
}

// Long statements are drawn in blocks the browser lays out only when they come into view.
const COLS_RELEVE = '<colgroup><col style="width:7em"><col><col style="width:7.5em"><col style="width:8.5em"></colgroup>';
const ENTETE_RELEVE = '<tr><th>Date</th><th>Libellé</th><th class="n">Montant</th><th></th></tr>';

function carteReleve(etat) {
  const { releve, ecritures, proches } = etat;
  if (!releve.length) return '<div class="empty">Importez un relevé pour commencer.</div>';
  const ouvrir = act((el) => pointer(releve[el.dataset.i], ecritures, releve));
  const defaire = act((el) => {
    depointer(releve[el.dataset.i]);
    save();
    route();
  });
  const action = (r, i) => {
    if (r.pt) return `${pill('pointée')} <button type="button" class="s" data-a="${defaire}" data-i="${i}">Dépointer</button>`;
    const n = proches(r.m, r.date).length;
    return `<button type="button" class="s" data-a="${ouvrir}" data-i="${i}">${n > 1 ? `Comparer (${n})` : 'Pointer'}</button>`;
  };
  const lignes = releve.map((r, i) => `<tr><td>${esc(dfr(r.date))}</td><td>${esc(r.lib)}</td>`
    + `<td class="n">${esc(fmt(r.m))}</td><td class="pt">${action(r, i)}</td></tr>`);
  return corpsTable(ENTETE_RELEVE, lignes, { bloc: 150, differer: 4, colgroup: COLS_RELEVE, cls: 'rel' });
}

// The most recent first; lines of one day, the latest posted first.
const recentes = (lignes) => lignes.map((l, i) => ({ l, i }))
  .sort((a, b) => ordreTexte(b.l.date, a.l.date) || b.i - a.i).slice(0, NON_POINTEES).map((x) => x.l);

// A company may hold no treasury account at all (an older backup kept none): nothing to point.
const SANS_COMPTE = 'Aucun compte de trésorerie : créez-en un dans « Banques et caisse ».';

function vueRapprochement() {
  const b = tresoCompte(S.prefs.rB);
  if (!b) return head('Rapprochement bancaire', 'Pointez le relevé de la banque avec vos écritures') + `<div class="empty">${esc(SANS_COMPTE)}</div>`;
  const etat = rapprochement(b);
  const { libresR, libresE } = etat;
  const fini = !libresR.length && !libresE.length;
  return head('Rapprochement bancaire', 'Pointez le relevé de la banque avec vos écritures',
    `<button type="button" data-a="${act(() => importReleve(b))}">Importer un relevé (CSV)</button>`
    + `<button type="button" class="p" data-a="${act((el) => automatique(el, b))}">Pointer automatiquement</button>`)
    + barre(b)
    + '<div class="kpis trois">' + tuile('Solde du relevé importé', montantDH(etat.soldeReleve)) + tuile('Solde comptable', montantDH(etat.soldeComptable))
    + tuile('Restant à pointer', esc(`${libresR.length} relevé · ${libresE.length} compta`), fini ? ' big' : '') + '</div>'
    + '<div class="rappro">'
    + `<div class="card"><h3>Lignes du relevé</h3>${carteReleve(etat)}</div>`
    + '<div class="card"><h3>Écritures non pointées</h3>'
    + table(COLONNES, recentes(libresE), { empty: 'Tout est pointé.' })
    + (libresR.length ? '<p class="muted small">Une ligne du relevé sans écriture (frais, agios) : utilisez <span class="nw">« Créer l\'écriture »</span> dans Pointer.</p>' : '')
    + '</div></div>';
}

V.rapprochement = { t: 'Rapprochement bancaire', r: vueRapprochement, menu: ['Trésorerie', 2] };
