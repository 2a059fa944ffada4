// The bank reconciliation: a statement typed or chosen as a file, pointed automatically and by
// hand, the missing entry created from its line, unpointing; files that are not statements, a
// statement that the full storage cannot take, and a long one.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, stored, storedState, toastText, clearToast, dialog, eventually, fillStorage } from './harness.js';
import { YEAR, company, post, openBooks, companyOf, faults, rowsOf, button } from './books-helpers.js';
import { saveStatus } from './steps.js';
import { importerReleve } from '../../page/treasury/statement-import.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const FICHIER_BINAIRE = "Ce fichier n'est pas un relevé en texte CSV : un PDF, une image ou un classeur de tableur ne "
  + 'peut pas être importé. Exportez le relevé en CSV (UTF-8) depuis votre banque ou votre tableur.';
const FIXTURE = new URL('../fixtures/releve-banque.csv', import.meta.url);
const EXPORT_1252 = new URL('../fixtures/releve-debit-credit-1252.csv', import.meta.url);
const y = (md) => `${YEAR}-${md}`;

// A company whose bank account holds a receipt, two fuel payments of one amount and the salaries.
const books = () => company(() => {
  const bank = (date, m, lib, cp) => post('BQ', date, lib, '', m < 0 ? [{ c: cp, d: -m }, { c: '5141', cr: -m }] : [{ c: '5141', d: m }, { c: cp, cr: m }]);
  bank(y('03-02'), 1200, 'Règlement FA-0001 Rif Services', '3421');
  bank(y('03-09'), -300, 'Carburant', '6125');
  bank(y('03-12'), -300, 'Carburant atelier', '6125');
  bank(y('03-20'), -12500, 'Virement des salaires', '4432');
});

const main = (page) => page.locator('#main');
const card = (page, title) => page.locator('#main .card').filter({ has: page.getByRole('heading', { name: title }) });
const tiles = (page) => page.locator('#main .kpi').allInnerTexts();
const data = async (page) => companyOf(await storedState(page));
const history = async (page) => ((await data(page)).historique ?? []).map((h) => `${h.action} | ${h.detail}`).filter((h) => !h.startsWith('Comptabilisation'));

async function openImport(page) {
  await button(main(page), 'Importer un relevé (CSV)').click();
  return dialog(page, 'Importer un relevé');
}

test('a statement typed in, pointed automatically, by hand and through the entry it lacked, then unpointed', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement' });
  const bankId = (await data(page)).banques[0].id;
  assert.equal(await card(page, 'Lignes du relevé').locator('.empty').textContent(), 'Importez un relevé pour commencer.');
  assert.deepEqual((await tiles(page)).map((x) => x.split('\n')), [
    ['Solde du relevé importé', '0,00 DH'], ['Solde comptable', '-11 900,00 DH'], ['Restant à pointer', '0 relevé · 4 compta']]);

  // The opening balance, typed and left with Tab; what does not read as a number in full is refused.
  const opening = page.getByLabel('Solde initial du relevé');
  await opening.focus();
  await page.keyboard.type('1 000,50 DH');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal(await toastText(page), 'Solde initial illisible : saisissez un nombre, par exemple 1 250,50 ou -300.'));
  assert.equal((await storedState(page)).prefs['rS' + bankId], undefined);
  await opening.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1 000,50');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal((await storedState(page)).prefs['rS' + bankId], 1000.5));
  await eventually(async () => assert.match((await tiles(page))[0], /1 000,50 DH/));

  const dlg = await openImport(page);
  await dlg.getByPlaceholder('date;libellé;montant;identifiant bancaire').focus();
  await page.keyboard.type(`date;libellé;montant\n02/03/${YEAR};VIR RECU RIF;1 200,00\n10/03/${YEAR};CB STATION;-300\n`
    + `12/03/${YEAR};CB ATELIER;-300,00\n15/03/${YEAR};FRAIS TENUE DE COMPTE;-85,00\n20/03/${YEAR};VIR SALAIRES;-12 500\n`);
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '5 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'));
  assert.equal(await dlg.count(), 0);
  assert.deepEqual((await data(page)).releves.map((r) => [r.b, r.date, r.lib, r.m, r.pt]), [
    [bankId, y('03-02'), 'VIR RECU RIF', 1200, ''], [bankId, y('03-10'), 'CB STATION', -300, ''], [bankId, y('03-12'), 'CB ATELIER', -300, ''],
    [bankId, y('03-15'), 'FRAIS TENUE DE COMPTE', -85, ''], [bankId, y('03-20'), 'VIR SALAIRES', -12500, '']]);
  const statement = card(page, 'Lignes du relevé');
  assert.deepEqual(await rowsOf(statement), [
    [`02/03/${YEAR}`, 'VIR RECU RIF', '1 200,00', 'Pointer'], [`10/03/${YEAR}`, 'CB STATION', '-300,00', 'Comparer (2)'],
    [`12/03/${YEAR}`, 'CB ATELIER', '-300,00', 'Comparer (2)'], [`15/03/${YEAR}`, 'FRAIS TENUE DE COMPTE', '-85,00', 'Pointer'],
    [`20/03/${YEAR}`, 'VIR SALAIRES', '-12 500,00', 'Pointer']]);
  assert.match((await tiles(page))[0], /-10 984,50 DH/);

  // The receipt and the salaries match one entry each; the two fuel lines match two entries, the fees none.
  await button(main(page), 'Pointer automatiquement').click();
  await eventually(async () => assert.equal(await toastText(page), '2 ligne(s) pointée(s). Les cas ambigus restent à vérifier.'));
  const ecr = (await data(page)).ecr;
  await eventually(async () => assert.deepEqual((await data(page)).releves.map((r) => r.pt),
    [`${ecr[0].id}|5141|1200|0`, '', '', '', `${ecr[3].id}|5141|0|12500`]));
  assert.deepEqual((await rowsOf(statement)).map((r) => r[3]), ['pointée Dépointer', 'Comparer (2)', 'Comparer (2)', 'Pointer', 'pointée Dépointer']);
  assert.deepEqual(await rowsOf(card(page, 'Écritures non pointées')), [
    [`12/03/${YEAR}`, 'Carburant atelier', '-300,00'], [`09/03/${YEAR}`, 'Carburant', '-300,00']]);

  // By hand: the closest entry in time comes first; Enter on it points the line.
  await button(statement, 'Comparer (2)').first().click();
  const choose = dialog(page, 'Pointer : CB STATION (-300,00)');
  assert.deepEqual(await rowsOf(choose), [[`09/03/${YEAR}`, 'Carburant', '-300,00'], [`12/03/${YEAR}`, 'Carburant atelier', '-300,00']]);
  await choose.locator('tbody tr').first().focus();
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal((await data(page)).releves[1].pt, `${ecr[1].id}|5141|0|300`));
  assert.equal(await choose.count(), 0);
  assert.deepEqual((await history(page)).slice(-1), [`Pointage manuel | CB STATION · BQ-${YEAR}-0002`]);

  // The other fuel line has one match left.
  assert.deepEqual((await rowsOf(statement)).map((r) => r[3]), ['pointée Dépointer', 'pointée Dépointer', 'Pointer', 'Pointer', 'pointée Dépointer']);

  // The bank fees have no entry: it is made from the line, on the bank journal.
  await button(statement.locator('tbody tr').nth(3), 'Pointer').click();
  const fees = dialog(page, 'Pointer : FRAIS TENUE DE COMPTE (-85,00)');
  assert.equal(await fees.locator('.empty').textContent(), 'Aucune écriture disponible.');
  const counterpart = fees.getByLabel('Compte de contrepartie');
  assert.equal(await counterpart.inputValue(), '6147');
  await counterpart.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('5141');
  await button(fees, "Créer l'écriture et pointer").click();
  await eventually(async () => assert.equal(await toastText(page), 'Compte de contrepartie incorrect.'));
  assert.equal(await fees.count(), 1);
  await counterpart.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('6147');
  await button(fees, "Créer l'écriture et pointer").click();
  await eventually(async () => assert.equal((await data(page)).ecr.length, 5));
  const made = (await data(page)).ecr[4];
  assert.deepEqual([made.j, made.date, made.lib, made.piece, made.src, made.lignes.map((l) => [l.c, l.d, l.cr])],
    ['BQ', y('03-15'), 'FRAIS TENUE DE COMPTE', 'Relevé', '', [['6147', 85, 0], ['5141', 0, 85]]]);
  assert.equal((await data(page)).releves[3].pt, `${made.id}|5141|0|85`);
  assert.equal(await fees.count(), 0);
  assert.match((await tiles(page))[1], /-11 985,00 DH/);

  // The other fuel line now has a single match left, which automatic pointing takes.
  await clearToast(page);
  await button(main(page), 'Pointer automatiquement').click();
  await eventually(async () => assert.equal(await toastText(page), '1 ligne(s) pointée(s). Les cas ambigus restent à vérifier.'));
  await eventually(async () => assert.equal((await data(page)).releves[2].pt, `${ecr[2].id}|5141|0|300`));
  assert.equal((await tiles(page))[2], 'Restant à pointer\n0 relevé · 0 compta');
  assert.equal(await page.locator('#main .kpi.big').count(), 1);
  assert.equal(await card(page, 'Écritures non pointées').locator('.empty').textContent(), 'Tout est pointé.');
  assert.equal(await card(page, 'Écritures non pointées').locator('p.muted').count(), 0);

  await statement.locator('tbody tr').nth(3).getByRole('button', { name: 'Dépointer' }).click();
  await eventually(async () => assert.equal((await data(page)).releves[3].pt, ''));
  assert.deepEqual((await rowsOf(statement))[3][3], 'Pointer');
  assert.equal((await tiles(page))[2], 'Restant à pointer\n1 relevé · 1 compta');
  assert.equal(await page.locator('#main .kpi.big').count(), 0);
  assert.match(await card(page, 'Écritures non pointées').locator('p.muted').textContent(), /utilisez « Créer l'écriture » dans Pointer\.$/);
  assert.deepEqual(await history(page), ['Import relevé | Banque principale · 5 ligne(s)', 'Pointage automatique | Banque principale · 2',
    `Pointage manuel | CB STATION · BQ-${YEAR}-0002`, 'Pointage automatique | Banque principale · 1', 'Dépointage | FRAIS TENUE DE COMPTE']);
  assert.deepEqual(faults(page, ['Solde initial illisible']), []);
});

test('a statement file is read as UTF-8 in place of the text area; read again, each line is a duplicate', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement' });
  for (const [typed, message] of [['ignorée;quand;un fichier;est choisi', '6 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'],
    ['', '0 importée(s) · 6 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).']]) {
    await clearToast(page);
    const dlg = await openImport(page);
    await dlg.locator('input[type=file]').setInputFiles(FIXTURE.pathname);
    await dlg.locator('textarea').pressSequentially(typed);
    await button(dlg, 'Importer').click();
    await eventually(async () => assert.equal(await toastText(page), message));
  }
  const { releves } = await data(page);
  assert.deepEqual(releves.map((r) => [r.lib, r.m, r.bankId]), [
    ['VIR RECU RIF SERVICES FA-2026-0001', 1200, 'BQ2026030200017'], ['PRLV ONEE; FACTURE 03/2026', -1254.37, 'BQ2026030500003'],
    ['CB STATION "AFRIQUIA" AGADIR', -300, 'BQ2026031000021'], ['VIR EMIS SALAIRES 03/2026', -12500, 'BQ2026031200008'],
    ['FRAIS TENUE DE COMPTE', -85, 'BQ2026031500001'], ['INTERETS CREDITEURS', 12.4, 'BQ2026033100002']]);
  // Labels reach the page as text.
  assert.deepEqual((await rowsOf(card(page, 'Lignes du relevé')))[2].slice(1, 3), ['CB STATION "AFRIQUIA" AGADIR', '-300,00']);
  assert.deepEqual(faults(page), []);
});

test('a bank export in Windows-1252 with debit and credit columns: two equal card payments of a day are both kept', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement' });
  const file = { name: 'export-banque.csv', mimeType: 'text/csv', buffer: readFileSync(EXPORT_1252) };
  const notes = 'Ligne non reconnue : 7 (date illisible). Fichier lu en Windows-1252 (accents).';
  const statement = card(page, 'Lignes du relevé');
  const lines = [
    [`02/03/${YEAR}`, 'VIR REÇU RIF SERVICES', '1 200,00', 'Pointer'], [`05/03/${YEAR}`, 'PRÉLÈVEMENT ONEE – FACTURE 03/2026', '-1 254,37', 'Pointer'],
    [`10/03/${YEAR}`, 'CB STATION AFRIQUIA', '-300,00', 'Comparer (2)'], [`10/03/${YEAR}`, 'CB STATION AFRIQUIA', '-300,00', 'Comparer (2)'],
    [`15/03/${YEAR}`, 'FRAIS TENUE DE COMPTE', '-85,00', 'Pointer'], [`31/03/${YEAR}`, 'INTÉRÊTS CRÉDITEURS', '12,40', 'Pointer']];
  const cases = [
    ['first import', `6 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 1 invalide(s). ${notes}`],
    ['the same file again', `0 importée(s) · 6 doublon(s) évité(s) · 0 à vérifier · 1 invalide(s). ${notes}`],
  ];
  for (const [cas, message] of cases) {
    await clearToast(page);
    const dlg = await openImport(page);
    await dlg.locator('input[type=file]').setInputFiles(file);
    await button(dlg, 'Importer').click();
    await eventually(async () => assert.equal(await toastText(page), message, cas));
    assert.equal(await dlg.count(), 0, cas);
    assert.deepEqual(await rowsOf(statement), lines, cas);
    assert.match((await tiles(page))[0], /^Solde du relevé importé\n-726,97 DH$/, cas);
  }
  const bankId = (await data(page)).banques[0].id;
  assert.deepEqual((await data(page)).releves.map((r) => [r.b, r.date, r.lib, r.m, r.pt, 'bankId' in r]), [
    [bankId, y('03-02'), 'VIR REÇU RIF SERVICES', 1200, '', false], [bankId, y('03-05'), 'PRÉLÈVEMENT ONEE – FACTURE 03/2026', -1254.37, '', false],
    [bankId, y('03-10'), 'CB STATION AFRIQUIA', -300, '', false], [bankId, y('03-10'), 'CB STATION AFRIQUIA', -300, '', false],
    [bankId, y('03-15'), 'FRAIS TENUE DE COMPTE', -85, '', false], [bankId, y('03-31'), 'INTÉRÊTS CRÉDITEURS', 12.4, '', false]]);
  assert.deepEqual(await history(page), ['Import relevé | Banque principale · 6 ligne(s)']);
  assert.deepEqual(faults(page), []);
});

test('a file that is not a statement, a text without a line, a contradictory identifier: nothing imported, the dialog stays', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement' });
  const dlg = await openImport(page);
  const label = "<img src=x onerror=document.title='x'>VIR & Cie";
  await dlg.locator('textarea').pressSequentially(`date;libellé;montant;identifiant\n02/03/2026;${label};100;A1`);
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '1 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'));
  // A label from outside reaches the page as text.
  await eventually(async () => assert.deepEqual((await rowsOf(card(page, 'Lignes du relevé')))[0].slice(1, 3), [label, '100,00']));
  assert.equal(await page.locator('#main img').count(), 0);
  const before = await stored(page);

  const png = Buffer.from('89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489', 'hex');
  const pdf = Buffer.concat([Buffer.from('%PDF-1.7\n%'), Buffer.from([0xe2, 0xe3, 0xcf, 0xd3]), Buffer.from('\n1 0 obj\n')]);
  const xlsx = Buffer.concat([Buffer.from([0x50, 0x4b, 0x03, 0x04, 0x14, 0x00, 0x06, 0x00]), Buffer.from('[Content_Types].xml')]);
  const files = [['releve.png', 'image/png', png], ['releve.pdf', 'application/pdf', pdf], ['releve.xlsx', 'application/octet-stream', xlsx]];
  const cases = [
    ...files.map(([name, mimeType, buffer]) => [name, { name, mimeType, buffer }, '', FICHIER_BINAIRE]),
    ['a file longer than any statement, refused unread', { name: 'export.csv', mimeType: 'text/csv', buffer: Buffer.alloc(12_000_001, 'a') }, '',
      'Relevé trop volumineux (4 Mo maximum).'],
    ['every line invalid', null, 'date;libellé;montant\n31/02/2026;X;10\n2026-03-01;;5',
      'Aucune ligne reconnue. Lignes non reconnues : 2 (date illisible), 3 (libellé vide).'],
    ['an identifier seen with another amount', null, `date;libellé;montant;identifiant\n03/03/2026;AUTRE;5;A2\n02/03/2026;${label};101;A1`,
      'Identifiant bancaire contradictoire : A1. Import annulé.'],
  ];
  for (const [cas, file, text, message] of cases) {
    await clearToast(page);
    const again = await openImport(page);
    if (file) await again.locator('input[type=file]').setInputFiles(file);
    await again.locator('textarea').fill(text);
    await button(again, 'Importer').click();
    await eventually(async () => assert.equal(await toastText(page), message, cas));
    assert.equal(await again.count(), 1, cas);
    assert.equal(await stored(page), before, cas);
    await button(again, 'Annuler').click();
  }
  assert.equal((await rowsOf(card(page, 'Lignes du relevé'))).length, 1);
  assert.deepEqual(faults(page), []);
});

test('a statement that the full storage cannot take is kept in memory, shown, and said so', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement' });
  const before = await stored(page);
  await fillStorage(page);
  const dlg = await openImport(page);
  await dlg.locator('input[type=file]').setInputFiles(FIXTURE.pathname);
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page),
    'Stockage indisponible. Exportez une sauvegarde avant de quitter. La modification reste en mémoire, sans être enregistrée.'));
  assert.equal(await dlg.count(), 0);
  assert.equal(await stored(page), before);
  assert.equal(await saveStatus(page), 'Sauvegarde indisponible');
  await eventually(async () => assert.equal((await rowsOf(card(page, 'Lignes du relevé'))).length, 6));

  // Room again: the next action stores the lines the refused one kept.
  await page.evaluate(() => localStorage.removeItem('remplissage'));
  await button(main(page), 'Pointer automatiquement').click();
  await eventually(async () => assert.equal((await data(page)).releves.length, 6));
  assert.equal(await saveStatus(page), '');
  assert.deepEqual(faults(page), []);
});

test('each treasury account has its own statement; the phone shows the view within its width', async (t) => {
  const page = await openBooks(t, browser, { state: books(), hash: 'rapprochement', viewport: { width: 375, height: 800 } });
  const dlg = await openImport(page);
  await dlg.locator('input[type=file]').setInputFiles(FIXTURE.pathname);
  await button(dlg, 'Importer').click();
  await eventually(async () => assert.equal((await rowsOf(card(page, 'Lignes du relevé'))).length, 6));
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'no sideways scroll');

  const { banques } = await data(page);
  await page.getByLabel('Compte de trésorerie').selectOption(banques[1].id);
  await eventually(async () => assert.equal((await storedState(page)).prefs.rB, banques[1].id));
  assert.equal(await card(page, 'Lignes du relevé').locator('.empty').textContent(), 'Importez un relevé pour commencer.');
  assert.equal((await tiles(page))[2], 'Restant à pointer\n0 relevé · 0 compta');
  // The cash account's import knows nothing of the bank's identifiers.
  await clearToast(page);
  const cash = await openImport(page);
  assert.match(await cash.textContent(), /Caisse \(5161\)/);
  await cash.locator('input[type=file]').setInputFiles(FIXTURE.pathname);
  await button(cash, 'Importer').click();
  await eventually(async () => assert.equal(await toastText(page), '6 importée(s) · 0 doublon(s) évité(s) · 0 à vérifier · 0 invalide(s).'));
  assert.deepEqual((await data(page)).releves.map((r) => r.b), [...Array(6).fill(banques[0].id), ...Array(6).fill(banques[1].id)]);
  assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), 'no sideways scroll');
  assert.deepEqual(faults(page), []);
});

test('a long statement shows its first lines with the view and every other one just after, before any printing', async (t) => {
  const lines = Array.from({ length: 1000 }, (_, i) => `${y('01-01').slice(0, 8)}${String(1 + (i % 28)).padStart(2, '0')};CB ${i};-${i + 1},50`);
  const state = company((d) => importerReleve(d.banques[0], lines.join('\n')));
  const page = await openBooks(t, browser, { state, hash: 'tableau', viewport: { width: 375, height: 800 } });
  const rows = () => page.locator('#main .rel tbody tr').count();
  // Counted as the view is drawn, then as printing starts, before anything else can run.
  const counts = await page.evaluate(() => new Promise((done) => {
    addEventListener('hashchange', () => {
      const count = () => document.querySelectorAll('#main .rel tbody tr').length;
      const drawn = count();
      dispatchEvent(new Event('beforeprint'));
      done([drawn, count()]);
    }, { once: true });
    location.hash = 'rapprochement';
  }));
  assert.deepEqual(counts, [600, 1000]);
  await page.evaluate(() => { location.hash = 'tableau'; });
  await page.evaluate(() => { location.hash = 'rapprochement'; });
  await eventually(async () => assert.equal(await rows(), 1000));
  // The rows drawn later are labelled for the phone like the others.
  assert.deepEqual(await page.locator('#main .rel tbody tr').last().locator('td').evaluateAll((tds) => tds.map((td) => td.dataset.l)),
    ['Date', 'Libellé', 'Montant', '']);
  assert.deepEqual(faults(page), []);
});
