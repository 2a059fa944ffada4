import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, D, SOC, save, ErreurSauvegarde } from '../../../page/frame/state.js';
import { exige, toutOuRien } from '../../../page/frame/actions.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { post } from '../../../page/accounting/posting.js';

const REFUS = 'Montant à régler supérieur au reste dû.';
const company = () => JSON.stringify({ soc: SOC(), data: D() });

// The first steps of a typical action: a new third party, a counter and a renamed company.
function changer() {
  D().tiers.push({ id: 't1', nom: 'Atlas Négoce', compte: '34210001' });
  D().seq.facture2026 = 4;
  SOC().nom = 'Autre nom';
}

test('exige throws the message when the condition fails, and nothing otherwise', () => {
  for (const falsy of [false, 0, '', null, undefined]) {
    assert.throws(() => exige(falsy, REFUS), (e) => e instanceof Error && e.message === REFUS, String(falsy));
  }
  for (const truthy of [true, 1, 'oui', {}]) assert.equal(exige(truthy, REFUS), undefined);
  // A refusal about one field names it, for the form to mark; another names none.
  assert.throws(() => exige(false, REFUS, 'ice'), (e) => e.message === REFUS && e.champ === 'ice');
  assert.throws(() => exige(false, REFUS), (e) => !('champ' in e));
});

describe('toutOuRien', () => {
  test('a step refused after changes puts the company back exactly as it was', () => {
    startEmpty();
    const avant = company();
    assert.throws(() => toutOuRien(() => { changer(); exige(false, REFUS); }), { message: REFUS });
    assert.equal(company(), avant);
  });

  test('a rejected asynchronous action puts the company back too', async () => {
    startEmpty();
    const avant = company();
    await assert.rejects(toutOuRien(async () => {
      changer();
      await null;
      exige(false, REFUS);
    }), { message: REFUS });
    assert.equal(company(), avant);
  });

  test('puts back the company as the last save left it, even a save that the storage refused', () => {
    const storage = startEmpty();
    storage.full = true;
    // An earlier action whose save was refused: its changes stay in memory.
    assert.throws(() => toutOuRien(() => { changer(); save(); }), ErreurSauvegarde);
    const gardee = company();
    assert.throws(() => toutOuRien(() => { D().seq.facture2026 = 9; D().tiers.pop(); exige(false, REFUS); }), { message: REFUS });
    assert.equal(company(), gardee);
    assert.equal(D().tiers[0].nom, 'Atlas Négoce');
  });

  // Only an export can save the user's work once the storage refuses it.
  test('a failed save keeps the changes in memory', () => {
    const storage = startEmpty();
    storage.setItem(KEY, '{"v":1}');
    assert.throws(() => toutOuRien(() => { changer(); save(); }), ErreurSauvegarde);
    assert.equal(SOC().nom, 'Autre nom');
    assert.equal(D().tiers.length, 1);
  });

  test('a successful action keeps its changes and gives its result, synchronous or not', async () => {
    startEmpty();
    assert.equal(toutOuRien(() => { changer(); return 'ok'; }), 'ok');
    const apres = company();
    assert.equal(await toutOuRien(async () => { D().seq.bcf2026 = 1; return 'ok'; }), 'ok');
    assert.equal(SOC().nom, 'Autre nom');
    assert.equal(D().seq.bcf2026, 1);
    assert.notEqual(company(), apres);
  });
});

describe('putting back the lists whose records are only replaced', () => {
  const ecriture = () => post('OD', '2026-03-05', 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);

  test('a refused action gets back the very records it had replaced or removed', () => {
    startEmpty();
    ecriture();
    save();
    const [e] = D().ecr;
    assert.throws(() => toutOuRien(() => { D().ecr = []; ecriture(); exige(false, REFUS); }), { message: REFUS });
    assert.equal(D().ecr.length, 1);
    assert.equal(D().ecr[0], e);
  });

  test('a record changed in place all the same is put back from the saved text', () => {
    startEmpty();
    ecriture();
    save();
    const avant = company();
    assert.throws(() => toutOuRien(() => { D().ecr[0].lignes[0].d = 999; exige(false, REFUS); }), { message: REFUS });
    assert.equal(company(), avant);
  });
});
