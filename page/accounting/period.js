// The date range a view shows: the stored bounds, each defaulting to the current fiscal year's.

import { dfr } from '../frame/values.js';
import { S, exercice } from '../frame/state.js';

export function periode(key) {
  const p = S.prefs[key] ?? {};
  const ex = exercice();
  return { du: p.du || ex.du, au: p.au || ex.au };
}

// The period in words, as printed pages and messages name it.
export function periodeTexte(key) {
  const { du, au } = periode(key);
  return `du ${dfr(du)} au ${dfr(au)}`;
}
