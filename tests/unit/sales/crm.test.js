import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import {
  ETAPES, previsionPonderee, colonnes, enregistrerOpp, supprimerOpp, devisDepuisOpp, MONTANT_NEGATIF, PROBA_HORS,
} from '../../../page/sales/crm.js';
import { totaux } from '../../../page/sales/documents.js';
import { commerce } from '../helpers/commerce.js';
import { refuse } from '../helpers/books.js';

const opp = (titre, montant, proba, etape, tiers = '') => enregistrerOpp(null, { titre, montant, proba, etape, tiers, date: '2026-06-30', notes: '' });

test('the weighted forecast counts only open stages; the board sums each stage', () => {
  commerce();
  opp('Audit', '10 000', '30', 'Qualifié');
  opp('Formation', '2 500,50', '50', 'Négociation');
  opp('Signé', 90000, 100, 'Gagné');
  opp('Abandon', 40000, 80, 'Perdu');
  assert.equal(previsionPonderee(), 4250.25);
  assert.deepEqual(colonnes().map((c) => [c.etape, c.opps.length, c.total]), [
    ['Prospect', 0, 0], ['Qualifié', 1, 10000], ['Proposition', 0, 0], ['Négociation', 1, 2500.5], ['Gagné', 1, 90000], ['Perdu', 1, 40000],
  ]);
  assert.deepEqual(ETAPES, ['Prospect', 'Qualifié', 'Proposition', 'Négociation', 'Gagné', 'Perdu']);
});

test('a deal needs a name; saving an existing one changes it in place; removing it takes it away', () => {
  commerce();
  refuse(() => opp('  ', 100, 10, 'Prospect'), "Nommez l'affaire.");
  const o = opp('Audit', 100, 10, 'Prospect');
  enregistrerOpp(o, { titre: 'Audit annuel', montant: '200', proba: '20', etape: 'Qualifié', tiers: 'c1', date: '', notes: 'n' });
  assert.deepEqual(D().opp.map((x) => [x.titre, x.montant, x.proba, x.etape, x.tiers]), [['Audit annuel', 200, 20, 'Qualifié', 'c1']]);
  // A refused action puts the records back as copies: the dialog's record is found by its id.
  D().opp = D().opp.map((x) => ({ ...x }));
  enregistrerOpp(o, { titre: 'Audit final', montant: '', proba: '', etape: 'Perdu', tiers: 'c1', date: '', notes: '' });
  assert.deepEqual(D().opp.map((x) => [x.titre, x.etape]), [['Audit final', 'Perdu']]);
  supprimerOpp(o);
  assert.deepEqual(D().opp, []);
});

test('a quote is made from the stored opportunity: client required, one line at 20 %, no origin, stage Proposition', () => {
  commerce();
  const sans = opp('Conseil', 5000, 40, 'Qualifié');
  refuse(() => devisDepuisOpp(sans), 'Choisissez le client.');
  const o = opp('Conseil', 5000, 40, 'Qualifié', 'c1');
  // What the dialog shows but has not saved does not count.
  const d = devisDepuisOpp({ ...o, montant: 1, titre: 'Autre' });
  assert.equal(o.etape, 'Proposition');
  assert.deepEqual([d.type, d.tiers, d.etat, d.remise, d.sec, d.notes, 'orig' in d], ['devis', 'c1', 'Brouillon', 0, '', '', false]);
  assert.deepEqual(d.lignes, [{ art: '', des: 'Conseil', q: 1, pu: 5000, rem: 0, tva: 20, cpt: '' }]);
  assert.equal(totaux(d).ttc, 6000);
  assert.equal(D().docs.at(-1), d);
});

test('an amount below zero or a probability outside 0 to 100 % is refused; the bounds themselves are kept', () => {
  commerce();
  const cases = [
    ['-0,01', '50', MONTANT_NEGATIF], ['-40', '250', MONTANT_NEGATIF], ['100', '-40', PROBA_HORS], ['100', '250', PROBA_HORS],
    ['100', '100,01', PROBA_HORS],
  ];
  for (const [montant, proba, message] of cases) refuse(() => opp('Audit', montant, proba, 'Qualifié'), message, `${montant} à ${proba} %`);
  // An existing opportunity is refused the same way and keeps what it had.
  const o = opp('Audit', '0', '0', 'Qualifié');
  refuse(() => enregistrerOpp(o, { titre: 'Audit', montant: '500', proba: '101', etape: 'Qualifié' }), PROBA_HORS);
  opp('Bornes', '', '100', 'Qualifié');
  assert.deepEqual(D().opp.map((x) => [x.titre, x.montant, x.proba]), [['Audit', 0, 0], ['Bornes', 0, 100]]);
});

test('stored amounts and probabilities out of bounds count within them: no negative amount, 0 to 100 %', () => {
  commerce();
  D().opp.push(
    { id: 'o1', titre: 'Trop sûr', montant: 10000, proba: 250, etape: 'Qualifié', tiers: 'c1' },
    { id: 'o2', titre: 'Négatif', montant: -5000, proba: 50, etape: 'Qualifié', tiers: '' },
    { id: 'o3', titre: 'Improbable', montant: 4000, proba: -40, etape: 'Négociation', tiers: '' },
    { id: 'o4', titre: 'Texte', montant: '2 000', proba: '25', etape: 'Négociation', tiers: '' },
  );
  assert.equal(previsionPonderee(), 10500);
  assert.deepEqual(colonnes().filter((c) => c.opps.length).map((c) => [c.etape, c.total]), [['Qualifié', 10000], ['Négociation', 6000]]);
  // A quote made from a negative amount is priced at zero.
  D().opp[1].tiers = 'c1';
  assert.equal(devisDepuisOpp(D().opp[1]).lignes[0].pu, 0);
});
