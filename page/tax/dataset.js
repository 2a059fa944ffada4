// What the tax file keeps in each company's dataset: the corporate tax record of each year.

import { dataset, migration, revoirMigration, exercice, S } from '../frame/state.js';
import { estMap, carnet, nombre, drapeau, table } from '../frame/shape.js';
import { fiscal } from './corporate-tax.js';

const MONTANTS = ['reint', 'deduc', 'corr', 'caN', 'reference', 'impute', 'a1', 'a2', 'a3', 'a4'];
const DRAPEAUX = ['maintien', 'exo', 'minimum', 'confirm', 'rasOk'];

// Every key is optional. An amount is a number or, in a field the user cleared, the empty text:
// an emptied reference gives no instalment schedule, a reference of 0 a schedule of nothing.
// Keys of earlier releases are kept as they are.
function dossierFiscal(p, n) {
  for (const k of MONTANTS) if (p[k] !== undefined && p[k] !== '') nombre(p, k, n);
  for (const k of DRAPEAUX) drapeau(p, k, n);
}

const fiscalite = table('fiscalité');
dataset('fiscalite', {
  forme: (v, n) => {
    const t = fiscalite(v, n);
    for (const [y, p] of Object.entries(t ?? {})) {
      if (estMap(p)) dossierFiscal(p, n);
      else {
        delete t[y];
        n.note('dossiers fiscaux illisibles écartés', true);
      }
    }
    return t;
  },
});

// The corporate tax settings that earlier releases kept for all companies move into the
// only one, for its fiscal year, to be confirmed again. They are put in shape on the way, as
// a start would put them: the user never saw them, so nothing is said.
migration((prefs) => {
  if (prefs.is == null) return;
  if (S.companies.length === 1) {
    if (!estMap(prefs.is)) return;
    const p = Object.assign(fiscal(exercice().y), prefs.is, { confirm: false });
    dossierFiscal(p, carnet());
  } else revoirMigration();
});
