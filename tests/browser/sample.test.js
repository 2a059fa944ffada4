// The sample company of a first start: its band, every view of the menu drawn over it, and the
// button that builds it again.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, storedState, dialog, eventually, sharedBrowser } from './harness.js';
import { menuLinks, switcher, main } from './steps.js';
import { button, faults } from './books-helpers.js';

const browser = sharedBrowser();

const NOM = 'Tensift Géosciences SARL';
const BANDE = "Données d'exemple fictives (société, clients, salariés). Essayez tout librement.";
const shows = (page, view) => eventually(async () => assert.equal(await page.title(), `${view} · Varnok Compta`));

async function premierDemarrage(t, options = {}) {
  const page = await open(browser, { exemple: true, ...options });
  t.after(() => page.context().close());
  return page;
}

test('a first start opens the sample company on its dashboard, with its band, and stores it', async (t) => {
  const page = await premierDemarrage(t);
  await shows(page, 'Tableau de bord');
  assert.equal(await page.locator('#banner .demo span').textContent(), BANDE);
  assert.equal(await switcher(page).locator('option:checked').textContent(), NOM);
  const state = await storedState(page);
  const d = state.data[state.cur];
  assert.equal(state.demo, true);
  assert.deepEqual([d.docs.length, d.bull.length, d.tiers.length], [36, 44, 9]);
  // The dashboard shows the company's own figures, not an empty year.
  assert.match(await main(page).textContent(), /FA-2026-00\d\d/);
  assert.deepEqual(faults(page), []);
});

test('every view of the menu draws over the sample without an error, on a computer and on a phone', async (t) => {
  for (const [viewport, colorScheme] of [[{ width: 1280, height: 800 }, 'light'], [{ width: 375, height: 740 }, 'dark']]) {
    const page = await premierDemarrage(t, { viewport, colorScheme });
    const liens = await menuLinks(page).evaluateAll((as) => as.map((a) => a.getAttribute('href')).filter((h) => h.startsWith('#')));
    assert.ok(liens.length > 30, `${liens.length} views`);
    for (const lien of liens) {
      await page.evaluate((h) => { location.hash = h; }, lien);
      await page.waitForFunction((h) => location.hash === h && document.querySelector('#main h1'), lien);
      assert.equal(await main(page).getByText("Erreur d'affichage").count(), 0, lien);
    }
    assert.deepEqual(faults(page), [], `${viewport.width} px`);
  }
});

test('"Masquer" hides the band over the sample and keeps its data', async (t) => {
  const page = await premierDemarrage(t);
  await button(page.locator('#banner'), 'Masquer').click();
  await eventually(async () => assert.equal(await page.locator('#banner .demo').count(), 0));
  const state = await storedState(page);
  assert.equal(state.demo, false);
  assert.equal(state.data[state.cur].docs.length, 36);
  await page.reload();
  assert.equal(await page.locator('#banner .demo').count(), 0);
});

test('"Données d\'exemple" builds the same books again over changed data', async (t) => {
  const page = await premierDemarrage(t);
  const balance = async () => {
    await page.evaluate(() => { location.hash = 'balance'; });
    await shows(page, 'Balance');
    return main(page).locator('table').textContent();
  };
  const avant = await balance();
  await page.evaluate(() => { location.hash = 'sauvegarde'; });
  await shows(page, 'Sauvegarde et export');
  await button(main(page), 'Tout effacer').click();
  await button(dialog(page, 'Confirmation'), 'Tout effacer').click();
  await shows(page, 'Fiche société');
  await page.evaluate(() => { location.hash = 'sauvegarde'; });
  await shows(page, 'Sauvegarde et export');
  await button(main(page), "Données d'exemple").click();
  await button(dialog(page, 'Confirmation'), 'Recharger').click();
  await shows(page, 'Tableau de bord');
  assert.equal(await page.locator('#banner .demo').count(), 1);
  assert.equal(await balance(), avant);
  assert.equal((await storedState(page)).companies[0].nom, NOM);
  assert.deepEqual(faults(page), []);
});

test('the tax workspace of the sample shows its estimate and its review points', async (t) => {
  const page = await premierDemarrage(t, { hash: 'fiscal' });
  await shows(page, 'Fiscalité Maroc');
  assert.equal(await main(page).locator('h1').textContent(), 'Fiscalité Maroc · 2026');
  const ligne = (rubrique) => main(page).locator('tr', { has: page.getByText(rubrique, { exact: true }) }).locator('td').last().textContent();
  assert.equal(await ligne('Résultat fiscal avant arrondi'), '442 784,89');
  assert.equal(await ligne('IS calculé à 20 %'), '88 558,00');
  // The sample's third parties have no address: each of the year's invoices raises its point.
  assert.equal(await main(page).getByRole('heading', { name: /^Revue des pièces · \d+ point\(s\)$/ }).count(), 1);
  assert.equal(await main(page).getByRole('cell', { name: 'FA-2026-0001', exact: true }).count(), 1);
  assert.deepEqual(faults(page), []);
});
