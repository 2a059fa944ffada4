// The register of fixed assets for the fiscal year, the asset form with its plan, the year's
// depreciation run and the disposal dialog.

import { esc, fmt, dh, dfr, today, MONTANT_INVALIDE } from '../frame/values.js';
import { exercice, save } from '../frame/state.js';
import { act, modal, ask, toast, fld, readF, table, tag, exportBtn, dlist, fermerDialogues } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import {
  MODES_AMORTISSEMENT, DUREE_INVALIDE, PRIX_INVALIDE, immoNeuve, immoDe, amortissementDe, modeDe, plan, chiffresAnnee,
  immosDuRegistre, dotationsPassees, dotations, ceder, enregistrerImmo, supprimerImmo,
} from './assets.js';

const NOTE_DUREES = 'Durées usuelles : matériel informatique 5 ans, matériel de transport 5 ans, mobilier 10 ans, bâtiments 20 à 25 ans.';
const NOTE_ACHAT = "L'achat lui-même se saisit en facture fournisseur sur le compte 2xxx : sa TVA va en 34551.";
const NOTE_CESSION = "Varnok Compta passe la dotation jusqu'au mois de sortie, sort le bien de l'actif (6513 et amortissements) "
  + "et constate le prix en 7513 contre 3481. Le règlement s'encaisse ensuite en banque.";

const cedeeLe = (im) => `Cédée le ${dfr(im.cession.date)}`;
const duree = (im) => `${String(im.duree).replace('.', ',')} ans`;

function tablePlan(im) {
  const lignes = plan(im);
  if (!lignes.length) return '';
  return "<h3>Plan d'amortissement</h3>" + table([
    { l: 'Exercice', k: 'y' }, { l: 'Dotation', n: 1, f: (r) => fmt(r.a) }, { l: 'Cumul', n: 1, f: (r) => fmt(r.cum) },
    { l: 'Valeur nette', n: 1, f: (r) => fmt(r.vna) },
  ], lignes, { stack: false, cls: 'amort' });
}

// While the depreciation account still holds the one derived from the asset account, it
// follows that account as it is typed; an account typed by the user stays.
function suivreCompte(ov) {
  const c = ov.querySelector('[name=c]');
  const ca = ov.querySelector('[name=ca]');
  let derive = amortissementDe(c.value);
  c.addEventListener('input', () => {
    if (ca.value === derive) ca.value = amortissementDe(c.value);
    derive = amortissementDe(c.value);
  });
}

export function editImmo(im) {
  const v = im ?? immoNeuve();
  const nombre = (l, n, refus) => fld(l, n, v[n], 'number', { refus });
  const corps = '<div class="form">'
    + fld('Désignation', 'nom', v.nom, 'text', { w: true })
    + fld("Compte d'immobilisation", 'c', v.c, 'text', { list: 'dl-c' })
    + fld("Compte d'amortissement", 'ca', v.ca, 'text', { list: 'dl-c' })
    + fld("Date d'acquisition", 'date', v.date, 'date')
    + nombre("Valeur d'origine HT", 'val', MONTANT_INVALIDE)
    + nombre('Durée (années)', 'duree', DUREE_INVALIDE)
    + fld("Mode d'amortissement", 'mode', modeDe(v), 'select', { opts: MODES_AMORTISSEMENT })
    + `</div>${dlist()}`
    + (im?.cession ? `<p>${tag(`${cedeeLe(im)} pour ${dh(im.cession.prix)}`)}</p>` : '')
    + (im ? tablePlan(im) : '')
    + `<p class="muted small">${esc(NOTE_ACHAT)}</p>`;
  const boutons = [
    { l: 'Annuler' },
    { l: 'Enregistrer', p: true, f: (ov) => { enregistrerImmo(im, readF(ov.querySelector('.form'))); save(); route(); } },
  ];
  if (im && !im.cession) boutons.unshift({ l: 'Céder ou sortir', f: () => { fermerDialogues(); cession(immoDe(im)); } });
  if (im) {
    boutons.unshift({
      l: 'Supprimer', d: true, f: async () => {
        const question = im.cession ? "Supprimer cette immobilisation et l'écriture de sa cession ?" : 'Supprimer cette immobilisation ?';
        if (!(await ask(question, 'Supprimer', true))) return false;
        supprimerImmo(im);
        save();
        route();
      },
    });
  }
  suivreCompte(modal(im ? im.nom : 'Nouvelle immobilisation', corps, boutons));
}

const messageCession = ({ vna, gain }) => `Cession passée. Valeur nette ${dh(vna)}, ${gain >= 0 ? 'plus-value ' : 'moins-value '}${dh(Math.abs(gain))}`;

export function cession(im) {
  const corps = '<div class="form">'
    // One field a line: beside the date, the price's long label would push its field down.
    + fld('Date de cession ou de sortie', 'date', today(), 'date', { w: true })
    + fld('Prix de cession HT (0 si mise au rebut)', 'prix', 0, 'number', { refus: PRIX_INVALIDE, w: true })
    + `</div><p class="muted small">${esc(NOTE_CESSION)}</p>`;
  modal(`Céder « ${im.nom} »`, corps, [
    { l: 'Annuler' },
    {
      l: 'Comptabiliser', p: true, f: async (ov) => {
        if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
        const { date, prix } = readF(ov);
        const resultat = ceder(im, date, prix);
        save();
        toast(messageCession(resultat));
        route();
      },
    },
  ], 'sm');
}

function passerDotations(y) {
  const n = dotations(y);
  save();
  toast(`${n} dotation(s) passée(s) au 31/12/${y}`);
  route();
}

const lignesRegistre = (y) => immosDuRegistre(y).map((im) => ({ im, ...chiffresAnnee(im, y) }));
const somme = (rows, f) => rows.reduce((s, r) => s + f(r), 0);

function vueImmobilisations() {
  const { y } = exercice();
  const rows = lignesRegistre(y);
  const csv = [
    { l: 'Désignation', f: (r) => r.im.nom }, { l: 'Compte', f: (r) => r.im.c }, { l: 'Acquisition', f: (r) => r.im.date },
    { l: 'Valeur', x: (r) => r.im.val }, { l: 'Durée', x: (r) => r.im.duree }, { l: `Dotation ${y}`, x: (r) => r.dot },
    { l: 'Cumul', x: (r) => r.cum }, { l: 'VNA', x: (r) => r.vna },
  ];
  const boutons = `<button type="button" class="p" data-a="${act(() => editImmo())}">Nouvelle immobilisation</button>`
    + `<button type="button" data-a="${act(() => passerDotations(y))}">${dotationsPassees(y) ? 'Repasser' : 'Passer'} les dotations ${esc(y)}</button>`
    + exportBtn('Immobilisations', () => lignesRegistre(exercice().y), csv);
  const designation = (r) => esc(r.im.nom) + (r.im.cession ? ` ${tag(cedeeLe(r.im))}` : '');
  const foot = ['Total', '', '', '', fmt(somme(rows, (r) => r.im.val)), '', fmt(somme(rows, (r) => r.dot)), fmt(somme(rows, (r) => r.cum)),
    fmt(somme(rows, (r) => r.vna))];
  return head('Immobilisations', "Linéaire ou dégressif, prorata au mois d'acquisition, cessions", boutons)
    + table([
      { l: 'Désignation', h: designation }, { l: 'Mode', f: (r) => modeDe(r.im) }, { l: 'Compte', f: (r) => r.im.c },
      { l: 'Acquisition', f: (r) => dfr(r.im.date) }, { l: "Valeur d'origine", n: 1, f: (r) => fmt(r.im.val) },
      { l: 'Durée', h: (r) => `<span class="nw">${esc(duree(r.im))}</span>` }, { l: `Dotation ${y}`, n: 1, f: (r) => fmt(r.dot) },
      { l: 'Amortissements cumulés', n: 1, f: (r) => fmt(r.cum) }, { l: 'Valeur nette', n: 1, f: (r) => fmt(r.vna) },
    ], rows, { click: (r) => editImmo(r.im), foot, cls: 'immos', empty: 'Aucune immobilisation pour le moment.' })
    + `<p class="muted small">${esc(NOTE_DUREES)}</p>`;
}

V.immobilisations = { t: 'Immobilisations', r: vueImmobilisations, menu: ['Gestion', 1] };
