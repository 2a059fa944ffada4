// Books locked with a passphrase, as a user locks, opens, changes and unlocks them: every stored
// text unreadable once locked, the passphrase asked at each opening with nothing of the books
// behind it, a wrong one refused and five of them making the next wait, the key forgotten by
// "Verrouiller" or after the chosen idle time, two tabs, and the backup file sealed.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { launch, open, KEY, PAGE_URL, storedState, storedItems, toastText, clearToast, dialog, eventually } from './harness.js';
import { YEAR, CLIENT, company, openBooks, faults, button } from './books-helpers.js';
import { newCompany, switcher, typeIn } from './steps.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { today } from '../../page/frame/values.js';
import { ouvrirVerrou, enteteDe, ouvrirPartie } from '../../page/frame/lock.js';

let browser;
before(async () => { browser = await launch(); });
after(() => browser.close());

const MDP = 'rose des sables 1987';
const SOCIETE = 'Menuiserie Tafraout';
// An amount of its own, which no salt in base64 nor name in hexadecimal can hold: it has a point.
const MONTANT = '4837.19';
const INCORRECT = 'Mot de passe incorrect.';
const ATTENDRE = "Trop d'essais incorrects de suite : attendez 10 s avant le prochain essai.";
const PROTEGES = 'Les données sont protégées par un mot de passe.';
const AUTRE_ONGLET = 'Varnok Compta est ouvert dans un autre onglet.';

// A company whose name, client and invoice amount are looked for in the stored texts.
const BOOKS = company((d, soc) => {
  soc.nom = SOCIETE;
  d.tiers.push({ ...CLIENT });
  const invoice = nouveauDoc('facture');
  Object.assign(invoice, {
    tiers: CLIENT.id, date: `${YEAR}-02-10`, ech: `${YEAR}-03-12`, lignes: [{ art: '', des: 'Conseil', q: 1, pu: Number(MONTANT), rem: 0, tva: 20, cpt: '' }],
  });
  valider(invoice);
});

const main = (page) => page.locator('#main');
const screen = (page) => page.locator('main.verrou');
const passField = (page) => screen(page).getByLabel('Mot de passe');
const screenStatus = (page) => screen(page).getByRole('status');
const shows = (page, view) => eventually(async () => assert.equal(await page.title(), `${view} · Varnok Compta`));
const closed = (locator) => eventually(async () => assert.equal(await locator.count(), 0));
// Every stored text, key and value, as one text to look into.
const storedTexts = async (page) => Object.entries(await storedItems(page)).flat().join('\n');

async function assertUnreadable(page, clear = [SOCIETE, CLIENT.nom, MONTANT]) {
  const all = await storedTexts(page);
  for (const c of clear) assert.equal(all.includes(c), false, `« ${c} » stored in clear`);
}

// Types the passphrase on the opening screen and presses Enter.
async function typePass(page, mdp) {
  await typeIn(passField(page), mdp);
  await page.keyboard.press('Enter');
}

async function unlock(page, mdp = MDP) {
  await typePass(page, mdp);
  await main(page).locator('h1').waitFor();
}

// The page loaded again, on its passphrase screen.
async function reopen(page) {
  await page.reload();
  await screen(page).waitFor();
}

// A dialog's passphrase fields filled from the keyboard, one after the other.
async function fill(dlg, values) {
  for (const [label, value] of Object.entries(values)) await typeIn(dlg.getByLabel(label, { exact: true }), value);
}

// Books locked through the backup view, as a user does it.
async function lock(page, mdp = MDP) {
  await page.evaluate(() => { location.hash = 'sauvegarde'; });
  await shows(page, 'Sauvegarde et export');
  await button(main(page), 'Protéger par un mot de passe').click();
  const dlg = dialog(page, 'Protéger par un mot de passe');
  await fill(dlg, { 'Mot de passe (au moins 10 caractères)': mdp, 'Confirmer le mot de passe': mdp });
  await button(dlg, 'Protéger').click();
  await closed(dlg);
  assert.equal(await toastText(page), PROTEGES);
}

async function lockedBooks(t, options = {}) {
  const page = await openBooks(t, browser, { state: BOOKS, hash: 'tableau', ...options });
  await lock(page);
  return page;
}

test('books locked through the backup view are stored unreadable, open on their passphrase alone, refuse a wrong one, and save once open', async (t) => {
  const page = await openBooks(t, browser, { state: BOOKS, hash: 'sauvegarde' });
  const before = await storedState(page);
  await button(main(page), 'Protéger par un mot de passe').click();
  const dlg = dialog(page, 'Protéger par un mot de passe');
  assert.match(await dlg.textContent(), /Un mot de passe perdu ne peut pas être retrouvé : seule une sauvegarde permet alors de retrouver vos données\./);
  assert.equal(await button(dlg, "Exporter d'abord une sauvegarde").count(), 1);

  // Too short, then typed twice differently: each refusal names its field, and nothing is locked.
  const first = dlg.getByLabel('Mot de passe (au moins 10 caractères)');
  const hint = dlg.locator('[data-force]');
  await fill(dlg, { 'Mot de passe (au moins 10 caractères)': 'court', 'Confirmer le mot de passe': 'court' });
  assert.equal(await hint.textContent(), 'Force : faible. Une phrase de plusieurs mots est plus sûre et plus facile à retenir.');
  await button(dlg, 'Protéger').click();
  await eventually(async () => assert.equal(await toastText(page), 'Le mot de passe doit compter au moins 10 caractères.'));
  assert.equal(await first.getAttribute('aria-invalid'), 'true');
  assert.equal(await first.evaluate((el) => el === document.activeElement), true);
  await clearToast(page);
  await fill(dlg, { 'Mot de passe (au moins 10 caractères)': MDP, 'Confirmer le mot de passe': `${MDP}.` });
  assert.equal(await hint.textContent(), 'Force : bonne.');
  await button(dlg, 'Protéger').click();
  await eventually(async () => assert.equal(await toastText(page), 'Les deux mots de passe ne sont pas identiques.'));
  assert.equal(await dlg.getByLabel('Confirmer le mot de passe').getAttribute('aria-invalid'), 'true');
  assert.deepEqual(await storedState(page), before);

  await typeIn(dlg.getByLabel('Confirmer le mot de passe'), MDP);
  await button(dlg, 'Protéger').click();
  await closed(dlg);
  assert.equal(await toastText(page), PROTEGES);
  assert.equal(await button(main(page), 'Changer le mot de passe').count(), 1);
  assert.equal(await button(page.locator('header'), 'Verrouiller').count(), 1);
  await assertUnreadable(page);
  assert.deepEqual(await storedState(page, MDP), before);
  // The gauge counts the sealed texts as they are stored.
  const used = Object.entries(await storedItems(page)).reduce((n, [k, v]) => n + k.length + v.length, 0);
  assert.match(await main(page).textContent(), new RegExp(`Stockage du navigateur utilisé à [0-9,]+ % \\(${used.toLocaleString('fr-FR').replace(/\s/g, '\\s')} caractères sur`));

  // Opening asks the passphrase, and shows nothing of the books.
  await reopen(page);
  assert.equal(await page.title(), 'Données protégées · Varnok Compta');
  assert.equal(await page.locator('#main, #side, #soc').count(), 0);
  const shown = await page.locator('body').textContent();
  for (const c of [SOCIETE, CLIENT.nom]) assert.equal(shown.includes(c), false);
  assert.equal(await passField(page).evaluate((el) => el === document.activeElement), true);

  const items = await storedItems(page);
  await typePass(page, 'rose des sables 1988');
  await eventually(async () => assert.equal(await screenStatus(page).textContent(), INCORRECT));
  assert.equal(await passField(page).getAttribute('aria-invalid'), 'true');
  assert.deepEqual(await storedItems(page), items, 'a wrong try changes nothing');

  await unlock(page);
  assert.equal(await page.title(), 'Sauvegarde et export · Varnok Compta');
  assert.deepEqual(await switcher(page).locator('option:checked').allTextContents(), [SOCIETE]);

  // Open, the books save as ever, still sealed.
  await newCompany(page, 'Atlas Conseil');
  await shows(page, 'Fiche société');
  assert.deepEqual((await storedState(page, MDP)).companies.map((c) => c.nom), [SOCIETE, 'Atlas Conseil']);
  await assertUnreadable(page, [SOCIETE, CLIENT.nom, MONTANT, 'Atlas Conseil']);
  assert.deepEqual(faults(page), []);
});

test('a damaged sealed chunk is told at opening like any damaged text, set aside sealed with its root, and never written over', async (t) => {
  const page = await lockedBooks(t);
  const { key, original, root } = await page.evaluate((k) => {
    const part = Object.keys(localStorage).find((x) => x.startsWith(`${k}.p.`));
    const v = localStorage.getItem(part);
    const i = v.length >> 1;
    localStorage.setItem(part, v.slice(0, i) + String.fromCharCode(((v.charCodeAt(i) - 0x800) ^ 0x4000) + 0x800) + v.slice(i + 1));
    return { key: part, original: v, root: localStorage.getItem(k) };
  }, KEY);
  const damaged = (await storedItems(page))[key];
  await reopen(page);
  await unlock(page);
  await eventually(async () => assert.match(await page.locator('#banner [role=alert]').textContent(), /^Des données enregistrées étaient mal formées et ont été réparées à l'ouverture : parties illisibles de « \w+ » écartées/));
  const asides = Object.entries(await storedItems(page)).filter(([k]) => k.startsWith(`${KEY}.illisible.`));
  assert.deepEqual(asides.map(([, v]) => v), [root], 'the sealed root set aside as it was');

  await newCompany(page, 'Atlas Conseil');
  await shows(page, 'Fiche société');
  // The chunk stays with its copy, as damaged, unless the repair made its very text again (the
  // base chart of accounts, here), which its name then holds sealed anew.
  const items = await storedItems(page);
  const lock = ouvrirVerrou(MDP, enteteDe(root));
  const name = key.slice(`${KEY}.p.`.length);
  const text = ouvrirPartie(lock, name, original);
  assert.ok(text !== null);
  assert.ok(items[key] === damaged || ouvrirPartie(lock, name, items[key]) === text, 'the damaged chunk stays with its copy');
  assert.notEqual(items[KEY], root);
  await assertUnreadable(page, [SOCIETE, CLIENT.nom, MONTANT, 'Atlas Conseil']);
  assert.deepEqual(faults(page), []);
});

test('five wrong tries in a row make the next wait ten seconds, the right passphrase included', async (t) => {
  const page = await lockedBooks(t);
  await page.clock.install();
  await reopen(page);
  for (let i = 1; i <= 5; i++) {
    await typePass(page, `faux mot de passe ${i}`);
    await eventually(async () => assert.equal(await screenStatus(page).textContent(), i < 5 ? INCORRECT : `${INCORRECT} ${ATTENDRE}`));
    await page.evaluate(() => { document.querySelector('main.verrou [role=status]').textContent = ''; });
  }
  await typePass(page, MDP);
  await eventually(async () => assert.match(await screenStatus(page).textContent(), /^Trop d'essais incorrects de suite : attendez \d+ s avant le prochain essai\.$/));
  assert.equal(await main(page).count(), 0);
  await page.clock.fastForward(10000);
  await unlock(page);
  assert.deepEqual(faults(page), []);
});

test('"Verrouiller" forgets the key and shows the passphrase screen; so does the chosen idle time without a key or the pointer', async (t) => {
  const page = await lockedBooks(t);
  await page.clock.install();
  await reopen(page);
  await unlock(page);
  await button(page.locator('header'), 'Verrouiller').click();
  await screen(page).waitFor();
  assert.equal(await page.locator('#main').count(), 0);
  await unlock(page);

  await page.clock.fastForward('14:00');
  assert.equal(await main(page).count(), 1, 'not yet');
  await page.mouse.move(10, 10);
  await page.mouse.move(20, 20);
  await page.clock.fastForward('14:00');
  assert.equal(await main(page).count(), 1, 'the pointer moved meanwhile');
  await page.clock.fastForward('02:00');
  await screen(page).waitFor();
  await unlock(page);

  // The idle time is the user's choice, kept with the books; "Jamais" never closes them.
  await page.evaluate(() => { location.hash = 'sauvegarde'; });
  await shows(page, 'Sauvegarde et export');
  const delai = main(page).getByLabel('Verrouillage automatique');
  assert.equal(await delai.inputValue(), '15');
  await delai.selectOption({ label: 'Après 5 minutes sans activité' });
  await eventually(async () => assert.equal((await storedState(page, MDP)).prefs.verrouApres, 5));
  await page.clock.fastForward('05:30');
  await screen(page).waitFor();
  await unlock(page);
  await main(page).getByLabel('Verrouillage automatique').selectOption({ label: 'Jamais' });
  await eventually(async () => assert.equal((await storedState(page, MDP)).prefs.verrouApres, 0));
  await page.clock.fastForward('03:00:00');
  assert.equal(await main(page).count(), 1, 'never closed');
  assert.deepEqual(faults(page), []);
});

test('books in clear show no "Verrouiller" and open on no passphrase', async (t) => {
  const page = await openBooks(t, browser, { state: BOOKS, hash: 'tableau' });
  assert.equal(await button(page.locator('header'), 'Verrouiller').count(), 0);
  assert.equal(await screen(page).count(), 0);
});

test('changing the passphrase and removing the protection ask the current one', async (t) => {
  const page = await lockedBooks(t);
  await button(main(page), 'Changer le mot de passe').click();
  let dlg = dialog(page, 'Changer le mot de passe');
  await fill(dlg, { 'Mot de passe actuel': 'pas le bon du tout', 'Nouveau mot de passe (au moins 10 caractères)': 'figue de barbarie 2026', 'Confirmer le mot de passe': 'figue de barbarie 2026' });
  await button(dlg, 'Changer le mot de passe').click();
  await eventually(async () => assert.equal(await toastText(page), 'Mot de passe actuel incorrect.'));
  assert.equal(await dlg.getByLabel('Mot de passe actuel').getAttribute('aria-invalid'), 'true');
  await storedState(page, MDP);
  await typeIn(dlg.getByLabel('Mot de passe actuel'), MDP);
  await button(dlg, 'Changer le mot de passe').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'Le mot de passe est changé.');
  await assertUnreadable(page);

  await reopen(page);
  await typePass(page, MDP);
  await eventually(async () => assert.equal(await screenStatus(page).textContent(), INCORRECT));
  await unlock(page, 'figue de barbarie 2026');
  await shows(page, 'Sauvegarde et export');

  await button(main(page), 'Retirer la protection').click();
  dlg = dialog(page, 'Retirer la protection');
  await fill(dlg, { 'Mot de passe actuel': MDP });
  await button(dlg, 'Retirer la protection').click();
  await eventually(async () => assert.equal(await toastText(page), 'Mot de passe actuel incorrect.'));
  await fill(dlg, { 'Mot de passe actuel': 'figue de barbarie 2026' });
  await button(dlg, 'Retirer la protection').click();
  await closed(dlg);
  assert.equal(await toastText(page), 'La protection est retirée : les données sont enregistrées en clair.');
  assert.equal(await button(page.locator('header'), 'Verrouiller').count(), 0);
  assert.ok((await storedTexts(page)).includes(CLIENT.nom));
  await page.reload();
  await main(page).locator('h1').waitFor();
  assert.equal((await storedState(page)).companies[0].nom, SOCIETE);
  assert.deepEqual(faults(page), []);
});

test('a second tab asks the passphrase too, then writes; the first takes over again with its own key', async (t) => {
  const first = await lockedBooks(t);
  const second = await first.context().newPage();
  second.problems = [];
  second.on('pageerror', (e) => second.problems.push(e.message));
  await second.goto(`${PAGE_URL}#tableau`);
  await screen(second).waitFor();
  assert.equal(await main(first).count(), 1, 'the first tab stays open while the second asks');
  await unlock(second);
  await eventually(async () => assert.match(await first.locator('#banner [role=alert]').textContent(), new RegExp(AUTRE_ONGLET)));
  await newCompany(second, 'Atlas Conseil');
  await shows(second, 'Fiche société');

  await button(first.locator('#banner'), 'Travailler dans cet onglet').click();
  await eventually(async () => assert.deepEqual(await switcher(first).locator('option').allTextContents(), [SOCIETE, 'Atlas Conseil', '+ Nouvelle société…']));
  assert.equal(await screen(first).count(), 0, 'its key still opens the books');
  await eventually(async () => assert.match(await second.locator('#banner [role=alert]').textContent(), new RegExp(AUTRE_ONGLET)));

  // Locked anew in the first tab, the books need the new passphrase in the second.
  await first.evaluate(() => { location.hash = 'sauvegarde'; });
  await shows(first, 'Sauvegarde et export');
  await button(main(first), 'Changer le mot de passe').click();
  const dlg = dialog(first, 'Changer le mot de passe');
  await fill(dlg, { 'Mot de passe actuel': MDP, 'Nouveau mot de passe (au moins 10 caractères)': 'figue de barbarie 2026', 'Confirmer le mot de passe': 'figue de barbarie 2026' });
  await button(dlg, 'Changer le mot de passe').click();
  await closed(dlg);
  await button(second.locator('#banner'), 'Travailler dans cet onglet').click();
  await screen(second).waitFor();
  await unlock(second, 'figue de barbarie 2026');
  assert.deepEqual(faults(first), []);
  assert.deepEqual(faults(second), []);
});

// The file a click downloads, and the export dialog's text, which is closed.
async function download(page, click) {
  const [file] = await Promise.all([page.waitForEvent('download'), click()]);
  const name = file.suggestedFilename();
  const dlg = dialog(page, `Exporter « ${name} »`);
  const shown = await dlg.locator('textarea').inputValue();
  await button(dlg, 'Fermer').click();
  await closed(dlg);
  return { name, text: await readFile(await file.path(), 'utf8'), shown };
}

test('the backup of locked books is sealed with their passphrase unless asked otherwise, and a sealed backup restores with its passphrase', async (t) => {
  const page = await lockedBooks(t);
  const state = await storedState(page, MDP);
  const exportBackup = async (seal) => download(page, async () => {
    await button(main(page), 'Exporter la sauvegarde').click();
    const dlg = dialog(page, 'Exporter la sauvegarde');
    const box = dlg.getByLabel('Chiffrer le fichier avec le mot de passe des données');
    assert.equal(await box.isChecked(), true);
    if (!seal) await box.uncheck();
    await button(dlg, 'Exporter').click();
  });

  const sealed = await exportBackup(true);
  assert.equal(sealed.name, `varnok-compta-sauvegarde-chiffree-${today()}.json`);
  assert.equal(sealed.shown, sealed.text);
  const file = JSON.parse(sealed.text);
  assert.deepEqual(Object.keys(file), ['format', 'version', 'chiffre', 'derivation', 'sel', 'temoin', 'compression', 'nonce', 'donnees']);
  assert.equal(file.format, 'varnok-compta-sauvegarde-chiffree');
  for (const c of [SOCIETE, CLIENT.nom, MONTANT]) assert.equal(sealed.text.includes(c), false);

  const plain = await exportBackup(false);
  assert.equal(plain.name, `varnok-compta-sauvegarde-${today()}.json`);
  assert.deepEqual(JSON.parse(plain.text), state);

  // Restored in books of another browser, in clear: its passphrase is asked, a wrong one refused.
  const other = await openBooks(t, browser, { hash: 'sauvegarde' });
  await main(other).getByLabel('Restaurer').setInputFiles({ name: sealed.name, mimeType: 'application/json', buffer: Buffer.from(sealed.text) });
  const ask = dialog(other, 'Sauvegarde chiffrée');
  await fill(ask, { 'Mot de passe': 'pas le bon du tout' });
  await button(ask, 'Ouvrir').click();
  await eventually(async () => assert.equal(await toastText(other), INCORRECT));
  assert.equal(await ask.getByLabel('Mot de passe').getAttribute('aria-invalid'), 'true');
  await fill(ask, { 'Mot de passe': MDP });
  await button(ask, 'Ouvrir').click();
  await closed(ask);
  await button(dialog(other, 'Confirmation'), 'Restaurer').click();
  await eventually(async () => assert.equal(await toastText(other), 'Sauvegarde restaurée.'));
  assert.deepEqual((await storedState(other)).data, state.data);
  assert.deepEqual(faults(page), []);
  assert.deepEqual(faults(other, [INCORRECT]), []);
});
