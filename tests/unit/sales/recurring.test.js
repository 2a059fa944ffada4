import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, SOC, save, load, useStorage, alerte } from '../../../page/frame/state.js';
import { memoryStorage } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { travauxOuverture } from '../../../page/frame/company-open.js';
import { nouveauDoc } from '../../../page/sales/lifecycle.js';
import { totaux } from '../../../page/sales/documents.js';
import {
  echeanceN, periode, creerModele, modifierModele, basculerPause, supprimerModele, preparerRecurrentes, messageRecurrentes,
  prochaineEcheance, brouillonsRecurrents, modelesRecurrents, FIN_AVANT_DEBUT,
} from '../../../page/sales/recurring.js';
import { commerce, valide } from '../helpers/commerce.js';
import { refuse } from '../helpers/books.js';

const dates = (r) => r.preparees.map((d) => d.date);

test('each frequency steps from the start, a short month taking its last day, one day per calendar period', () => {
  const cas = [
    ['mensuelle', '2026-01-31', ['2026-01-31', '2026-02-28', '2026-03-31', '2026-04-30']],
    ['mensuelle', '2026-11-15', ['2026-11-15', '2026-12-15', '2027-01-15', '2027-02-15']],
    ['trimestrielle', '2026-11-30', ['2026-11-30', '2027-02-28', '2027-05-30', '2027-08-30']],
    ['annuelle', '2024-02-29', ['2024-02-29', '2025-02-28', '2026-02-28', '2027-02-28']],
  ];
  for (const [frequence, debut, attendues] of cas) {
    const jours = [0, 1, 2, 3].map((k) => echeanceN({ frequence, debut }, k));
    assert.deepEqual(jours, attendues, `${frequence} from ${debut}`);
    assert.equal(new Set(jours.map((j) => periode(frequence, j))).size, 4, `${frequence}: one day per period`);
  }
});

describe('preparing the drafts', () => {
  // A monthly invoice of 1 000 before VAT to Atlas Conseil, made from a validated one.
  function modele(calendrier) {
    commerce();
    const source = valide('facture', 'c1', 1200, '2026-10-30');
    const m = creerModele(source, { frequence: 'mensuelle', ...calendrier });
    save();
    return m;
  }

  test('a monthly model over a year end and a closed period: closed days passed over and said, each period once', () => {
    const m = modele({ debut: '2026-11-30', fin: '' });
    Object.assign(SOC(), { cloture: '2026-12-31', exercice: 2027 });
    const r = preparerRecurrentes('2027-03-10');
    assert.deepEqual([dates(r), r.sautees], [['2027-01-30', '2027-02-28'], 2]);
    assert.equal(messageRecurrentes(r), '2 facture(s) récurrente(s) préparée(s). 2 échéance(s) en période clôturée non préparée(s).');
    assert.deepEqual(r.preparees.map((d) => [d.type, d.etat, d.tiers, d.modele, totaux(d).ht, d.ech]), [
      ['facture', 'Brouillon', 'c1', m.id, 1000, '2027-03-01'], ['facture', 'Brouillon', 'c1', m.id, 1000, '2027-03-30'],
    ]);
    assert.equal(m.derniere, '2027-02-28');
    assert.deepEqual(dates(preparerRecurrentes('2027-03-10')), [], 'never twice');
    assert.equal(messageRecurrentes(preparerRecurrentes('2027-03-10')), '');
    assert.deepEqual(dates(preparerRecurrentes('2027-03-30')), ['2027-03-30'], 'on its very day');
    assert.deepEqual(brouillonsRecurrents().map((d) => d.date), ['2027-01-30', '2027-02-28', '2027-03-30']);
  });

  test('the end date stops the model; a new start never prepares a period already prepared', () => {
    const m = modele({ debut: '2026-11-05', fin: '2027-01-05' });
    assert.deepEqual(dates(preparerRecurrentes('2027-06-01')), ['2026-11-05', '2026-12-05', '2027-01-05']);
    assert.equal(prochaineEcheance(m), '');
    modifierModele(m, { frequence: 'mensuelle', debut: '2027-01-20', fin: '' });
    assert.deepEqual(dates(preparerRecurrentes('2027-03-01')), ['2027-02-20'], 'January was prepared on the 5th');
    modifierModele(m, { frequence: 'trimestrielle', debut: '2027-01-20', fin: '' });
    assert.deepEqual(dates(preparerRecurrentes('2027-05-01')), ['2027-04-20']);
    assert.equal(prochaineEcheance(m), '2027-07-20');
  });

  test('a paused model prepares nothing, and taken up again does not make up the days it missed', () => {
    const m = modele({ debut: '2026-11-10', fin: '' });
    assert.deepEqual(dates(preparerRecurrentes('2026-11-10')), ['2026-11-10']);
    basculerPause(m, '2026-11-20');
    assert.deepEqual(dates(preparerRecurrentes('2027-02-15')), []);
    basculerPause(m, '2027-02-15');
    assert.equal(m.pause, false);
    assert.deepEqual(dates(preparerRecurrentes('2027-02-15')), []);
    assert.deepEqual(dates(preparerRecurrentes('2027-03-10')), ['2027-03-10']);
    supprimerModele(m);
    assert.deepEqual([modelesRecurrents(), brouillonsRecurrents().length], [[], 2], 'the drafts made stay');
  });

  test('a last period stored as no date the books can hold ends the model instead of holding the page', () => {
    const m = modele({ debut: '2026-11-30', fin: '' });
    for (const derniere of ['9999-12-31', 'zzzz']) {
      m.derniere = derniere;
      assert.equal(prochaineEcheance(m), '', derniere);
      assert.deepEqual(dates(preparerRecurrentes('2027-03-10')), [], derniere);
    }
  });

  test('drafts prepared at once, within one millisecond, each show a number of their own', (t) => {
    t.mock.method(Date, 'now', () => 1_800_000_000_000);
    modele({ debut: '2026-11-30', fin: '' });
    const nums = preparerRecurrentes('2027-03-10').preparees.map((d) => d.num);
    assert.equal(nums.length, 4);
    assert.equal(new Set(D().docs.map((d) => d.num)).size, D().docs.length, nums.join());
    assert.ok(nums.every((n) => n.startsWith('Brouillon ')), nums.join());
  });

  test('runs with the company\'s opening and says what it prepared', () => {
    modele({ debut: '2026-01-15', fin: '2026-03-15' });
    const avant = D().docs.length;
    assert.equal(travauxOuverture(), '3 facture(s) récurrente(s) préparée(s).');
    assert.equal(D().docs.length, avant + 3);
    assert.equal(travauxOuverture(), '');
  });
});

test('only a client invoice with its client and lines becomes a model, on a calendar that holds', () => {
  commerce();
  const facture = valide('facture', 'c1', 1200);
  const sansClient = nouveauDoc('facture');
  sansClient.lignes = [{ art: '', des: 'X', q: 1, pu: 10, rem: 0, tva: 20, cpt: '' }];
  const mensuel = { frequence: 'mensuelle', debut: '2026-05-01', fin: '' };
  const cas = [
    ['a credit note', valide('avoir', 'c1', 120), mensuel, 'Seule une facture client peut devenir récurrente.'],
    ['a draft without client', sansClient, mensuel, 'Choisissez d’abord le client de la facture.'],
    ['an end before the start', facture, { ...mensuel, fin: '2026-04-30' }, FIN_AVANT_DEBUT],
    ['no start', facture, { ...mensuel, debut: '' }, 'Indiquez la première échéance.'],
    ['an unknown frequency', facture, { ...mensuel, frequence: 'hebdo' }, 'Fréquence inconnue.'],
  ];
  save();
  for (const [quoi, d, calendrier, message] of cas) refuse(() => creerModele(d, calendrier), message, quoi);
  // A year slipped on the keyboard is refused on its own field, which the dialog then marks.
  for (const [champ, calendrier] of [['debut', { ...mensuel, debut: '0202-05-01' }], ['fin', { ...mensuel, fin: '20260-12-31' }]]) {
    assert.throws(() => creerModele(facture, calendrier), (e) => e.champ === champ && /^(Année|Date)/.test(e.message), champ);
  }
  const m = creerModele(facture, mensuel);
  assert.deepEqual([m.tiers, m.lignes, m.derniere, m.pause], ['c1', facture.lignes, '', false]);
  assert.notEqual(m.lignes[0], facture.lignes[0], 'the model keeps lines of its own');
});

test('models and opening balances stored in a wrong shape are put in shape at a start, and their readers answer', () => {
  societe2026();
  D().recurrentes = [{ id: 'm1', tiers: 5, frequence: 'mensuelle', debut: '2026-01-10', lignes: 'x', remise: '10,5', pause: 'oui' }, 'rien'];
  D().ouvertures = { 2026: { comptes: [{ c: 5141, d: '1 000,50' }], factures: 'aucune' }, 2025: 'illisible',
    2027: { comptes: [], factures: [{ id: 'f1', cote: 'toString', tiers: 'x', num: 'F1', date: '2026-12-01', m: 5 }, { id: 'f2', cote: 'Z' }] } };
  useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
  load();
  const [m] = modelesRecurrents();
  assert.deepEqual([modelesRecurrents().length, m.tiers, m.lignes, m.remise, m.pause, m.derniere], [1, '5', [], 10.5, false, '']);
  assert.deepEqual(D().ouvertures, {
    2025: { comptes: [], factures: [] }, 2026: { comptes: [{ c: '5141', d: 1000.5, cr: 0 }], factures: [] }, 2027: { comptes: [], factures: [] },
  });
  assert.deepEqual(preparerRecurrentes('2026-03-01').preparees, [], 'a model whose client is gone prepares nothing');
  assert.ok(alerte.notes.length);
});
