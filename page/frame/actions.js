// Running a user action: a refused step leaves the company's data as it was before the action.

import { S, ErreurSauvegarde, assurerInstantanes, restaurerDonnees } from './state.js';

// A precondition: the message is what the user reads. A refusal about one field names it
// (`champ`, the field's name in its form), so that the form can mark the field and focus it.
export function exige(ok, msg, champ) {
  if (ok) return;
  const e = new Error(msg);
  if (champ) e.champ = champ;
  throw e;
}

// Puts the company back as the last save left it (or tried to: a refused save keeps its
// changes). Records changed in place are new objects afterwards: whoever held one finds it
// again by its identifier.
function restaurer(id, societe) {
  const i = S.companies.findIndex((c) => c.id === id);
  if (i < 0) return;
  if (JSON.stringify(S.companies[i]) !== societe) S.companies[i] = JSON.parse(societe);
  restaurerDonnees(id);
}

// Runs fn as one action, all or nothing. Between two actions a dataset is what the last save
// wrote or tried to write, which the save kept as its snapshot: it costs nothing here. The
// company's record, small, is copied.
export function toutOuRien(fn) {
  assurerInstantanes();
  const id = S.cur;
  const societe = JSON.stringify(S.companies.find((c) => c.id === id));
  const annuler = (e) => {
    if (!(e instanceof ErreurSauvegarde)) restaurer(id, societe);
    throw e;
  };
  let r;
  try {
    r = fn();
  } catch (e) {
    annuler(e);
  }
  return r instanceof Promise ? r.catch(annuler) : r;
}
