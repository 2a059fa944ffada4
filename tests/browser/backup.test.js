// The backup as a user relies on it: the file downloaded, then restored after its question or
// refused, the company's CSV exports, starting again, how full the browser storage is, and the phone.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  open, stored, storedState, toastText, toastShown, clearToast, dialog, eventually, fillStorage, KEY, sharedBrowser,
} from './harness.js';
import { YEAR, CLIENT, openBooks, faults, button, exportFile, oneInvoice, themeColour, colourOf } from './books-helpers.js';
import { switcher, newCompany, typeIn, saveStatus, main } from './steps.js';
import { today } from '../../page/frame/values.js';
import { societeVide } from '../../page/frame/state.js';

const browser = sharedBrowser();

const restoreField = (page) => main(page).getByLabel('Restaurer');
const upload = (text, name = 'sauvegarde.json', mimeType = 'application/json') => ({ name, mimeType, buffer: Buffer.from(text) });
const shows = (page, view) => eventually(async () => assert.equal(await page.title(), `${view} · Varnok Compta`));
const goTo = async (page, hash, view) => {
  await page.evaluate((h) => { location.hash = h; }, hash);
  await shows(page, view);
};
const closed = (locator) => eventually(async () => assert.equal(await locator.count(), 0));
const companyNames = (page) => switcher(page).locator('option').allTextContents();

// Asks the question of a button and answers it; the question asked is handed back.
async function answer(page, act, reply) {
  await clearToast(page);
  await act();
  const question = dialog(page, 'Confirmation');
  const text = await question.locator('p').textContent();
  await button(question, reply).click();
  await closed(question);
  return text;
}

// --- The backup file ------------------------------------------------------------------------------

test('the backup downloads the stored text under the date of the day, offers it for copying, and tells its size', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'sauvegarde' });
  const text = await stored(page);
  assert.equal(await main(page).getByText(/^Toutes les sociétés/).textContent(),
    `Toutes les sociétés, en un fichier (${Math.round(text.length / 1024)} Ko).`);
  const { name, file, shown } = await exportFile(page, 'Exporter la sauvegarde');
  assert.equal(name, `varnok-compta-sauvegarde-${today()}.json`);
  assert.equal(file, text);
  assert.equal(shown, text);
  assert.deepEqual(faults(page), []);
});

test('a backup of another state, restored after its question, is stored as it is and opens the dashboard; cancelled, it changes nothing', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'tableau' });
  // Both states are the page's own, so that the start that follows the restore repairs nothing.
  await newCompany(page, 'Atlas Conseil');
  await shows(page, 'Fiche société');
  const backup = await stored(page);
  await newCompany(page, 'Rif Services');
  await shows(page, 'Fiche société');
  await goTo(page, 'sauvegarde', 'Sauvegarde et export');
  const now = await stored(page);

  const question = 'Remplacer toutes les données actuelles par cette sauvegarde ?';
  assert.equal(await answer(page, () => restoreField(page).setInputFiles(upload(backup)), 'Annuler'), question);
  assert.equal(await stored(page), now);
  assert.equal(await toastShown(page), false);
  assert.equal(await page.title(), 'Sauvegarde et export · Varnok Compta');

  // The same file chosen again is a new choice.
  assert.equal(await answer(page, () => restoreField(page).setInputFiles(upload(backup)), 'Restaurer'), question);
  assert.equal(await toastText(page), 'Sauvegarde restaurée.');
  await shows(page, 'Tableau de bord');
  assert.equal(await stored(page), backup);
  assert.deepEqual(await companyNames(page), ['Ma société', 'Atlas Conseil', '+ Nouvelle société…']);
  assert.equal(await switcher(page).inputValue(), JSON.parse(backup).cur);
  // What the page now holds is the backup too.
  await goTo(page, 'sauvegarde', 'Sauvegarde et export');
  assert.equal((await exportFile(page, 'Exporter la sauvegarde')).file, backup);
  assert.deepEqual(faults(page), []);
});

const REFUSED = [
  ['a text file', upload("Ceci n'est pas une sauvegarde.", 'notes.txt', 'text/plain'), 'Fichier illisible.'],
  ['JSON cut short', upload('{"v":1,"companies":['), 'Fichier illisible.'],
  ['JSON without companies', upload(JSON.stringify({ v: 1, cur: 'a', data: { a: {} } })), "Ce fichier n'est pas une sauvegarde Varnok Compta."],
  ['JSON without data', upload(JSON.stringify({ v: 1, cur: 'a', companies: [{ id: 'a', nom: 'A' }] })), "Ce fichier n'est pas une sauvegarde Varnok Compta."],
  ['JSON null', upload('null'), "Ce fichier n'est pas une sauvegarde Varnok Compta."],
  ['a backup without a version', upload(JSON.stringify({ cur: 'a', companies: [{ id: 'a', nom: 'A' }], data: { a: {} } })),
    "Cette sauvegarde n'a ni société ni numéro de version : elle ne peut pas remplacer vos données."],
  ['a backup without a company', upload(JSON.stringify({ v: 1, cur: '', companies: [], data: {} })),
    "Cette sauvegarde n'a ni société ni numéro de version : elle ne peut pas remplacer vos données."],
  // Opened read-only, it would refuse every save after it, the restore of another backup included.
  ['a backup of a later release', upload(JSON.stringify({ v: 2, cur: 'a', companies: [{ id: 'a', nom: 'A' }], data: { a: {} } })),
    "Cette sauvegarde vient d'une version plus récente de Varnok Compta : elle ne peut pas remplacer vos données."],
];

test('a file that is no usable backup is refused with its message, each time it is chosen, before any question, and changes nothing', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'sauvegarde' });
  const before = await stored(page);
  for (const [what, file, message] of REFUSED) {
    for (const time of ['first', 'again']) {
      await clearToast(page);
      await restoreField(page).setInputFiles(file);
      assert.equal(await toastText(page), message, `${what}, ${time}`);
      assert.equal(await dialog(page, 'Confirmation').count(), 0, what);
      assert.equal(await stored(page), before, what);
      assert.equal(await page.title(), 'Sauvegarde et export · Varnok Compta', what);
    }
  }
  assert.equal((await exportFile(page, 'Exporter la sauvegarde')).file, before);
  assert.deepEqual(faults(page, REFUSED.map(([, , m]) => m)), []);
});

const CONFLIT = 'Dossier modifié ailleurs. Exportez vos modifications puis rechargez avant de continuer.';
const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';
const NON_RESTAUREE = "La sauvegarde n'est pas restaurée : vos données restent celles d'avant.";
// A backup of an older release: one company, its chart and one client with long notes (longer
// than the state it replaces, so that a full storage cannot take it), no bank account list, no
// entries, no documents.
const OLDER = JSON.stringify({
  v: 1, cur: 'old', companies: [{ id: 'old', nom: 'Ancienne SARL', exercice: YEAR }],
  data: { old: { comptes: [{ c: '3421', l: 'Clients' }, { c: '5141', l: 'Banques' }], tiers: [{ ...CLIENT, notes: 'Client fidèle. '.repeat(4000) }] } },
});
const DRAWN = [['tableau', 'Tableau de bord'], ['ecritures', 'Journaux et écritures'], ['balance', 'Balance'], ['bulletins', 'Bulletins de paie'],
  ['rapprochement', 'Rapprochement bancaire']];
const displayError = (page) => main(page).getByText(/^Erreur d'affichage/).count();

// Each way a restore's save is refused, made between the question and its answer: another page
// of the same storage writes the state, or the storage fills up.
const REFUSED_RESTORES = [
  ['another page wrote the state meanwhile', CONFLIT, async (page) => {
    await page.evaluate((k) => {
      const s = JSON.parse(localStorage.getItem(k));
      s.prefs.pq = 'autre page';
      localStorage.setItem(k, JSON.stringify(s));
    }, KEY);
    return stored(page);
  }],
  ['the storage is full', INDISPONIBLE, async (page) => {
    await fillStorage(page);
    return stored(page);
  }],
];

test('a restore whose save is refused leaves the data held before in the page, says why, and every view draws them', async (t) => {
  for (const [what, reason, refuse] of REFUSED_RESTORES) {
    const context = await browser.newContext();
    t.after(() => context.close());
    const page = await open(browser, { context, etat: oneInvoice(), hash: 'sauvegarde' });
    const held = await stored(page);
    await clearToast(page);
    await restoreField(page).setInputFiles(upload(OLDER, 'ancienne.json'));
    const question = dialog(page, 'Confirmation');
    await question.waitFor();
    const left = await refuse(page, context);
    // The question takes the focus on its confirm button: Enter answers it.
    await page.keyboard.press('Enter');
    await closed(question);
    assert.equal(await toastText(page), `${reason} ${NON_RESTAUREE}`, what);
    assert.equal(await stored(page), left, what);
    assert.equal(await saveStatus(page), 'Sauvegarde indisponible', what);
    assert.deepEqual(await companyNames(page), ['Ma société', '+ Nouvelle société…'], what);
    for (const [hash, view] of DRAWN) {
      await goTo(page, hash, view);
      assert.equal(await displayError(page), 0, `${what}: ${view}`);
    }
    await goTo(page, 'factures', 'Factures');
    assert.equal(await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0001` }).count(), 1, what);
    // What the page offers to download is its own data, not the backup's.
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#saveSt button').click()]);
    assert.equal(await readFile(await download.path(), 'utf8'), held, what);
    assert.deepEqual(faults(page, [reason]), [], what);
  }
});

test('an older backup without bank accounts opens every view; an account typed in then shows in the reconciliation', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'sauvegarde' });
  await answer(page, () => restoreField(page).setInputFiles(upload(OLDER, 'ancienne.json')), 'Restaurer');
  assert.equal(await toastText(page), 'Sauvegarde restaurée.');
  await shows(page, 'Tableau de bord');
  assert.equal(await stored(page), OLDER);
  assert.deepEqual(await companyNames(page), ['Ancienne SARL', '+ Nouvelle société…']);
  const hashes = await page.locator('#side a[href^="#"]').evaluateAll((links) => links.map((a) => [a.getAttribute('href').slice(1), a.textContent]));
  assert.ok(hashes.length > 30);
  for (const [hash, view] of hashes) {
    await goTo(page, hash, view);
    assert.equal(await displayError(page), 0, view);
  }
  await goTo(page, 'rapprochement', 'Rapprochement bancaire');
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucun compte de trésorerie : créez-en un dans « Banques et caisse ».');

  await goTo(page, 'banques', 'Banques et caisse');
  await button(main(page), 'Nouveau compte').click();
  const dlg = dialog(page, 'Nouveau compte de trésorerie');
  // The dialog opens on its first field; the user types the name, tabs to the account and sends.
  await page.keyboard.type('Banque Atlas');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('5141');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  const { banques } = (await storedState(page)).data.old;
  assert.deepEqual(banques.map(({ nom, c, rib }) => ({ nom, c, rib })), [{ nom: 'Banque Atlas', c: '5141', rib: '' }]);
  await goTo(page, 'rapprochement', 'Rapprochement bancaire');
  assert.equal(await main(page).getByRole('combobox', { name: 'Compte de trésorerie' }).locator('option:checked').textContent(), 'Banque Atlas (5141)');
  assert.deepEqual(faults(page), []);
});

// --- The company's exports ------------------------------------------------------------------------

// The files of a company whose only document is a validated invoice of 1 000,00 HT, line by line.
const EXPORTS = [
  ['Factures et documents', 'factures-et-documents.csv', [
    'Type;Numéro;Date;Tiers;HT;TVA;TTC',
    `Facture;FA-${YEAR}-0001;${YEAR}-02-10;Rif Services;1000;200;1200`,
  ]],
  ['Écritures (journal)', '-critures-journal-.csv', [
    'Journal;Date;N°;Compte;Libellé;Débit;Crédit',
    `VT;${YEAR}-02-10;VT-${YEAR}-0001;3421;Rif Services;1200;0`,
    `VT;${YEAR}-02-10;VT-${YEAR}-0001;7124;Facture FA-${YEAR}-0001 Rif Services;0;1000`,
    `VT;${YEAR}-02-10;VT-${YEAR}-0001;4455;TVA facturée 20%;0;200`,
  ]],
  ['Balance', 'balance.csv', [
    'Compte;Intitulé;Débit;Crédit;Solde',
    '3421;Clients;1200;0;1200',
    '4455;État, TVA facturée;0;200;-200',
    '7124;Ventes de services produits au Maroc;0;1000;-1000',
  ]],
  ['Bulletins de paie', 'bulletins-de-paie.csv', ['Mois;Salarié;Brut;CNSS;AMO;IR;Net']],
];

test('the four exports download the files of the company shown, amounts written as plain numbers', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'sauvegarde' });
  const download = async (label, name) => {
    const { name: file, file: text, shown } = await exportFile(page, label);
    assert.equal(file, name, label);
    assert.equal(text[0], '\uFEFF', label);
    assert.equal(shown, text.slice(1).replaceAll('\r\n', '\n'), label);
    await button(dialog(page, `Exporter « ${name} »`), 'Fermer').click();
    return text.slice(1).split('\r\n');
  };
  for (const [label, name, lines] of EXPORTS) assert.deepEqual(await download(label, name), lines, label);

  // Another company shown, its own books, empty.
  await newCompany(page, 'Atlas Conseil');
  await goTo(page, 'sauvegarde', 'Sauvegarde et export');
  for (const [label, name, [header]] of EXPORTS) assert.deepEqual(await download(label, name), [header], label);
  assert.deepEqual(faults(page), []);
});

// --- Starting again -------------------------------------------------------------------------------

// Two companies, the first with an invoice.
const twoCompanies = () => oneInvoice(() => { societeVide('Atlas Conseil'); });

// Each button, its question, its confirmation, the view it lands on, the one company left with
// its number of documents, and whether the sample's band shows.
const AGAIN = [
  ['Tout effacer', "Tout effacer et repartir d'une société vide ?", 'Tout effacer', 'Fiche société', 'Ma société', 0, false],
  ["Données d'exemple", "Recharger les données d'exemple ? Vos données actuelles seront effacées.", 'Recharger', 'Tableau de bord',
    'Tensift Géosciences SARL', 36, true],
];

test('"Tout effacer" and "Données d\'exemple" replace every company after their question, and open the new company\'s settings or the dashboard', async (t) => {
  for (const [label, question, confirm, landing, nom, documents, exemple] of AGAIN) {
    const page = await openBooks(t, browser, { state: twoCompanies(), hash: 'sauvegarde' });
    const before = await storedState(page);
    const press = () => button(main(page), label).click();
    assert.equal(await answer(page, press, 'Annuler'), question, label);
    assert.deepEqual(await storedState(page), before, label);
    assert.equal(await answer(page, press, confirm), question, label);
    await shows(page, landing);
    const state = await storedState(page);
    assert.deepEqual(state.companies.map((c) => c.nom), [nom], label);
    const [fresh] = state.companies;
    assert.ok(!before.companies.some((c) => c.id === fresh.id), label);
    assert.equal(state.cur, fresh.id, label);
    assert.deepEqual(Object.keys(state.data), [fresh.id], label);
    assert.equal((state.data[fresh.id].docs ?? []).length, documents, label);
    assert.equal(state.demo, exemple, label);
    assert.equal(await page.locator('#banner .demo').count(), exemple ? 1 : 0, label);
    assert.deepEqual(await companyNames(page), [nom, '+ Nouvelle société…'], label);
    assert.deepEqual(faults(page), [], label);
  }
});

test('after "Tout effacer" the new company is named by typing on its settings, and the switcher shows it', async (t) => {
  const page = await openBooks(t, browser, { state: twoCompanies(), hash: 'sauvegarde' });
  await answer(page, () => button(main(page), 'Tout effacer').click(), 'Tout effacer');
  await shows(page, 'Fiche société');
  await typeIn(main(page).getByLabel('Raison sociale', { exact: true }), 'Atlas Conseil');
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), 'Société enregistrée.');
  assert.deepEqual((await storedState(page)).companies.map((c) => c.nom), ['Atlas Conseil']);
  assert.deepEqual(await companyNames(page), ['Atlas Conseil', '+ Nouvelle société…']);
  assert.deepEqual(faults(page), []);
});

// --- How full the storage is ----------------------------------------------------------------------

// The characters of every key and value the page's origin stores.
const used = (page) => page.evaluate(() => {
  let n = 0;
  for (let i = 0; i < localStorage.length; i++) n += localStorage.key(i).length + localStorage.getItem(localStorage.key(i)).length;
  return n;
});

// Another key filled so that the origin holds `total` characters in all, and the view drawn again.
async function holding(page, total) {
  await page.evaluate(() => localStorage.removeItem('remplissage'));
  const filler = total - (await used(page)) - 'remplissage'.length;
  await page.evaluate((n) => localStorage.setItem('remplissage', 'x'.repeat(n)), filler);
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await used(page), total);
}

test('the backup card tells how full the browser storage is, and warns in red beyond 80 %', async (t) => {
  const page = await openBooks(t, browser, { hash: 'sauvegarde' });
  const line = main(page).getByText(/^Stockage du navigateur utilisé à/);
  const warning = 'Il est presque plein : exportez une sauvegarde, puis allégez les données.';
  const muted = await themeColour(page, '--muted');
  const red = await themeColour(page, '--red');
  // Thousands are grouped by a narrow no-break space, as the browser writes French numbers.
  const CASES = [
    [1048576, 'Stockage du navigateur utilisé à 20 % (1\u202f048\u202f576 caractères sur 5\u202f242\u202f880).', false],
    [4194304, 'Stockage du navigateur utilisé à 80 % (4\u202f194\u202f304 caractères sur 5\u202f242\u202f880).', false],
    [4194305, `Stockage du navigateur utilisé à 80 % (4\u202f194\u202f305 caractères sur 5\u202f242\u202f880). ${warning}`, true],
    [4482662, `Stockage du navigateur utilisé à 85,5 % (4\u202f482\u202f662 caractères sur 5\u202f242\u202f880). ${warning}`, true],
  ];
  for (const [total, text, full] of CASES) {
    await holding(page, total);
    assert.equal(await line.textContent(), text);
    assert.equal(await colourOf(line), full ? red : muted, text);
    assert.equal(await main(page).getByRole('alert').count(), full ? 1 : 0, text);
  }

  // Full to the last character, it still downloads the backup.
  await fillStorage(page);
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await main(page).getByRole('alert').count(), 1);
  assert.equal((await exportFile(page, 'Exporter la sauvegarde')).file, await stored(page));
  assert.deepEqual(faults(page), []);
});

// --- The phone ------------------------------------------------------------------------------------

test('on a phone the four cards, their buttons and the file field fit the window', async (t) => {
  const page = await openBooks(t, browser, { hash: 'sauvegarde', viewport: { width: 375, height: 800 } });
  const overflowing = await page.evaluate(() => [...document.querySelectorAll('#main *')]
    .filter((el) => el.getBoundingClientRect().right > innerWidth + 0.5).map((el) => el.outerHTML.slice(0, 60)));
  assert.deepEqual(overflowing, []);
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), true);
});
