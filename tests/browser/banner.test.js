// The sample-data band and its two buttons.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { open, storedState, reloadWith, dialog, eventually, KEY, sharedBrowser } from './harness.js';

const browser = sharedBrowser();

const BANDE = "Données d'exemple fictives (société, clients, salariés). Essayez tout librement.";

// Two companies shown as sample data, the second current, with an entry of its own.
async function exemple() {
  const page = await open(browser, { hash: 'plan' });
  const state = await storedState(page);
  const [a] = state.companies;
  const b = { ...a, id: 'exemple-b', nom: 'Atlas Exemple' };
  state.companies.push(b);
  state.data[b.id] = structuredClone(state.data[a.id]);
  state.data[b.id].ecr.push({ id: 'e1', j: 'OD', date: '2026-01-05', num: 'OD-2026-0001', lib: 'Essai', piece: '', src: '',
    lignes: [{ docId: '', c: '6147', l: 'Essai', d: 10, cr: 0, sec: '' }, { docId: '', c: '5141', l: 'Essai', d: 0, cr: 10, sec: '' }] });
  state.data[b.id].seq = { EOD2026: 1 };
  Object.assign(state, { cur: b.id, demo: true });
  await reloadWith(page, { [KEY]: JSON.stringify(state) });
  return page;
}

test('the band shows over sample data; "Masquer" hides it for good and keeps the data', async () => {
  const page = await exemple();
  assert.equal(await page.locator('#banner .demo span').textContent(), BANDE);
  await page.getByRole('button', { name: 'Masquer' }).click();
  await eventually(async () => assert.equal(await page.locator('#banner').innerHTML(), ''));
  const state = await storedState(page);
  assert.equal(state.demo, false);
  assert.equal(state.companies.length, 2);
  assert.equal(state.data['exemple-b'].ecr.length, 1);
  await page.reload();
  assert.equal(await page.locator('#banner .demo').count(), 0);
});

test('"Commencer avec mes données" asks first, then leaves one empty "Ma société" and opens its settings', async () => {
  const page = await exemple();
  await page.getByRole('button', { name: 'Commencer avec mes données' }).click();
  const confirmation = dialog(page, 'Confirmation');
  assert.equal(await confirmation.locator('p').textContent(), "Effacer toutes les données d'exemple et commencer avec une société vide ?");
  assert.equal(await confirmation.getByRole('button', { name: 'Commencer vide' }).getAttribute('class'), 'd');

  await confirmation.getByRole('button', { name: 'Annuler' }).click();
  assert.equal((await storedState(page)).companies.length, 2, 'a cancelled confirmation changes nothing');

  await page.getByRole('button', { name: 'Commencer avec mes données' }).click();
  await dialog(page, 'Confirmation').getByRole('button', { name: 'Commencer vide' }).click();
  await eventually(async () => assert.equal(new URL(page.url()).hash, '#societe'));
  const state = await storedState(page);
  assert.equal(state.demo, false);
  assert.deepEqual(state.companies.map((c) => c.nom), ['Ma société']);
  assert.equal(state.cur, state.companies[0].id);
  const d = state.data[state.cur];
  assert.equal(d.ecr.length, 0);
  assert.equal(d.comptes.length, 123);
  assert.deepEqual(Object.keys(state.data), [state.cur]);
  await eventually(async () => assert.equal(await page.locator('#banner .demo').count(), 0));
  assert.deepEqual(page.problems, []);
});
