// What the books must hold after every change, whoever made it; and the plainest entry to write in them.

import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';

const CLES_POST = ['c', 'cr', 'd', 'docId', 'l', 'sec'];
// The entry form rewrites the lines of an entry it edits without the settled document's id.
const CLES_SAISIE = ['c', 'cr', 'd', 'l', 'sec'];

// Amounts are compared in whole centimes; a stored amount has no third decimal.
function centimes(x, ou) {
  const c = Math.round(x * 100);
  assert.ok(Math.abs(x * 100 - c) < 1e-6, `${ou}: ${x} has more than two decimals`);
  return c;
}

function verifierEcriture(e, saisie) {
  assert.ok(e.lignes.length >= 2, `${e.num}: fewer than two lines`);
  let ecart = 0;
  e.lignes.forEach((l, i) => {
    const ou = `${e.num} line ${i}`;
    assert.deepEqual(Object.keys(l).sort(), saisie ? CLES_SAISIE : CLES_POST, ou);
    assert.ok(l.d >= 0 && l.cr >= 0 && (l.d > 0) !== (l.cr > 0), `${ou}: exactly one of debit and credit`);
    ecart += centimes(l.d, ou) - centimes(l.cr, ou);
  });
  assert.equal(ecart, 0, `${e.num}: debits and credits differ`);
}

const figer = () => ({ seq: { ...D().seq }, historique: structuredClone(D().historique ?? []) });

// Watches the current company's books from now on. `saisies` holds the ids of the entries that
// the entry form has rewritten; `verifier` checks every entry, and that numbering and history
// only moved forward since the previous check.
export function suivreLivres(saisies = []) {
  const editees = new Set(saisies);
  let avant = figer();
  return {
    saisie: (id) => editees.add(id),
    verifier() {
      for (const e of D().ecr) verifierEcriture(e, editees.has(e.id));
      for (const [k, n] of Object.entries(avant.seq)) assert.ok((D().seq?.[k] ?? 0) >= n, `counter ${k} went backwards`);
      const historique = D().historique ?? [];
      assert.deepEqual(historique.slice(0, avant.historique.length), avant.historique, 'history rewritten');
      avant = figer();
    },
  };
}

// A two-line entry: the amount from the debited account to the credited one, labelled with its
// journal and date.
export const ecrire = (j, date, m, debit, credit, src = '') => post(j, date, `${j} ${date}`, '', [{ c: debit, d: m }, { c: credit, cr: m }], src);

// The whole company as text.
export const societe = () => JSON.stringify({ soc: SOC(), data: D() });

// A refusal leaves the company byte for byte as it was: no entry, no counter, no history.
export function refuse(fn, message, cas = message) {
  const avant = societe();
  assert.throws(fn, { message }, cas);
  assert.equal(societe(), avant, `changed by a refusal: ${cas}`);
}
