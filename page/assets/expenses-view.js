// The list of expense claims, the claim form and the reimbursement dialog.

import { esc, fmt, dfr, ordreTexte } from '../frame/values.js';
import { act, fld, readF, table, tag, exportBtn, couleurs, champNombre } from '../frame/toolkit.js';
import { agir, fiche, dateEtCompte } from '../frame/forms.js';
import { V, head } from '../frame/shell.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import {
  CATF, BROUILLON, VALIDEE, NOTE_FIGEE, TVA_NON_DEDUCTIBLE, categorieDeductible, fraisNeuf, notesDeFrais, noteDe, nomSalarie, enregistrerFrais, validerFrais, rembourserFrais, supprimerFrais,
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
    + `<label><span>dont TVA récupérable</span>${champNombre('tva', v.tva, ' aria-describedby="frais-tva-note"')}</label>`
    + `<p id="frais-tva-note" class="w muted small"${categorieDeductible(v.cat) ? ' hidden' : ''}>${esc(TVA_NON_DEDUCTIBLE)}</p>`
    // The picker has no name: readF leaves it out, and only the chosen file's name is kept.
    + '<label class="w"><span>Justificatif</span><input type="file" accept="image/*,application/pdf,.pdf"></label>'
    + '</div>'
    + (v.justif ? `<p class="muted small">${esc(`Justificatif : ${v.justif}`)}</p>` : '')
    + (v.etat && v.etat !== BROUILLON ? validee : '');
}

export function editFrais(n) {
  const ov = fiche(n ? 'Note de frais' : 'Nouvelle note de frais', champs(n ?? fraisNeuf()), {
    enregistrer: async (o) => {
      if (!(await dateAcceptee(o.querySelector('[name=date]'), { avant: n?.date }))) return false;
      const justif = o.querySelector('input[type=file]').files?.[0]?.name;
      enregistrerFrais(n, readF(o.querySelector('.form')), justif);
    },
    supprimer: n && (() => { supprimerFrais(n); }),
    question: n?.etat === BROUILLON ? 'Supprimer cette note de frais ?' : 'Supprimer cette note de frais et ses écritures ?',
  });
  // The note on the VAT follows the category as it is chosen, before anything is saved.
  const cat = ov.querySelector('[name=cat]');
  cat.addEventListener('change', () => { ov.querySelector('#frais-tva-note').hidden = categorieDeductible(cat.value); });
  if (!n || n.etat === BROUILLON) return;
  for (const k of FIGES) ov.querySelector(`[name=${k}]`).disabled = true;
  // The dialog gave the focus to the date, now disabled: the keys go to the first open field.
  ov.querySelector('[name=sid]').focus();
}

export function rembourser(n) {
  // One field a line: the account's name and number stay whole.
  dateEtCompte('Rembourser la note', { comptes: optsTreso(), large: true, op: ({ date, b }) => { rembourserFrais(n, date, b); } });
}

const valider = agir((n) => { validerFrais(n); });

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
