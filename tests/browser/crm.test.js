// The sales pipeline keyed with the keyboard, a quote made from an opportunity, and the
// reminders with a second-level letter printed to PDF, on a day fixed in the browser.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { open, reloadWith, KEY, stored, storedState, eventually, dialog, toastText, clearToast, sharedBrowser } from './harness.js';
import { openView, main } from './steps.js';
import { company, companyOf, button, rowsOf, footOf, subtitleOf, faults } from './books-helpers.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';

const browser = sharedBrowser();

const dir = mkdtempSync(join(tmpdir(), 'relances-'));
const column = (page, etape) => main(page).getByRole('region', { name: etape, exact: true });

const state = () => company((d, soc) => {
  Object.assign(soc, { nom: 'Atlas Négoce', adresse: '12 rue Ibn Batouta', ville: 'Tanger', rib: '011 640 0001234567890123 45', banque: 'Banque du Détroit' });
  d.tiers.push({ id: 'c1', type: 'Client', nom: 'Rif Services', compte: '3421', adresse: '4 avenue Hassan II', ville: 'Nador' });
  const invoice = (date, ech, pu) => {
    const x = nouveauDoc('facture');
    Object.assign(x, { tiers: 'c1', date, ech, lignes: [{ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva: 20, cpt: '' }] });
    valider(x);
  };
  invoice('2026-03-01', '2026-04-14', 1000);
  invoice('2026-05-01', '2026-05-15', 500);
});

async function onDay(t, hash, etat = state()) {
  const ctx = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  t.after(() => ctx.close());
  await ctx.clock.setFixedTime(new Date('2026-05-15T10:00:00'));
  const page = await open(browser, { context: ctx });
  await reloadWith(page, { [KEY]: etat });
  await page.evaluate((h) => { location.hash = h; }, hash);
  await eventually(async () => assert.match(await page.title(), /^(Opportunités \(CRM\)|Relances) · /));
  return page;
}

async function typeField(dlg, label, text) {
  await dlg.getByLabel(label, { exact: true }).focus();
  await dlg.page().keyboard.press('Control+A');
  await dlg.page().keyboard.type(text);
}

test('an opportunity keyed in, found on the board by the keyboard, given its client, then made into a quote', async (t) => {
  const page = await onDay(t, 'crm');
  assert.equal(await main(page).locator('h1').textContent(), 'Opportunités');
  assert.equal(await subtitleOf(page), 'Pipeline commercial · prévision pondérée : 0,00 DH');
  await button(main(page), 'Nouvelle opportunité').click();
  const dlg = dialog(page, 'Nouvelle opportunité');
  assert.equal(await dlg.getByLabel('Probabilité %').inputValue(), '10');
  assert.equal(await dlg.getByLabel('Date de décision').inputValue(), '2026-06-14');
  await button(dlg, 'Créer le devis').count().then((n) => assert.equal(n, 0));
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), "Nommez l'affaire.");
  await typeField(dlg, 'Affaire', 'Audit des stocks');
  await typeField(dlg, 'Montant estimé HT', '10 000');
  await typeField(dlg, 'Probabilité %', '30');
  await dlg.getByLabel('Étape').selectOption('Qualifié');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await subtitleOf(page), 'Pipeline commercial · prévision pondérée : 3 000,00 DH'));
  assert.equal(await column(page, 'Qualifié').locator('h3').textContent(), 'Qualifié · 10 000,00');
  const carte = column(page, 'Qualifié').getByRole('button');
  assert.deepEqual(await carte.locator(':scope > *').allTextContents(), ['Audit des stocks', '10 000,00 DH · 30%', '14/06/2026']);

  // Without a client the quote is refused; the card is opened again with Enter.
  await carte.focus();
  await page.keyboard.press('Enter');
  const edit = dialog(page, 'Audit des stocks');
  await button(edit, 'Créer le devis').click();
  assert.equal(await toastText(page), 'Choisissez le client.');
  await edit.getByLabel('Client').selectOption({ label: 'Rif Services' });
  await button(edit, 'Enregistrer').click();
  await eventually(async () => assert.deepEqual(await column(page, 'Qualifié').getByRole('button').locator(':scope > *').allTextContents(),
    ['Audit des stocks', 'Rif Services', '10 000,00 DH · 30%', '14/06/2026']));
  await column(page, 'Qualifié').getByRole('button').click();
  // An amount typed but not saved is not what the quote takes.
  await typeField(dialog(page, 'Audit des stocks'), 'Montant estimé HT', '1');
  await button(dialog(page, 'Audit des stocks'), 'Créer le devis').click();
  await eventually(async () => assert.match(await main(page).locator('h1').textContent(), /^Devis Brouillon /));
  const d = companyOf(await storedState(page));
  const devis = d.docs.at(-1);
  assert.deepEqual([devis.type, devis.tiers, devis.orig, devis.lignes], ['devis', 'c1', undefined, [{ art: '', des: 'Audit des stocks', q: 1, pu: 10000, rem: 0, tva: 20, cpt: '' }]]);
  assert.deepEqual(d.opp.map((o) => [o.titre, o.etape, o.montant, o.proba]), [['Audit des stocks', 'Proposition', 10000, 30]]);
  assert.deepEqual(page.problems.filter((p) => !/Nommez|Choisissez/.test(p)), []);
});

test('the aged balance and the invoices to remind; a second-level letter printed to PDF', async (t) => {
  const page = await onDay(t, 'relances');
  assert.equal(await main(page).locator('h1').textContent(), 'Relances et balance âgée');
  assert.equal(await subtitleOf(page), 'Factures clients non soldées au 15/05/2026');
  const [balance, relances] = [main(page).locator('.card').nth(0), main(page).locator('.card').nth(1)];
  assert.deepEqual(await rowsOf(balance), [['Rif Services', '600,00', '0,00', '1 200,00', '0,00', '0,00', '1 800,00']]);
  assert.deepEqual(await footOf(balance), [['Total', '600,00', '0,00', '1 200,00', '0,00', '0,00', '1 800,00']]);
  assert.deepEqual(await rowsOf(relances), [
    ['FA-2026-0001', 'Rif Services', '14/04/2026', '31 j', '1 200,00', 'Lettre de relance'],
    ['FA-2026-0002', 'Rif Services', '15/05/2026', '—', '600,00', ''],
  ]);
  await button(relances, 'Lettre de relance').click();
  const preview = page.locator('.ovp');
  assert.deepEqual(await preview.locator('.pbar button').allTextContents(), ['Fermer', 'Imprimer / PDF']);
  const file = join(dir, 'relance.pdf');
  await page.pdf({ path: file, format: 'A4' });
  const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  assert.equal(text.split('\f').length - 1, 1, 'one page');
  const flat = text.replace(/\s+/g, ' ');
  for (const part of [
    'Atlas Négoce 12 rue Ibn Batouta Tanger', 'Rif Services', '4 avenue Hassan II Nador', 'Tanger, le 15/05/2026',
    'Objet : Deuxième relance, facture FA-2026-0001', 'Madame, Monsieur,',
    "Sauf erreur de notre part, la facture FA-2026-0001 du 01/03/2026, d'un montant de 1 200,00 DH, arrivée à échéance le 14/04/2026, présente un reste dû de 1 200,00 DH.",
    'Malgré notre précédent rappel, ce montant reste impayé. Nous vous prions de régulariser sous 8 jours.',
    'Règlement par virement : Banque du Détroit, RIB 011 640 0001234567890123 45.',
    'Veuillez agréer, Madame, Monsieur, nos salutations distinguées.',
  ]) assert.ok(flat.includes(part), part);
  assert.ok(!/Lettre de relance|Balance âgée|Fermer/.test(text), 'only the letter is printed');
  if (process.env.SHOTS) execFileSync('pdftoppm', ['-png', '-r', '60', file, join(process.env.SHOTS, 'relance-niveau-2')]);
  assert.deepEqual(page.problems, []);
});

// Two clients without documents; one opportunity stored with a probability above 100 %, one with
// an amount below zero.
const pipeline = () => company((d) => {
  d.tiers.push(
    { id: 'c1', type: 'Client', code: 'C001', nom: 'Rif Services', compte: '3421' },
    { id: 'c2', type: 'Client', code: 'C002', nom: 'Atlas Conseil', compte: '3421' },
  );
  d.opp.push(
    { id: 'o1', tiers: 'c1', titre: 'Trop sûr', montant: 10000, etape: 'Qualifié', proba: 250, date: '2026-06-30', notes: '' },
    { id: 'o2', tiers: '', titre: 'Perte', montant: -4000, etape: 'Négociation', proba: 50, date: '2026-06-30', notes: '' },
  );
});

const invalid = (dlg, label) => dlg.getByLabel(label, { exact: true }).getAttribute('aria-invalid');
const hasFocus = (dlg, label) => dlg.getByLabel(label, { exact: true }).evaluate((el) => el === document.activeElement);

test('an amount below zero or a probability above 100 % is refused on its field; stored ones count within the bounds', async (t) => {
  const page = await onDay(t, 'crm', pipeline());
  const forecast = (m) => eventually(async () => assert.equal(await subtitleOf(page), `Pipeline commercial · prévision pondérée : ${m} DH`));
  // What was stored out of bounds counts as 100 % and as nothing.
  await forecast('10 000,00');
  assert.deepEqual(await column(page, 'Qualifié').getByRole('button').locator(':scope > *').allTextContents(),
    ['Trop sûr', 'Rif Services', '10 000,00 DH · 100%', '30/06/2026']);
  assert.equal(await column(page, 'Négociation').locator('h3').textContent(), 'Négociation · 0,00');

  await button(main(page), 'Nouvelle opportunité').click();
  const dlg = dialog(page, 'Nouvelle opportunité');
  await typeField(dlg, 'Affaire', 'Formation');
  await typeField(dlg, 'Montant estimé HT', '-500');
  await typeField(dlg, 'Probabilité %', '40');
  const before = await stored(page);
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), 'Le montant estimé ne peut pas être négatif.');
  assert.deepEqual([await invalid(dlg, 'Montant estimé HT'), await hasFocus(dlg, 'Montant estimé HT')], ['true', true]);
  // Typed at once in the field that has the focus, then a probability above the bounds.
  await page.keyboard.press('Control+A');
  await page.keyboard.type('5 000');
  await typeField(dlg, 'Probabilité %', '250');
  await clearToast(page);
  await button(dlg, 'Enregistrer').click();
  assert.equal(await toastText(page), 'La probabilité doit être comprise entre 0 et 100 %.');
  assert.deepEqual([await invalid(dlg, 'Probabilité %'), await hasFocus(dlg, 'Probabilité %'), await invalid(dlg, 'Montant estimé HT')], ['true', true, null]);
  assert.equal(await stored(page), before);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('40');
  await button(dlg, 'Enregistrer').click();
  await forecast('12 000,00');

  // A stored probability out of bounds shows as stored, and is to be mended before a save.
  await column(page, 'Qualifié').getByRole('button', { name: /^Trop sûr/ }).click();
  const edit = dialog(page, 'Trop sûr');
  assert.equal(await edit.getByLabel('Probabilité %', { exact: true }).inputValue(), '250');
  await clearToast(page);
  await button(edit, 'Enregistrer').click();
  assert.equal(await toastText(page), 'La probabilité doit être comprise entre 0 et 100 %.');
  assert.equal(await hasFocus(edit, 'Probabilité %'), true);
  await page.keyboard.press('Control+A');
  await page.keyboard.type('90');
  await button(edit, 'Enregistrer').click();
  await forecast('11 000,00');
  assert.deepEqual(companyOf(await storedState(page)).opp.map((o) => [o.titre, o.montant, o.proba]),
    [['Trop sûr', 10000, 90], ['Perte', -4000, 50], ['Formation', 5000, 40]]);
  assert.deepEqual(faults(page, ['négatif', 'probabilité']), []);
});

test('a client with an opportunity cannot be deleted, and the refusal names it; once the opportunity is gone, it can', async (t) => {
  const page = await onDay(t, 'crm', pipeline());
  await button(main(page), 'Nouvelle opportunité').click();
  const dlg = dialog(page, 'Nouvelle opportunité');
  await typeField(dlg, 'Affaire', 'Pose d’antennes');
  await dlg.getByLabel('Client').focus();
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await typeField(dlg, 'Montant estimé HT', '8 000');
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(companyOf(await storedState(page)).opp.at(-1).tiers, 'c2'));

  await openView(page, 'Clients');
  const refused = async (nom, message) => {
    await main(page).getByRole('row').filter({ hasText: nom }).click();
    const card = dialog(page, `client : ${nom}`);
    const before = await stored(page);
    await clearToast(page);
    await button(card, 'Supprimer').click();
    assert.equal(await toastText(page), message);
    assert.equal(await dialog(page, 'Confirmation').count(), 0, 'refused before the question');
    assert.equal(await stored(page), before);
    await button(card, 'Annuler').click();
  };
  await refused('Atlas Conseil', 'Ce tiers a des opportunités (« Pose d’antennes ») : il ne peut pas être supprimé.');
  await refused('Rif Services', 'Ce tiers a des opportunités (« Trop sûr ») : il ne peut pas être supprimé.');

  await openView(page, 'Opportunités (CRM)');
  await column(page, 'Prospect').getByRole('button', { name: /^Pose d’antennes/ }).click();
  await button(dialog(page, 'Pose d’antennes'), 'Supprimer').click();
  await eventually(async () => assert.equal(await column(page, 'Prospect').getByRole('button').count(), 0));
  await openView(page, 'Clients');
  await main(page).getByRole('row').filter({ hasText: 'Atlas Conseil' }).click();
  await button(dialog(page, 'client : Atlas Conseil'), 'Supprimer').click();
  await button(dialog(page, 'Confirmation'), 'Supprimer').click();
  await eventually(async () => assert.deepEqual(companyOf(await storedState(page)).tiers.map((x) => x.nom), ['Rif Services']));
  assert.deepEqual(faults(page, ['opportunités']), []);
});
