// The annual IR review card and the 2027 simulator as the tax review workspace shows them: the
// worked example's difference of 1.00 and an employee without twelve payslips, the card's file,
// then the simulator typed into with its live result, its refusals, and its link.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { build } from 'esbuild';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, PAGE, KEY, dialog, eventually } from './harness.js';
import { typeIn } from './steps.js';
import { company, faults, button, rowsOf, exportCsv } from './books-helpers.js';
import { D } from '../../page/frame/state.js';
import { enregistrerSal, calculerMois } from '../../page/payroll/payslips.js';
import { LIENS } from '../../page/frame/links.js';

let browser;
let url;
before(async () => {
  browser = await launch();
  // The built page with its script replaced by the stand-in's, and without the policy that pins
  // the page's own scripts.
  const code = (await build({ entryPoints: [new URL('review-page.js', import.meta.url).pathname], bundle: true, write: false, format: 'iife' })).outputFiles[0].text;
  const html = readFileSync(PAGE, 'utf8').replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, '')
    .replace(/<script>(?![\s\S]*<script>)[\s\S]*<\/script>/, () => `<script>${code.replace(/<\/script/gi, '<\\/script')}</script>`);
  const file = join(mkdtempSync(join(tmpdir(), 'revue-')), 'revue.html');
  writeFileSync(file, html);
  url = pathToFileURL(file).href;
});
after(() => browser.close());

const FICHE = {
  mat: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '2025-06-01', salaire: 0, situation: 'Célibataire', enfants: 0, chargesIR: '0',
  transport: 0, prime: 0, rib: '', statut: 'Actif',
};
const annee = () => company(() => {
  const [, b] = [{ nom: 'Amina Alaoui', salaire: 8000, chargesIR: '2' }, { nom: 'Brahim Bennani', salaire: 5000 }]
    .map((s) => enregistrerSal(null, { ...FICHE, ...s }));
  for (let m = 1; m <= 12; m++) calculerMois(`2026-${String(m).padStart(2, '0')}`, { [b.id]: m === 12 ? undefined : {} });
  D().bull = D().bull.filter((x) => !(x.sid === b.id && x.mois === '2026-12'));
});

async function openReview(t) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  t.after(() => ctx.close());
  const page = await ctx.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  page.setDefaultTimeout(5000);
  await page.goto(url);
  await page.evaluate(([k, s]) => { localStorage.setItem(k, s); }, [KEY, annee()]);
  await page.goto(`${url}#revue`);
  await page.reload();
  await page.waitForSelector('#main h3');
  return page;
}

test('the review of 2026: the worked example is 1.00 short, an employee with 11 payslips gets no estimate; its file', async (t) => {
  const page = await openReview(t);
  const card = page.locator('#main .card');
  assert.equal(await card.locator('h3').textContent(), 'Contrôle annuel de l’IR salarial');
  assert.match(await card.locator('p').textContent(), /^Simulation pour douze bulletins distincts en 2026 ou 2027, régime général/);
  const state = JSON.parse(await page.evaluate((k) => localStorage.getItem(k), KEY));
  const brahim = state.data[state.cur].sal[1].id;
  const withheld = state.data[state.cur].bull.filter((b) => b.sid === brahim).reduce((n, b) => n + b.ir, 0);
  const shown = String(Math.round(withheld * 100) / 100).replace('.', ',');
  assert.deepEqual(await rowsOf(card), [['Amina Alaoui', '12', '66610', '2121', '2122', '1'], ['Brahim Bennani', '11', '', shown, '', '']]);
  const { name, file } = await exportCsv(page);
  assert.equal(name, 'IR-annuel-2026.csv');
  assert.equal(file.split('\r\n').slice(0, 2).join('\n'), '\uFEFFSalarié;Mois;Base;IR prélevé;Estimation annuelle;Écart\nAmina Alaoui;12;66610;2121;2122;1');
  assert.equal(file.split('\r\n')[2], `Brahim Bennani;11;;${shown};;`);
  assert.deepEqual(faults(page), []);
});

test('the simulator answers as the income and the dependants are typed, refuses what it cannot take, and links to the bulletin', async (t) => {
  const page = await openReview(t);
  await button(page.locator('#main'), 'Simuler l’IR 2027').click();
  const dlg = dialog(page, 'IR 2027 · barème de droit commun');
  const result = dlg.locator('output');
  assert.equal(await result.getAttribute('aria-live'), 'polite');
  assert.equal(await result.textContent(), 'IR avant réduction : 0,00 DH · Réduction : 0,00 DH · IR estimé : 0,00 DH');
  const link = dlg.getByRole('link', { name: 'Bulletin officiel · p. 9554' });
  assert.deepEqual([await link.getAttribute('href'), await link.getAttribute('target'), await link.getAttribute('rel')],
    [`${LIENS.bo2027}#page=26`, '_blank', 'noopener noreferrer']);
  const base = dlg.getByLabel('Revenu net imposable annuel (DH)', { exact: true });
  const pers = dlg.getByLabel('Personnes à charge justifiées (0–6)', { exact: true });
  const cases = [
    ['100 000', '2', 'IR avant réduction : 6 000,00 DH · Réduction : 1 400,00 DH · IR estimé : 4 600,00 DH'],
    ['100000', '1,5', 'Indiquez de 0 à 6 personnes à charge justifiées.'],
    ['-5', '7', 'Indiquez de 0 à 6 personnes à charge justifiées.'],
    ['-5', '0', 'Revenu net imposable annuel invalide.'],
    ['12a', '0', 'Revenu net imposable annuel invalide.'],
    ['', '', 'IR avant réduction : 0,00 DH · Réduction : 0,00 DH · IR estimé : 0,00 DH'],
  ];
  for (const [b, p, shown] of cases) {
    await typeIn(base, b);
    await typeIn(pers, p);
    assert.equal(await result.textContent(), shown, `${b} / ${p}`);
  }
  assert.equal(await dlg.count(), 1);
  assert.deepEqual(await dlg.locator('.acts button').allTextContents(), ['Fermer']);
  await button(dlg, 'Fermer').click();
  await eventually(async () => assert.equal(await dlg.count(), 0));
  assert.deepEqual(faults(page), []);
});
