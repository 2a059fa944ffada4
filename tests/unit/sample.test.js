import test from 'node:test';
import assert from 'node:assert/strict';
import { memoryStorage, startEmpty, storedState } from './helpers/memory-storage.js';
import { assertGolden } from './helpers/fixtures.js';
import { S, D, useStorage, load, demarrerAvec, repartirDeZero } from '../../page/frame/state.js';
import { cents } from '../../page/frame/values.js';
import { demo } from '../../page/sample.js';
import { balance } from '../../page/accounting/ledgers.js';
import { tvaPeriode, ecritureTVA, creditReporte } from '../../page/tax/vat.js';
import { anomalies } from '../../page/accounting/controls.js';
import { resteDoc, totaux, statutPaie } from '../../page/sales/documents.js';
import { finDeMois } from '../../page/payroll/payslips.js';

const MOIS = Array.from({ length: 12 }, (_, i) => `2026-${String(i + 1).padStart(2, '0')}`);

function echantillon() {
  startEmpty();
  demo();
  return D();
}

const numeros = (d, type) => d.docs.filter((x) => x.type === type).map((x) => x.num);
const docNum = (d, num) => d.docs.find((x) => x.num === num);

test('the sample holds the year the company is shown with', () => {
  const d = echantillon();
  assert.equal(S.demo, true);
  assert.deepEqual([S.companies.length, d.docs.length, d.bull.length, d.tiers.length, d.articles.length, d.mvts.length],
    [1, 36, 44, 9, 8, 9]);
  assert.deepEqual(d.tiers.map((t) => t.code), ['C001', 'C002', 'C003', 'C004', 'C005', 'F006', 'F007', 'F008', 'F009']);
  assert.deepEqual(d.articles.map((a) => [a.stock, a.pa]), [[0, 0], [0, 0], [0, 0], [0, 0], [200, 45], [8, 2600], [59, 38], [0, 0]]);
  assert.deepEqual(numeros(d, 'devis'), ['DV-2026-0001']);
  assert.equal(d.seq.devis2026, 1);
  assert.deepEqual(numeros(d, 'factf'), Array.from({ length: 10 }, (_, i) => `FF-2026-${String(i + 1).padStart(4, '0')}`));
  assert.deepEqual(d.docs.filter((x) => x.type === 'factf').map((x) => x.ref).slice(0, 3), ['F1200', 'F1207', 'F1214']);
  const an = d.ecr.find((e) => e.src === 'an');
  const somme = (k) => an.lignes.reduce((s, l) => s + l[k], 0);
  assert.deepEqual([an.num, somme('d'), somme('cr')], ['AN-2026-0001', 566612, 566612]);
});

test('sales invoices are numbered in the order they were made and paid as agreed', () => {
  const d = echantillon();
  // The first series, by date of the table's rows, then the second, fourteen days after each row.
  const premiere = ['01-20', '02-12', '03-18', '04-09', '05-21', '06-11', '07-08', '08-25', '09-16', '10-07', '11-04', '11-26', '12-03'];
  premiere.forEach((jour, i) => assert.equal(docNum(d, `FA-2026-${String(i + 1).padStart(4, '0')}`).date, `2026-${jour}`));
  assert.equal(docNum(d, 'FA-2026-0014').date, '2026-02-03');
  assert.equal(docNum(d, 'FA-2026-0025').date, '2026-12-10');
  const dates = d.docs.filter((x) => x.type === 'facture').map((x) => x.date);
  assert.deepEqual(dates, [...dates].sort());
  const ouvertes = d.docs.filter((x) => x.type === 'facture' && resteDoc(x) > 0).map((x) => x.num);
  assert.deepEqual(ouvertes, ['FA-2026-0010', 'FA-2026-0011', 'FA-2026-0024', 'FA-2026-0012', 'FA-2026-0013', 'FA-2026-0025']);
  const moitie = docNum(d, 'FA-2026-0010');
  assert.equal(statutPaie(moitie), 'Partielle');
  assert.equal(cents(resteDoc(moitie)), cents(totaux(moitie).ttc) - cents(moitie.paie[0].m));
  assert.deepEqual(docNum(d, 'FA-2026-0002').paie.map((p) => [p.date, p.mode, p.ref]), [['2026-03-29', 'Chèque', 'DEMO-FA-2026-0002']]);
  const payees = d.docs.filter((x) => x.type === 'factf' && resteDoc(x) > 0).map((x) => x.ref);
  assert.deepEqual(payees, ['F1256', 'F1263']);
});

test('the books of the sample are clean: every entry balances and the controls find nothing', () => {
  const d = echantillon();
  for (const e of d.ecr) {
    const ecart = e.lignes.reduce((s, l) => s + cents(l.d) - cents(l.cr), 0);
    assert.equal(ecart, 0, e.num);
  }
  assert.deepEqual(anomalies(), []);
});

test('the VAT screen carries the credit the sample posted, month by month', () => {
  echantillon();
  for (const mois of MOIS.slice(1, 11)) {
    const du = `${mois}-01`;
    const reporte = ecritureTVA(du)?.lignes.find((l) => l.c === '3456' && l.cr)?.cr ?? 0;
    assert.equal(creditReporte(du), reporte, mois);
  }
  assert.equal(creditReporte('2026-11-01'), D().creditInitial);
});

test('the trial balance of 2026 and the monthly VAT returns', () => {
  echantillon();
  assertGolden('sample', 'balance-2026.json', balance('2026-01-01', '2026-12-31'));
  const tva = MOIS.map((m) => {
    const { col, ded, tc, td } = tvaPeriode(`${m}-01`, finDeMois(m));
    return { mois: m, col, ded, tc, td };
  });
  assertGolden('sample', 'tva-2026.json', tva);
});

test('a first start builds the sample and stores it; building it again gives the same books', () => {
  const storage = memoryStorage();
  useStorage(storage);
  demarrerAvec(demo);
  try {
    load();
  } finally {
    demarrerAvec(repartirDeZero);
  }
  const stocke = storedState(storage);
  assert.equal(stocke.demo, true);
  assert.equal(stocke.data[stocke.cur].docs.length, 36);
  const avant = balance();
  demo();
  assert.deepEqual(balance(), avant);
});
