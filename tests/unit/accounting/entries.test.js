import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { S, D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien, exige } from '../../../page/frame/actions.js';
import {
  enregistrerEcr, supprimerEcr, equilibrer, enregistrerModele, ecrituresJournal, totauxJournal, ligneVide, LECTURE_SEULE, INTROUVABLE,
  ouvertureAConfirmer, questionOuverture,
} from '../../../page/accounting/entries.js';
import { periode } from '../../../page/accounting/period.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { suivreLivres, refuse } from '../helpers/books.js';
import { chargerSociete, assertGolden } from '../helpers/fixtures.js';
import {
  DEUX_LIGNES, MONTANT, UNE_COLONNE, ecart, DATE_INVALIDE, cloture, CLOTURE_2026, DEPOINTEZ, DELETTREZ,
} from '../helpers/messages.js';

// A line as the entry form reads it.
const ligne = (c, d = 0, cr = 0, l = '') => ({ c, l, d, cr, sec: '' });
// The entry form's working copy.
const copie = (champs = {}) => ({
  j: 'OD', date: '2026-05-12', lib: 'Frais bancaires', piece: 'REL-05',
  lignes: [ligne('6147', 100), ligne('5141', 0, 100), ligneVide()], ...champs,
});
const entree = (id) => D().ecr.find((e) => e.id === id);
const dernierHisto = () => D().historique.at(-1);

describe('saving a new manual entry', () => {
  test('drops the empty lines and posts the rest in the journal of the working copy', () => {
    startEmpty();
    const livres = suivreLivres();
    const id = enregistrerEcr(copie());
    livres.verifier();
    assert.deepEqual(entree(id), {
      id, j: 'OD', date: '2026-05-12', num: 'OD-2026-0001', lib: 'Frais bancaires', piece: 'REL-05', src: '',
      lignes: [
        { docId: '', c: '6147', l: 'Frais bancaires', d: 100, cr: 0, sec: '' },
        { docId: '', c: '5141', l: 'Frais bancaires', d: 0, cr: 100, sec: '' },
      ],
    });
    assert.equal(dernierHisto().action, 'Comptabilisation');
    assert.equal(dernierHisto().detail, 'OD-2026-0001 · Frais bancaires · 100,00 DH');
    const bq = enregistrerEcr(copie({ j: 'BQ', date: '2027-01-04' }));
    livres.verifier();
    assert.equal(entree(bq).num, 'BQ-2027-0001');
  });

  test('refuses in the order of its checks and stores nothing', () => {
    startEmpty();
    SOC().cloture = '2025-12-31';
    D().tiers.push({ id: 't1', type: 'Client', nom: 'Atlas Négoce', compte: '3421007' });
    const cases = [
      ['impossible date before all else', { date: '2026-02-30', lib: '', lignes: [ligne('9999', 1)] }, DATE_INVALIDE],
      ['closed date', { date: '2025-12-31', lib: '' }, cloture('31/12/2025')],
      ['one line left once the empty ones are dropped', { lignes: [ligne('6147', 100), ligneVide(), ligneVide()] }, DEUX_LIGNES],
      ['an account without amount', { lignes: [ligne('6147', 100), ligne('5141', 0, 100), ligne('6147')] }, UNE_COLONNE],
      ['three decimals typed, balanced once rounded', { lignes: [ligne('6147', 100.005), ligne('5141', 0, 100.005)] }, MONTANT],
      ['lines before the label', { lib: '', lignes: [ligne('6147', 100), ligne('5141', 0, 90)] }, ecart('10,00 DH')],
      ['empty label', { lib: '' }, 'Donnez un libellé.'],
      ['label before the accounts', { lib: '', lignes: [ligne('9999', 100), ligne('5141', 0, 100)] }, 'Donnez un libellé.'],
      ['first unknown account', { lignes: [ligne('6147', 50), ligne('9999', 50), ligne('9998', 0, 100)] }, 'Compte inconnu : 9999. Ajoutez-le au plan comptable.'],
      ['a third party account of another party', { lignes: [ligne('3421008', 100), ligne('5141', 0, 100)] }, 'Compte inconnu : 3421008. Ajoutez-le au plan comptable.'],
    ];
    for (const [cas, champs, message] of cases) refuse(() => enregistrerEcr(copie(champs)), message, cas);
  });

  test('accepts the own account of a third party', () => {
    startEmpty();
    D().tiers.push({ id: 't1', type: 'Client', nom: 'Atlas Négoce', compte: '3421007' });
    const livres = suivreLivres();
    const id = enregistrerEcr(copie({ j: 'BQ', lib: 'Règlement Atlas', lignes: [ligne('5141', 600), ligne('3421007', 0, 600, 'Atlas')] }));
    livres.verifier();
    assert.deepEqual(entree(id).lignes.map((l) => [l.c, l.l]), [['5141', 'Règlement Atlas'], ['3421007', 'Atlas']]);
  });
});

describe('editing a manual entry', () => {
  function saisie(champs) {
    startEmpty();
    const id = enregistrerEcr(copie({ j: 'BQ', ...champs }));
    return { id, livres: suivreLivres([id]) };
  }

  test('keeps its id, number and place, whatever its new journal and year', () => {
    const { id, livres } = saisie();
    enregistrerEcr(copie({ j: 'OD', date: '2026-05-13', lib: 'Autre frais', lignes: [ligne('6147', 5), ligne('5141', 0, 5)] }));
    const w = structuredClone(entree(id));
    Object.assign(w, {
      j: 'OD', date: '2027-01-15', lib: 'Tenue de compte', piece: 'REL-01',
      lignes: [ligne('6147', 120.00000004, 0, 'Commission'), ligne('5141', 0, 120), ligneVide()],
    });
    assert.equal(enregistrerEcr(w, id), id);
    livres.verifier();
    assert.equal(D().ecr[0], entree(id));
    assert.deepEqual(entree(id), {
      id, j: 'OD', date: '2027-01-15', num: 'BQ-2026-0001', lib: 'Tenue de compte', piece: 'REL-01', src: '',
      lignes: [{ c: '6147', l: 'Commission', d: 120, cr: 0, sec: '' }, { c: '5141', l: '', d: 0, cr: 120, sec: '' }],
    });
    assert.deepEqual(D().seq, { EBQ2026: 1, EOD2026: 1 });
    assert.equal(dernierHisto().action, 'Modification');
    assert.equal(dernierHisto().detail, 'BQ-2026-0001 · Frais bancaires → Tenue de compte · 120,00 DH');
  });

  test('goes through the same checks as a new entry', () => {
    const { id } = saisie();
    const cases = [
      [{ date: '2026-13-01' }, DATE_INVALIDE],
      [{ lignes: [ligne('6147', 100), ligne('5141', 0, 100.001)] }, MONTANT],
      [{ lib: '' }, 'Donnez un libellé.'],
      [{ lignes: [ligne('6147', 100), ligne('5149', 0, 100)] }, 'Compte inconnu : 5149. Ajoutez-le au plan comptable.'],
    ];
    for (const [champs, message] of cases) refuse(() => enregistrerEcr(copie(champs), id), message, JSON.stringify(champs));
  });

  test('is refused when its stored date or its new date is in the closed year', () => {
    const cases = [['2026-12-20', '2027-01-05'], ['2027-01-10', '2026-12-20'], ['2026-12-31', '2026-12-31']];
    for (const [stockee, nouvelle] of cases) {
      const { id } = saisie({ date: stockee });
      SOC().cloture = '2026-12-31';
      refuse(() => enregistrerEcr(copie({ date: nouvelle }), id), CLOTURE_2026, `${stockee} → ${nouvelle}`);
    }
  });
});

describe('an opening entry keyed by hand', () => {
  // The working copy, then the entry as stored before the edit (none for a new entry).
  const CAS = [
    ['a new one on the first day of its year', { j: 'AN', date: '2027-01-01' }, null, false],
    ['a new one on 2 January', { j: 'AN', date: '2027-01-02' }, null, true],
    ['a new one on 31 December', { j: 'AN', date: '2026-12-31' }, null, true],
    ['an entry of another journal', { j: 'OD', date: '2027-01-02' }, null, false],
    ['one already stored on that day', { j: 'AN', date: '2027-01-02' }, { j: 'AN', date: '2027-01-02' }, false],
    ['one moved to another day', { j: 'AN', date: '2027-01-03' }, { j: 'AN', date: '2027-01-02' }, true],
    ['one moved to the first day', { j: 'AN', date: '2027-01-01' }, { j: 'AN', date: '2027-01-02' }, false],
    ['an entry moved into the journal', { j: 'AN', date: '2027-01-02' }, { j: 'OD', date: '2027-01-02' }, true],
  ];

  test('is confirmed when it is dated on another day than the first of its year', () => {
    for (const [cas, w, stockee, attendu] of CAS) assert.equal(ouvertureAConfirmer(w, stockee), attendu, cas);
  });

  test('the question names the year it opens and the day it is dated', () => {
    assert.equal(questionOuverture('2027-01-02'),
      "Une écriture du journal À nouveaux compte comme écriture d'ouverture de l'exercice 2027, avec celles du 01/01/2027. L'enregistrer au 02/01/2027 ?");
  });
});

describe('deleting a manual entry', () => {
  test('removes it and records the deletion', () => {
    startEmpty();
    const livres = suivreLivres();
    const [a, b] = ['Frais avril', 'Frais mai'].map((lib) => enregistrerEcr(copie({ lib })));
    supprimerEcr(a);
    livres.verifier();
    assert.deepEqual(D().ecr.map((e) => e.id), [b]);
    assert.equal(dernierHisto().action, 'Suppression');
    assert.equal(dernierHisto().detail, 'OD-2026-0001 · Frais avril');
    assert.deepEqual(D().seq, { EOD2026: 2 });
  });

  test('is refused in the closed year', () => {
    startEmpty();
    const id = enregistrerEcr(copie({ date: '2026-12-31' }));
    SOC().cloture = '2026-12-31';
    refuse(() => supprimerEcr(id), CLOTURE_2026);
  });
});

describe('equilibrer', () => {
  test('puts the gap on the last line without amounts, adding one when there is none', () => {
    const cases = [
      ['balanced lines get an empty fourth line',
        [ligne('6147', 100), ligne('5141', 0, 60), ligne('5161', 0, 40)],
        [ligne('6147', 100), ligne('5141', 0, 60), ligne('5161', 0, 40), ligneVide()]],
      ['credit missing',
        [ligne('6147', 100), ligne('5141', 0, 60)],
        [ligne('6147', 100), ligne('5141', 0, 60), { ...ligneVide(), cr: 40 }]],
      ['the last line without amounts, account or not',
        [ligneVide(), ligne('6147', 100), ligne('5141'), ligne('6147', 0, 20)],
        [ligneVide(), ligne('6147', 100), ligne('5141', 0, 80), ligne('6147', 0, 20)]],
      ['debit missing',
        [ligne('6147'), ligne('5141', 0, 250.75)],
        [ligne('6147', 250.75), ligne('5141', 0, 250.75)]],
      ['summed in centimes',
        [ligne('6147', 0.1), ligne('6147', 0.2), ligne('5141')],
        [ligne('6147', 0.1), ligne('6147', 0.2), ligne('5141', 0, 0.3)]],
    ];
    for (const [cas, lignes, attendu] of cases) {
      equilibrer(lignes);
      assert.deepEqual(lignes, attendu, cas);
    }
  });
});

describe('entry templates', () => {
  const modele = (champs) => ({ ...copie(), lignes: [ligne('6147', 35, 0, 'Commission'), ligne('5141', 0, 35), ligneVide()], ...champs });

  test('keep the journal, the label and the accounts, never the amounts', () => {
    startEmpty();
    const livres = suivreLivres();
    enregistrerModele(modele());
    livres.verifier();
    assert.deepEqual(D().modeles, [{
      lib: 'Frais bancaires', j: 'OD',
      lignes: [{ c: '6147', l: 'Commission', d: 0, cr: 0, sec: '' }, { c: '5141', l: '', d: 0, cr: 0, sec: '' }],
    }]);
    assert.deepEqual(D().ecr, []);
  });

  test('need a label and two accounts, and a label free in their journal', () => {
    startEmpty();
    enregistrerModele(modele());
    const cases = [
      [{ lib: '' }, 'Saisissez un libellé et deux comptes au moins.'],
      [{ lignes: [ligne('6147', 35), ligne('', 0, 35), ligneVide()] }, 'Saisissez un libellé et deux comptes au moins.'],
      [{}, 'Modèle existant. Choisissez un autre libellé.'],
    ];
    for (const [champs, message] of cases) refuse(() => enregistrerModele(modele(champs)), message, JSON.stringify(champs));
    enregistrerModele(modele({ j: 'BQ' }));
    assert.deepEqual(D().modeles.map((m) => [m.j, m.lib]), [['OD', 'Frais bancaires'], ['BQ', 'Frais bancaires']]);
  });
});

describe('the journal view selection', () => {
  const nums = (filtre) => ecrituresJournal(filtre).map((e) => e.num);
  const annee = { du: '2026-01-01', au: '2026-12-31' };

  test('gives the selections of the fixture company', () => {
    chargerSociete('atlas-2026');
    suivreLivres(['e04']).verifier();
    assertGolden('atlas-2026', 'journal.json', {
      'année 2026': nums(annee),
      'bornes incluses 2026-03-10 au 2026-04-05': nums({ du: '2026-03-10', au: '2026-04-05' }),
      'journal OD': nums({ ...annee, j: 'OD' }),
      'recherche 6147': nums({ ...annee, q: '6147' }),
      'recherche TENUE': nums({ ...annee, q: 'TENUE' }),
      'recherche fa-2026-0001': nums({ ...annee, q: 'fa-2026-0001' }),
      'journal VT et recherche fa-2026': nums({ ...annee, j: 'VT', q: 'fa-2026' }),
      'totaux 2026': totauxJournal(ecrituresJournal(annee)),
    });
  });

  test('orders the same date by number as text, highest first', () => {
    startEmpty();
    const livres = suivreLivres();
    for (const [j, n] of [['OD', 1], ['BQ', 9998], ['OD', 2], ['BQ', 10000]]) {
      D().seq[`E${j}2026`] = n - 1;
      enregistrerEcr(copie({ j }));
      livres.verifier();
    }
    assert.deepEqual(nums(annee), ['OD-2026-0002', 'OD-2026-0001', 'BQ-2026-9998', 'BQ-2026-10000']);
  });

  test('totals the lines of the selection, each total rounded', () => {
    startEmpty();
    for (const m of [0.1, 0.2]) enregistrerEcr(copie({ lignes: [ligne('6147', m), ligne('5141', 0, m)] }));
    assert.deepEqual(totauxJournal(ecrituresJournal(annee)), { d: 0.3, cr: 0.3 });
    assert.deepEqual(totauxJournal([]), { d: 0, cr: 0 });
  });
});

describe('periode', () => {
  test('takes each stored bound, else the bound of the fiscal year', () => {
    startEmpty();
    SOC().exercice = 2025;
    const cases = [
      [undefined, { du: '2025-01-01', au: '2025-12-31' }],
      [{}, { du: '2025-01-01', au: '2025-12-31' }],
      [{ du: '', au: '2025-06-30' }, { du: '2025-01-01', au: '2025-06-30' }],
      [{ du: '2025-03-01' }, { du: '2025-03-01', au: '2025-12-31' }],
      [{ du: '2024-07-01', au: '2026-06-30' }, { du: '2024-07-01', au: '2026-06-30' }],
    ];
    for (const [stocke, attendu] of cases) {
      S.prefs.pE = stocke;
      assert.deepEqual(periode('pE'), attendu, JSON.stringify(stocke));
    }
  });

  test('follows the calendar year when the company has no fiscal year', () => {
    startEmpty();
    SOC().exercice = 0;
    delete S.prefs.pG;
    const y = new Date().getFullYear();
    assert.deepEqual(periode('pG'), { du: `${y}-01-01`, au: `${y}-12-31` });
  });
});

describe('what only the form used to refuse', () => {
  // A manual entry, and the record that ties or locks it in each case.
  const CAS = [
    ['an automatic entry', (e) => { D().ecr[0] = { ...e, src: 'doc:d1' }; }, LECTURE_SEULE],
    ['a reconciled entry', (e) => { D().releves.push({ id: 'r1', pt: `${e.id}|5141|0|100` }); }, DEPOINTEZ],
    ['a lettered entry', (e) => { D().groupes = [{ code: 'M1', ids: [`${e.id}:1`] }]; }, DELETTREZ],
    ['an entry of the closed year', () => { SOC().cloture = '2026-12-31'; }, CLOTURE_2026],
    ['an entry of the closing day itself', (e) => { SOC().cloture = e.date; }, cloture('12/05/2026')],
  ];

  test('the books refuse by themselves to change or remove a tied, automatic or closed entry', () => {
    for (const [cas, lier, message] of CAS) {
      for (const [action, faire] of [['edit', (id) => enregistrerEcr(copie({ lib: 'Autre' }), id)], ['delete', (id) => supprimerEcr(id)]]) {
        startEmpty();
        const id = enregistrerEcr(copie());
        lier(entree(id));
        refuse(() => faire(id), message, `${action} ${cas}`);
      }
    }
  });

  test('an entry that is gone is refused with a clear message, not a crash', () => {
    startEmpty();
    const id = enregistrerEcr(copie());
    const e = entree(id);
    supprimerEcr(id);
    for (const ref of [id, e, 'inconnue', undefined]) {
      refuse(() => supprimerEcr(ref), INTROUVABLE, String(ref?.id ?? ref));
      refuse(() => enregistrerEcr(copie(), ref ?? 'x'), INTROUVABLE, String(ref?.id ?? ref));
    }
  });

  test('a refused action puts back the very entries it had replaced', () => {
    startEmpty();
    enregistrerEcr(copie({ lib: 'Frais avril' }));
    save();
    const avant = [...D().ecr];
    assert.throws(() => toutOuRien(() => {
      D().ecr[0] = { ...avant[0], lib: 'Changé' };
      enregistrerEcr(copie({ lib: 'Frais mai' }));
      exige(false, 'Refusé.');
    }), { message: 'Refusé.' });
    assert.deepEqual(D().ecr, avant);
    assert.equal(D().ecr[0], avant[0]);
  });

  test('a form still finds its entry by its identifier once another action has replaced the record', () => {
    startEmpty();
    const [a, b] = ['Frais avril', 'Frais mai'].map((lib) => enregistrerEcr(copie({ lib })));
    const tenue = entree(b);
    enregistrerEcr(copie({ lib: 'Frais de mai' }), b);
    assert.notEqual(entree(b), tenue);
    enregistrerEcr(copie({ lib: 'Frais de mai, corrigés' }), tenue);
    assert.deepEqual(D().ecr.map((e) => [e.id, e.lib]), [[a, 'Frais avril'], [b, 'Frais de mai, corrigés']]);
    supprimerEcr(tenue);
    assert.deepEqual(D().ecr.map((e) => e.id), [a]);
  });

  test('a renamed entry takes along the line labels that were its own; a line with a label of its own keeps it', () => {
    startEmpty();
    const id = enregistrerEcr(copie({ lignes: [ligne('6147', 100, 0, 'Commission'), ligne('5141', 0, 100)] }));
    const w = structuredClone(entree(id));
    w.lib = 'Frais bancaires de mai';
    enregistrerEcr(w, id);
    assert.deepEqual(entree(id).lignes.map((l) => l.l), ['Commission', 'Frais bancaires de mai']);
  });
});

test('an entry whose stored date is no date, or of no year the books may hold, shows in every period of the journal, and can be dated again or deleted', () => {
  startEmpty();
  const id = enregistrerEcr(copie());
  const e = entree(id);
  for (const date of ['', '2026-02-30', '<img src=x>', '0026-06-01']) {
    D().ecr[0] = { ...e, date };
    assert.deepEqual(ecrituresJournal({ du: '2030-01-01', au: '2030-12-31', j: '', q: '' }).map((x) => x.id), [id], JSON.stringify(date));
  }
  enregistrerEcr(copie({ date: '2026-06-01' }), id);
  assert.deepEqual(ecrituresJournal({ du: '2030-01-01', au: '2030-12-31', j: '', q: '' }), []);
  D().ecr[0] = { ...entree(id), date: 'perdue' };
  supprimerEcr(id);
  assert.deepEqual(D().ecr, []);
});
