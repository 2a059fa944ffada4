// Ten years of books, 2017 to 2026, restored from their backup through the backup view: stored
// within half of the browser's storage, counted as the backup view shows it, and read back
// entry for entry after a reload.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, storedState, dialog, eventually, sharedBrowser } from './harness.js';
import { grandeSociete } from '../../bench/generate.js';

const browser = sharedBrowser();

const QUOTA = 5242880;
const used = (page) => page.evaluate(() => Object.keys(localStorage).reduce((n, k) => n + k.length + localStorage.getItem(k).length, 0));

async function backupIn(page) {
  await page.getByRole('button', { name: 'Exporter la sauvegarde', exact: true }).click();
  const texte = await eventually(async () => {
    const t = await page.locator('.ov textarea').inputValue();
    assert.ok(t.length > 0);
    return t;
  }, 10000);
  await page.keyboard.press('Escape');
  return texte;
}

test('ten years restored take less than half of the storage and read back entry for entry after a reload', async (t) => {
  const texte = grandeSociete({ debut: 2017, nbMois: 120 });
  const backup = JSON.parse(texte);
  assert.ok(texte.length > 2 * QUOTA, `${texte.length} characters, more than the storage holds as one text`);
  const page = await open(browser, { hash: 'sauvegarde' });
  t.after(() => page.context().close());
  page.setDefaultTimeout(30000);

  await page.locator('#main').getByLabel('Restaurer').setInputFiles({ name: 'dix-ans.json', mimeType: 'application/json', buffer: Buffer.from(texte) });
  await dialog(page, 'Confirmation').getByRole('button', { name: 'Restaurer' }).click();
  await page.locator('#toast.on', { hasText: 'Sauvegarde restaurée.' }).waitFor();
  const n = await used(page);
  assert.ok(n <= QUOTA / 2, `${n} units stored`);
  const avant = await storedState(page);
  assert.deepEqual(avant.data[avant.cur].ecr, backup.data[backup.cur].ecr, 'the entries as the backup holds them');
  assert.equal(avant.data[avant.cur].docs.length, backup.data[backup.cur].docs.length);

  // The gauge counts every key of the storage.
  await page.evaluate(() => { location.hash = 'sauvegarde'; });
  const gauge = await page.locator('#main').getByText(/^Stockage du navigateur utilisé/).textContent();
  assert.match(gauge, new RegExp(`\\(${n.toLocaleString('fr-FR').replace(/\s/g, '\\s')} caractères sur`));

  await page.reload();
  await page.waitForSelector('#main h1');
  assert.equal(await page.locator('#banner [role=alert]').count(), 0);
  assert.deepEqual(JSON.parse(await backupIn(page)), avant);
  assert.deepEqual(page.problems, []);
});
