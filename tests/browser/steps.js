// What a user does again and again in these tests: find the main area, a field or a list, see a dialog
// close, follow the menu, switch company, add an account, type, type a date.

import assert from 'node:assert/strict';
import { dialog, eventually } from './harness.js';

// The main area, where views are drawn.
export const main = (page) => page.locator('#main');
// A field, a selection list by their label, inside a dialog, a form or the page.
export const field = (scope, label) => scope.getByLabel(label, { exact: true });
export const listBox = (scope, label) => scope.getByRole('combobox', { name: label, exact: true });
// A dialog, or anything else, is gone once the page no longer holds it.
export const closed = (dlg) => eventually(async () => assert.equal(await dlg.count(), 0));

const nav = (page) => page.getByRole('navigation', { name: 'Menu principal' });
export const menuLinks = (page) => nav(page).getByRole('link');

export async function openView(page, title) {
  await nav(page).getByRole('link', { name: title, exact: true }).click();
  await eventually(async () => assert.equal(await page.title(), `${title} · Varnok Compta`));
}

export const switcher = (page) => page.getByRole('combobox', { name: 'Société' });
export const saveStatus = (page) => page.locator('#saveSt').textContent();
export const subtitle = (page) => page.locator('#main .head p').textContent();
// The texts of one column of the view's table, top to bottom (columns count from 1).
export const column = (page, i) => page.locator(`#main tbody tr td:nth-child(${i})`).allTextContents();

// Fills the new-account dialog and saves; the dialog is handed back for refusals, which keep it open.
export async function newAccount(page, number, label) {
  await page.getByRole('button', { name: 'Nouveau compte', exact: true }).click();
  const dlg = dialog(page, 'Nouveau compte');
  await dlg.getByLabel('Numéro').fill(number);
  await dlg.getByLabel('Intitulé').fill(label);
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  return dlg;
}

export async function newCompany(page, name) {
  await switcher(page).selectOption('+');
  const dlg = dialog(page, 'Nouvelle société');
  await dlg.getByLabel('Raison sociale').fill(name);
  await dlg.getByRole('button', { name: 'Créer' }).click();
  return dlg;
}

// Types into a field as a user does, after emptying it.
export async function typeIn(input, text) {
  const page = input.page();
  await input.focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  if (text) await page.keyboard.type(text);
}

export const accountsOf = (state) => state.data[state.cur].comptes;

// The order in which this browser's date fields take the day and the month, found once by
// typing into a field of its own; the focus then goes back where it was.
async function dateOrder(page) {
  page.dateOrder ??= await (async () => {
    await page.evaluate(() => {
      const probe = document.createElement('input');
      probe.type = 'date';
      probe.id = 'sonde-date';
      probe.avant = document.activeElement;
      document.body.prepend(probe);
      probe.focus();
    });
    await page.keyboard.type('01022003');
    const value = await page.evaluate(() => {
      const probe = document.querySelector('#sonde-date');
      probe.remove();
      probe.avant?.focus();
      return probe.value;
    });
    assert.match(value, /^2003-0[12]-0[12]$/);
    return value === '2003-01-02' ? 'mdy' : 'dmy';
  })();
  return page.dateOrder;
}

// Types a date with the keyboard into the date field that has the focus, segment by segment.
export async function typeDate(page, iso) {
  const [y, m, d] = iso.split('-');
  await page.keyboard.type((await dateOrder(page)) === 'mdy' ? m + d + y : d + m + y);
}
// Types a date into a field, then leaves it with Tab (which may first stop in the field).
export async function keyDate(input, iso) {
  const page = input.page();
  await input.focus();
  await typeDate(page, iso);
  const inside = () => input.evaluate((el) => el === document.activeElement);
  for (let i = 0; i < 4 && (await inside()); i++) await page.keyboard.press('Tab');
}

// Types a month into a month field, its month then (after Tab) its year, and leaves it with Tab.
export async function keyMonth(input, mois) {
  const page = input.page();
  const [y, m] = mois.split('-');
  await input.focus();
  await page.keyboard.type(m);
  await page.keyboard.press('Tab');
  await page.keyboard.type(y);
  const inside = () => input.evaluate((el) => el === document.activeElement);
  for (let i = 0; i < 4 && (await inside()); i++) await page.keyboard.press('Tab');
}
