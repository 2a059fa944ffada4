// The company a first start opens on, when nothing usable is stored.

import { nouvelEtat, societeVide, S } from './state.js';

export function etatDeDepart() {
  nouvelEtat();
  S.cur = societeVide('Ma société');
}
