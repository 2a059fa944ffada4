import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { S, D, save } from '../../../page/frame/state.js';
import { today } from '../../../page/frame/values.js';
import {
  enregistrerArticle, supprimerArticle, valeurStock, mouvementManuel, mouvementsRecents, inventaire, ecartValorise, aAjuster,
  validerInventaire, DANS_DES_DOCUMENTS, DANS_DES_NOMENCLATURES, DANS_DES_RECURRENTES,
} from '../../../page/stock/articles.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { refuse } from '../helpers/books.js';

const champs = (c = {}) => ({ ref: 'CAB', nom: 'Câble', type: 'Bien', famille: '', unite: 'm', pa: 4, pv: 6, tva: '20', stock: 0, min: 0, ca: '', cv: '', ...c });

describe('articles', () => {
  test('a new article with an initial stock gets one movement "Stock initial" of today; with 0, none', () => {
    startEmpty();
    const a = enregistrerArticle(null, champs({ stock: 12 }));
    const pose = enregistrerArticle(null, champs({ ref: 'POSE', nom: 'Pose', type: 'Service', stock: 5 }));
    assert.deepEqual([a.stock, a.tva, a.pa, pose.stock], [12, 20, 4, 0]);
    assert.deepEqual(D().mvts.map((m) => [m.art, m.q, m.motif, m.date, m.src]), [[a.id, 12, 'Stock initial', today(), '']]);
  });

  test('an edit never sets the stock, and may replace the purchase price', () => {
    startEmpty();
    const a = enregistrerArticle(null, champs({ stock: 5 }));
    enregistrerArticle(a, champs({ stock: 99, pa: 7.5, nom: 'Câble souple' }));
    assert.deepEqual([a.stock, a.pa, a.nom, D().articles.length], [5, 7.5, 'Câble souple', 1]);
  });

  test('a reference and a designation are required; an article used by a document stays', () => {
    startEmpty();
    refuse(() => enregistrerArticle(null, champs({ ref: '' })), 'Référence et désignation obligatoires.');
    refuse(() => enregistrerArticle(null, champs({ nom: '' })), 'Référence et désignation obligatoires.');
    const a = enregistrerArticle(null, champs());
    const libre = enregistrerArticle(null, champs({ ref: 'TUB', nom: 'Tube' }));
    D().docs.push({ id: 'd1', type: 'devis', lignes: [{ art: a.id }] });
    refuse(() => supprimerArticle(a), DANS_DES_DOCUMENTS);
    supprimerArticle(libre);
    assert.deepEqual(D().articles.map((x) => x.ref), ['CAB']);
  });

  test('an article that a bill of materials makes or consumes stays', () => {
    startEmpty();
    const [produit, composant, libre] = ['ARM', 'CAB', 'TUB'].map((ref) => enregistrerArticle(null, champs({ ref, nom: ref })));
    D().noms.push({ id: 'n1', prod: produit.id, comp: [{ art: composant.id, q: 2 }], mo: 10 });
    save();
    for (const a of [produit, composant]) refuse(() => supprimerArticle(a), DANS_DES_NOMENCLATURES, a.ref);
    supprimerArticle(libre);
    assert.deepEqual(D().articles.map((x) => x.ref), ['ARM', 'CAB']);
  });

  test('an article that a model of recurring invoices bills stays', () => {
    startEmpty();
    const [facture, libre] = ['ABO', 'TUB'].map((ref) => enregistrerArticle(null, champs({ ref, nom: ref })));
    D().recurrentes = [{ id: 'm1', tiers: 'c1', lignes: [{ art: facture.id, q: 1 }] }];
    save();
    refuse(() => supprimerArticle(facture), DANS_DES_RECURRENTES);
    supprimerArticle(libre);
    assert.deepEqual(D().articles.map((x) => x.ref), ['ABO']);
  });

  test('the stock value counts goods at purchase price, services never', () => {
    startEmpty();
    enregistrerArticle(null, champs({ stock: 3, pa: 4.333 }));
    enregistrerArticle(null, champs({ ref: 'P', nom: 'Pose', type: 'Service', stock: 10, pa: 100 }));
    enregistrerArticle(null, champs({ ref: 'T', nom: 'Tube', stock: -2, pa: 1 }));
    assert.equal(valeurStock(), 11);
  });
});

describe('movements', () => {
  test('a manual exit can leave a negative stock; the purchase price stays', () => {
    startEmpty();
    const a = enregistrerArticle(null, champs({ stock: 1 }));
    mouvementManuel({ art: a.id, sens: '-1', q: 2.5, date: '2026-03-01', motif: 'Casse' });
    mouvementManuel({ art: a.id, sens: '1', q: 0, date: '2026-03-01', motif: 'Rien' });
    assert.deepEqual([a.stock, a.pa], [-1.5, 4]);
    assert.deepEqual(D().mvts.slice(1).map((m) => [m.q, m.motif, m.src]), [[-2.5, 'Casse', ''], [0, 'Rien', '']]);
  });

  test('a service, or no article, is refused', () => {
    startEmpty();
    const s = enregistrerArticle(null, champs({ type: 'Service' }));
    refuse(() => mouvementManuel({ art: s.id, sens: '1', q: 1, date: today(), motif: '' }), 'Choisissez un article.');
    refuse(() => mouvementManuel({ art: '', sens: '1', q: 1, date: today(), motif: '' }), 'Choisissez un article.');
  });

  test('by date, newest first; those of one date in the order they were recorded', () => {
    startEmpty();
    const a = enregistrerArticle(null, champs());
    for (const [date, motif] of [['2026-03-01', 'a'], ['2026-05-01', 'b'], ['2026-03-01', 'c'], ['2026-04-01', 'd']]) {
      mouvementManuel({ art: a.id, sens: '1', q: 1, date, motif });
    }
    assert.deepEqual(mouvementsRecents().map((m) => m.motif), ['b', 'd', 'a', 'c']);
  });
});

describe('inventory', () => {
  function stocks() {
    startEmpty();
    const a = enregistrerArticle(null, champs({ stock: 10, pa: 4 }));
    const b = enregistrerArticle(null, champs({ ref: 'TUB', nom: 'Tube', stock: 2, pa: 1 }));
    enregistrerArticle(null, champs({ ref: 'P', nom: 'Pose', type: 'Service' }));
    save();
    return { a, b };
  }

  test('a count is a difference valued at purchase price; validating sets the stock and clears every count', () => {
    const { a, b } = stocks();
    S.prefs.inv = { [a.id]: '7', [b.id]: '', autre: '3' };
    const rows = inventaire();
    assert.deepEqual(rows.map((r) => [r.a.ref, r.compte, r.ecart, r.valeur]), [['CAB', '7', -3, 40], ['TUB', '', null, 2]]);
    assert.equal(ecartValorise(rows), -12);
    validerInventaire();
    assert.deepEqual([a.stock, b.stock, S.prefs.inv], [7, 2, {}]);
    assert.deepEqual(D().mvts.at(-1), { ...D().mvts.at(-1), art: a.id, q: -3, motif: "Ajustement d'inventaire", date: today(), src: '' });
  });

  test('counts equal to the stock, or none, are refused with "Aucun écart saisi."', () => {
    const { a, b } = stocks();
    for (const inv of [{}, { [a.id]: '10' }, { [a.id]: '10,00', [b.id]: '2' }]) {
      S.prefs.inv = inv;
      assert.throws(() => aAjuster(), { message: 'Aucun écart saisi.' }, JSON.stringify(inv));
    }
    S.prefs.inv = { [b.id]: '2,5' };
    assert.deepEqual(aAjuster().map((r) => r.a.ref), ['TUB']);
  });
});
