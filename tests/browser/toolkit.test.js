// The toolkit as the user meets it in the chart view: messages, dialogs and keyboard access to rows.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch, open, storedState, toastText, toastShown, dialog } from './harness.js';
import { newAccount, accountsOf } from './steps.js';

const FORMAT = 'Numéro de 4 à 8 chiffres, classe 1 à 8.';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const plan = (options) => open(browser, { hash: 'plan', ...options });

test('a message shows for 3.5 seconds, and a second one replaces it and starts the wait again', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.clock.install();
  const page = await plan({ context });
  const dlg = await newAccount(page, '6147', 'Doublon');
  assert.equal(await toastText(page), 'Ce compte existe déjà.');
  await page.clock.runFor(2000);
  await dlg.getByLabel('Numéro').fill('61a7');
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  assert.equal(await toastText(page), FORMAT);
  await page.clock.runFor(3000);
  assert.equal(await toastShown(page), true);
  await page.clock.runFor(600);
  assert.equal(await toastShown(page), false);
});

test('a message on a phone keeps to one line when it fits in 90 % of the window', async () => {
  const boxes = [];
  for (const width of [1280, 375]) {
    const page = await plan({ viewport: { width, height: 800 } });
    await newAccount(page, '', '');
    assert.equal(await toastText(page), FORMAT);
    const box = await page.locator('#toast').boundingBox();
    assert.ok(box.width <= 0.9 * width);
    assert.equal(Math.round(800 - box.y - box.height), 18);
    boxes.push(box);
  }
  assert.equal(boxes[1].height, boxes[0].height, 'as many lines on the phone as on a wide screen');
});

test('a dialog opens with the focus on its first field, so that typing fills it', async () => {
  const page = await plan();
  await page.getByRole('button', { name: 'Nouveau compte', exact: true }).click();
  await page.keyboard.type('61471');
  assert.equal(await dialog(page, 'Nouveau compte').getByLabel('Numéro').inputValue(), '61471');
});

test('a click on the backdrop closes a dialog without acting, but a press dragged out of the box does not', async () => {
  const page = await plan();
  const state = await storedState(page);
  await page.getByRole('button', { name: 'Nouveau compte', exact: true }).click();
  const dlg = dialog(page, 'Nouveau compte');
  const field = dlg.getByLabel('Intitulé');
  await field.fill('Texte sélectionné à la souris');
  const from = await field.boundingBox();
  await page.mouse.move(from.x + 10, from.y + 10);
  await page.mouse.down();
  await page.mouse.move(5, 400);
  await page.mouse.up();
  assert.equal(await dlg.isVisible(), true);
  await page.mouse.click(5, 400);
  await dlg.waitFor({ state: 'detached' });
  assert.deepEqual(await storedState(page), state);
});

test('a table row is reached with Tab and opened with Enter', async () => {
  const page = await plan();
  await page.locator('#main tbody tr').first().focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  const dlg = dialog(page, 'Compte 1117');
  assert.equal(await dlg.getByLabel('Intitulé').inputValue(), 'Capital personnel');
  await dlg.getByRole('button', { name: 'Annuler' }).click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(accountsOf(await storedState(page)).length, 123);
});
