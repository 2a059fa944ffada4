import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D } from '../../../page/frame/state.js';
import { enregistrerArticle } from '../../../page/stock/articles.js';
import {
  cout, enregistrerNom, creerOF, terminerOF, PROPRE_COMPOSANT, QUANTITE_OF,
} from '../../../page/stock/production.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { refuse } from '../helpers/books.js';

const article = (ref, nom, pa, stock, c = {}) => enregistrerArticle(null, { ref, nom, type: 'Bien', pa, stock, tva: 20, ...c });

// A cabinet made of 10 boards at 12.50 and 2 hinges at 300.00, with 75.00 of labour: 800.00 a unit.
function atelier({ planches = 40, charnieres = 6, armoires = 0, paArmoire = 0 } = {}) {
  startEmpty();
  const planche = article('PL', 'Planche', 12.5, planches);
  const charniere = article('CH', 'Charnière', 300, charnieres);
  const armoire = article('AR', 'Armoire', paArmoire, armoires);
  const nom = enregistrerNom(null, { prod: armoire.id, mo: 75, comp: [{ art: planche.id, q: 10 }, { art: charniere.id, q: 2 }] });
  return { planche, charniere, armoire, nom };
}

describe('bills of materials', () => {
  test('the unit cost adds the components at their purchase price and the labour', () => {
    const { nom, planche } = atelier();
    assert.equal(cout(nom), 800);
    planche.pa = 12.555;
    assert.equal(cout(nom), 800.55);
    D().articles = D().articles.filter((a) => a !== planche);
    assert.equal(cout(nom), 675);
  });

  test('saving drops rows without an article or a positive quantity; refusals change nothing', () => {
    const { planche, armoire } = atelier();
    const nom = enregistrerNom(null, { prod: armoire.id, mo: '5', comp: [{ art: '', q: 3 }, { art: planche.id, q: 0 }, { art: planche.id, q: -1 }, { art: planche.id, q: 2 }] });
    assert.deepEqual({ ...nom, id: typeof nom.id }, { id: 'string', prod: armoire.id, mo: 5, comp: [{ art: planche.id, q: 2 }] });
    refuse(() => enregistrerNom(null, { prod: '', mo: 0, comp: [] }), 'Choisissez le produit fini.');
    refuse(() => enregistrerNom(nom, { prod: armoire.id, mo: 0, comp: [{ art: armoire.id, q: 1 }] }),
      PROPRE_COMPOSANT);
  });
});

describe('production orders', () => {
  test('orders are numbered OF-0001, OF-0002 whatever their years, and start "Lancé"', () => {
    const { nom } = atelier();
    const a = creerOF({ nom: nom.id, q: '2,5', date: '2025-12-31' });
    const b = creerOF({ nom: nom.id, q: 1, date: '2026-01-02' });
    assert.deepEqual([a, b].map((o) => [o.num, o.q, o.date, o.etat, o.nom]),
      [['OF-0001', 2.5, '2025-12-31', 'Lancé', nom.id], ['OF-0002', 1, '2026-01-02', 'Lancé', nom.id]]);
  });

  test('a quantity of 0 or less is refused when created and when completed', () => {
    const { nom } = atelier();
    for (const q of [0, '-2', '']) refuse(() => creerOF({ nom: nom.id, q, date: '2026-03-01' }), QUANTITE_OF, `q ${q}`);
    D().ofs.push({ id: 'o1', num: 'OF-0009', nom: nom.id, q: -1, date: '2026-03-01', etat: 'Lancé' });
    refuse(() => terminerOF('o1'), QUANTITE_OF);
  });

  test('completion consumes the components, values the product at the weighted cost and records the movements', () => {
    const { planche, charniere, armoire, nom } = atelier({ armoires: 2, paArmoire: 700 });
    const of = creerOF({ nom: nom.id, q: 3, date: '2026-04-10' });
    terminerOF(of);
    assert.deepEqual([planche.stock, charniere.stock, armoire.stock, armoire.pa, planche.pa, of.etat], [10, 0, 5, 760, 12.5, 'Terminé']);
    assert.deepEqual(D().mvts.filter((m) => m.src).map((m) => [m.art, m.q, m.motif, m.date, m.src]), [
      [planche.id, -30, 'Consommation OF-0001', '2026-04-10', `of:${of.id}`],
      [charniere.id, -6, 'Consommation OF-0001', '2026-04-10', `of:${of.id}`],
      [armoire.id, 3, 'Production OF-0001', '2026-04-10', `of:${of.id}`],
    ]);
    refuse(() => terminerOF(of), 'OF-0001 est déjà terminé.');
  });

  test('a product with a negative stock takes the unit cost as its purchase price', () => {
    const { armoire, nom } = atelier({ armoires: -4, paArmoire: 100 });
    terminerOF(creerOF({ nom: nom.id, q: 1, date: '2026-04-10' }));
    assert.deepEqual([armoire.stock, armoire.pa], [-3, 800]);
  });

  test('completion is refused before any change', () => {
    const sans = (a) => { D().articles = D().articles.filter((x) => x !== a); };
    const cas = [
      ['a component short of stock', { planches: 25 }, () => {}, 'Stock insuffisant : Planche.'],
      // 30 + 15 boards needed: each row alone fits in the 40 held, their sum does not.
      ['a component listed twice', {}, (w) => w.nom.comp.push({ art: w.planche.id, q: 5 }), 'Stock insuffisant : Planche.'],
      ['every short component', { planches: 0, charnieres: 5 }, () => {}, 'Stock insuffisant : Planche, Charnière.'],
      ['a component deleted', {}, (w) => sans(w.charniere), 'Stock insuffisant : ?.'],
      ['the bill deleted', {}, () => { D().noms = []; }, 'Nomenclature introuvable.'],
      ['the product deleted', {}, (w) => sans(w.armoire), 'Produit fini introuvable : il a été supprimé.'],
      ['a product stored as its own component', { armoires: 10 }, (w) => w.nom.comp.push({ art: w.armoire.id, q: 1 }),
        PROPRE_COMPOSANT],
    ];
    for (const [quoi, stock, changer, message] of cas) {
      const w = atelier(stock);
      const of = creerOF({ nom: w.nom.id, q: 3, date: '2026-04-10' });
      changer(w);
      refuse(() => terminerOF(of.id), message, quoi);
    }
  });
});
