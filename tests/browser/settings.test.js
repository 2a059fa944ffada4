// The company settings as a user keeps them: the form typed and saved, what it refuses, the logo
// from the form to the printed invoice, companies created and deleted, and the phone.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateSync, crc32 } from 'node:zlib';
import { stored, storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { YEAR, company, openBooks, faults, button, CLIENT, oneInvoice } from './books-helpers.js';
import { switcher, newCompany, typeIn, main } from './steps.js';

const browser = sharedBrowser();

const field = (page, label) => main(page).getByLabel(label, { exact: true });
// A list's or a text area's name is its label followed by what it holds.
const control = (page, label) => main(page).getByLabel(label);
const logoField = (page) => field(page, 'Logo (image, 200 Ko max)');
const currentLogo = (page) => main(page).getByRole('img', { name: 'Logo actuel' });
const recordOf = (state) => state.companies.find((c) => c.id === state.cur);
const shows = (page, view) => eventually(async () => assert.equal(await page.title(), `${view} · Varnok Compta`));

// The message the form answers with, the click on "Enregistrer" (or `how`) once done.
async function submit(page, how = () => button(main(page), 'Enregistrer').click()) {
  await clearToast(page);
  await how();
  return toastText(page);
}

// A PNG image of one colour, `w` by `h` pixels, followed by zeros up to `size` bytes when given
// (a browser ignores what follows the image's end).
function png(w, h, size) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
    const n = Buffer.alloc(4);
    n.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([n, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(w, 0);
  header.writeUInt32BE(h, 4);
  header[8] = 8;
  header[9] = 2;
  const row = Buffer.concat([Buffer.from([0]), ...Array.from({ length: w }, () => Buffer.from([0, 125, 104]))]);
  const image = Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk('IHDR', header), chunk('IDAT', deflateSync(Buffer.concat(Array(h).fill(row)))), chunk('IEND', Buffer.alloc(0)),
  ]);
  return size ? Buffer.concat([image, Buffer.alloc(size - image.length)]) : image;
}
const dataUrl = (buffer, type = 'image/png') => `data:${type};base64,${buffer.toString('base64')}`;

// --- The form -------------------------------------------------------------------------------------

test('the form typed field by field is stored exactly, from "Enregistrer" and from Enter in a field, and the switcher follows the name', async (t) => {
  const page = await openBooks(t, browser, { hash: 'societe' });
  const before = recordOf(await storedState(page));
  await typeIn(field(page, 'Raison sociale'), 'Atlas Conseil');
  await control(page, 'Forme juridique').selectOption('SARL AU');
  await typeIn(field(page, 'Capital (DH)'), '12 500,50');
  await typeIn(field(page, 'ICE'), '001525278000083');
  await typeIn(field(page, 'Identifiant fiscal (IF)'), '15254874');
  await typeIn(field(page, 'Adresse'), '12 rue Allal Ben Abdellah');
  await typeIn(field(page, 'Ville'), 'Fès');
  await typeIn(field(page, 'RIB (24 chiffres)'), '181780212111234567890123');
  await typeIn(field(page, 'Délai de paiement clients (jours)'), '30');
  // Enter in the text area starts a new line; it does not send the form.
  await typeIn(control(page, 'Mentions en bas des factures'), 'Pénalités de retard : taux légal.\nMerci de votre confiance.');
  // A list takes the first letters of an option, as the keyboard gives them.
  await control(page, 'Régime de TVA').focus();
  await page.keyboard.type('D');
  await control(page, 'Déclaration de TVA').focus();
  await page.keyboard.type('t');
  assert.deepEqual(recordOf(await storedState(page)), before, 'nothing is stored before the form is sent');

  assert.equal(await submit(page), 'Société enregistrée.');
  const expected = {
    ...before, nom: 'Atlas Conseil', forme: 'SARL AU', capital: 12500.5, ice: '001525278000083', if_: '15254874',
    adresse: '12 rue Allal Ben Abdellah', ville: 'Fès', rib: '181780212111234567890123', delai: 30,
    mentions: 'Pénalités de retard : taux légal.\nMerci de votre confiance.', regime: 'debit', periodicite: 'trimestrielle',
  };
  assert.deepEqual(recordOf(await storedState(page)), expected);
  assert.equal(await switcher(page).locator('option:checked').textContent(), 'Atlas Conseil');
  // Drawn again from the record, each number as a field shows it.
  assert.equal(await field(page, 'Capital (DH)').inputValue(), '12500,5');
  assert.equal(await control(page, 'Régime de TVA').inputValue(), 'debit');

  // The form drawn again still answers, to Enter in a text field and then to the button.
  assert.equal(await submit(page, async () => {
    await typeIn(field(page, 'Ville'), 'Rabat');
    await page.keyboard.press('Enter');
  }), 'Société enregistrée.');
  assert.deepEqual(recordOf(await storedState(page)), { ...expected, ville: 'Rabat' });
  await typeIn(field(page, 'Téléphone'), '0522 11 22 33');
  assert.equal(await submit(page), 'Société enregistrée.');
  assert.deepEqual(recordOf(await storedState(page)), { ...expected, ville: 'Rabat', tel: '0522 11 22 33' });
  assert.deepEqual(faults(page), []);
});

test('emptied number fields are stored as 0 and shown empty; the fiscal year then is the calendar year', async (t) => {
  const page = await openBooks(t, browser, { state: company((d, soc) => { soc.exercice = 2019; d.tiers.push({ ...CLIENT }); }), hash: 'clients' });
  const salesOfYear = () => main(page).locator('thead th').nth(4).textContent();
  assert.equal(await salesOfYear(), 'CA 2019 HT');
  await page.evaluate(() => { location.hash = 'societe'; });
  await shows(page, 'Fiche société');
  const before = recordOf(await storedState(page));
  const numbers = ['Exercice en cours', 'Capital (DH)', 'Délai de paiement clients (jours)'];
  for (const label of numbers) await typeIn(field(page, label), '');
  assert.equal(await submit(page), 'Société enregistrée.');
  assert.deepEqual(recordOf(await storedState(page)), { ...before, exercice: 0, capital: 0, delai: 0 });
  for (const label of numbers) assert.equal(await field(page, label).inputValue(), '', label);
  await page.evaluate(() => { location.hash = 'clients'; });
  await shows(page, 'Clients');
  assert.equal(await salesOfYear(), `CA ${new Date().getFullYear()} HT`);
  assert.deepEqual(faults(page), []);
});

// What cannot be stored whole: a text or a number, or a logo file.
const REFUSALS = [
  ['an ICE of 14 digits', { label: 'ICE', text: '00152527800008' }, "L'ICE doit compter 15 chiffres."],
  ['an ICE with a letter', { label: 'ICE', text: '00152527800008A' }, "L'ICE doit compter 15 chiffres."],
  ['a fiscal year of two digits', { label: 'Exercice en cours', text: '26' }, "L'exercice en cours est une année de quatre chiffres."],
  ['a capital with a unit', { label: 'Capital (DH)', text: '12 500 DH' }, 'Montant invalide. Utilisez deux décimales et des montants positifs.'],
  ['a logo one byte over 200 000', { file: { name: 'logo.png', mimeType: 'image/png', buffer: png(40, 20, 200001) } }, 'Logo trop lourd (200 Ko max).'],
  ['a logo in another format', { file: { name: 'logo.gif', mimeType: 'image/gif', buffer: Buffer.from('GIF89a') } }, 'Logo : choisissez une image PNG, JPEG ou WebP.'],
];

const isFocused = (locator) => locator.evaluate((el) => el === document.activeElement);

test('a form that cannot be stored whole is refused with its message on the field at fault, stores nothing, and keeps what was typed', async (t) => {
  const page = await openBooks(t, browser, { hash: 'societe' });
  const before = await stored(page);
  await typeIn(field(page, 'Raison sociale'), 'Nom refusé');
  for (const [what, { label, text, file }, message] of REFUSALS) {
    const input = label ? field(page, label) : logoField(page);
    const was = label && await input.inputValue();
    if (label) await typeIn(input, text);
    else await input.setInputFiles(file);
    assert.equal(await submit(page), message, what);
    assert.equal(await stored(page), before, what);
    assert.equal(await input.getAttribute('aria-invalid'), 'true', what);
    assert.equal(await isFocused(input), true, what);
    assert.equal(await field(page, 'Raison sociale').inputValue(), 'Nom refusé', what);
    if (label) {
      assert.equal(await input.inputValue(), text, what);
      await typeIn(input, was);
    } else {
      assert.equal(await currentLogo(page).count(), 0, what);
      await input.setInputFiles([]);
    }
  }
  // Put right, the same form is stored, and no field stays marked.
  assert.equal(await submit(page), 'Société enregistrée.');
  assert.equal(recordOf(await storedState(page)).nom, 'Nom refusé');
  assert.equal(await main(page).locator('[aria-invalid]').count(), 0);
  assert.deepEqual(faults(page, REFUSALS.map(([, , m]) => m)), []);
});

test('an emptied company name is refused on its field: the switcher and the stored record keep the name; typed at once, the new one is stored', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice((d, soc) => { soc.nom = 'Atlas Conseil'; }), hash: 'societe' });
  const before = await stored(page);
  const name = field(page, 'Raison sociale');
  await typeIn(name, '   ');
  assert.equal(await submit(page), 'Donnez la raison sociale de la société.');
  assert.equal(await stored(page), before);
  assert.equal(await name.getAttribute('aria-invalid'), 'true');
  assert.equal(await isFocused(name), true);
  assert.equal(await switcher(page).locator('option:checked').textContent(), 'Atlas Conseil');
  // The focus is on the name: the user types the new one there and sends the form with Enter.
  await page.keyboard.press('Control+A');
  await page.keyboard.type('Atlas Conseil SARL');
  assert.equal(await name.getAttribute('aria-invalid'), null);
  assert.equal(await submit(page, () => page.keyboard.press('Enter')), 'Société enregistrée.');
  assert.equal(recordOf(await storedState(page)).nom, 'Atlas Conseil SARL');
  assert.equal(await switcher(page).locator('option:checked').textContent(), 'Atlas Conseil SARL');
  assert.deepEqual(faults(page, ['Donnez la raison sociale de la société.']), []);
});

test('the sections card names the company\'s sections as text, or none', async (t) => {
  const CASES = [
    [[], 'Aucune · gérez-les dans Comptabilité analytique.'],
    [[{ id: 's1', nom: 'Atelier <b>Nord</b>' }, { id: 's2', nom: 'Boutique' }], 'Atelier <b>Nord</b> · Boutique · gérez-les dans Comptabilité analytique.'],
  ];
  for (const [sections, text] of CASES) {
    const page = await openBooks(t, browser, { state: company((d) => { d.sections = sections; }), hash: 'societe' });
    const card = main(page).locator('.card').filter({ has: page.getByRole('heading', { name: 'Sections analytiques' }) });
    assert.equal(await card.locator('p').textContent(), text);
    assert.equal(await card.locator('b').count(), 0, text);
  }
});

// --- The logo ------------------------------------------------------------------------------------

// The images of the invoice's print preview, as their addresses; the preview is closed after.
async function printedImages(page) {
  await page.evaluate(() => { location.hash = 'factures'; });
  await main(page).getByRole('row').filter({ hasText: `FA-${YEAR}-0001` }).click();
  await button(main(page), 'Aperçu et impression').click();
  const zone = page.locator('.ovp .zone');
  await zone.waitFor();
  const sources = await zone.locator('img').evaluateAll((imgs) => imgs.map((img) => img.getAttribute('src')));
  await button(page.locator('.ovp'), 'Fermer').click();
  await eventually(async () => assert.equal(await page.locator('.ovp').count(), 0));
  await page.evaluate(() => { location.hash = 'societe'; });
  await shows(page, 'Fiche société');
  return sources;
}

test('a logo of 200 000 bytes is shown small on the form and printed on the invoice; removed, it stays removed through a later save', async (t) => {
  const page = await openBooks(t, browser, { state: oneInvoice(), hash: 'societe' });
  assert.deepEqual(await printedImages(page), []);
  assert.equal(await button(main(page), 'Retirer le logo').count(), 0);

  const image = png(400, 100, 200000);
  await logoField(page).setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: image });
  assert.equal(await submit(page), 'Société enregistrée.');
  const logo = dataUrl(image);
  assert.equal(recordOf(await storedState(page)).logo, logo);
  assert.equal(await currentLogo(page).getAttribute('src'), logo);
  const shown = await currentLogo(page).evaluate((img) => ({ w: img.naturalWidth, box: img.getBoundingClientRect() }));
  assert.equal(shown.w, 400, 'the image is read whole');
  assert.ok(shown.box.height <= 60 && shown.box.width <= 180, JSON.stringify(shown.box));
  assert.equal(await logoField(page).inputValue(), '', 'the file field is drawn empty');

  // Saved again without a file, the logo stays.
  await typeIn(field(page, 'Ville'), 'Nador');
  assert.equal(await submit(page), 'Société enregistrée.');
  const saved = recordOf(await storedState(page));
  assert.equal(saved.logo, logo);
  assert.deepEqual(await printedImages(page), [logo]);

  await button(main(page), 'Retirer le logo').click();
  await eventually(async () => assert.equal(recordOf(await storedState(page)).logo, ''));
  await eventually(async () => assert.equal(await currentLogo(page).count(), 0));
  assert.equal(await button(main(page), 'Retirer le logo').count(), 0);
  await typeIn(field(page, 'Ville'), 'Tanger');
  assert.equal(await submit(page), 'Société enregistrée.');
  assert.deepEqual(recordOf(await storedState(page)), { ...saved, logo: '', ville: 'Tanger' });
  assert.deepEqual(await printedImages(page), []);
  assert.deepEqual(faults(page), []);
});

// --- Companies ------------------------------------------------------------------------------------

test('the only company cannot be deleted; a company created from the switcher opens on its settings, and a deleted one goes with its data after its question', async (t) => {
  const page = await openBooks(t, browser, { hash: 'societe' });
  const alone = await stored(page);
  assert.equal(await submit(page, () => button(main(page), 'Supprimer cette société').click()), 'Gardez au moins une société.');
  assert.equal(await dialog(page, 'Confirmation').count(), 0);
  assert.equal(await stored(page), alone);

  const [ma] = (await storedState(page)).companies;
  const made = [];
  for (const name of ['Atlas Conseil', 'Rif Services']) {
    await page.evaluate(() => { location.hash = 'tableau'; });
    await shows(page, 'Tableau de bord');
    await newCompany(page, name);
    await shows(page, 'Fiche société');
    const state = await storedState(page);
    made.push(recordOf(state));
    assert.equal(recordOf(state).nom, name);
    assert.equal(await field(page, 'Raison sociale').inputValue(), name);
    assert.equal(await switcher(page).inputValue(), state.cur);
  }
  const [atlas, rif] = made;

  // The one in the middle goes; the first of those left is the one shown.
  await switcher(page).selectOption(atlas.id);
  const three = await stored(page);
  const question = dialog(page, 'Confirmation');
  for (const answer of ['Annuler', 'Supprimer définitivement']) {
    await button(main(page), 'Supprimer cette société').click();
    assert.equal(await question.locator('p').textContent(), 'Supprimer la société « Atlas Conseil » et toutes ses données ?');
    await button(question, answer).click();
    await eventually(async () => assert.equal(await question.count(), 0));
    if (answer === 'Annuler') assert.equal(await stored(page), three);
  }
  await shows(page, 'Tableau de bord');
  const expected = JSON.parse(three);
  expected.companies = expected.companies.filter((c) => c.id !== atlas.id);
  delete expected.data[atlas.id];
  expected.cur = ma.id;
  const state = await storedState(page);
  assert.deepEqual(state, expected);
  assert.deepEqual(Object.keys(state.data), [ma.id, rif.id]);
  assert.deepEqual(await switcher(page).locator('option').allTextContents(), ['Ma société', 'Rif Services', '+ Nouvelle société…']);
  assert.equal(await switcher(page).inputValue(), ma.id);
  assert.deepEqual(faults(page, ['Gardez au moins une société.']), []);
});

// --- The phone ------------------------------------------------------------------------------------

test('on a phone the form, its logo and its buttons fit the window, and the form is sent as on a wide screen', async (t) => {
  const page = await openBooks(t, browser, { hash: 'societe', viewport: { width: 375, height: 800 } });
  await logoField(page).setInputFiles({ name: 'logo.png', mimeType: 'image/png', buffer: png(600, 60) });
  await typeIn(field(page, 'Raison sociale'), 'Atlas Conseil');
  assert.equal(await submit(page), 'Société enregistrée.');
  await currentLogo(page).waitFor();
  assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth
    && [...document.querySelectorAll('#main *')].every((el) => el.getBoundingClientRect().right <= innerWidth + 0.5)), true);
  assert.deepEqual(faults(page), []);
});
