import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { S, D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { post } from '../../../page/accounting/posting.js';
import { supprimerEcr } from '../../../page/accounting/entries.js';
import { nouveauDoc, valider } from '../../../page/sales/lifecycle.js';
import { traiterPaiement, supprimerPaiement } from '../../../page/sales/payments.js';
import {
  clePointage, lignesTresorerie, rapprochement, pointerAuto, candidats, pointerManuel, creerEtPointer, depointer,
} from '../../../page/treasury/reconciliation.js';
import { societe2026 } from '../helpers/company.js';
import { refuse, suivreLivres } from '../helpers/books.js';
import { CLOTURE_2026, DATE_INVALIDE, DEPOINTEZ } from '../helpers/messages.js';

const banque = () => D().banques[0];
const caisse = () => D().banques[1];
const historique = () => (D().historique ?? []).map((h) => `${h.action} | ${h.detail}`);
// A bank entry of `m` (received when positive) on the 5141 account, against `cp`.
const mouvement = (date, m, lib = 'Mouvement', cp = m < 0 ? '6147' : '7127') => post('BQ', date, lib, '', m < 0
  ? [{ c: cp, d: -m }, { c: '5141', cr: -m }] : [{ c: '5141', d: m }, { c: cp, cr: m }]);
// Statement lines of the bank account, stored as an import leaves them.
const releve = (...lignes) => {
  D().releves = lignes.map(([date, m, lib = 'Ligne', pt = ''], i) => ({ id: `r${i + 1}`, b: banque().id, date, lib, m, pt }));
  save();
  return D().releves;
};
const pointeurs = () => D().releves.map((r) => r.pt);

describe('pointing', () => {
  test('the pointer of an entry line writes its amounts in their shortest form', () => {
    const cases = [
      [['e1', '5141', 1200, 0], 'e1|5141|1200|0'],
      [['e1', '5141', 0, 1234.5], 'e1|5141|0|1234.5'],
      [['e1', '5141', 0.05, 0], 'e1|5141|0.05|0'],
      [['e1', '51412', 12.30, 0], 'e1|51412|12.3|0'],
    ];
    for (const [args, cle] of cases) assert.equal(clePointage(...args), cle);
    societe2026();
    const id = mouvement('2026-03-01', 1200);
    assert.deepEqual(lignesTresorerie(banque()).map((l) => [l.cle, l.m]), [[`${id}|5141|1200|0`, 1200]]);
  });

  test('automatic pointing takes a match only when it is unique both ways', () => {
    const cases = [
      ['one line, one entry, 10 days apart', [['2026-03-11', -250]], [['2026-03-01', -250]], [0]],
      ['11 days apart', [['2026-03-12', -250]], [['2026-03-01', -250]], []],
      ['another centime', [['2026-03-01', -250.01]], [['2026-03-01', -250]], []],
      ['the opposite sign', [['2026-03-01', 250]], [['2026-03-01', -250]], []],
      ['two statement lines for one entry', [['2026-03-01', -250], ['2026-03-08', -250]], [['2026-03-04', -250]], []],
      ['one statement line for two entries', [['2026-03-04', -250]], [['2026-03-01', -250], ['2026-03-08', -250]], []],
      ['a chain of matches is ambiguous throughout', [['2026-03-01', -250], ['2026-03-08', -250]], [['2026-03-02', -250], ['2026-03-15', -250]], []],
      ['equal amounts far apart each find their own', [['2026-03-01', -250], ['2026-04-01', -250]], [['2026-03-03', -250], ['2026-04-02', -250]], [0, 1]],
    ];
    for (const [cas, lignes, ecritures, attendu] of cases) {
      societe2026();
      const ids = ecritures.map(([date, m]) => mouvement(date, m));
      releve(...lignes);
      const cles = lignesTresorerie(banque()).map((l) => l.cle);
      assert.equal(pointerAuto(banque()), attendu.length, cas);
      save();
      assert.deepEqual(pointeurs().filter(Boolean), attendu.map((i) => cles[i]), cas);
      assert.equal(historique().filter((h) => h.startsWith('Pointage')).length, attendu.length ? 1 : 0, cas);
      assert.equal(ids.length, ecritures.length);
    }
  });

  test('automatic pointing leaves out opening entries, pointed entries and other accounts', () => {
    societe2026();
    post('AN', '2026-01-01', 'À nouveaux', '', [{ c: '5141', d: 500 }, { c: '1111', cr: 500 }]);
    const pointee = mouvement('2026-03-01', -80);
    const libre = mouvement('2026-03-02', 120);
    post('CA', '2026-03-02', 'Caisse', '', [{ c: '5161', d: 120 }, { c: '7127', cr: 120 }]);
    releve(['2026-01-01', 500], ['2026-03-01', -80, 'Pointée', `${pointee}|5141|0|80`], ['2026-03-03', -80], ['2026-03-02', 120]);
    D().releves.push({ id: 'c1', b: caisse().id, date: '2026-03-02', lib: 'Caisse', m: 120, pt: '' });
    assert.equal(pointerAuto(banque()), 1);
    save();
    assert.deepEqual(pointeurs(), ['', `${pointee}|5141|0|80`, '', `${libre}|5141|120|0`, '']);
    assert.deepEqual(historique().at(-1), 'Pointage automatique | Banque principale · 1');
    const { libresR, libresE } = rapprochement(banque());
    assert.deepEqual([libresR.map((r) => r.date), libresE], [['2026-01-01', '2026-03-03'], []]);
  });

  test('by hand, every free entry line of the amount is offered, the closest in time first', () => {
    societe2026();
    const ids = [['2026-01-05', -90], ['2026-03-20', -90], ['2026-02-25', -90], ['2026-03-01', -90.01], ['2026-02-27', -90], ['2026-03-03', 90], ['2026-03-03', -90]]
      .map(([date, m]) => mouvement(date, m));
    const [r, autre] = releve(['2026-03-01', -90], ['2026-02-25', -90, 'Pointée', `${ids[2]}|5141|0|90`]);
    const E = lignesTresorerie(banque());
    // Ties keep the posting order: 2026-02-27 and 2026-03-03 are both two days away.
    assert.deepEqual(candidats(r, E, [r, autre]).map((l) => l.eid), [ids[4], ids[6], ids[1], ids[0]]);
    pointerManuel(r, candidats(r, E, [r, autre])[0]);
    save();
    assert.equal(D().releves[0].pt, `${ids[4]}|5141|0|90`);
    assert.deepEqual(historique().at(-1), `Pointage manuel | Ligne · ${D().ecr[4].num}`);
    assert.deepEqual(candidats(D().releves[0], E, D().releves).map((l) => l.eid), [ids[6], ids[1], ids[0]]);
  });

  test('two lines of one entry with equal amounts share one pointer: pointing one points both', () => {
    societe2026();
    const id = post('BQ', '2026-03-01', 'Remise de chèques', '', [{ c: '5141', d: 100 }, { c: '5141', d: 100 }, { c: '3421', cr: 200 }]);
    const [r] = releve(['2026-03-01', 100]);
    const E = lignesTresorerie(banque());
    assert.deepEqual(E.map((l) => l.cle), [`${id}|5141|100|0`, `${id}|5141|100|0`]);
    assert.equal(rapprochement(banque()).proches(100, '2026-03-01').length, 2);
    pointerManuel(r, E[1]);
    save();
    assert.deepEqual(rapprochement(banque()).libresE, []);
  });

  test('the statement balance adds every line to the opening balance typed; the book balance is the account\'s', () => {
    societe2026();
    mouvement('2026-02-01', 1000.1);
    const id = mouvement('2026-02-03', -0.2);
    releve(['2026-02-01', 1000.1], ['2026-02-03', -0.2, 'Pointée', `${id}|5141|0|0.2`], ['2026-02-04', 0.3]);
    const cases = [[undefined, 1000.2], ['1 000,5', 2000.7], [-0.1, 1000.1], ['x', 1000.2]];
    for (const [rS, solde] of cases) {
      S.prefs['rS' + banque().id] = rS;
      const etat = rapprochement(banque());
      assert.deepEqual([etat.soldeReleve, etat.soldeComptable, etat.libresR.length, etat.libresE.length], [solde, 999.9, 2, 1], String(rS));
    }
  });
});

describe('the entry made from a statement line', () => {
  test('bank charges and interest are posted on the bank journal, with the line pointed', () => {
    societe2026();
    const livres = suivreLivres();
    const [frais, interets] = releve(['2026-12-10', -85, 'Frais de tenue de compte'], ['2026-12-31', 12.4, 'Intérêts']);
    const idFrais = creerEtPointer(frais, '6147');
    const idInterets = creerEtPointer(interets, '7381');
    save();
    livres.verifier();
    const vu = (id) => {
      const e = D().ecr.find((x) => x.id === id);
      return [e.j, e.date, e.lib, e.piece, e.src, e.lignes.map((l) => [l.c, l.d, l.cr, l.l])];
    };
    assert.deepEqual(vu(idFrais), ['BQ', '2026-12-10', 'Frais de tenue de compte', 'Relevé', '',
      [['6147', 85, 0, 'Frais de tenue de compte'], ['5141', 0, 85, 'Frais de tenue de compte']]]);
    assert.deepEqual(vu(idInterets), ['BQ', '2026-12-31', 'Intérêts', 'Relevé', '', [['5141', 12.4, 0, 'Intérêts'], ['7381', 0, 12.4, 'Intérêts']]]);
    assert.deepEqual(pointeurs(), [`${idFrais}|5141|0|85`, `${idInterets}|5141|12.4|0`]);
    assert.deepEqual(rapprochement(banque()).libresE, []);
  });

  test('on a cash account the entry goes to the cash journal', () => {
    societe2026();
    D().releves = [{ id: 'c1', b: caisse().id, date: '2026-05-02', lib: 'Écart de caisse', m: -3, pt: '' }];
    const id = creerEtPointer(D().releves[0], '6147');
    assert.deepEqual([D().ecr[0].j, D().releves[0].pt], ['CA', `${id}|5161|0|3`]);
  });

  test('a wrong counterpart or a refused posting points nothing', () => {
    const cases = [
      ['the bank account itself', () => '5141', 'Compte de contrepartie incorrect.'],
      ['an account outside the chart', () => '6999', 'Compte de contrepartie incorrect.'],
      ['empty', () => '', 'Compte de contrepartie incorrect.'],
      ['a closed year', () => { SOC().cloture = '2026-12-31'; return '6147'; }, CLOTURE_2026],
      ['a statement date that is no date', () => { D().releves[0] = { ...D().releves[0], date: '2026-02-30' }; return '6147'; }, DATE_INVALIDE],
      ['a line pointed already', () => { D().releves[0] = { ...D().releves[0], pt: 'e1|5141|0|85' }; return '6147'; }, 'Cette ligne du relevé est déjà pointée.'],
    ];
    for (const [cas, preparer, message] of cases) {
      societe2026();
      releve(['2026-12-10', -85, 'Frais']);
      const cp = preparer();
      save();
      refuse(() => toutOuRien(() => creerEtPointer(D().releves[0], cp)), message, cas);
    }
  });
});

describe('the lock on a pointed entry', () => {
  test('a pointed payment or entry cannot be removed until its line is unpointed', () => {
    societe2026();
    D().tiers.push({ id: 'c1', type: 'Client', nom: 'Atlas Conseil', compte: '3421' });
    const facture = nouveauDoc('facture');
    Object.assign(facture, { tiers: 'c1', date: '2026-03-10', ech: '2026-03-10', lignes: [{ art: '', des: 'Étude', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }] });
    valider(facture);
    const p = traiterPaiement(facture, { date: '2026-04-01', m: 1200, mode: 'Virement', ref: '', b: banque().id });
    releve(['2026-04-02', 1200, 'VIR ATLAS CONSEIL'], ['2026-04-30', -85, 'Frais']);
    assert.equal(pointerAuto(banque()), 1);
    const frais = creerEtPointer(D().releves[1], '6147');
    save();
    refuse(() => toutOuRien(() => supprimerPaiement(facture, p)), DEPOINTEZ, 'payment');
    refuse(() => toutOuRien(() => supprimerEcr(frais)), DEPOINTEZ, 'entry made from the line');
    for (const r of [...D().releves]) depointer(r);
    save();
    assert.deepEqual(historique().slice(-2), ['Dépointage | VIR ATLAS CONSEIL', 'Dépointage | Frais']);
    assert.deepEqual(pointeurs(), ['', '']);
    supprimerPaiement(facture, p);
    supprimerEcr(frais);
    save();
    assert.deepEqual(D().ecr.map((e) => e.src), [`doc:${facture.id}`]);
  });
});
