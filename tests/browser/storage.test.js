// The state lives in the page's local storage; these tests watch what the page writes there, what
// it refuses to overwrite, which of two tabs writes, and what it tells the user when it cannot save.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  open, PAGE_URL, VIERGE_URL, KEY, stored, storedState, toastText, toastShown, clearToast, reloadWith, eventually, fillStorage,
  sharedBrowser,
} from './harness.js';
import { openView, newAccount, saveStatus, switcher, subtitle, column, accountsOf } from './steps.js';

const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';
// A refused save keeps the change in memory and says so; its dialog is closed.
const GARDEE = 'La modification reste en mémoire, sans être enregistrée.';

const browser = sharedBrowser();

test('the page asks for nothing but its own file and raises no error, in the frame, a view or a dialog', async () => {
  const page = await open(browser);
  await openView(page, 'Plan comptable');
  await newAccount(page, '61471', 'Frais bancaires divers');
  await page.getByRole('button', { name: 'Export Excel (CSV)' }).click();
  assert.deepEqual([...new Set(page.requests)], [PAGE_URL]);
  assert.deepEqual(page.problems, []);
});

test('a first start stores its state silently, as the page holds it, and a reload leaves it alone', async () => {
  const page = await open(browser);
  assert.equal(await toastShown(page), false);
  assert.equal(await saveStatus(page), '');
  const first = await stored(page);
  const state = JSON.parse(first);
  assert.equal(JSON.stringify(state), first, 'stored without indentation');
  assert.deepEqual(state.companies.map((c) => c.nom), ['Ma société']);
  assert.equal(state.demo, false);
  assert.deepEqual(await switcher(page).locator('option').allTextContents(), ['Ma société', '+ Nouvelle société…']);

  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await stored(page), first);

  // If the first save had been made before the start's repairs, the next save would carry them
  // besides the new account.
  await openView(page, 'Plan comptable');
  await newAccount(page, '61471', 'Frais bancaires divers');
  await eventually(async () => assert.match(await subtitle(page), /^124 comptes/));
  const next = await storedState(page);
  assert.deepEqual(accountsOf(next).pop(), { c: '61471', l: 'Frais bancaires divers' });
  assert.deepEqual(next, state);
  assert.deepEqual(page.problems, []);
});

const AUTRE_ONGLET = 'Varnok Compta est ouvert dans un autre onglet.';
const REFUS_ONGLET = `${AUTRE_ONGLET} Rien n'est enregistré dans celui-ci.`;
const banner = (page) => page.locator('#banner [role=alert]');

test('the tab opened last writes; the other says so, changes nothing, and takes over when asked, reading the data again', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const a = await open(browser, { context, hash: 'plan' });
  const b = await open(browser, { context, hash: 'plan' });
  await eventually(async () => assert.match(await banner(a).textContent(), /^Varnok Compta est ouvert dans un autre onglet\./));
  assert.equal(await banner(b).count(), 0);

  const before = await stored(a);
  const dlg = await newAccount(a, '61471', 'Saisi dans A');
  assert.equal(await toastText(a), REFUS_ONGLET);
  assert.equal(await stored(a), before);
  await dlg.getByRole('button', { name: 'Annuler' }).click();
  assert.equal((await column(a, 1)).includes('61471'), false, 'nothing changed in the tab that may not write');
  assert.equal(await saveStatus(a), '');

  await newAccount(b, '61472', 'Saisi dans B');
  await eventually(async () => assert.match(await subtitle(b), /^124 comptes/));

  // Taken over, the first tab reads what the other stored, and the other one stops writing.
  await a.getByRole('button', { name: 'Travailler dans cet onglet' }).click();
  await eventually(async () => assert.equal(await banner(a).count(), 0));
  assert.ok((await column(a, 1)).includes('61472'));
  await eventually(async () => assert.equal(await banner(b).count(), 1));
  await newAccount(a, '61473', 'Encore A');
  await eventually(async () => assert.match(await subtitle(a), /^125 comptes/));
  await clearToast(b);
  await newAccount(b, '61474', 'Refusé dans B');
  assert.equal(await toastText(b), REFUS_ONGLET);
  assert.deepEqual(accountsOf(await storedState(a)).slice(-2).map((x) => x.c), ['61472', '61473']);
  assert.deepEqual([...a.problems, ...b.problems].filter((p) => !p.includes(AUTRE_ONGLET)), []);
  await context.close();
});

test('a tab told that another page wrote the data refuses to change them until it has read them again', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  const page = await open(browser, { context, hash: 'plan' });
  // A page of the same storage that is no tab of the application (an earlier release, say).
  const other = await context.newPage();
  await other.goto(VIERGE_URL);
  await other.evaluate((k) => {
    const s = JSON.parse(localStorage.getItem(k));
    s.data[s.cur].comptes.push({ c: '61479', l: 'Ajouté ailleurs' });
    localStorage.setItem(k, JSON.stringify(s));
  }, KEY);
  await eventually(async () => assert.equal(await banner(page).textContent(), 'Les données ont été modifiées dans un autre onglet.Recharger les données'));
  const dlg = await newAccount(page, '61471', 'Saisi ici');
  assert.equal(await toastText(page), 'Les données ont été modifiées dans un autre onglet. Rechargez-les avant de continuer.');
  await dlg.getByRole('button', { name: 'Annuler' }).click();
  await page.getByRole('button', { name: 'Recharger les données' }).click();
  await eventually(async () => assert.ok((await column(page, 1)).includes('61479')));
  await newAccount(page, '61471', 'Saisi ici');
  await eventually(async () => assert.match(await subtitle(page), /^125 comptes/));
  assert.deepEqual(accountsOf(await storedState(page)).slice(-2).map((x) => x.c), ['61479', '61471']);
  await context.close();
});

test('a full storage refuses the save, keeps the stored text, and the next save after space is freed stores everything', async () => {
  const page = await open(browser, { hash: 'plan' });
  const before = await stored(page);
  await fillStorage(page);

  const dlg = await newAccount(page, '61471', 'Frais bancaires divers');
  assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`);
  assert.equal(await dlg.count(), 0);
  assert.equal(await stored(page), before);
  assert.equal(await saveStatus(page), 'Sauvegarde indisponible');
  // The same account again is refused: it is in memory already.
  const again = await newAccount(page, '61471', 'Frais bancaires divers');
  assert.equal(await toastText(page), 'Ce compte existe déjà.');
  await again.getByRole('button', { name: 'Annuler' }).click();
  await openView(page, 'Tableau de bord');

  await page.evaluate(() => localStorage.removeItem('remplissage'));
  await openView(page, 'Plan comptable');
  await newAccount(page, '61472', 'Frais bancaires annexes');
  await eventually(async () => assert.equal(await saveStatus(page), ''));
  // The refused change stayed in memory and is stored with the next one.
  assert.deepEqual(accountsOf(await storedState(page)).slice(-2).map((x) => x.c), ['61471', '61472']);
  assert.ok((await column(page, 1)).includes('61472'));
});

test('an unreadable stored text is copied aside before a fresh state takes its key', async () => {
  const page = await open(browser);
  for (const text of ['{not json', '{"v":1,"companies":[]}', '[]']) {
    await reloadWith(page, { [KEY]: text });
    const aside = await page.evaluate((k) => Object.keys(localStorage)
      .filter((x) => x.startsWith(k + '.illisible')).map((x) => localStorage.getItem(x)), KEY);
    assert.deepEqual(aside, [text], text);
    assert.deepEqual((await storedState(page)).companies.map((c) => c.nom), ['Tensift Géosciences SARL'], text);
  }
  assert.deepEqual(page.problems, []);
});
