import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { nouveauDoc } from '../../../page/sales/lifecycle.js';
import { APRES_2027 } from '../../../page/payroll/payroll.js';
import { enregistrerSal, calculerMois, comptabiliserPaie, payerPaie, payerSocial } from '../../../page/payroll/payslips.js';
import { previsionnel, estimationPaie, tresorerieOuverture } from '../../../page/overview/forecast.js';
import { commerce, valide, payer, banque } from '../helpers/commerce.js';
import { ficheSalarie } from '../helpers/employees.js';

// A Monday: week 1 runs from 15/06 to 21/06, week 3 holds 30/06, week 4 the 10/07, week 2 neither.
const JOUR = '2026-06-15';

const colonne = (k, jour = JOUR) => previsionnel(jour).semaines.map((s) => s[k]);
const echeance = (type, tiers, ttc, ech) => Object.assign(valide(type, tiers, ttc, '2026-05-20'), { ech });

// 5 000,00 a month, no seniority, no income tax: 4 663,00 net; 224,00 + 113,00 employee
// contributions and 1 054,50 employer contributions.
const NET = 4663;
const SOCIAL = 1391.5;
const embaucher = (nom, statut = 'Actif') => enregistrerSal(null, ficheSalarie({ embauche: '2025-01-01', salaire: 5000, nom, statut }));

describe('the invoices still due', () => {
  test('each in the week of its due date, the overdue and undated ones in the first week, what is paid left out', () => {
    commerce();
    echeance('facture', 'c1', 1200, '2026-06-14');
    echeance('facture', 'c1', 600, '2026-07-25');
    const partielle = echeance('facture', 'c2', 1000, '2026-06-22');
    payer(partielle, 400, '2026-06-01');
    const payee = echeance('facture', 'c2', 300, '2026-06-23');
    payer(payee, 300, '2026-06-01');
    echeance('facture', 'c1', 50, '');
    echeance('facture', 'c1', 70, '2026-09-07');
    echeance('avoir', 'c1', 120, '2026-06-16');
    Object.assign(nouveauDoc('facture'), { tiers: 'c1', ech: '2026-06-16', lignes: [{ q: 1, pu: 900, tva: 0 }] });
    echeance('factf', 'f1', 240, '2026-06-29');
    echeance('factf', 'f1', 360, '2026-09-06');

    const p = previsionnel(JOUR);
    assert.deepEqual([p.semaines[0].du, p.semaines[0].au, p.semaines[5].du, p.semaines[5].au, p.semaines[11].au],
      ['2026-06-15', '2026-06-21', '2026-07-20', '2026-07-26', '2026-09-06']);
    assert.deepEqual(p.semaines.map((s) => s.encaissements), [1250, 600, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0],
      'yesterday and undated in week 1, 40 days in week 6, the partly paid one for what is due, beyond week 12 nowhere');
    assert.deepEqual(p.semaines.map((s) => s.fournisseurs), [0, 0, 240, 0, 0, 0, 0, 0, 0, 0, 0, 360]);
    assert.equal(p.ouverture, 700, 'the two payments received');
    assert.deepEqual(p.semaines.map((s) => s.solde), [1950, 2550, 2310, 2310, 2310, 2910, 2910, 2910, 2910, 2910, 2910, 2550]);
    assert.equal(p.pointBas, 1950);
  });

  test('two treasury accounts on one number count its balance once; the low point is the lowest week', () => {
    commerce();
    D().banques.push({ id: 'b2', nom: 'Compte joint', c: D().banques[0].c, rib: '' });
    post('OD', '2026-06-01', 'Apport', '', [{ c: '5141', d: 1000 }, { c: '1111', cr: 1000 }]);
    post('OD', '2026-06-02', 'Caisse', '', [{ c: '5161', d: 250 }, { c: '5141', cr: 250 }]);
    assert.equal(tresorerieOuverture(), 1000);
    echeance('factf', 'f1', 1500, '2026-07-01');
    echeance('facture', 'c1', 2400, '2026-07-20');
    assert.deepEqual(colonne('solde').slice(0, 6), [1000, 1000, -500, -500, -500, 1900]);
    assert.equal(previsionnel(JOUR).pointBas, -500);
  });
});

describe('the payroll', () => {
  test('no employees: nothing in any week', () => {
    commerce();
    assert.deepEqual(estimationPaie('2026-06'), { net: 0, social: 0 });
    assert.deepEqual(colonne('paie'), Array(12).fill(0));
  });

  test('net pay in the week of each month end, social charges in the week of each 10th, first and last days included', () => {
    commerce();
    embaucher('Amina Alaoui');
    embaucher('Brahim Bennani', 'Sorti');
    const { actif, ...sansStatut } = D().sal[0];
    D().sal.push({ ...sansStatut, id: 's3', nom: 'Chama Chraibi' });
    assert.deepEqual(estimationPaie('2026-06'), { net: 2 * NET, social: 2 * SOCIAL }, 'the employee gone is left out, the one without a status counted');
    const [F, X, O] = [2 * NET, 2 * SOCIAL, 0];
    assert.deepEqual(colonne('paie'), [O, O, F, X, O, O, F, O, X, O, O, F]);
    assert.deepEqual(colonne('paie', '2026-08-04').slice(0, 4), [X, O, O, F], 'weeks ending on a 10th and on a month end');
    assert.deepEqual(colonne('paie', '2026-07-10').slice(0, 4), [X, O, O, F], 'weeks starting on a 10th and on a month end');
    const p = previsionnel(JOUR);
    assert.equal(p.semaines[3].solde, -F - X, 'each week takes its payroll out of the balance');
  });

  test('a month whose net pay or social charges are already paid is not taken out again', () => {
    commerce();
    embaucher('Amina Alaoui');
    comptabiliserPaie('2026-06', calculerMois('2026-06'));
    const avant = tresorerieOuverture();
    payerPaie('2026-06', '2026-06-12', banque());
    payerSocial('2026-06', '2026-06-12', banque());
    assert.equal(tresorerieOuverture(), avant - NET - SOCIAL, 'both payments are in the cash held now');
    const paie = colonne('paie');
    assert.deepEqual([paie[2], paie[3], paie[6], paie[8]], [0, 0, NET, SOCIAL], 'June paid; July still to pay');
  });

  test('a month the calculation refuses for an active employee refuses the forecast with its message', () => {
    commerce();
    assert.equal(previsionnel('2028-01-03').paie.net, 0);
    embaucher('Amina Alaoui', 'Sorti');
    assert.equal(previsionnel('2028-01-03').paie.net, 0);
    embaucher('Brahim Bennani');
    assert.throws(() => previsionnel('2028-01-03'), { message: APRES_2027 });
  });
});
