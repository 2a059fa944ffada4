import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { today } from '../../../page/frame/values.js';
import {
  congeNeuf, congesRestants, prisCetteAnnee, enregistrerConge, supprimerConge,
  SANS_SALARIE, FIN_AVANT_DEBUT, DATES_CONGE, JOURS_CONGE,
} from '../../../page/payroll/leave.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { refuse } from '../helpers/books.js';

const DEMANDE = { sid: '', type: 'Congé payé', du: '2026-03-02', au: '2026-03-06', jours: 5, etat: 'Accepté' };

// One employee hired on `embauche`, with requests given as [type, first day, days, state].
function avec(embauche, demandes = []) {
  startEmpty();
  const s = { id: 's1', nom: 'Amina Alaoui', embauche };
  D().sal.push(s);
  for (const [type, du, jours, etat] of demandes) enregistrerConge(null, { ...DEMANDE, sid: s.id, type, du, au: du, jours, etat });
  return s;
}

describe('the leave left', () => {
  test('hired on 2018-10-15 and seen on 2026-09-15 with 12 days taken: one step of seniority, 13.72 acquired, 1.72 left', () => {
    const s = avec('2018-10-15', [['Congé payé', '2026-05-04', 12, 'Accepté']]);
    assert.equal(congesRestants(s, '2026-09-15'), 1.72);
  });

  test('the accrual starts at the later of the hire date and 1 January, grows with each five whole years of service and stops at 30', () => {
    const cases = [
      // hire date, day seen, left
      ['2018-10-15', '2026-01-01', 0],
      ['', '2026-07-01', 8.92],
      ['pas une date', '2026-07-01', 8.92],
      ['2026-04-01', '2026-07-01', 4.48],
      ['2027-02-01', '2026-07-01', 0],
      ['2021-06-01', '2026-07-01', 9.66],
      ['2021-07-02', '2026-07-01', 8.92],
      ['2001-01-01', '2026-07-01', 12.64],
      ['2001-01-01', '2026-12-31', 25.41],
      ['1970-01-01', '2026-12-31', 30],
    ];
    for (const [embauche, jour, reste] of cases) assert.equal(congesRestants(avec(embauche), jour), reste, `${embauche} on ${jour}`);
  });

  test('only accepted paid leave starting this year lowers the balance; every accepted request counts as taken; more than acquired goes negative', () => {
    const s = avec('2010-01-01', [
      ['Congé payé', '2026-01-01', 2, 'Accepté'],
      ['Maladie', '2026-02-10', 3, 'Accepté'],
      ['Formation', '2026-02-20', 1.5, 'Accepté'],
      ['Absence non payée', '2026-03-01', 1, 'Accepté'],
      ['Congé payé', '2026-03-10', 4, 'Demandé'],
      ['Congé payé', '2026-03-20', 6, 'Refusé'],
      ['Congé payé', '2025-12-29', 5, 'Accepté'],
      ['Maladie', '2027-01-04', 2, 'Accepté'],
    ]);
    assert.equal(congesRestants(s, '2026-01-01'), -2);
    assert.equal(prisCetteAnnee(s, '2026-06-01'), 7.5);
    assert.equal(congesRestants(avec('1970-01-01', [['Congé payé', '2026-01-05', 40, 'Accepté']]), '2026-12-31'), -10);
  });
});

describe('a request', () => {
  test('a new one is paid leave of one day today, asked for; it is stored in the record order, changed and removed', () => {
    assert.deepEqual(congeNeuf(), { sid: '', type: 'Congé payé', du: today(), au: today(), jours: 1, etat: 'Demandé' });
    const s = avec('2020-01-01');
    const c = enregistrerConge(null, { ...DEMANDE, sid: s.id, du: '2026-03-02', au: '2026-03-02', jours: 1, etat: 'Demandé' });
    assert.deepEqual(Object.keys(c), ['id', 'sid', 'type', 'du', 'au', 'jours', 'etat']);
    assert.equal(enregistrerConge(c, { ...DEMANDE, sid: s.id, etat: 'Accepté' }), c);
    assert.deepEqual([D().conges.length, c.etat, c.jours], [1, 'Accepté', 5]);
    supprimerConge(c);
    assert.deepEqual(D().conges, []);
  });

  test('no employee, a missing or reversed period, no day to take or an unknown state is refused and nothing changes', () => {
    const s = avec('2020-01-01');
    const c = enregistrerConge(null, { ...DEMANDE, sid: s.id });
    save();
    const cases = [
      [{ sid: '' }, SANS_SALARIE],
      [{ sid: 'parti' }, SANS_SALARIE],
      [{ du: '' }, DATES_CONGE],
      [{ au: '2026-13' }, DATES_CONGE],
      [{ du: '2026-03-06', au: '2026-03-05' }, FIN_AVANT_DEBUT],
      [{ jours: 0 }, JOURS_CONGE],
      [{ jours: -1 }, JOURS_CONGE],
      [{ jours: NaN }, JOURS_CONGE],
      [{ etat: 'Validé' }, 'Type ou état de la demande inconnu.'],
    ];
    for (const [champs, message] of cases) {
      refuse(() => toutOuRien(() => enregistrerConge(null, { ...DEMANDE, sid: s.id, ...champs })), message, JSON.stringify(champs));
      refuse(() => toutOuRien(() => enregistrerConge(c, { ...DEMANDE, sid: s.id, ...champs })), message, `edit ${JSON.stringify(champs)}`);
    }
  });
});
