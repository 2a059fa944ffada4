// Running a user action: a refused step leaves the company's data as it was before the action.

import { S, ErreurSauvegarde } from './state.js';

// A precondition: the message is what the user reads.
export function exige(ok, msg) {
  if (!ok) throw new Error(msg);
}

const instantane = (id) => JSON.stringify({ soc: S.companies.find((c) => c.id === id), data: S.data[id] });

// Puts the company back as it was. Records are replaced only when something changed, so that
// a refusal before any change keeps the objects that open dialogs still hold.
function restaurer(id, avant) {
  const i = S.companies.findIndex((c) => c.id === id);
  if (i < 0 || instantane(id) === avant) return;
  const { soc, data } = JSON.parse(avant);
  S.companies[i] = soc;
  S.data[id] = data;
}

// Runs fn as one action, all or nothing. A failed save is not a refused step: the changes stay
// in memory so that the user can still export them.
export function toutOuRien(fn) {
  const id = S.cur;
  const avant = instantane(id);
  const annuler = (e) => {
    if (!(e instanceof ErreurSauvegarde)) restaurer(id, avant);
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
