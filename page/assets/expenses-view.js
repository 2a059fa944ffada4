// The list of expense claims, the claim form and the reimbursement dialog.

import { esc, fmt, dfr, today, ordreTexte } from '../frame/values.js';
import { save } from '../frame/state.js';
import { act, modal, ask, fld, readF, table, tag, exportBtn, couleurs } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import {
  CATF, BROUILLON, VALIDEE, NOTE_FIGEE, fraisNeuf, notesDeFrais, noteDe, nomSalarie, enregistrerFrais, validerFrais, rembourserFrais, supprimerFrais,
} from './expenses.js';
import { optsSal } from '../payroll/employees-view.js';
import { optsTreso } from '../treasury/banks-view.js';

// A claim still in draft shows in grey.
couleurs({ [BROUILLON]: 'g' });

// What the books hold of a validated claim is shown but not offered for change.
const FIGES = ['date', 'cat', 'ttc', 'tva'];

// The locked fields are said, since a disabled text field looks much like another.
const validee = `<p class="muted small">${esc(NOTE_FIGEE)}</p>`;

function champs(v) {
  return '<div class="form">'
    + fld('Date', 'date', v.date, 'date')
    + fld('Salarié', 'sid', v.sid, 'select', { opts: optsSal() })
    + fld('Catégorie', 'cat', v.cat, 'select', { opts: CATF.map((x) => x.l) })
    + fld('Description', 'des', v.des, 'text', { w: true })
    + fld('Montant TTC', 'ttc', v.ttc, 'number')
    + fld('dont TVA récupérable', 'tva', v.tva, 'number')
    // The picker has no name: readF leaves it out, and only the chosen file's name is kept.
    + '<label class="w"><span>Justificatif</span><input type="file" accept="image/*,application/pdf,.pdf"></label>'
    + '</div>'
    + (v.justif ? `<p class="muted small">${esc(`Justificatif : ${v.justif}`)}</p>` : '')
    + (v.etat && v.etat !== BROUILLON ? validee : '');
}

async function supprimer(n) {
  const question = n.etat === BROUILLON ? 'Supprimer cette note de frais ?' : 'Supprimer cette note de frais et ses écritures ?';
  if (!(await ask(question, 'Supprimer', true))) return false;
  supprimerFrais(n);
  save();
  route();
}

export function editFrais(n) {
  const boutons = [
    { l: 'Annuler' },
    {
      l: 'Enregistrer', p: true, f: async (ov) => {
        if (!(await dateAcceptee(ov.querySelector('[name=date]'), { avant: n?.date }))) return false;
        const justif = ov.querySelector('input[type=file]').files?.[0]?.name;
        enregistrerFrais(n, readF(ov.querySelector('.form')), justif);
        save();
        route();
      },
    },
  ];
  if (n) boutons.unshift({ l: 'Supprimer', d: true, f: () => supprimer(n) });
  const ov = modal(n ? 'Note de frais' : 'Nouvelle note de frais', champs(n ?? fraisNeuf()), boutons);
  if (!n || n.etat === BROUILLON) return;
  for (const k of FIGES) ov.querySelector(`[name=${k}]`).disabled = true;
  // The dialog gave the focus to the date, now disabled: the keys go to the first open field.
  ov.querySelector('[name=sid]').focus();
}

export function rembourser(n) {
  const comptes = optsTreso();
  modal('Rembourser la note', '<div class="form">'
    // One field a line: the account's name and number stay whole.
    + fld('Date', 'date', today(), 'date', { w: true }) + fld('Compte', 'b', comptes[0]?.[0], 'select', { opts: comptes, w: true }) + '</div>', [
    { l: 'Annuler' },
    {
      l: 'Enregistrer', p: true, f: async (ov) => {
        if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
        const { date, b } = readF(ov);
        rembourserFrais(n, date, b);
        save();
        route();
      },
    },
  ], 'sm');
}

function valider(n) {
  validerFrais(n);
  save();
  route();
}

const bouton = (l, cls, f) => `<button type="button" class="${cls}" data-a="${act(f)}">${esc(l)}</button>`;

function action(n) {
  if (n.etat === BROUILLON) return bouton('Valider', 's p', () => valider(noteDe(n)));
  if (n.etat === VALIDEE) return bouton('Rembourser', 's', () => rembourser(noteDe(n)));
  return '';
}

const parDate = () => [...notesDeFrais()].sort((a, b) => ordreTexte(b.date, a.date));

const CSV = [
  { l: 'Date', k: 'date' }, { l: 'Salarié', f: (n) => nomSalarie(n.sid) }, { l: 'Catégorie', k: 'cat' }, { l: 'Description', k: 'des' },
  { l: 'TTC', x: (n) => n.ttc }, { l: 'TVA', x: (n) => n.tva }, { l: 'État', k: 'etat' },
];

function vueFrais() {
  const boutons = `<button type="button" class="p" data-a="${act(() => editFrais())}">Nouvelle note</button>`
    + exportBtn('Notes de frais', parDate, CSV);
  return head('Notes de frais', 'Saisie, validation (écriture) et remboursement', boutons)
    + table([
      { l: 'Date', f: (n) => dfr(n.date) }, { l: 'Salarié', f: (n) => nomSalarie(n.sid) }, { l: 'Catégorie', k: 'cat' },
      { l: 'Description', k: 'des' }, { l: 'TTC', n: 1, f: (n) => fmt(n.ttc) }, { l: 'État', h: (n) => tag(n.etat) },
      { l: '', h: action },
    ], parDate(), { click: (n) => editFrais(noteDe(n)), cls: 'frais', empty: 'Aucune note de frais pour le moment.' });
}

V.frais = { t: 'Notes de frais', r: vueFrais, menu: ['Gestion', 2] };
