// What the tax file keeps in each company's dataset: the corporate tax record of each year.

import { dataset, migration, revoirMigration, exercice, S } from '../frame/state.js';
import { estMap, table } from '../frame/shape.js';
import { fiscal } from './corporate-tax.js';

dataset('fiscalite', { forme: table('fiscalité') });

// The corporate tax settings that earlier releases kept for all companies move into the
// only one, for its fiscal year, to be confirmed again.
migration((prefs) => {
  if (prefs.is == null) return;
  if (S.companies.length === 1) {
    if (estMap(prefs.is)) Object.assign(fiscal(exercice().y), prefs.is, { confirm: false });
  } else revoirMigration();
});
