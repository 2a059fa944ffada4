import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { tableauDeBord, douzeMois } from '../../../page/overview/dashboard.js';
import { enregistrerOpp } from '../../../page/sales/crm.js';
import { commerce, valide, payer } from '../helpers/commerce.js';

const JOUR = '2026-05-15';

// Seven late invoices of c2 in March, one of c1 due today, one without a due date, a credit
// note of this month, a supplier invoice due within 30 days and one paid, two treasury
// accounts on one number, and three articles.
function petiteSociete() {
  commerce();
  const late = Array.from({ length: 7 }, (_, i) => valide('facture', 'c2', 120, `2026-03-0${i + 1}`));
  const aujourdhui = valide('facture', 'c1', 1200, '2026-05-02');
  aujourdhui.ech = JOUR;
  const sansEch = valide('facture', 'c1', 240, '2026-05-03');
  sansEch.ech = '';
  valide('avoir', 'c1', 1800, '2026-05-10');
  payer(late[0], 120, '2026-05-04');
  const achat = valide('factf', 'f1', 600, '2026-05-05');
  achat.ech = '2026-06-14';
  const loin = valide('factf', 'f1', 360, '2026-05-05');
  loin.ech = '2026-06-15';
  const sansEchF = valide('factf', 'f1', 120, '2026-05-05');
  sansEchF.ech = '';
  valide('avoirf', 'f1', 60, '2026-05-06');
  D().banques.push({ id: 'b2', nom: 'Compte joint', c: D().banques[0].c, rib: '' });
  D().articles = [
    { id: 'a1', ref: 'A1', nom: 'Vis', type: 'Bien', stock: 0, min: 0 },
    { id: 'a2', ref: 'A2', nom: 'Écrou', type: 'Bien', stock: '5', min: '2' },
    { id: 'a3', ref: 'A3', nom: 'Pose', type: 'Service', stock: 0, min: 3 },
  ];
  enregistrerOpp(null, { titre: 'Ouverte', montant: 100, proba: 10, etape: 'Prospect', tiers: 'c1' });
  enregistrerOpp(null, { titre: 'Close', montant: 100, proba: 10, etape: 'Gagné', tiers: 'c1' });
  return { late, aujourdhui, achat, loin };
}

test('the year and the month: a credit note lowers turnover, its month and its bar; nothing late is due today', () => {
  const { late, achat, loin } = petiteSociete();
  const t = tableauDeBord(JOUR);
  assert.deepEqual([t.y, t.ca, t.caMois], [2026, 700 + 1000 + 200 - 1500, 1000 + 200 - 1500]);
  assert.deepEqual(t.mois.map((m) => m.mois), douzeMois(JOUR));
  assert.deepEqual(t.mois.slice(-3).map((m) => m.m), [700, 0, -300]);
  assert.equal(t.mois[0].mois, '2025-06');
  // Two treasury accounts share one number: its one payment of 120 counts once.
  assert.deepEqual(t.treso, { solde: 120, n: D().banques.length });
  assert.deepEqual([t.aEncaisser, t.retards.n, t.retards.m], [720 + 1200 + 240, 6, 720]);
  assert.deepEqual(t.retards.liste.map((x) => x.d), late.slice(1), 'paid invoices and the one due today are not late');
  assert.deepEqual([t.aPayer, t.nFournisseurs], [1080, 3]);
  assert.deepEqual(t.bientot.map((x) => x.d), [achat], 'the undated invoice is not due, the one of day 31 not yet');
  assert.ok(!t.bientot.includes(loin));
  assert.deepEqual(t.stock.map((a) => a.ref), ['A1']);
  assert.deepEqual(t.opps.map((o) => o.titre), ['Ouverte']);
  assert.deepEqual(t.clients.map((c) => [c.tiers, c.total]), [['c2', 700], ['c1', -300]]);
  assert.equal(t.resultat, 400 - (500 + 300 + 100 - 50));
  assert.equal(t.anomalies, 0);
});

test('more than six late invoices: six listed, all counted; an invoice due today is late the next day', () => {
  const { aujourdhui } = petiteSociete();
  const t = tableauDeBord('2026-05-16');
  assert.equal(t.retards.n, 7);
  assert.equal(t.retards.liste.length, 6);
  assert.ok(!t.retards.liste.includes(aujourdhui), 'stored order: the March invoices come first');
  assert.equal(t.retards.m, 720 + 1200);
});

test('a fiscal year that is not the calendar year of today: year figures stay on it, the months follow today', () => {
  petiteSociete();
  const t = tableauDeBord('2027-02-10');
  assert.deepEqual([t.y, t.ca, t.caMois], [2026, 400, 0]);
  assert.deepEqual(t.mois.map((m) => m.mois).slice(0, 2), ['2026-03', '2026-04']);
  assert.deepEqual(t.mois.slice(0, 3).map((m) => m.m), [700, 0, -300]);
  assert.deepEqual([t.tva.tc, t.tva.td], [0, 0]);
});

test('equal totals keep the order in which the clients first appear; five at most', () => {
  commerce();
  const ids = ['c2', 'c1', 'x3', 'x4', 'x5', 'x6'];
  D().tiers.push(...ids.slice(2).map((id) => ({ id, type: 'Client', nom: id, compte: '3421' })));
  for (const [i, id] of ids.entries()) valide('facture', id, i === 5 ? 2400 : 1200, `2026-02-0${i + 1}`);
  assert.deepEqual(tableauDeBord(JOUR).clients.map((c) => c.tiers), ['x6', 'c2', 'c1', 'x3', 'x4']);
});
