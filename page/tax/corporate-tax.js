// The corporate tax file of each year.

import { D } from '../frame/state.js';

// The tax file of year y, created empty on first access; the next save stores it.
export function fiscal(y) {
  const d = D();
  d.fiscalite ??= {};
  return (d.fiscalite[y] ??= {});
}
