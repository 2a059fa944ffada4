import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  KEY, PARTIE, S, D, SOC, load, save, useStorage, nouvelEtat, societeVide, exercice, ErreurSauvegarde,
  dernierEtat, saveWarn, alerte, reprendre, VERSION_RECENTE, CONFLIT, INDISPONIBLE,
} from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { balance, grandLivre } from '../../../page/accounting/ledgers.js';
import { ecrituresJournal } from '../../../page/accounting/entries.js';
import { planBase } from '../../../page/accounting/chart.js';
import { memoryStorage, startEmpty, storedState, storedText } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';

const annee = () => new Date().getFullYear();

const refusedWith = (message) => (e) => e instanceof ErreurSauvegarde && e.message === message;

const LISTES = ['tiers', 'articles', 'docs', 'ecr', 'mvts', 'banques', 'releves', 'sal', 'bull', 'conges', 'immos', 'frais', 'opp', 'noms', 'ofs', 'sections'];

// A state as an earlier release stored it: companies a, b… each with a small dataset.
function stored(ids, extra = {}) {
  const companies = ids.map((id) => ({ id, nom: `Société ${id}`, exercice: 2025 }));
  const dataset = () => ({ comptes: [{ c: '3421', l: 'Clients' }], ...Object.fromEntries(LISTES.map((k) => [k, []])), seq: {} });
  const data = Object.fromEntries(ids.map((id) => [id, dataset()]));
  return { v: 1, cur: ids[0], companies, data, demo: false, prefs: {}, ...extra };
}

function loadFrom(state, options) {
  const text = typeof state === 'string' ? state : JSON.stringify(state);
  const storage = memoryStorage({ [KEY]: text }, options);
  useStorage(storage);
  load();
  return { storage, text };
}

// The dataset a new company starts with; the treasury accounts' identifiers are the only free values.
const datasetNeuf = (banques) => ({
  comptes: planBase(), tiers: [], articles: [], docs: [], ecr: [], mvts: [],
  banques: [
    { id: banques[0].id, nom: 'Banque principale', c: '5141', rib: '' },
    { id: banques[1].id, nom: 'Caisse', c: '5161', rib: '' },
  ],
  releves: [], sal: [], bull: [], conges: [], immos: [], frais: [], opp: [], noms: [], ofs: [], sections: [], seq: {},
});

describe('first start', () => {
  test('with nothing stored, one company "Ma société" is created, current, and stored silently', () => {
    const storage = startEmpty();
    assert.equal(S.companies.length, 1);
    assert.equal(SOC().nom, 'Ma société');
    assert.equal(S.cur, S.companies[0].id);
    assert.equal(D().comptes.length, 123);
    assert.equal(storedText(storage), JSON.stringify(S));
    assert.equal(dernierEtat, storage.items.get(KEY));
    assert.equal(saveWarn, false);
  });

  test('a storage that cannot be read still gives a working company, with the save warning on', () => {
    useStorage(memoryStorage({}, { unreadable: true }));
    load();
    assert.equal(SOC().nom, 'Ma société');
    assert.equal(saveWarn, true);
  });
});

describe('reading a stored state', () => {
  test('a valid state is taken as it is, without writing anything', () => {
    const { storage, text } = loadFrom(stored(['a', 'b'], { cur: 'b', ma21: true, prefs: { pq: '34' } }));
    assert.deepEqual(S, JSON.parse(text));
    assert.equal(dernierEtat, text);
    assert.deepEqual(storage.writes, []);
    assert.equal(alerte, null);
  });

  test('lists that an older dataset lacks start empty, without a word', () => {
    const state = stored(['a'], { ma21: true });
    for (const k of ['banques', 'releves', 'sections', 'seq']) delete state.data.a[k];
    loadFrom(state);
    assert.deepEqual([D().banques, D().releves, D().sections, D().seq], [[], [], [], {}]);
    assert.equal(alerte, null);
  });

  test('a current company without a dataset gives way to the first company', () => {
    for (const cur of ['inconnue', 'b']) {
      const state = stored(['a', 'b'], { cur, ma21: true });
      delete state.data.b;
      loadFrom(state);
      assert.equal(S.cur, 'a', `cur ${cur}`);
    }
  });

  test('absent preferences become an empty map', () => {
    const state = stored(['a'], { ma21: true });
    delete state.prefs;
    loadFrom(state);
    assert.deepEqual(S.prefs, {});
  });
});

describe('one-time migration of shared legacy settings', () => {
  const legacy = { creditTVA: '1 500,50', is: { taux: 20, acomptes: [1, 2, 3, 4], confirm: true } };

  test('with one company, the VAT credit and the tax settings of its fiscal year move into its dataset', () => {
    const { storage, text } = loadFrom(stored(['a'], { prefs: { ...legacy, pq: 'x' } }));
    assert.equal(D().creditInitial, 1500.5);
    // The company's fiscal year (2025), not the calendar year.
    assert.deepEqual(D().fiscalite, { 2025: { taux: 20, acomptes: [1, 2, 3, 4], confirm: false } });
    assert.equal(S.ma21, true);
    assert.deepEqual(S.prefs, { ...legacy, pq: 'x' });
    // The migration is stored by the next save only.
    assert.equal(storage.items.get(KEY), text);
    save();
    assert.equal(storedState(storage).ma21, true);
  });

  test('a VAT credit already set is kept, 0 included; an absent or null one takes the legacy credit', () => {
    const cases = [[0, 0], [250, 250], [null, 1500.5], [undefined, 1500.5]];
    for (const [avant, apres] of cases) {
      const state = stored(['a'], { prefs: { creditTVA: legacy.creditTVA } });
      if (avant !== undefined) state.data.a.creditInitial = avant;
      loadFrom(state);
      assert.equal(D().creditInitial, apres, `creditInitial ${avant}`);
    }
    loadFrom(stored(['a']));
    assert.equal(D().creditInitial, 0, 'no legacy credit at all');
  });

  test('with two companies nothing is copied and both are flagged for review', () => {
    loadFrom(stored(['a', 'b'], { prefs: legacy }));
    for (const id of ['a', 'b']) {
      const d = S.data[id];
      assert.equal(d.revoirMigration, true, id);
      assert.equal(d.creditInitial, undefined, id);
      assert.equal(d.fiscalite, undefined, id);
    }
    assert.equal(S.ma21, true);
  });

  test('with two companies and no legacy settings nobody is flagged', () => {
    loadFrom(stored(['a', 'b']));
    assert.equal(S.data.a.revoirMigration, undefined);
    assert.equal(S.data.b.revoirMigration, undefined);
  });

  test('a state already migrated is not migrated again', () => {
    const { text } = loadFrom(stored(['a'], { prefs: legacy, ma21: true }));
    assert.deepEqual(S, JSON.parse(text));
  });
});

describe('an unreadable stored text', () => {
  const unreadable = [
    'pas du JSON {', 'null', '[]', '"texte"',
    JSON.stringify({ ...stored(['a']), v: undefined }),
    JSON.stringify({ ...stored(['a']), v: 0 }),
    JSON.stringify({ v: 1, cur: 'a', data: {} }),
    JSON.stringify(stored([])),
  ];

  test('is copied aside, under a dated key, before the fresh company replaces it', () => {
    for (const text of unreadable) {
      const { storage } = loadFrom(text);
      const aside = [...storage.items.keys()].filter((k) => k.startsWith('varnokcompta.v1.illisible'));
      assert.equal(aside.length, 1, text);
      assert.match(aside[0], /\d{4}-\d{2}-\d{2}/);
      assert.equal(storage.items.get(aside[0]), text);
      // The copy first; the new state's chunks, then its root.
      assert.deepEqual([storage.writes[0], storage.writes.at(-1)], [aside[0], KEY], text);
      assert.ok(storage.writes.slice(1, -1).every((k) => k.startsWith(PARTIE)), text);
      assert.equal(storedText(storage), JSON.stringify(S));
      assert.equal(SOC().nom, 'Ma société');
    }
  });

  test('is never overwritten when its copy could not be made', () => {
    const text = 'pas du JSON {';
    const { storage } = loadFrom(text, { refuses: (k) => k.startsWith(`${KEY}.illisible`) });
    assert.equal(storage.items.get(KEY), text);
    assert.equal(saveWarn, true);
    assert.throws(() => save(), refusedWith(INDISPONIBLE));
    save(true);
    assert.equal(storage.items.get(KEY), text);
    assert.deepEqual(storage.writes, []);
  });
});

describe('saving', () => {
  test('writes the whole state and clears the warning of an earlier failure', () => {
    const storage = startEmpty();
    storage.full = true;
    SOC().nom = 'Atlas';
    save(true);
    assert.equal(saveWarn, true);
    storage.full = false;
    SOC().nom = 'Atlas Négoce';
    save();
    assert.equal(storedText(storage), JSON.stringify(S));
    assert.equal(dernierEtat, storage.items.get(KEY));
    assert.equal(saveWarn, false);
  });

  test('refuses to overwrite what another tab stored, and keeps refusing', () => {
    const other = (storage) => storage.setItem(KEY, JSON.stringify({ ...S, demo: true }));
    const cleared = (storage) => storage.removeItem(KEY);
    for (const change of [other, cleared]) {
      const storage = startEmpty();
      change(storage);
      const theirs = storage.items.get(KEY);
      SOC().nom = 'Changement local';
      assert.throws(() => save(), refusedWith(CONFLIT), change.name);
      assert.equal(saveWarn, true);
      assert.throws(() => save(), refusedWith(CONFLIT), change.name);
      assert.equal(storage.items.get(KEY), theirs);
      assert.equal(SOC().nom, 'Changement local');
    }
  });

  test('a full storage keeps the stored text and reports it', () => {
    const storage = startEmpty();
    const before = storage.items.get(KEY);
    storage.full = true;
    SOC().nom = 'Changement local';
    assert.throws(() => save(), refusedWith(INDISPONIBLE));
    assert.equal(saveWarn, true);
    assert.equal(storage.items.get(KEY), before);
  });

  test('a silent save that fails returns normally and only raises the warning', () => {
    const storage = startEmpty();
    storage.full = true;
    SOC().nom = 'Atlas';
    assert.equal(save(true), undefined);
    assert.equal(saveWarn, true);
  });
});

describe('companies and fiscal year', () => {
  test('nouvelEtat leaves an empty state with no current company', () => {
    loadFrom(stored(['a'], { ma21: true, demo: true, prefs: { pq: '6' } }));
    nouvelEtat();
    assert.equal(S.v, 1);
    assert.ok(!S.cur);
    assert.deepEqual([S.companies, S.data, S.demo, S.prefs], [[], {}, false, {}]);
    assert.equal('ma21' in S, false);
  });

  test('societeVide adds a company with the defaults of a new company, without selecting or saving it', () => {
    const storage = startEmpty();
    nouvelEtat();
    const id = societeVide();
    assert.equal(S.cur, '');
    assert.deepEqual(S.companies, [{
      id, nom: 'Nouvelle société', forme: 'SARL', capital: 100000,
      ice: '', if_: '', rc: '', patente: '', cnss: '', adresse: '', ville: '', tel: '', email: '', rib: '', banque: '',
      exercice: annee(), regime: 'encaissement', periodicite: 'mensuelle',
      mentions: 'Pénalités de retard : taux légal en vigueur (loi 69-21 sur les délais de paiement).',
      logo: '', delai: 60,
    }]);
    const d = S.data[id];
    assert.deepEqual(d, datasetNeuf(d.banques));
    assert.equal(new Set([id, d.banques[0].id, d.banques[1].id]).size, 3);
    assert.deepEqual(storage.writes.filter((k) => !k.startsWith(PARTIE)), [KEY], 'only the first start wrote');
  });

  test('two new companies share no record of the chart', () => {
    nouvelEtat();
    const a = societeVide('A');
    const b = societeVide('B');
    S.data[a].comptes[0].l = 'Renommé';
    assert.equal(S.data[b].comptes[0].l, 'Capital social');
    assert.equal(S.companies[0].nom, 'A');
  });

  test('exercice runs from 1 January to 31 December of the company year, else of the calendar year', () => {
    startEmpty();
    const y = annee();
    for (const [value, expected] of [[2025, 2025], ['', y], [0, y], [undefined, y]]) {
      SOC().exercice = value;
      assert.deepEqual(exercice(), { y: expected, du: `${expected}-01-01`, au: `${expected}-12-31` }, `exercice ${value}`);
    }
  });
});

describe('stored data put in shape', () => {
  // A small company of two entries, as a page stores it, damaged by `abimer` (given the parsed
  // state and its dataset).
  function abime(abimer) {
    societe2026();
    post('OD', '2026-03-05', 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
    post('VT', '2026-04-10', 'Facture FA-1', 'FA-1', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
    const state = JSON.parse(JSON.stringify(S));
    abimer(state, state.data[state.cur]);
    return JSON.stringify(state);
  }

  const aside = (storage) => [...storage.items.keys()].filter((k) => k.startsWith(`${KEY}.illisible.`));
  // Every reader of the books answers.
  const lire = () => {
    ecrituresJournal({ du: '2026-01-01', au: '2026-12-31', j: '', q: '' });
    balance();
    grandLivre({ du: '2026-01-01', au: '2026-12-31' }, new Map());
    return D().ecr.map((e) => [e.num, e.lignes.map((l) => [l.c, l.d, l.cr])]);
  };
  const [frais, facture] = [0, 1];

  const CASES = [
    ['an amount stored as French text', (s, d) => { d.ecr[frais].lignes[0].d = '1 200,50'; d.ecr[frais].lignes[1].cr = '1200.50'; },
      'nombres enregistrés en texte, lus comme nombres', false, (e) => assert.deepEqual(e[frais][1], [['6147', 1200.5, 0], ['5141', 0, 1200.5]])],
    ['an amount that reads as nothing', (s, d) => { d.ecr[frais].lignes[0].d = 'abc'; d.ecr[frais].lignes[1].cr = { x: 1 }; },
      'nombres illisibles remis à 0', true, (e) => assert.deepEqual(e[frais][1], [['6147', 0, 0], ['5141', 0, 0]])],
    ['an amount too large for a number', (s, d) => { d.ecr[frais].lignes[0].d = 1e400; },
      'nombres illisibles remis à 0', true, (e) => assert.deepEqual(e[frais][1][0], ['6147', 0, 0])],
    ['entries that are not a list', (s, d) => { d.ecr = { a: 1 }; }, 'liste « écritures » illisible', true, (e) => assert.deepEqual(e, [])],
    ['lines that are not a list', (s, d) => { d.ecr[facture].lignes = 'rien'; },
      'liste « lignes d’écriture » illisible', true, (e) => assert.deepEqual(e[facture], ['VT-2026-0001', []])],
    ['an entry without lines', (s, d) => { delete d.ecr[facture].lignes; }, null, false, (e) => assert.deepEqual(e[facture], ['VT-2026-0001', []])],
    ['a line that is not a record', (s, d) => { d.ecr[facture].lignes.splice(1, 0, 'ligne', null); },
      'éléments illisibles écartés de la liste « lignes d’écriture »', true, (e) => assert.equal(e[facture][1].length, 3)],
    ['an account stored as a number', (s, d) => { d.ecr[frais].lignes[0].c = 6147; }, 'champs numériques lus comme textes', false,
      (e) => assert.deepEqual(e[frais][1][0], ['6147', 100, 0])],
    ['duplicate entry ids', (s, d) => { d.ecr[facture].id = d.ecr[frais].id; }, 'identifiants absents ou en double renouvelés', false,
      () => assert.equal(new Set(D().ecr.map((e) => e.id)).size, 2)],
    ['a stale counter', (s, d) => { d.seq = { EOD2026: 0 }; }, 'compteurs de numérotation remis au niveau des numéros existants', false,
      () => assert.deepEqual(D().seq, { EOD2026: 1, EVT2026: 1 })],
    ['counters that are not a map', (s, d) => { d.seq = 'EOD2026'; }, 'table « compteurs » illisible', true,
      () => assert.deepEqual(D().seq, { EOD2026: 1, EVT2026: 1 })],
    ['a company record that is not a record', (s) => { s.companies.push('Atlas'); }, 'éléments illisibles écartés de la liste « sociétés »', true,
      () => assert.equal(S.companies.length, 1)],
    ['a company name that is not a text', (s) => { s.companies[0].nom = { fr: 'Atlas' }; }, 'champs de texte illisibles vidés', true,
      () => assert.equal(SOC().nom, '')],
    ['preferences that are not a map', (s) => { s.prefs = 'pE'; }, 'préférences d’affichage illisibles remises à zéro', false,
      () => assert.deepEqual(S.prefs, {})],
    ['a period that is not a record', (s) => { s.prefs.pE = '2026'; }, 'préférences d’affichage illisibles remises à zéro', false,
      () => assert.equal(S.prefs.pE, undefined)],
  ];

  test('each damage is repaired, said, and the original text kept aside and left under its key', () => {
    for (const [cas, abimer, note, perte, verifier] of CASES) {
      const { storage, text } = loadFrom(abime(abimer));
      verifier(lire());
      assert.equal(storage.items.get(KEY), text, `${cas}: the stored text is left for the next action`);
      if (!note) {
        assert.equal(alerte, null, cas);
        continue;
      }
      assert.equal(alerte.cas, 'repare', cas);
      assert.ok(alerte.notes.some((k) => k.quoi.startsWith(note)), `${cas}: ${JSON.stringify(alerte.notes)}`);
      assert.equal(alerte.notes.some((k) => k.perte), perte, `${cas}: loss`);
      assert.equal(alerte.texte, text, cas);
      assert.deepEqual(aside(storage).map((k) => storage.items.get(k)), [text], cas);
      // The next action saves the repaired state.
      save();
      assert.equal(storedText(storage), JSON.stringify(S), cas);
    }
  });

  test('a stale counter never gives a number that an entry holds', () => {
    loadFrom(abime((s, d) => { d.seq = {}; }));
    post('OD', '2026-06-01', 'Loyer', '', [{ c: '6131', d: 500 }, { c: '5141', cr: 500 }]);
    assert.deepEqual(D().ecr.map((e) => e.num), ['OD-2026-0001', 'VT-2026-0001', 'OD-2026-0002']);
  });

  test('when the damaged text cannot be kept aside, nothing is saved over it until the user takes it away', () => {
    const text = abime((s, d) => { d.ecr[frais].lignes[0].d = 'abc'; });
    const { storage } = loadFrom(text, { refuses: (k) => k.startsWith(`${KEY}.illisible`) });
    assert.deepEqual([alerte.gardee, alerte.bloque], [null, true]);
    assert.throws(() => save(), refusedWith(INDISPONIBLE));
    assert.equal(storage.items.get(KEY), text);
    reprendre();
    save();
    assert.equal(storedText(storage), JSON.stringify(S));
  });

  test('a repair that loses nothing never blocks saving, even when its copy cannot be kept', () => {
    const text = abime((s, d) => { d.ecr[frais].lignes[0].d = '100'; });
    loadFrom(text, { refuses: (k) => k.startsWith(`${KEY}.illisible`) });
    assert.deepEqual([alerte.gardee, alerte.bloque], [null, false]);
    save();
  });

  test('a state of a newer format opens read-only: nothing rewrites it', () => {
    const text = abime((s) => { s.v = 2; s.futur = { x: 1 }; });
    const { storage } = loadFrom(text);
    assert.equal(alerte.cas, 'recent');
    assert.deepEqual(lire().map(([n]) => n), ['OD-2026-0001', 'VT-2026-0001']);
    SOC().nom = 'Changé';
    assert.throws(() => save(), refusedWith(VERSION_RECENTE));
    save(true);
    assert.equal(storage.items.get(KEY), text);
    assert.deepEqual(storage.writes, []);
  });

  test('the text a save writes is the state as JSON.stringify writes it', () => {
    const { storage } = loadFrom(abime((s, d) => { d.fiscalite = { 2026: { taux: 20 } }; d.modeles = [{ lib: 'x', j: 'OD', lignes: [] }]; }));
    S.prefs.jQuery = 'frais';
    save();
    assert.equal(storedText(storage), JSON.stringify(S));
  });
});
