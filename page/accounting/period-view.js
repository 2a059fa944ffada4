// The period bar: the "Du … au …" range shared by the journals, ledgers and statements.

import { esc } from '../frame/values.js';
import { S, save } from '../frame/state.js';
import { act } from '../frame/toolkit.js';
import { route } from '../frame/shell.js';
import { periode } from './period.js';

export function barPeriode(key, extra = '') {
  const p = periode(key);
  const borne = (b) => act((el) => {
    S.prefs[key] = { ...periode(key), [b]: el.value };
    save();
    route();
  });
  return `<div class="bar"><label>Du <input type="date" value="${esc(p.du)}" data-c="${borne('du')}"></label>`
    + `<label>au <input type="date" value="${esc(p.au)}" data-c="${borne('au')}"></label>${extra}</div>`;
}
