// The search field of the top bar: a document number typed in lower case and Enter, its result
// clicked to land on the document; each kind of result opening its own form, markup in a name
// shown as text, the cut at thirty, nothing found, and a blank query. Nothing is stored.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, dialog, eventually, sharedBrowser } from './harness.js';
import { main, closed } from './steps.js';
import { company, openBooks, faults, button } from './books-helpers.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';

const browser = sharedBrowser();

const searchField = (page) => page.getByRole('searchbox', { name: 'Rechercher' });
const results = (dlg) => dlg.locator('li button').allTextContents();

const NOM = '<b>Atlas</b> & Fils';
// A client whose name holds markup and its invoice, a supplier, an article, an employee (whole,
// so that the start has nothing to mend in what it stores next), and thirty-one screws.
const state = () => company((d) => {
  d.tiers.push({ id: 'c1', type: 'Client', code: 'C001', nom: NOM, ice: '', compte: '3421' });
  d.tiers.push({ id: 'f1', type: 'Fournisseur', code: 'F001', nom: 'Sahara Fournitures', ice: '001525278000083', compte: '4411' });
  const x = nouveauDoc('facture');
  Object.assign(x, { tiers: 'c1', date: '2026-03-10', ech: '2026-04-10', lignes: [{ art: '', des: 'Conseil', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }] });
  valider(x);
  d.articles.push({ id: 'a1', ref: 'CRT-1', nom: 'Carton renforcé', type: 'Bien', unite: 'u', pa: 3, pv: 5, tva: 20, stock: 0, min: 0 });
  for (let i = 1; i <= 31; i++) d.articles.push({ id: `v${i}`, ref: `VIS-${i}`, nom: `Vis ${i}`, type: 'Bien', unite: 'u', pa: 1, pv: 2, tva: 20, stock: 0, min: 0 });
  d.sal.push({ id: 's1', mat: 'M001', nom: 'Yassine Berrada', salaire: 5000, prime: 0, transport: 0, enfants: 0, embauche: '2025-01-01', chargesIR: '0' });
});

async function search(page, text) {
  await searchField(page).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

test('a document number typed in lower case and Enter, its result clicked: the document opens, and only which one is stored', async (t) => {
  const page = await openBooks(t, browser, { state: state(), hash: 'tableau' });
  const avant = await stored(page);
  await search(page, 'fa-2026-0001');
  const dlg = dialog(page, 'Résultats pour « fa-2026-0001 »');
  assert.deepEqual(await results(dlg), [`Facture · FA-2026-0001 · ${NOM} · 1 200,00 DH`]);
  assert.equal(await dlg.locator('b').count(), 0, 'the name is text, not markup');
  assert.deepEqual(await dlg.locator('.acts button').allTextContents(), ['Fermer']);
  await button(dlg, `Facture · FA-2026-0001 · ${NOM} · 1 200,00 DH`).click();
  await closed(dlg);
  await eventually(async () => assert.equal(await main(page).locator('h1').textContent(), 'Facture FA-2026-0001'));
  assert.equal(await page.title(), 'Document · Varnok Compta');
  assert.equal(await searchField(page).inputValue(), 'fa-2026-0001', 'the field keeps its text');
  // The document opened is noted as the one a reload shows; nothing else is stored.
  const apres = JSON.parse(await stored(page));
  assert.equal(apres.prefs.lastDoc, apres.data[apres.cur].docs[0].id);
  delete apres.prefs.lastDoc;
  assert.deepEqual(apres, JSON.parse(avant));
  assert.deepEqual(faults(page), []);
});

test('third parties, articles and employees open their own forms; markup in a name stays text', async (t) => {
  const page = await openBooks(t, browser, { state: state(), hash: 'tableau' });
  // The client comes before the invoice that names him.
  for (const [q, label, form, others = []] of [
    ['<B>ATLAS', `Client · ${NOM}`, `client : ${NOM}`, [`Facture · FA-2026-0001 · ${NOM} · 1 200,00 DH`]],
    ['278000083', 'Fournisseur · Sahara Fournitures', 'fournisseur : Sahara Fournitures'],
    ['crt-1', 'Article · CRT-1 Carton renforcé', 'CRT-1 · Carton renforcé'],
    ['berrada', 'Salarié · Yassine Berrada', 'Yassine Berrada'],
  ]) {
    await search(page, q);
    const dlg = dialog(page, `Résultats pour « ${q.toLowerCase()} »`);
    assert.deepEqual(await results(dlg), [label, ...others], q);
    await button(dlg, label).click();
    await closed(dlg);
    const fiche = dialog(page, form);
    await eventually(async () => assert.equal(await fiche.count(), 1, form));
    assert.equal(await fiche.locator('h2 b').count(), 0);
    await button(fiche, 'Annuler').click();
    await closed(fiche);
  }
  assert.deepEqual(faults(page), []);
});

test('thirty results at most and a line that says so; nothing found; a blank query opens nothing', async (t) => {
  const page = await openBooks(t, browser, { state: state(), hash: 'tableau' });
  await search(page, 'vis');
  const dlg = dialog(page, 'Résultats pour « vis »');
  const labels = await results(dlg);
  assert.deepEqual([labels.length, labels[0], labels.at(-1)], [30, 'Article · VIS-1 Vis 1', 'Article · VIS-30 Vis 30']);
  assert.equal(await dlg.locator('p.muted').textContent(), 'Les 30 premiers résultats sont affichés : précisez la recherche.');
  await page.keyboard.press('Escape');
  await closed(dlg);

  await search(page, 'introuvable');
  const rien = dialog(page, 'Résultats pour « introuvable »');
  assert.equal(await rien.locator('.mbody').textContent(), 'Rien trouvé.');
  await button(rien, 'Fermer').click();
  await closed(rien);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'q', 'the field has the focus back');

  await search(page, '   ');
  await page.waitForTimeout(100);
  assert.equal(await page.getByRole('dialog').count(), 0);
  assert.deepEqual(faults(page), []);
});
