// The frame under stress: dialogs that hold the keyboard and their company, saves refused by the
// storage, odd addresses, printed views and the phone layout.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  launch, open, KEY, stored, storedState, toastText, clearToast, dialog, reloadWith, eventually, fillStorage,
} from './harness.js';
import { switcher, saveStatus } from './steps.js';
import {
  YEAR, company, post, openBooks, companyOf, faults, button, journalRows, entryForm, formLines, labelField, newEntry,
} from './books-helpers.js';
import { S, SOC, societeVide } from '../../page/frame/state.js';
import { addDays, today } from '../../page/frame/values.js';

let browser;
let dir;
before(async () => {
  browser = await launch();
  dir = await mkdtemp(join(tmpdir(), 'varnok-frame-'));
});
after(async () => {
  await browser.close();
  await rm(dir, { recursive: true, force: true });
});

const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';
const CONFLIT = 'Dossier modifié ailleurs. Exportez vos modifications puis rechargez avant de continuer.';
const GARDEE = 'La modification reste en mémoire, sans être enregistrée.';
const FERMEZ = 'Fermez d’abord la fenêtre ouverte.';
const phone = { width: 375, height: 740 };

const oneEntry = () => company(() => post('OD', `${YEAR}-03-05`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]));

// Two companies with an entry each; the first one is current.
const twoCompanies = () => company(() => {
  const first = S.cur;
  post('OD', `${YEAR}-03-05`, 'Frais de Ma société', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  S.cur = societeVide('Atlas Conseil');
  SOC().exercice = YEAR;
  post('BQ', `${YEAR}-04-10`, 'Frais d’Atlas', '', [{ c: '6147', d: 40 }, { c: '5141', cr: 40 }]);
  S.cur = first;
});
const ids = (state) => JSON.parse(state).companies.map((c) => c.id);
const entryLabels = async (page) => (await journalRows(page)).filter((r) => r.length === 3).map((r) => r[2]);

// Where the focus is: the place of its dialog among the open ones (-1 outside every dialog),
// whether it is in the page behind, and the control's name.
const focus = (page) => page.evaluate(() => {
  const el = document.activeElement;
  return {
    layer: [...document.querySelectorAll('.ov')].indexOf(el.closest('.ov')),
    behind: Boolean(el.closest('.app')),
    name: el === document.body ? 'body' : el.getAttribute('aria-label') ?? el.getAttribute('name') ?? el.textContent,
  };
});

// Presses `key` `times` times; the focus must stay in the dialog `layer` every time. Gives the controls visited.
async function roundTrip(page, key, times, layer) {
  const seen = new Set();
  for (let i = 0; i < times; i++) {
    await page.keyboard.press(key);
    const f = await focus(page);
    assert.deepEqual([f.layer, f.behind], [layer, false], `${key} ${i + 1}: the focus is on "${f.name}"`);
    seen.add(f.name);
  }
  return seen;
}

// The keyboard-reachable controls of a dialog, by name.
const tabbable = (dlg) => dlg.evaluate((box) => [...box.querySelectorAll('button, input, select, textarea, a[href], [tabindex]')]
  .filter((el) => !el.disabled && el.tabIndex >= 0 && el.getClientRects().length)
  .map((el) => el.getAttribute('aria-label') ?? el.getAttribute('name') ?? el.textContent));

test('Tab and Shift+Tab go round the entry form, even after a click on its text, and never reach the page behind', async (t) => {
  const page = await openBooks(t, browser, { state: oneEntry() });
  await button(page.locator('#main'), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  const all = new Set(await tabbable(dlg));
  assert.ok(all.has('j') && all.has('Enregistrer') && all.has('Section'));
  for (const key of ['Tab', 'Shift+Tab']) {
    // Enough presses to go round the form twice.
    const seen = await roundTrip(page, key, 2 * all.size + 8, 0);
    assert.deepEqual([...all].filter((n) => !seen.has(n)), [], `${key} reaches every control`);
  }
  assert.equal(await page.locator('.app').getAttribute('inert'), '');

  // A click on the title, the hint or the balance line leaves no control focused: the next press
  // still lands in the form, and Escape still closes it.
  for (const part of ['h2', '.hint', '[data-equilibre]']) {
    for (const key of ['Tab', 'Shift+Tab']) {
      await dlg.locator(part).click();
      await roundTrip(page, key, 3, 0);
    }
  }
  await dlg.locator('h2').click();
  await page.keyboard.press('Escape');
  assert.equal(await dlg.count(), 0, 'Escape after a click on the title');
  assert.equal(await page.locator('.app').getAttribute('inert'), null);
  assert.deepEqual(faults(page), []);
});

test('over an entry form, the delete confirmation holds the keyboard; Escape gives it back to the form', async (t) => {
  const page = await openBooks(t, browser, { state: oneEntry() });
  await page.locator('#main tr[data-a]').first().click();
  const form = entryForm(page, `Écriture OD-${YEAR}-0001`);
  await button(form, 'Supprimer').click();
  const confirm = dialog(page, 'Confirmation');
  assert.equal((await focus(page)).layer, 1);
  assert.deepEqual(await page.locator('.ov').evaluateAll((ovs) => ovs.map((o) => o.inert)), [true, false]);
  for (const key of ['Tab', 'Shift+Tab']) {
    assert.deepEqual([...await roundTrip(page, key, 7, 1)].sort(), ['Annuler', 'Supprimer'], key);
    await confirm.locator('p').click();
    await roundTrip(page, key, 3, 1);
  }
  await page.keyboard.press('Escape');
  assert.equal(await confirm.count(), 0);
  assert.deepEqual(await focus(page), { layer: 0, behind: false, name: 'Supprimer' });
  await roundTrip(page, 'Tab', 25, 0);
  assert.equal(companyOf(await storedState(page)).ecr.length, 1, 'nothing deleted');
  assert.deepEqual(faults(page), []);
});

// A change of the switcher as the page receives it: the switcher itself is out of reach.
const changeSwitcher = (page, value) => page.evaluate((v) => {
  const s = document.querySelector('#soc');
  s.value = v;
  s.dispatchEvent(new Event('change', { bubbles: true }));
}, value);

test('the company does not change under an open entry form, which then saves into its own company', async (t) => {
  const state = twoCompanies();
  const [ma, atlas] = ids(state);
  const page = await openBooks(t, browser, { state });
  await button(page.locator('#main'), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  await dlg.getByLabel('Date').fill(`${YEAR}-05-20`);
  await labelField(dlg).fill('Saisie gardée');
  for (const v of [atlas, '+']) {
    await clearToast(page);
    await changeSwitcher(page, v);
    assert.equal(await toastText(page), FERMEZ, v);
    assert.equal(await switcher(page).inputValue(), ma, v);
    assert.equal(await dlg.isVisible(), true, v);
    assert.equal(await dialog(page, 'Nouvelle société').count(), 0, v);
    assert.equal(await labelField(dlg).inputValue(), 'Saisie gardée', v);
  }
  assert.equal((await storedState(page)).cur, ma);

  const lines = formLines(dlg);
  await lines.nth(0).getByLabel('Compte').fill('6147');
  await lines.nth(0).getByLabel('Débit').pressSequentially('25,50');
  await lines.nth(1).getByLabel('Compte').fill('5141');
  await lines.nth(1).getByLabel('Crédit').pressSequentially('25,50');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  const after = await storedState(page);
  assert.equal(after.cur, ma);
  assert.deepEqual(after.data[ma].ecr.map((e) => [e.lib, e.lignes[0].d]), [['Frais de Ma société', 100], ['Saisie gardée', 25.5]]);
  assert.deepEqual(after.data[atlas].ecr.map((e) => e.lib), ['Frais d’Atlas']);
  assert.deepEqual(await entryLabels(page), ['Saisie gardée', 'Frais de Ma société']);
  assert.deepEqual(faults(page, [FERMEZ]), []);
});

// A storage that takes no write any more, as a full or read-only one.
const refuseWrites = (page) => page.evaluate(() => {
  Storage.prototype.setItem = () => {
    throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
  };
});
// Another tab saves: the stored text is no longer the one this page wrote.
const otherTabWrites = (page) => page.evaluate((k) => {
  const s = JSON.parse(localStorage.getItem(k));
  s.prefs.pq = 'autre onglet';
  localStorage.setItem(k, JSON.stringify(s));
}, KEY);

// The save status button's backup of the memory: its file name and the state it holds.
async function memoryBackup(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#saveSt button').click()]);
  const name = download.suggestedFilename();
  const backup = JSON.parse(await readFile(await download.path(), 'utf8'));
  const dlg = dialog(page, `Exporter « ${name} »`);
  assert.deepEqual(JSON.parse(await dlg.locator('textarea').inputValue()), backup, 'the dialog offers the same text');
  await button(dlg, 'Fermer').click();
  return { name, backup };
}

// An entry keyed in the form with the keyboard, as a user does.
async function keyEntry(page, lib, amount) {
  const dlg = await newEntry(page, { date: `${YEAR}-06-15`, lib, lines: [{ c: '6147' }, { c: '5141' }] });
  await formLines(dlg).nth(0).getByLabel('Débit').pressSequentially(amount);
  await formLines(dlg).nth(1).getByLabel('Crédit').pressSequentially(amount);
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  return dlg;
}

test('an entry refused by a full storage stays in memory once, is in the backup, and is stored once space is freed', async (t) => {
  const state = oneEntry();
  const [id] = ids(state);
  const page = await openBooks(t, browser, { state });
  const before = await stored(page);
  await fillStorage(page);

  const dlg = await keyEntry(page, 'Saisie sans place', '12,30');
  assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`);
  assert.equal(await dlg.count(), 0);
  assert.equal(await page.locator('.ov').count(), 0);
  assert.deepEqual(await entryLabels(page), ['Saisie sans place', 'Frais de tenue']);
  assert.equal(await stored(page), before);
  assert.equal(await saveStatus(page), 'Sauvegarde indisponible');

  const { name, backup } = await memoryBackup(page);
  assert.equal(name, `varnok-compta-sauvegarde-${today()}.json`);
  const kept = backup.data[id].ecr.filter((e) => e.lib === 'Saisie sans place');
  assert.deepEqual(kept.map((e) => [e.num, e.date, e.lignes.map((l) => [l.c, l.d, l.cr])]),
    [[`OD-${YEAR}-0002`, `${YEAR}-06-15`, [['6147', 12.3, 0], ['5141', 0, 12.3]]]]);

  // One more action once space is freed stores everything, the refused entry once.
  await page.evaluate(() => localStorage.removeItem('remplissage'));
  await page.locator('#main').getByLabel('Journal', { exact: true }).selectOption('OD');
  await eventually(async () => assert.equal(await saveStatus(page), ''));
  const saved = await storedState(page);
  assert.equal(saved.prefs.jE, 'OD');
  assert.deepEqual(saved.data[id].ecr.map((e) => e.num), [`OD-${YEAR}-0001`, `OD-${YEAR}-0002`]);
  assert.equal(saved.data[id].seq[`EOD${YEAR}`], 2);
  assert.deepEqual(saved, { ...backup, prefs: saved.prefs });
  assert.deepEqual(await entryLabels(page), ['Saisie sans place', 'Frais de tenue']);
  assert.deepEqual(faults(page, [INDISPONIBLE]), []);
});

test('a company switch whose save is refused leaves the view, the switcher and the next entry on the company chosen', async (t) => {
  const cases = [['a storage that takes no write', refuseWrites, INDISPONIBLE], ['another tab wrote', otherTabWrites, CONFLIT]];
  for (const [why, refuse, message] of cases) {
    const state = twoCompanies();
    const [ma, atlas] = ids(state);
    const page = await openBooks(t, browser, { state });
    await refuse(page);
    await switcher(page).selectOption(atlas);
    assert.equal(await toastText(page), `${message} ${GARDEE}`, why);
    assert.equal(await switcher(page).inputValue(), atlas, why);
    assert.deepEqual(await entryLabels(page), ['Frais d’Atlas'], why);
    assert.equal(await saveStatus(page), 'Sauvegarde indisponible', why);

    const dlg = await keyEntry(page, 'Saisie après le changement', '7');
    assert.equal(await toastText(page), `${message} ${GARDEE}`, why);
    assert.equal(await dlg.count(), 0, why);
    assert.deepEqual(await entryLabels(page), ['Saisie après le changement', 'Frais d’Atlas'], why);
    assert.equal(await switcher(page).inputValue(), atlas, why);

    const { backup } = await memoryBackup(page);
    assert.equal(backup.cur, atlas, why);
    assert.deepEqual(backup.data[atlas].ecr.map((e) => [e.num, e.lib]),
      [[`BQ-${YEAR}-0001`, 'Frais d’Atlas'], [`OD-${YEAR}-0001`, 'Saisie après le changement']], why);
    assert.deepEqual(backup.data[ma].ecr.map((e) => e.lib), ['Frais de Ma société'], why);
    assert.deepEqual(faults(page, [message]), [], why);
  }
});

test('a deletion refused by the storage closes the confirmation and the form, and the journal shows the memory', async (t) => {
  const page = await openBooks(t, browser, { state: oneEntry() });
  const before = await stored(page);
  await refuseWrites(page);
  await page.locator('#main tr[data-a]').first().click();
  await button(entryForm(page, `Écriture OD-${YEAR}-0001`), 'Supprimer').click();
  await button(dialog(page, 'Confirmation'), 'Supprimer').click();
  await eventually(async () => assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`));
  assert.equal(await page.locator('.ov').count(), 0);
  assert.equal(await page.locator('.app').getAttribute('inert'), null);
  assert.equal(await page.locator('#main .empty').textContent(), 'Aucune écriture sur la période.');
  assert.equal(await stored(page), before);
  const { backup } = await memoryBackup(page);
  assert.deepEqual(companyOf(backup).ecr, []);
  assert.deepEqual(companyOf(backup).historique.map((h) => h.action), ['Comptabilisation', 'Suppression']);
  assert.deepEqual(faults(page), []);
});

test('a company created while the storage takes no write is the one shown, keyed into and backed up', async (t) => {
  const state = twoCompanies();
  const page = await openBooks(t, browser, { state });
  await refuseWrites(page);
  await switcher(page).selectOption('+');
  const dlg = dialog(page, 'Nouvelle société');
  await dlg.getByLabel('Raison sociale').fill('Nouvelle SARL');
  await button(dlg, 'Créer').click();
  assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`);
  assert.equal(await dlg.count(), 0);
  const shown = await switcher(page).evaluate((s) => s.selectedOptions[0].textContent);
  assert.equal(shown, 'Nouvelle SARL');
  assert.equal(await page.locator('#main .empty').textContent(), 'Aucune écriture sur la période.');

  await keyEntry(page, 'Première saisie', '3');
  assert.deepEqual(await entryLabels(page), ['Première saisie']);
  const { backup } = await memoryBackup(page);
  const created = backup.companies.find((c) => c.nom === 'Nouvelle SARL');
  assert.equal(backup.cur, created.id);
  assert.equal(await switcher(page).inputValue(), created.id);
  assert.deepEqual(backup.data[created.id].ecr.map((e) => e.lib), ['Première saisie']);
  assert.deepEqual(ids(state).map((id) => backup.data[id].ecr.length), [1, 1]);
  assert.deepEqual(faults(page, [INDISPONIBLE]), []);
});

test('addresses naming what every object inherits show the dashboard, on opening and on a change', async () => {
  const keys = ['toString', 'constructor', '__proto__', 'hasOwnProperty', 'valueOf', 'isPrototypeOf'];
  const page = await open(browser, { hash: keys[0] });
  for (const key of keys) {
    for (const how of ['opening', 'change']) {
      if (how === 'opening') {
        await page.goto(page.url().replace(/#.*$/, '') + '#' + key);
        await page.reload();
      } else {
        await page.evaluate(() => { location.hash = 'plan'; });
        await eventually(async () => assert.equal(await page.title(), 'Plan comptable · Varnok Compta'));
        await page.evaluate((k) => { location.hash = k; }, key);
      }
      await eventually(async () => assert.equal(await page.title(), 'Tableau de bord · Varnok Compta', `${key} ${how}`));
      assert.equal(await page.locator('#main h1').textContent(), 'Ma société', `${key} ${how}`);
      assert.equal(await page.evaluate(() => location.hash), '#' + key);
    }
  }
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

test('"Commencer vide" on the settings view, where it leads, redraws at once, without the sample band', async () => {
  const page = await open(browser);
  const state = await storedState(page);
  state.demo = true;
  await page.goto(page.url().replace(/#.*$/, '') + '#societe');
  await reloadWith(page, { [KEY]: JSON.stringify(state) });
  assert.equal(await page.title(), 'Fiche société · Varnok Compta');
  assert.equal(await page.locator('#banner .demo').count(), 1);
  // A mark that a reload of the page would lose.
  await page.evaluate(() => { window.sansRechargement = true; });

  await page.getByRole('button', { name: 'Commencer avec mes données' }).click();
  await dialog(page, 'Confirmation').getByRole('button', { name: 'Commencer vide' }).click();
  await eventually(async () => assert.equal(await page.locator('#banner .demo').count(), 0), 1000);
  assert.equal(await page.evaluate(() => [location.hash, window.sansRechargement].join(' ')), '#societe true');
  const after = await storedState(page);
  assert.equal(after.demo, false);
  assert.deepEqual(await switcher(page).locator('option').allTextContents(), ['Ma société', '+ Nouvelle société…']);
  assert.equal(await switcher(page).inputValue(), after.cur);
  assert.equal(await page.locator('.ov').count(), 0);
  assert.deepEqual(page.problems, []);
  await page.context().close();
});

// A year of books that prints on several pages in each view: entries of two or three lines, and
// a charge on every account of class 6 for a long trial balance. The name tries the escaping of
// the printed headers.
const COMPANY = 'Atlas "Conseil" \\ Fils';
const printBooks = () => company((d, soc) => {
  soc.nom = COMPANY;
  for (let i = 0; i < 60; i++) {
    const date = addDays(`${YEAR}-01-01`, 2 * i);
    const ht = 100 + i;
    if (i % 3) post('VT', date, `Facture ${i}`, `FA-${i}`, [{ c: '3421', d: ht * 1.2 }, { c: '7124', cr: ht }, { c: '4455', cr: ht * 0.2 }]);
    else post('BQ', date, `Frais ${i}`, '', [{ c: '6147', d: ht }, { c: '5141', cr: ht }]);
  }
  d.comptes.filter((a) => a.c.startsWith('6')).forEach((a, i) => post('OD', addDays(`${YEAR}-01-03`, 3 * i), `Charge ${a.c}`, '',
    [{ c: a.c, d: 10 + i }, { c: '5161', cr: 10 + i }]));
});

// The view printed on A4 paper: the file and the text of each page.
async function printed(page, name) {
  const file = join(dir, `${name}.pdf`);
  await page.pdf({ path: file, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { file, pages: text.split('\f').slice(0, -1) };
}

// The printed words with their boxes, in points from the top left of their page.
function printedWords(file) {
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
  const words = [];
  let page = 0;
  let width = 0;
  for (const m of html.matchAll(/<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)) {
    if (m[1]) {
      page += 1;
      width = Number(m[1]);
    } else {
      const text = m[6].replace(/&(\w+);/g, (_, e) => entities[e] ?? `&${e};`);
      words.push({ page, width, x0: Number(m[2]), y0: Number(m[3]), x1: Number(m[4]), text });
    }
  }
  return words;
}

const escaped = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
const PERIOD = `du 01/01/${YEAR} au 31/12/${YEAR}`;
const NUMBER = /\b[A-Z]{2}-\d{4}-\d{4}\b/g;
const CONTROLS = ['Nouvelle écriture', 'Modèles', 'Export Excel', 'Tous les journaux', 'Tiers non lettrés', 'Rechercher', 'Logiciels',
  'Sauvegarde', 'Menu'];

test('the journal, the ledger and the trial balance print as reports: no controls, and each page names the company, the view, the period and its number', async (t) => {
  const state = printBooks();
  const books = companyOf(JSON.parse(state));
  const lines = books.ecr.reduce((n, e) => n + e.lignes.length, 0);
  const views = [
    ['ecritures', 'Journaux et écritures', PERIOD, books.ecr.length, 'Date N° Compte Libellé Débit Crédit'],
    // The ledger prints the period chosen on screen.
    ['grandlivre', 'Grand livre', `du 01/02/${YEAR} au 31/12/${YEAR}`,
      books.ecr.filter((e) => e.date >= `${YEAR}-02-01`).reduce((n, e) => n + e.lignes.length, 0), 'Date Jnl N° Libellé Débit Crédit Solde Lettre'],
    ['balance', 'Balance', PERIOD, 0, 'Compte Intitulé Débit Crédit Solde débiteur Solde créditeur'],
  ];
  // The journal is drawn in several blocks of rows.
  assert.ok(lines + books.ecr.length > 2 * 120);
  for (const [hash, title, period, numbers, headings] of views) {
    const page = await openBooks(t, browser, { state, hash });
    if (hash === 'grandlivre') {
      await page.getByLabel('Du', { exact: true }).fill(`${YEAR}-02-01`);
      await eventually(async () => assert.deepEqual((await storedState(page)).prefs.pG.du, `${YEAR}-02-01`));
    }
    await page.emulateMedia({ media: 'print' });
    const shown = await page.evaluate(() => ({
      controls: [...document.querySelectorAll('#main :is(button, input, select, textarea, label, .bar)')]
        .filter((el) => el.checkVisibility()).map((el) => el.outerHTML.slice(0, 60)),
      frame: [...document.querySelectorAll('.side, .top, #banner')].filter((el) => el.checkVisibility()).map((el) => el.className || el.id),
      tables: [...document.querySelectorAll('#main table')].filter((el) => el.checkVisibility()).length,
    }));
    assert.deepEqual(shown.controls, [], hash);
    assert.deepEqual(shown.frame, [], hash);
    assert.ok(shown.tables > 0, hash);
    await page.emulateMedia({ media: null });

    const { pages } = await printed(page, hash);
    assert.ok(pages.length >= 2, `${hash}: ${pages.length} page(s)`);
    pages.forEach((text, i) => {
      const [head] = text.split('\n');
      assert.match(head, new RegExp(`^\\s*${escaped(COMPANY)}\\s+${escaped(`${title} · ${period}`)}\\s*$`), `${hash} page ${i + 1}`);
      assert.match(text.trimEnd().split('\n').at(-1), new RegExp(`^\\s*Page ${i + 1} / ${pages.length}$`), `${hash} page ${i + 1}`);
      assert.match(text, new RegExp(`^\\s*${headings.split(' ').join('\\s+')}\\s*$`, 'm'), `${hash}: the column headings on page ${i + 1}`);
    });
    const all = pages.join('\n');
    assert.deepEqual(CONTROLS.filter((c) => all.includes(c)), [], hash);
    assert.doesNotMatch(all, /\bDu\b/, hash);
    // A number cut over two lines would not be read whole.
    assert.equal(all.match(NUMBER)?.length ?? 0, numbers, hash);
    assert.deepEqual(faults(page), []);
  }
});

test('a view printed from a dark screen prints as from a light one: dark ink on white paper', async (t) => {
  const page = await openBooks(t, browser, { state: printBooks(), hash: 'balance' });
  const colours = (colorScheme) => page.emulateMedia({ media: 'print', colorScheme }).then(() => page.evaluate(() => {
    const seen = {};
    for (const sel of ['body', '#main h1', '#main .head p', '#main th', '#main td', '#main tr.t td', '#main tfoot td']) {
      const s = getComputedStyle(document.querySelector(sel));
      seen[sel] = [s.color, s.backgroundColor, s.borderBottomColor];
    }
    return seen;
  }));
  const light = await colours('light');
  assert.equal(light['#main td'][0], 'rgb(11, 11, 16)');
  assert.deepEqual(await colours('dark'), light);
  await page.emulateMedia({ media: null, colorScheme: null });
});

// The left and right edges of the ledger's amount cells (Débit, Crédit, Solde), card by card.
const amountEdges = (page) => page.locator('#main section.card').evaluateAll((cards) => cards.map((card) => {
  const edges = [];
  for (const row of card.querySelectorAll('tr')) {
    const cells = [...row.cells].slice(4, 7).map((c) => c.getBoundingClientRect());
    edges.push(cells.map((r) => [Math.round(r.left * 2) / 2, Math.round(r.right * 2) / 2]));
  }
  return edges;
}));
const near = (a, b) => Math.abs(a - b) <= 0.6;

test('the ledger\'s cards line up their amounts on screen and on paper, fit the paper, and total once each', async (t) => {
  const state = printBooks();
  const page = await openBooks(t, browser, { state, hash: 'grandlivre' });
  const cards = await amountEdges(page);
  assert.ok(cards.length > 30);
  const [first] = cards[0];
  for (const [i, rows] of cards.entries()) {
    for (const edges of rows) assert.deepEqual(edges, first, `card ${i + 1}`);
  }

  const { file, pages } = await printed(page, 'grandlivre-colonnes');
  const words = printedWords(file);
  // The headings of the amount columns, on every card of every page, at one place each.
  const right = {};
  for (const name of ['Débit', 'Crédit', 'Solde']) {
    const xs = words.filter((w) => w.text === name).map((w) => w.x1);
    assert.ok(xs.length >= cards.length, name);
    assert.ok(xs.every((x) => near(x, xs[0])), `${name} at ${[...new Set(xs)].join(', ')}`);
    right[name] = xs[0];
  }
  // Amounts are right-aligned under their headings.
  const amounts = words.filter((w) => /^-?\d+,\d\d$/.test(w.text));
  assert.ok(amounts.length > 200);
  const astray = amounts.filter((w) => !Object.values(right).some((x) => near(w.x1, x)));
  assert.deepEqual(astray.map((w) => `${w.text} p${w.page}`), []);
  // Every column is on the paper, inside its margins (12 mm), with its heading on every page.
  const margin = (12 / 25.4) * 72;
  const lettre = words.filter((w) => w.text === 'Lettre');
  assert.deepEqual([...new Set(lettre.map((w) => w.page))].length, pages.length, 'the letter column is printed on every page');
  assert.deepEqual(words.filter((w) => w.x1 > w.width - margin + 1).map((w) => w.text), []);
  // An account's total is printed once, after its last line, not at the foot of each page.
  assert.equal(pages.join('\n').match(/^\s*Total\s/gm).length, cards.length);
  assert.deepEqual(faults(page), []);
});

// Whether the focused control, or the balance line, can be seen: nothing covers its middle.
const uncovered = (page, selector) => page.evaluate((sel) => {
  const el = sel ? document.querySelector(sel) : document.activeElement;
  const r = el.getBoundingClientRect();
  const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
  return { name: el.getAttribute('aria-label') ?? el.textContent.slice(0, 30), seen: Boolean(hit && el.contains(hit)), inside: r.top >= 0 && r.bottom <= innerHeight };
}, selector);

test('on a phone every line of a four-line entry can be reached and keyed, with the balance in sight beside the buttons', async (t) => {
  const page = await openBooks(t, browser, { viewport: phone });
  const dlg = await newEntry(page, { lib: 'Quatre lignes', lines: [{ c: '6147' }, { c: '6131' }, { c: '5141' }, { c: '5161' }] });
  assert.equal(await formLines(dlg).count(), 4);
  const balance = '.ov [data-equilibre]';
  // Enter, then Tab, walk through every field of the lines; the amounts are typed on the way.
  const amounts = { '0 Débit': '10', '1 Débit': '20,5', '2 Crédit': '15', '3 Crédit': '15,5' };
  for (const key of ['Enter', 'Tab']) {
    await formLines(dlg).first().getByLabel('Compte').focus();
    for (let line = 0; line < 4; line++) {
      for (const field of ['Compte', 'Libellé', 'Débit', 'Crédit', 'Section']) {
        const f = await uncovered(page);
        assert.deepEqual([f.name, f.seen, f.inside], [field, true, true], `${key}: line ${line + 1}, ${field}`);
        if (key === 'Enter' && amounts[`${line} ${field}`]) await page.keyboard.type(amounts[`${line} ${field}`]);
        const b = await uncovered(page, balance);
        assert.deepEqual([b.seen, b.inside], [true, true], `${key}: the balance, at line ${line + 1}, ${field}`);
        if (line < 3 || field !== 'Section') await page.keyboard.press(key);
      }
    }
  }
  assert.equal(await page.locator(balance).textContent(), 'Débit 30,50 DH · Crédit 30,50 DH · équilibrée');
  // The balance sits with the buttons, at the foot of the box.
  const [bal, acts, box] = await Promise.all([balance, '.ov .acts', '.ov .box'].map((s) => page.locator(s).boundingBox()));
  assert.ok(bal.y >= acts.y && bal.y + bal.height <= acts.y + acts.height);
  assert.ok(box.x >= 0 && box.x + box.width <= phone.width && box.y >= 0 && box.y + box.height <= phone.height);
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  assert.deepEqual((await journalRows(page)).slice(1).map((r) => r.slice(1, 2).concat(r.slice(3))),
    [['6147', '10,00', ''], ['6131', '20,50', ''], ['5141', '', '15,00'], ['5161', '', '15,50']]);
  assert.deepEqual(faults(page), []);
});

// Amount cells of each view, right-aligned: the text ends where the cell's content ends.
const AMOUNTS = [
  ['ecritures', '#main tbody tr:not([data-a]) td:nth-child(n+4)'],
  ['grandlivre', '#main .glt td:nth-child(n+5):nth-child(-n+7)'],
  ['balance', '#main td.n'],
];
const misaligned = (page, selector) => page.evaluate((sel) => [...document.querySelectorAll(sel)]
  .filter((td) => td.textContent.trim())
  .map((td) => {
    const range = document.createRange();
    range.selectNodeContents(td);
    const end = td.getBoundingClientRect().right - parseFloat(getComputedStyle(td).paddingRight);
    return { text: td.textContent, gap: end - range.getBoundingClientRect().right };
  }).filter(({ gap }) => Math.abs(gap) > 1), selector);

test('on a phone the switcher spans the top bar, stacked labels show whole, and amounts keep to the right', async (t) => {
  const state = printBooks();
  for (const [hash, selector] of AMOUNTS) {
    const page = await openBooks(t, browser, { state, hash, viewport: phone });
    assert.ok(await page.locator(selector).count() > 10, hash);
    assert.deepEqual(await misaligned(page, selector), [], hash);
    if (hash !== 'balance') continue;

    const bars = await page.evaluate(() => {
      const top = document.querySelector('.top');
      const s = getComputedStyle(top);
      const r = top.getBoundingClientRect();
      const soc = document.querySelector('#soc').getBoundingClientRect();
      return { from: r.left + parseFloat(s.paddingLeft), to: r.right - parseFloat(s.paddingRight), soc: [soc.left, soc.right], page: document.scrollingElement.scrollWidth };
    });
    assert.ok(near(bars.soc[0], bars.from) && near(bars.soc[1], bars.to), JSON.stringify(bars));
    assert.ok(bars.soc[0] >= 0 && bars.soc[1] <= phone.width && bars.page <= phone.width, JSON.stringify(bars));

    // Each label of a stacked cell: its words fit the label column, so that none is cut, and
    // the cell is tall enough for the lines they take.
    const cut = await page.evaluate(() => {
      const ctx = document.createElement('canvas').getContext('2d');
      const out = [];
      let checked = 0;
      for (const td of document.querySelectorAll('#main tbody td, #main tfoot td')) {
        const label = getComputedStyle(td, '::before');
        const text = label.content.replace(/^"|"$/g, '');
        if (!text || label.content === 'none' || !td.checkVisibility()) continue;
        checked += 1;
        ctx.font = `${label.fontWeight} ${label.fontSize} ${label.fontFamily}`;
        const column = parseFloat(getComputedStyle(td).gridTemplateColumns);
        let lines = 1;
        let used = 0;
        for (const word of text.split(' ')) {
          const w = ctx.measureText(word).width;
          const next = used ? used + ctx.measureText(' ').width + w : w;
          if (w > column) out.push(`${text}: "${word}" is wider than its column`);
          if (next > column && used) {
            lines += 1;
            used = w;
          } else used = next;
        }
        const ok = label.textOverflow !== 'ellipsis' && td.clientHeight + 1 >= lines * parseFloat(label.lineHeight);
        if (!ok) out.push(`${text}: ${lines} line(s) in a cell ${td.clientHeight}px high`);
      }
      return { checked, cut: [...new Set(out)] };
    });
    assert.ok(cut.checked > 100, `${cut.checked} labels`);
    assert.deepEqual(cut.cut, []);
    const labels = await page.locator('#main tr.t').first().locator('td').evaluateAll((tds) => tds.map((td) => getComputedStyle(td, '::before').content));
    assert.deepEqual(labels, ['""', '"Débit"', '"Crédit"', '"Solde débiteur"', '"Solde créditeur"']);
  }
});
