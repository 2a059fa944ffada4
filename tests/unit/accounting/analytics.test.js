import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { cloturer } from '../../../page/overview/closing.js';
import { nouveauDoc, valider } from '../../../page/sales/lifecycle.js';
import { analytique, creerSection, tauxMarge, NON_AFFECTE } from '../../../page/accounting/analytics.js';
import { commerce } from '../helpers/commerce.js';
import { suivreLivres, refuse } from '../helpers/books.js';

const AN = ['2026-01-01', '2026-12-31'];
const lignes = (du = AN[0], au = AN[1]) => analytique(du, au).map((r) => [r.nom, r.produits, r.charges, r.marge, tauxMarge(r)]);

// A validated document of one line of `ht` before VAT at 20 %, on the section `sec`.
function piece(type, tiers, ht, sec, date = '2026-03-10') {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: date, sec, recup: 100, lignes: [{ art: '', des: 'Prestation', q: 1, pu: ht, rem: 0, tva: 20, cpt: '' }] });
  valider(d);
  return d;
}

const paie = (date, brut) => post('PA', date, `Paie ${date.slice(0, 7)}`, '', [{ c: '6171', d: brut }, { c: '4432', cr: brut }]);

// Section A with a sale of 1000.00 and a purchase of 400.00, section B with a purchase alone,
// and two months of payroll without a section.
function chantiers() {
  commerce();
  const [a, b] = [creerSection('Chantier Agadir'), creerSection('Étude Rabat')];
  piece('facture', 'c1', 1000, a.id);
  piece('factf', 'f1', 400, a.id);
  piece('factf', 'f1', 250, b.id, '2026-04-02');
  paie('2026-01-31', 3000);
  paie('2026-02-28', 3000);
  return { a, b };
}

describe('analytique', () => {
  test('each section its products, charges, margin and rate; payroll and lines without a section unassigned', () => {
    chantiers();
    suivreLivres().verifier();
    assert.deepEqual(lignes(), [
      ['Chantier Agadir', 1000, 400, 600, 60],
      ['Étude Rabat', 0, 250, -250, null],
      [NON_AFFECTE, 0, 6000, -6000, null],
    ]);
    // The period bounds the lines; balance-sheet accounts never count.
    assert.deepEqual(lignes('2026-02-01', '2026-03-31'), [
      ['Chantier Agadir', 1000, 400, 600, 60], ['Étude Rabat', 0, 0, 0, null], [NON_AFFECTE, 0, 3000, -3000, null],
    ]);
  });

  test('a credit note and a charge reversed count against their side; the rate is rounded to a whole percentage', () => {
    const { a } = chantiers();
    piece('avoir', 'c1', 100, a.id, '2026-05-02');
    post('OD', '2026-05-03', 'Rabais obtenu', '', [{ c: '4411', d: 33 }, { c: '6126', cr: 33, sec: a.id }]);
    // 900 of products, 367 of charges: 533 / 900 is 59.2 %.
    assert.deepEqual(lignes()[0], ['Chantier Agadir', 900, 367, 533, 59]);
  });

  test('a line whose section is gone counts in no row', () => {
    chantiers();
    D().sections.splice(1, 1);
    assert.deepEqual(lignes(), [['Chantier Agadir', 1000, 400, 600, 60], [NON_AFFECTE, 0, 6000, -6000, null]]);
  });

  test('a closed year shows the same products and charges before and after its closing', (t) => {
    // Closed once it has ended.
    t.mock.timers.enable({ apis: ['Date'], now: new Date('2027-01-15T10:00:00') });
    chantiers();
    const avant = lignes();
    cloturer(2026);
    assert.ok(D().ecr.some((e) => e.j === 'CL'));
    assert.equal(SOC().exercice, 2027);
    assert.deepEqual(lignes(), avant);
  });
});

describe('creerSection', () => {
  test('appends a section with a new identifier; an empty name is refused and nothing changes', () => {
    commerce();
    const s = creerSection('Atelier');
    const t = creerSection('Atelier');
    assert.deepEqual(D().sections.map((x) => x.nom), ['Atelier', 'Atelier']);
    assert.ok(s.id && t.id && s.id !== t.id);
    refuse(() => creerSection(''), 'Nom obligatoire.');
  });
});
