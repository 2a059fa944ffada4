import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { today, addDays } from '../../../page/frame/values.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { totaux, compteLigne, tvaAchat } from '../../../page/sales/documents.js';
import {
  nouveauDoc, modifierDoc, ajouterLigne, modifierLigne, choisirArticle, supprimerLigne, transformer, supprimerDoc, valider,
  validerDoc, estVerrouille, QTE_DECIMALES,
} from '../../../page/sales/lifecycle.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { suivreLivres, societe, refuse } from '../helpers/books.js';
import { CLOTURE_2026, DATE_INVALIDE, anneeImpossible } from '../helpers/messages.js';

// A company with a client, a supplier, goods and a service.
function commerce() {
  startEmpty();
  SOC().exercice = 2026;
  D().tiers.push(
    { id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', compte: '3421', delai: 45 },
    { id: 'c2', type: 'Client', code: 'C002', nom: 'Rif Études', compte: '34210002', delai: 0 },
    { id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Sahara Fournitures', compte: '4411', delai: 30 },
    { id: 'f2', type: 'Fournisseur', code: 'F002', nom: 'Souss Matériaux', compte: '', delai: 30 },
  );
  D().articles.push(
    { id: 'b1', ref: 'CAB', nom: 'Câble', type: 'Bien', unite: 'm', pa: 100, pv: 150, tva: 20, stock: 10, min: 0, ca: '', cv: '' },
    { id: 's1', ref: 'POSE', nom: 'Pose', type: 'Service', unite: 'h', pa: 0, pv: 300, tva: 10, stock: 0, min: 0, ca: '', cv: '' },
    { id: 'b2', ref: 'TUB', nom: 'Tube', type: 'Bien', unite: 'u', pa: 20, pv: 35, tva: 20, stock: 0, min: 0, ca: '3111', cv: '71271' },
  );
  save();
}

// A draft of `type` for `tiers` dated `date`, with `lignes` (partial lines).
function doc(type, tiers, lignes, champs = {}) {
  const d = nouveauDoc(type);
  Object.assign(d, { tiers, date: '2026-03-10', ...champs });
  d.lignes = lignes.map((l) => ({ art: '', des: 'Ligne', q: 1, pu: 0, rem: 0, tva: 20, cpt: '', ...l }));
  return d;
}

const ecriture = (d) => D().ecr.find((e) => e.src === `doc:${d.id}`);
const lignes = (e) => e.lignes.map((l) => [l.c, l.d, l.cr, l.l]);
const mvts = (d) => D().mvts.filter((m) => m.src === `doc:${d.id}`).map((m) => [m.art, m.q, m.motif]);

describe('creating and editing a draft', () => {
  test('a new document is a draft with its defaults; its third party sets the due date from its term', () => {
    commerce();
    const d = nouveauDoc('facture');
    assert.match(d.num, /^Brouillon [0-9A-Z]{4}$/);
    assert.deepEqual({ ...d, id: typeof d.id, num: 'x' }, {
      id: 'string', type: 'facture', num: 'x', date: today(), ech: addDays(today(), 30), tiers: '', lignes: [], remise: 0,
      etat: 'Brouillon', paie: [], notes: '', sec: '', ref: '',
    });
    modifierDoc(d, 'date', '2026-05-01');
    modifierDoc(d, 'tiers', 'c1');
    assert.equal(d.ech, '2026-06-15');
    modifierDoc(d, 'tiers', 'c2');
    assert.equal(d.ech, '2026-05-31', 'a term of 0 counts as 30 days');
    modifierDoc(d, 'recup', '');
    assert.equal(d.recup, null);
    assert.equal(D().docs.at(-1), d);
  });

  test('a date or a due date of a year the books cannot hold is refused and changes nothing; a due date may be emptied', () => {
    commerce();
    const d = nouveauDoc('facture');
    save();
    const cases = [
      ['date', '0026-12-29', anneeImpossible('0026')], ['date', '', DATE_INVALIDE], ['date', '2026-02-30', DATE_INVALIDE],
      ['ech', '2032-01-15', anneeImpossible('2032')], ['ech', '1999-12-31', anneeImpossible('1999')],
    ];
    for (const [champ, valeur, message] of cases) refuse(() => modifierDoc(d, champ, valeur), message, `${champ} ${valeur}`);
    modifierDoc(d, 'ech', '');
    modifierDoc(d, 'date', '2025-12-29');
    assert.deepEqual([d.date, d.ech], ['2025-12-29', '']);
  });

  test('the due date follows the date until it is set by hand', () => {
    commerce();
    // Each step: the field changed, its value, the due date after it.
    const etapes = [
      ['date', '2026-05-01', '2026-05-31', 'the default 30 days follow the date'],
      ['tiers', 'c1', '2026-06-15', 'the client gives its term of 45 days'],
      ['date', '2026-12-10', '2027-01-24', 'a date typed after the client moves it too'],
      ['tiers', 'c2', '2027-01-09', 'a term of 0 counts as 30 days'],
      ['date', '2026-12-20', '2027-01-19', 'it follows from the date with this term too'],
      ['ech', '2027-02-28', '2027-02-28', 'typed by hand'],
      ['date', '2026-11-30', '2027-02-28', 'a due date typed by hand stays'],
      ['tiers', 'c1', '2027-01-14', 'choosing a third party sets it again'],
      ['date', '2026-12-01', '2027-01-15', 'and it follows again'],
      ['ech', '', '', 'cleared by hand'],
      ['date', '2026-12-05', '', 'a cleared due date stays cleared'],
    ];
    const d = nouveauDoc('facture');
    for (const [champ, valeur, ech, pourquoi] of etapes) {
      modifierDoc(d, champ, valeur);
      assert.equal(d.ech, ech, pourquoi);
    }
  });

  test('lines: a new one, an article that fills it by side, the free line, and removal', () => {
    commerce();
    const vente = nouveauDoc('facture');
    ajouterLigne(vente);
    assert.deepEqual(vente.lignes, [{ art: '', des: '', q: 1, pu: 0, rem: 0, tva: 20, cpt: '' }]);
    choisirArticle(vente, 0, 's1');
    assert.deepEqual([vente.lignes[0].des, vente.lignes[0].pu, vente.lignes[0].tva], ['Pose', 300, 10]);
    choisirArticle(vente, 0, '');
    assert.deepEqual([vente.lignes[0].art, vente.lignes[0].des, vente.lignes[0].pu], ['', 'Pose', 300]);
    const achat = nouveauDoc('factf');
    ajouterLigne(achat);
    choisirArticle(achat, 0, 'b1');
    assert.equal(achat.lignes[0].pu, 100);
    modifierLigne(achat, 0, 'q', 4);
    supprimerLigne(vente, 0);
    assert.deepEqual([vente.lignes.length, achat.lignes[0].q], [0, 4]);
  });

  test('a quantity keeps up to three decimals; one with more is refused on its field and the line keeps its quantity', () => {
    commerce();
    const d = doc('facture', 'c1', [{ q: 1, pu: 13.34 }]);
    for (const q of [1.235, 2, 1250.5, 0.001]) {
      modifierLigne(d, 0, 'q', q);
      assert.equal(d.lignes[0].q, q);
    }
    for (const q of [1.2345, 0.0001, 2.0005]) {
      assert.throws(() => modifierLigne(d, 0, 'q', q), { message: QTE_DECIMALES, champ: 'q' }, String(q));
      assert.equal(d.lignes[0].q, 0.001, String(q));
    }
    assert.equal(QTE_DECIMALES, 'Quantité invalide : trois décimales au plus.');
  });

  test('a locked document keeps all but its due date and notes; a quote is never locked', () => {
    commerce();
    const d = doc('facture', 'c1', [{ pu: 100 }]);
    valider(d);
    assert.equal(estVerrouille(d), true);
    for (const f of [() => modifierDoc(d, 'tiers', 'c2'), () => modifierDoc(d, 'remise', 5), () => ajouterLigne(d), () => modifierLigne(d, 0, 'pu', 1), () => supprimerDoc(d)]) {
      assert.throws(f, { message: /Document validé/ });
    }
    modifierDoc(d, 'ech', '2026-12-31');
    modifierDoc(d, 'notes', 'Relancé par téléphone');
    const devis = doc('devis', 'c1', [{ pu: 10 }]);
    valider(devis);
    assert.equal(devis.num, 'DV-2026-0001');
    modifierDoc(devis, 'remise', 5);
    supprimerDoc(devis);
    assert.deepEqual(D().docs.map((x) => x.num), ['FA-2026-0001']);
  });
});

describe('transformations and the stock they move', () => {
  const biens = [{ art: 'b1', q: 2, pu: 150 }];
  const valide = (d, champs = {}) => { Object.assign(d, { date: '2026-03-10', ...champs }); valider(d); return d; };

  test('turning a quote or an order accepts or confirms it; each press makes a new successor', () => {
    commerce();
    const devis = doc('devis', 'c1', biens, { remise: 5, sec: 'sec1', notes: 'Livraison', ref: 'X' });
    const commande = transformer(devis, 'commande');
    assert.equal(devis.etat, 'Accepté');
    assert.deepEqual([commande.tiers, commande.remise, commande.sec, commande.notes, commande.ref, commande.orig, commande.lignes],
      ['c1', 5, 'sec1', 'Livraison', '', devis.id, devis.lignes]);
    assert.notEqual(commande.lignes[0], devis.lignes[0]);
    transformer(commande, 'bl');
    transformer(commande, 'bl');
    assert.equal(commande.etat, 'Confirmée');
    assert.equal(D().docs.filter((x) => x.orig === commande.id).length, 2);
    const bcf = doc('bcf', 'f1', biens);
    transformer(bcf, 'br');
    assert.equal(bcf.etat, 'Brouillon', 'a supplier order keeps its state');
    assert.throws(() => transformer(bcf, 'facture'), { message: 'Ce document ne se transforme pas en ce type.' });
  });

  test('the goods move once along a chain, decided when each successor is created', () => {
    const stockDe = () => D().articles.find((a) => a.id === 'b1').stock;
    const cases = [
      ['order → delivery note (validated) → invoice', () => {
        const cc = doc('commande', 'c1', biens);
        const bl = valide(transformer(cc, 'bl'));
        const fa = valide(transformer(bl, 'facture'));
        return [[bl, 1], [fa, 0]];
      }, 8],
      ['supplier order → receipt note (validated) → supplier invoice', () => {
        const cf = doc('bcf', 'f1', [{ art: 'b1', q: 2, pu: 100 }]);
        const br = valide(transformer(cf, 'br'));
        const ff = valide(transformer(br, 'factf'), { ref: 'R1', recup: 100 });
        return [[br, 1], [ff, 0]];
      }, 12],
      ['quote → order → invoice', () => {
        const cc = transformer(doc('devis', 'c1', biens), 'commande');
        return [[valide(transformer(cc, 'facture')), 1]];
      }, 8],
      ['invoice with goods → credit note', () => {
        const fa = valide(doc('facture', 'c1', biens));
        return [[fa, 1], [valide(transformer(fa, 'avoir')), 0]];
      }, 8],
      ['invoice made from a validated delivery note → credit note', () => {
        const bl = valide(doc('bl', 'c1', biens));
        const fa = valide(transformer(bl, 'facture'));
        return [[bl, 1], [fa, 0], [valide(transformer(fa, 'avoir')), 0]];
      }, 8],
      ['credit note without base', () => [[valide(doc('avoir', 'c1', biens)), 1]], 12],
      ['delivery note still a draft → invoice, then the delivery note validated', () => {
        const bl = doc('bl', 'c1', biens);
        const fa = transformer(bl, 'facture');
        valide(bl);
        valide(fa);
        return [[bl, 1], [fa, 1]];
      }, 6],
    ];
    for (const [chaine, faire, stock] of cases) {
      commerce();
      for (const [d, bouge] of faire()) {
        assert.equal(mvts(d).length, bouge, `${chaine}: ${d.type}`);
        assert.equal(Boolean(d.noStock), !bouge, `${chaine}: ${d.type} noStock`);
      }
      assert.equal(stockDe(), stock, chaine);
    }
  });

  test('deleting: a validated quote may go, a draft goes, links to it dangle', () => {
    commerce();
    const devis = doc('devis', 'c1', biens);
    const fa = transformer(devis, 'facture');
    supprimerDoc(devis);
    assert.equal(fa.orig, devis.id);
    assert.deepEqual(D().docs, [fa]);
  });
});

describe('posting', () => {
  test('sales: the rounding difference goes to the first account in account order', () => {
    commerce();
    const livres = suivreLivres();
    const d = doc('facture', 'c1', [{ q: 1, pu: 10.05 }, { art: 'b1', q: 1, pu: 10.05 }], { remise: 10 });
    assert.equal(valider(d), 'Facture validé(e) : FA-2026-0001');
    livres.verifier();
    const e = ecriture(d);
    assert.deepEqual([e.j, e.date, e.num, e.lib, e.piece], ['VT', '2026-03-10', 'VT-2026-0001', 'Facture FA-2026-0001 Atlas Conseil', 'FA-2026-0001']);
    assert.deepEqual(lignes(e), [
      ['3421', 21.71, 0, 'Atlas Conseil'], ['7111', 0, 9.04, e.lib], ['7124', 0, 9.05, e.lib], ['4455', 0, 3.62, 'TVA facturée 20%'],
    ]);
  });

  test('a credit note reverses the sides; accounts of their own and odd account texts keep their order', () => {
    commerce();
    const d = doc('avoir', 'c2', [{ cpt: 'X9', pu: 10 }, { art: 'b2', pu: 35 }, { cpt: '7127', pu: 5 }, { cpt: '06', pu: 1 }], { sec: 'sec1' });
    valider(d);
    assert.deepEqual(ecriture(d).lignes.map((l) => [l.c, l.d, l.cr, l.sec]), [
      ['34210002', 0, 61.2, ''], ['7127', 5, 0, 'sec1'], ['71271', 35, 0, 'sec1'], ['X9', 10, 0, 'sec1'], ['06', 1, 0, 'sec1'], ['4455', 10.2, 0, ''],
    ]);
    assert.equal(ecriture(d).lib, 'Avoir AV-2026-0001 Rif Études');
  });

  test('a purchase with half its VAT recoverable spreads the rest over the expense accounts by weight', () => {
    commerce();
    const livres = suivreLivres();
    const d = doc('factf', 'f1', [
      { cpt: '2355', pu: 500, tva: 20 }, { cpt: '6133', pu: 100, tva: 20 }, { cpt: '6125', pu: 33.33, tva: 10 }, { cpt: '6147', pu: 5, tva: 0 },
    ], { recup: 50, motifTVA: 'Exonéré', ref: 'FF-778' });
    const t = totaux(d);
    assert.deepEqual([t.ht, t.tva, t.ttc], [638.33, 123.33, 761.66]);
    assert.deepEqual(tvaAchat(d), { immo: 50, charges: 11.67, total: 61.67, exclue: 61.66 });
    valider(d);
    livres.verifier();
    const e = ecriture(d);
    assert.deepEqual([e.j, e.lib, e.piece], ['HA', 'Facture fourn. FF-778 Sahara Fournitures', 'FF-778']);
    assert.deepEqual(e.lignes.map((l) => [l.c, l.d, l.cr]), [
      ['4411', 0, 761.66], ['2355', 549.99, 0], ['6125', 35, 0], ['6133', 110, 0], ['6147', 5, 0], ['34551', 50, 0], ['34552', 11.67, 0],
    ]);
  });

  test('no VAT recoverable: all of it goes into the expense accounts; a supplier without account posts on 4411', () => {
    commerce();
    const d = doc('factf', 'f2', [{ cpt: '6133', pu: 100, tva: 20 }, { q: 2, pu: 50, tva: 10 }], { recup: 0 });
    valider(d);
    const e = ecriture(d);
    assert.deepEqual(e.lignes.map((l) => [l.c, l.d, l.cr]), [['4411', 0, 230], ['6126', 110, 0], ['6133', 120, 0]]);
    assert.equal(e.lib, `Facture fourn. ${d.num} Souss Matériaux`);
  });

  test('a supplier credit note reverses the sides', () => {
    commerce();
    const d = doc('avoirf', 'f1', [{ cpt: '6133', pu: 100 }]);
    d.recup = 100;
    valider(d);
    assert.deepEqual(ecriture(d).lignes.map((l) => [l.c, l.d, l.cr]), [['4411', 120, 0], ['6133', 0, 100], ['34552', 0, 20]]);
  });

  test('the account of a line: its own, the article\'s, else by the article\'s type and the side', () => {
    commerce();
    const cases = [
      [{ cpt: '6180', art: 'b1' }, '6180', '6180'], [{ cpt: '  ', art: 'b1' }, '  ', '  '], [{ art: 'b2' }, '71271', '3111'],
      [{ art: 'b1' }, '7111', '6111'], [{ art: 's1' }, '7124', '6126'], [{ art: '' }, '7124', '6126'], [{ art: 'gone' }, '7124', '6126'],
    ];
    for (const [l, v, a] of cases) assert.deepEqual([compteLigne(l, 'V'), compteLigne(l, 'A')], [v, a], JSON.stringify(l));
  });
});

describe('validation', () => {
  test('the VAT questions come first, then the checks in their order, each with its message', () => {
    const cases = [
      ['recoverable VAT not given', (d) => Object.assign(d, { type: 'factf', tiers: 'f1' }), 'Renseignez le pourcentage de TVA récupérable.'],
      ['a 0 % line without ground', (d) => Object.assign(d, { tiers: '', lignes: [{ ...d.lignes[0], tva: 0 }] }), 'Motif fiscal requis pour les lignes sans TVA.'],
      ['invalid date', (d) => Object.assign(d, { date: '2026-02-30' }), DATE_INVALIDE],
      ['closed period', (d) => { SOC().cloture = '2026-12-31'; }, CLOTURE_2026],
      ['already validated', (d) => Object.assign(d, { etat: 'Validé' }), 'Document déjà validé.'],
      ['no third party', (d) => Object.assign(d, { tiers: 'f1-disparu' }), 'Tiers obligatoire.'],
      ['zero quantity', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], q: 0 }] }), 'Quantité, prix ou remise invalide.'],
      ['a quantity of four decimals', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], q: 1.2345 }] }), 'Quantité, prix ou remise invalide.'],
      ['negative price', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], pu: -1 }] }), 'Quantité, prix ou remise invalide.'],
      ['line discount above 100', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], rem: 101 }] }), 'Quantité, prix ou remise invalide.'],
      ['document discount below 0', (d) => Object.assign(d, { remise: -1 }), 'Quantité, prix ou remise invalide.'],
      ['non-recoverable VAT on goods', (d) => Object.assign(d, { type: 'factf', tiers: 'f1', recup: 80, lignes: [{ art: 'b1', q: 1, pu: 10, tva: 20 }] }),
        'TVA non récupérable sur stock à intégrer au coût. Traitement spécifique requis avant validation.'],
      ['recoverable VAT above 100', (d) => Object.assign(d, { type: 'avoirf', tiers: 'f1', recup: 120 }), 'TVA récupérable entre 0 et 100 %.'],
      ['nothing to pay', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], pu: 0 }] }), 'Montant TTC nul ou négatif.'],
      ['no line on a delivery note', (d) => Object.assign(d, { type: 'bl', lignes: [] }), 'Ajoutez au moins une ligne.'],
      ['no client on a quote', (d) => Object.assign(d, { type: 'devis', tiers: '' }), 'Choisissez un client.'],
      ['no supplier on a supplier order', (d) => Object.assign(d, { type: 'bcf', tiers: '' }), 'Choisissez un fournisseur.'],
      ['a line account of blanks', (d) => Object.assign(d, { lignes: [{ ...d.lignes[0], cpt: '   ' }] }), 'Compte obligatoire.'],
    ];
    for (const [cas, abimer, message] of cases) {
      commerce();
      const d = doc('facture', 'c1', [{ q: 1, pu: 100, tva: 20 }]);
      abimer(d);
      save();
      const num = d.num;
      refuse(() => toutOuRien(() => valider(d)), message, cas);
      assert.equal(d.num, num, `${cas}: the draft keeps its number`);
    }
  });

  test('a refused validation consumes no number, even outside the all-or-nothing wrapper', () => {
    commerce();
    const d = doc('facture', 'c1', [{ q: 1, pu: 100, cpt: '   ' }]);
    const avant = societe();
    assert.throws(() => validerDoc(d), { message: 'Compte obligatoire.' });
    assert.equal(societe(), avant);
    d.lignes[0].cpt = '';
    valider(d);
    assert.equal(d.num, 'FA-2026-0001');
  });

  test('numbers follow the order of validation within a type and year, whatever the dates', () => {
    commerce();
    const tard = doc('facture', 'c1', [{ pu: 10 }], { date: '2026-09-01' });
    const tot = doc('facture', 'c1', [{ pu: 10 }], { date: '2026-02-01' });
    const suivante = doc('facture', 'c1', [{ pu: 10 }], { date: '2027-01-05' });
    const devis = doc('devis', 'c1', [{ pu: 10 }]);
    for (const d of [tard, tot, suivante, devis]) valider(d);
    assert.deepEqual([tard.num, tot.num, suivante.num, devis.num], ['FA-2026-0001', 'FA-2026-0002', 'FA-2027-0001', 'DV-2026-0001']);
    assert.deepEqual(D().seq.facture2026, 2);
  });

  test('a supplier reference is used once per supplier and year', () => {
    commerce();
    const ff = (ref, tiers = 'f1', date = '2026-03-10', type = 'factf') => doc(type, tiers, [{ cpt: '6133', pu: 100 }], { ref, date, recup: 100 });
    valider(ff('f-12 '));
    assert.throws(() => valider(ff('F-12')), { message: 'Référence fournisseur déjà comptabilisée pour cet exercice.' });
    valider(ff('F-12', 'f1', '2027-01-10'));
    valider(ff('F-12', 'f2'));
    valider(ff('f-12', 'f1', '2026-04-01', 'avoirf'));
    valider(ff(''));
    valider(ff(''));
  });

  test('non-recoverable VAT is refused on goods only', () => {
    commerce();
    const services = doc('factf', 'f1', [{ art: 's1', pu: 100 }, { pu: 50 }], { recup: 80, ref: 'A' });
    valider(services);
    assert.deepEqual(tvaAchat(services), { immo: 0, charges: 24, total: 24, exclue: 6 });
  });

  test('a 0 % line needs a VAT ground before anything else is checked', () => {
    commerce();
    const d = doc('facture', '', [{ pu: 100, tva: 0 }]);
    assert.throws(() => valider(d), { message: 'Motif fiscal requis pour les lignes sans TVA.' });
    modifierDoc(d, 'motifTVA', '  ');
    assert.throws(() => valider(d), { message: 'Motif fiscal requis pour les lignes sans TVA.' });
    modifierDoc(d, 'motifTVA', 'Exportation');
    assert.throws(() => valider(d), { message: 'Tiers obligatoire.' });
  });
});

describe('weighted average cost', () => {
  const recevoir = (type, lignes, remise = 0) => {
    const d = doc(type, 'f1', lignes, { remise, recup: 100, ref: String(Math.random()) });
    valider(d);
    return D().articles.find((a) => a.id === 'b1');
  };

  test('receipts and supplier invoices average the cost, net of both discounts', () => {
    const cases = [
      ['invoice, line discount', 10, 100, [{ art: 'b1', q: 5, pu: 130, rem: 10 }], 0, 105.67, 15],
      ['and a document discount', 10, 100, [{ art: 'b1', q: 5, pu: 130, rem: 10 }], 2, 104.89, 15],
      ['a negative stock counts as none', -3, 100, [{ art: 'b1', q: 5, pu: 120 }], 0, 120, 2],
      ['two lines, one after the other', 0, 100, [{ art: 'b1', q: 1, pu: 200 }, { art: 'b1', q: 1, pu: 100 }], 0, 150, 2],
    ];
    for (const [cas, stock, pa, lignes, remise, attendu, apres] of cases) {
      for (const type of ['factf', 'br']) {
        commerce();
        Object.assign(D().articles[0], { stock, pa });
        const a = recevoir(type, lignes, remise);
        assert.deepEqual([a.pa, a.stock], [attendu, apres], `${cas} (${type})`);
      }
    }
  });

  test('outgoing goods and customer returns keep the cost; services never move', () => {
    commerce();
    const fa = doc('facture', 'c1', [{ art: 'b1', q: 4, pu: 150 }, { art: 's1', q: 2, pu: 300 }]);
    valider(fa);
    const av = doc('avoir', 'c1', [{ art: 'b1', q: 1, pu: 999 }]);
    valider(av);
    const a = D().articles.find((x) => x.id === 'b1');
    assert.deepEqual([a.pa, a.stock], [100, 7]);
    assert.deepEqual(mvts(fa), [['b1', -4, `Facture ${fa.num}`]]);
    assert.deepEqual(mvts(av), [['b1', 1, `Avoir client ${av.num}`]]);
    assert.equal(D().mvts.at(-1).date, '2026-03-10');
  });

  test('a quantity of three decimals moves the stock by itself, to the thousandth', () => {
    commerce();
    for (let i = 0; i < 4; i++) valider(doc('facture', 'c1', [{ art: 'b1', q: 1.235, pu: 13.34 }]));
    const a = D().articles.find((x) => x.id === 'b1');
    assert.equal(a.stock, 5.06);
    assert.deepEqual(D().mvts.map((m) => m.q), [-1.235, -1.235, -1.235, -1.235]);
  });
});
