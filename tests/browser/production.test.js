// Production as a workshop keys it: a bill of materials typed with a component added, an order
// created and finished, the stock moved and stored.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { typeIn, main, listBox, closed } from './steps.js';
import { company, openBooks, companyOf, faults, subtitleOf, button, rowsOf } from './books-helpers.js';
import { enregistrerArticle } from '../../page/stock/articles.js';

const browser = sharedBrowser();

const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });

const atelier = () => company(() => {
  const goods = (ref, nom, pa, stock) => enregistrerArticle(null, { ref, nom, type: 'Bien', pa, stock, tva: 20 });
  goods('PL', 'Planche', 12.5, 40);
  goods('CH', 'Charnière', 300, 6);
  goods('AR', 'Armoire', 700, 2);
  enregistrerArticle(null, { ref: 'POSE', nom: 'Pose', type: 'Service', pa: 0, stock: 0, tva: 20 });
});

test('a bill typed with a second component and an order of 3 finished: the stock moves, the product takes the weighted cost, all is stored', async (t) => {
  const page = await openBooks(t, browser, { state: atelier(), hash: 'production' });
  assert.equal(await subtitleOf(page), "Nomenclatures (composants d'un produit) et ordres de fabrication.");
  assert.equal(await card(page, 'Nomenclatures').locator('.empty').textContent(), 'Aucune nomenclature.');
  await clearToast(page);
  await button(main(page), 'Nouvel ordre de fabrication').click();
  assert.equal(await toastText(page), "Créez d'abord une nomenclature.");

  await button(main(page), 'Nouvelle nomenclature').click();
  const dlg = dialog(page, 'Nouvelle nomenclature');
  assert.deepEqual(await listBox(dlg, 'Produit fini').locator('option').allTextContents(),
    ['Choisir…', 'PL · Planche', 'CH · Charnière', 'AR · Armoire']);
  await listBox(dlg, 'Produit fini').selectOption({ label: 'AR · Armoire' });
  await typeIn(dlg.getByLabel("Main-d'œuvre par unité (DH)"), '75');
  await listBox(dlg, 'Composant 1').selectOption({ label: 'PL · Planche' });
  await typeIn(dlg.getByLabel('Quantité').nth(0), '10');
  await button(dlg, '+ Composant').click();
  // The row added keeps what was typed above it.
  assert.equal(await dlg.getByLabel('Quantité').nth(0).inputValue(), '10');
  await listBox(dlg, 'Composant 2').selectOption({ label: 'CH · Charnière' });
  await typeIn(dlg.getByLabel('Quantité').nth(1), '2');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  assert.deepEqual(await rowsOf(card(page, 'Nomenclatures')), [['AR · Armoire', '10 × PL, 2 × CH', '800,00']]);

  await button(main(page), 'Nouvel ordre de fabrication').click();
  const of = dialog(page, 'Nouvel ordre de fabrication');
  await typeIn(of.getByLabel('Quantité à fabriquer'), '3');
  await button(of, 'Créer').click();
  await closed(of);
  const orders = card(page, 'Ordres de fabrication');
  const [row] = await rowsOf(orders);
  assert.deepEqual([row[0], row[2], row[3], row[4]], ['OF-0001', 'Armoire', '3', 'Lancé']);

  let d = companyOf(await storedState(page));
  assert.deepEqual(d.ofs.map((o) => [o.num, o.q, o.etat]), [['OF-0001', 3, 'Lancé']]);
  await clearToast(page);
  await button(orders, 'Terminer').click();
  assert.equal(await toastText(page), 'OF-0001 terminé : stock mis à jour.');
  await eventually(async () => assert.deepEqual((await rowsOf(orders))[0][4], 'Terminé'));
  assert.equal(await button(orders, 'Terminer').count(), 0);

  d = companyOf(await storedState(page));
  assert.deepEqual(d.articles.map((a) => [a.ref, a.stock, a.pa]), [['PL', 10, 12.5], ['CH', 0, 300], ['AR', 5, 760], ['POSE', 0, 0]]);
  const ofId = d.ofs[0].id;
  assert.deepEqual(d.mvts.filter((m) => m.src === `of:${ofId}`).map((m) => [m.q, m.motif]),
    [[-30, 'Consommation OF-0001'], [-6, 'Consommation OF-0001'], [3, 'Production OF-0001']]);
  assert.deepEqual(d.noms.map((n) => [n.mo, n.comp.map((c) => c.q)]), [[75, [10, 2]]]);
  assert.deepEqual(faults(page, ["Créez d'abord une nomenclature."]), []);
});

test('an order short of a component is refused and leaves the stock as it was', async (t) => {
  const page = await openBooks(t, browser, { state: atelier(), hash: 'production' });
  await button(main(page), 'Nouvelle nomenclature').click();
  const dlg = dialog(page, 'Nouvelle nomenclature');
  await listBox(dlg, 'Produit fini').selectOption({ label: 'AR · Armoire' });
  await listBox(dlg, 'Composant 1').selectOption({ label: 'CH · Charnière' });
  await typeIn(dlg.getByLabel('Quantité'), '2');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  await button(main(page), 'Nouvel ordre de fabrication').click();
  const of = dialog(page, 'Nouvel ordre de fabrication');
  await typeIn(of.getByLabel('Quantité à fabriquer'), '0');
  await clearToast(page);
  await button(of, 'Créer').click();
  assert.equal(await toastText(page), 'Quantité à fabriquer invalide : elle doit être supérieure à 0.');
  await typeIn(of.getByLabel('Quantité à fabriquer'), '4');
  await button(of, 'Créer').click();
  await closed(of);
  const before = companyOf(await storedState(page));
  await clearToast(page);
  await button(card(page, 'Ordres de fabrication'), 'Terminer').click();
  assert.equal(await toastText(page), 'Stock insuffisant : Charnière.');
  const after = companyOf(await storedState(page));
  assert.deepEqual([after.articles, after.mvts, after.ofs], [before.articles, before.mvts, before.ofs]);
  assert.deepEqual(faults(page, ['Quantité à fabriquer invalide', 'Stock insuffisant']), []);
});

test('an article that a bill of materials makes or consumes is not deleted; the bill keeps its components and its cost', async (t) => {
  const page = await openBooks(t, browser, { state: atelier(), hash: 'production' });
  await button(main(page), 'Nouvelle nomenclature').click();
  const dlg = dialog(page, 'Nouvelle nomenclature');
  // Lists take the first letters of an option, as the keyboard gives them.
  await listBox(dlg, 'Produit fini').focus();
  await page.keyboard.type('AR');
  await typeIn(dlg.getByLabel("Main-d'œuvre par unité (DH)"), '75');
  await listBox(dlg, 'Composant 1').focus();
  await page.keyboard.type('PL');
  await typeIn(dlg.getByLabel('Quantité').nth(0), '10');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  const bill = [['AR · Armoire', '10 × PL', '200,00']];
  assert.deepEqual(await rowsOf(card(page, 'Nomenclatures')), bill);

  await page.evaluate(() => { location.hash = 'articles'; });
  const refusal = 'Article utilisé dans des nomenclatures : il ne peut pas être supprimé.';
  for (const [ref, nom] of [['PL', 'Planche'], ['AR', 'Armoire']]) {
    await main(page).getByRole('row').filter({ hasText: nom }).click();
    const form = dialog(page, `${ref} · ${nom}`);
    await clearToast(page);
    await button(form, 'Supprimer').click();
    assert.equal(await toastText(page), refusal, nom);
    assert.equal(await form.count(), 1, nom);
    await page.keyboard.press('Escape');
    await closed(form);
  }
  // An article of no bill goes.
  await main(page).getByRole('row').filter({ hasText: 'Charnière' }).click();
  await button(dialog(page, 'CH · Charnière'), 'Supprimer').click();
  await closed(dialog(page, 'CH · Charnière'));
  const d = companyOf(await storedState(page));
  assert.deepEqual(d.articles.map((a) => a.ref), ['PL', 'AR', 'POSE']);
  await page.evaluate(() => { location.hash = 'production'; });
  await eventually(async () => assert.deepEqual(await rowsOf(card(page, 'Nomenclatures')), bill));
  assert.deepEqual(faults(page, [refusal]), []);
});
