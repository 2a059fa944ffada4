import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { post } from '../../../page/accounting/posting.js';
import { variationStock } from '../../../page/stock/valuation.js';
import { refuse } from '../helpers/books.js';
import { societe2026 } from '../helpers/company.js';
import { CLOTURE_2026 } from '../helpers/messages.js';

const ouvrir = (y, lignes) => post('AN', `${y}-01-01`, `À-nouveaux ${y}`, `AN-${y}`, lignes, `an:${y}`);
const entrees = (src) => D().ecr.filter((e) => e.src === src);
const lignesDe = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);

describe('variationStock', () => {
  const article = (id, champs) => ({ id, ref: id.toUpperCase(), nom: `Article ${id}`, type: 'Bien', ca: '', cv: '', pa: 0, stock: 0, ...champs });
  const stocks = (...articles) => societe2026({ donnees: { articles } });
  const variation = () => entrees('vstock:2026').map((e) => [e.j, e.date, e.lib, e.piece, lignesDe(e)]);

  test('consumables above, then below, their opening stock; run again, the variation is replaced', () => {
    const livresSuivis = stocks(article('c', { ca: '6122', stock: 62, pa: 100 }));
    ouvrir(2026, [{ c: '3122', d: 5000 }, { c: '1111', cr: 5000 }]);
    const hausse = [['OD', '2026-12-31', 'Variation des stocks 2026', 'INV-2026', [['3122', 1200, 0], ['6124', 0, 1200]]]];
    assert.equal(variationStock(2026), 1);
    assert.deepEqual(variation(), hausse);
    assert.equal(variationStock(2026), 1);
    assert.deepEqual(variation(), hausse, 'the same single entry');
    D().articles[0].stock = 40;
    assert.equal(variationStock(2026), 1);
    assert.deepEqual(variation(), [['OD', '2026-12-31', 'Variation des stocks 2026', 'INV-2026', [['3122', 0, 1000], ['6124', 1000, 0]]]]);
    D().articles[0].stock = 50;
    assert.equal(variationStock(2026), 0, 'the stock is back to its book value');
    assert.deepEqual(variation(), []);
    livresSuivis.verifier();
  });

  test('each article in its group, the groups in their order; services and empty stocks left out', () => {
    stocks(
      article('fini', { ca: '6121', stock: 2, pa: 500 }),
      article('vente', { ca: '6111', cv: '71221', stock: 1, pa: 30 }),
      article('cv', { cv: '7121', stock: 1, pa: 20 }),
      article('marchandise', { stock: 10, pa: 12.5 }),
      article('revente', { ca: '6114', stock: 1, pa: 0.5 }),
      article('matiere', { ca: '61211', stock: 4, pa: 25 }),
      article('conso', { ca: '6125', stock: '3', pa: '7,5' }),
      article('vide', { ca: '6122', stock: 0, pa: 90 }),
      article('service', { type: 'Service', stock: 9, pa: 100 }),
    );
    D().noms.push({ id: 'n1', prod: 'fini', comp: [], mo: 10 });
    assert.equal(variationStock(2026), 4);
    assert.deepEqual(variation()[0][4], [
      ['3111', 125.5, 0], ['6114', 0, 125.5], ['3121', 100, 0], ['6124', 0, 100], ['3122', 22.5, 0], ['6124', 0, 22.5],
      ['3151', 1050, 0], ['7132', 0, 1050],
    ]);
  });

  test('a product of a bill of materials is a finished product whatever its purchase account', () => {
    stocks(article('p', { ca: '6111', stock: 3, pa: 200 }));
    D().noms.push({ id: 'n1', prod: 'p', comp: [{ art: 'x', q: 1 }], mo: 0 });
    ouvrir(2026, [{ c: '3151', d: 1000 }, { c: '1111', cr: 1000 }]);
    assert.equal(variationStock(2026), 1);
    assert.deepEqual(variation()[0][4], [['3151', 0, 400], ['7132', 400, 0]]);
  });

  test('the book stock starts at the latest opening entry', () => {
    stocks(article('m', { stock: 10, pa: 100 }));
    ouvrir(2025, [{ c: '3111', d: 4000 }, { c: '1111', cr: 4000 }]);
    ouvrir(2026, [{ c: '3111', d: 900 }, { c: '1111', cr: 900 }]);
    variationStock(2026);
    assert.deepEqual(variation()[0][4], [['3111', 100, 0], ['6114', 0, 100]]);
  });

  test('on a closed year it is refused once it has something to post or to remove; with neither it gives 0', () => {
    stocks(article('m', { stock: 10, pa: 100 }));
    ouvrir(2026, [{ c: '3111', d: 1000 }, { c: '1111', cr: 1000 }]);
    SOC().cloture = '2026-12-31';
    assert.equal(variationStock(2026), 0);
    D().articles[0].stock = 12;
    refuse(() => variationStock(2026), CLOTURE_2026, 'a variation to post');
  });
});
