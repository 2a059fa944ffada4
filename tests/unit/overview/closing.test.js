import { test, describe, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { post, unpost } from '../../../page/accounting/posting.js';
import { balance, origine, soldeCompte } from '../../../page/accounting/ledgers.js';
import {
  cloturer, messageCloture, nonTermine, ANOMALIES, DEJA_CLOTURE, anneeAffectee, affectation, affecter,
  AUCUN_RESULTAT, NON_CLOTURE, PERTE_EN_REPORT, totalFaux, audela,
} from '../../../page/overview/closing.js';
import { enregistrerEcr } from '../../../page/accounting/entries.js';
import { calcBilan } from '../../../page/accounting/statements.js';
import { ouverturesDecalees } from '../../../page/accounting/controls.js';
import { r2, NEGATIF, MONTANT_INVALIDE } from '../../../page/frame/values.js';
import { demo } from '../../../page/sample.js';
import { tresorerie } from '../../../page/overview/dashboard.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { suivreLivres, refuse, societe } from '../helpers/books.js';
import { chargerSociete, assertGolden } from '../helpers/fixtures.js';
import { commerce, valide } from '../helpers/commerce.js';
import { societe2026 } from '../helpers/company.js';
import { CLOTURE_2026, ecart } from '../helpers/messages.js';

// A year is closed once it has ended: these closings of 2026 run on a day of January 2027,
// whatever the machine's date.
const leJour = (t, iso) => t.mock.timers.setTime(new Date(`${iso}T10:00:00`).getTime());
beforeEach((t) => t.mock.timers.enable({ apis: ['Date'], now: new Date('2027-01-15T10:00:00') }));

// Balances against the bank: positive for a debit balance, negative for a credit one.
function livres(soldes, date = '2026-06-30', src = '') {
  const lignes = soldes.flatMap(([c, s]) => (s > 0 ? [{ c, d: s }, { c: '5141', cr: s }] : [{ c, cr: -s }, { c: '5141', d: -s }]));
  post('OD', date, `Opérations ${date}`, '', lignes, src);
}

const ouvrir = (y, lignes) => post('AN', `${y}-01-01`, `À-nouveaux ${y}`, `AN-${y}`, lignes, `an:${y}`);
const entrees = (src) => D().ecr.filter((e) => e.src === src);
const lignesDe = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);
const libellees = (e) => e.lignes.map((l) => [l.c, l.d, l.cr, l.l]);
// An entry as the books show it, without its identifier.
const ecriture = (src) => {
  const [e] = entrees(src);
  return e && { j: e.j, date: e.date, num: e.num, lib: e.lib, piece: e.piece, src: e.src, lignes: libellees(e) };
};

describe('cloturer', () => {
  const OUVERTURE_2027 = "À-nouveaux 2027 (résultat 2026 en instance d'affectation)";
  const cases = [
    ['a profit of 600 goes to 1191, then to 1181 in credit', [['6126', 400], ['7124', -1000]], 600,
      [['6126', 0, 400], ['7124', 1000, 0], ['1191', 0, 600]],
      [['1111', 0, 10000, 'À-nouveau 1111'], ['1181', 0, 600, 'À-nouveau 1191'], ['5141', 10600, 0, 'À-nouveau 5141']]],
    ['a loss of 500 goes to 1199, then to 1181 in debit', [['6111', 700], ['7111', -200]], -500,
      [['6111', 0, 700], ['7111', 200, 0], ['1199', 500, 0]],
      [['1111', 0, 10000, 'À-nouveau 1111'], ['1181', 500, 0, 'À-nouveau 1199'], ['5141', 9500, 0, 'À-nouveau 5141']]],
    ['charges equal to the products close with no result line', [['6147', 250], ['7127', -250]], 0,
      [['6147', 0, 250], ['7127', 250, 0]],
      [['1111', 0, 10000, 'À-nouveau 1111'], ['5141', 10000, 0, 'À-nouveau 5141']]],
    ['a year without charges or products has no closing entry, only its opening one', [['2355', 3000]], 0, null,
      [['1111', 0, 10000, 'À-nouveau 1111'], ['2355', 3000, 0, 'À-nouveau 2355'], ['5141', 7000, 0, 'À-nouveau 5141']]],
  ];

  test('closes the charges and products into the result, opens the next year and locks the closed one', () => {
    for (const [cas, soldes, resultat, fermeture, ouverture] of cases) {
      const livresSuivis = societe2026();
      ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
      livres(soldes);
      assert.equal(cloturer(2026), resultat, cas);
      const clot = ecriture('clot:2026');
      if (fermeture) {
        assert.deepEqual({ ...clot, lignes: clot.lignes.map((l) => l.slice(0, 3)) }, {
          j: 'CL', date: '2026-12-31', num: 'CL-2026-0001', lib: "Clôture de l'exercice 2026", piece: 'CLOT-2026', src: 'clot:2026', lignes: fermeture,
        }, cas);
      } else assert.equal(clot, undefined, cas);
      assert.deepEqual(ecriture('an:2027'), {
        j: 'AN', date: '2027-01-01', num: 'AN-2027-0001', lib: OUVERTURE_2027, piece: 'AN-2027', src: 'an:2027', lignes: ouverture,
      }, cas);
      assert.deepEqual([SOC().cloture, SOC().exercice], ['2026-12-31', 2027], cas);
      livresSuivis.verifier();
    }
  });

  test('the message names the year and its result', () => {
    assert.equal(messageCloture(2026, 600), 'Exercice 2026 clôturé. Résultat 600,00 DH reporté en 1181.');
    assert.equal(messageCloture(2026, -12345.6), 'Exercice 2026 clôturé. Résultat -12 345,60 DH reporté en 1181.');
  });

  test('years never closed are closed together from the latest opening entry', () => {
    societe2026();
    ouvrir(2025, [{ c: '5141', d: 5000 }, { c: '1111', cr: 5000 }]);
    livres([['7111', -800]], '2025-05-31');
    livres([['7111', -1000], ['6111', 300]]);
    assert.equal(cloturer(2026), 1500);
    assert.deepEqual(lignesDe(entrees('clot:2026')[0]), [['6111', 0, 300], ['7111', 1800, 0], ['1191', 0, 1500]]);
    assert.deepEqual(lignesDe(entrees('an:2027')[0]), [['1111', 0, 5000], ['1181', 0, 1500], ['5141', 6500, 0]]);
  });

  test('a year already closed, or one before the closing date, is refused and nothing changes', () => {
    societe2026();
    ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
    livres([['7124', -1000]]);
    cloturer(2026);
    refuse(() => cloturer(2026), DEJA_CLOTURE, 'closing 2026 again');
    refuse(() => cloturer(2025), DEJA_CLOTURE, 'closing 2025 after 2026');
  });

  test('a year is closed from its last day on; before, it is refused, first of all, and nothing changes', (t) => {
    const cases = [
      ['the day before its last', '2026-12-30', 2026, nonTermine(2026)],
      ['its last day', '2026-12-31', 2026, null],
      ['the next year, the year after it', '2027-01-02', 2027, nonTermine(2027)],
      ['the last day of the year after it', '2027-12-31', 2027, null],
    ];
    societe2026();
    ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
    livres([['7124', -1000]]);
    for (const [cas, jour, y, refus] of cases) {
      leJour(t, jour);
      if (refus) refuse(() => cloturer(y), refus, cas);
      else assert.equal(cloturer(y), y === 2026 ? 1000 : 0, cas);
    }
    assert.deepEqual([SOC().cloture, SOC().exercice], ['2027-12-31', 2028]);
    assert.equal(nonTermine(2027), "L'exercice 2027 n'est pas terminé.");
    // Anomalies or not, a year still running is told so first.
    commerce();
    unpost(`doc:${valide('facture', 'c1', 1200).id}`);
    leJour(t, '2026-12-30');
    refuse(() => cloturer(2026), nonTermine(2026), 'with an anomaly');
  });

  test('an anomaly of the books blocks the closing', () => {
    commerce();
    const facture = valide('facture', 'c1', 1200);
    unpost(`doc:${facture.id}`);
    refuse(() => cloturer(2026), ANOMALIES);
  });

  test('after the closing the year is locked and balances start at the opening entry', () => {
    societe2026();
    ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
    livres([['6126', 400], ['7124', -1000]]);
    cloturer(2026);
    refuse(() => livres([['6147', 10]], '2026-06-30'), CLOTURE_2026, 'an entry of the closed year');
    livres([['7111', -50]], '2027-02-15');
    assert.equal(origine('2027-03-31'), '2027-01-01');
    assert.equal(soldeCompte('5141', '2027-03-31'), 10650);
    assert.equal(soldeCompte('5141', '2026-12-31'), 10600, 'the closed year still reads from its own opening');
  });
});

describe('an opening entry keyed by hand after the closing', () => {
  // The entry form's working copy of a two-line entry.
  const saisie = (j, date, lib, m, debit, credit) => ({
    j, date, lib, piece: '', lignes: [{ c: debit, l: '', d: m, cr: 0, sec: '' }, { c: credit, l: '', d: 0, cr: m, sec: '' }],
  });
  const soldes = (e) => e.lignes.map((l) => [l.c, l.l, r2(l.d - l.cr)]);

  test('the sample company closed twice keeps every balance carried forward, the correction and the fees of the year', (t) => {
    startEmpty();
    demo();
    const livresSuivis = suivreLivres();
    cloturer(2026);
    const [ouverture2027] = entrees('an:2027');
    assert.equal(ouverture2027.lignes.length, 20);
    const actif2026 = calcBilan('2026-12-31').tA;
    const tresorerie2026 = tresorerie().solde;
    enregistrerEcr(saisie('AN', '2027-01-02', 'Correction caisse', 100, '5161', '5141'));
    enregistrerEcr(saisie('OD', '2027-03-10', 'Frais bancaires', 350, '6147', '5141'));
    for (const [au, actif] of [['2027-01-01', actif2026], ['2027-01-02', actif2026], ['2027-12-31', r2(actif2026 - 350)]]) {
      const bilan = calcBilan(au);
      assert.deepEqual([bilan.tA, bilan.tP], [actif, actif], `balance sheet at ${au}`);
    }
    assert.equal(tresorerie().solde, r2(tresorerie2026 - 350), 'the cash on the dashboard');
    assert.deepEqual(ouverturesDecalees().map((e) => [e.num, e.date]), [['AN-2027-0002', '2027-01-02']]);

    leJour(t, '2028-01-15');
    assert.equal(cloturer(2027), -350);
    const [ouverture2028] = entrees('an:2028');
    assert.equal(ouverture2028.num, 'AN-2028-0001');
    const mouvements = { 5141: -450, 5161: 100 };
    const attendu = ouverture2027.lignes.map((l) => [l.c, `À-nouveau ${l.c}`, r2(l.d - l.cr + (mouvements[l.c] ?? 0))]);
    attendu.splice(attendu.findIndex((l) => l[0] === '1181') + 1, 0, ['1181', 'À-nouveau 1199', 350]);
    assert.deepEqual(soldes(ouverture2028), attendu);
    livresSuivis.verifier();
  });
});

describe('a closing refused half-way', () => {
  // A balance on an account outside classes 1 to 7 is neither closed nor carried forward: the
  // opening entry comes out unbalanced, after the closing entry was posted.
  function avecClasse8() {
    const livresSuivis = societe2026();
    ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
    livres([['6126', 400], ['7124', -1000]]);
    livres([['8000', 100]], '2026-09-30', 'essai:8');
    save();
    return livresSuivis;
  }
  const REFUS = ecart('-100,00 DH');

  test('through the action runner it leaves no closing entry, no opening entry and the year open', () => {
    avecClasse8();
    const avant = societe();
    assert.throws(() => toutOuRien(() => cloturer(2026)), { message: REFUS });
    assert.equal(societe(), avant);
    assert.deepEqual([entrees('clot:2026').length, entrees('an:2027').length, SOC().cloture, SOC().exercice], [0, 0, undefined, 2026]);
  });

  test('retried once the cause is gone, it gives what a first closing gives', () => {
    societe2026();
    ouvrir(2026, [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }]);
    livres([['6126', 400], ['7124', -1000]]);
    const premiere = [cloturer(2026), libellees(entrees('clot:2026')[0]), libellees(entrees('an:2027')[0])];

    const livresSuivis = avecClasse8();
    // Outside the runner the closing entry stays in memory, the year still open.
    assert.throws(() => cloturer(2026), { message: REFUS });
    assert.equal(entrees('clot:2026').length, 1);
    unpost('essai:8');
    const reprise = [cloturer(2026), libellees(entrees('clot:2026')[0]), libellees(entrees('an:2027')[0])];
    assert.deepEqual(reprise, premiere);
    assert.equal(entrees('clot:2026').length, 1);
    assert.deepEqual([SOC().cloture, SOC().exercice], ['2026-12-31', 2027]);
    livresSuivis.verifier();
  });
});

describe('the closing of a small company', () => {
  test('its trial balance before the closing, and its closing and opening entries after', () => {
    chargerSociete('rif-2026');
    suivreLivres().verifier();
    assertGolden('rif-2026', 'trial-balance.json', balance(origine('2026-12-31'), '2026-12-31'));
    const resultat = cloturer(2026);
    assertGolden('rif-2026', 'closing.json', {
      resultat, societe: { cloture: SOC().cloture, exercice: SOC().exercice }, cloture: ecriture('clot:2026'), ouverture: ecriture('an:2027'),
    });
  });
});

describe('the appropriation of the result', () => {
  // 2026 opened with its capital and its legal reserve, closed on the result given.
  function close2026({ capital = 100000, reserve = 0, pertes = 0, resultat = 600 } = {}) {
    const livresSuivis = societe2026();
    const report = pertes ? [{ c: '1169', d: pertes }] : [];
    if (capital + reserve) ouvrir(2026, [{ c: '5141', d: capital + reserve - pertes }, ...report, { c: '1111', cr: capital }, { c: '1140', cr: reserve }]);
    livres(resultat > 0 ? [['7124', -resultat]] : [['6126', -resultat]]);
    cloturer(2026);
    save();
    return livresSuivis;
  }
  const refusee = (fn, message, champ, cas) => {
    const avant = societe();
    assert.throws(() => toutOuRien(fn), (e) => e.message === message && e.champ === champ, cas);
    assert.equal(societe(), avant, `changed by a refusal: ${cas}`);
  };
  const proposition = (y) => {
    const a = affectation(y);
    return [a.resultat, a.reserve, a.dividendes, a.report];
  };

  test('the legal reserve proposed is 5 % of the profit less earlier losses until it reaches a tenth of the capital; a loss is carried forward whole', () => {
    const cases = [
      ['a first profit', {}, [600, 30, 0, 570]],
      ['a reserve 10 short of its tenth', { reserve: 9990, resultat: 10000 }, [10000, 10, 0, 9990]],
      ['a reserve at its tenth', { reserve: 10000, resultat: 10000 }, [10000, 0, 0, 10000]],
      ['a reserve above its tenth', { reserve: 12000, resultat: 10000 }, [10000, 0, 0, 10000]],
      ['no capital', { capital: 0, resultat: 10000 }, [10000, 0, 0, 10000]],
      ['a twentieth in centimes', { resultat: 1234.55 }, [1234.55, 61.73, 0, 1172.82]],
      ['earlier losses carried forward', { pertes: 4000, resultat: 10000 }, [10000, 300, 0, 9700]],
      ['earlier losses above the profit', { pertes: 12000, resultat: 10000 }, [10000, 0, 0, 10000]],
      ['a loss', { resultat: -500 }, [-500, 0, 0, -500]],
    ];
    for (const [cas, livresDe, attendu] of cases) {
      close2026(livresDe);
      assert.equal(anneeAffectee(), 2026, cas);
      assert.deepEqual(proposition(2026), attendu, cas);
    }
  });

  test('posted on the opening day in its own entry, the appropriation clears 1181; posted again, it replaces its entry', () => {
    const livresSuivis = close2026({ resultat: 10000 });
    assert.equal(D().comptes.some((a) => a.c === '4465'), false);
    affecter(2026, { reserve: 500, dividendes: 6000, report: 3500 });
    assert.deepEqual(ecriture('affect:2026'), {
      j: 'OD', date: '2027-01-01', num: 'OD-2027-0001', lib: 'Affectation du résultat 2026', piece: 'AFF-2026', src: 'affect:2026',
      lignes: [['1181', 10000, 0, 'Affectation du résultat 2026'], ['1140', 0, 500, 'Réserve légale'], ['4465', 0, 6000, 'Dividendes à payer'],
        ['1161', 0, 3500, 'Report à nouveau']],
    });
    assert.deepEqual(D().comptes.filter((a) => a.c === '4465'), [{ c: '4465', l: 'Associés, dividendes à payer' }], 'the account joins the chart once');
    assert.equal(soldeCompte('1181', '2027-01-01'), 0);
    assert.deepEqual(ecriture('an:2027').lignes.find((l) => l[0] === '1181'), ['1181', 0, 10000, 'À-nouveau 1191'], 'the opening entry stays as it was');
    assert.deepEqual([...proposition(2026), affectation(2026).passee], [10000, 500, 6000, 3500, true], 'the view shows what was posted');
    save();
    affecter(2026, { reserve: 500, dividendes: 0, report: 9500 });
    assert.deepEqual(entrees('affect:2026').map(lignesDe), [[['1181', 10000, 0], ['1140', 0, 500], ['1161', 0, 9500]]]);
    assert.equal(D().comptes.filter((a) => a.c === '4465').length, 1);
    livresSuivis.verifier();
  });

  test('a loss goes to 1169 against 1181', () => {
    close2026({ resultat: -500 });
    affecter(2026, { reserve: 0, dividendes: 0, report: -500 });
    assert.deepEqual(entrees('affect:2026').map(lignesDe), [[['1181', 0, 500], ['1169', 500, 0]]]);
    assert.equal(soldeCompte('1181', '2027-01-01'), 0);
  });

  test('amounts that do not appropriate the result are refused on their field, and nothing changes', () => {
    const cases = [
      ['a negative reserve', {}, { reserve: -1, dividendes: 0, report: 601 }, NEGATIF, 'reserve'],
      ['negative dividends', {}, { reserve: 30, dividendes: -10, report: 580 }, NEGATIF, 'dividendes'],
      ['a third decimal', {}, { reserve: 30.005, dividendes: 0, report: 569.995 }, MONTANT_INVALIDE, 'reserve'],
      ['three amounts short of the result', {}, { reserve: 30, dividendes: 0, report: 500 }, totalFaux(530, 600), 'report'],
      ['a centime too much', {}, { reserve: 30, dividendes: 0, report: 570.01 }, totalFaux(600.01, 600), 'report'],
      ['dividends beyond the profit', {}, { reserve: 30, dividendes: 1000, report: -430 }, audela(600), 'dividendes'],
      ['dividends out of a loss', { resultat: -500 }, { reserve: 0, dividendes: 100, report: -600 }, PERTE_EN_REPORT, 'dividendes'],
      ['a reserve out of a loss', { resultat: -500 }, { reserve: 100, dividendes: 0, report: -600 }, PERTE_EN_REPORT, 'reserve'],
    ];
    for (const [cas, livresDe, montants, message, champ] of cases) {
      close2026(livresDe);
      refusee(() => affecter(2026, montants), message, champ, cas);
    }
    close2026();
    refusee(() => affecter(2025, { reserve: 0, dividendes: 0, report: 0 }), AUCUN_RESULTAT(2025), undefined, 'a year without a closing entry');
    refusee(() => affecter(2027, { reserve: 0, dividendes: 0, report: 0 }), NON_CLOTURE(2027), undefined, 'a year not closed');
  });

  test('once the next year is closed, the appropriation can no longer be changed', () => {
    close2026();
    affecter(2026, { reserve: 30, dividendes: 0, report: 570 });
    SOC().cloture = '2027-12-31';
    save();
    assert.throws(() => toutOuRien(() => affecter(2026, { reserve: 30, dividendes: 570, report: 0 })), { message: /^L'exercice est clôturé jusqu'au 31\/12\/2027/ });
    assert.deepEqual(entrees('affect:2026').map(lignesDe), [[['1181', 600, 0], ['1140', 0, 30], ['1161', 0, 570]]]);
  });
});
