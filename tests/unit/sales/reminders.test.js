import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { addDays } from '../../../page/frame/values.js';
import { aRelancer, balanceAgee, colonneAge, niveauRelance, AGES } from '../../../page/sales/reminders.js';
import { lignesLettre } from '../../../page/sales/reminder-print.js';
import { commerce, valide, payer } from '../helpers/commerce.js';

const JOUR = '2026-09-30';

test('each delay falls in its age column and gives its letter level', () => {
  const cas = [[-5, 0, 1], [0, 0, 1], [1, 1, 1], [30, 1, 1], [31, 2, 2], [60, 2, 2], [61, 3, 3], [90, 3, 3], [91, 4, 3]];
  for (const [retard, col, niveau] of cas) {
    assert.equal(AGES[colonneAge(retard)][0], AGES[col][0], `${retard} days`);
    assert.equal(niveauRelance(retard), niveau, `${retard} days`);
  }
});

test('unpaid invoices, most overdue first and undated last, add up by client and by column to the same total', () => {
  commerce();
  const f = (tiers, ttc, jours) => {
    const d = valide('facture', tiers, ttc, '2026-05-01');
    d.ech = jours === null ? '' : addDays(JOUR, -jours);
    return d;
  };
  const sansEch = f('c1', 100, null);
  f('c1', 120, 0);
  f('c2', 240, 31);
  const partielle = f('c1', 360, 95);
  payer(partielle, 60);
  payer(f('c2', 600, 10), 600);
  valide('avoir', 'c1', 1200, '2026-05-02');
  const liste = aRelancer(JOUR);
  assert.deepEqual(liste.map((x) => [x.d.tiers, x.reste, x.retard]), [['c1', 300, 95], ['c2', 240, 31], ['c1', 120, 0], ['c1', 100, 0]]);
  assert.equal(liste.at(-1).d, sansEch);
  const { rows, pied, total } = balanceAgee(liste);
  assert.deepEqual(rows.map((r) => [r.nom, r.cols, r.total]), [
    ['Atlas Conseil', [220, 0, 0, 0, 300], 520], ['Rif Études', [0, 0, 240, 0, 0], 240],
  ]);
  assert.deepEqual([pied, total], [[220, 0, 240, 0, 300], 760]);
});

test('the letter says its level, the invoice and the amounts; the transfer line only with a RIB', () => {
  commerce();
  Object.assign(SOC(), { nom: 'Atlas Négoce', rib: '', banque: '' });
  const d = valide('facture', 'c1', 1200, '2026-05-01');
  d.ech = '2026-06-01';
  payer(d, 200);
  const base = [
    '', 'Madame, Monsieur,', '',
    "Sauf erreur de notre part, la facture FA-2026-0001 du 01/05/2026, d'un montant de 1 200,00 DH, arrivée à échéance le 01/06/2026, présente un reste dû de 1 000,00 DH.",
    '',
  ];
  const fin = ['', 'Veuillez agréer, Madame, Monsieur, nos salutations distinguées.', '', 'Atlas Négoce'];
  const niveaux = [
    [30, 'Rappel de paiement', 'Nous vous remercions de bien vouloir procéder à son règlement dans les meilleurs délais.'],
    [31, 'Deuxième relance', 'Malgré notre précédent rappel, ce montant reste impayé. Nous vous prions de régulariser sous 8 jours.'],
    [61, 'Dernière relance avant procédure', "Sans règlement sous 8 jours, nous serons contraints d'appliquer les pénalités de retard prévues par la loi 69-21 et d'engager le recouvrement."],
  ];
  for (const [retard, objet, demande] of niveaux) {
    assert.deepEqual(lignesLettre(d, retard), [`Objet : ${objet}, facture FA-2026-0001`, ...base, demande, '', '', ...fin], objet);
  }
  Object.assign(SOC(), { rib: '011 780 0000123456789012 34', banque: 'Banque du Nord' });
  assert.equal(lignesLettre(d, 5)[8], 'Règlement par virement : Banque du Nord, RIB 011 780 0000123456789012 34.');
  assert.equal(D().docs.length, 1, 'a letter records nothing');
});
