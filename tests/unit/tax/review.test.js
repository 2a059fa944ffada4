import { test, describe, beforeEach } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { fiscal } from '../../../page/tax/corporate-tax.js';
import { controleFiscal, simRAS, modifierDossier } from '../../../page/tax/review.js';
import { societe2026 } from '../helpers/company.js';

const FOURNISSEUR = { id: 'f1', type: 'Fournisseur', nom: 'Sahara Fournitures', adresse: '12 rue de Fès', ice: '001525278000083', compte: '4411' };
const CLIENT = { id: 'c1', type: 'Client', nom: 'Rif Services', adresse: '3 avenue Nador', ice: '001525278000091', compte: '3421' };

// A company of 2026 whose identity and tax file are complete: it has nothing to review until a
// case adds something.
function societeRevue() {
  societe2026({
    nom: 'Atlas Conseil', ice: '001525278000075', if_: '40123456', patente: '35512345', adresse: '5 rue Allal Ben Abdellah',
    donnees: { tiers: [FOURNISSEUR, CLIENT] },
  });
  for (const y of [2025, 2026, 2027]) Object.assign(fiscal(y), { confirm: true, reference: 0, rasOk: true });
}
beforeEach(societeRevue);

// A validated document that no rule questions; `champs` spoils it.
let n = 0;
function doc(type, champs = {}) {
  const achat = type === 'factf' || type === 'avoirf';
  const d = {
    id: `d${++n}`, type, num: `${type}-${n}`, date: '2026-03-10', tiers: achat ? 'f1' : 'c1', etat: 'Validé',
    lignes: [{ art: '', des: 'Prestation', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }], remise: 0, paie: [], ref: achat ? `F-${n}` : '',
    ...(achat ? { recup: 100 } : { modePrevu: 'Virement', refPaiement: 'VIR-2026-1' }), ...champs,
  };
  D().docs.push(d);
  return d;
}
const especes = (date, m) => ({ id: `p${++n}`, date, m, mode: 'Espèces', ref: '', b: 'caisse' });

const parts = (y = 2026) => controleFiscal(y).map((p) => p.part);

describe('the settings and the company', () => {
  test('a complete company with a confirmed tax file has nothing to review', () => {
    assert.deepEqual(controleFiscal(2026), []);
  });

  test('a wrong ICE or any empty identity field gives one issuer point, named after the company', () => {
    const cases = [
      { ice: '00152527800007' }, { ice: '0015252780000750' }, { ice: '00152527800007a' }, { if_: '' }, { patente: ' ' },
      { adresse: '' }, { ice: '', if_: '', patente: '', adresse: '' },
    ];
    for (const c of cases) {
      societeRevue();
      Object.assign(SOC(), c);
      assert.deepEqual(controleFiscal(2026), [{ part: 'Émetteur', piece: 'Atlas Conseil', detail: 'Vérifier ICE, IF, taxe professionnelle, raison sociale et adresse.' }],
        JSON.stringify(c));
    }
    SOC().nom = '';
    assert.deepEqual(controleFiscal(2026).map((p) => [p.part, p.piece]), [['Émetteur', '']]);
  });

  test('each setting raises its point, for the year written as text, in the order of the rules', () => {
    D().revoirMigration = true;
    SOC().periodicite = 'trimestrielle';
    Object.assign(fiscal(2027), { exo: true, confirm: false, reference: '', rasOk: false });
    assert.deepEqual(controleFiscal(2027).map((p) => [p.part, p.piece, p.detail]), [
      ['Règles 2027', '2027', 'Barème général de l’IR et frais professionnels mis à jour. IS, TVA, retenues et régimes particuliers non validés intégralement pour 2027.'],
      ['Migration', '2027', 'Anciens paramètres communs non attribués. Reprendre séparément le crédit TVA et les ajustements IS.'],
      ['Périmètre', '2027', 'Le calcul IS intégré vise uniquement 2026.'],
      ['TVA', '2027', 'Vérifier la périodicité au regard du chiffre d’affaires taxable antérieur et du régime applicable.'],
      ['CM', '2027', 'Justifier la période d’exonération et vérifier toute fin en cours d’exercice.'],
      ['IS', '2027', 'Confirmer le régime, la base de cotisation minimale, les reports, déductions et réintégrations.'],
      ['IS', '2027', 'Impôt de référence à renseigner ou première année à vérifier.'],
      ['Retenues', '2027', 'Rapprocher attestations de retenue, versements et régularité fiscale des prestataires.'],
    ]);
    assert.deepEqual(parts(2025), ['Migration', 'Périmètre', 'TVA']);
  });

  test('a year without a tax file asks for everything and is left without one', () => {
    assert.deepEqual(parts(2024), ['Périmètre', 'IS', 'IS', 'Retenues']);
    assert.equal(D().fiscalite[2024], undefined);
  });

  test('the reference is missing only when absent or emptied: 0 is a reference', () => {
    const cases = [[0, []], ['', ['IS']], [undefined, ['IS']], [null, ['IS']], [150000, []]];
    for (const [reference, attendu] of cases) {
      fiscal(2026).reference = reference;
      assert.deepEqual(parts(), attendu, String(reference));
    }
  });

  test('quarterly VAT is questioned unless the previous turnover is known and below 1 000 000', () => {
    SOC().periodicite = 'trimestrielle';
    const cases = [[undefined, 1], ['', 1], [999999.99, 0], [1000000, 1], [0, 0]];
    for (const [caN, points] of cases) {
      fiscal(2026).caN = caN;
      assert.equal(parts().length, points, String(caN));
    }
    SOC().periodicite = 'mensuelle';
    fiscal(2026).caN = '';
    assert.deepEqual(parts(), []);
  });
});

describe('the documents of the year', () => {
  test('each rule gives one point per document, named by its number', () => {
    const cases = [
      ['factf', { tiers: 'inconnu' }, 'Tiers', 'Contrôler identité, adresse et ICE du tiers selon son statut.'],
      ['facture', { tiers: '' }, 'Tiers'],
      ['avoir', { lignes: [{ des: '', q: 1, pu: 10, tva: 20 }] }, 'Pièce', 'Désignation incomplète.'],
      ['factf', { ref: '  ' }, 'Achats', 'Référence fournisseur absente.'],
      ['avoirf', { lignes: [{ des: 'Gasoil', q: 1, pu: 10, tva: 14 }] }, 'TVA', 'Taux historique ou particulier à justifier.'],
      ['facture', { lignes: [{ des: 'Export', q: 1, pu: 10, tva: 0 }], motifTVA: ' ' }, 'TVA',
        'Préciser le fondement de l’exonération, de la suspension ou du hors champ.'],
      ['factf', { recup: null }, 'TVA', 'Déductibilité à confirmer sur pièce, notamment véhicules, carburants et frais exclus.'],
      ['avoirf', { recup: undefined }, 'TVA'],
      ['facture', { modePrevu: '', refPaiement: 'VIR-1' }, 'Règlement', 'Vérifier le mode et les références de paiement sur la facture.'],
      ['avoir', { refPaiement: '' }, 'Règlement'],
    ];
    for (const [type, champs, part, detail] of cases) {
      societeRevue();
      const d = doc(type, champs);
      const points = controleFiscal(2026);
      assert.deepEqual(points.map((p) => [p.part, p.piece]), [[part, d.num]], `${type} ${JSON.stringify(champs)}`);
      if (detail) assert.equal(points[0].detail, detail);
    }
  });

  test('what the rules leave alone', () => {
    const cases = [
      ['a 0 % line with its ground', 'facture', { lignes: [{ des: 'Export', q: 1, pu: 10, tva: 0 }], motifTVA: 'Exportation, article 92' }],
      ['a 10 % line', 'factf', { lignes: [{ des: 'Hôtel', q: 1, pu: 10, tva: 10 }] }],
      ['no recoverable rate on a supplier document without VAT', 'factf',
        { recup: null, lignes: [{ des: 'Timbres', q: 1, pu: 10, tva: 0 }], motifTVA: 'Hors champ' }],
      ['a customer document without its planned mode, the company having a bank account', 'facture', { modePrevu: '' }],
      ['a customer document whose payment carries the reference', 'facture',
        { refPaiement: '', paie: [{ id: 'p', date: '2026-04-01', m: 1200, mode: 'Virement', ref: 'VIR 88', b: 'b' }] }],
      ['a draft', 'factf', { etat: 'Brouillon', ref: '' }],
      ['a quote', 'devis', { tiers: 'inconnu' }],
      ['a supplier invoice of the previous year', 'factf', { date: '2025-12-20', ref: '' }],
    ];
    for (const [cas, type, champs] of cases) {
      societeRevue();
      if (cas.includes('bank account')) SOC().rib = '011780000012345678901234';
      doc(type, champs);
      assert.deepEqual(controleFiscal(2026), [], cas);
    }
  });

  test('a customer invoice with its planned mode and payment reference needs no bank account number', () => {
    SOC().rib = '';
    doc('facture', { modePrevu: 'Chèque', refPaiement: 'CHQ 1234' });
    assert.deepEqual(controleFiscal(2026), []);
  });

  test('a document is checked by every rule in turn', () => {
    const d = doc('factf', { tiers: 'inconnu', ref: '', recup: null, lignes: [{ des: '', q: 1, pu: 10, tva: 7 }] });
    assert.deepEqual(controleFiscal(2026).map((p) => [p.part, p.piece]), [['Tiers', d.num], ['Achats', d.num], ['Pièce', d.num], ['TVA', d.num], ['TVA', d.num]]);
  });
});

describe('cash paid to suppliers', () => {
  const pointsEspeces = () => controleFiscal(2026).filter((p) => p.part === 'Espèces').map((p) => [p.piece, p.detail]);

  test('three payments of 2 000 on one day are one point of 6 000; exactly 5 000 is none', () => {
    doc('factf', { paie: [especes('2026-03-12', 2000), especes('2026-03-12', 2000), especes('2026-03-12', 2000)] });
    doc('factf', { paie: [especes('2026-03-13', 2500), especes('2026-03-13', 2500)] });
    assert.deepEqual(pointsEspeces(), [['2026-03-12', 'Sahara Fournitures · 6 000,00 DH · vérifier limites IS et TVA avant déduction.']]);
  });

  test('only payments of supplier invoices count: a cash refund on a supplier credit note is no payment to the supplier', () => {
    doc('factf', { paie: [especes('2026-05-02', 4000)] });
    doc('avoirf', { paie: [especes('2026-05-02', 2000)] });
    doc('facture', { tiers: 'f1', paie: [especes('2026-05-02', 3000)] });
    doc('factf', { paie: [{ ...especes('2026-05-02', 3000), mode: 'Chèque' }] });
    assert.deepEqual(pointsEspeces(), []);
  });

  test('a previous year invoice paid in cash this year counts, its own rules are not checked; cash paid last year does not count', () => {
    const ancienne = doc('factf', { date: '2025-12-20', ref: '', paie: [especes('2025-12-31', 9000), especes('2026-02-01', 3000)] });
    doc('factf', { paie: [especes('2026-02-01', 2500)] });
    assert.deepEqual(controleFiscal(2026).map((p) => [p.part, p.piece]), [['Espèces', '2026-02-01']]);
    assert.match(controleFiscal(2026)[0].detail, /^Sahara Fournitures · 5 500,00 DH/);
    assert.deepEqual(controleFiscal(2025).find((p) => p.part === 'Espèces')?.piece, '2025-12-31');
    assert.ok(controleFiscal(2025).some((p) => p.part === 'Achats' && p.piece === ancienne.num));
  });

  test('days above 5 000 come first, then months above 50 000, each in the order the pair first occurred', () => {
    D().tiers.push({ ...FOURNISSEUR, id: 'f2', nom: 'Atlas Matériaux' });
    const mai = Array.from({ length: 11 }, (_, i) => especes(`2026-05-${String(i + 10).padStart(2, '0')}`, 4900));
    doc('factf', { tiers: 'f2', paie: [especes('2026-04-03', 5000.01)] });
    doc('factf', { paie: [...mai, especes('2026-06-30', 50000), especes('2026-04-03', 6000)] });
    assert.deepEqual(pointsEspeces().map(([piece, detail]) => [piece, detail.split(' · ').slice(0, 2).join(' · ')]), [
      ['2026-04-03', 'Atlas Matériaux · 5 000,01 DH'], ['2026-06-30', 'Sahara Fournitures · 50 000,00 DH'],
      ['2026-04-03', 'Sahara Fournitures · 6 000,00 DH'], ['2026-05', 'Sahara Fournitures · 53 900,00 DH'],
    ]);
  });

  test('totals are summed in whole centimes', () => {
    doc('factf', { paie: [especes('2026-07-01', 0.1), especes('2026-07-01', 0.2), especes('2026-07-01', 4999.7)] });
    assert.deepEqual(pointsEspeces(), []);
    doc('factf', { paie: [especes('2026-07-01', 0.01)] });
    assert.deepEqual(pointsEspeces().map(([piece]) => piece), ['2026-07-01']);
  });
});

describe('fuel and the VAT of claims', () => {
  const FUEL = 'Carburant : vérifiez le droit à déduction de la TVA.';
  const fuel = (c = {}) => ({ art: '', des: 'Gasoil', q: 1, pu: 1000, rem: 0, tva: 10, cpt: '6125', ...c });
  const claim = (c = {}) => ({
    id: `n${++n}`, date: '2026-05-04', sid: 's1', cat: 'Carburant', cpt: '6125', des: 'Plein', ttc: 480, tva: 80, justif: '', etat: 'Validée', ...c,
  });
  const points = () => controleFiscal(2026).map((p) => [p.part, p.piece, p.detail]);

  test('a purchase line on 6125 with VAT that the document deducts is pointed out once per document', () => {
    const cases = [
      ['fuel at 10 %', [fuel()], {}, true],
      ['fuel on a sub-account, beside another line', [{ ...fuel(), cpt: '61251' }, fuel({ cpt: '6126', tva: 20 })], {}, true],
      ['two fuel lines', [fuel(), fuel({ tva: 20 })], {}, true],
      ['fuel without VAT', [fuel({ tva: 0 })], { motifTVA: 'Hors champ' }, false],
      ['fuel whose VAT the document does not deduct', [fuel()], { recup: 0 }, false],
      ['another account', [fuel({ cpt: '6122' })], {}, false],
    ];
    for (const [cas, lignes, champs, attendu] of cases) {
      societeRevue();
      const d = doc('factf', { lignes, ...champs });
      assert.deepEqual(points(), attendu ? [['TVA', d.num, FUEL]] : [], cas);
    }
    societeRevue();
    doc('facture', { lignes: [fuel()] });
    assert.deepEqual(points(), [], 'a sale on 6125 deducts nothing');
  });

  test('a fuel claim of the year with VAT, no longer a draft, is pointed out; a mission claim still deducting VAT too', () => {
    D().sal.push({ id: 's1', nom: 'Youssef Alami', chargesIR: '0' });
    D().frais.push(
      claim(), claim({ date: '2026-06-02', etat: 'Remboursée', tva: 12.5 }), claim({ etat: 'Brouillon' }), claim({ tva: 0 }),
      claim({ date: '2025-12-30' }), claim({ cat: 'Télécom', cpt: '6145' }),
      claim({ id: 'old', date: '2026-11-12', cat: 'Déplacements, missions', cpt: '6143', ttc: 1320, tva: 120 }),
      claim({ id: 'new', date: '2026-11-13', cat: 'Repas', cpt: '6143', ttc: 660, tva: 60 }),
    );
    // The first mission claim was posted when its VAT was deducted; the meal is posted now.
    D().ecr.push({ id: 'e1', j: 'OD', date: '2026-11-12', src: 'frais:old', lignes: [{ c: '6143', d: 1200, cr: 0 }, { c: '34552', d: 120, cr: 0 }, { c: '4433', d: 0, cr: 1320 }] });
    D().ecr.push({ id: 'e2', j: 'OD', date: '2026-11-13', src: 'frais:new', lignes: [{ c: '6143', d: 660, cr: 0 }, { c: '4433', d: 0, cr: 660 }] });
    assert.deepEqual(points(), [
      ['TVA', 'NF 04/05/2026 · Youssef Alami', FUEL], ['TVA', 'NF 02/06/2026 · Youssef Alami', FUEL],
      ['TVA', 'NF 12/11/2026 · Youssef Alami', 'TVA déduite sur des frais de mission ou de réception, non déductible : écriture à régulariser.'],
    ]);
  });
});

describe('payroll', () => {
  const salarie = (id, nom, champs = {}) => D().sal.push({ id, nom, chargesIR: '2', actif: true, ...champs });
  const bulletin = (sid, mois, pers, ded) => D().bull.push({ id: `${sid}-${mois}`, sid, mois, pers, ded });

  test('a 2026 payslip with dependants and another family reduction is pointed out, only in 2026', () => {
    salarie('s1', 'Amina Alaoui');
    salarie('s2', 'Brahim Bennani', { chargesIR: '0' });
    bulletin('s1', '2026-01', 2, 100);
    bulletin('s1', '2026-02', 2, 83.34);
    bulletin('s1', '2026-03', 7, 300);
    bulletin('s1', '2026-04', 7, 250);
    bulletin('s2', '2026-02', 0, 0);
    bulletin('s1', '2025-12', 2, 83.34);
    assert.deepEqual(controleFiscal(2026).map((p) => [p.part, p.piece, p.detail]), [
      ['IR', '2026-02 · Amina Alaoui', 'Réduction familiale antérieure à revoir. Bulletin conservé.'],
      ['IR', '2026-04 · Amina Alaoui', 'Réduction familiale antérieure à revoir. Bulletin conservé.'],
    ]);
    assert.deepEqual(parts(2025), ['Périmètre']);
  });

  test('every active employee whose dependants are not confirmed, after the payslips', () => {
    salarie('s1', 'Amina Alaoui', { chargesIR: '' });
    salarie('s2', 'Brahim Bennani', { chargesIR: undefined });
    salarie('s3', 'Chama Chraibi', { chargesIR: '', actif: false });
    salarie('s4', 'Driss Daoudi', { chargesIR: 0 });
    bulletin('s4', '2026-05', 1, 41.67);
    assert.deepEqual(controleFiscal(2026).map((p) => [p.part, p.piece]), [['IR', '2026-05 · Driss Daoudi'], ['Paie', 'Amina Alaoui'], ['Paie', 'Brahim Bennani']]);
    assert.equal(controleFiscal(2026)[1].detail, 'Confirmer les personnes fiscalement à charge dans la fiche salarié.');
  });
});

test('the points follow the rules: settings, documents, cash, claims, payroll', () => {
  SOC().ice = '';
  fiscal(2026).rasOk = false;
  D().sal.push({ id: 's1', nom: 'Amina Alaoui', actif: true });
  D().frais.push({ id: 'n1', date: '2026-05-04', sid: 's1', cat: 'Carburant', cpt: '6125', ttc: 480, tva: 80, etat: 'Validée' });
  doc('factf', { ref: '', paie: [especes('2026-03-12', 6000)] });
  assert.deepEqual(parts(), ['Émetteur', 'Retenues', 'Achats', 'Espèces', 'TVA', 'Paie']);
});

test('simRAS: the withholdings on fees and the net paid; what is empty counts as 0', () => {
  const cases = [
    [[10000, 2000, 5, 75], { a: 500, b: 1500, net: 10000 }],
    [[10000, 2000, 0, 100], { a: 0, b: 2000, net: 10000 }],
    [[1234.57, 246.91, 5, 75], { a: 61.73, b: 185.18, net: 1234.57 }],
    [['', '', 5, 75], { a: 0, b: 0, net: 0 }],
    [[3000, '', 5, 0], { a: 150, b: 0, net: 2850 }],
  ];
  for (const [args, attendu] of cases) assert.deepEqual(simRAS(...args), attendu, JSON.stringify(args));
});

test('a change of a setting that shapes the bases asks for them to be confirmed again; the others do not', () => {
  const cases = [
    ['reint', 1500.5, false], ['deduc', '', false], ['corr', -200, false], ['maintien', true, false], ['exo', false, false],
    ['caN', 900000, true], ['reference', 0, true], ['impute', '', true], ['minimum', true, true], ['a3', 1000, true], ['rasOk', false, true],
  ];
  for (const [cle, valeur, confirme] of cases) {
    fiscal(2026).confirm = true;
    modifierDossier(2026, cle, valeur);
    assert.deepEqual([fiscal(2026)[cle], fiscal(2026).confirm], [valeur, confirme], cle);
  }
});
