import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { S, D, SOC, save, useStorage, load } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { MONTANT_INVALIDE } from '../../../page/frame/values.js';
import { tvaPeriode } from '../../../page/tax/vat.js';
import { post, DATE_INVALIDE } from '../../../page/accounting/posting.js';
import { MONTANT_A_SAISIR } from '../../../page/treasury/banks.js';
import {
  CATF, compteCategorie, categorieDeductible, tvaDeduite, enregistrerFrais, comptaFrais, validerFrais, rembourserFrais, supprimerFrais,
  CHOISIR_SALARIE, TVA_HORS_MONTANT, NOTE_FIGEE,
} from '../../../page/assets/expenses.js';
import { startEmpty, memoryStorage } from '../helpers/memory-storage.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';
import { CLOTURE_2026, DEPOINTEZ, anneeImpossible } from '../helpers/messages.js';

const SAL = { id: 's1', nom: 'Amina Berrada' };
const claim = (c = {}) => ({
  id: 'n1', date: '2026-03-12', sid: 's1', cat: 'Repas', cpt: '6143', des: 'Déjeuner client', ttc: 660, tva: 60, justif: '', etat: 'Brouillon', ...c,
});
const form = (c = {}) => ({ date: '2026-03-12', sid: 's1', cat: 'Repas', des: 'Déjeuner client', ttc: 660, tva: 60, ...c });
const lines = (e) => e.lignes.map((l) => [l.c, l.d, l.cr, l.l]);
const entries = (src) => D().ecr.filter((e) => e.src === src);
const caisse = () => D().banques.find((b) => b.c === '5161');
const banque = () => D().banques.find((b) => b.c === '5141');

// A company with one employee and the claims given; the books are checked after every change.
const company = (...frais) => societe2026({ donnees: { sal: [SAL], frais } });

describe('the claim record', () => {
  test('each category has its expense account, in order; an unknown label takes the first one', () => {
    assert.deepEqual(CATF.map((x) => [x.l, x.c]), [
      ['Déplacements, missions', '6143'], ['Repas', '6143'], ['Carburant', '6125'], ['Transport (taxi, train)', '6142'],
      ['Télécom', '6145'], ['Fournitures', '6122'], ['Autre', '6180'],
    ]);
    assert.deepEqual(['Télécom', 'Inconnue', ''].map(compteCategorie), ['6145', '6143', '6143']);
  });

  test('a new claim is appended as a draft with its category\'s account; an edit keeps the receipt unless another is given', () => {
    company();
    const n = enregistrerFrais(null, form({ cat: 'Carburant', des: '  Plein  ' }), 'ticket.pdf');
    assert.deepEqual({ ...n, id: typeof n.id }, {
      id: 'string', date: '2026-03-12', sid: 's1', cat: 'Carburant', cpt: '6125', des: 'Plein', ttc: 660, tva: 60, justif: 'ticket.pdf', etat: 'Brouillon',
    });
    enregistrerFrais(n, form({ cat: 'Autre', ttc: 700 }));
    assert.deepEqual([n.cat, n.cpt, n.ttc, n.justif, D().frais.length], ['Autre', '6180', 700, 'ticket.pdf', 1]);
    enregistrerFrais(n, form(), 'photo.jpg');
    assert.equal(n.justif, 'photo.jpg');
    assert.deepEqual(D().ecr, [], 'saving never posts');
  });

  test('an employee, an amount above 0, a VAT between 0 and the amount and a real date are required', () => {
    company(claim());
    const cases = [
      [{ sid: '' }, CHOISIR_SALARIE], [{ sid: '', ttc: 0 }, CHOISIR_SALARIE],
      [{ ttc: 0 }, MONTANT_A_SAISIR], [{ ttc: -10 }, MONTANT_A_SAISIR], [{ ttc: 0.004 }, MONTANT_A_SAISIR],
      [{ ttc: 10.005 }, MONTANT_INVALIDE], [{ tva: -1 }, MONTANT_INVALIDE], [{ tva: 1.234 }, MONTANT_INVALIDE],
      [{ tva: 660.01 }, TVA_HORS_MONTANT], [{ ttc: 50, tva: 60 }, TVA_HORS_MONTANT],
      [{ date: '' }, DATE_INVALIDE], [{ date: '2026-02-30' }, DATE_INVALIDE], [{ date: '0026-03-12' }, anneeImpossible('0026')],
      [{ date: '2032-01-01' }, anneeImpossible('2032')],
    ];
    for (const [faux, message] of cases) {
      refuse(() => enregistrerFrais(null, form(faux)), message, `new ${JSON.stringify(faux)}`);
      refuse(() => toutOuRien(() => enregistrerFrais('n1', form(faux))), message, `edit ${JSON.stringify(faux)}`);
    }
    assert.equal(enregistrerFrais('n1', form({ tva: 660 })).tva, 660, 'a VAT equal to the amount is accepted');
    // A claim an earlier release stored dated 0026 keeps its date through an edit of another field.
    D().frais[0].date = '0026-03-12';
    assert.equal(enregistrerFrais('n1', form({ date: '0026-03-12', des: 'Dîner client' })).des, 'Dîner client');
  });
});

describe('validation and reimbursement', () => {
  test('a claim of 660 with 60 of VAT posts 600 on its account, 60 on 34552 and 660 owed on 4433; without VAT, two lines', () => {
    const livres = company(claim({ cat: 'Fournitures', cpt: '6122' }), claim({ id: 'n2', cat: 'Télécom', cpt: '6145', des: 'Recharge', ttc: 99.9, tva: 0 }),
      claim({ id: 'n3', cpt: '' }));
    validerFrais('n1');
    const [e] = entries('frais:n1');
    const lib = 'Note de frais Amina Berrada : Déjeuner client';
    assert.deepEqual([e.j, e.date, e.lib, e.piece], ['OD', '2026-03-12', lib, 'NF']);
    assert.deepEqual(lines(e), [['6122', 600, 0, lib], ['34552', 60, 0, lib], ['4433', 0, 660, 'Frais à rembourser']]);
    assert.equal(D().frais[0].etat, 'Validée');
    validerFrais('n2');
    assert.deepEqual(lines(entries('frais:n2')[0]).map((l) => l.slice(0, 3)), [['6145', 99.9, 0], ['4433', 0, 99.9]]);
    // Posted again, the entry is replaced; an employee gone leaves the name empty; no account is 6143.
    D().sal = [];
    comptaFrais('n3');
    comptaFrais('n3');
    assert.deepEqual(entries('frais:n3').map((x) => [x.lib, x.lignes[0].c]), [['Note de frais  : Déjeuner client', '6143']]);
    livres.verifier();
    save();
    refuse(() => toutOuRien(() => validerFrais('n1')), 'Note déjà validée.');
  });

  test('mission and meal costs post their whole amount to the charge; the other categories deduct their VAT', () => {
    const cases = [
      ['Déplacements, missions', false], ['Repas', false], ['Carburant', true], ['Transport (taxi, train)', true],
      ['Télécom', true], ['Fournitures', true], ['Autre', true],
    ];
    assert.deepEqual(CATF.map((x) => x.l), cases.map(([cat]) => cat), 'every category is in the table');
    for (const [cat, deductible] of cases) {
      const cpt = compteCategorie(cat);
      const livres = company(claim({ cat, cpt }));
      assert.equal(categorieDeductible(cat), deductible, cat);
      validerFrais('n1');
      assert.deepEqual(lines(entries('frais:n1')[0]).map((l) => l.slice(0, 3)),
        deductible ? [[cpt, 600, 0], ['34552', 60, 0], ['4433', 0, 660]] : [[cpt, 660, 0], ['4433', 0, 660]], cat);
      assert.equal(tvaPeriode('2026-03-01', '2026-03-31').ded.charges, deductible ? 60 : 0, cat);
      assert.equal(D().frais[0].tva, 60, `${cat}: the claim keeps the VAT of its receipt`);
      livres.verifier();
    }
  });

  test('a meal claim posted when its VAT was deducted keeps its entry and its deduction until it is posted again', () => {
    const livres = company(claim({ etat: 'Validée' }));
    post('OD', '2026-03-12', 'Note de frais Amina Berrada : Déjeuner client', 'NF',
      [{ c: '6143', d: 600 }, { c: '34552', d: 60 }, { c: '4433', cr: 660 }], 'frais:n1');
    assert.deepEqual([tvaDeduite(D().frais[0]), tvaPeriode('2026-03-01', '2026-03-31').ded.charges], [60, 60]);
    comptaFrais('n1');
    assert.deepEqual(lines(entries('frais:n1')[0]).map((l) => l.slice(0, 3)), [['6143', 660, 0], ['4433', 0, 660]]);
    assert.deepEqual([tvaDeduite(D().frais[0]), tvaPeriode('2026-03-01', '2026-03-31').ded.charges], [0, 0]);
    livres.verifier();
  });

  test('the reimbursement posts on the cash journal from 516…, else on the bank journal, for the current amount', () => {
    const cases = [['cash', caisse, 'CA', '5161'], ['bank', banque, 'BQ', '5141']];
    for (const [cas, compte, j, c] of cases) {
      const livres = company(claim());
      validerFrais('n1');
      rembourserFrais('n1', '2026-04-02', compte().id);
      const [e] = entries('rembf:n1');
      assert.deepEqual([e.j, e.date, e.lib, e.piece], [j, '2026-04-02', 'Remboursement note de frais Déjeuner client', 'NF'], cas);
      assert.deepEqual(lines(e).map((l) => l.slice(0, 3)), [['4433', 660, 0], [c, 0, 660]], cas);
      assert.equal(D().frais[0].etat, 'Remboursée', cas);
      save();
      refuse(() => toutOuRien(() => rembourserFrais('n1', '2026-04-03', compte().id)), 'Note déjà remboursée.', `${cas}: twice`);
      livres.verifier();
    }
    company(claim());
    refuse(() => toutOuRien(() => rembourserFrais('n1', '2026-04-02', caisse().id)), "Validez d'abord la note.", 'a draft');
  });

  test('once validated, a claim\'s amount, VAT, date and category are locked; its description, employee and receipt are not', () => {
    company(claim());
    validerFrais('n1');
    save();
    const cases = [[{ ttc: 700 }], [{ tva: 50 }], [{ date: '2026-03-13' }], [{ cat: 'Déplacements, missions' }]];
    for (const [change] of cases) refuse(() => toutOuRien(() => enregistrerFrais('n1', form(change))), NOTE_FIGEE, JSON.stringify(change));
    const n = enregistrerFrais('n1', form({ des: 'Déjeuner fournisseur', sid: 's2' }), 'recu.png');
    assert.deepEqual([n.des, n.sid, n.justif, n.etat], ['Déjeuner fournisseur', 's2', 'recu.png', 'Validée']);
    assert.equal(entries('frais:n1')[0].lib, 'Note de frais Amina Berrada : Déjeuner client', 'the entry stays as posted');
  });

  test('a closed period refuses the validation, the reimbursement and the deletion of a posted claim, leaving all as it was', () => {
    company(claim({ date: '2026-12-20' }), claim({ id: 'n2', date: '2027-01-05' }));
    validerFrais('n2');
    SOC().cloture = '2026-12-31';
    save();
    refuse(() => toutOuRien(() => validerFrais('n1')), CLOTURE_2026, 'validation');
    assert.equal(D().frais[0].etat, 'Brouillon');
    refuse(() => toutOuRien(() => rembourserFrais('n2', '2026-12-31', banque().id)), CLOTURE_2026, 'reimbursement');
    S.companies[0].cloture = '';
    validerFrais('n1');
    SOC().cloture = '2026-12-31';
    save();
    refuse(() => toutOuRien(() => supprimerFrais('n1')), CLOTURE_2026, 'deletion');
  });
});

describe('deletion and the VAT return', () => {
  test('deleting a claim removes its two entries; a pointed reimbursement refuses it, the expense entry included', () => {
    const livres = company(claim(), claim({ id: 'n2' }), claim({ id: 'n3' }));
    for (const id of ['n1', 'n2']) validerFrais(id);
    for (const id of ['n1', 'n2']) rembourserFrais(id, '2026-04-02', banque().id);
    save();
    const [remb] = entries('rembf:n2');
    D().releves.push({ id: 'r1', b: banque().id, date: '2026-04-02', lib: 'Remboursement', m: -660, pt: `${remb.id}|5141|0|660` });
    save();
    refuse(() => toutOuRien(() => supprimerFrais('n2')), DEPOINTEZ);
    supprimerFrais('n1');
    supprimerFrais('n3');
    assert.deepEqual([D().frais.map((n) => n.id), D().ecr.map((e) => e.src)], [['n2'], ['frais:n2', 'rembf:n2']]);
    livres.verifier();
  });

  test('the VAT of a validated claim is deductible on charges in its date\'s period, not before its validation', () => {
    const telecom = { cat: 'Télécom', cpt: '6145' };
    company(claim(telecom), claim({ id: 'n2', date: '2026-04-01', tva: 20, ...telecom }));
    assert.equal(tvaPeriode('2026-03-01', '2026-03-31').ded.charges, 0);
    validerFrais('n1');
    validerFrais('n2');
    rembourserFrais('n1', '2026-04-10', caisse().id);
    assert.deepEqual(['03', '04'].map((m) => tvaPeriode(`2026-${m}-01`, `2026-${m}-30`).ded.charges), [60, 20]);
  });

  test('stored claims of any shape are read without failing', () => {
    startEmpty();
    const etat = JSON.parse(JSON.stringify(S));
    etat.data[etat.cur].frais = [
      { id: 'a', date: '2026-03-01', sid: 5, cat: 'Repas', ttc: '120,50', tva: 'rien' },
      { id: 'a', date: null, ttc: 10, etat: 'Validée' },
      'rien',
    ];
    useStorage(memoryStorage({ 'varnokcompta.v1': JSON.stringify(etat) }));
    load();
    assert.deepEqual(D().frais.map((n) => [n.sid, n.date, n.ttc, n.tva, n.etat, n.des]), [
      ['5', '2026-03-01', 120.5, 0, 'Brouillon', ''], ['', '', 10, 0, 'Validée', ''],
    ]);
    assert.equal(new Set(D().frais.map((n) => n.id)).size, 2);
  });
});
