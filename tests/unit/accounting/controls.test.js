import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post, trace } from '../../../page/accounting/posting.js';
import { lot } from '../../../page/sales/payments.js';
import { nouveauDoc } from '../../../page/sales/lifecycle.js';
import { anomalies, anciennesTVA, ancienneTVAVide, ouverturesDecalees, historique } from '../../../page/accounting/controls.js';
import { commerce, valide, payer, banque, entreeDe } from '../helpers/commerce.js';

const sans = (src) => { D().ecr = D().ecr.filter((e) => e.src !== src); };
const regler = (docs, total, ref = 'REM-1') => lot(docs.map(([d, m]) => ({ d, m })), { date: '2026-04-05', b: banque(), mode: 'Virement', ref, total });
// An entry replaced by a copy with other lines, as a damaged store or an older release leaves it.
const remplacer = (e, lignes) => { D().ecr[D().ecr.indexOf(e)] = { ...e, lignes }; };

test('books written by the operations alone raise nothing', () => {
  commerce();
  const a = valide('facture', 'c1', 1200);
  payer(a, 600);
  payer(a, 600);
  const b = valide('facture', 'c1', 360);
  const c = valide('facture', 'c1', 240);
  regler([[b, 360], [c, 100]], 460);
  payer(valide('avoir', 'c2', 120), 120);
  payer(valide('factf', 'f1', 480), 100);
  valide('avoirf', 'f1', 60);
  nouveauDoc('facture').lignes = [{ art: '', des: 'Brouillon', q: 1, pu: 10, rem: 0, tva: 20, cpt: '' }];
  post('OD', '2026-06-30', 'Frais', 'REL-06', [{ c: '6147', d: 20 }, { c: '5141', cr: 20 }]);
  assert.deepEqual(anomalies(), []);
});

test('each finding names its entry or document, in the order of the controls', () => {
  commerce();
  const sansEcriture = valide('facture', 'c1', 1200);
  const modifiee = valide('facture', 'c1', 1200);
  const fournisseur = valide('factf', 'f1', 240);
  const p = payer(modifiee, 100);
  payer(modifiee, 1100);
  payer(fournisseur, 240);
  const [x, y] = [valide('facture', 'c2', 600), valide('facture', 'c2', 300)];
  regler([[x, 600], [y, 300]], 900);
  // A validated invoice without its entry; one changed after it was posted, then paid beyond
  // its new total and without the entry of one payment; a grouped settlement whose lines name
  // the wrong invoices; a supplier's entry for another amount.
  sans(`doc:${sansEcriture.id}`);
  modifiee.lignes[0].pu = 900;
  sans(`pay:${p.id}`);
  const reglement = D().ecr.find((e) => e.src.startsWith('lot:'));
  remplacer(reglement, reglement.lignes.map((l) => ({ ...l, docId: l.docId === x.id ? y.id : l.docId === y.id ? x.id : '' })));
  const achat = entreeDe(`doc:${fournisseur.id}`);
  remplacer(achat, achat.lignes.map((l) => ({ ...l, d: l.d * 2, cr: l.cr * 2 })));
  const bancale = { id: 'e-bancale', j: 'OD', date: '2026-05-01', num: 'OD-2026-0099', lib: 'Saisie', piece: '', src: '', lignes: [{ c: '6147', d: 100, cr: 0 }, { c: '5141', d: 0, cr: 90 }] };
  D().ecr.splice(1, 0, bancale, { ...bancale, id: 'e-seule', num: 'OD-2026-0100', lignes: [{ c: '6147', d: 5, cr: 0 }] });
  assert.deepEqual(anomalies(), [
    { piece: 'OD-2026-0099', detail: 'Écriture déséquilibrée. Écart de 10,00 DH.' },
    { piece: 'OD-2026-0100', detail: 'Deux lignes au minimum.' },
    { piece: sansEcriture.num, detail: 'Facture validée sans écriture' },
    { piece: modifiee.num, detail: 'Total différent de la pièce comptable' },
    { piece: modifiee.num, detail: 'Règlement excédentaire' },
    { piece: modifiee.num, detail: 'Règlement sans écriture correspondante · 100,00 DH' },
    { piece: fournisseur.num, detail: 'Total différent de la pièce comptable' },
    { piece: x.num, detail: 'Règlement sans écriture correspondante · 600,00 DH' },
    { piece: y.num, detail: 'Règlement sans écriture correspondante · 300,00 DH' },
  ]);
});

test('a payment is found in the last entry of its key, by a line of its amount', () => {
  commerce();
  const d = valide('facture', 'c1', 1200);
  const p = payer(d, 100);
  const e = entreeDe(`pay:${p.id}`);
  const cases = [
    ['the amount on the bank line only', [{ ...e.lignes[0] }, { ...e.lignes[1], cr: 60 }, { ...e.lignes[1], cr: 40 }], []],
    ['no line of its amount, as in the entry before', e.lignes.map((l) => ({ ...l, d: l.d && 99.99, cr: l.cr && 99.99 })),
      ['Règlement sans écriture correspondante · 100,00 DH']],
  ];
  for (const [cas, lignes, attendu] of cases) {
    D().ecr = D().ecr.filter((x) => x.src !== e.src);
    D().ecr.push(e, { ...e, id: 'copie', lignes });
    assert.deepEqual(anomalies().map((f) => f.detail), attendu, cas);
  }
});

test('an entry or a payment dated in no fiscal year of the company is listed with its date', () => {
  commerce();
  const d = valide('facture', 'c1', 1200);
  const p = payer(d, 100);
  const e = entreeDe(`pay:${p.id}`);
  // As an earlier release stored a payment typed 29/12/0026, and entries of damaged stores.
  p.date = '0026-12-29';
  D().ecr[D().ecr.indexOf(e)] = { ...e, date: '0026-12-29', num: 'BQ-0026-0001' };
  const autre = (num, date) => ({ ...e, id: num, num, date, src: '' });
  D().ecr.push(autre('OD-1999-0001', '1999-12-31'), autre('OD-2000-0001', '2000-01-01'), autre('OD-2031-0001', '2031-12-31'),
    autre('OD-2032-0001', '2032-01-01'), autre('OD-2026-0098', '2026-02-30'), autre('OD-2026-0099', ''));
  assert.deepEqual(anomalies(), [
    { piece: 'BQ-0026-0001', detail: 'Date hors exercice · 29/12/0026' },
    { piece: 'OD-1999-0001', detail: 'Date hors exercice · 31/12/1999' },
    { piece: 'OD-2032-0001', detail: 'Date hors exercice · 01/01/2032' },
    { piece: 'OD-2026-0098', detail: 'Date hors exercice · 30/02/2026' },
    { piece: 'OD-2026-0099', detail: 'Date hors exercice' },
    { piece: d.num, detail: 'Date hors exercice · règlement du 29/12/0026' },
  ]);
});

test('ancienneTVAVide: an empty settlement of journal OD, piece TVA, key tva:', () => {
  const cases = [
    [{ j: 'OD', src: 'tva:2024-01-01', piece: 'TVA', lignes: [] }, true],
    [{ j: 'OD', src: 'tva:2024-01-01', piece: 'TVA' }, true],
    [{ j: 'OD', src: 'tva:2024-01-01', piece: 'TVA', lignes: [{ c: '4455', d: 1, cr: 0 }] }, false],
    [{ j: 'BQ', src: 'tva:2024-01-01', piece: 'TVA', lignes: [] }, false],
    [{ j: 'OD', src: 'dot:2024', piece: 'TVA', lignes: [] }, false],
    [{ j: 'OD', src: 'tva:2024-01-01', piece: '', lignes: [] }, false],
    [{ j: 'OD', piece: 'TVA', lignes: [] }, false],
    [null, false],
  ];
  for (const [e, attendu] of cases) assert.equal(ancienneTVAVide(e), attendu, JSON.stringify(e));
});

test('an empty VAT settlement of an earlier version raises nothing and is listed apart', () => {
  commerce();
  const ancienne = { id: 'tva1', j: 'OD', date: '2025-03-31', num: 'OD-2025-0004', lib: 'Liquidation TVA 2025-03', piece: 'TVA', src: 'tva:2025-03-01', lignes: [] };
  const vide = { ...ancienne, id: 'x', num: 'OD-2025-0005', piece: 'TVA-2025', src: 'tva:2025-04-01' };
  D().ecr.push(ancienne, vide);
  assert.deepEqual(anciennesTVA(), [ancienne]);
  assert.deepEqual(anomalies(), [{ piece: 'OD-2025-0005', detail: 'Deux lignes au minimum.' }]);
});

test('an opening entry dated on another day than the first of its year raises nothing and is listed apart', () => {
  commerce();
  const ouvrir = (date, src = '') => post('AN', date, `À nouveaux ${date}`, '', [{ c: '5141', d: 100 }, { c: '1111', cr: 100 }], src);
  ouvrir('2026-01-01', 'an:2026');
  ouvrir('2026-01-01');
  ouvrir('2026-01-02');
  ouvrir('2027-01-01');
  ouvrir('2026-12-31', 'an:2027');
  post('OD', '2026-01-02', 'Frais', '', [{ c: '6147', d: 20 }, { c: '5141', cr: 20 }]);
  assert.deepEqual(ouverturesDecalees().map((e) => [e.num, e.date]), [['AN-2026-0003', '2026-01-02'], ['AN-2026-0004', '2026-12-31']]);
  assert.deepEqual(anomalies(), []);
});

test('the history, newest first, whole or its latest records', () => {
  commerce();
  for (const n of [1, 2, 3]) trace('Lettrage', `M${n}`);
  const details = (h) => h.map((r) => r.detail);
  assert.deepEqual(details(historique()), ['M3', 'M2', 'M1']);
  assert.deepEqual(details(historique(2)), ['M3', 'M2']);
  assert.deepEqual(details(historique(5)), ['M3', 'M2', 'M1']);
  assert.equal(D().historique.at(-1).detail, 'M3', 'the stored history keeps its order');
});
