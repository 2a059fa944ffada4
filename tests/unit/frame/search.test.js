import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { resultats, recherche, sourceRecherche, MAX_RESULTATS } from '../../../page/frame/search.js';
import '../../../page/search-sources.js';
import { commerce, valide } from '../helpers/commerce.js';

const libelles = (q) => resultats(q).trouves.map((r) => r.l);

// One of each kind named after the Atlas mountains, and a supplier invoice with its own number.
function atlas() {
  commerce();
  D().tiers.push({ id: 'f2', type: 'Fournisseur', code: 'F002', nom: 'Atlas Emballages', ice: '001525278000083', compte: '4411' });
  D().articles.push({ id: 'a1', ref: 'ATL-1', nom: 'Carton Atlas', type: 'Bien' });
  D().sal.push({ id: 's1', nom: 'Yassine Atlas' });
  valide('facture', 'c1', 1200, '2026-03-10');
  Object.assign(valide('factf', 'f1', 600, '2026-03-12'), { ref: 'SAH/778' });
}

test('third parties, articles, documents and employees, in that order, each labelled as it is listed', () => {
  atlas();
  assert.deepEqual(libelles('  ATLAS '), [
    'Client · Atlas Conseil', 'Fournisseur · Atlas Emballages', 'Article · ATL-1 Carton Atlas',
    'Facture · FA-2026-0001 · Atlas Conseil · 1 200,00 DH', 'Salarié · Yassine Atlas',
  ]);
  assert.equal(resultats('atlas').coupe, false);
});

test('a number, a code, an ICE or a supplier reference finds its record, whatever the case; accents count', () => {
  atlas();
  for (const [q, attendu] of [
    ['fa-2026-0001', ['Facture · FA-2026-0001 · Atlas Conseil · 1 200,00 DH']],
    ['sah/778', ['Facture fournisseur · FF-2026-0001 · Sahara Fournitures · 600,00 DH']],
    ['f002', ['Fournisseur · Atlas Emballages']],
    ['278000083', ['Fournisseur · Atlas Emballages']],
    ['atl-1', ['Article · ATL-1 Carton Atlas']],
    ['études', ['Client · Rif Études']],
    ['etudes', []],
  ]) assert.deepEqual(libelles(q), attendu, q);
});

test('thirty results at most, third parties first, and the cut is told', () => {
  commerce();
  D().tiers = Array.from({ length: 25 }, (_, i) => ({ id: `t${i}`, type: 'Client', code: `C${i}`, nom: `Tiers ${i}`, ice: '' }));
  D().articles = Array.from({ length: 10 }, (_, i) => ({ id: `a${i}`, ref: `A${i}`, nom: `Tiers article ${i}` }));
  D().sal = [{ id: 's1', nom: 'Tiers salarié' }];
  const { trouves, coupe } = resultats('tiers');
  assert.equal(trouves.length, MAX_RESULTATS);
  assert.deepEqual([trouves[0].l, trouves[24].l, trouves[25].l, trouves[29].l],
    ['Client · Tiers 0', 'Client · Tiers 24', 'Article · A0 Tiers article 0', 'Article · A4 Tiers article 4']);
  assert.equal(coupe, true);
  D().articles.length = 4;
  assert.equal(resultats('tiers').coupe, false, 'exactly thirty, the employee last, is no cut');
});

test('an empty or blank query opens nothing; any other opens the dialog, even with nothing found', () => {
  atlas();
  const ouverts = [];
  const dialogue = (titre, corps, boutons, taille) => ouverts.push({ titre, corps, boutons, taille });
  for (const q of ['', '   ', '\t', undefined]) recherche(q, dialogue);
  assert.deepEqual(ouverts, []);
  recherche('  Rif ', dialogue);
  recherche('introuvable', dialogue);
  const [rif, rien] = ouverts;
  // One button a result, its label escaped; the dialog's only button is the toolkit's "Fermer".
  assert.deepEqual([rif.titre, rif.boutons, rif.taille], ['Résultats pour « rif »', undefined, 'recherche']);
  assert.deepEqual([...rif.corps.matchAll(/<button[^>]*>([^<]*)<\/button>/g)].map((m) => m[1]), ['Client · Rif Études']);
  assert.deepEqual([rien.titre, rien.corps], ['Résultats pour « introuvable »', '<p>Rien trouvé.</p>']);
});

test('a source takes its place by its rank, whatever the order it is registered in', () => {
  atlas();
  sourceRecherche(1.5, { liste: () => [{ nom: 'Atlas' }], texte: (r) => r.nom, libelle: (r) => `Autre · ${r.nom}`, ouvrir: () => {} });
  assert.deepEqual(libelles('atlas').slice(1, 4), ['Fournisseur · Atlas Emballages', 'Autre · Atlas', 'Article · ATL-1 Carton Atlas']);
});
