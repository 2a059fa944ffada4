// What the tests of the journal, ledger and trial balance share: companies prepared in Node with
// the page's own posting engine, the entry form, and the books' tables read back as text.

import { startEmpty } from '../unit/helpers/memory-storage.js';
import { S, D, SOC } from '../../page/frame/state.js';
import { post } from '../../page/accounting/posting.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { addDays } from '../../page/frame/values.js';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import assert from 'node:assert/strict';
import { open, dialog } from './harness.js';

// Prepared companies keep their books in this fiscal year, whatever the machine's date.
export const YEAR = 2026;

// The stored text of one company whose books `fill` writes through the posting engine;
// `fill` gets the dataset and the company record for what the engine does not write.
export function company(fill = () => {}) {
  startEmpty();
  SOC().exercice = YEAR;
  fill(D(), SOC());
  return JSON.stringify(S);
}
export { post };

// A day after the books' year has ended, when it may be closed.
export const YEAR_ENDED = `${YEAR + 1}-01-15`;

// A fresh browser context on the view `hash`, holding the prepared company when one is given;
// the page's clock shows `day` (YYYY-MM-DD) when one is given, the machine's date otherwise.
export async function openBooks(t, browser, { state, hash = 'ecritures', viewport = { width: 1280, height: 800 }, day } = {}) {
  const context = await browser.newContext({ viewport, colorScheme: 'light' });
  t.after(() => context.close());
  if (day) await context.clock.setFixedTime(new Date(`${day}T10:00:00`));
  return open(browser, { hash, context, etat: state });
}

// A client, and a company whose only document is its validated invoice FA-{YEAR}-0001 of
// 1 000,00 HT at 20 %; `fill` adds the rest.
export const CLIENT = {
  id: 'c1', type: 'Client', code: 'C001', nom: 'Rif Services', ice: '', if_: '', rc: '', adresse: '', ville: 'Nador', tel: '', email: '',
  notes: '', delai: 30, compte: '3421',
};
export const oneInvoice = (fill = () => {}) => company((d, soc) => {
  d.tiers.push({ ...CLIENT });
  const invoice = nouveauDoc('facture');
  Object.assign(invoice, {
    tiers: CLIENT.id, date: `${YEAR}-02-10`, ech: `${YEAR}-03-12`, lignes: [{ art: '', des: 'Conseil', q: 1, pu: 1000, rem: 0, tva: 20, cpt: '' }],
  });
  valider(invoice);
  fill(d, soc);
});

export const companyOf = (state) => state.data[state.cur];

// Faults of the page itself; refusals shown by the page-wide handlers are also written to the
// console, so the messages a test expects are left out.
export const faults = (page, expected = []) => page.problems.filter((p) => !expected.some((m) => p.includes(m)));

export const subtitleOf = (page) => page.locator('#main .head p').textContent();
export const button = (scope, name) => scope.getByRole('button', { name, exact: true });

// The cells of every body row of the tables under `root`, as trimmed texts.
export const rowsOf = (root) => root.evaluate((el) => [...el.querySelectorAll('tbody tr')]
  .map((tr) => [...tr.cells].map((td) => td.textContent.trim())));
export const footOf = (root) => root.evaluate((el) => [...el.querySelectorAll('tfoot tr')]
  .map((tr) => [...tr.cells].map((td) => td.textContent.trim())));
export const journalRows = (page) => rowsOf(page.locator('#main'));

// The general ledger as cards: heading, body rows and the footer of each account.
export const ledgerCards = (page) => page.locator('#main section.card').evaluateAll((cards) => cards.map((card) => ({
  title: card.querySelector('h3').textContent,
  rows: [...card.querySelectorAll('tbody tr')].map((tr) => [...tr.cells].map((td) => td.textContent.trim())),
  foot: [...card.querySelectorAll('tfoot td')].map((td) => td.textContent.trim()),
})));

// The colour a style variable of the theme gives to text, for comparison with computed colours.
export const themeColour = (page, variable) => page.evaluate((v) => {
  const probe = document.createElement('span');
  probe.style.color = `var(${v})`;
  document.body.append(probe);
  const c = getComputedStyle(probe).color;
  probe.remove();
  return c;
}, variable);
export const colourOf = (locator) => locator.evaluate((el) => getComputedStyle(el).color);

// The entry form.
export const entryForm = (page, title = 'Nouvelle écriture') => dialog(page, title);
export const formLines = (dlg) => dlg.locator('tr[data-ligne]');
export const balanceLine = (dlg) => dlg.getByText(/^Débit .* · Crédit /);
export const labelField = (dlg) => dlg.getByLabel('Libellé').first();

export async function fillLine(dlg, i, { c, d, cr }) {
  const row = formLines(dlg).nth(i);
  if (c !== undefined) await row.getByLabel('Compte').fill(c);
  if (d !== undefined) await row.getByLabel('Débit').fill(String(d));
  if (cr !== undefined) await row.getByLabel('Crédit').fill(String(cr));
}

// What the form's lines hold now: account, debit and credit as typed.
export const formValues = (dlg) => formLines(dlg).evaluateAll((rows) => rows.map((tr) => ['c', 'd', 'cr']
  .map((n) => tr.querySelector(`[name=${n}]`).value)));

export async function newEntry(page, { date, lib, lines }) {
  await button(page.locator('#main'), 'Nouvelle écriture').click();
  const dlg = entryForm(page);
  if (date !== undefined) await dlg.getByLabel('Date').fill(date);
  await labelField(dlg).fill(lib);
  for (let i = 2; i < lines.length; i++) await button(dlg, '+ Ligne').click();
  for (const [i, line] of lines.entries()) await fillLine(dlg, i, line);
  return dlg;
}

// A year of small books, `n` entries of two or three lines spread over the days, with a few
// entries of the year before that no view of the year may show.
export const longBooks = (n) => company(() => {
  for (let i = 0; i < 40; i++) post('OD', `${YEAR - 1}-06-${String(1 + (i % 28)).padStart(2, '0')}`, `Ancienne ${i}`, '', [{ c: '6147', d: 10 }, { c: '5141', cr: 10 }]);
  for (let i = 0; i < n; i++) {
    const date = addDays(`${YEAR}-01-01`, i % 365);
    const ht = 100 + (i % 97);
    if (i % 3) post('VT', date, `Facture ${i}`, `FA-${i}`, [{ c: '3421', d: ht * 1.2 }, { c: '7124', cr: ht }, { c: '4455', cr: ht * 0.2 }]);
    else post('BQ', date, `Frais ${i}`, '', [{ c: '6147', d: ht }, { c: '5141', cr: ht }]);
  }
});
export const linesIn = (state, du, au) => companyOf(JSON.parse(state)).ecr
  .filter((e) => e.date >= du && e.date <= au).reduce((n, e) => n + e.lignes.length, 0);

// What the view's button `label` downloads: the file's name and text, and the text its dialog offers.
export async function exportFile(page, label) {
  const [download] = await Promise.all([page.waitForEvent('download'), button(page.locator('#main'), label).click()]);
  const name = download.suggestedFilename();
  const shown = await dialog(page, `Exporter « ${name} »`).locator('textarea').inputValue();
  return { name, file: await readFile(await download.path(), 'utf8'), shown };
}
export const exportCsv = (page) => exportFile(page, 'Export Excel (CSV)');

// A small year of books, posted out of date order, with accounts that sort differently as text
// and as numbers (28321 before 2834), a supplier account whose debits equal its credits, two
// entries of one day, and an entry of the year before.
export const smallBooks = () => company(() => {
  const y = (md) => `${YEAR}-${md}`;
  post('OD', `${YEAR - 1}-12-15`, 'Frais de l’an passé', '', [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }]);
  post('AN', y('01-01'), 'À nouveaux', '', [{ c: '5141', d: 2000 }, { c: '3421', d: 1000 }, { c: '1111', cr: 3000 }]);
  post('BQ', y('05-10'), 'Encaissement client', '', [{ c: '5141', d: 1200 }, { c: '3421', cr: 1200 }]);
  post('VT', y('02-01'), 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
  post('HA', y('03-01'), 'Achat FF-0001', 'FF-0001', [{ c: '6111', d: 300 }, { c: '34552', d: 60 }, { c: '4411', cr: 360 }]);
  post('BQ', y('03-20'), 'Paiement fournisseur', '', [{ c: '4411', d: 360 }, { c: '5141', cr: 360 }]);
  post('OD', y('04-01'), 'Frais A', '', [{ c: '6147', d: 20 }, { c: '5141', cr: 20 }]);
  post('OD', y('04-01'), 'Frais B', '', [{ c: '6147', d: 30 }, { c: '5141', cr: 30 }]);
  post('OD', y('12-31'), 'Dotations', '', [{ c: '6193', d: 150 }, { c: '28321', cr: 100 }, { c: '2834', cr: 50 }]);
});

// The words of a printed PDF that lie off its paper, left or right.
export function offPaper(file) {
  const box = execFileSync('pdftotext', ['-bbox', file, '-'], { encoding: 'utf8' });
  const width = Number(box.match(/<page width="([\d.]+)"/)[1]);
  return [...box.matchAll(/<word xMin="([\d.-]+)" yMin="[\d.-]+" xMax="([\d.-]+)"[^>]*>([^<]*)</g)]
    .filter((m) => Number(m[1]) < 0 || Number(m[2]) > width).map((m) => m[3]);
}

// The print preview's document, then the same printed on A4 paper into `file`, as text.
export async function printA4(page, file) {
  const preview = page.locator('.ovp');
  assert.deepEqual(await preview.locator('.pbar button').allTextContents(), ['Fermer', 'Imprimer / PDF']);
  await page.pdf({ path: file, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { preview, pages: text.split('\f').slice(0, -1), outside: offPaper(file) };
}
