import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { post } from '../../../page/accounting/posting.js';
import { enregistrerEcr, supprimerEcr } from '../../../page/accounting/entries.js';
import { lot, supprimerPaiement } from '../../../page/sales/payments.js';
import {
  lettrage, lettre, attribuer, delettrer, lignesLibres, CHOISISSEZ, DESEQUILIBREE,
} from '../../../page/accounting/lettering.js';
import { commerce, valide, payer, banque, entreeDe } from '../helpers/commerce.js';
import { suivreLivres, refuse } from '../helpers/books.js';
import { DELETTREZ } from '../helpers/messages.js';

// The letters of an entry's lines, in line order; '' for a line without one.
const lettresDe = (e, lettres = lettrage()) => e.lignes.map((_, li) => lettres.get(`${e.id}:${li}`) ?? '');

describe('automatic letters', () => {
  test('the letter of each bucket, as spreadsheet columns are named', () => {
    const cases = [[0, 'A'], [1, 'B'], [25, 'Z'], [26, 'AA'], [27, 'AB'], [51, 'AZ'], [52, 'BA'], [701, 'ZZ'], [702, 'AAA']];
    for (const [n, l] of cases) assert.equal(lettre(n), l, String(n));
  });

  test('an invoice paid in two halves is lettered with its payments only once the second is posted', () => {
    commerce();
    const d = valide('facture', 'c1', 1200);
    const facture = entreeDe(`doc:${d.id}`);
    const p1 = payer(d, 600);
    assert.deepEqual(lettresDe(facture), ['', '', ''], 'half paid');
    assert.deepEqual(lettresDe(entreeDe(`pay:${p1.id}`)), ['', '']);
    const p2 = payer(d, 600, '2026-05-01');
    const lettres = lettrage();
    assert.deepEqual(lettresDe(facture, lettres), ['A', '', ''], 'the VAT and revenue lines are never lettered');
    assert.deepEqual([p1, p2].map((p) => lettresDe(entreeDe(`pay:${p.id}`), lettres)), [['', 'A'], ['', 'A']]);
    assert.equal(lettres.size, 3);
  });

  test('a grouped settlement letters each invoice with the line that names it, never its bank line', () => {
    commerce();
    const a = valide('facture', 'c1', 1200, '2026-01-10');
    const b = valide('facture', 'c1', 600, '2026-02-10');
    const id = lot([{ d: a, m: 1200 }, { d: b, m: 600 }], { date: '2026-04-05', b: banque(), mode: 'Virement', ref: 'REM-1', total: 1800 });
    const lettres = lettrage();
    assert.deepEqual(lettresDe(entreeDe(`lot:${id}`), lettres), ['', 'A', 'B']);
    assert.deepEqual([a, b].map((d) => lettresDe(entreeDe(`doc:${d.id}`), lettres)[0]), ['A', 'B']);
  });

  test('the 27th balanced bucket is AA; a bucket that balances earlier moves the later letters on', () => {
    commerce();
    const ouverte = valide('facture', 'c1', 120, '2026-01-02');
    const docs = Array.from({ length: 27 }, (_, i) => valide('facture', i % 2 ? 'c1' : 'c2', 120 * (i + 1), '2026-02-01'));
    for (const d of docs) payer(d, 120 * (docs.indexOf(d) + 1));
    const premiere = (d, lettres) => lettresDe(entreeDe(`doc:${d.id}`), lettres)[0];
    let lettres = lettrage();
    assert.deepEqual([docs[0], docs[25], docs[26], ouverte].map((d) => premiere(d, lettres)), ['A', 'Z', 'AA', '']);
    payer(ouverte, 120);
    lettres = lettrage();
    assert.deepEqual([ouverte, docs[0], docs[26]].map((d) => premiere(d, lettres)), ['A', 'B', 'AB']);
  });

  test('only third parties\' lines of entries with a piece that an invoice or its payments own are lettered', () => {
    commerce();
    const d = valide('facture', 'c1', 1200);
    const p = payer(d, 1200);
    // A line that names the invoice settles it, whatever entry holds it.
    post('OD', '2026-06-01', 'Avoir manuel', 'OD-1', [{ c: '3421', cr: 100, docId: d.id }, { c: '7111', d: 100 }]);
    post('OD', '2026-06-02', 'Reprise', 'OD-2', [{ c: '3421', d: 100, docId: d.id }, { c: '7111', cr: 100 }]);
    const cases = [
      ['no piece', () => post('BQ', '2026-06-03', 'Sans pièce', '', [{ c: '3421', cr: 50, docId: d.id }, { c: '5141', d: 50 }])],
      ['opening journal', () => post('AN', '2026-01-01', 'À nouveaux', 'AN', [{ c: '3421', cr: 50, docId: d.id }, { c: '5141', d: 50 }])],
      ['closing journal', () => post('CL', '2026-12-31', 'Clôture', 'CL', [{ c: '3421', cr: 50, docId: d.id }, { c: '5141', d: 50 }], 'clot:2026')],
      ['no document', () => post('BQ', '2026-06-04', 'Libre', 'BQ-1', [{ c: '3421', cr: 50 }, { c: '5141', d: 50 }])],
    ];
    for (const [, poster] of cases) poster();
    const lettres = lettrage();
    assert.deepEqual(lettresDe(entreeDe(`doc:${d.id}`), lettres)[0], 'A');
    assert.deepEqual(lettresDe(entreeDe(`pay:${p.id}`), lettres), ['', 'A']);
    assert.deepEqual(D().ecr.slice(-6, -4).map((e) => lettresDe(e, lettres)), [['A', ''], ['A', '']]);
    assert.deepEqual(D().ecr.slice(-4).map((e) => lettresDe(e, lettres).join('')), ['', '', '', '']);
  });

  test('a supplier invoice and a credit note are lettered on their own accounts', () => {
    commerce();
    const ff = valide('factf', 'f1', 240);
    const av = valide('avoir', 'c2', 120);
    const lettres = lettrage();
    const [pf, pa] = [payer(ff, 240), payer(av, 120)];
    const apres = lettrage();
    assert.equal(lettres.size, 0);
    assert.deepEqual([entreeDe(`doc:${ff.id}`), entreeDe(`pay:${pf.id}`)].map((e) => lettresDe(e, apres)), [['A', '', ''], ['A', '']]);
    assert.deepEqual([entreeDe(`doc:${av.id}`), entreeDe(`pay:${pa.id}`)].map((e) => lettresDe(e, apres)), [['B', '', ''], ['B', '']]);
  });
});

describe('lettering by hand', () => {
  // Two manual entries on the client account, 500 debit and 500 credit, and one of 400 credit.
  function troisLignes() {
    commerce();
    const ids = [
      post('OD', '2026-02-01', 'Refacturation', 'OD-1', [{ c: '3421', d: 500 }, { c: '7111', cr: 500 }]),
      post('BQ', '2026-02-15', 'Encaissement', 'BQ-1', [{ c: '5141', d: 500 }, { c: '3421', cr: 500 }]),
      post('BQ', '2026-02-20', 'Acompte', 'BQ-2', [{ c: '5141', d: 400 }, { c: '3421', cr: 400 }]),
    ];
    save();
    return { debit: `${ids[0]}:0`, credit: `${ids[1]}:1`, acompte: `${ids[2]}:1`, banque: `${ids[1]}:0`, ids };
  }

  test('a balanced selection becomes the group M1, stored in the order chosen, and its lines leave the offered ones', () => {
    const k = troisLignes();
    const livres = suivreLivres();
    assert.deepEqual(lignesLibres().map((l) => `${l.eid}:${l.li}`), [k.debit, k.credit, k.acompte]);
    assert.equal(attribuer([k.credit, k.debit]), 'M1');
    livres.verifier();
    assert.deepEqual(D().groupes, [{ ids: [k.credit, k.debit], code: 'M1' }]);
    assert.deepEqual(D().historique.at(-1).action, 'Lettrage');
    assert.deepEqual(D().historique.at(-1).detail, 'M1 · OD-2026-0001, BQ-2026-0001');
    assert.deepEqual([lettrage().get(k.debit), lettrage().get(k.credit)], ['M1', 'M1']);
    assert.deepEqual(lignesLibres().map((l) => `${l.eid}:${l.li}`), [k.acompte]);
  });

  test('refuses what is not a balanced set of unlettered lines of one third-party account, changing nothing', () => {
    const k = troisLignes();
    attribuer([k.debit, k.credit]);
    save();
    const autre = post('OD', '2026-03-01', 'Autre client', 'OD-2', [{ c: '34210002', d: 400 }, { c: '7111', cr: 400 }]);
    const ouverture = post('AN', '2026-01-01', 'À nouveaux', 'AN', [{ c: '3421', d: 400 }, { c: '1111', cr: 400 }]);
    const d = valide('facture', 'c1', 400);
    payer(d, 400);
    save();
    const cases = [
      ['lettered again', [k.debit, k.credit], CHOISISSEZ],
      ['one of them lettered', [k.debit, k.acompte], CHOISISSEZ],
      ['one line', [k.acompte], CHOISISSEZ],
      ['no line', [], CHOISISSEZ],
      ['a key of no line', [k.acompte, 'inconnue:0'], CHOISISSEZ],
      ['a line twice', [k.acompte, k.acompte], CHOISISSEZ],
      ['two third-party accounts', [`${autre}:0`, k.acompte], CHOISISSEZ],
      ['not a third party', [k.banque, `${k.ids[2]}:0`], CHOISISSEZ],
      ['an opening line', [`${ouverture}:0`, k.acompte], CHOISISSEZ],
      ['lettered automatically', [`${entreeDe(`doc:${d.id}`).id}:0`, k.acompte], CHOISISSEZ],
    ];
    for (const [cas, ids, message] of cases) refuse(() => attribuer(ids), message, cas);
    const k2 = troisLignes();
    refuse(() => attribuer([k2.debit, k2.acompte]), DESEQUILIBREE, '500 against 400');
  });

  test('the entry of a lettered line cannot be edited or removed until the group is gone, in any period', () => {
    const k = troisLignes();
    attribuer([k.debit, k.credit]);
    SOC().cloture = '2026-01-31';
    save();
    const copie = { j: 'OD', date: '2026-02-01', lib: 'Refacturation corrigée', piece: 'OD-1', lignes: [{ c: '3421', l: '', d: 600, cr: 0, sec: '' }, { c: '7111', l: '', d: 0, cr: 600, sec: '' }] };
    refuse(() => toutOuRien(() => enregistrerEcr(copie, k.ids[0])), DELETTREZ, 'edit');
    refuse(() => toutOuRien(() => supprimerEcr(k.ids[1])), DELETTREZ, 'delete');
    SOC().cloture = '2026-12-31';
    delettrer(D().groupes[0]);
    assert.deepEqual([D().groupes, D().historique.at(-1).action, D().historique.at(-1).detail], [[], 'Délettrage', 'M1']);
    SOC().cloture = '';
    save();
    assert.equal(enregistrerEcr(copie, k.ids[0]), k.ids[0]);
    supprimerEcr(k.ids[1]);
    const solde = post('BQ', '2026-03-01', 'Solde', 'BQ-3', [{ c: '5141', d: 600 }, { c: '3421', cr: 600 }]);
    assert.equal(attribuer([`${k.ids[0]}:0`, `${solde}:1`]), 'M2', 'a code is never given twice');
  });

  test('a payment lettered by hand keeps its code and leaves the automatic lettering of its invoice, and cannot be removed', () => {
    commerce();
    const d = valide('facture', 'c1', 1200);
    const p1 = payer(d, 600);
    const contrepassation = post('OD', '2026-04-20', 'Contrepassation', 'OD-R', [{ c: '3421', d: 600 }, { c: '7111', cr: 600 }]);
    const ligneP1 = `${entreeDe(`pay:${p1.id}`).id}:1`;
    attribuer([ligneP1, `${contrepassation}:0`]);
    const p2 = payer(d, 600);
    const lettres = lettrage();
    assert.deepEqual([lettres.get(ligneP1), lettres.get(`${contrepassation}:0`)], ['M1', 'M1']);
    assert.deepEqual([lettresDe(entreeDe(`doc:${d.id}`), lettres)[0], lettresDe(entreeDe(`pay:${p2.id}`), lettres)[1]], ['', ''],
      'paid in full, the invoice and its second payment no longer add up to zero');
    save();
    refuse(() => toutOuRien(() => supprimerPaiement(d, p1)), DELETTREZ);
  });

  test('a group shown before a refused action is still found by its code', () => {
    const k = troisLignes();
    attribuer([k.debit, k.credit]);
    save();
    const montre = structuredClone(D().groupes[0]);
    delettrer(montre);
    assert.deepEqual(D().groupes, []);
    assert.throws(() => delettrer(montre), { message: 'Lettrage introuvable : il a été retiré entre-temps.' });
  });
});
