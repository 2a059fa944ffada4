import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { tiersNeuf, enregistrerTiers, supprimerTiers, soldes, historique, A_DES_RECURRENTES } from '../../../page/sales/tiers.js';
import { nouveauDoc, supprimerDoc } from '../../../page/sales/lifecycle.js';
import { creerModele, supprimerModele } from '../../../page/sales/recurring.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';
import { ICE_INVALIDE } from '../../../page/frame/settings.js';

const champs = (c = {}) => ({ code: '', nom: 'Atlas Conseil', ice: '', if_: '', rc: '', adresse: '', ville: '', tel: '', email: '', delai: 45, compte: '3421', notes: '', ...c });

test('codes count the third parties of the type; terms and accounts follow the type and the company', () => {
  societe2026({ delai: 45 });
  const clients = ['A', 'B', 'C'].map((nom) => enregistrerTiers(null, 'Client', { ...tiersNeuf('Client'), nom }));
  assert.deepEqual(clients.map((t) => t.code), ['C001', 'C002', 'C003']);
  supprimerTiers(clients[1]);
  assert.equal(tiersNeuf('Client').code, 'C003');
  assert.deepEqual([tiersNeuf('Client').delai, tiersNeuf('Client').compte], [45, '3421']);
  SOC().delai = 0;
  assert.equal(tiersNeuf('Client').delai, 60);
  assert.deepEqual([tiersNeuf('Fournisseur').code, tiersNeuf('Fournisseur').delai, tiersNeuf('Fournisseur').compte], ['F001', 30, '4411']);
});

test('a name is required; an ICE, when given, is 15 digits; texts are trimmed', () => {
  startEmpty();
  refuse(() => enregistrerTiers(null, 'Client', champs({ nom: '  ' })), 'La raison sociale est obligatoire.');
  for (const ice of ['00152527800008', '001525278 000083', '00152527800008a']) {
    refuse(() => enregistrerTiers(null, 'Client', champs({ ice })), ICE_INVALIDE, ice);
  }
  const t = enregistrerTiers(null, 'Client', champs({ nom: ' Atlas ', ice: ' 001525278000083 ', delai: '30' }));
  assert.deepEqual([t.nom, t.ice, t.delai, t.type], ['Atlas', '001525278000083', 30, 'Client']);
});

test('a third party with documents stays', () => {
  startEmpty();
  const t = enregistrerTiers(null, 'Client', champs());
  D().docs.push({ id: 'd1', type: 'devis', tiers: t.id, lignes: [] });
  refuse(() => supprimerTiers(t), 'Ce tiers a des documents : il ne peut pas être supprimé.');
});

test('a third party that a model of recurring invoices bills stays, the model\'s draft invoice gone', () => {
  startEmpty();
  const t = enregistrerTiers(null, 'Client', champs());
  const brouillon = nouveauDoc('facture');
  Object.assign(brouillon, { tiers: t.id, lignes: [{ art: '', des: 'Maintenance', q: 1, pu: 500, rem: 0, tva: 20, cpt: '' }] });
  const m = creerModele(brouillon, { frequence: 'mensuelle', debut: '2026-05-01', fin: '' });
  supprimerDoc(brouillon);
  refuse(() => supprimerTiers(t), A_DES_RECURRENTES);
  supprimerModele(m);
  supprimerTiers(t);
  assert.deepEqual(D().tiers, []);
});

test('a third party with opportunities stays, and they are named', () => {
  startEmpty();
  const t = enregistrerTiers(null, 'Client', champs());
  const autre = enregistrerTiers(null, 'Client', champs({ nom: 'Autre' }));
  D().opp.push({ id: 'o1', tiers: t.id, titre: 'Audit', etape: 'Gagné' }, { id: 'o2', tiers: autre.id, titre: 'Ailleurs' },
    { id: 'o3', tiers: t.id, titre: 'Formation', etape: 'Prospect' });
  refuse(() => supprimerTiers(t), 'Ce tiers a des opportunités (« Audit », « Formation ») : il ne peut pas être supprimé.');
  D().opp = D().opp.filter((o) => o.tiers !== t.id);
  supprimerTiers(t);
  assert.deepEqual(D().tiers.map((x) => x.nom), ['Autre']);
});

test('balance and turnover come from validated invoices and credit notes, credit notes subtracting', () => {
  societe2026();
  const t = enregistrerTiers(null, 'Client', champs());
  const doc = (type, pu, date, etat = 'Validé', paie = []) => D().docs.push({
    id: `${type}${pu}`, type, tiers: t.id, date, etat, remise: 0, paie, lignes: [{ q: 1, pu, rem: 0, tva: 20 }],
  });
  doc('facture', 1000, '2026-02-01', 'Validé', [{ m: 200 }]);
  doc('avoir', 250, '2026-03-01');
  doc('facture', 500, '2025-12-01');
  doc('facture', 9999, '2026-04-01', 'Brouillon');
  doc('devis', 7777, '2026-04-01');
  assert.deepEqual(soldes()(t.id), { solde: 1300, ca: 750 });
  assert.deepEqual(soldes()('autre'), { solde: 0, ca: 0 });
  // Newest first; of one date, the one made last first.
  assert.deepEqual(historique(t, 3).map((d) => d.id), ['devis7777', 'facture9999', 'avoir250']);
});
