// How a view runs what the user asks for: one action, all or nothing, saved, said and drawn
// again; the dialog of a record; the dialog of a payment on a date from a treasury account.

import { today } from './values.js';
import { save } from './state.js';
import { toutOuRien } from './actions.js';
import { modal, ask, fld, readF, toast, redessinerVue } from './toolkit.js';

// The handler that runs `op` as one action: once it is done, the whole state is saved, the
// toast says `message` (a text, or a function of what `op` gave) and `puis` draws what follows
// (the view again, by default). An `op` that answers false was cancelled: nothing is saved
// and false goes back, which keeps a dialog open. A refusal puts the company back as the last
// save left it and goes on to the caller: the page's listeners and the dialogs show it and
// mark its field.
export function agir(op, message, puis = redessinerVue) {
  const fin = (r) => {
    if (r === false) return false;
    save();
    const texte = typeof message === 'function' ? message(r) : message;
    if (texte) toast(texte);
    return puis(r);
  };
  return (...args) => toutOuRien(() => {
    const r = op(...args);
    return r instanceof Promise ? r.then(fin) : fin(r);
  });
}

// The question before a deletion is asked once the button is pressed: working it out may refuse
// first what no answer could allow.
const confirmer = (op, question) => (ov) => {
  const texte = typeof question === 'function' ? question() : question;
  if (!texte) return op(ov);
  return ask(texte, 'Supprimer', true).then((oui) => (oui ? op(ov) : false));
};

// The buttons of a record's dialog, left to right: the dialog's own tools, "Supprimer" when the
// record may be deleted, the other actions on the record, "Annuler", then the primary button.
export function boutonsFiche({ enregistrer, libelle = 'Enregistrer', message, puis, supprimer, question, outils = [], autres = [] }) {
  return [
    ...outils,
    ...(supprimer ? [{ l: 'Supprimer', d: true, f: agir(confirmer(supprimer, question)) }] : []),
    ...autres,
    { l: 'Annuler' },
    { l: libelle, p: true, f: agir(enregistrer, message, puis) },
  ];
}

// The dialog of a record: its fields (`corps`, markup), the actions of `boutonsFiche`, each
// run by `agir` with the dialog's element. Gives the dialog's element.
export const fiche = (titre, corps, o) => modal(titre, corps, boutonsFiche(o), o.taille ?? '');

// How a typed date is accepted before it is recorded: the books register their check, which
// refuses a year they cannot hold on its field and confirms a date outside the fiscal year.
let accepterDate = async () => true;
export function controleDate(fn) {
  accepterDate = fn;
}

// The dialog of a payment or a transfer made on a date from a treasury account: `comptes`, the
// accounts' options (the first is chosen), named `libelle`; `champs`, the fields between the
// date and the account; `note`, markup under them; `large`, one field a line. Once its date is
// accepted, `op` gets the fields read.
export function dateEtCompte(titre, { comptes, op, message, libelle = 'Compte', champs = '', note = '', large = false }) {
  const w = large ? { w: true } : {};
  const corps = '<div class="form">' + fld('Date', 'date', today(), 'date', w) + champs
    + fld(libelle, 'b', comptes[0]?.[0], 'select', { opts: comptes, ...w }) + '</div>' + note;
  const enregistrer = async (ov) => {
    if (!(await accepterDate(ov.querySelector('[name=date]')))) return false;
    return op(readF(ov));
  };
  return fiche(titre, corps, { enregistrer, message, taille: 'sm' });
}
