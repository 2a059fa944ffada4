// The state as the storage keeps it: a root and packed chunks of the long lists, written so that
// a save that stops halfway, a damaged chunk or a full storage never costs what was stored.

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, PARTIE, S, D, load, save, useStorage, alerte, ErreurSauvegarde, INDISPONIBLE } from '../../../page/frame/state.js';
import { emballer, deballer } from '../../../page/frame/packing.js';
import { coupures, estRacine, nomsDe } from '../../../page/frame/stored-form.js';
import { post } from '../../../page/accounting/posting.js';
import { memoryStorage, startEmpty, storedState, storedText } from '../helpers/memory-storage.js';

const parts = (storage) => [...storage.items.keys()].filter((k) => k.startsWith(PARTIE));
const root = (storage) => JSON.parse(storage.items.get(KEY));

// A company of `n` entries posted through the engine, stored.
function books(n) {
  const storage = startEmpty();
  for (let i = 0; i < n; i++) {
    post('OD', `2026-${String(1 + (i % 12)).padStart(2, '0')}-10`, `Frais ${i}`, '', [{ c: '6147', d: 10 + i }, { c: '5141', cr: 10 + i }]);
  }
  save();
  return storage;
}

// The storage as another page would find it: the same keys, read by a new start.
function reopen(storage) {
  const copy = memoryStorage(Object.fromEntries(storage.items));
  useStorage(copy);
  load();
  return copy;
}

describe('packing', () => {
  test('gives back every text as it was, in code units that are no surrogate', () => {
    const texts = ['', 'a', 'Société générale « é » € 😀 عربي', JSON.stringify({ lignes: 'x'.repeat(70000) }), String.fromCharCode(...Array.from({ length: 3000 }, (_, i) => i * 17 % 55000))];
    for (const t of texts) {
      const p = emballer(t);
      assert.equal(deballer(p), t);
      assert.ok(![...p].some((c) => c.charCodeAt(0) >= 0xd800 && c.charCodeAt(0) < 0xe000), 'no surrogate');
    }
    assert.ok(emballer(JSON.stringify(Array.from({ length: 500 }, (_, i) => ({ id: `e${i}`, lib: 'Facture FA-2026', m: i })))).length < 2500);
  });

  test('refuses a packed text that was cut or is not one', () => {
    const p = emballer('{"a":1}'.repeat(50));
    for (const bad of [p.slice(0, -1), p + 'x', 'x' + p.slice(1), '', '{"v":1}']) assert.throws(() => deballer(bad), bad.slice(0, 10));
  });
});

describe('the stored form', () => {
  test('a state is stored as a root and chunks, and read back whole; an earlier single text is rewritten only by a save', () => {
    const storage = books(600);
    const s = root(storage);
    assert.equal(estRacine(s), true);
    assert.equal(s.v, 2);
    assert.equal(s.data[S.cur].ecr, null, 'the entries are in chunks');
    assert.ok(parts(storage).length > 3);
    assert.equal(storedText(storage), JSON.stringify(S));
    const avant = JSON.stringify(S);
    reopen(storage);
    assert.equal(JSON.stringify(S), avant, 'entry for entry');
    assert.equal(alerte, null);

    // The single text of an earlier release opens as it is and stays until the next save.
    const plain = memoryStorage({ [KEY]: avant });
    useStorage(plain);
    load();
    assert.deepEqual(plain.writes, []);
    save();
    assert.equal(estRacine(root(plain)), true);
    assert.equal(storedText(plain), avant);
  });

  test('a save writes only the chunks that changed, and removes those that nothing names any more', () => {
    const storage = books(600);
    const avant = new Set(parts(storage));
    storage.writes.length = 0;
    // An entry changed halfway through the list, and one added at its end.
    const i = D().ecr.findIndex((e) => e.lib === 'Frais 300');
    D().ecr[i] = { ...D().ecr[i], lib: 'Frais 300 corrigés' };
    post('OD', '2026-12-31', 'Dernier', '', [{ c: '6147', d: 1 }, { c: '5141', cr: 1 }]);
    save();
    const ecrites = storage.writes.filter((k) => k.startsWith(PARTIE));
    assert.ok(ecrites.length >= 1 && ecrites.length <= 4, `${ecrites.length} chunks written`);
    assert.equal(storage.writes.at(-1), KEY, 'the root last');
    const apres = new Set(parts(storage));
    assert.ok(ecrites.every((k) => !avant.has(k)), 'only new chunks written');
    // An entry added may split the last chunk in two: what goes is what the root no longer names.
    assert.deepEqual([...apres].sort(), [...nomsDe(root(storage))].map((n) => PARTIE + n).sort(), 'only the chunks the root names');
    assert.ok([...avant].filter((k) => !apres.has(k)).length <= ecrites.length, 'no more chunks gone than written');
    assert.equal(storedText(storage), JSON.stringify(S));
  });

  test('chunks end at records, so that a record added in the middle changes one chunk', () => {
    const liste = Array.from({ length: 5000 }, (_, i) => ({ id: `r${i}` }));
    const avant = coupures(liste).map(([a, b]) => liste.slice(a, b).map((r) => r.id).join());
    liste.splice(2500, 0, { id: 'nouveau' });
    const apres = coupures(liste).map(([a, b]) => liste.slice(a, b).map((r) => r.id).join());
    assert.equal(apres.filter((c) => !avant.includes(c)).length, 1);
    assert.ok(avant.length > 20 && avant.length < 80, `${avant.length} chunks`);
  });

  test('a save that stops before its root leaves the store as it was, and its chunks go at the next save', () => {
    const storage = books(300);
    const avant = storedText(storage);
    const chunks = parts(storage);
    const refused = memoryStorage(Object.fromEntries(storage.items), { refuses: (k) => k === KEY });
    useStorage(refused);
    load();
    post('OD', '2026-06-30', 'Perdue', '', [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }]);
    assert.throws(() => save(), (e) => e instanceof ErreurSauvegarde && e.message === INDISPONIBLE);
    assert.equal(storedText(refused), avant);
    assert.deepEqual(parts(refused).sort(), [...chunks].sort(), 'the chunks it wrote are removed');

    // A page that stopped there for good left chunks that no root names: a later start finds the
    // store whole, and its next save removes them.
    const left = memoryStorage(Object.fromEntries(storage.items));
    left.items.set(`${PARTIE}orphelin`, emballer('[]'));
    useStorage(left);
    load();
    assert.equal(JSON.stringify(S), avant);
    assert.equal(alerte, null);
    D().ecr.pop();
    save();
    assert.equal(left.items.has(`${PARTIE}orphelin`), false);
  });

  test('a full storage refuses the save and keeps the stored state whole', () => {
    const storage = books(300);
    const avant = storedText(storage);
    const keys = [...storage.items.keys()].sort();
    storage.full = true;
    post('OD', '2026-06-30', 'Trop', '', [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }]);
    assert.throws(() => save(), (e) => e instanceof ErreurSauvegarde && e.message === INDISPONIBLE);
    assert.equal(storedText(storage), avant);
    assert.deepEqual([...storage.items.keys()].sort(), keys);
  });

  test('a damaged chunk is said and set aside with its root; the rest opens, and the chunk stays while its copy does', () => {
    const storage = books(600);
    const damaged = root(storage).parties.find((p) => p.c[1] === 'ecr').n[1];
    // One character of its packed text changed, as a damaged disk or a hand edit leaves it.
    const packed = storage.items.get(PARTIE + damaged);
    storage.items.set(PARTIE + damaged, packed.slice(0, 40) + String.fromCharCode(packed.charCodeAt(40) ^ 4) + packed.slice(41));
    const copy = reopen(storage);
    assert.equal(alerte.cas, 'repare');
    assert.ok(alerte.notes.some((n) => n.quoi === 'parties illisibles de « ecr » écartées' && n.perte), JSON.stringify(alerte.notes));
    assert.ok(D().ecr.length > 0 && D().ecr.length < 600, `${D().ecr.length} entries left`);
    const aside = [...copy.items.keys()].filter((k) => k.startsWith(`${KEY}.illisible.`));
    assert.deepEqual(aside.map((k) => copy.items.get(k)), [storage.items.get(KEY)]);
    // The text offered for download is the stored state as a backup file, as far as it reads.
    assert.equal(JSON.parse(alerte.texte).data[S.cur].ecr.length, D().ecr.length);
    save();
    assert.equal(copy.items.has(PARTIE + damaged), true, 'kept with the root set aside');
    assert.equal(storedText(copy), JSON.stringify(S));
  });

  test('two companies holding the same chart share its chunk, which stays while one of them needs it', () => {
    startEmpty();
    const storage = books(0);
    const premiere = S.cur;
    D().comptes.push(...Array.from({ length: 40 }, (_, i) => ({ c: `61${i}`, l: `Compte ${i}` })));
    S.companies.push({ ...S.companies[0], id: 'b', nom: 'Atlas' });
    S.data.b = JSON.parse(JSON.stringify(D()));
    save();
    const chart = (id) => root(storage).parties.find((p) => p.c[0] === id && p.c[1] === 'comptes').n;
    assert.deepEqual(chart('b'), chart(premiere));
    S.companies.pop();
    delete S.data.b;
    save();
    assert.deepEqual(storedState(storage).data[premiere].comptes, D().comptes);
  });
});
