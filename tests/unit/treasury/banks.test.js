import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { tresoCompte, journalDe, enregistrerBanque, operationTresorerie, dernieresOperations } from '../../../page/treasury/banks.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { refuse } from '../helpers/books.js';
import { DATE_INVALIDE } from '../helpers/messages.js';

const operation = (c = {}) => ({ b: D().banques[0].id, sens: 'sortie', date: '2026-05-02', m: 12.345, cp: '6147', b2: D().banques[1].id, lib: 'Frais bancaires', ...c });
const derniere = () => D().ecr.at(-1);
const lignes = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);

test('a treasury account is refused unless named and numbered 5 and 3 to 7 digits; a new number joins the chart', () => {
  startEmpty();
  for (const c of ['514', '6147', '5141A', '512345678', '']) refuse(() => enregistrerBanque(null, { nom: 'Banque 2', c, rib: '' }), 'Nom et compte de classe 5 obligatoires.', c);
  refuse(() => enregistrerBanque(null, { nom: '', c: '5141', rib: '' }), 'Nom et compte de classe 5 obligatoires.');
  const b = enregistrerBanque(null, { nom: 'Banque Atlas', c: '51412', rib: '011 780' });
  assert.deepEqual(D().comptes.at(-1), { c: '51412', l: 'Banque Atlas' });
  enregistrerBanque(b, { nom: 'Banque Atlas Agdal', c: '5141', rib: '' });
  assert.deepEqual([D().banques.length, b.nom, b.c, D().comptes.filter((a) => a.c === '5141').length], [3, 'Banque Atlas Agdal', '5141', 1]);
  assert.equal(tresoCompte('inconnu'), D().banques[0]);
  assert.deepEqual(['5161', '51611', '5141', '5516'].map((c) => journalDe({ c })), ['CA', 'CA', 'BQ', 'BQ']);
});

test('expenses, receipts and transfers, on the journal of the account they come from', () => {
  startEmpty();
  const [banque, caisse] = D().banques;
  operationTresorerie(operation());
  assert.deepEqual([derniere().j, derniere().lib, lignes(derniere())], ['BQ', 'Frais bancaires', [['6147', 12.35, 0], ['5141', 0, 12.35]]]);
  operationTresorerie(operation({ b: caisse.id, sens: 'entree', cp: '7127', m: '50', lib: 'Vente comptoir' }));
  assert.deepEqual([derniere().j, lignes(derniere())], ['CA', [['5161', 50, 0], ['7127', 0, 50]]]);
  operationTresorerie(operation({ b: caisse.id, sens: 'virement', b2: banque.id, m: 300, lib: '' }));
  assert.deepEqual([derniere().j, derniere().lib, derniere().src, lignes(derniere())], ['CA', 'Virement interne', '', [['5141', 300, 0], ['5161', 0, 300]]]);
  operationTresorerie(operation({ sens: 'virement', m: 10 }));
  assert.equal(derniere().lib, 'Frais bancaires', 'a transfer keeps the label typed');
  assert.deepEqual(dernieresOperations(2).map((o) => [o.banque.nom, o.d, o.cr]), [['Banque principale', 0, 10], ['Caisse', 10, 0]]);
});

test('each refusal stops before anything is posted', () => {
  startEmpty();
  save();
  const cases = [
    [operation({ m: 0 }), 'Montant à saisir.'], [operation({ m: 'abc' }), 'Montant à saisir.'], [operation({ m: 0.004 }), 'Montant à saisir.'],
    [operation({ sens: 'virement', b2: D().banques[0].id }), 'Choisissez deux comptes différents.'],
    [operation({ cp: ' ' }), 'Compte de contrepartie obligatoire.'], [operation({ date: '2026-02-30' }), DATE_INVALIDE],
  ];
  for (const [op, message] of cases) refuse(() => toutOuRien(() => operationTresorerie(op)), message);
  const seul = operation({ sens: 'virement', b2: 'x' });
  D().banques.splice(1, 1);
  refuse(() => operationTresorerie(seul), 'Choisissez deux comptes différents.');
});
