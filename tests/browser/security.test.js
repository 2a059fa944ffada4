// Whatever a user types is shown as text: markup and script-looking input never become elements
// and never run, in the switcher, the chart, the entry form, the journal, the ledger and the search fields.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { open, storedState, dialog, eventually, sharedBrowser } from './harness.js';
import { newAccount, newCompany, switcher, column } from './steps.js';

const PAYLOADS = [
  '<img src=x onerror="window.__pwned=1">',
  '"><script>window.__pwned=1</script>',
  "' onmouseover='window.__pwned=1",
  '</textarea></option><img src=x onerror=window.__pwned=1>',
];

const browser = sharedBrowser();

// Nothing ran and no element came from the typed text; the page's own head script is the only script.
async function assertInert(page) {
  await page.mouse.move(400, 300);
  const found = await page.evaluate(() => ({
    pwned: window.__pwned,
    img: document.querySelectorAll('img').length,
    script: document.querySelectorAll('body script').length,
    handlers: document.querySelectorAll('[onerror], [onmouseover]').length,
  }));
  assert.deepEqual(found, { pwned: undefined, img: 0, script: 0, handlers: 0 });
  assert.deepEqual(page.problems, []);
}

test('a company name made of markup shows literally in the switcher', async () => {
  const page = await open(browser);
  for (const name of PAYLOADS) {
    const dlg = await newCompany(page, name);
    await dlg.waitFor({ state: 'detached' });
  }
  const options = await switcher(page).locator('option').allTextContents();
  assert.deepEqual(options.slice(1, -1), PAYLOADS);
  assert.deepEqual((await storedState(page)).companies.slice(1).map((c) => c.nom), PAYLOADS);
  await assertInert(page);
});

test('an account label made of markup shows literally in the chart, its dialog and its export', async () => {
  const page = await open(browser, { hash: 'plan' });
  const numbers = PAYLOADS.map((_, i) => `6147${i + 1}`);
  for (const [i, label] of PAYLOADS.entries()) {
    await newAccount(page, numbers[i], label);
    await eventually(async () => assert.ok((await column(page, 1)).includes(numbers[i])));
  }
  const rows = page.locator('#main tbody tr');
  for (const [i, label] of PAYLOADS.entries()) {
    const row = rows.filter({ has: page.locator('td:first-child', { hasText: numbers[i] }) });
    assert.equal(await row.locator('td:nth-child(2)').textContent(), label);
    await row.click();
    const dlg = dialog(page, `Compte ${numbers[i]}`);
    assert.equal(await dlg.getByLabel('Intitulé').inputValue(), label);
    await dlg.getByRole('button', { name: 'Annuler' }).click();
  }
  await page.getByRole('button', { name: 'Export Excel (CSV)' }).click();
  const text = await dialog(page, 'Exporter « Plan comptable.csv »').getByRole('textbox').inputValue();
  assert.ok(text.includes(`\n${numbers[3]};${PAYLOADS[3]}`));
  await assertInert(page);
});

test('a search text made of markup stays in the search field, stored and redrawn, and finds nothing', async () => {
  const page = await open(browser, { hash: 'plan' });
  const field = page.getByRole('searchbox', { name: 'Chercher un compte' });
  for (const query of PAYLOADS) {
    await field.fill(query);
    await page.keyboard.press('Enter');
    await eventually(async () => assert.equal((await storedState(page)).prefs.pq, query));
    assert.equal(await field.inputValue(), query);
    assert.equal(await page.locator('#main tbody').count(), 0);
  }
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await field.inputValue(), PAYLOADS.at(-1));
  await assertInert(page);
});

test('an entry keyed with markup in its label, piece and line labels shows literally in the journal and the ledger', async () => {
  const page = await open(browser, { hash: 'ecritures' });
  const [lib, piece, l1, l2] = PAYLOADS;
  await page.getByRole('button', { name: 'Nouvelle écriture' }).click();
  const dlg = dialog(page, 'Nouvelle écriture');
  await dlg.getByLabel('Pièce').fill(piece);
  await dlg.getByLabel('Libellé', { exact: true }).first().fill(lib);
  const lines = dlg.locator('tr[data-ligne]');
  await lines.nth(0).getByLabel('Compte').fill('6147');
  await lines.nth(0).getByLabel('Libellé').fill(l1);
  await lines.nth(0).getByLabel('Débit').fill('10');
  await lines.nth(1).getByLabel('Compte').fill('5141');
  await lines.nth(1).getByLabel('Libellé').fill(l2);
  await lines.nth(1).getByLabel('Crédit').fill('10');
  await dlg.getByRole('button', { name: 'Enregistrer', exact: true }).click();
  await dlg.waitFor({ state: 'detached' });

  const cells = await page.locator('#main tbody td').allTextContents();
  for (const text of [lib, l1, l2]) assert.ok(cells.includes(text), text);
  const [e] = (await storedState(page)).data[(await storedState(page)).cur].ecr;
  assert.deepEqual([e.lib, e.piece, e.lignes[0].l, e.lignes[1].l], [lib, piece, l1, l2]);

  const search = page.getByRole('searchbox', { name: 'Rechercher dans les écritures' });
  await search.fill(piece);
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await search.inputValue(), piece));
  await page.locator('#main tr[data-a]').first().click();
  assert.equal(await dialog(page, `Écriture ${e.num}`).getByLabel('Pièce').inputValue(), piece);
  await page.keyboard.press('Escape');

  await page.evaluate(() => { location.hash = 'grandlivre'; });
  const filter = page.getByRole('textbox', { name: 'Compte', exact: true });
  await filter.fill(PAYLOADS[0]);
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal(await filter.inputValue(), PAYLOADS[0]));
  await filter.fill('');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.ok((await page.locator('#main h3').allTextContents()).includes('6147 · Services bancaires')));
  assert.ok((await page.locator('#main tbody td').allTextContents()).includes(l1));
  await assertInert(page);
});
