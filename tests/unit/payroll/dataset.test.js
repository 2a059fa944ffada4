import { test } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, load, useStorage, alerte } from '../../../page/frame/state.js';
import { today } from '../../../page/frame/values.js';
import { memoryStorage, startEmpty } from '../helpers/memory-storage.js';
import { calculerMois, variablesDe, totauxPaie, bulletinsDuMois, moisPaie } from '../../../page/payroll/payslips.js';
import { bulletinHTML } from '../../../page/payroll/payslip-print.js';

// A state stored with the employee and payslip fields given, read back as at a start.
function charger(salarie, bulletin, prefs = {}) {
  startEmpty();
  D().sal = [{ id: 's1', nom: 'Amina Alaoui', salaire: 6000, chargesIR: '0', ...salarie }];
  D().bull = [{ mois: '2026-05', sid: 's1', brut: 6000, net: 5579.37, id: 'b1', ...bulletin }];
  S.prefs = prefs;
  useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
  load();
  return { s: D().sal[0], b: D().bull[0] };
}
const notes = () => (alerte?.notes ?? []).map((k) => k.quoi);

test('numbers stored as text read as numbers, texts stored as numbers as texts; what cannot be read is repaired and said', () => {
  const cases = [
    ['amounts as French text', { salaire: '6 000,50', enfants: '2' }, {}, ({ s }) => assert.deepEqual([s.salaire, s.enfants], [6000.5, 2])],
    ['an amount that reads as nothing', { prime: 'beaucoup' }, { net: { v: 1 } }, ({ s, b }) => assert.deepEqual([s.prime, b.net], [0, 0])],
    ['texts stored as numbers', { nom: 42, cin: 7 }, { sid: 5, mois: 202605 }, ({ s, b }) => assert.deepEqual([s.nom, s.cin, b.sid, b.mois], ['42', '7', '5', '202605'])],
    ['a name that is no text', { nom: { prenom: 'Amina' } }, {}, ({ s }) => assert.equal(s.nom, '')],
    ['dependants as a number, or empty', { chargesIR: 3 }, {}, ({ s }) => assert.equal(s.chargesIR, 3)],
    ['dependants as nothing readable', { chargesIR: ['3'] }, {}, ({ s }) => assert.equal('chargesIR' in s, false)],
    ['a status that is no flag', { actif: 'non' }, {}, ({ s }) => assert.equal('actif' in s, false)],
    ['a payslip without its figures', {}, { brut: undefined, cout: undefined }, ({ b }) => assert.deepEqual([b.brut, b.cout], [0, 0])],
  ];
  for (const [cas, salarie, bulletin, verifier] of cases) {
    const lu = charger(salarie, bulletin);
    verifier(lu);
    // Every reader of the register and of the payslips answers.
    assert.ok(bulletinHTML(lu.b).includes('Bulletin de paie'), cas);
    assert.equal(typeof totauxPaie(bulletinsDuMois('2026-05')).net, 'number', cas);
    assert.deepEqual(Object.keys(variablesDe(lu.s, '2026-05')), ['abs', 'hs', 'hs50', 'hs100', 'prime', 'avance'], cas);
    if (lu.s.chargesIR !== undefined) assert.equal(calculerMois('2026-06').length, 1, cas);
  }
  charger({ chargesIR: null, actif: false }, {});
  assert.deepEqual(notes(), [], 'null dependants and a departed employee are as stored');
  charger({ actif: 'non', chargesIR: {} }, {});
  assert.deepEqual(notes(), ['personnes à charge IR illisibles, à confirmer', 'statuts de salariés illisibles, remis à « Actif »']);
});

test('the pay month shown is the stored one when it is a month, else the current month', () => {
  for (const [mP, attendu] of [['2026-06', '2026-06'], ['2026-13', undefined], [202606, undefined], ['juin', undefined]]) {
    charger({}, {}, { mP });
    assert.equal(S.prefs.mP, attendu, String(mP));
    assert.equal(moisPaie(), attendu ?? today().slice(0, 7), String(mP));
  }
});

test('leave requests are read with their days as a number and their fields as texts; the readers of leave answer on anything', async () => {
  const { congesRestants, prisCetteAnnee } = await import('../../../page/payroll/leave.js');
  startEmpty();
  D().sal = [{ id: 's1', nom: 'Amina Alaoui', embauche: 20200101 }];
  D().conges = [
    { id: 'c1', sid: 's1', type: 'Congé payé', du: '2026-02-02', au: '2026-02-03', jours: '2,5', etat: 'Accepté' },
    { id: 'c1', sid: 's1', type: 7, du: null, jours: { n: 1 }, etat: 'Accepté' },
    'pas une demande',
  ];
  useStorage(memoryStorage({ [KEY]: JSON.stringify(S) }));
  load();
  const [a, b] = D().conges;
  assert.deepEqual([D().conges.length, a.jours, b.jours, b.type, b.du, b.au, a.id !== b.id], [2, 2.5, 0, '7', '', '', true]);
  assert.equal(prisCetteAnnee(D().sal[0], '2026-06-01'), 2.5);
  assert.equal(typeof congesRestants(D().sal[0], '2026-06-01'), 'number');
});
