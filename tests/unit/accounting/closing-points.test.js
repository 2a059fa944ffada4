import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { pointsCloture } from '../../../page/accounting/closing-points.js';
import { societe2026 } from '../helpers/company.js';

describe('pointsCloture', () => {
  const points = () => pointsCloture(2026).map((p) => [p.l, p.fait, p.vue]);

  test('a new company has nothing to depreciate, no stock and no statement line', () => {
    societe2026();
    assert.deepEqual(points(), [
      ['Dotations aux amortissements 2026', true, 'immobilisations'],
      ['Variation des stocks 2026', true, 'inventaire'],
      ['TVA de décembre liquidée', false, 'tva'],
      ['Impôt sur les sociétés 2026 passé', false, ''],
      ['Rapprochement bancaire à jour', true, 'rapprochement'],
    ]);
  });

  test('each point is met by its entry of the year, or by the statement lines all pointed up to the year end', () => {
    const faits = () => pointsCloture(2026).map((p) => p.fait);
    const cases = [
      ['an asset, an article and an unpointed line of December', () => {}, [false, false, false, false, false]],
      ['the depreciation of 2025 and the settlement of November', () => {
        post('OD', '2025-12-31', 'Dotations 2025', '', [{ c: '6193', d: 10 }, { c: '2834', cr: 10 }], 'dot:2025');
        post('OD', '2026-11-30', 'TVA novembre', 'TVA', [{ c: '4455', d: 10 }, { c: '4456', cr: 10 }], 'tva:2026-11-01');
      }, [false, false, false, false, false]],
      ['the year’s depreciation, stock variation, a quarter settled in December and the tax', () => {
        post('OD', '2026-12-31', 'Dotations 2026', '', [{ c: '6193', d: 10 }, { c: '2834', cr: 10 }], 'dot:2026');
        post('OD', '2026-12-31', 'Stock', '', [{ c: '3111', d: 10 }, { c: '6114', cr: 10 }], 'vstock:2026');
        post('OD', '2026-12-31', 'TVA T4', 'TVA', [{ c: '4455', d: 10 }, { c: '4456', cr: 10 }], 'tva:2026-10-01');
        post('OD', '2026-12-31', 'IS', '', [{ c: '6701', d: 3000 }, { c: '4453', cr: 3000 }], 'is:2026');
      }, [true, true, true, true, false]],
      ['the December line pointed; an unpointed line of January after it', () => {
        D().releves[0].pt = 'e1|5141|0|10';
        D().releves.push({ id: 'r2', date: '2027-01-04', pt: '' });
      }, [true, true, true, true, true]],
      ['a line without a date counts as due', () => { D().releves.push({ id: 'r3', pt: '' }); }, [true, true, true, true, false]],
    ];
    societe2026();
    D().immos.push({ id: 'i1', nom: 'Camion', c: '2340', ca: '2834', date: '2026-01-01', val: 100, duree: 5 });
    D().articles.push({ id: 'a1', ref: 'A1', nom: 'Ciment', type: 'Bien', stock: 0, pa: 0 });
    D().releves = [{ id: 'r1', date: '2026-12-31', pt: '' }];
    for (const [cas, faire, attendu] of cases) {
      faire();
      assert.deepEqual(faits(), attendu, cas);
    }
  });

  test('stored statement lines of the wrong shape never break the checklist', () => {
    societe2026();
    const cases = [[undefined, true], ['illisible', true], [[null, 7, 'r1'], true], [[null, { date: '2026-03-31', pt: null }], false]];
    for (const [releves, fait] of cases) {
      D().releves = releves;
      assert.equal(pointsCloture(2026).at(-1).fait, fait, JSON.stringify(releves));
    }
  });
});
