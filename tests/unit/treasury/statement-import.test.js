import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { S, D, save, texteMemoire, remplacerEtat, alerte } from '../../../page/frame/state.js';
import { lireSauvegarde } from '../../../page/frame/backup.js';
import { toutOuRien } from '../../../page/frame/actions.js';
import { rapprochement } from '../../../page/treasury/reconciliation.js';
import {
  lireReleve, importerReleve, texteBinaire, messageImport, decoderFichier,
  TROP_VOLUMINEUX, ENTETE_INCONNUE, colonneInconnue, contradictoire, AUCUNE_LIGNE, LU_EN_1252, FICHIER_BINAIRE,
  dispositionProposee, DISPOSITION_INCOMPLETE,
} from '../../../page/treasury/statement-import.js';
import { societe2026 } from '../helpers/company.js';
import { refuse } from '../helpers/books.js';

const banque = () => D().banques[0];
const historique = () => (D().historique ?? []).map((h) => `${h.action} | ${h.detail}`);
// What lireReleve gives, the new lines as [date, label, amount(, identifier)], and its counts.
const lu = (texte, releves = [], b = 'b1') => {
  const { add, doublons, invalides, ambigus } = lireReleve(texte, b, releves);
  return { add: add.map((l) => [l.date, l.lib, l.m, ...(l.bankId === undefined ? [] : [l.bankId])]), doublons, invalides, ambigus };
};
const une = (add) => ({ add, doublons: 0, invalides: 0, ambigus: 0 });

describe('reading a statement', () => {
  test('headers, dates, amounts, quotes and tabs', () => {
    const lib130 = 'L'.repeat(130);
    const id121 = 'I'.repeat(121);
    const cases = [
      ['header with accents', 'Date;Libellé;Montant\n2026-03-05;X;10', une([['2026-03-05', 'X', 10]])],
      ['header in capitals', 'DATE;LIBELLE;MONTANT\n2026-03-05;X;10', une([['2026-03-05', 'X', 10]])],
      ['header with the bank reference', 'date;libelle;montant;Référence bancaire\n2026-03-05;X;10;R1', une([['2026-03-05', 'X', 10, 'R1']])],
      ['header "identifiant", blanks around', ' Date ; Libellé ; Montant ; Identifiant \n2026-03-05;X;10;R1', une([['2026-03-05', 'X', 10, 'R1']])],
      ['no header: the first line is data', '2026-03-05;X;10\n2026-03-06;Y;-10', une([['2026-03-05', 'X', 10], ['2026-03-06', 'Y', -10]])],
      ['a header of three fields needs no more', 'date;libelle;montant\n2026-03-05;X;10;R1', { ...une([]), invalides: 1 }],
      ['DD/MM/YYYY with grouped digits and a comma', '05/03/2026;VIREMENT RECU;1 250,50', une([['2026-03-05', 'VIREMENT RECU', 1250.5]])],
      ['no-break and narrow no-break spaces, a sign', '2026-03-05;X;-1\u00a0250,5\n2026-03-06;Y;+12\n2026-03-07;Z;1\u202f000',
        une([['2026-03-05', 'X', -1250.5], ['2026-03-06', 'Y', 12], ['2026-03-07', 'Z', 1000]])],
      ['a decimal point', '2026-03-05;X;12.5', une([['2026-03-05', 'X', 12.5]])],
      ['invalid dates, amounts and labels', ['2026-02-30;X;10', '5/3/2026;X;10', '2026-03-05;X;12,345',
        '2026-03-05;X;0', '2026-03-05;X;-0,00', '2026-03-05;;10', '2026-03-05;X;', '2026-03-05;X;1,5,0',
        '2026-03-05;X;.5', '2026-03-05;X;5.', '26-03-05;X;10', '2026-3-5;X;10', '32/01/2026;X;10', '2026-03-05 10:00;X;10'].join('\n'),
      { ...une([]), invalides: 14 }],
      ['centimes counted exactly up to 2^53 − 1', '2026-03-05;X;90071992547409,91\n2026-03-05;Y;90071992547409,92',
        { ...une([['2026-03-05', 'X', 90071992547409.91]]), invalides: 1 }],
      ['a tab-separated line keeps its semicolons', '2026-03-05\tAchat; carte\t-45\n2026-03-06;Y;1', une([['2026-03-05', 'Achat; carte', -45], ['2026-03-06', 'Y', 1]])],
      ['quotes hold the separator, a doubled quote is one', '2026-03-05;"Achat; carte ""Atlas""";-45\n"2026-03-06";Y;"1 000,00"',
        une([['2026-03-05', 'Achat; carte "Atlas"', -45], ['2026-03-06', 'Y', 1000]])],
      ['an unclosed quote, a trailing separator', '2026-03-05;"Achat;-45\n2026-03-05;X;10;', { ...une([]), invalides: 2 }],
      ['byte-order mark, CR LF, blank lines', '\uFEFFdate;libellé;montant\r\n\r\n \t \r\n2026-03-05;X;10\r\n', une([['2026-03-05', 'X', 10]])],
      ['a label of 130 characters is cut to 120', `2026-03-05;${lib130};10`, une([['2026-03-05', 'L'.repeat(120), 10]])],
      ['never through a character written with two units', `2026-03-05;${'L'.repeat(119)}😀 suite;10`, une([['2026-03-05', 'L'.repeat(119), 10]])],
      ['identifiers: 120 characters, then 121, empty, missing', `date;libellé;montant;identifiant bancaire\n2026-03-05;X;10;${'I'.repeat(120)}\n`
        + `2026-03-06;X;10;${id121}\n2026-03-07;X;10;\n2026-03-08;X;10`, { ...une([['2026-03-05', 'X', 10, 'I'.repeat(120)]]), invalides: 3 }],
      ['nothing at all', '\uFEFF\r\n  \r\n', une([])],
    ];
    for (const [cas, texte, attendu] of cases) assert.deepEqual(lu(texte), attendu, cas);
  });

  test('an oversized text or an unknown fourth column stops everything', () => {
    const cases = [
      ['more than 4 000 000 characters', '2026-03-05;X;10\n'.padEnd(4_000_001, ' '), TROP_VOLUMINEUX],
      ['a fourth column of another name', 'date;libellé;montant;code\n2026-03-05;X;10;1', colonneInconnue('code', 3)],
      ['an empty fourth column', 'date;libellé;montant;\n2026-03-05;X;10;', 'En-tête non reconnu : colonne 4 sans nom. '
        + 'Utilisez date ; libellé ; montant (ou débit ; crédit) ; identifiant bancaire.'],
      ['a column the reader does not know', 'Date;Libellé;Montant;Solde;Identifiant\n2026-03-05;X;10;5;R1', colonneInconnue('Solde', 3)],
      ['a column twice', 'Date;Libellé;Montant;Date opération\n2026-03-05;X;10;2026-03-05', ENTETE_INCONNUE],
      ['no amount', 'Date;Libellé\n2026-03-05;X', ENTETE_INCONNUE],
      ['a debit without its credit', 'Date;Libellé;Débit\n2026-03-05;X;10', ENTETE_INCONNUE],
      ['an amount beside a debit and a credit', 'Date;Libellé;Montant;Débit;Crédit\n2026-03-05;X;-10;10;', ENTETE_INCONNUE],
      ['no label', 'Date;Débit;Crédit\n2026-03-05;10;', ENTETE_INCONNUE],
    ];
    for (const [cas, texte, message] of cases) assert.throws(() => lireReleve(texte, 'b1', []), { message }, cas);
    assert.equal(lireReleve('2026-03-05;X;10\n'.padEnd(4_000_000, ' '), 'b1', []).add.length, 1, 'exactly 4 000 000');
  });

  test('duplicates, with and without identifiers', () => {
    const avecId = 'date;libellé;montant;identifiant bancaire\n2026-03-05;X;10;A1\n2026-03-06;Y;-20;A2';
    const sansId = '2026-03-05;X;10\n2026-03-06;Y;-20';
    const existantes = (texte, b = 'b1') => lireReleve(texte, b, []).add;
    const cases = [
      ['the same text twice, with identifiers', avecId, existantes(avecId), { ...une([]), doublons: 2 }],
      ['the same text twice, without identifiers', sansId, existantes(sansId), { ...une([]), doublons: 2 }],
      ['identifiers belong to their account', avecId, existantes(avecId, 'b2'),
        une([['2026-03-05', 'X', 10, 'A1'], ['2026-03-06', 'Y', -20, 'A2']])],
      ['a new identifier over a line without one is set aside', avecId, existantes(sansId).slice(0, 1),
        { ...une([['2026-03-06', 'Y', -20, 'A2']]), ambigus: 1 }],
      ['a line without identifier over one with it is already there', sansId, existantes(avecId).slice(1),
        { ...une([['2026-03-05', 'X', 10]]), doublons: 1 }],
      ['two new identifiers over one line stored without: one is set aside', 'date;libellé;montant;identifiant\n2026-03-05;X;10;A1\n2026-03-05;X;10;A2',
        existantes('2026-03-05;X;10'), { ...une([['2026-03-05', 'X', 10, 'A2']]), ambigus: 1 }],
      ['an identifier set aside stays known for the rest of the text', 'date;libellé;montant;identifiant\n2026-03-05;X;10;A1\n2026-03-05;X;10;A1',
        existantes('2026-03-05;X;10'), { ...une([]), ambigus: 1, doublons: 1 }],
      ['two identical lines with their own identifiers are both real', 'date;libellé;montant;identifiant\n2026-03-05;X;10;A1\n2026-03-05;X;10;A2', [],
        une([['2026-03-05', 'X', 10, 'A1'], ['2026-03-05', 'X', 10, 'A2']])],
      ['one identifier twice in a text, same line', 'date;libellé;montant;identifiant\n2026-03-05;X;10;A1\n05/03/2026;X;10;A1', [],
        { ...une([['2026-03-05', 'X', 10, 'A1']]), doublons: 1 }],
      ['the label compared is the label cut', `2026-03-05;${'L'.repeat(130)};10`, existantes(`2026-03-05;${'L'.repeat(125)};10`),
        { ...une([]), doublons: 1 }],
      ['another day, label or centime is another line', '2026-03-06;X;10\n2026-03-05;x;10\n2026-03-05;X;10,01', existantes(sansId),
        une([['2026-03-06', 'X', 10], ['2026-03-05', 'x', 10], ['2026-03-05', 'X', 10.01]])],
    ];
    for (const [cas, texte, releves, attendu] of cases) assert.deepEqual(lu(texte, releves), attendu, cas);
  });

  test('an identifier seen with another line stops the whole text', () => {
    const avant = lireReleve('date;libellé;montant;identifiant bancaire\n2026-03-05;X;10;A1', 'b1', []).add;
    const cases = [
      ['another amount than the stored line', 'date;libellé;montant;identifiant bancaire\n2026-03-04;W;5;A0\n2026-03-05;X;11;A1', avant],
      ['another label than an earlier line of the text', 'date;libellé;montant;identifiant bancaire\n2026-03-05;X;10;A1\n2026-03-05;Z;10;A1', []],
    ];
    for (const [cas, texte, releves] of cases) assert.throws(() => lireReleve(texte, 'b1', releves), { message: contradictoire('A1') }, cas);
  });

  test('a statement as a bank exports it', () => {
    const texte = readFileSync(new URL('../../fixtures/releve-banque.csv', import.meta.url), 'utf8');
    assert.deepEqual(lu(texte), une([
      ['2026-03-02', 'VIR RECU RIF SERVICES FA-2026-0001', 1200, 'BQ2026030200017'],
      ['2026-03-05', 'PRLV ONEE; FACTURE 03/2026', -1254.37, 'BQ2026030500003'],
      ['2026-03-10', 'CB STATION "AFRIQUIA" AGADIR', -300, 'BQ2026031000021'],
      ['2026-03-12', 'VIR EMIS SALAIRES 03/2026', -12500, 'BQ2026031200008'],
      ['2026-03-15', 'FRAIS TENUE DE COMPTE', -85, 'BQ2026031500001'],
      ['2026-03-31', 'INTERETS CREDITEURS', 12.4, 'BQ2026033100002'],
    ]));
    const [r] = lireReleve(texte, 'b1', []).add;
    assert.deepEqual(Object.keys(r), ['id', 'b', 'date', 'lib', 'm', 'pt', 'bankId']);
    assert.deepEqual([r.b, r.pt], ['b1', '']);
  });

  test('amounts as banks write them; what could be thousands or decimals is refused', () => {
    const cases = [
      ['1 234,56', 1234.56], ['1.234,56', 1234.56], ['-1.234.567,8', -1234567.8], ['1\u00a0234,56', 1234.56], ['1234.56', 1234.56],
      ['20,00 DH', 20], ['-20,00 MAD', -20], ['12 dh', 12], ['1 250,50 Dhs', 1250.5], ['+12', 12], ['0,05', 0.05],
      ['1.234', 'montant illisible'], ['12,345', 'montant illisible'], ['1.23,45', 'montant illisible'], ['1,234.56', 'montant illisible'],
      ['1.234.567', 'montant illisible'], ['12.34,56', 'montant illisible'], ['DH', 'montant illisible'], ['20 EUR', 'montant illisible'],
      ['20,00 DH DH', 'montant illisible'], ['0,00 DH', 'montant nul'], ['90071992547409,92', 'montant trop grand'],
    ];
    for (const [montant, attendu] of cases) {
      const { add: [r], rejets } = lireReleve(`2026-03-05;X;${montant}`, 'b1', []);
      assert.deepEqual(r ? r.m : rejets[0].raison, attendu, montant);
    }
  });

  test('debit and credit in two columns, under the names banks give them', () => {
    const cases = [
      ['debit is money out, credit money in', 'Date;Libellé;Débit;Crédit\n02/03/2026;CB STATION;300,00;\n03/03/2026;VIR RECU;;1.200,00',
        une([['2026-03-02', 'CB STATION', -300], ['2026-03-03', 'VIR RECU', 1200]])],
      ['a column at zero is an empty one; a sign written on a debit changes nothing',
        'DATE;LIBELLE;DEBIT;CREDIT\n2026-03-02;A;0,00;12,40\n2026-03-03;B;-85,00 DH;0\n2026-03-04;C;85,00;',
        une([['2026-03-02', 'A', 12.4], ['2026-03-03', 'B', -85], ['2026-03-04', 'C', -85]])],
      ['both filled, neither, or unreadable', 'Date;Libellé;Débit;Crédit\n2026-03-02;A;10;5\n2026-03-03;B;;\n2026-03-04;C;1.234;\n2026-03-05;D;0,00;0,00',
        { ...une([]), invalides: 4 }],
      ['operation date, value date, currency and punctuation in the names, in any order',
        "Crédit (MAD);Débit MAD;Date valeur;Libellé de l'opération;Date opération\n;45,00;06/03/2026;CB CAFE;05/03/2026",
        une([['2026-03-05', 'CB CAFE', -45]])],
      ['the value date alone serves as the date', 'Date de valeur;Désignation;Montant en DH\n06/03/2026;CB CAFE;-45', une([['2026-03-06', 'CB CAFE', -45]])],
      ['with the bank identifier', 'Date;Libellé;Débit;Crédit;Référence bancaire\n05/03/2026;CB CAFE;45;;R1', une([['2026-03-05', 'CB CAFE', -45, 'R1']])],
    ];
    for (const [cas, texte, attendu] of cases) assert.deepEqual(lu(texte), attendu, cas);
  });

  test('the first lines not read are named by their number in the file, with the reason', () => {
    const texte = ['Date;Libellé;Débit;Crédit', '', '2026-03-02;A;10;', '2026-02-30;B;10;', '2026-03-03;C;10', '2026-03-04;"D;10;',
      '2026-03-05;;10;', '2026-03-06;E;10;5', '2026-03-07;F;;', '2026-03-08;G;x;', '2026-03-09;H;10;'].join('\r\n');
    const r = lireReleve(texte, 'b1', []);
    assert.deepEqual([r.add.length, r.invalides, r.rejets], [2, 7, [
      { n: 4, raison: 'date illisible' }, { n: 5, raison: '3 colonne(s) au lieu de 4' }, { n: 6, raison: 'guillemet non fermé' },
      { n: 7, raison: 'libellé vide' }, { n: 8, raison: 'débit et crédit remplis' }]]);
    assert.equal(messageImport(r), '2 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 7 invalide(s). Lignes non reconnues : '
      + '4 (date illisible), 5 (3 colonne(s) au lieu de 4), 6 (guillemet non fermé), 7 (libellé vide), 8 (débit et crédit remplis) et 2 autre(s).');
    assert.deepEqual(lireReleve('2026-03-05;X;1.234\n2026-03-05;Y;', 'b1', []).rejets,
      [{ n: 1, raison: 'montant illisible' }, { n: 2, raison: 'montant illisible' }]);
  });
});

describe('importing', () => {
  test('the new lines join the statement with one history record; a second import adds nothing', () => {
    societe2026();
    const texte = readFileSync(new URL('../../fixtures/releve-banque.csv', import.meta.url), 'utf8');
    const premier = importerReleve(banque(), texte);
    save();
    assert.equal(messageImport(premier), '6 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).');
    assert.equal(D().releves.length, 6);
    assert.deepEqual(historique(), ['Import relevé | Banque principale · 6 ligne(s)']);
    const second = importerReleve(banque(), `${texte}\n2026-04-01;NOUVEAU;1;X\nmauvaise ligne`);
    assert.equal(messageImport(second), '1 importée(s) · 6 doublon(s) évité(s) · 0 à vérifier · 1 invalide(s). '
      + 'Ligne non reconnue : 10 (1 colonne(s) au lieu de 4).');
    assert.deepEqual(historique().at(-1), 'Import relevé | Banque principale · 1 ligne(s)');
    const doublons = importerReleve(banque(), texte);
    assert.equal(messageImport(doublons), '0 importée(s) · 6 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).');
    assert.equal(historique().length, 2, 'no history when nothing is added');
    save();
  });

  test('a line is a duplicate only of a line stored, once for each time it is stored', () => {
    societe2026();
    const carte = '05/03/2026;CB STATION AFRIQUIA;-300,00';
    const frais = '06/03/2026;FRAIS;-85,00';
    const fichier = ['date;libellé;montant', carte, carte, frais].join('\n');
    const cases = [
      ['a line twice in a file: both imported', fichier, '3 importée(s) · 0 doublon(s) évité(s)', -685],
      ['the same file again: all already there', fichier, '0 importée(s) · 3 doublon(s) évité(s)', -685],
      ['a line twice, stored once: one imported', `${frais}\n${frais}`, '1 importée(s) · 1 doublon(s) évité(s)', -770],
      ['three times, stored twice: one imported', `${carte}\n${carte}\n${carte}`, '1 importée(s) · 2 doublon(s) évité(s)', -1070],
    ];
    for (const [cas, texte, message, solde] of cases) {
      assert.equal(messageImport(toutOuRien(() => importerReleve(banque(), texte))), `${message} · 0 à vérifier · 0 invalide(s).`, cas);
      save();
      assert.equal(rapprochement(banque()).soldeReleve, solde, cas);
    }
    assert.deepEqual(D().releves.map((r) => [r.lib, r.m]), [['CB STATION AFRIQUIA', -300], ['CB STATION AFRIQUIA', -300], ['FRAIS', -85],
      ['FRAIS', -85], ['CB STATION AFRIQUIA', -300]]);
  });

  test('a file is read as UTF-8, else as Windows-1252, and a file that is no text is refused whatever its encoding', () => {
    const octets = (...parts) => Buffer.concat(parts.map((x) => (typeof x === 'string' ? Buffer.from(x, 'latin1') : Buffer.from(x))));
    // Node decodes the signs of 0x80 to 0x9f ("€", "’") as Latin-1 does: the browser test reads them.
    const ligne = '2026-03-05;PR\u00c9L\u00c8VEMENT \u00e9ch\u00e9ance;-10';
    const cases = [
      ['UTF-8 with its byte-order mark', Buffer.from(`\uFEFF${ligne}`, 'utf8'), { texte: ligne, encodage: 'utf-8' }],
      ['Windows-1252', octets(ligne), { texte: ligne, encodage: 'windows-1252' }],
      ['a UTF-8 mark before bytes that are not UTF-8', octets([0xef, 0xbb, 0xbf], ligne), { texte: ligne, encodage: 'windows-1252' }],
    ];
    for (const [cas, bytes, attendu] of cases) assert.deepEqual(decoderFichier(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)), attendu, cas);
    const refuses = [
      ['a PNG image', Buffer.from('89504e470d0a1a0a0000000d49484452', 'hex')],
      ['text in UTF-16', Buffer.from('\uFEFFdate;libell\u00e9;montant', 'utf16le')],
      ['a PDF', octets('%PDF-1.7\n%', [0xe2, 0xe3, 0xcf, 0xd3], '\n1 0 obj\n')],
    ];
    societe2026();
    for (const [cas, bytes] of refuses) {
      const { texte, encodage } = decoderFichier(bytes);
      refuse(() => toutOuRien(() => importerReleve(banque(), texte, encodage)), FICHIER_BINAIRE, cas);
    }
    const lu = importerReleve(banque(), decoderFichier(octets(ligne)).texte, 'windows-1252');
    assert.equal(messageImport(lu), `1 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s). ${LU_EN_1252}`);
    save();
    refuse(() => toutOuRien(() => importerReleve(banque(), '2026-02-30;\u00c9;1', 'windows-1252')),
      `${AUCUNE_LIGNE} Ligne non reconnue : 1 (date illisible). ${LU_EN_1252}`);
  });

  test('what imports nothing changes nothing: no line recognised, a stop, a file that is not text', () => {
    societe2026();
    importerReleve(banque(), 'date;libellé;montant;identifiant bancaire\n2026-03-05;X;10;A1');
    save();
    const cases = [
      ['every line invalid', 'date;libellé;montant\n2026-02-30;X;10\n2026-03-05;;1',
        `${AUCUNE_LIGNE} Lignes non reconnues : 2 (date illisible), 3 (libellé vide).`],
      ['empty', '', AUCUNE_LIGNE],
      ['a contradictory identifier after a good line', 'date;libellé;montant;identifiant bancaire\n2026-03-06;Y;1;A2\n2026-03-05;X;12;A1', contradictoire('A1')],
      ['a PDF', '%PDF-1.7\n%\uFFFD\uFFFD\n1 0 obj << /Type /Catalog >>', FICHIER_BINAIRE],
      ['a zip: a spreadsheet workbook', 'PK\u0003\u0004\u0014\u0000\u0006\u0000[Content_Types].xml', FICHIER_BINAIRE],
      ['a PNG image', '\uFFFDPNG\r\n\u001a\n\u0000\u0000\u0000\rIHDR', FICHIER_BINAIRE],
      ['a GIF image', 'GIF89a\u0001\u0000\u0001\u0000', FICHIER_BINAIRE],
      ['text in UTF-16', '\uFFFD\uFFFDd\u0000a\u0000t\u0000e\u0000', FICHIER_BINAIRE],
      ['bytes that are no UTF-8', `2026-03-05;${'\uFFFD\u0003\uFFFDx'.repeat(50)};10`, FICHIER_BINAIRE],
    ];
    for (const [cas, texte, message] of cases) refuse(() => toutOuRien(() => importerReleve(banque(), texte)), message, cas);
    // A text saved in another encoding has replacement marks in its accents only: it is read.
    assert.equal(texteBinaire('2026-03-05;Pr\uFFFDl\uFFFDvement \uFFFDch\uFFFDance;-10\n2026-03-06;Frais;-5'), false);
    assert.equal(importerReleve(banque(), '2026-03-05;Pr\uFFFDl\uFFFDvement;-10').add.length, 1);
  });
});

describe("a bank's layout", () => {
  const disposition = (roles, ordre = 'JJ/MM/AAAA', entete = roles.map(() => 'x')) => ({ roles, ordre, entete });

  test('the columns and the order of dates the user chose say how each line is read', () => {
    const perso = 'Jour;Opération;Somme;Réf.\n';
    const cases = [
      ['names the reader does not know', `${perso}03/05/2026;CB;-12,50;R1\n12/31/2026;VIR;100;R2\n31/12/2026;X;1;R3`,
        disposition(['date', 'lib', 'm', 'id'], 'MM/JJ/AAAA'), { ...une([['2026-03-05', 'CB', -12.5, 'R1'], ['2026-12-31', 'VIR', 100, 'R2']]), invalides: 1 }],
      ['the year first, with a dash or a slash', '2026/03/05;CB;-1\n2026-03-06;CB;-2\n05/03/2026;CB;-3',
        disposition(['date', 'lib', 'm'], 'AAAA-MM-JJ', null), { ...une([['2026-03-05', 'CB', -1], ['2026-03-06', 'CB', -2]]), invalides: 1 }],
      ['day first still reads a date written year first', 'x;y;z\n2026-03-06;CB;-2\n05/03/2026;CB;-3', disposition(['date', 'lib', 'm']),
        une([['2026-03-06', 'CB', -2], ['2026-03-05', 'CB', -3]])],
      ['a column left out, debit and credit, the value date', 'Solde;Crédit;Débit;Valeur;Libellé\n9;;45;06/03/2026;CB\n9;10;;07/03/2026;VIR',
        disposition(['', 'credit', 'debit', 'valeur', 'lib']), une([['2026-03-06', 'CB', -45], ['2026-03-07', 'VIR', 10]])],
      ['a comma-separated file', 'Date,Libellé,Montant\n05/03/2026,CB,"-12,50"', disposition(['date', 'lib', 'm']), une([['2026-03-05', 'CB', -12.5]])],
    ];
    for (const [cas, texte, d, attendu] of cases) {
      const { add, doublons, invalides, ambigus } = lireReleve(texte, 'b1', [], d);
      assert.deepEqual({ add: add.map((l) => [l.date, l.lib, l.m, ...(l.bankId === undefined ? [] : [l.bankId])]), doublons, invalides, ambigus }, attendu, cas);
    }
    for (const roles of [['date', 'lib'], ['date', 'lib', 'm', 'm'], ['lib', 'm'], ['date', 'lib', 'debit'], ['date', 'lib', 'm', 'credit']]) {
      assert.throws(() => lireReleve('2026-03-05;X;1;2', 'b1', [], disposition(roles)), { message: DISPOSITION_INCOMPLETE }, roles.join());
    }
  });

  test("the layout proposed: the account's own when the header is the same, else what the header names", () => {
    const gardee = { roles: ['', 'date', 'lib', 'm'], entete: ['compte', 'jour', 'operation', 'somme'], ordre: 'MM/JJ/AAAA' };
    const propose = (texte, g) => {
      const { roles, entete, ordre, gardee: reprise = false } = dispositionProposee(texte, g);
      return [roles, entete, ordre, reprise];
    };
    const cases = [
      ['a header it knows', 'Date;Libellé;Montant;Solde\n', undefined, [['date', 'lib', 'm', ''], ['date', 'libelle', 'montant', 'solde'], 'JJ/MM/AAAA', false]],
      ["the account's own header", '\uFEFF\r\nCompte; Jour ;Opération;Somme\n', gardee, [gardee.roles, gardee.entete, 'MM/JJ/AAAA', true]],
      ['another header', 'Jour;Opération;Somme\n', gardee, [['', '', ''], ['jour', 'operation', 'somme'], 'JJ/MM/AAAA', false]],
      ['no header: date, label, amount', '05/03/2026;CB;-1;R1', undefined, [['date', 'lib', 'm', ''], null, 'JJ/MM/AAAA', false]],
      ['no header, as the account keeps it', '05/03/2026;CB;-1', { ...gardee, roles: ['date', 'lib', 'm'], entete: null },
        [['date', 'lib', 'm'], null, 'MM/JJ/AAAA', true]],
    ];
    for (const [cas, texte, g, attendu] of cases) assert.deepEqual(propose(texte, g), attendu, cas);
  });

  test("the layout is kept on the account, through a backup and its restore; the bank's files import as before", () => {
    societe2026();
    const fixtures = ['releve-banque.csv', 'releve-debit-credit-1252.csv'].map((f) => decoderFichier(readFileSync(new URL(`../../fixtures/${f}`, import.meta.url))));
    const attendus = fixtures.map(({ texte }) => lu(texte));
    // Each file to its own account: the second holds a line of the first, without identifier.
    const compte = (i) => D().banques[i];
    fixtures.forEach(({ texte, encodage }, i) => {
      const d = dispositionProposee(texte, compte(i).disposition);
      const r = toutOuRien(() => importerReleve(compte(i), texte, encodage, d));
      save();
      assert.deepEqual([r.add.map((l) => [l.date, l.lib, l.m, ...(l.bankId === undefined ? [] : [l.bankId])]), r.invalides, r.garde],
        [attendus[i].add, attendus[i].invalides, true], `fixture ${i}`);
    });
    assert.deepEqual(D().banques.map((b) => b.disposition), [
      { roles: ['date', 'lib', 'm', 'id'], entete: ['date', 'libelle', 'montant', 'reference bancaire'], ordre: 'JJ/MM/AAAA' },
      { roles: ['date', 'valeur', 'lib', 'debit', 'credit'], entete: ['date operation', 'date valeur', 'libelle', 'debit', 'credit'], ordre: 'JJ/MM/AAAA' }]);
    const d = dispositionProposee(fixtures[1].texte, compte(1).disposition);
    assert.equal(d.gardee, true);
    assert.equal(importerReleve(compte(1), fixtures[1].texte, 'windows-1252', d).garde, false, 'kept already');

    remplacerEtat(lireSauvegarde(texteMemoire()));
    assert.deepEqual(D().banques[1].disposition.roles, ['date', 'valeur', 'lib', 'debit', 'credit']);
    // A layout that no import could use is forgotten on load, and said so.
    const etat = JSON.parse(texteMemoire());
    const [b1, b2] = etat.data[etat.cur].banques;
    b1.disposition = { roles: ['date', 'lib'], entete: null, ordre: 'JJ/MM/AAAA' };
    b2.disposition = { roles: ['date', 'lib', 'm'], entete: ['a'], ordre: 'JJ/MM/AAAA' };
    remplacerEtat(etat);
    assert.deepEqual(D().banques.map((b) => 'disposition' in b), [false, false]);
    assert.match(JSON.stringify(alerte), /dispositions de relevé illisibles oubliées/);
    assert.equal(S.data[S.cur].releves.length, 12);
  });
});
