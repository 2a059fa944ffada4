// The landing view on a day fixed in the browser: the year's figures, the chart and the lists,
// and a sale keyed from its button that the figures then count.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, reloadWith, KEY, storedState, eventually, sharedBrowser } from './harness.js';
import { main } from './steps.js';
import { company, companyOf, button, rowsOf, subtitleOf } from './books-helpers.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';

const browser = sharedBrowser();

const card = (page, title) => main(page).locator('.card').filter({ has: page.getByRole('heading', { name: title, exact: true }) });
const kpis = (page) => main(page).locator('.kpi').evaluateAll((ks) => ks.map((k) => [...k.children].map((c) => c.textContent)));

// A client whose March invoice of 1 200,00 is late, and a credit note of this month.
const state = () => company((d, soc) => {
  soc.nom = 'Atlas Négoce';
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Rif Services', compte: '3421' });
  const doc = (type, date, pu) => {
    const x = nouveauDoc(type);
    Object.assign(x, { tiers: 'c1', date, ech: date, lignes: [{ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva: 20, cpt: '' }] });
    valider(x);
  };
  doc('facture', '2026-03-10', 1000);
  doc('avoir', '2026-05-05', 300);
});

async function onDay(t, iso) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  t.after(() => ctx.close());
  await ctx.clock.setFixedTime(new Date(`${iso}T10:00:00`));
  const page = await open(browser, { context: ctx });
  await reloadWith(page, { [KEY]: state() });
  return page;
}

test('the dashboard of the day, then an invoice keyed from its button counted in the turnover and its month', async (t) => {
  const page = await onDay(t, '2026-05-15');
  assert.equal(await page.title(), 'Tableau de bord · Varnok Compta');
  assert.equal(await main(page).locator('h1').textContent(), 'Atlas Négoce');
  assert.equal(await subtitleOf(page), 'Exercice 2026 · situation au 15/05/2026');
  const controles = button(main(page), 'Contrôles · 0 anomalie(s)');
  assert.equal(await controles.getAttribute('class'), null);
  assert.deepEqual(await kpis(page), [
    ["Chiffre d'affaires 2026 (HT)", '700,00 DH', 'Ce mois : -300,00 DH'],
    ['Trésorerie (banques et caisse)', '0,00 DH', '2 comptes'],
    ['À encaisser (clients)', '1 200,00 DH', '1 en retard : 1 200,00 DH'],
    ['À payer (fournisseurs)', '0,00 DH', '0 factures ouvertes'],
    ['Résultat provisoire 2026', '700,00 DH', 'produits − charges comptabilisés'],
    ['TVA du mois (estimation)', '0,00 DH', 'collectée 0,00 · déductible 0,00'],
  ]);
  const chart = page.getByRole('img', { name: "Chiffre d'affaires mensuel" });
  const cols = await chart.locator(':scope > div').evaluateAll((ds) => ds.map((d) => [d.title, d.textContent, d.querySelector('i').className]));
  assert.equal(cols.length, 12);
  assert.deepEqual(cols[0], ['juin : 0,00 DH', 'juin', '']);
  assert.deepEqual(cols.slice(-3), [['mars : 1 000,00 DH', '1kmars', ''], ['avr. : 0,00 DH', 'avr.', ''], ['mai : -300,00 DH', '0kmai', 'neg']]);
  assert.deepEqual(await rowsOf(card(page, 'Factures clients en retard')), [['FA-2026-0001', 'Rif Services', '10/03/2026', '1 200,00']]);
  for (const [titre, vide] of [['À payer dans les 30 jours', 'Rien à payer bientôt.'], ['Stock à réapprovisionner', 'Stock suffisant.'], ['Opportunités en cours', 'Aucune affaire en cours.']]) {
    assert.equal(await card(page, titre).locator('.empty').textContent(), vide);
  }
  assert.equal(await card(page, 'Meilleurs clients 2026').locator('.hbar').textContent(), 'Rif Services700,00');

  await button(main(page), 'Nouvelle facture').click();
  await eventually(async () => assert.equal(await page.title(), 'Document · Varnok Compta'));
  await main(page).getByRole('combobox', { name: 'Client' }).selectOption({ label: 'Rif Services' });
  await eventually(async () => assert.match(await subtitleOf(page), /Rif Services/));
  await button(main(page), '+ Ajouter une ligne').click();
  const line = main(page).locator('tr[data-ligne]').first();
  await line.getByLabel('Désignation').focus();
  await page.keyboard.type('Audit');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal(await main(page).locator('tr[data-ligne]').first().getByLabel('Désignation').inputValue(), 'Audit'));
  await main(page).locator('tr[data-ligne]').first().getByLabel('PU HT').focus();
  await page.keyboard.type('2 500');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal(companyOf(await storedState(page)).docs.at(-1).lignes[0].pu, 2500));
  await button(main(page), 'Valider').click();
  await eventually(async () => assert.equal(await main(page).locator('h1').textContent(), 'Facture FA-2026-0002'));
  await page.evaluate(() => { location.hash = 'tableau'; });
  await eventually(async () => assert.deepEqual((await kpis(page))[0], ["Chiffre d'affaires 2026 (HT)", '3 200,00 DH', 'Ce mois : 2 200,00 DH']));
  const stored = companyOf(await storedState(page)).docs.at(-1);
  assert.deepEqual([stored.num, stored.date, stored.etat], ['FA-2026-0002', '2026-05-15', 'Validé']);

  // A late invoice opens in the editor; the reminders are one click away.
  await card(page, 'Factures clients en retard').locator('tbody tr').first().click();
  await eventually(async () => assert.equal(await main(page).locator('h1').textContent(), 'Facture FA-2026-0001'));
  await page.goBack();
  await button(main(page), 'Préparer les relances').click();
  await eventually(async () => assert.equal(await page.title(), 'Relances · Varnok Compta'));
  assert.deepEqual(page.problems, []);
});

test('a later day: the same year seen from the next one keeps its figures, the months and the late invoices follow the day', async (t) => {
  const page = await onDay(t, '2027-02-10');
  assert.equal(await subtitleOf(page), 'Exercice 2026 · situation au 10/02/2027');
  assert.deepEqual((await kpis(page))[0], ["Chiffre d'affaires 2026 (HT)", '700,00 DH', 'Ce mois : 0,00 DH']);
  const months = await page.getByRole('img', { name: "Chiffre d'affaires mensuel" }).locator(':scope > div').evaluateAll((ds) => ds.map((d) => d.title));
  assert.deepEqual([months[0], months.at(-1)], ['mars : 1 000,00 DH', 'févr. : 0,00 DH']);
});
