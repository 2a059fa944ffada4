import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { statutPaie, resteDoc } from '../../../page/sales/documents.js';
import { nouveauDoc, valider } from '../../../page/sales/lifecycle.js';
import {
  traiterPaiement, comptabiliserPaiement, supprimerPaiement, ouverts, repartir, lot, annulerLot,
} from '../../../page/sales/payments.js';
import { commerce as commerceDe } from '../helpers/commerce.js';
import { suivreLivres, refuse } from '../helpers/books.js';
import { CLOTURE_2026, DATE_INVALIDE, DEPOINTEZ, DELETTREZ, anneeImpossible } from '../helpers/messages.js';

const commerce = () => commerceDe({ tiers: { c1: { compte: '34210001' }, c2: { compte: '' } } });
const banque = () => D().banques[0].id;
const caisse = () => D().banques[1].id;

// A validated document of `ht` before VAT at 20 %, dated `date`.
function valide(type, tiers, ht, date = '2026-03-10') {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date, ech: date, recup: 100, ref: `R${Math.random()}` });
  d.lignes = [{ art: '', des: 'Prestation', q: 1, pu: ht, rem: 0, tva: 20, cpt: '' }];
  valider(d);
  save();
  return d;
}
const paiement = (c = {}) => ({ date: '2026-04-01', m: 100, mode: 'Virement', ref: 'VIR-1', b: banque(), ...c });
const entree = (src) => D().ecr.find((e) => e.src === src);

describe('one payment', () => {
  test('the checks come in order, each refusal leaving everything as it was', () => {
    const cases = [
      ['invalid date', (d) => [d, paiement({ date: '2026-04-31' })], DATE_INVALIDE],
      ['a slip of the keyboard in the year', (d) => [d, paiement({ date: '0026-04-01' })], anneeImpossible('0026')],
      ['closed period', (d) => { SOC().cloture = '2026-12-31'; return [d, paiement()]; }, CLOTURE_2026],
      ['a draft', (d) => [Object.assign(nouveauDoc('facture'), { lignes: d.lignes }), paiement()], 'Facture non validée.'],
      ['a document gone', (d) => { D().docs = []; return [d, paiement()]; }, 'Facture non validée.'],
      ['no such treasury account', (d) => [d, paiement({ b: 'x' })], 'Compte indisponible.'],
      ['zero', (d) => [d, paiement({ m: 0 })], 'Montant incorrect. Reste dû 1 200,00 DH'],
      ['three decimals', (d) => [d, paiement({ m: 100.005 })], 'Montant incorrect. Reste dû 1 200,00 DH'],
      ['a centime above what is due', (d) => [d, paiement({ m: 1200.01 })], 'Montant incorrect. Reste dû 1 200,00 DH'],
    ];
    for (const [cas, preparer, message] of cases) {
      commerce();
      const d = valide('facture', 'c1', 1000);
      const [doc, p] = preparer(d);
      save();
      refuse(() => toutOuRien(() => traiterPaiement(doc, p)), message, cas);
    }
  });

  test('exactly what is due pays the invoice; part payments make it partly paid', () => {
    commerce();
    const livres = suivreLivres();
    const d = valide('facture', 'c1', 1000);
    traiterPaiement(d, paiement({ m: '200' }));
    assert.equal(statutPaie(d), 'Partielle');
    traiterPaiement(d, paiement({ m: 1000 }));
    assert.equal(statutPaie(d), 'Payée');
    assert.equal(resteDoc(d), 0);
    livres.verifier();
    assert.deepEqual(d.paie.map((p) => [p.m, p.mode, p.ref, p.b]), [[200, 'Virement', 'VIR-1', banque()], [1000, 'Virement', 'VIR-1', banque()]]);
  });

  test('the bank takes in sales and purchase credit notes, gives out the rest; cash accounts post on CA', () => {
    const cases = [
      ['facture', 'c1', 'BQ', [['5141', 120, 0, 'Règlement {num} Atlas Conseil (Chèque)'], ['34210001', 0, 120, 'Atlas Conseil']]],
      ['avoirf', 'f1', 'CA', [['5161', 120, 0, 'Règlement {num} Sahara Fournitures (Chèque)'], ['4411', 0, 120, 'Sahara Fournitures']]],
      ['avoir', 'c2', 'BQ', [['3421', 120, 0, 'Rif Études'], ['5141', 0, 120, 'Règlement {num} Rif Études (Chèque)']]],
      ['factf', 'f1', 'CA', [['4411', 120, 0, 'Sahara Fournitures'], ['5161', 0, 120, 'Règlement {num} Sahara Fournitures (Chèque)']]],
    ];
    for (const [type, tiers, j, lignes] of cases) {
      commerce();
      const d = valide(type, tiers, 100);
      const p = traiterPaiement(d, paiement({ m: 120, mode: 'Chèque', b: j === 'CA' ? caisse() : banque() }));
      const e = entree(`pay:${p.id}`);
      assert.deepEqual([e.j, e.date, e.piece, e.lib], [j, '2026-04-01', d.num, `Règlement ${d.num} ${D().tiers.find((t) => t.id === tiers).nom} (Chèque)`], type);
      assert.deepEqual(e.lignes.map((l) => [l.c, l.d, l.cr, l.l]), lignes.map(([c, dt, cr, l]) => [c, dt, cr, l.replace('{num}', d.num)]), type);
    }
  });

  test('a refused posting records no payment', () => {
    commerce();
    const d = valide('facture', 'c1', 1000);
    D().banques[0].c = '';
    save();
    assert.throws(() => traiterPaiement(d, paiement()), { message: 'Compte obligatoire.' });
    assert.deepEqual(d.paie, []);
  });

  test('removing a payment removes its entry; the engine refuses a pointed, lettered or closed one', () => {
    const cases = [
      ['pointed', (e) => D().releves.push({ id: 'r1', pt: `${e.id}|5141|100|0` }), DEPOINTEZ],
      ['lettered', (e) => { D().groupes = [{ code: 'M1', ids: [`${e.id}:1`] }]; }, DELETTREZ],
      ['closed', () => { SOC().cloture = '2026-12-31'; }, CLOTURE_2026],
    ];
    for (const [cas, lier, message] of cases) {
      commerce();
      const d = valide('facture', 'c1', 1000);
      const p = traiterPaiement(d, paiement());
      lier(entree(`pay:${p.id}`));
      save();
      refuse(() => toutOuRien(() => supprimerPaiement(d, p)), message, cas);
    }
    commerce();
    const d = valide('facture', 'c1', 1000);
    const p = traiterPaiement(d, paiement());
    supprimerPaiement(d, p);
    assert.deepEqual([d.paie, entree(`pay:${p.id}`)], [[], undefined]);
  });

  test('a posted payment is rebuilt by comptabiliserPaiement alone', () => {
    commerce();
    const d = valide('facture', 'c1', 1000);
    comptabiliserPaiement(d, { id: 'p9', date: '2026-05-01', m: 50, mode: 'Espèces', ref: '', b: 'disparu' });
    assert.equal(entree('pay:p9').lignes[0].c, '5141', 'an unknown treasury account falls back to the first');
  });
});

describe('grouped settlements', () => {
  function troisFactures() {
    commerce();
    const a = valide('facture', 'c1', 1000 / 1.2, '2026-01-10');
    const b = valide('facture', 'c1', 800 / 1.2, '2026-02-10');
    const c = valide('facture', 'c1', 250, '2026-03-10');
    valide('facture', 'c2', 100);
    valide('factf', 'f1', 100);
    return [a, b, c];
  }
  const valeurs = (c = {}) => ({ date: '2026-04-05', b: banque(), mode: 'Virement', ref: 'REM-7', total: 1800, ...c });

  test('the open invoices, oldest first, and the third parties that have more than one', () => {
    const [a, b, c] = troisFactures();
    const { docs, tiers } = ouverts('facture');
    assert.deepEqual(docs.slice(0, 3), [a, b, c]);
    assert.deepEqual(tiers, ['c1']);
    assert.deepEqual(ouverts('factf').tiers, []);
  });

  test('by age, the total goes to the oldest invoices first, each up to what it owes', () => {
    const [a, b, c] = troisFactures();
    assert.deepEqual([a, b, c].map(resteDoc), [1000, 800, 300]);
    assert.deepEqual(repartir(1500, [a, b, c]), [1000, 500, 0]);
    assert.deepEqual(repartir(-5, [a, b]), [0, 0]);
    assert.deepEqual(repartir(5000, [a, b, c]), [1000, 800, 300]);
  });

  test('the checks come in order, each refusal leaving everything as it was', () => {
    const cases = [
      ['invalid date', ([a, b]) => [[{ d: a, m: 1000 }, { d: b, m: 800 }], valeurs({ date: '' })], DATE_INVALIDE],
      ['one invoice', ([a]) => [[{ d: a, m: 1000 }], valeurs({ total: 1000 })], 'Choisissez au moins deux factures.'],
      ['no treasury account', ([a, b]) => [[{ d: a, m: 1000 }, { d: b, m: 800 }], valeurs({ b: 'x' })], 'Choisissez au moins deux factures.'],
      ['credit notes', ([a]) => [[{ d: valide('avoir', 'c1', 100), m: 120 }, { d: a, m: 1000 }], valeurs({ total: 1120 })], 'Choisissez au moins deux factures.'],
      ['no reference', ([a, b]) => [[{ d: a, m: 1000 }, { d: b, m: 800 }], valeurs({ ref: '  ' })], 'Référence du règlement obligatoire.'],
      ['an invoice twice', ([a]) => [[{ d: a, m: 500 }, { d: a, m: 500 }], valeurs({ total: 1000 })], 'Facture en double.'],
      ['another client', ([a]) => [[{ d: a, m: 1000 }, { d: D().docs[3], m: 120 }], valeurs({ total: 1120 })], 'Vérifiez le tiers et le montant affecté à chaque facture.'],
      ['more than due', ([a, b]) => [[{ d: a, m: 1000.01 }, { d: b, m: 800 }], valeurs({ total: 1800.01 })], 'Vérifiez le tiers et le montant affecté à chaque facture.'],
      ['three decimals', ([a, b]) => [[{ d: a, m: 999.995 }, { d: b, m: 800 }], valeurs({ total: 1799.995 })], 'Vérifiez le tiers et le montant affecté à chaque facture.'],
      ['a centime off', ([a, b]) => [[{ d: a, m: 1000 }, { d: b, m: 800 }], valeurs({ total: 1799.99 })], 'Le montant du règlement doit correspondre au total affecté.'],
    ];
    for (const [cas, preparer, message] of cases) {
      const docs = troisFactures();
      const [rows, v] = preparer(docs);
      refuse(() => toutOuRien(() => lot(rows, v)), message, cas);
    }
  });

  test('one entry for the whole settlement, one payment per invoice; its reference once per treasury account', () => {
    const [a, b] = troisFactures();
    const livres = suivreLivres();
    const id = lot([{ d: a, m: 1000 }, { d: b, m: '800' }], valeurs());
    livres.verifier();
    const e = entree(`lot:${id}`);
    assert.deepEqual([e.j, e.piece, e.lib], ['BQ', 'REM-7', 'Règlement groupé Atlas Conseil · REM-7']);
    assert.deepEqual(e.lignes.map((l) => [l.c, l.d, l.cr, l.l, l.docId]), [
      ['5141', 1800, 0, e.lib, ''], ['34210001', 0, 1000, `Atlas Conseil · ${a.num}`, a.id], ['34210001', 0, 800, `Atlas Conseil · ${b.num}`, b.id],
    ]);
    assert.deepEqual([a, b].map((d) => [statutPaie(d), d.paie.map((p) => [p.lot, p.m, p.ref, p.b])]),
      [['Payée', [[id, 1000, 'REM-7', banque()]]], ['Payée', [[id, 800, 'REM-7', banque()]]]]);
    const [, , c] = D().docs;
    const d = valide('facture', 'c1', 100);
    assert.throws(() => lot([{ d: c, m: 100 }, { d, m: 120 }], valeurs({ total: 220 })), { message: 'Référence de règlement déjà utilisée sur ce compte.' });
    lot([{ d: c, m: 100 }, { d, m: 120 }], valeurs({ total: 220, b: caisse() }));
    assert.equal(D().ecr.at(-1).j, 'CA');
  });

  test('supplier invoices: the treasury is credited, the supplier debited', () => {
    commerce();
    const a = valide('factf', 'f1', 100);
    const b = valide('factf', 'f1', 50);
    const id = lot([{ d: a, m: 120 }, { d: b, m: 60 }], valeurs({ total: 180 }));
    assert.deepEqual(entree(`lot:${id}`).lignes.map((l) => [l.c, l.d, l.cr]), [['5141', 0, 180], ['4411', 120, 0], ['4411', 60, 0]]);
  });

  test('cancelling removes the entry and every payment of the settlement, and says so in the history', () => {
    const [a, b] = troisFactures();
    const id = lot([{ d: a, m: 1000 }, { d: b, m: 800 }], valeurs());
    save();
    const cases = [
      ['gone', () => { D().ecr = D().ecr.filter((e) => e.src !== `lot:${id}`); }, 'Règlement introuvable.'],
      ['closed', () => { SOC().cloture = '2026-12-31'; }, CLOTURE_2026],
      ['pointed', () => D().releves.push({ pt: `${entree(`lot:${id}`).id}|5141|1800|0` }), DEPOINTEZ],
      ['incomplete', () => { D().docs.find((x) => x.id === b.id).paie = []; }, 'Affectations incomplètes. Vérifiez la sauvegarde.'],
    ];
    for (const [cas, abimer, message] of cases) {
      assert.throws(() => toutOuRien(() => { abimer(); annulerLot(id); }), { message }, cas);
    }
    // Dated 0026 by an earlier release, it is cancelled all the same, to be typed again.
    for (const x of [entree(`lot:${id}`), ...D().docs.flatMap((doc) => doc.paie)]) x.date = '0026-04-05';
    annulerLot(id);
    assert.deepEqual([entree(`lot:${id}`), D().docs[0].paie, D().docs[1].paie], [undefined, [], []]);
    assert.deepEqual(D().historique.at(-1), { ...D().historique.at(-1), action: 'Annulation du règlement groupé', detail: `REM-7 · ${a.num}, ${b.num}` });
  });
});
