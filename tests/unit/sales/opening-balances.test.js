import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { resteDoc, statutPaie } from '../../../page/sales/documents.js';
import { transformer } from '../../../page/sales/lifecycle.js';
import {
  soldesOuverture, ajouterCompte, modifierCompte, ajouterFacture, modifierFacture, retirerFacture, comptabiliserOuverture,
  totauxOuverture, srcOuverture, reportesDe, desequilibre, dejaReglee, dejaReprise, factureFigee, CLOTURE_FAITE,
} from '../../../page/sales/opening-balances.js';
import { aRelancer } from '../../../page/sales/reminders.js';
import { soldes } from '../../../page/sales/tiers.js';
import { tvaPeriode } from '../../../page/tax/vat.js';
import { tableauDeBord } from '../../../page/overview/dashboard.js';
import { rapport } from '../../../page/overview/reports.js';
import { anomalies } from '../../../page/accounting/controls.js';
import { lettrage } from '../../../page/accounting/lettering.js';
import { balance } from '../../../page/accounting/ledgers.js';
import { post } from '../../../page/accounting/posting.js';
import { cloturer, OUVERTURE_SAISIE } from '../../../page/overview/closing.js';
import { commerce, valide, payer, entreeDe } from '../helpers/commerce.js';
import { suivreLivres, refuse } from '../helpers/books.js';

const Y = 2026;

// The accounts and open invoices of a company that kept its books elsewhere until 2025: the bank
// and the stock against the capital, two clients (one with an account of its own) and a supplier.
const COMPTES = [['5141', 10000, 0], ['3111', 2000, 0], ['1111', 0, 11000]];
const FACTURES = [
  ['V', 'c1', 'FA-2025-0041', '2025-11-15', '2025-12-15', 1200],
  ['V', 'c2', 'FA-2025-0042', '2025-12-20', '', 600],
  ['A', 'f1', 'F-889', '2025-12-01', '2026-01-31', 2800],
];

function saisir(comptes = COMPTES, factures = FACTURES) {
  for (const [c, d, cr] of comptes) {
    ajouterCompte(Y);
    const i = soldesOuverture(Y).comptes.length - 1;
    modifierCompte(Y, i, 'c', c);
    modifierCompte(Y, i, 'd', d);
    modifierCompte(Y, i, 'cr', cr);
  }
  for (const [cote, tiers, num, date, ech, m] of factures) {
    ajouterFacture(Y, cote);
    const { id } = soldesOuverture(Y).factures.at(-1);
    Object.entries({ tiers, num, date, ech, m }).forEach(([k, v]) => modifierFacture(Y, id, k, v));
  }
  save();
}

const ouverture = () => entreeDe(srcOuverture(Y));
const lignes = (e) => e.lignes.map((l) => [l.c, l.d, l.cr]);
const facture = (num) => D().docs.find((d) => d.num === num);

describe('the opening entry', () => {
  test('balances that balance make one entry on AN, the invoices on their third parties\' accounts, each a document brought forward', () => {
    commerce();
    const livres = suivreLivres();
    saisir();
    assert.deepEqual(totauxOuverture(Y), { d: 13800, cr: 13800, ecart: 0, clients: 1800, fournisseurs: 2800 });
    assert.equal(comptabiliserOuverture(Y), 3);
    livres.verifier();
    const e = ouverture();
    assert.deepEqual([e.j, e.date, e.num, e.piece], ['AN', '2026-01-01', 'AN-2026-0001', 'AN-2026']);
    assert.deepEqual(lignes(e), [
      ['5141', 10000, 0], ['3111', 2000, 0], ['1111', 0, 11000], ['3421', 1200, 0], ['34210002', 600, 0], ['4411', 0, 2800],
    ]);
    const docs = reportesDe(Y);
    assert.deepEqual(docs.map((d) => [d.type, d.num, d.tiers, d.etat, resteDoc(d), d.reporte]), [
      ['facture', 'FA-2025-0041', 'c1', 'Validé', 1200, 2026], ['facture', 'FA-2025-0042', 'c2', 'Validé', 600, 2026],
      ['factf', 'F-889', 'f1', 'Validé', 2800, 2026],
    ]);
    assert.deepEqual(e.lignes.slice(3).map((l) => l.docId), docs.map((d) => d.id), 'each invoice line names its document');
    // An empty due date follows the client's term; the supplier's reference is its number.
    assert.deepEqual([facture('FA-2025-0042').ech, facture('F-889').ref], ['2026-01-19', 'F-889']);
    assert.deepEqual(anomalies(), []);
  });

  test('what cannot be an opening balance is refused with its reason, and nothing changes', () => {
    const cas = [
      ['unbalanced by a centime, the gap shown', [['5141', 10000, 0], ['3111', 2000, 0], ['1111', 0, 10999.99]], FACTURES, desequilibre(0.01)],
      ['credits above debits', [['5141', 10000, 0], ['1111', 0, 12000]], [], desequilibre(-2000)],
      ['an account of the income statement', [['6111', 500, 0], ['1111', 0, 500]], [], "Compte 6111 : seuls les comptes des classes 1 à 5 ont un solde d'ouverture."],
      ['an account outside the chart', [['5149', 500, 0], ['1111', 0, 500]], [], 'Compte inconnu : 5149. Ajoutez-le au plan comptable.'],
      ['the clients\' control account typed', [['3421', 500, 0], ['1111', 0, 500]], [],
        'Compte 3421 : le solde des clients et des fournisseurs vient de leurs factures ouvertes, saisies une à une.'],
      ['both columns', [['5141', 500, 500]], [], 'Compte 5141 : un solde au débit ou au crédit, pas les deux.'],
      ['an account twice', [['5141', 500, 0], ['5141', 0, 500]], [], 'Compte 5141 saisi deux fois.'],
      ['an invoice of the year', [['1111', 0, 100]], [['V', 'c1', 'FA-1', '2026-01-01', '', 100]], "La facture FA-1 doit dater d'avant le 01/01/2026."],
      ['a supplier as client', [['1111', 0, 100]], [['V', 'f1', 'FA-1', '2025-12-01', '', 100]], 'Choisissez le client de la facture FA-1.'],
      ['one number twice on a side', [['1111', 0, 200]], [['V', 'c1', 'FA-1', '2025-12-01', '', 100], ['V', 'c2', 'fa-1', '2025-12-02', '', 100]],
        'Numéro déjà utilisé : fa-1.'],
      ['an invoice without its number', [['1111', 0, 100]], [['V', 'c1', '', '2025-12-01', '', 100]], 'Numéro obligatoire pour chaque facture client ouverte.'],
    ];
    for (const [quoi, comptes, factures, message] of cas) {
      commerce();
      saisir(comptes, factures);
      refuse(() => toutOuRien(() => comptabiliserOuverture(Y)), message, quoi);
    }
  });

  test('an amount that cannot be read, or is negative, is refused on its field as it is typed', () => {
    commerce();
    ajouterCompte(Y);
    for (const v of [NaN, -5, 12.345]) assert.throws(() => modifierCompte(Y, 0, 'd', v), { champ: 'd' });
    assert.deepEqual(soldesOuverture(Y).comptes, [{ c: '', d: 0, cr: 0 }]);
  });

  test('after the closing of the previous year here, the opening comes from the closing', () => {
    commerce();
    saisir();
    SOC().cloture = '2025-12-31';
    refuse(() => comptabiliserOuverture(Y), CLOTURE_FAITE(Y));
  });

  test('once typed and posted, a closing of the previous year that would carry balances forward again is refused', () => {
    commerce();
    saisir();
    comptabiliserOuverture(Y);
    post('OD', `${Y - 1}-06-30`, 'Apport', 'A1', [{ c: '5141', d: 500 }, { c: '1111', cr: 500 }]);
    save();
    refuse(() => toutOuRien(() => cloturer(Y - 1)), OUVERTURE_SAISIE(Y));
  });
});

describe('posting again', () => {
  test('replaces the entry and rewrites the unpaid invoices in place; a paid one stays as it is', () => {
    commerce();
    saisir();
    comptabiliserOuverture(Y);
    const [f41, f42] = reportesDe(Y);
    payer(f41, 200, '2026-02-10');
    const ligne42 = soldesOuverture(Y).factures[1];
    modifierFacture(Y, ligne42.id, 'm', 650);
    modifierCompte(Y, 2, 'cr', 11050);
    const paye = soldesOuverture(Y).factures[0];
    modifierFacture(Y, paye.id, 'ech', '2026-01-31');
    comptabiliserOuverture(Y);
    assert.equal(D().ecr.filter((e) => e.src === srcOuverture(Y)).length, 1);
    assert.equal(ouverture().num, 'AN-2026-0002');
    assert.deepEqual(reportesDe(Y).map((d) => [d.id, resteDoc(d)]), [[f41.id, 1000], [f42.id, 650], [reportesDe(Y)[2].id, 2800]]);
    assert.equal(f41.ech, '2026-01-31', 'the due date of a paid invoice still follows');
    assert.deepEqual(anomalies(), []);
  });

  test('a brought-forward invoice with a payment can be neither changed nor removed', () => {
    commerce();
    saisir();
    comptabiliserOuverture(Y);
    const [f41] = reportesDe(Y);
    payer(f41, 200, '2026-02-10');
    const ligne = soldesOuverture(Y).factures[0];
    assert.throws(() => modifierFacture(Y, ligne.id, 'm', 1300), { message: dejaReglee('FA-2025-0041') });
    assert.throws(() => retirerFacture(Y, ligne.id), { message: dejaReglee('FA-2025-0041') });
    // Even a draft changed behind the view's back is refused when posted.
    soldesOuverture(Y).factures = soldesOuverture(Y).factures.slice(1);
    save();
    refuse(() => toutOuRien(() => comptabiliserOuverture(Y)), dejaReglee('FA-2025-0041'));
  });

  test('nor can one that a credit note was made from, which would lose its origin', () => {
    commerce();
    saisir();
    comptabiliserOuverture(Y);
    const [f41] = reportesDe(Y);
    transformer(f41, 'avoir');
    save();
    const ligne = soldesOuverture(Y).factures[0];
    assert.equal(factureFigee(ligne), 'avoir émis');
    assert.throws(() => retirerFacture(Y, ligne.id), { message: dejaReprise('FA-2025-0041') });
    soldesOuverture(Y).factures = soldesOuverture(Y).factures.slice(1);
    save();
    refuse(() => toutOuRien(() => comptabiliserOuverture(Y)), dejaReprise('FA-2025-0041'));
  });
});

describe('invoices brought forward', () => {
  test('count in what is due, the aged balance and the reminders, never in the year\'s sales, VAT or reports', () => {
    commerce();
    SOC().regime = 'encaissement';
    saisir();
    comptabiliserOuverture(Y);
    const vente = valide('facture', 'c1', 2400, '2026-01-20');
    const [f41] = reportesDe(Y);
    payer(f41, 1200, '2026-01-25');
    payer(vente, 2400, '2026-01-26');
    const tva = tvaPeriode('2026-01-01', '2026-01-31');
    assert.deepEqual([tva.tc, tva.lignes.map((l) => l.doc.num)], [400, [vente.num]]);
    const t = tableauDeBord('2026-01-31');
    assert.deepEqual([t.ca, t.aEncaisser, t.aPayer, t.mois.at(-2).m], [2000, 600, 2800, 0]);
    assert.deepEqual(rapport(2025).mois, [], 'the previous year has no sales of these books');
    assert.deepEqual(aRelancer('2026-01-31').map((x) => [x.d.num, x.reste, x.retard]), [['FA-2025-0042', 600, 12]]);
    assert.equal(soldes()('c2').solde, 600);
    assert.equal(statutPaie(f41), 'Payée');
    assert.deepEqual(anomalies(), []);
  });

  test('their payments are lettered with their line of the opening entry', () => {
    commerce();
    saisir();
    comptabiliserOuverture(Y);
    const [f41, f42, f889] = reportesDe(Y);
    const p41 = payer(f41, 1200, '2026-02-01');
    payer(f42, 100, '2026-02-01');
    const p889 = payer(f889, 2800, '2026-02-02');
    const lettres = lettrage();
    const lettre = (e, i) => lettres.get(`${e.id}:${i}`) ?? '';
    const e = ouverture();
    assert.deepEqual(e.lignes.map((_, i) => lettre(e, i)), ['', '', '', 'A', '', 'B']);
    assert.equal(lettre(entreeDe(`pay:${p41.id}`), 1), 'A');
    assert.equal(lettre(entreeDe(`pay:${p889.id}`), 0), 'B');
    assert.deepEqual(balance('2026-01-01', '2026-12-31').filter((r) => ['3421', '34210002', '4411'].includes(r.c)).map((r) => [r.c, r.s]),
      [['3421', 0], ['34210002', 500], ['4411', 0]]);
  });
});
