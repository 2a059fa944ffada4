// The frame around the views: routing by the address, the side menu, the company switcher,
// failures while drawing, and the narrow-screen layout.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { open, storedState, toastText, dialog, eventually, sharedBrowser } from './harness.js';
import { openView, menuLinks, switcher, newAccount, subtitle, column } from './steps.js';

const browser = sharedBrowser();

const heading = (page) => page.locator('#main h1').textContent();
const phone = { width: 375, height: 800 };

test('an empty or unknown address opens the dashboard and keeps the address as it was', async () => {
  for (const hash of ['', 'nimporte']) {
    const page = await open(browser, { hash });
    assert.equal(await page.title(), 'Tableau de bord · Varnok Compta', hash);
    assert.equal(await heading(page), 'Ma société', hash);
    assert.equal(await page.evaluate(() => location.hash), hash && '#' + hash);
  }
});

// The menu's groups and route keys, in menu order; a key shows only once its view is part of the page.
const NAV = [
  ['Pilotage', 'tableau rapports'],
  ['Ventes', 'devis commandes livraisons factures recurrentes avoirs clients crm relances'],
  ['Achats', 'cmdf receptions facturesf avoirsf fournisseurs'],
  ['Stock et production', 'articles mouvements inventaire production'],
  ['Comptabilité', 'ecritures grandlivre lettrer controles fiscal balance bilan cpc soldes tva analytique budget cloture plan'],
  ['Trésorerie', 'banques rapprochement previsionnel'],
  ['Paie et RH', 'salaries bulletins conges declarations'],
  ['Gestion', 'immobilisations frais'],
  ['Réglages', 'societe sauvegarde'],
];

test('the side menu offers, group by group, only views that draw, and marks the one shown', async () => {
  const page = await open(browser);
  const nav = page.getByRole('navigation', { name: 'Menu principal' });
  assert.match(await nav.getByRole('link', { name: '← Logiciels' }).getAttribute('href'), /^https?:\/\//);
  // The menu as groups of route keys, read from the headings and the links under them.
  const shown = await nav.evaluate((el) => {
    const groups = [];
    for (const x of el.querySelectorAll('h3, a[href^="#"]')) {
      if (x.tagName === 'H3') groups.push([x.textContent, []]);
      else groups.at(-1)[1].push(x.getAttribute('href').slice(1));
    }
    return groups;
  });
  const present = new Set(shown.flatMap(([, keys]) => keys));
  const expected = NAV.map(([title, keys]) => [title, keys.split(' ').filter((k) => present.has(k))])
    .filter(([, keys]) => keys.length);
  assert.deepEqual(shown, expected);
  assert.ok(present.has('tableau') && present.has('plan'));

  // A link to a key without a view would land on the dashboard under its own title.
  const current = () => nav.locator('a[aria-current="page"]').allTextContents();
  for (const title of (await menuLinks(page).allTextContents()).slice(1)) {
    await openView(page, title);
    assert.deepEqual(await current(), [title]);
  }
  await openView(page, 'Plan comptable');
  assert.equal(await heading(page), 'Plan comptable marocain (CGNC)');
});

test('a new company starts with the base chart, and switching company redraws the same view for it', async () => {
  const page = await open(browser);
  await switcher(page).selectOption('+');
  const dlg = dialog(page, 'Nouvelle société');
  assert.equal(await dlg.getByText('La société démarre vide avec le plan comptable marocain.').isVisible(), true);
  await dlg.getByRole('button', { name: 'Créer' }).click();
  assert.equal(await toastText(page), 'Donnez un nom.');
  assert.equal(await dlg.isVisible(), true);
  assert.equal((await storedState(page)).companies.length, 1);

  await dlg.getByLabel('Raison sociale').fill('  Atlas Conseil  ');
  await dlg.getByRole('button', { name: 'Créer' }).click();
  await dlg.waitFor({ state: 'detached' });
  const state = await storedState(page);
  const [ma, atlas] = state.companies;
  assert.deepEqual([ma.nom, atlas.nom], ['Ma société', 'Atlas Conseil']);
  assert.equal(state.cur, atlas.id);
  assert.equal(state.data[atlas.id].comptes.length, 123);
  await eventually(async () => assert.equal(await page.evaluate(() => location.hash), '#societe'));
  assert.equal(await switcher(page).inputValue(), atlas.id);

  await openView(page, 'Plan comptable');
  await newAccount(page, '61471', 'Frais propres à Atlas');
  await eventually(async () => assert.match(await subtitle(page), /^124 comptes/));
  const sees61471 = async () => (await column(page, 1)).includes('61471');
  for (const [company, count, has] of [[ma, 123, false], [atlas, 124, true], [ma, 123, false]]) {
    await switcher(page).selectOption(company.id);
    assert.equal(await page.title(), 'Plan comptable · Varnok Compta');
    assert.match(await subtitle(page), new RegExp(`^${count} comptes`));
    assert.equal(await sees61471(), has, company.nom);
    assert.equal((await storedState(page)).cur, company.id);
  }
  assert.deepEqual(page.problems.filter((p) => !p.includes('Donnez un nom.')), []);
});

test('leaving the new-company dialog creates nothing; only "Annuler" puts the switcher back', async () => {
  for (const [leave, shows] of [['Escape', () => '+'], ['Annuler', (s) => s.cur]]) {
    const page = await open(browser);
    const state = await storedState(page);
    await switcher(page).selectOption('+');
    const dlg = dialog(page, 'Nouvelle société');
    if (leave === 'Escape') await page.keyboard.press('Escape');
    else await dlg.getByRole('button', { name: 'Annuler' }).click();
    await dlg.waitFor({ state: 'detached' });
    assert.equal(await switcher(page).inputValue(), shows(state), leave);
    assert.deepEqual(await storedState(page), state, leave);
  }
});

test('a view that fails to draw shows its error, and the menu still leads to another view', async () => {
  const ctx = await browser.newContext();
  // A fault of the browser itself: sorting fails, which the chart view needs and the company form does not.
  await ctx.addInitScript(() => {
    Array.prototype.sort = function sort() { throw new Error('tri indisponible'); };
  });
  const page = await open(browser, { hash: 'plan', context: ctx });
  const message = page.locator('#main p.red');
  assert.equal(await message.textContent(), "Erreur d'affichage : tri indisponible");
  assert.equal(await page.title(), 'Plan comptable · Varnok Compta');
  await openView(page, 'Fiche société');
  assert.equal(await heading(page), 'Fiche société');
  assert.equal(await message.count(), 0);
});

test('a button left over from an earlier draw no longer answers, and its link is followed as usual', async () => {
  const page = await open(browser, { hash: 'plan' });
  const old = await page.getByRole('button', { name: 'Nouveau compte', exact: true }).getAttribute('data-a');
  await openView(page, 'Tableau de bord');
  await page.evaluate((k) => {
    document.querySelector('#main').insertAdjacentHTML('beforeend', `<a id="ancien" href="#plan" data-a="${k}">Nouveau compte</a>`);
  }, old);
  await page.locator('#ancien').click();
  await eventually(async () => assert.equal(await page.title(), 'Plan comptable · Varnok Compta'));
  assert.equal(await page.locator('.ov').count(), 0);
  assert.deepEqual(page.problems, []);
});

test('on a phone the side menu slides in on "Menu" and closes when a link is followed', async () => {
  const page = await open(browser, { viewport: phone });
  const side = page.locator('#side');
  const inView = async () => (await side.boundingBox()).x > -1;
  const menuButton = page.getByRole('button', { name: 'Ouvrir le menu' });
  assert.equal(await menuButton.textContent(), 'Menu');
  assert.equal(await inView(), false);
  // Once to another view, once to the view already shown, which changes no address.
  for (const link of ['Plan comptable', 'Plan comptable']) {
    await menuButton.click();
    await eventually(async () => assert.equal(await inView(), true));
    await openView(page, link);
    await eventually(async () => assert.equal(await inView(), false), 1000);
  }
  assert.equal(await heading(page), 'Plan comptable marocain (CGNC)');
});

test('on a wide screen the menu is always there and "Menu" is hidden', async () => {
  const page = await open(browser);
  assert.equal(await page.getByRole('button', { name: 'Ouvrir le menu' }).isVisible(), false);
  assert.equal((await page.locator('#side').boundingBox()).x, 0);
});

test('a stacked table shows its header row on a wide screen, and each cell under its column label once narrow', async () => {
  const page = await open(browser, { hash: 'plan' });
  const cells = () => page.evaluate(() => {
    const heads = [...document.querySelectorAll('#main thead th')].map((th) => th.textContent);
    return [...document.querySelectorAll('#main tbody td')]
      .map((td) => ({ want: heads[td.cellIndex], shown: getComputedStyle(td, '::before').content }));
  });
  const labelled = async (stacked) => {
    assert.equal(await page.locator('#main thead').isVisible(), !stacked);
    const all = await cells();
    assert.ok(all.length > 0);
    for (const { want, shown } of all) assert.equal(shown, stacked ? JSON.stringify(want) : 'none');
  };
  await labelled(false);
  // A window made narrow after the draw, then a later draw in the narrow window.
  await page.setViewportSize(phone);
  await labelled(true);
  await page.getByRole('searchbox', { name: 'Chercher un compte' }).fill('amort');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.ok((await column(page, 1)).length < 20));
  await labelled(true);
});
