// The period bar: the "Du … au …" range shared by the journals, ledgers, statements and VAT.

import { esc } from '../frame/values.js';
import { S } from '../frame/state.js';
import { act } from '../frame/toolkit.js';
import { agir } from '../frame/forms.js';
import { periode } from './period.js';

// The bar of the period `lire()` gives; `garder` stores the period with one bound changed.
export function barDates(key, lire, garder, extra = '') {
  const p = lire();
  const borne = (b) => act(agir((el) => {
    garder({ ...lire(), [b]: el.value });
  }));
  return `<div class="bar"><label>Du <input type="date" value="${esc(p.du)}" data-f="${esc(key)}-du" data-c="${borne('du')}"></label>`
    + `<label>au <input type="date" value="${esc(p.au)}" data-f="${esc(key)}-au" data-c="${borne('au')}"></label>${extra}</div>`;
}

export const barPeriode = (key, extra = '') => barDates(key, () => periode(key), (p) => { S.prefs[key] = p; }, extra);
