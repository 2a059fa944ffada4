import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { KEY, S, D, SOC, societeVide, save, remplacerEtat, ErreurSauvegarde } from '../../../page/frame/state.js';
import { exige, toutOuRien } from '../../../page/frame/actions.js';
import {
  lireSauvegarde, tailleKo, exportations, fichierExport, ILLISIBLE, PAS_UNE_SAUVEGARDE, INUTILISABLE, PLUS_RECENTE,
} from '../../../page/frame/backup.js';
import { csv } from '../../../page/frame/toolkit.js';
import { post } from '../../../page/accounting/posting.js';
import { startEmpty } from '../helpers/memory-storage.js';

// Two companies with a little of everything the exports read.
function deuxSocietes() {
  const storage = startEmpty();
  SOC().exercice = 2026;
  D().tiers.push({ id: 't1', type: 'Client', code: 'C001', nom: 'Atlas; "Négoce"', compte: '3421001' });
  D().docs.push(
    { id: 'd1', type: 'facture', num: 'FA-2026-0001', date: '2026-03-02', tiers: 't1', etat: 'Validé', lignes: [{ q: 2, pu: 500, rem: 0, tva: 20 }], paie: [] },
    { id: 'd2', type: 'devis', num: 'DV-2026-0001', date: '2026-03-01', tiers: 'parti', etat: 'Brouillon', lignes: [{ q: 1, pu: 12.5, rem: 0, tva: 10 }], paie: [] },
  );
  post('OD', '2026-03-05', 'Apport', 'P1', [{ c: '5141', l: '', d: 1000, cr: 0 }, { c: '1111', l: 'Capital', d: 0, cr: 1000 }]);
  D().sal = [{ id: 's1', nom: 'Salma Idrissi' }];
  D().bull = [
    { mois: '2026-01', sid: 's1', brut: 8000, cnssS: 268.8, amoS: 180.24, ir: 512.3, net: 7038.66, id: 'b1' },
    { mois: '2026-01', sid: 'parti', brut: 3000, cnssS: 134.4, amoS: 67.62, ir: 0, net: 2797.98, id: 'b2' },
  ];
  S.prefs.pB = { du: '2026-01-01', au: '2026-12-31' };
  societeVide('Deuxième');
  save();
  // As a start reads it back: every record in the shape the page keeps.
  remplacerEtat(structuredClone(S));
  return storage;
}

describe('restore', () => {
  test('a backup exported and restored gives back the same companies, datasets and preferences', () => {
    deuxSocietes();
    const texte = JSON.stringify(S);
    const avant = structuredClone(S);
    S.companies[0].nom = 'Changée depuis';
    D().ecr = [];
    save();
    remplacerEtat(lireSauvegarde(texte));
    assert.deepEqual(S, avant);
  });

  test('a backup of an earlier release is migrated as at a start; a BOM before it is no obstacle', () => {
    deuxSocietes();
    const ancien = JSON.parse(JSON.stringify(S));
    ancien.companies = ancien.companies.slice(0, 1);
    delete ancien.ma21;
    delete ancien.data[ancien.cur].creditInitial;
    ancien.prefs.creditTVA = '1 250,40';
    remplacerEtat(lireSauvegarde('\uFEFF' + JSON.stringify(ancien)));
    assert.equal(S.ma21, true);
    assert.equal(D().creditInitial, 1250.4);
    assert.equal(S.prefs.creditTVA, '1 250,40');
  });

  // Whatever the file, a refusal leaves memory and storage exactly as they were.
  const REFUS = [
    ['not JSON', '{"companies": [', ILLISIBLE],
    ['JSON but empty', 'null', PAS_UNE_SAUVEGARDE],
    ['without companies', JSON.stringify({ v: 1, data: {} }), PAS_UNE_SAUVEGARDE],
    ['without data', JSON.stringify({ v: 1, companies: [{ id: 'a' }] }), PAS_UNE_SAUVEGARDE],
    ['with companies and data but no version', JSON.stringify({ companies: [{ id: 'a', nom: 'A' }], data: { a: {} } }), INUTILISABLE],
    ['with an empty company list', JSON.stringify({ v: 1, companies: [], data: {} }), INUTILISABLE],
    ['of a later format', JSON.stringify({ v: 2, cur: 'a', companies: [{ id: 'a', nom: 'A' }], data: { a: {} } }), PLUS_RECENTE],
  ];
  for (const [cas, texte, message] of REFUS) {
    test(`a file ${cas} is refused with its message and changes nothing`, () => {
      const storage = deuxSocietes();
      const enMemoire = JSON.stringify(S);
      const stocke = storage.getItem(KEY);
      assert.throws(() => remplacerEtat(lireSauvegarde(texte)), { message });
      assert.equal(JSON.stringify(S), enMemoire);
      assert.equal(storage.getItem(KEY), stocke);
    });
  }

  test('a restore refused by another tab leaves the stored text as that tab wrote it', () => {
    const storage = deuxSocietes();
    const texte = JSON.stringify(S);
    storage.setItem(KEY, storage.getItem(KEY).replace('Deuxième', 'Autre onglet'));
    const stocke = storage.getItem(KEY);
    assert.throws(() => remplacerEtat(lireSauvegarde(texte)), /Dossier modifié ailleurs/);
    assert.equal(storage.getItem(KEY), stocke);
  });

  // A backup of an older release: one company, no bank account list, no entries.
  const ANCIENNE = JSON.stringify({ v: 1, cur: 'a', companies: [{ id: 'a', nom: 'Ancienne SARL' }], data: { a: { tiers: [] } } });

  const REFUSEES = [
    ['another tab saved meanwhile', (storage) => storage.setItem(KEY, storage.getItem(KEY).replace('Deuxième', 'Autre onglet')), /^Dossier modifié ailleurs/],
    ['the storage is full', (storage) => { storage.full = true; }, /^Stockage indisponible/],
  ];
  for (const [cas, provoquer, message] of REFUSEES) {
    test(`a restore refused because ${cas} puts back the data held before, and a later refused action too`, () => {
      const storage = deuxSocietes();
      const enMemoire = JSON.stringify(S);
      provoquer(storage);
      const stocke = storage.getItem(KEY);
      assert.throws(() => remplacerEtat(lireSauvegarde(ANCIENNE)), (e) => e instanceof ErreurSauvegarde && message.test(e.message));
      assert.equal(JSON.stringify(S), enMemoire);
      assert.equal(storage.getItem(KEY), stocke);
      // The snapshots are those of the data held before: a refused action comes back to them,
      // not to the backup's.
      assert.throws(() => toutOuRien(() => { D().ecr = []; exige(false, 'Refusé.'); }), { message: 'Refusé.' });
      assert.equal(JSON.stringify(S), enMemoire);
    });
  }

  test('an older backup without bank accounts or entries is restored in the shape the page keeps', () => {
    deuxSocietes();
    remplacerEtat(lireSauvegarde(ANCIENNE));
    assert.deepEqual(S.companies.map((c) => c.nom), ['Ancienne SARL']);
    assert.deepEqual([D().banques, D().ecr, D().docs, D().noms], [[], [], [], []]);
  });
});

test('the size shown is the characters of the state over 1024, halves up', () => {
  startEmpty();
  remplacerEtat({ v: 1, cur: 'a', companies: [{ id: 'a', nom: 'A' }], data: { a: {} }, prefs: { pad: '' } });
  const base = JSON.stringify(S).length;
  for (const [longueur, ko] of [[1536, '2'], [1535, '1'], [2560, '3'], [2559, '2']]) {
    S.prefs.pad = 'x'.repeat(longueur - base);
    assert.equal(JSON.stringify(S).length, longueur);
    assert.equal(tailleKo(), ko);
  }
});

describe('the company exports', () => {
  const fichier = (nom) => {
    const x = exportations().find((e) => e.nom === nom);
    return csv(x.lignes(), x.colonnes);
  };

  test('four exports in their order, under their file names', () => {
    assert.deepEqual(exportations().map((x) => fichierExport(x.nom)),
      ['factures-et-documents.csv', '-critures-journal-.csv', 'balance.csv', 'bulletins-de-paie.csv']);
  });

  test('each export writes its rows with numbers as numbers, a lost third party as "?" and a lost employee as nothing', () => {
    deuxSocietes();
    const lignes = (nom) => fichier(nom).replace(/^\uFEFF/, '').split('\r\n');
    assert.deepEqual(lignes('Factures et documents'), [
      'Type;Numéro;Date;Tiers;HT;TVA;TTC',
      'Facture;FA-2026-0001;2026-03-02;"Atlas; ""Négoce""";1000;200;1200',
      'Devis;DV-2026-0001;2026-03-01;?;12,5;1,25;13,75',
    ]);
    assert.deepEqual(lignes('Écritures (journal)'), [
      'Journal;Date;N°;Compte;Libellé;Débit;Crédit',
      'OD;2026-03-05;OD-2026-0001;5141;Apport;1000;0',
      'OD;2026-03-05;OD-2026-0001;1111;Capital;0;1000',
    ]);
    assert.deepEqual(lignes('Balance'), [
      'Compte;Intitulé;Débit;Crédit;Solde',
      `1111;${D().comptes.find((a) => a.c === '1111').l};0;1000;-1000`,
      `5141;${D().comptes.find((a) => a.c === '5141').l};1000;0;1000`,
    ]);
    assert.deepEqual(lignes('Bulletins de paie'), [
      'Mois;Salarié;Brut;CNSS;AMO;IR;Net',
      '2026-01;Salma Idrissi;8000;268,8;180,24;512,3;7038,66',
      '2026-01;;3000;134,4;67,62;0;2797,98',
    ]);
  });
});
