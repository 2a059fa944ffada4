import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { today } from '../../../page/frame/values.js';
import { post } from '../../../page/accounting/posting.js';
import { APRES_2027 } from '../../../page/payroll/payroll.js';
import {
  salarieNeuf, enregistrerSal, supprimerSal, verifierPreparation, variablesDe, calculerMois, comptabiliserPaie, payerPaie,
  payerSocial, bulletinsDuMois, A_DES_BULLETINS, CHARGES_A_CONFIRMER, DEJA_PAYE, SANS_SALARIES, GARDE_2027, SIMULATION_2027,
  ENFANTS_INVALIDES, CHARGES_INVALIDES, NET_NEGATIF,
} from '../../../page/payroll/payslips.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { suivreLivres, refuse } from '../helpers/books.js';
import { DATE_INVALIDE, CLOTURE_2026, DEUX_LIGNES, DEPOINTEZ, DELETTREZ, MONTANT } from '../helpers/messages.js';
import { ficheSalarie, embaucher } from '../helpers/employees.js';

// Four employees of June 2026 and their month: the first is the worked example of the pay
// calculation (9000 with absences, overtime, a bonus and an advance); then one without tax, a
// senior one with overtime at +50 %, and a married one with an absence and an advance.
function quatre() {
  societe2026();
  const [a, b, c, d] = [
    { nom: 'Amina Alaoui', salaire: 9000, embauche: '2020-09-01', transport: 600, prime: 300, chargesIR: '3' },
    { nom: 'Brahim Bennani', salaire: 5000, embauche: '2025-01-01' },
    { nom: 'Chama Chraibi', salaire: 12000, embauche: '2010-03-15', transport: 400, chargesIR: '2' },
    { nom: 'Driss Daoudi', salaire: 3266.67, embauche: '2023-11-20', situation: 'Marié(e)', enfants: 1, chargesIR: '2', prime: 150.35 },
  ].map(embaucher);
  save();
  const variables = {
    [a.id]: { abs: 2, hs: 5, hs100: 2, prime: 200, avance: 1000 },
    [c.id]: { hs50: 4 },
    [d.id]: { abs: 1, avance: 300 },
  };
  return { a, b, c, d, variables };
}

const entree = (src) => D().ecr.filter((e) => e.src === src);
const lignes = (e) => e.lignes.map((l) => [l.c, l.d, l.cr, l.l]);
const resume = (e) => [e.j, e.date, e.lib, e.piece, e.src];

describe('the register', () => {
  test('a new employee takes the next staff number and is hired today; the form is stored with numbers as numbers and the status as a flag', () => {
    startEmpty();
    assert.deepEqual(salarieNeuf(), {
      mat: 'M001', nom: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: today(), salaire: 0, situation: 'Célibataire',
      enfants: 0, transport: 0, prime: 0, rib: '', actif: true,
    });
    assert.equal('chargesIR' in salarieNeuf(), false, 'dependants for IR still to confirm');
    const s = embaucher({ mat: ' M001 ', nom: ' Amina Alaoui ', salaire: 8500.5, enfants: 2, chargesIR: '', rib: '011 780', statut: 'Actif' });
    assert.deepEqual(Object.keys(s), ['id', 'mat', 'nom', 'cin', 'cnss', 'poste', 'contrat', 'embauche', 'salaire', 'situation', 'enfants',
      'chargesIR', 'transport', 'prime', 'rib', 'actif']);
    assert.deepEqual([s.mat, s.nom, s.salaire, s.enfants, s.chargesIR, s.rib, s.actif], ['M001', 'Amina Alaoui', 8500.5, 2, '', '011 780', true]);
    assert.equal(salarieNeuf().mat, 'M002');
    const meme = enregistrerSal(s, ficheSalarie({ nom: 'Amina Alaoui', chargesIR: '0', statut: 'Sorti' }));
    assert.equal(meme, s);
    assert.deepEqual([D().sal.length, s.chargesIR, s.actif], [1, '0', false]);
  });

  test('a name is required; a negative amount, more than two decimals, a part of a child or an unknown number of dependants are refused on their field, and nothing is stored', () => {
    startEmpty();
    embaucher({ nom: 'Amina Alaoui' });
    save();
    const cases = [
      [{ nom: '  ' }, 'Nom obligatoire.', 'nom'],
      [{ nom: 'X', salaire: -1 }, 'Salaire de base négatif interdit.', 'salaire'],
      [{ nom: 'X', transport: -0.01 }, 'Indemnité de transport négative interdite.', 'transport'],
      [{ nom: 'X', prime: -50 }, 'Prime mensuelle négative interdite.', 'prime'],
      [{ nom: 'X', salaire: 4500.005 }, MONTANT, 'salaire'],
      [{ nom: 'X', prime: 12.345 }, MONTANT, 'prime'],
      [{ nom: 'X', enfants: -1 }, ENFANTS_INVALIDES, 'enfants'],
      [{ nom: 'X', enfants: 1.5 }, ENFANTS_INVALIDES, 'enfants'],
      [{ nom: 'X', chargesIR: '7' }, CHARGES_INVALIDES, 'chargesIR'],
      [{ nom: 'X', chargesIR: 'deux' }, CHARGES_INVALIDES, 'chargesIR'],
    ];
    for (const [champs, message, champ] of cases) {
      refuse(() => toutOuRien(() => embaucher(champs)), message, JSON.stringify(champs));
      refuse(() => toutOuRien(() => enregistrerSal(D().sal[0], ficheSalarie(champs))), message, `edit ${JSON.stringify(champs)}`);
      assert.throws(() => toutOuRien(() => embaucher(champs)), { message, champ }, JSON.stringify(champs));
    }
  });

  test('an employee with a payslip stays, to be marked as gone; one without is deleted', () => {
    startEmpty();
    const [a, b] = [embaucher({ nom: 'Amina Alaoui', salaire: 6000 }), embaucher({ nom: 'Brahim Bennani', salaire: 5000 })];
    enregistrerSal(b, ficheSalarie({ nom: 'Brahim Bennani', salaire: 5000, statut: 'Sorti' }));
    calculerMois('2026-03');
    save();
    refuse(() => toutOuRien(() => supprimerSal(a)), A_DES_BULLETINS);
    supprimerSal(b);
    assert.deepEqual(D().sal.map((s) => s.nom), ['Amina Alaoui']);
  });

  test('an employee named by an expense claim or a leave request stays, and the refusal says by what', () => {
    const cases = [
      [{ frais: [{ id: 'n1', sid: 'x' }] }, 'Ce salarié a des notes de frais : il ne peut pas être supprimé.'],
      [{ conges: [{ id: 'c1', sid: 'x' }] }, 'Ce salarié a des demandes de congé : il ne peut pas être supprimé.'],
      [{ frais: [{ id: 'n1', sid: 'x' }], conges: [{ id: 'c1', sid: 'x' }] },
        'Ce salarié a des notes de frais et des demandes de congé : il ne peut pas être supprimé.'],
      // Records of another employee, or a payslip, come first or not at all.
      [{ frais: [{ id: 'n1', sid: 'autre' }], conges: [{ id: 'c1', sid: 'autre' }] }, null],
      [{ bull: [{ id: 'b1', sid: 'x', mois: '2026-03' }], frais: [{ id: 'n1', sid: 'x' }] }, A_DES_BULLETINS],
    ];
    for (const [lies, message] of cases) {
      startEmpty();
      const s = embaucher({ nom: 'Amina Alaoui' });
      for (const [cle, liste] of Object.entries(lies)) D()[cle] = liste.map((r) => ({ ...r, sid: r.sid === 'x' ? s.id : r.sid }));
      save();
      if (message) refuse(() => toutOuRien(() => supprimerSal(s)), message, JSON.stringify(lies));
      else supprimerSal(s);
      assert.equal(D().sal.length, message ? 1 : 0, JSON.stringify(lies));
    }
  });
});

describe('preparing a month', () => {
  // Each case breaks its own check and every later one, so that the order shows.
  test('the checks come in order: the month, the dependants of every active employee, the payments, somebody to pay', () => {
    const cases = [
      ['a month that is not one', '2026-13', () => {}, DATE_INVALIDE],
      ['a month of a closed year', '2026-06', (s) => { SOC().cloture = '2026-12-31'; delete s.chargesIR; }, CLOTURE_2026],
      ['dependants to confirm, even with a payslip', '2026-06', (s) => { calculerMois('2026-06'); s.chargesIR = ' '; payerPaie('2026-06', '2026-07-01'); },
        CHARGES_A_CONFIRMER],
      ['net pay transferred', '2026-06', (s) => { calculerMois('2026-06'); payerPaie('2026-06', '2026-07-01'); s.actif = false; }, DEJA_PAYE],
      ['CNSS and IR paid', '2026-06', () => { calculerMois('2026-06'); payerSocial('2026-06', '2026-07-10'); }, DEJA_PAYE],
      ['nobody active', '2026-06', (s) => { s.actif = false; }, SANS_SALARIES],
    ];
    for (const [cas, mois, preparer, message] of cases) {
      startEmpty();
      const s = embaucher({ nom: 'Amina Alaoui', salaire: 6000 });
      preparer(s);
      save();
      refuse(() => verifierPreparation(mois), message, cas);
      refuse(() => toutOuRien(() => calculerMois(mois)), message, cas);
    }
  });

  test('a departed employee whose dependants were never confirmed does not block the month, and gets no payslip', () => {
    startEmpty();
    const a = embaucher({ nom: 'Amina Alaoui', salaire: 6000 });
    const b = embaucher({ nom: 'Brahim Bennani', salaire: 5000, chargesIR: '', statut: 'Sorti' });
    assert.doesNotThrow(() => verifierPreparation('2026-06'));
    assert.deepEqual(calculerMois('2026-06').map((x) => x.sid), [a.id]);
    assert.equal(b.actif, false);
  });

  test('a month prepared again after an employee left has no payslip for him, and its posted entry follows without him', () => {
    const { a, b, c, d, variables } = quatre();
    const livres = suivreLivres();
    calculerMois('2026-06', variables);
    comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
    enregistrerSal(a, ficheSalarie({ ...a, statut: 'Sorti' }));
    const apres = calculerMois('2026-06', variables);
    assert.deepEqual(apres.map((x) => x.sid), [b.id, c.id, d.id]);
    assert.deepEqual(bulletinsDuMois('2026-06'), apres);
    const [e] = entree('paie:2026-06');
    assert.equal(entree('paie:2026-06').length, 1);
    // Without the first employee: gross 23 081,93, employer 4 044,25, IR 1 713,63, net 19 908,40, advance 300.
    assert.deepEqual(lignes(e).map(([cpt, deb, cre]) => [cpt, deb, cre]), [
      ['6171', 23081.93, 0], ['6174', 4044.25, 0], ['4441', 0, 5204.15], ['44525', 0, 1713.63], ['4432', 0, 19908.40], ['3431', 0, 300],
    ]);
    livres.verifier();
  });

  test('recalculating a posted month posts its entry again, once, with the new totals', () => {
    startEmpty();
    const a = embaucher({ nom: 'Brahim Bennani', salaire: 5000 });
    calculerMois('2026-06');
    comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
    const [avant] = entree('paie:2026-06');
    calculerMois('2026-06', { [a.id]: { prime: 1000 } });
    const [apres] = entree('paie:2026-06');
    assert.deepEqual([avant.num, apres.num, entree('paie:2026-06').length], ['PA-2026-0001', 'PA-2026-0002', 1]);
    assert.deepEqual(lignes(avant).map((l) => l.slice(0, 3)), [['6171', 5000, 0], ['6174', 1054.5, 0], ['4441', 0, 1391.5], ['4432', 0, 4663]]);
    // 6000: CNSS 268,80, AMO 135,60, 35 % of expenses, 3 495,60 taxed at 10 % less 333,33.
    assert.deepEqual(lignes(apres).map((l) => l.slice(0, 3)), [
      ['6171', 6000, 0], ['6174', 1265.4, 0], ['4441', 0, 1669.8], ['44525', 0, 16.23], ['4432', 0, 5579.37],
    ]);
  });

  test('the month\'s dialog offers the items of the payslip, the month\'s bonus beside the fixed bonus as it is now', () => {
    startEmpty();
    const s = embaucher({ nom: 'Amina Alaoui', salaire: 6000, prime: 500 });
    assert.deepEqual(variablesDe(s, '2026-06'), { abs: 0, hs: 0, hs50: 0, hs100: 0, prime: 0, avance: 0 });
    assert.equal(calculerMois('2026-06', { [s.id]: variablesDe(s, '2026-06') })[0].prime, 500);
    calculerMois('2026-06', { [s.id]: { abs: 1.5, hs: 2, hs50: 3, hs100: 4, prime: 200, avance: 250 } });
    assert.equal(bulletinsDuMois('2026-06')[0].prime, 700);
    assert.deepEqual(variablesDe(s, '2026-06'), { abs: 1.5, hs: 2, hs50: 3, hs100: 4, prime: 200, avance: 250 });
    assert.deepEqual(variablesDe(s, '2026-07').prime, 0, 'another month');
    // A fixed bonus raised since then leaves the month's own bonus at nothing rather than below.
    enregistrerSal(s, ficheSalarie({ ...s, prime: 900 }));
    assert.equal(variablesDe(s, '2026-06').prime, 0);
  });

  test('a negative item, or a negative net pay, says whose it is; a month after 2027 is refused as such; neither stores anything', () => {
    startEmpty();
    const s = embaucher({ nom: 'Amina Alaoui', salaire: 6000 });
    calculerMois('2026-06');
    comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
    save();
    const cases = [
      [{ abs: -1 }, "Amina Alaoui : Jours d'absence négatifs interdits."],
      [{ hs50: -2 }, 'Amina Alaoui : Heures supplémentaires négatives interdites.'],
      [{ prime: -10 }, 'Amina Alaoui : Prime du mois négative interdite.'],
      [{ avance: -100 }, 'Amina Alaoui : Avance sur salaire négative interdite.'],
      // A net pay below nothing would post the payroll entry's lines on the wrong sides.
      [{ abs: 27 }, `Amina Alaoui : ${NET_NEGATIF}`],
      [{ avance: 6000 }, `Amina Alaoui : ${NET_NEGATIF}`],
    ];
    for (const [v, message] of cases) refuse(() => toutOuRien(() => calculerMois('2026-06', { [s.id]: v })), message);
    refuse(() => toutOuRien(() => calculerMois('2028-01')), APRES_2027);
  });
});

describe('the payroll entry and its payments', () => {
  test('the entry of a month of four employees: six lines, balanced to the centime, at the month\'s last day on PA', () => {
    const { variables } = quatre();
    const livres = suivreLivres();
    calculerMois('2026-06', variables);
    assert.equal(entree('paie:2026-06').length, 0, 'preparing posts nothing by itself');
    comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
    const [e] = entree('paie:2026-06');
    assert.deepEqual(resume(e), ['PA', '2026-06-30', 'Paie 2026-06', 'PAIE-2026-06', 'paie:2026-06']);
    assert.deepEqual(lignes(e), [
      ['6171', 33851.67, 0, 'Salaires bruts 2026-06'],
      ['6174', 5826.72, 0, 'Charges patronales 2026-06'],
      // 916,09 of CNSS and 744,71 of AMO withheld, and the employer's 5 826,72.
      ['4441', 0, 7487.52, 'CNSS et AMO 2026-06'],
      ['44525', 0, 2224.05, 'IR retenu 2026-06'],
      ['4432', 0, 28666.82, 'Net à payer 2026-06'],
      ['3431', 0, 1300, 'Avances déduites'],
    ]);
    livres.verifier();
    comptabiliserPaie('2026-06', []);
    assert.equal(entree('paie:2026-06').length, 0, 'no payslip: the entry is only removed');
  });

  test('the entry is dated the last day of its month, February of a leap year included', () => {
    startEmpty();
    embaucher({ nom: 'Amina Alaoui', salaire: 6000 });
    for (const [mois, jour] of [['2026-02', '2026-02-28'], ['2024-02', '2024-02-29'], ['2025-04', '2025-04-30'], ['2026-12', '2026-12-31']]) {
      comptabiliserPaie(mois, calculerMois(mois));
      assert.equal(entree(`paie:${mois}`)[0].date, jour, mois);
    }
  });

  test('a month of 2027 is prepared but neither posted nor paid; posted all the same, it is not prepared again', () => {
    startEmpty();
    const s = embaucher({ nom: 'Amina Alaoui', salaire: 6000 });
    assert.equal(calculerMois('2027-03').length, 1);
    save();
    for (const action of [() => comptabiliserPaie('2027-03', bulletinsDuMois('2027-03')), () => payerPaie('2027-03', '2027-03-31'),
      () => payerSocial('2027-03', '2027-04-10'), () => comptabiliserPaie('2028-01', [])]) {
      refuse(() => toutOuRien(action), SIMULATION_2027);
    }
    // An entry of a 2027 month left by an earlier release.
    post('PA', '2027-03-31', 'Paie 2027-03', 'PAIE-2027-03', [{ c: '6171', d: 6000 }, { c: '4432', cr: 6000 }], 'paie:2027-03');
    save();
    refuse(() => toutOuRien(() => calculerMois('2027-03', { [s.id]: { prime: 100 } })), GARDE_2027);
  });

  test('both payments go through the bank journal, cash account included, with the amounts of the stored payslips; paying again replaces', () => {
    const { variables } = quatre();
    const livres = suivreLivres();
    const [banque, caisse] = D().banques;
    calculerMois('2026-06', variables);
    // The payments read the payslips, never the payroll entry.
    payerPaie('2026-06', '2026-06-30', caisse.id);
    payerSocial('2026-06', '2026-07-10', caisse.id);
    const [net] = entree('paienet:2026-06');
    const [social] = entree('social:2026-06');
    assert.deepEqual(resume(net), ['BQ', '2026-06-30', 'Virement salaires 2026-06', 'PAIE-2026-06', 'paienet:2026-06']);
    assert.deepEqual(lignes(net), [['4432', 28666.82, 0, 'Virement salaires 2026-06'], ['5161', 0, 28666.82, 'Virement salaires 2026-06']]);
    assert.deepEqual(resume(social), ['BQ', '2026-07-10', 'Paiement CNSS et IR 2026-06', 'SOC-2026-06', 'social:2026-06']);
    assert.deepEqual(lignes(social).map((l) => l.slice(0, 3)), [['4441', 7487.52, 0], ['44525', 2224.05, 0], ['5161', 0, 9711.57]]);
    payerPaie('2026-06', '2026-07-01', banque.id);
    assert.deepEqual(entree('paienet:2026-06').map((e) => [e.j, e.date, e.lignes[1].c]), [['BQ', '2026-07-01', '5141']]);
    livres.verifier();
    save();
    refuse(() => toutOuRien(() => payerSocial('2026-05', '2026-06-10', banque.id)), DEUX_LIGNES, 'a month without payslips');
  });
});

describe('all or nothing', () => {
  // A posted month of one employee at 5000, then what blocks posting it again; `recomptabiliser`
  // says whether posting the same payslips again is blocked too.
  const CASES = [
    ['the entry lettered', (e) => { D().groupes = [{ code: 'A', ids: [`${e.id}:3`] }]; }, DELETTREZ, true],
    ['the entry reconciled', (e) => { D().releves = [{ pt: `${e.id}|4432|0|4663` }]; }, DEPOINTEZ, true],
    ['amounts that all come to nothing', () => { D().sal[0].salaire = 0; }, DEUX_LIGNES, false],
  ];

  test('a preparation whose entry cannot be posted again leaves the payslips and the books as they were, and so does a re-post', () => {
    for (const [cas, bloquer, message, recomptabiliser] of CASES) {
      startEmpty();
      const s = embaucher({ nom: 'Brahim Bennani', salaire: 5000 });
      calculerMois('2026-06');
      comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'));
      bloquer(entree('paie:2026-06')[0]);
      save();
      refuse(() => toutOuRien(() => calculerMois('2026-06', { [s.id]: { abs: 1 } })), message, cas);
      if (recomptabiliser) refuse(() => toutOuRien(() => comptabiliserPaie('2026-06', bulletinsDuMois('2026-06'))), message, `${cas}: re-post`);
    }
  });

  test('a payment posted again on a closed day keeps the payment it had', () => {
    const { variables } = quatre();
    calculerMois('2026-06', variables);
    payerPaie('2026-06', '2026-06-30');
    SOC().cloture = '2026-06-30';
    save();
    refuse(() => toutOuRien(() => payerPaie('2026-06', '2026-07-02')), "L'exercice est clôturé jusqu'au 30/06/2026 : aucune écriture ne peut y être ajoutée, modifiée ou supprimée.");
  });
});
