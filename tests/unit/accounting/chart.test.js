import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import {
  planBase, compteLib, enregistrerCompte, supprimerCompte, parNumero, JOURNAUX, MODES, TVAS,
} from '../../../page/accounting/chart.js';
import { startEmpty } from '../helpers/memory-storage.js';

const FORMAT = 'Numéro de 4 à 8 chiffres, classe 1 à 8.';
const numeros = () => D().comptes.map((a) => a.c);
const compte = (c) => D().comptes.find((a) => a.c === c);

describe('base chart', () => {
  test('holds the 123 accounts, class by class, in the stored order', () => {
    const plan = planBase();
    assert.equal(plan.length, 123);
    assert.deepEqual(plan[0], { c: '1111', l: 'Capital social' });
    assert.deepEqual(plan.at(-1), { c: '7513', l: 'Produits des cessions des immobilisations corporelles' });
    const parClasse = {};
    for (const a of plan) parClasse[a.c[0]] = (parClasse[a.c[0]] ?? 0) + 1;
    assert.deepEqual(parClasse, { 1: 13, 2: 24, 3: 17, 4: 17, 5: 6, 6: 33, 7: 13 });
    const ordre = plan.map((a) => a.c);
    assert.deepEqual(ordre.slice(ordre.indexOf('2821'), ordre.indexOf('2834') + 1), ['2821', '28321', '28327', '28332', '2834']);
    assert.equal(new Set(ordre).size, 123);
    assert.ok(!ordre.includes('3481'));
  });

  test('keeps every label whole, spaces and punctuation included', () => {
    const labels = Object.fromEntries(planBase().map((a) => [a.c, a.l]));
    assert.equal(labels['6125'], 'Achats non stockés de matières et fournitures (eau, électricité, carburant)');
    assert.equal(labels['1119'], 'Actionnaires, capital souscrit non appelé');
    assert.equal(labels['1181'], "Résultats nets en instance d'affectation");
    assert.equal(labels['44525'], 'État, impôt sur le revenu (IR retenu)');
    assert.equal(labels['4441'], 'Caisse nationale de la sécurité sociale (CNSS)');
    assert.equal(labels['5541'], 'Banques (soldes créditeurs)');
    for (const a of planBase()) {
      assert.match(a.c, /^\d{4,5}$/);
      assert.equal(a.l, a.l.trim(), a.c);
      assert.ok(a.l.length > 0, a.c);
    }
  });

  test('is a fresh copy at each call', () => {
    const a = planBase();
    a[0].l = 'Modifié';
    a.pop();
    assert.equal(planBase()[0].l, 'Capital social');
    assert.equal(planBase().length, 123);
  });
});

test('journals, payment modes and VAT rates are offered in their fixed order', () => {
  assert.deepEqual(Object.entries(JOURNAUX), [
    ['VT', 'Ventes'], ['HA', 'Achats'], ['BQ', 'Banque'], ['CA', 'Caisse'], ['OD', 'Opérations diverses'],
    ['PA', 'Paie'], ['AN', 'À nouveaux'], ['CL', 'Clôture'],
  ]);
  assert.deepEqual(MODES, ['Virement', 'Chèque', 'Espèces', 'Effet (LCN)', 'Carte bancaire', 'Prélèvement']);
  assert.deepEqual(TVAS, [20, 10, 0]);
});

describe('compteLib', () => {
  const tiers = [
    { id: 't1', type: 'Client', nom: 'Atlas Négoce', compte: '34210001' },
    { id: 't2', type: 'Client', nom: 'Atlas bis', compte: '34210001' },
    { id: 't3', type: 'Fournisseur', nom: 'Sahara Fournitures', compte: '4411' },
  ];

  test('names an account by the chart, else by the third party whose own account it is', () => {
    startEmpty();
    D().tiers = tiers;
    const cases = [['3421', 'Clients'], ['34210001', 'Atlas Négoce'], ['4411', 'Fournisseurs'], ['3481', ''], ['', '']];
    for (const [c, lib] of cases) assert.equal(compteLib(c), lib, c);
  });

  test('answers from the third parties alone when the dataset has no chart', () => {
    startEmpty();
    D().tiers = tiers;
    delete D().comptes;
    assert.equal(compteLib('3421'), '');
    assert.equal(compteLib('34210001'), 'Atlas Négoce');
    assert.equal(compteLib('4411'), 'Sahara Fournitures');
  });
});

describe('writing accounts', () => {
  test('a new account of 4 to 8 digits in classes 1 to 8 is appended', () => {
    startEmpty();
    for (const c of ['6149', '61470001', '1000', '8810']) {
      enregistrerCompte(undefined, { c, l: `Compte ${c}` });
      assert.deepEqual(D().comptes.at(-1), { c, l: `Compte ${c}` });
    }
    assert.equal(D().comptes.length, 127);
  });

  test('a malformed number is refused, for new accounts and edits alike', () => {
    startEmpty();
    const services = compte('6147');
    for (const c of ['614', '614700011', '0147', '9147', '61a7', '６１４７', '', '6147 ', '-6147', '61.4']) {
      assert.throws(() => enregistrerCompte(undefined, { c, l: 'X' }), { message: FORMAT }, `new ${c}`);
      assert.throws(() => enregistrerCompte(services, { c, l: 'X' }), { message: FORMAT }, `edit ${c}`);
    }
    assert.equal(D().comptes.length, 123);
    assert.deepEqual(services, { c: '6147', l: 'Services bancaires' });
  });

  test('a new account may not take a number of the chart, an edited one may', () => {
    startEmpty();
    assert.throws(() => enregistrerCompte(undefined, { c: '6147', l: 'Doublon' }), { message: 'Ce compte existe déjà.' });
    const cotisations = compte('6148');
    const place = D().comptes.indexOf(cotisations);
    enregistrerCompte(cotisations, { c: '6147', l: 'Frais bancaires' });
    assert.deepEqual(D().comptes[place], { c: '6147', l: 'Frais bancaires' });
    assert.equal(numeros().filter((c) => c === '6147').length, 2);
    assert.equal(D().comptes.length, 123);
  });
});

describe('deleting accounts', () => {
  const paiement = {
    id: 'e1', j: 'BQ', date: '2026-02-10', num: 'BQ-2026-0001', lib: 'Règlement', piece: 'FA-2026-0001', src: 'pay:p1',
    lignes: [
      { docId: '', c: '5141', l: 'Règlement', d: 1200, cr: 0, sec: '' },
      { docId: '', c: '3421', l: 'Règlement', d: 0, cr: 1200, sec: '' },
    ],
  };

  test('an account used by an entry line stays', () => {
    startEmpty();
    D().ecr.push(paiement);
    for (const c of ['5141', '3421']) {
      assert.throws(() => supprimerCompte(compte(c)), { message: 'Compte mouvementé : suppression impossible.' }, c);
    }
    assert.equal(D().comptes.length, 123);
  });

  test('an account that only a third party names is removed, and no other', () => {
    startEmpty();
    D().tiers.push({ id: 't1', type: 'Fournisseur', nom: 'Sahara Fournitures', compte: '4415' });
    D().ecr.push(paiement);
    const avant = numeros();
    supprimerCompte(compte('4415'));
    assert.deepEqual(numeros(), avant.filter((c) => c !== '4415'));
  });

  // A dialog opened before the dataset was restored holds a record the chart no longer contains.
  test('a record missing from the chart takes no other account with it', () => {
    startEmpty();
    const avant = numeros();
    supprimerCompte({ ...compte('6147') });
    assert.ok(numeros().includes('7513'), '7513, the last account of the chart, must stay');
    assert.ok(avant.filter((c) => c !== '6147').every((c) => numeros().includes(c)));
  });
});

test('the plan is sorted by number as text', () => {
  const sorted = ['2834', '6147', '28321', '1111', '28356', '2821'].map((c) => ({ c })).sort(parNumero).map((a) => a.c);
  assert.deepEqual(sorted, ['1111', '2821', '28321', '2834', '28356', '6147']);
});
