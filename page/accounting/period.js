// The date range a view shows: the stored bounds, each defaulting to the current fiscal year's.

import { S, exercice } from '../frame/state.js';

export function periode(key) {
  const p = S.prefs[key] ?? {};
  const ex = exercice();
  return { du: p.du || ex.du, au: p.au || ex.au };
}
