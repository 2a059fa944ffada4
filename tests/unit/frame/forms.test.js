import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { exige } from '../../../page/frame/actions.js';
import { agir, boutonsFiche } from '../../../page/frame/forms.js';
import { startEmpty, storedState } from '../helpers/memory-storage.js';
import { societe } from '../helpers/books.js';

const REFUS = 'Donnez un nom.';
const tiers = (nom) => ({ id: 't1', type: 'Client', nom, compte: '' });
const stocke = (storage) => storedState(storage).data[SOC().id].tiers;

// The redraw that follows, as the view would receive it.
function suite() {
  const recu = [];
  return { recu, puis: (r) => { recu.push(r); } };
}

describe('agir', () => {
  test('runs the operation with the handler\'s arguments, saves, then hands what it gave to what follows', async () => {
    const storage = startEmpty();
    const { recu, puis } = suite();
    const ajouter = agir((nom, ville) => {
      D().tiers.push({ ...tiers(nom), ville });
      return D().tiers.at(-1);
    }, undefined, puis);
    ajouter('Atlas Conseil', 'Rabat');
    assert.deepEqual(stocke(storage).map((t) => [t.nom, t.ville]), [['Atlas Conseil', 'Rabat']]);
    assert.deepEqual(recu, [D().tiers[0]]);
    // An asynchronous operation, one that waits for a question or a file, saves once it is done.
    const attendre = agir(async () => {
      await null;
      D().tiers[0].nom = 'Atlas Conseil SARL';
    }, undefined, puis);
    const fini = attendre();
    assert.equal(stocke(storage)[0].nom, 'Atlas Conseil');
    await fini;
    assert.equal(stocke(storage)[0].nom, 'Atlas Conseil SARL');
    assert.equal(recu.length, 2);
  });

  test('an operation that answers false was cancelled: nothing saved, nothing drawn, false given back', async () => {
    const storage = startEmpty();
    const { recu, puis } = suite();
    const avant = storage.writes.length;
    assert.equal(agir(() => false, undefined, puis)(), false);
    assert.equal(await agir(async () => false, undefined, puis)(), false);
    assert.deepEqual([storage.writes.length, recu], [avant, []]);
    // What follows may keep a dialog open after the save, by answering false itself.
    assert.equal(agir(() => { D().tiers.push(tiers('Rif')); }, undefined, () => false)(), false);
    assert.equal(stocke(storage).length, 1);
  });

  test('a refusal, at once or after a wait, leaves the company as the last save did and reaches the caller', async () => {
    const storage = startEmpty();
    const { recu, puis } = suite();
    const avant = societe();
    const ecrits = storage.writes.length;
    const refuser = (e) => e.message === REFUS && e.champ === 'nom';
    assert.throws(() => agir(() => {
      D().tiers.push(tiers(''));
      exige(false, REFUS, 'nom');
    }, undefined, puis)(), refuser);
    await assert.rejects(agir(async () => {
      D().tiers.push(tiers(''));
      await null;
      exige(false, REFUS, 'nom');
    }, undefined, puis)(), refuser);
    assert.equal(societe(), avant);
    assert.deepEqual([storage.writes.length, recu], [ecrits, []]);
  });
});

describe('boutonsFiche', () => {
  const rien = () => {};
  const libelles = (o) => boutonsFiche({ enregistrer: rien, ...o }).map((b) => [b.l, Boolean(b.p), Boolean(b.d)]);

  test('the tools, "Supprimer" when the record may go, the other actions, "Annuler", then the primary button', () => {
    assert.deepEqual(libelles({}), [['Annuler', false, false], ['Enregistrer', true, false]]);
    assert.deepEqual(libelles({ supprimer: rien, outils: [{ l: '+ Ligne' }], autres: [{ l: 'Créer le devis' }], libelle: 'Créer' }), [
      ['+ Ligne', false, false], ['Supprimer', false, true], ['Créer le devis', false, false], ['Annuler', false, false], ['Créer', true, false],
    ]);
  });

  test('"Supprimer" without a question deletes at once; a question worked out may refuse before it is asked', () => {
    const storage = startEmpty();
    D().tiers.push(tiers('Atlas'));
    const [sans] = boutonsFiche({ enregistrer: rien, supprimer: () => { D().tiers.pop(); }, puis: rien });
    sans.f();
    assert.deepEqual(stocke(storage), []);
    D().tiers.push(tiers('Atlas'));
    save();
    const refus = 'Ce tiers a des documents : il ne peut pas être supprimé.';
    const [avec] = boutonsFiche({ enregistrer: rien, supprimer: () => { D().tiers.pop(); }, question: () => exige(false, refus) });
    assert.throws(() => avec.f(), { message: refus });
    assert.deepEqual([D().tiers.length, stocke(storage).length], [1, 1]);
  });
});
