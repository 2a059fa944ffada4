import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { D, save } from '../../../page/frame/state.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { decoderFichier, lireTableau, reconnaitre, AUCUNE_A_IMPORTER } from '../../../page/frame/csv-reader.js';
import { enregistrerTiers } from '../../../page/sales/tiers.js';
import { CHAMPS_TIERS, apercuTiers, importerTiers } from '../../../page/sales/tiers-import.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';
import { clientsTableur, octets } from '../helpers/imports.js';

// A file's bytes as the dialog reads them: its rows under its header, and the columns its header names.
function fichier(bytes) {
  const { texte, encodage } = decoderFichier(bytes);
  const [entete, ...lignes] = lireTableau(texte).lignes;
  return { encodage, lignes, colonnes: reconnaitre(entete.f, CHAMPS_TIERS) };
}
const verdicts = (f, maj = false, type = 'Client') => apercuTiers(type, f.lignes, f.colonnes, maj).map((l) => [l.n, l.etat, l.raison]);
const clients = () => D().tiers.filter((t) => t.type === 'Client');

const societe = () => societe2026({ delai: 45 });

describe('importing third parties', () => {
  test('a spreadsheet export of 200 clients, with its byte-order mark, is imported whole', () => {
    societe();
    const f = fichier(octets(clientsTableur(200)));
    assert.deepEqual([f.encodage, f.colonnes], ['utf-8', ['code', 'nom', 'ice', 'if_', 'adresse', 'ville', 'tel', 'email', 'delai']]);
    assert.deepEqual(toutOuRien(() => importerTiers('Client', f.lignes, f.colonnes, false)), { ajouts: 200, majs: 0, refus: 0 });
    save();
    assert.equal(clients().length, 200);
    const { id, ...premier } = clients()[0];
    assert.equal(typeof id, 'string');
    assert.deepEqual(premier, { type: 'Client', code: 'CL0001', nom: 'Client n° 1; Fils & Cie', ice: '100000000000001', if_: '4000001', rc: '',
      adresse: '1, avenue Hassan II', ville: 'Casablanca', tel: '0522 000001', email: 'client1@exemple.ma', delai: 60, compte: '3421', notes: '' });
  });

  test('a Windows-1252 file keeps its accents and a cell on two lines; what it leaves empty takes the defaults', () => {
    societe();
    const f = fichier(readFileSync(new URL('../../fixtures/imports/clients-1252.csv', import.meta.url)));
    assert.equal(f.encodage, 'windows-1252');
    assert.deepEqual(verdicts(f), [[2, 'ok', ''], [3, 'ok', ''], [4, 'ok', '']]);
    importerTiers('Fournisseur', f.lignes, f.colonnes, false);
    assert.deepEqual(D().tiers.map((t) => [t.type, t.code, t.nom, t.ville, t.adresse, t.delai, t.compte]), [
      ['Fournisseur', 'C101', "Société Générale d'Équipement", 'Fès', '12, rue Ibn Toumert', 45, '4411'],
      ['Fournisseur', 'C102', 'Boulangerie Chérifienne', 'Salé', 'Quartier Hay Riad\nImmeuble 3', 30, '4411'],
      ['Fournisseur', 'C103', 'Café Oasis « Le Palmier »', 'Marrakech', '', 30, '4411']]);
  });

  test('a bad ICE, an unreadable term, a missing name and a code given twice refuse their lines only, each with its reason', () => {
    societe();
    const bytes = octets(clientsTableur(8, (i, l) => ({
      2: [l[0], l[1], '12345678901234', ...l.slice(3)],
      3: [l[0], l[1], '1,00001E+14', ...l.slice(3)],
      4: [...l.slice(0, 8), '30 jours'],
      5: [l[0], '', ...l.slice(2)],
      6: ['CL0007', ...l.slice(1)],
    })[i]));
    const f = fichier(bytes);
    assert.deepEqual(verdicts(f), [
      [2, 'ok', ''], [3, 'refus', 'ICE « 12345678901234 » invalide : 15 chiffres attendus'],
      [4, 'refus', 'ICE « 1,00001E+14 » invalide : 15 chiffres attendus'], [5, 'refus', 'délai de paiement « 30 jours » illisible'],
      [6, 'refus', 'raison sociale manquante'], [7, 'refus', 'code CL0007 en double dans le fichier (lignes 7, 8)'],
      [8, 'refus', 'code CL0007 en double dans le fichier (lignes 7, 8)'], [9, 'ok', '']]);
    assert.deepEqual(importerTiers('Client', f.lignes, f.colonnes, false), { ajouts: 2, majs: 0, refus: 6 });
    assert.deepEqual(clients().map((t) => t.code), ['CL0001', 'CL0008']);
  });

  test('a code already there updates its record only when asked, and an empty cell keeps what the record holds', () => {
    societe();
    const atlas = enregistrerTiers(undefined, 'Client', { code: 'CL0001', nom: 'Atlas', ice: '001525478000012', rc: 'RC 9', delai: 30 });
    enregistrerTiers(undefined, 'Fournisseur', { code: 'CL0002', nom: 'Un fournisseur' });
    save();
    const f = fichier(octets(clientsTableur(2, (i, l) => (i === 1 ? [l[0], 'Atlas SARL', '', ...l.slice(3)] : undefined))));
    assert.deepEqual(verdicts(f), [[2, 'refus', 'code CL0001 existe déjà (« Atlas »)'], [3, 'ok', '']]);
    assert.deepEqual(verdicts(f, true), [[2, 'maj', ''], [3, 'ok', '']]);
    importerTiers('Client', f.lignes, f.colonnes, true);
    assert.deepEqual(clients().map((t) => [t.id === atlas.id, t.code, t.nom, t.ice, t.rc, t.ville, t.delai]), [
      [true, 'CL0001', 'Atlas SARL', '001525478000012', 'RC 9', 'Casablanca', 60], [false, 'CL0002', 'Client n° 2; Fils & Cie', '100000000000002', '', 'Fès', 60]]);
    // Two records of one code: which one the line means, nothing says.
    enregistrerTiers(undefined, 'Client', { code: 'CL0002', nom: 'Homonyme' });
    assert.deepEqual(verdicts(f, true)[1], [3, 'refus', 'code CL0002 déjà sur plusieurs fiches']);
  });

  test('markup and formulas are kept as text, never evaluated', () => {
    societe();
    const nom = '<img src=x onerror=alert(1)>';
    const f = fichier(octets(clientsTableur(2, (i, l) => [l[0], i === 1 ? nom : '=HYPERLINK("http://x";"clic")', '', '', '@SUM(1)', '+212 5', ...l.slice(6)])));
    importerTiers('Client', f.lignes, f.colonnes, false);
    assert.deepEqual(clients().map((t) => [t.nom, t.adresse, t.ville]), [[nom, '@SUM(1)', '+212 5'], ['=HYPERLINK("http://x";"clic")', '@SUM(1)', '+212 5']]);
  });

  test('nothing to import, or a mapping that names a field twice or lacks the name, changes nothing', () => {
    societe();
    const avant = JSON.stringify(D());
    const f = fichier(octets(clientsTableur(1, (i, l) => ['X', '', ...l.slice(2)])));
    const cases = [
      ['every line refused', f.colonnes, AUCUNE_A_IMPORTER],
      ['a field chosen twice', f.colonnes.map((c) => (c === 'ville' ? 'nom' : c)), 'La donnée « Raison sociale » est choisie pour deux colonnes.'],
      ['no name', f.colonnes.map((c) => (c === 'nom' ? '' : c)), 'Choisissez la colonne « Raison sociale ».'],
    ];
    for (const [cas, colonnes, message] of cases) {
      refuse(() => toutOuRien(() => importerTiers('Client', f.lignes, colonnes, false)), message, cas);
      assert.equal(JSON.stringify(D()), avant, cas);
    }
  });
});
