// The period bar: the "Du … au …" range shared by the journals, ledgers and statements.

import { esc } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import { act } from '../frame/toolkit.js';
import { routeEnQuittant } from '../frame/shell.js';
import { periode } from './period.js';

export function barPeriode(key, extra = '') {
  const p = periode(key);
  // A date typed part by part changes at each part: the view is drawn again once it is left.
  const borne = (b) => act((el) => {
    S.prefs[key] = { ...periode(key), [b]: el.value };
    save();
    routeEnQuittant(el);
  });
  return `<div class="bar"><label>Du <input type="date" value="${esc(p.du)}" data-f="${esc(key)}-du" data-c="${borne('du')}"></label>`
    + `<label>au <input type="date" value="${esc(p.au)}" data-f="${esc(key)}-au" data-c="${borne('au')}"></label>${extra}</div>`;
}
