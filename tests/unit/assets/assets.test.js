import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { S, D, SOC, save, useStorage, load, alerte } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { MONTANT_INVALIDE } from '../../../page/frame/values.js';
import { post } from '../../../page/accounting/posting.js';
import {
  coefDeg, plan, dotations, ceder, enregistrerImmo, supprimerImmo, compteAmort, chiffresAnnee, immosDuRegistre, dotationsPassees,
  OBLIGATOIRES, DATE_ACQUISITION, DUREE_INVALIDE, PRIX_INVALIDE,
} from '../../../page/assets/assets.js';
import { startEmpty, memoryStorage } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';
import { DATE_INVALIDE, CLOTURE_2026 } from '../helpers/messages.js';

const asset = (c = {}) => ({ id: 'i1', nom: 'Serveur', c: '2355', ca: '28355', date: '2026-07-01', val: 60000, duree: 5, ...c });
// Year, depreciation, accumulated depreciation, net value of each row.
const rows = (im) => plan(im).map((r) => [r.y, r.a, r.cum, r.vna]);
const years = (im) => plan(im).map((r) => [r.y, r.a]);
const lines = (e) => e.lignes.map((l) => [l.c, l.d, l.cr, l.l]);
const entry = (src) => D().ecr.filter((e) => e.src === src);

// A company whose assets are given; the books are checked after every change.
const company = (...immos) => societe2026({ donnees: { immos } });

describe('the depreciation plan', () => {
  test('the declining coefficient follows the useful life', () => {
    const cases = [[1, 1], [2, 1], [2.9, 1], [3, 1.5], [4, 1.5], [4.5, 2], [5, 2], [6, 2], [6.5, 3], [7, 3], [20, 3]];
    assert.deepEqual(cases.map(([n]) => [n, coefDeg(n)]), cases);
  });

  test('the depreciation account is derived from the asset account when left empty', () => {
    const cases = [['2355', '', '28355'], ['2340', '', '2834'], ['2332', '', '28332'], ['2310', '', '2831'], ['2340', '  ', '2834'],
      ['2340', '28340', '28340']];
    assert.deepEqual(cases.map(([c, ca]) => [c, ca, compteAmort({ c, ca })]), cases);
    assert.equal(compteAmort({ c: '2351' }), '28351', 'an asset without the field at all');
  });

  test('straight-line and declining plans, pro rata from the acquisition month', () => {
    const cases = [
      ['60 000 over 5 years from July, straight-line', asset(),
        [[2026, 6000], [2027, 12000], [2028, 12000], [2029, 12000], [2030, 12000], [2031, 6000]]],
      ['the same, declining: 40 %, equal annuities in 2028, linear after', asset({ mode: 'Dégressif' }),
        [[2026, 12000], [2027, 19200], [2028, 11520], [2029, 11520], [2030, 5760]]],
      ['100 000 over 4 years declining from April: 37,5 %, linear over 1,75 years in 2028', asset({ val: 100000, duree: 4, mode: 'Dégressif', date: '2026-04-15' }),
        [[2026, 28125], [2027, 26953.13], [2028, 25669.64], [2029, 19252.23]]],
      ['48 000 over 5 years from 10 January', asset({ val: 48000, date: '2025-01-10' }),
        [[2025, 9600], [2026, 9600], [2027, 9600], [2028, 9600], [2029, 9600]]],
      ['declining under 3 years is straight-line', asset({ duree: 2, mode: 'Dégressif', date: '2026-01-05', val: 10000 }),
        [[2026, 5000], [2027, 5000]]],
      ['an acquisition in December counts one month', asset({ date: '2026-12-31', val: 1200, duree: 1 }), [[2026, 100], [2027, 1100]]],
      ['a life below one year counts as one', asset({ date: '2026-01-01', val: 500, duree: 0 }), [[2026, 500]]],
      ['an unknown mode is straight-line', asset({ mode: 'Accéléré', date: '2026-01-01', val: 900, duree: 3 }), [[2026, 300], [2027, 300], [2028, 300]]],
      ['a value of 0,01 or less has no plan', asset({ val: 0.01 }), []],
      ['nor has an unreadable acquisition date', asset({ date: '2026-02-30' }), []],
    ];
    for (const [cas, im, attendu] of cases) assert.deepEqual(years(im), attendu, cas);
    assert.deepEqual(rows(asset({ val: 48000, date: '2025-01-10' })).at(-1), [2029, 9600, 48000, 0]);
    assert.deepEqual(rows(asset({ val: 100000, duree: 4, mode: 'Dégressif', date: '2026-04-15' })).map((r) => r.slice(2)),
      [[28125, 71875], [55078.13, 44921.87], [80747.77, 19252.23], [100000, 0]]);
  });

  test('the plan stops once no more than a centime is left, counted in centimes', () => {
    // 1 000,57 / 3 = 333,52 three times: 0,01 is left, with no row for it.
    assert.deepEqual(rows(asset({ val: 1000.57, duree: 3, date: '2026-01-01' })),
      [[2026, 333.52, 333.52, 667.05], [2027, 333.52, 667.04, 333.53], [2028, 333.52, 1000.56, 0.01]]);
    assert.deepEqual(rows(asset({ val: 1000, duree: 3, date: '2026-01-01' })).at(-1), [2028, 333.33, 999.99, 0.01]);
    // 100,05 / 7 = 14,29 seven times leaves 0,02: a row of its own takes it.
    assert.deepEqual(years(asset({ val: 100.05, duree: 7, date: '2026-01-01' })).slice(6), [[2032, 14.29], [2033, 0.02]]);
  });

  test('a disposal stops the plan in its year, its month counted in full', () => {
    const cases = [
      ['April 2028, straight-line: 4/12 of 12 000', { date: '2028-04-20', prix: 0 }, {}, [[2026, 6000], [2027, 12000], [2028, 4000]]],
      ['July to October of the acquisition year: 4/12', { date: '2026-10-02', prix: 0 }, {}, [[2026, 4000]]],
      ['July to July: 1/12', { date: '2026-07-31', prix: 0 }, {}, [[2026, 1000]]],
      ['declining, March 2027: 3/12 of 19 200', { date: '2027-03-01', prix: 0 }, { mode: 'Dégressif' }, [[2026, 12000], [2027, 4800]]],
      ['after the end of the plan: no row in the disposal year', { date: '2033-05-01', prix: 0 }, {},
        [[2026, 6000], [2027, 12000], [2028, 12000], [2029, 12000], [2030, 12000], [2031, 6000]]],
    ];
    for (const [cas, cession, autre, attendu] of cases) assert.deepEqual(years(asset({ ...autre, cession })), attendu, cas);
  });

  test('the register of a year: its depreciation, what is depreciated up to it, the net value, disposed assets up to their year', () => {
    company(asset(), asset({ id: 'i2', nom: 'Camion', c: '2340', ca: '', date: '2024-03-01', cession: { date: '2026-05-31', prix: 1 } }));
    assert.deepEqual([2025, 2026, 2031, 2032].map((y) => [y, chiffresAnnee(D().immos[0], y)]), [
      [2025, { dot: 0, cum: 0, vna: 60000 }], [2026, { dot: 6000, cum: 6000, vna: 54000 }],
      [2031, { dot: 6000, cum: 60000, vna: 0 }], [2032, { dot: 0, cum: 60000, vna: 0 }],
    ]);
    assert.deepEqual([2025, 2026, 2027].map((y) => immosDuRegistre(y).map((im) => im.nom)), [['Serveur', 'Camion'], ['Serveur', 'Camion'], ['Serveur']]);
  });
});

describe('the year\'s depreciation entry', () => {
  test('one entry for all assets of the year on 6193, each on its depreciation account; posted again, it is replaced', () => {
    const livres = company(asset(), asset({ id: 'i2', nom: 'Camion', c: '2340', ca: '', val: 180000, date: '2025-01-15' }),
      asset({ id: 'i3', nom: 'Future', date: '2027-02-01' }));
    assert.equal(dotationsPassees(2026), false);
    assert.equal(dotations(2026), 2);
    const [e] = entry('dot:2026');
    assert.deepEqual([e.j, e.date, e.lib, e.piece, e.num], ['OD', '2026-12-31', 'Dotations aux amortissements 2026', 'DOT-2026', 'OD-2026-0001']);
    assert.deepEqual(lines(e), [
      ['6193', 6000, 0, 'Dotation Serveur'], ['28355', 0, 6000, 'Amortissement Serveur'],
      ['6193', 36000, 0, 'Dotation Camion'], ['2834', 0, 36000, 'Amortissement Camion'],
    ]);
    assert.equal(dotations(2027), 3);
    D().immos[0].val = 30000;
    assert.equal(dotations(2026), 2);
    assert.deepEqual(entry('dot:2026').map((x) => [x.num, lines(x)[0]]), [['OD-2026-0002', ['6193', 3000, 0, 'Dotation Serveur']]]);
    assert.deepEqual(lines(entry('dot:2027')[0])[0], ['6193', 12000, 0, 'Dotation Serveur'], 'the other year stays as posted');
    assert.equal(dotationsPassees(2026), true);
    livres.verifier();
  });

  test('a year without any depreciation removes that year\'s entry and counts none', () => {
    const livres = company(asset());
    dotations(2031);
    D().immos[0].date = '2030-01-01';
    D().immos[0].duree = 1;
    assert.equal(dotations(2031), 0);
    assert.deepEqual(entry('dot:2031'), []);
    assert.equal(dotations(2040), 0);
    livres.verifier();
  });

  test('a closed year is refused and leaves its entry', () => {
    company(asset());
    dotations(2026);
    SOC().cloture = '2026-12-31';
    save();
    refuse(() => toutOuRien(() => dotations(2026)), CLOTURE_2026);
  });
});

describe('the disposal', () => {
  test('a sale posts the accumulated depreciation, the net value, the exit and the price, then the year\'s depreciation up to its month', () => {
    const livres = company(asset(), asset({ id: 'i2', nom: 'Poste', val: 12000, date: '2026-01-01' }));
    dotations(2028);
    assert.deepEqual(ceder('i1', '2028-04-20', 30000.004), { vna: 38000, gain: -8000 });
    assert.deepEqual(D().immos[0].cession, { date: '2028-04-20', prix: 30000 });
    const [e] = entry('ces:i1');
    assert.deepEqual([e.j, e.date, e.lib, e.piece], ['OD', '2028-04-20', 'Cession Serveur', 'CES']);
    assert.deepEqual(lines(e), [
      ['28355', 22000, 0, 'Amortissements Serveur'], ['6513', 38000, 0, 'VNA Serveur'], ['2355', 0, 60000, 'Sortie Serveur'],
      ['3481', 30000, 0, 'Créance sur cession'], ['7513', 0, 30000, 'Prix de cession Serveur'],
    ]);
    assert.deepEqual(lines(entry('dot:2028')[0]).filter((l) => l[0] === '6193'), [['6193', 4000, 0, 'Dotation Serveur'], ['6193', 2400, 0, 'Dotation Poste']]);
    livres.verifier();
  });

  test('scrapping posts no price lines; a fully depreciated asset no net value line and no depreciation in its year', () => {
    const cases = [
      ['scrapped in its acquisition year', '2026-10-31', 0, { vna: 56000, gain: -56000 },
        [['28355', 4000, 0], ['6513', 56000, 0], ['2355', 0, 60000]], [['6193', 4000, 0], ['28355', 0, 4000]]],
      ['sold after the end of its plan', '2033-02-01', 500, { vna: 0, gain: 500 },
        [['28355', 60000, 0], ['2355', 0, 60000], ['3481', 500, 0], ['7513', 0, 500]], []],
      ['sold at its net value: no gain', '2026-12-15', 54000, { vna: 54000, gain: 0 },
        [['28355', 6000, 0], ['6513', 54000, 0], ['2355', 0, 60000], ['3481', 54000, 0], ['7513', 0, 54000]], [['6193', 6000, 0], ['28355', 0, 6000]]],
    ];
    for (const [cas, date, prix, resultat, sortie, dotation] of cases) {
      const livres = company(asset());
      // Each disposal is made in the fiscal year it falls in: 2033 is beyond the years of 2026's.
      SOC().exercice = Number(date.slice(0, 4));
      assert.deepEqual(ceder('i1', date, prix), resultat, cas);
      assert.deepEqual(lines(entry('ces:i1')[0]).map((l) => l.slice(0, 3)), sortie, cas);
      assert.deepEqual((entry(`dot:${date.slice(0, 4)}`)[0]?.lignes ?? []).map((l) => [l.c, l.d, l.cr]), dotation, cas);
      livres.verifier();
    }
  });

  test('a date before the acquisition, an impossible date, a negative price or a closed period is refused, all or nothing', () => {
    company(asset({ date: '2026-07-15' }));
    const cases = [
      ['2026-06-30', 100, "La cession ne peut pas précéder l'acquisition du 15/07/2026."],
      ['2026-07-14', 100, "La cession ne peut pas précéder l'acquisition du 15/07/2026."],
      ['2025-12-31', 100, "La cession ne peut pas précéder l'acquisition du 15/07/2026."],
      ['2026-02-30', 100, DATE_INVALIDE], ['', 100, DATE_INVALIDE], ['2026-9-1', 100, DATE_INVALIDE],
      ['2026-09-01', -1, PRIX_INVALIDE], ['2026-09-01', NaN, PRIX_INVALIDE],
    ];
    for (const [date, prix, message] of cases) refuse(() => toutOuRien(() => ceder('i1', date, prix)), message, `${date} ${prix}`);
    assert.deepEqual(ceder('i1', '2026-07-15', 0).vna, 59000, 'the acquisition day itself is accepted');
    // The disposal year closed after a first disposal: nothing moves, the record included.
    SOC().cloture = '2026-12-31';
    save();
    refuse(() => toutOuRien(() => ceder('i1', '2027-01-10', 10)), CLOTURE_2026);
    assert.equal(D().immos[0].cession.date, '2026-07-15');
  });

  test('disposed of again, the asset keeps one disposal entry; deleted, its disposal entry goes and its depreciation stays', () => {
    const livres = company(asset());
    ceder('i1', '2027-06-30', 1000);
    ceder('i1', '2027-09-30', 2000);
    assert.deepEqual(entry('ces:i1').map((e) => [e.date, lines(e).at(-1)[2]]), [['2027-09-30', 2000]]);
    assert.equal(lines(entry('dot:2027')[0])[0][1], 9000);
    supprimerImmo('i1');
    assert.deepEqual([D().immos, entry('ces:i1').length, entry('dot:2027').length], [[], 0, 1]);
    livres.verifier();
  });
});

describe('the asset record', () => {
  const champs = (c = {}) => ({ nom: 'Portable', c: '2355', ca: '', date: '2026-03-05', val: 9000, duree: 3, mode: 'Dégressif', ...c });

  test('a new asset is appended with the derived account; an edit changes it in place; nothing is posted', () => {
    company(asset());
    const im = enregistrerImmo(null, champs({ nom: '  Portable  ' }));
    assert.deepEqual({ ...im, id: typeof im.id }, { id: 'string', nom: 'Portable', c: '2355', ca: '28355', date: '2026-03-05', val: 9000, duree: 3, mode: 'Dégressif' });
    enregistrerImmo(im, champs({ c: '2340', ca: '', mode: 'Linéaire', val: 12000.5 }));
    assert.deepEqual([D().immos.length, D().immos[1] === im, im.c, im.ca, im.mode, im.val], [2, true, '2340', '2834', 'Linéaire', 12000.5]);
    enregistrerImmo(im, champs({ ca: '28340' }));
    assert.equal(im.ca, '28340');
    assert.deepEqual(D().ecr, []);
  });

  test('a designation, a class 2 account, a real date, an amount and a positive life are required', () => {
    company();
    const cases = [
      [{ nom: '' }, OBLIGATOIRES], [{ nom: '   ' }, OBLIGATOIRES], [{ c: '6193' }, OBLIGATOIRES], [{ c: '' }, OBLIGATOIRES],
      [{ date: '' }, DATE_ACQUISITION], [{ date: '2026-02-29' }, DATE_ACQUISITION],
      [{ val: -1 }, MONTANT_INVALIDE], [{ val: 10.005 }, MONTANT_INVALIDE], [{ val: NaN }, MONTANT_INVALIDE],
      [{ duree: 0 }, DUREE_INVALIDE], [{ duree: -5 }, DUREE_INVALIDE], [{ duree: NaN }, DUREE_INVALIDE],
    ];
    for (const [faux, message] of cases) refuse(() => enregistrerImmo(null, champs(faux)), message, JSON.stringify(faux));
  });

  test('stored assets of any shape are read without failing', () => {
    startEmpty();
    const etat = JSON.parse(JSON.stringify(S));
    etat.data[etat.cur].immos = [
      { id: 'a', nom: 'Serveur', c: 2355, date: '2026-01-01', val: '1 200,00', duree: '3' },
      { id: 'a', nom: 'Camion', c: '2340', date: '2026-01-01', val: 'beaucoup', duree: 5, cession: 'vendu' },
      { id: 'b', nom: 'Poste', c: '2355', date: '2026-01-01', val: 900, duree: 3, cession: { date: '2026-06-30', prix: '100' } },
      'rien',
    ];
    useStorage(memoryStorage({ 'varnokcompta.v1': JSON.stringify(etat) }));
    load();
    assert.deepEqual(D().immos.map((im) => [im.c, im.ca, im.val, im.duree, im.cession, compteAmort(im)]), [
      ['2355', '', 1200, 3, undefined, '28355'], ['2340', '', 0, 5, undefined, '2834'], ['2355', '', 900, 3, { date: '2026-06-30', prix: 100 }, '28355'],
    ]);
    assert.equal(new Set(D().immos.map((im) => im.id)).size, 3);
    assert.deepEqual(years(D().immos[0]), [[2026, 400], [2027, 400], [2028, 400]]);
    assert.ok(alerte.notes.some((k) => k.quoi === 'cessions d’immobilisations illisibles retirées' && k.perte));
    post('OD', '2026-01-02', 'Autre', '', [{ c: '6147', d: 1 }, { c: '5141', cr: 1 }]);
    assert.equal(dotations(2026), 2);
  });
});
