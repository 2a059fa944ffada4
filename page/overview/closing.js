// The year-end closing: the closing of the year's charges and products into its result and the
// opening entry of the next year.

import { r2, cents, fmt, today } from '../frame/values.js';
import { SOC } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { post, unpost } from '../accounting/posting.js';
import { balance, soldePref, origine } from '../accounting/ledgers.js';
import { anomalies } from '../accounting/controls.js';

export const ANOMALIES = 'Résolvez les anomalies indiquées dans Contrôles avant de clôturer.';
export const DEJA_CLOTURE = 'Cet exercice est déjà clôturé.';
export const nonTermine = (y) => `L'exercice ${y} n'est pas terminé.`;

const finAnnee = (y) => `${y}-12-31`;

// --- The closing ----------------------------------------------------------------------------

const estGestion = (c) => c.startsWith('6') || c.startsWith('7');
const estBilan = (c) => '12345'.includes(c[0]);

// Every balance of the charges and products moved into the result of the year.
function lignesCloture(rows, resultat) {
  const lignes = rows.filter((r) => estGestion(r.c) && cents(r.s)).map((r) => (r.s > 0 ? { c: r.c, cr: r.s } : { c: r.c, d: -r.s }));
  lignes.push(resultat >= 0 ? { c: '1191', cr: resultat } : { c: '1199', d: -resultat });
  return lignes;
}

// Every balance of classes 1 to 5 carried forward; the year's result awaits its appropriation.
const lignesOuverture = (rows) => rows.filter((r) => estBilan(r.c) && cents(r.s)).map((r) => ({
  c: r.c.startsWith('119') ? '1181' : r.c, d: Math.max(r.s, 0), cr: Math.max(-r.s, 0), l: `À-nouveau ${r.c}`,
}));

// A closing is final: a year still running would be locked with its last days' operations
// still to come. It may be closed from its last day on.
export function exigeTermine(annee) {
  const y = Number(annee);
  exige(finAnnee(y) <= today(), nonTermine(y));
}

// Closes year `annee`: its result, the opening entry of the next year, the year locked. Gives
// the result, negative for a loss. The company's closing date and year move only once both
// entries are in the books. Years never closed before it are closed together with it, from
// the latest opening entry. A year not yet over is refused before anything else: nothing done
// in the books could make it closable.
export function cloturer(annee) {
  const y = Number(annee);
  exigeTermine(y);
  exige(!anomalies().length, ANOMALIES);
  const d = finAnnee(y);
  const { cloture } = SOC();
  exige(!(cloture && cloture >= d), DEJA_CLOTURE);
  // A closing of the year left in the books by an earlier attempt goes before the balances are
  // read: they would show its charges and products already closed, and a result of nothing.
  unpost(`clot:${y}`);
  unpost(`an:${y + 1}`);
  const rows = balance(origine(d), d);
  const resultat = r2(-soldePref(rows, ['6', '7']));
  const fermeture = lignesCloture(rows, resultat);
  if (fermeture.length > 1) post('CL', d, `Clôture de l'exercice ${y}`, `CLOT-${y}`, fermeture, `clot:${y}`);
  const ouverture = lignesOuverture(balance(origine(d), d));
  if (ouverture.length) {
    post('AN', `${y + 1}-01-01`, `À-nouveaux ${y + 1} (résultat ${y} en instance d'affectation)`, `AN-${y + 1}`, ouverture, `an:${y + 1}`);
  }
  Object.assign(SOC(), { cloture: d, exercice: y + 1 });
  return resultat;
}

export const messageCloture = (y, resultat) => `Exercice ${y} clôturé. Résultat ${fmt(resultat)} DH reporté en 1181.`;
