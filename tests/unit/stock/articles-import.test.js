import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { D, save } from '../../../page/frame/state.js';
import { today } from '../../../page/frame/values.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { decoderFichier, lireTableau, reconnaitre } from '../../../page/frame/csv-reader.js';
import { enregistrerArticle, valeurStock } from '../../../page/stock/articles.js';
import { CHAMPS_ARTICLES, apercuArticles, importerArticles } from '../../../page/stock/articles-import.js';
import { startEmpty } from '../helpers/memory-storage.js';

function fichier(bytes) {
  const [entete, ...lignes] = lireTableau(decoderFichier(bytes).texte).lignes;
  return { lignes, colonnes: reconnaitre(entete.f, CHAMPS_ARTICLES) };
}
const texte = (t) => fichier(Buffer.from(t, 'utf8'));
const verdicts = (f, maj = false) => apercuArticles(f.lignes, f.colonnes, maj).map((l) => [l.n, l.etat, l.raison]);
const ARTICLES = new URL('../../fixtures/imports/articles-tab.txt', import.meta.url);

describe('importing articles', () => {
  test('goods come in with their stock as a "Stock initial" movement, valued at their purchase price', () => {
    startEmpty();
    const f = fichier(readFileSync(ARTICLES));
    assert.deepEqual(f.colonnes, ['ref', 'nom', 'type', 'unite', 'pa', 'pv', 'tva', 'stock', 'min']);
    assert.deepEqual(verdicts(f), [[2, 'ok', ''], [3, 'ok', ''], [4, 'ok', ''], [5, 'refus', "prix d'achat « 1.250,00 » illisible"]]);
    assert.deepEqual(toutOuRien(() => importerArticles(f.lignes, f.colonnes, false)), { ajouts: 3, majs: 0, refus: 1 });
    save();
    assert.deepEqual(D().articles.map((a) => [a.ref, a.nom, a.type, a.unite, a.pa, a.pv, a.tva, a.stock, a.min]), [
      ['VIS-6', 'Vis inox 6 mm', 'Bien', 'boîte', 12.5, 19.9, 20, 40, 5], ['CIM-25', 'Ciment 25 kg', 'Bien', 'sac', 1250, 1480, 20, 3.5, 1],
      ['POSE', 'Pose et réglage', 'Service', 'h', 0, 350, 20, 0, 0]]);
    const [vis, ciment] = D().articles;
    assert.deepEqual(D().mvts.map((m) => [m.art, m.q, m.motif, m.date, m.src]),
      [[vis.id, 40, 'Stock initial', today(), ''], [ciment.id, 3.5, 'Stock initial', today(), '']]);
    assert.equal(valeurStock(), 40 * 12.5 + 3.5 * 1250);
  });

  test('each line refused with its reason: a missing reference or designation, an unknown type, a bad rate, a stocked service', () => {
    startEmpty();
    const f = texte(['Réf;Désignation;Type;TVA;Qté', ';Sans référence;;20;', 'A;;;20;', 'B;Bé;Kit;20;', 'C;Cé;;19,6 €;', 'D;Dé;;120;',
      'E;Service;prestation;10;2', 'F;Eff;;=20%;', 'G;Gé;SERVICES;0;0', 'A;Encore A;;;'].join('\n'));
    assert.deepEqual(verdicts(f), [
      [2, 'refus', 'référence manquante'], [3, 'refus', 'référence A en double dans le fichier (lignes 3, 10)'],
      [4, 'refus', 'type « Kit » inconnu (Bien ou Service)'], [5, 'refus', 'taux de TVA « 19,6 € » illisible'],
      [6, 'refus', 'taux de TVA « 120 » illisible'], [7, 'refus', 'un service n’a pas de stock'], [8, 'refus', 'taux de TVA « =20% » illisible'],
      [9, 'ok', ''], [10, 'refus', 'référence A en double dans le fichier (lignes 3, 10)']]);
  });

  test('an article updated keeps its stock: only its movements change it', () => {
    startEmpty();
    enregistrerArticle(undefined, { ref: 'VIS-6', nom: 'Vis', type: 'Bien', pa: 10, tva: 20, stock: 12 });
    const f = fichier(readFileSync(ARTICLES));
    assert.deepEqual(verdicts(f)[0], [2, 'refus', 'référence VIS-6 existe déjà (« Vis »)']);
    assert.deepEqual(verdicts(f, true)[0], [2, 'maj', 'stock inchangé (12) : il ne change que par ses mouvements']);
    importerArticles(f.lignes, f.colonnes, true);
    const vis = D().articles[0];
    assert.deepEqual([vis.nom, vis.pa, vis.pv, vis.stock, vis.unite], ['Vis inox 6 mm', 12.5, 19.9, 12, 'boîte']);
    assert.deepEqual(D().mvts.map((m) => [m.q, m.motif]), [[12, 'Stock initial'], [3.5, 'Stock initial']]);
  });
});
