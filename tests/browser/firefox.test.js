// The store is the same in both browsers: what the page stores in Chromium, placed as it is in
// Firefox's storage (Debian's firefox-esr, driven by puppeteer-core), opens there whole.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';
import { launch, open, PAGE_URL, eventually, reloadWith } from './harness.js';

let chromium;
before(async () => { chromium = await launch(); });
after(() => chromium.close());

const FIREFOX = process.env.FIREFOX ?? '/usr/bin/firefox-esr';
const entries = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

// The backup of what the page holds, from the dialog of "Exporter la sauvegarde".
async function backupIn(page) {
  await page.getByRole('button', { name: 'Exporter la sauvegarde', exact: true }).click();
  return eventually(async () => {
    const texte = await page.locator('.ov textarea').inputValue();
    assert.ok(texte.length > 0);
    return texte;
  });
}

test('the sample company stored by Chromium opens in Firefox as it was, with nothing set aside', async () => {
  const page = await open(chromium, { exemple: true, hash: 'sauvegarde' });
  await page.waitForSelector('#main h1');
  const store = await entries(page);
  assert.ok(Object.keys(store).some((k) => k.startsWith('varnokcompta.v1.p.')), 'stored in chunks');
  // What a later start of Chromium reads from that store.
  await page.reload();
  await page.waitForSelector('#main h1');
  const state = JSON.parse(await backupIn(page));
  await page.context().close();

  const firefox = await puppeteer.launch({ browser: 'firefox', executablePath: FIREFOX, headless: true });
  try {
    const tab = await firefox.newPage();
    await tab.goto(PAGE_URL + '#sauvegarde');
    await tab.waitForSelector('#main h1');
    await reloadWith(tab, store);
    await tab.waitForSelector('#main h1');
    assert.equal(await tab.$eval('#banner', (el) => el.querySelectorAll('[role=alert]').length), 0, 'no banner');
    assert.deepEqual(Object.keys(await entries(tab)).filter((k) => k.includes('.illisible.')), []);
    // The backup the page makes in Firefox is the state Chromium stored.
    const [bouton] = await tab.$$('xpath/.//button[text()="Exporter la sauvegarde"]');
    await bouton.click();
    const texte = await eventually(async () => {
      const v = await tab.$eval('.ov textarea', (el) => el.value);
      assert.ok(v.length > 0);
      return v;
    });
    assert.deepEqual(JSON.parse(texte), state);
  } finally {
    await firefox.close();
  }
});
