import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  decoderFichier, separateur, champsLigne, lireTableau, nomColonne, reconnaitre, texteCellule, nombreCellule, verifierColonnes,
} from '../../../page/frame/csv-reader.js';
import { csv } from '../../../page/frame/toolkit.js';
import { octets } from '../helpers/imports.js';

describe('reading a CSV file', () => {
  test('bytes: UTF-8 with or without its mark, else Windows-1252', () => {
    const texte = 'Nom;Ville\nSociété Générale;Fès';
    const cases = [
      ['UTF-8', octets(texte), 'utf-8'],
      ['UTF-8 with a byte-order mark', octets('\uFEFF' + texte), 'utf-8'],
      ['Windows-1252', octets(texte, 'latin1'), 'windows-1252'],
    ];
    for (const [cas, bytes, encodage] of cases) {
      const lu = decoderFichier(bytes);
      assert.equal(lu.encodage, encodage, cas);
      assert.deepEqual(lireTableau(lu.texte).lignes.map((l) => l.f), [['Nom', 'Ville'], ['Société Générale', 'Fès']], cas);
    }
  });

  test('the separator is the one the first line holds most, outside quotes; a tie goes to the semicolon', () => {
    const cases = [
      ['Code;Nom;Ville', ';'], ['Code,Nom,Ville', ','], ['Code\tNom\tVille', '\t'], ['"Nom; prénom",Ville,Pays', ','],
      ['Nom, prénom;Ville', ';'], ['Nom', ';'], ['', ';'], ['Référence\tPrix, HT\tTVA', '\t'],
    ];
    for (const [ligne, attendu] of cases) assert.equal(separateur(ligne), attendu, ligne);
  });

  test('cells: quotes hold separators, quotes and line breaks; blank rows go; rows keep their number', () => {
    const texte = 'Code;Nom;Adresse\r\nC1;"Atlas; Fils";"12 rue X\r\nBât. B"\r\n;;\r\n\r\nC2;"Dit ""le Rif""";  Fès  \r\nC3;Sans fin de ligne';
    assert.deepEqual(lireTableau(texte).lignes, [
      { n: 1, f: ['Code', 'Nom', 'Adresse'] }, { n: 2, f: ['C1', 'Atlas; Fils', '12 rue X\nBât. B'] },
      { n: 5, f: ['C2', 'Dit "le Rif"', 'Fès'] }, { n: 6, f: ['C3', 'Sans fin de ligne'] }]);
    // A quote left open takes the rest of the file: that row is refused, not the file misread.
    assert.deepEqual(lireTableau('Code;Nom\nC1;"Atlas\nC2;Rif').lignes.at(-1), { n: 2, f: ['C1', 'Atlas\nC2;Rif'], refus: 'guillemet non fermé' });
    assert.deepEqual([champsLigne('a;"b;c";d', ';'), champsLigne('a;"b;c', ';'), champsLigne(' a \t b ', '\t')], [['a', 'b;c', 'd'], null, ['a', 'b']]);
  });

  test('columns are known by their names, whatever their case, accents and punctuation; a field goes to its first column', () => {
    const champs = [{ k: 'nom', noms: ['nom', 'raison sociale'] }, { k: 'email', noms: ['e mail', 'email'] }, { k: 'pv', noms: ['prix de vente'] }];
    assert.deepEqual(reconnaitre(['RAISON SOCIALE', 'E-mail', 'Prix de vente HT (DH)', 'Nom', 'Solde'], champs), ['nom', 'email', 'pv', '', '']);
    assert.deepEqual(['Délai de paiement (jours)', "Prix d'achat HT", 'TVA %', ' Téléphone '].map(nomColonne),
      ['delai de paiement', 'prix d achat', 'tva', 'telephone']);
    const libelles = [{ k: 'nom', l: 'Raison sociale' }, { k: 'ice', l: 'ICE' }];
    assert.throws(() => verifierColonnes(['nom', 'nom'], libelles, ['nom']), { message: 'La donnée « Raison sociale » est choisie pour deux colonnes.' });
    assert.throws(() => verifierColonnes(['ice', ''], libelles, ['nom']), { message: 'Choisissez la colonne « Raison sociale ».' });
  });

  test('numbers are read in full or not at all; formulas stay text', () => {
    const cases = [['1 234,50', 1234.5], ['12,5 DH', 12.5], ['20 %', 20], ['', 0], ['-3', -3], ['1.234,50', NaN], ['=A1*2', NaN],
      ['12a', NaN], ['1,2,3', NaN]];
    for (const [c, attendu] of cases) assert.deepEqual(nombreCellule(c), attendu, c);
    // What our exports write after an apostrophe comes back as it was; any other text as it is.
    const textes = ['=HYPERLINK("http://x")', '+212 600', '-Atlas-', '@moi', "L'Oasis"];
    const exporte = csv(textes.map((t) => ({ t })), [{ l: 'T', k: 't' }]);
    const relu = lireTableau(exporte).lignes.slice(1).map((l) => texteCellule(l.f[0]));
    assert.deepEqual(relu, textes);
    assert.match(exporte, /\r\n"'=HYPERLINK/);
  });
});
