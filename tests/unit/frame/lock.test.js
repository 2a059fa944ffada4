// Books locked with a passphrase: every stored text sealed, opened with the passphrase only, a
// damaged text told from a wrong passphrase, and the store rewritten whole or not at all.

import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  KEY, PARTIE, S, D, SOC, load, save, useStorage, alerte, ErreurSauvegarde, changerVerrou, utiliserVerrou, enteteStockee,
  motDePasseRequis, MOT_DE_PASSE_REQUIS, INDISPONIBLE, verrou,
} from '../../../page/frame/state.js';
import {
  creerVerrou, ouvrirVerrou, enteteDe, scellerPartie, ouvrirPartie, sauvegardeChiffree, ouvrirSauvegarde, estSauvegardeChiffree,
  SAUVEGARDE_ENDOMMAGEE, forceMotDePasse,
} from '../../../page/frame/lock.js';
import { deTexteScelle, emballer } from '../../../page/frame/packing.js';
import { post } from '../../../page/accounting/posting.js';
import { memoryStorage, startEmpty, storedState, storedText } from '../helpers/memory-storage.js';

// A light derivation, so that the tests derive keys by the dozen; the page's own is measured apart.
const RAPIDE = { nom: 'argon2id', m: 64, t: 1, p: 1 };
const MDP = 'rose des sables 1987';
const SOCIETE = 'Menuiserie Tafraout';
const CLIENT = 'Cordonnerie Zerktouni';
const MONTANT = 4837.19;

const ASIDE = `${KEY}.illisible.`;
const parts = (storage) => [...storage.items.keys()].filter((k) => k.startsWith(PARTIE));
const asides = (storage) => [...storage.items.keys()].filter((k) => k.startsWith(ASIDE));
const texts = (storage) => [...storage.items].map(([k, v]) => `${k}\n${v}`).join('\n');
const snapshot = (storage) => JSON.stringify([...storage.items].sort());

// A company of `n` entries, a client and an invoice's amount, stored in clear.
function books(n) {
  const storage = startEmpty();
  SOC().nom = SOCIETE;
  D().tiers.push({ id: 't1', type: 'Client', code: 'C001', nom: CLIENT, compte: '3421001' });
  for (let i = 0; i < n; i++) {
    post('OD', `2026-${String(1 + (i % 12)).padStart(2, '0')}-10`, `Frais ${i}`, '', [{ c: '6147', d: 10 + i }, { c: '5141', cr: 10 + i }]);
  }
  post('VT', '2026-05-02', `Facture ${CLIENT}`, 'FA-1', [{ c: '3421', d: MONTANT }, { c: '7124', cr: MONTANT }]);
  S.prefs.clientVu = CLIENT;
  save();
  return storage;
}

function locked(n, mdp = MDP) {
  const storage = books(n);
  changerVerrou(creerVerrou(mdp, RAPIDE));
  return storage;
}

// The storage as another page finds it: the same keys, opened with `mdp` by a new start.
function reopen(storage, mdp = MDP) {
  const copy = memoryStorage(Object.fromEntries(storage.items));
  useStorage(copy);
  utiliserVerrou(null);
  const entete = enteteStockee();
  if (entete) utiliserVerrou(ouvrirVerrou(mdp, entete));
  load();
  return copy;
}

// What nobody without the passphrase may read in any stored text. An account number is looked
// for as the books write it, between quotes: bare digits turn up by chance in salts and names.
function assertUnreadable(storage) {
  const all = texts(storage);
  for (const clear of [SOCIETE, CLIENT, String(MONTANT), 'Frais 1', '"ecr"', '"6147"']) assert.equal(all.includes(clear), false, `« ${clear} » in clear`);
}

// One sealed text with one code unit changed.
const flip = (t, i) => t.slice(0, i) + String.fromCharCode(((t.charCodeAt(i) - 0x800) ^ 0x4000) + 0x800) + t.slice(i + 1);

describe('the cipher', () => {
  test('a sealed text opens with its key, for its own name, and not once a unit of it has changed', () => {
    const v = creerVerrou(MDP, RAPIDE);
    const texte = JSON.stringify([{ id: 'e1', lib: `Facture ${CLIENT}`, m: MONTANT }]);
    const scelle = scellerPartie(v, 'abc', texte);
    assert.equal(ouvrirPartie(v, 'abc', scelle), texte);
    assert.equal(ouvrirPartie(v, 'abd', scelle), null, 'moved under another name');
    assert.equal(ouvrirPartie(creerVerrou(MDP, RAPIDE), 'abc', scelle), null, 'the same passphrase under another salt');
    for (let i = 3; i < scelle.length; i += 7) assert.equal(ouvrirPartie(v, 'abc', flip(scelle, i)), null, `unit ${i}`);
    assert.equal(ouvrirPartie(v, 'abc', scelle.slice(0, -1)), null);
    assert.ok(![...scelle].some((c) => c.charCodeAt(0) >= 0xd800 && c.charCodeAt(0) < 0xe000), 'no surrogate');
  });

  test('two writes never share a nonce, even of the same text', () => {
    const v = creerVerrou(MDP, RAPIDE);
    const nonces = Array.from({ length: 500 }, () => Buffer.from(deTexteScelle(scellerPartie(v, 'n', 'même texte')).subarray(0, 24)).toString('hex'));
    assert.equal(new Set(nonces).size, nonces.length);

    // Nor two saves of the root.
    const storage = locked(40);
    const racines = [];
    for (let i = 0; i < 20; i++) {
      post('OD', '2026-06-01', `Ajout ${i}`, '', [{ c: '6147', d: 1 }, { c: '5141', cr: 1 }]);
      save();
      racines.push(JSON.parse(storage.items.get(KEY)).racine.slice(0, 20));
    }
    assert.equal(new Set(racines).size, racines.length);
  });

  test('a wrong passphrase opens nothing; the same passphrase typed in another composed form does', () => {
    const v = creerVerrou('Éléphant rose du désert', RAPIDE);
    const entete = { sel: v.sel, params: v.params, temoin: v.temoin };
    assert.equal(ouvrirVerrou('Elephant rose du desert', entete), null);
    assert.equal(ouvrirVerrou('éléphant rose du désert', entete), null);
    assert.ok(ouvrirVerrou('Éléphant rose du désert'.normalize('NFD'), entete));
  });

  test('a stored lock that asks an unbounded derivation, or is not whole, is no lock', () => {
    const storage = locked(0);
    const racine = JSON.parse(storage.items.get(KEY));
    assert.ok(enteteDe(storage.items.get(KEY)));
    for (const change of [(r) => { r.verrou.derivation.m = 2 ** 30; }, (r) => { r.verrou.derivation.t = 0; }, (r) => { r.verrou.sel = 'AAAA'; },
      (r) => { r.verrou.chiffre = 'aes'; }, (r) => { delete r.verrou.temoin; }]) {
      const r = structuredClone(racine);
      change(r);
      assert.equal(enteteDe(JSON.stringify(r)), null, JSON.stringify(r.verrou));
    }
  });

  test('the strength hint grows with length and kinds of characters, not with repeats', () => {
    assert.deepEqual(['aaaaaaaaaaaaaaaa', 'motdepasse', 'Motdepasse12', 'cheval agrafe batterie'].map(forceMotDePasse), ['faible', 'faible', 'moyenne', 'bonne']);
  });
});

describe('locked books', () => {
  test('are stored sealed, open with the passphrase only, and read back whole', () => {
    const storage = locked(600);
    const avant = JSON.stringify(S);
    assertUnreadable(storage);
    const racine = JSON.parse(storage.items.get(KEY));
    assert.deepEqual(Object.keys(racine), ['v', 'verrou', 'racine']);
    assert.deepEqual(racine.verrou.derivation, RAPIDE);
    assert.ok(parts(storage).length > 3 && parts(storage).every((k) => /^[0-9a-f]{32}$/.test(k.slice(PARTIE.length))), parts(storage).join());
    assert.equal(storedText(storage, MDP), avant);

    const copy = reopen(storage);
    assert.equal(JSON.stringify(S), avant);
    assert.equal(alerte, null);
    assert.deepEqual(copy.writes, [], 'opening writes nothing');
  });

  test('do not open without their key, nor with another passphrase, and change nothing', () => {
    const storage = locked(100);
    const copy = memoryStorage(Object.fromEntries(storage.items));
    useStorage(copy);
    utiliserVerrou(null);
    assert.equal(motDePasseRequis(), true);
    assert.throws(() => load(), { message: MOT_DE_PASSE_REQUIS });
    assert.equal(ouvrirVerrou('rose des sables 1988', enteteStockee()), null);
    assert.deepEqual(copy.writes, []);
    assert.equal(snapshot(copy), snapshot(storage));
  });

  test('a save writes only the chunks that changed, sealed, then the root; a save with nothing new writes nothing', () => {
    const storage = locked(600);
    storage.writes.length = 0;
    save();
    assert.deepEqual(storage.writes, []);
    post('OD', '2026-12-31', 'Dernier', '', [{ c: '6147', d: 1 }, { c: '5141', cr: 1 }]);
    save();
    assert.ok(storage.writes.length >= 2 && storage.writes.length <= 4, storage.writes.join());
    assert.equal(storage.writes.at(-1), KEY);
    assertUnreadable(storage);
    assert.equal(storedText(storage, MDP), JSON.stringify(S));
  });

  test('a damaged chunk is set aside sealed with its root and the rest opens; a damaged root with the right passphrase is damage, not a wrong passphrase', () => {
    const storage = locked(600);
    const racine = storedState(storage, MDP);
    const nom = [...storage.items.keys()].find((k) => k.startsWith(PARTIE) && ouvrirPartie(verrou, k.slice(PARTIE.length), storage.items.get(k)).includes('Frais 300'));
    const damaged = memoryStorage(Object.fromEntries(storage.items));
    damaged.items.set(nom, flip(storage.items.get(nom), 30));
    const copy = reopen(damaged);
    assert.equal(alerte.cas, 'repare');
    assert.ok(alerte.notes.some((n) => n.quoi === 'parties illisibles de « ecr » écartées'), JSON.stringify(alerte.notes));
    assert.ok(D().ecr.length > 0 && D().ecr.length < racine.data[S.cur].ecr.length, `${D().ecr.length} of ${racine.data[S.cur].ecr.length}`);
    assert.deepEqual(asides(copy).map((k) => copy.items.get(k)), [storage.items.get(KEY)], 'the sealed root set aside as it was');
    save();
    assert.equal(copy.items.get(nom), damaged.items.get(nom), 'the damaged chunk stays with its copy');
    assertUnreadable(copy);

    const root = JSON.parse(storage.items.get(KEY));
    const rootDamaged = memoryStorage({ ...Object.fromEntries(storage.items), [KEY]: JSON.stringify({ ...root, racine: flip(root.racine, 50) }) });
    useStorage(rootDamaged);
    assert.ok(ouvrirVerrou(MDP, enteteStockee()), 'the passphrase is right');
    const after = reopen(rootDamaged);
    assert.equal(alerte.cas, 'illisible');
    assert.deepEqual(asides(after).map((k) => after.items.get(k)), [rootDamaged.items.get(KEY)]);
    assert.ok(enteteDe(after.items.get(KEY)), 'the fresh start is stored locked');
  });

  test('locking, changing and removing the passphrase rewrite the store whole or not at all', () => {
    const storage = books(300);
    const clair = snapshot(storage);
    const etat = JSON.stringify(S);
    // Refused at the root, the last write: the store stays in clear as it was, and saves go on.
    const refused = memoryStorage(Object.fromEntries(storage.items), { refuses: (k) => k === KEY });
    useStorage(refused);
    load();
    assert.throws(() => changerVerrou(creerVerrou(MDP, RAPIDE)), (e) => e instanceof ErreurSauvegarde && e.message === INDISPONIBLE);
    assert.equal(snapshot(refused), clair);
    assert.equal(verrou, null);
    useStorage(storage);
    load();
    post('OD', '2026-06-30', 'Après', '', [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }]);
    save();
    assert.equal(storedText(storage), JSON.stringify(S));

    changerVerrou(creerVerrou(MDP, RAPIDE));
    const premieres = new Set(parts(storage));
    changerVerrou(creerVerrou('un autre mot de passe', RAPIDE));
    assert.equal(parts(storage).filter((k) => premieres.has(k)).length, 0, 'no chunk of the first lock is left');
    assertUnreadable(storage);
    assert.throws(() => storedState(storage, MDP));
    assert.equal(storedText(storage, 'un autre mot de passe'), JSON.stringify(S));

    changerVerrou(null);
    assert.equal(enteteDe(storage.items.get(KEY)), null);
    assert.equal(storedText(storage), JSON.stringify(S));
    assert.ok(JSON.parse(etat).data[S.cur].ecr.length < D().ecr.length);
    assert.ok(texts(storage).includes(CLIENT));
  });

  test('the copies set aside in clear are sealed whole with the store, and come back whole in clear', () => {
    const storage = books(600);
    const nom = JSON.parse(storage.items.get(KEY)).parties.find((p) => p.c[1] === 'ecr').n[1];
    storage.items.set(PARTIE + nom, flip(storage.items.get(PARTIE + nom), 40));
    const original = { texte: storage.items.get(KEY), partie: storage.items.get(PARTIE + nom) };
    const copy = reopen(storage);
    assert.equal(asides(copy).length, 1);
    changerVerrou(creerVerrou(MDP, RAPIDE));
    assertUnreadable(copy);
    assert.equal(asides(copy).length, 1);
    changerVerrou(null);
    const entiere = JSON.parse(copy.items.get(asides(copy)[0]));
    assert.equal(entiere.texte, original.texte);
    assert.equal(entiere.parties[nom], original.partie);
    assert.ok(Object.keys(entiere.parties).length > 3);
  });
});

describe('the backup file sealed with the books\' key', () => {
  test('opens with the passphrase into the same text, refuses another, and tells a damaged file', () => {
    const v = creerVerrou(MDP, RAPIDE);
    const texte = JSON.stringify({ v: 1, companies: [{ id: 'a', nom: SOCIETE }], data: { a: { tiers: [{ nom: CLIENT, m: MONTANT }] } } });
    const fichier = sauvegardeChiffree(v, texte);
    for (const clear of [SOCIETE, CLIENT, String(MONTANT)]) assert.equal(fichier.includes(clear), false);
    const valeur = JSON.parse(fichier);
    assert.equal(estSauvegardeChiffree(valeur), true);
    assert.equal(estSauvegardeChiffree(JSON.parse(texte)), false);
    assert.equal(ouvrirSauvegarde(MDP, valeur), texte);
    assert.equal(ouvrirSauvegarde('pas le bon mot de passe', valeur), null);
    const octets = Buffer.from(valeur.donnees, 'base64');
    octets[5] ^= 1;
    assert.throws(() => ouvrirSauvegarde(MDP, { ...valeur, donnees: octets.toString('base64') }), { message: SAUVEGARDE_ENDOMMAGEE });
    assert.throws(() => ouvrirSauvegarde(MDP, { ...valeur, nonce: 'AAAA' }), { message: SAUVEGARDE_ENDOMMAGEE });
    assert.notEqual(JSON.parse(sauvegardeChiffree(v, texte)).nonce, valeur.nonce);
  });

  test('a chunk in clear under a locked root is damage', () => {
    const storage = locked(300);
    const nom = parts(storage)[0];
    const copy = memoryStorage(Object.fromEntries(storage.items));
    copy.items.set(nom, emballer('[]'));
    reopen(copy);
    assert.equal(alerte.cas, 'repare');
  });
});
