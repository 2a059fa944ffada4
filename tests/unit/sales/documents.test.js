import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { addDays, today } from '../../../page/frame/values.js';
import {
  DT, ligneHT, totaux, payeDoc, resteDoc, statutPaie, lettres, tiersOf, art,
} from '../../../page/sales/documents.js';
import { startEmpty } from '../helpers/memory-storage.js';

const ligne = (q, pu, tva, rem = 0) => ({ art: '', des: '', q, pu, rem, tva, cpt: '' });

test('the type table says what each kind of document does', () => {
  const rows = Object.entries(DT).map(([k, t]) => [k, t.l, t.p, t.s, t.next.join(','), (t.st ?? []).join(','), t.stock ?? 0, t.compta ?? 0, t.sign ?? 1]);
  assert.deepEqual(rows, [
    ['devis', 'Devis', 'DV', 'V', 'commande,facture', 'Brouillon,Envoyé,Accepté,Refusé', 0, 0, 1],
    ['commande', 'Commande client', 'CC', 'V', 'bl,facture', 'Brouillon,Confirmée', 0, 0, 1],
    ['bl', 'Bon de livraison', 'BL', 'V', 'facture', '', -1, 0, 1],
    ['facture', 'Facture', 'FA', 'V', 'avoir', '', -1, 1, 1],
    ['avoir', 'Avoir client', 'AV', 'V', '', '', 1, 1, -1],
    ['bcf', 'Commande fournisseur', 'CF', 'A', 'br,factf', 'Brouillon,Envoyée', 0, 0, 1],
    ['br', 'Bon de réception', 'BR', 'A', 'factf', '', 1, 0, 1],
    ['factf', 'Facture fournisseur', 'FF', 'A', 'avoirf', '', 1, 1, 1],
    ['avoirf', 'Avoir fournisseur', 'AF', 'A', '', '', -1, 1, -1],
  ]);
});

describe('totals', () => {
  test('the document discount applies per rate, the total before VAT comes from the whole sum', () => {
    const d = { lignes: [ligne(3, 33.33, 20, 10), ligne(1, 0.05, 20), ligne(2, 12.345, '10'), ligne(1, 100, 0)], remise: 5 };
    assert.deepEqual(d.lignes.map(ligneHT), [89.99, 0.05, 24.69, 100]);
    assert.deepEqual(totaux(d), {
      ht: 203.99, tva: 19.46, ttc: 223.45, remG: 5,
      det: [{ t: 20, base: 85.54, m: 17.11 }, { t: 10, base: 23.46, m: 2.35 }, { t: 0, base: 95, m: 0 }],
    });
  });

  test('numbers stored as text are read as numbers; an odd rate gets its own place by descending rate', () => {
    const d = { lignes: [ligne('2', '10,5', '7'), ligne(1, 100, '14'), ligne(1, 50, 20)], remise: '' };
    assert.deepEqual(totaux(d).det.map((x) => [x.t, x.base, x.m]), [[20, 50, 10], [14, 100, 14], [7, 21, 1.47]]);
  });

  test('a document without lines totals nothing', () => {
    assert.deepEqual(totaux({ lignes: [] }), { ht: 0, tva: 0, ttc: 0, det: [], remG: 0 });
    assert.deepEqual(totaux({}), { ht: 0, tva: 0, ttc: 0, det: [], remG: 0 });
  });
});

describe('paid, due and payment status', () => {
  const facture = (paie, ech, etat = 'Validé') => ({ type: 'facture', etat, ech, lignes: [ligne(1, 100, 20)], paie });
  const hier = addDays(today(), -1);

  test('the status comes from the first rule that holds', () => {
    const cases = [
      [facture([], hier, 'Brouillon'), 'Brouillon'],
      [facture([{ m: 119.996 }], hier), 'Payée'],
      [facture([{ m: '120' }], ''), 'Payée'],
      [facture([{ m: 20 }], hier), 'Partielle'],
      [facture([], hier), 'En retard'],
      [facture([], ''), 'À payer'],
      [facture([], today()), 'À payer'],
      [{ type: 'devis', etat: 'Validé', lignes: [] }, ''],
      [{ type: 'bl', etat: 'Validé', lignes: [] }, ''],
    ];
    for (const [d, s] of cases) assert.equal(statutPaie(d), s, JSON.stringify(d.paie));
  });

  test('paid and due are rounded; an overpaid document is due a negative amount', () => {
    const d = facture([{ m: 100.25 }, { m: '30,10' }, { m: 0.1 }, { m: 0.2 }], '');
    assert.equal(payeDoc(d), 130.65);
    assert.equal(resteDoc(d), -10.65);
    assert.equal(payeDoc({}), 0);
  });
});

test('amounts in words', () => {
  const cases = [
    [0, 'Zéro dirham'], [0.01, 'Zéro dirham et un centime'], [0.5, 'Zéro dirham et cinquante centimes'], [1, 'Un dirham'],
    [1.01, 'Un dirham et un centime'], [21, 'Vingt et un dirhams'], [71, 'Soixante et onze dirhams'], [80, 'Quatre-vingts dirhams'],
    [81, 'Quatre-vingt-un dirhams'], [91, 'Quatre-vingt-onze dirhams'], [100, 'Cent dirhams'], [101, 'Cent un dirhams'],
    [200, 'Deux cents dirhams'], [201, 'Deux cent un dirhams'], [280, 'Deux cent quatre-vingts dirhams'], [1000, 'Mille dirhams'],
    [1001, 'Mille un dirhams'], [21000, 'Vingt et un mille dirhams'], [80000, 'Quatre-vingts mille dirhams'],
    [200000, 'Deux cent mille dirhams'], [180080, 'Cent quatre-vingts mille quatre-vingts dirhams'],
    [1000000, 'Un million dirhams'], [1001000, 'Un million mille dirhams'], [200000000, 'Deux cents millions dirhams'],
    [2500000000, 'Deux milliards cinq cents millions dirhams'],
    [-1234.56, 'Mille deux cent trente-quatre dirhams et cinquante-six centimes'],
    [12345.678, 'Douze mille trois cent quarante-cinq dirhams et soixante-huit centimes'], [0.005, 'Zéro dirham et un centime'],
    [77.77, 'Soixante-dix-sept dirhams et soixante-dix-sept centimes'], [99, 'Quatre-vingt-dix-neuf dirhams'],
    [999999999999.99, 'Neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf dirhams et quatre-vingt-dix-neuf centimes'],
    // From a thousand milliards on, the count of milliards is written by the same rule.
    [1e12, 'Mille milliards dirhams'],
    [200000200000000, 'Deux cent mille milliards deux cents millions dirhams'],
    [1234567890123.45, 'Mille deux cent trente-quatre milliards cinq cent soixante-sept millions huit cent quatre-vingt-dix mille cent vingt-trois dirhams et quarante-cinq centimes'],
    [NaN, 'Zéro dirham'], ['12,50', 'Douze dirhams et cinquante centimes'],
    // A negative amount is written like its opposite, half a centime included.
    [0.125, 'Zéro dirham et treize centimes'], [-0.125, 'Zéro dirham et treize centimes'], [-0.005, 'Zéro dirham et un centime'],
    [-1.995, 'Deux dirhams'], [-80.5, 'Quatre-vingts dirhams et cinquante centimes'], ['-12,345', 'Douze dirhams et trente-cinq centimes'],
  ];
  for (const [n, mots] of cases) assert.equal(lettres(n), mots, String(n));
});

test('tiersOf gives a placeholder "?" on account 3421 for an empty or stale id; art gives nothing', () => {
  startEmpty();
  D().tiers.push({ id: 'f1', type: 'Fournisseur', nom: 'Atlas Fournitures', compte: '4411' });
  D().articles.push({ id: 'a1', ref: 'A1', nom: 'Câble' });
  assert.equal(tiersOf('f1').nom, 'Atlas Fournitures');
  for (const id of ['', 'disparu', undefined]) assert.deepEqual(tiersOf(id), { nom: '?', compte: '3421' });
  assert.equal(art('a1').nom, 'Câble');
  assert.equal(art('x'), undefined);
});
