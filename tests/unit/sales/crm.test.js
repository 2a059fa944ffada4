import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { ETAPES, previsionPonderee, colonnes, enregistrerOpp, supprimerOpp, devisDepuisOpp } from '../../../page/sales/crm.js';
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
