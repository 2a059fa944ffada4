// The toolkit as the user meets it in the chart view: messages, dialogs and keyboard access to rows.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, stored, storedState, toastText, toastShown, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { newAccount, accountsOf, switcher, typeIn } from './steps.js';
import { company, faults } from './books-helpers.js';

const FORMAT = 'Numéro de 4 à 8 chiffres, classe 1 à 8.';

const browser = sharedBrowser();

const plan = (options) => open(browser, { hash: 'plan', ...options });

test('a message shows for 3.5 seconds, and a second one replaces it and starts the wait again', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  await context.clock.install();
  const page = await plan({ context });
  const dlg = await newAccount(page, '6147', 'Doublon');
  assert.equal(await toastText(page), 'Ce compte existe déjà.');
  await page.clock.runFor(2000);
  await dlg.getByLabel('Numéro').fill('61a7');
  await dlg.getByRole('button', { name: 'Enregistrer' }).click();
  assert.equal(await toastText(page), FORMAT);
  await page.clock.runFor(3000);
  assert.equal(await toastShown(page), true);
  await page.clock.runFor(600);
  assert.equal(await toastShown(page), false);
});

test('a message on a phone keeps to one line when it fits in 90 % of the window', async () => {
  const boxes = [];
  for (const width of [1280, 375]) {
    const page = await plan({ viewport: { width, height: 800 } });
    await newAccount(page, '', '');
    assert.equal(await toastText(page), FORMAT);
    const box = await page.locator('#toast').boundingBox();
    assert.ok(box.width <= 0.9 * width);
    assert.equal(Math.round(800 - box.y - box.height), 18);
    boxes.push(box);
  }
  assert.equal(boxes[1].height, boxes[0].height, 'as many lines on the phone as on a wide screen');
});

test('a dialog opens with the focus on its first field, so that typing fills it', async () => {
  const page = await plan();
  await page.getByRole('button', { name: 'Nouveau compte', exact: true }).click();
  await page.keyboard.type('61471');
  assert.equal(await dialog(page, 'Nouveau compte').getByLabel('Numéro').inputValue(), '61471');
});

test('a click on the backdrop closes a dialog without acting, but a press dragged out of the box does not', async () => {
  const page = await plan();
  const state = await storedState(page);
  await page.getByRole('button', { name: 'Nouveau compte', exact: true }).click();
  const dlg = dialog(page, 'Nouveau compte');
  const field = dlg.getByLabel('Intitulé');
  await field.fill('Texte sélectionné à la souris');
  const from = await field.boundingBox();
  await page.mouse.move(from.x + 10, from.y + 10);
  await page.mouse.down();
  await page.mouse.move(5, 400);
  await page.mouse.up();
  assert.equal(await dlg.isVisible(), true);
  await page.mouse.click(5, 400);
  await dlg.waitFor({ state: 'detached' });
  assert.deepEqual(await storedState(page), state);
});

test('a table row is reached with Tab and opened with Enter', async () => {
  const page = await plan();
  await page.locator('#main tbody tr').first().focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  const dlg = dialog(page, 'Compte 1117');
  assert.equal(await dlg.getByLabel('Intitulé').inputValue(), 'Capital personnel');
  await dlg.getByRole('button', { name: 'Annuler' }).click();
  await dlg.waitFor({ state: 'detached' });
  assert.equal(accountsOf(await storedState(page)).length, 123);
});

// Refusals about one field, dialog by dialog: the view, how its dialog opens (a button's label),
// the dialog and its button, what the user types (a field's label and the text, or a list's label
// and the letter that picks an option), then the message and the name of the field at fault.
const ON_THE_FIELD = [
  ['plan', 'Nouveau compte', 'Nouveau compte', 'Enregistrer', [['Numéro', '61a7'], ['Intitulé', 'Frais divers']], FORMAT, 'c'],
  ['banques', 'Nouveau compte', 'Nouveau compte de trésorerie', 'Enregistrer', [['Nom', '']], 'Nom et compte de classe 5 obligatoires.', 'nom'],
  ['banques', 'Nouveau compte', 'Nouveau compte de trésorerie', 'Enregistrer',
    [['Nom', 'Banque Atlas'], ['Compte comptable (5141 banque, 5161 caisse…)', '4411']], 'Nom et compte de classe 5 obligatoires.', 'c'],
  ['banques', 'Nouvelle opération', 'Opération de trésorerie', 'Enregistrer', [['Montant', '0,001']], 'Montant à saisir.', 'm'],
  ['salaries', 'Nouveau salarié', 'Nouveau salarié', 'Enregistrer', [['Nom et prénom', 'Karim Tazi'], ['Salaire de base mensuel', '-4500']],
    'Salaire de base négatif interdit.', 'salaire'],
  ['conges', 'Nouvelle demande', 'Nouvelle demande', 'Enregistrer', [['Jours ouvrables', '2']], 'Choisissez le salarié.', 'sid'],
  ['conges', 'Nouvelle demande', 'Nouvelle demande', 'Enregistrer', [['Salarié', 'A'], ['Jours ouvrables', '0']],
    'Jours ouvrables : un nombre supérieur à zéro, par exemple 3 ou 1,5.', 'jours'],
  ['frais', 'Nouvelle note', 'Nouvelle note de frais', 'Enregistrer', [['Salarié', 'A'], ['Montant TTC', '100'], ['dont TVA récupérable', '150']],
    'La TVA récupérable doit être comprise entre 0 et le montant TTC.', 'tva'],
  ['immobilisations', 'Nouvelle immobilisation', 'Nouvelle immobilisation', 'Enregistrer',
    [['Désignation', 'Ordinateur'], ["Compte d'immobilisation", '6111']], 'Désignation et compte de classe 2 obligatoires.', 'c'],
  ['articles', 'Nouvel article', 'Nouvel article', 'Enregistrer', [['Référence', 'CAB'], ['Désignation', '']], 'Référence et désignation obligatoires.', 'nom'],
  ['analytique', 'Nouvelle section', 'Nouvelle section', 'Créer', [['Nom (projet, chantier, activité)', '  ']], 'Nom obligatoire.', 'nom'],
  ['production', 'Nouvelle nomenclature', 'Nouvelle nomenclature', 'Enregistrer', [["Main-d'œuvre par unité (DH)", '75']],
    'Choisissez le produit fini.', 'prod'],
];

// The control of a labelled field of a dialog.
const control = (dlg, label) => dlg.locator('label').filter({ has: dlg.page().getByText(label, { exact: true }) }).locator('input, select, textarea');
const isList = (el) => el.evaluate((x) => x.tagName === 'SELECT');
const focused = (el) => el.evaluate((x) => x === document.activeElement);

test('a refusal about one field marks that field and puts the focus on it, in every dialog; the message stays, and typing there clears the mark', async (t) => {
  const state = company((d) => {
    d.sal.push({ id: 's1', mat: 'M001', nom: 'Amina Berrada', embauche: '2024-01-02', salaire: 6000, chargesIR: '0', actif: true });
    d.articles.push({ id: 'a1', ref: 'ARM', nom: 'Armoire', type: 'Bien', unite: 'u', pa: 700, pv: 1100, tva: 20, stock: 2, min: 0 });
  });
  const page = await open(browser, { etat: state });
  t.after(() => page.context().close());
  for (const [view, opener, title, save, typed, message, name] of ON_THE_FIELD) {
    const what = `${title}: ${name}`;
    await page.evaluate((h) => { location.hash = h; }, view);
    await page.locator('#main').getByRole('button', { name: opener, exact: true }).click();
    const dlg = dialog(page, title);
    for (const [label, text] of typed) {
      const input = control(dlg, label);
      if (await isList(input)) {
        await input.focus();
        await page.keyboard.type(text);
      } else await typeIn(input, text);
    }
    const before = await stored(page);
    await clearToast(page);
    await dlg.getByRole('button', { name: save, exact: true }).click();
    assert.equal(await toastText(page), message, what);
    const field = dlg.locator(`[name="${name}"]`);
    assert.equal(await field.getAttribute('aria-invalid'), 'true', what);
    assert.equal(await focused(field), true, what);
    assert.equal(await dialog(page, title).count(), 1, what);
    assert.equal(await stored(page), before, what);
    // The user goes on typing in the field that took the focus: its mark goes at once.
    await page.keyboard.type(await isList(field) ? 'A' : '1');
    assert.equal(await field.getAttribute('aria-invalid'), null, what);
    await page.keyboard.press('Escape');
    await dlg.waitFor({ state: 'detached' });
  }
  assert.deepEqual(faults(page, ON_THE_FIELD.map((c) => c[5])), []);
});

test('the new company dialog refuses an empty name on its field, then creates the company typed at once', async (t) => {
  const page = await plan();
  t.after(() => page.context().close());
  await switcher(page).selectOption('+');
  const dlg = dialog(page, 'Nouvelle société');
  await dlg.getByRole('button', { name: 'Créer', exact: true }).click();
  assert.equal(await toastText(page), 'Donnez un nom.');
  const field = dlg.getByLabel('Raison sociale');
  assert.equal(await field.getAttribute('aria-invalid'), 'true');
  assert.equal(await focused(field), true);
  await page.keyboard.type('Atlas Conseil');
  assert.equal(await field.getAttribute('aria-invalid'), null);
  await dlg.getByRole('button', { name: 'Créer', exact: true }).click();
  await eventually(async () => assert.deepEqual((await storedState(page)).companies.map((c) => c.nom), ['Ma société', 'Atlas Conseil']));
});
