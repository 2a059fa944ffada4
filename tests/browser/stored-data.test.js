// The stored text is outside input: every local page of this origin shares the key, and backups or
// hand edits can put anything under it. The page opens all the same, says what it repaired, keeps
// the original text aside and offers it as a file, overwrites nothing at load, and never lets a
// stored text become markup or move the page elsewhere.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  KEY, stored, storedState, toastText, clearToast, reloadWith, eventually, dialog, fillStorage, books, sharedBrowser,
} from './harness.js';
import { saveStatus } from './steps.js';
import {
  YEAR, company, post, openBooks, companyOf, faults, button, journalRows, ledgerCards, rowsOf, entryForm, labelField, fillLine, newEntry,
} from './books-helpers.js';

const browser = sharedBrowser();

const ASIDE = `${KEY}.illisible.`;
const KEPT = " Le texte d'origine est conservé à part dans ce navigateur.";
const NOT_KEPT = " Le texte d'origine n'a pas pu être conservé à part : rien n'est enregistré tant que vous ne l'avez pas téléchargé.";
const repaired = (kinds, kept = KEPT) => `Des données enregistrées étaient mal formées et ont été réparées à l'ouverture : ${kinds.join(' ; ')}.${kept}`;
const UNREADABLE = "Les données enregistrées dans ce navigateur sont illisibles : l'application s'ouvre sur la société d'exemple." + KEPT;
const NEWER = "Données d'une version plus récente de Varnok Compta : consultation seule, rien n'est enregistré.";
const INDISPONIBLE = 'Stockage indisponible. Exportez une sauvegarde avant de quitter.';
const GARDEE = 'La modification reste en mémoire, sans être enregistrée.';
const DOWNLOAD = "Télécharger le texte d'origine";
const RESUME = 'Reprendre les enregistrements';

const banner = (page) => page.locator('#banner .alerte');
// The texts kept aside, oldest first.
const asides = (page) => page.evaluate((p) => Object.keys(localStorage).filter((k) => k.startsWith(p)).sort()
  .map((k) => localStorage.getItem(k)), ASIDE);
const localToday = (page) => page.evaluate(() => {
  const d = new Date();
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
});

// Shows a view by its address, as a link of the menu would.
async function show(page, hash, title) {
  await page.evaluate((h) => { location.hash = h; }, hash);
  await eventually(async () => assert.equal(await page.title(), `${title} · Varnok Compta`));
  assert.equal(await page.locator('#main .head h1').count(), 1, title);
}

// Stores `entries` alone and loads the page again on the journal.
async function reopen(page, entries) {
  await page.evaluate(() => { location.hash = 'ecritures'; });
  await reloadWith(page, entries);
  assert.equal(await page.title(), 'Journaux et écritures · Varnok Compta');
}

// The file a button offers and the text of the export dialog that opens with it, which is closed
// after `inside` has looked at the page.
async function takeFile(page, trigger, inside = async () => {}) {
  const [download] = await Promise.all([page.waitForEvent('download'), trigger.click()]);
  const name = download.suggestedFilename();
  const dlg = dialog(page, `Exporter « ${name} »`);
  const shown = await dlg.locator('textarea').inputValue();
  await inside();
  await button(dlg, 'Fermer').click();
  await dlg.waitFor({ state: 'detached' });
  return { name, file: await readFile(await download.path(), 'utf8'), shown };
}

// A small company: an expense paid by the bank and an invoice, both of the fiscal year.
const BASE = company(() => {
  post('OD', `${YEAR}-03-01`, 'Frais de tenue', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
  post('VT', `${YEAR}-04-02`, 'Facture FA-0001', 'FA-0001', [{ c: '3421', d: 1200 }, { c: '7124', cr: 1000 }, { c: '4455', cr: 200 }]);
});
// BASE with `damage` done to its parsed state (the state and the current dataset).
const damaged = (damage, base = BASE) => {
  const s = JSON.parse(base);
  damage(s, s.data[s.cur]);
  return JSON.stringify(s);
};

test('the small company itself opens without a word and without a copy', async (t) => {
  const page = await openBooks(t, browser, { state: BASE });
  assert.equal(await page.locator('#banner').innerHTML(), '');
  assert.deepEqual(await asides(page), []);
  assert.equal(await stored(page), BASE);
  assert.deepEqual(await journalRows(page), [
    [`02/04/${YEAR}`, `VT-${YEAR}-0001`, 'Facture FA-0001'],
    ['', '3421', 'Facture FA-0001', '1 200,00', ''],
    ['', '7124', 'Facture FA-0001', '', '1 000,00'],
    ['', '4455', 'Facture FA-0001', '', '200,00'],
    [`01/03/${YEAR}`, `OD-${YEAR}-0001`, 'Frais de tenue'],
    ['', '6147', 'Frais de tenue', '100,00', ''],
    ['', '5141', 'Frais de tenue', '', '100,00'],
  ]);
});

const LIST_LINES = 'liste « lignes d’écriture » illisible, remplacée par une liste vide';
const ZEROED = 'nombres illisibles remis à 0';
const READ_AS_NUMBERS = 'nombres enregistrés en texte, lus comme nombres';
const PREFS_RESET = 'préférences d’affichage illisibles remises à zéro';
const COUNTERS = 'compteurs de numérotation remis au niveau des numéros existants';
const subtitle = (page) => page.locator('#main .head p').textContent();
const cells = (page) => page.locator('#main tbody td').allTextContents();

// Each case: how the stored text is made, what the banner says, and what the journal then shows.
const MALFORMED = [
  {
    name: 'the entries are an object',
    text: damaged((s, d) => { d.ecr = { a: d.ecr[0] }; }),
    kinds: ['liste « écritures » illisible, remplacée par une liste vide (1)'],
    shows: async (page) => assert.match(await subtitle(page), /^0 écriture\(s\)/),
  },
  {
    name: 'the lines of an entry are a text',
    text: damaged((s, d) => { d.ecr[0] = { ...d.ecr[0], lignes: '6147 100 / 5141 100' }; }),
    kinds: [`${LIST_LINES} (1)`],
    // The entry stays in the books, without lines, where the user sees it.
    shows: async (page) => assert.deepEqual((await journalRows(page)).at(-1), [`01/03/${YEAR}`, `OD-${YEAR}-0001`, 'Frais de tenue']),
  },
  {
    name: 'a line is not a record',
    text: damaged((s, d) => { d.ecr[1].lignes[2] = '4455 200'; }),
    kinds: ['éléments illisibles écartés de la liste « lignes d’écriture » (1)'],
    shows: async (page) => assert.ok(!(await cells(page)).includes('4455')),
  },
  {
    name: 'an amount is a text with a blank and a decimal comma',
    text: damaged((s, d) => { d.ecr[0].lignes[0].d = '1 200,50'; }),
    kinds: [`${READ_AS_NUMBERS} (1)`],
    shows: async (page) => assert.deepEqual((await journalRows(page)).at(-2), ['', '6147', 'Frais de tenue', '1 200,50', '']),
  },
  {
    name: 'an amount is a text that is no number',
    text: damaged((s, d) => { d.ecr[0].lignes[0].d = 'abc'; }),
    kinds: [`${ZEROED} (1)`],
    shows: async (page) => assert.deepEqual((await journalRows(page)).at(-2), ['', '6147', 'Frais de tenue', '', '']),
  },
  {
    name: 'an amount is an object',
    text: damaged((s, d) => { d.ecr[0].lignes[1].cr = { montant: 100 }; }),
    kinds: [`${ZEROED} (1)`],
    shows: async (page) => assert.match(await subtitle(page), /débit 1 300,00 DH · crédit 1 200,00 DH · ÉCART 100,00 DH$/),
  },
  {
    name: 'several faults are each counted, in the order met',
    text: damaged((s, d) => {
      d.ecr[0].lignes[0].d = 'cent';
      d.ecr[0].lignes[1].cr = '100';
      d.ecr[1].lignes[0].d = null;
      d.ecr[1].lignes = [...d.ecr[1].lignes, 7];
    }),
    kinds: [`${ZEROED} (2)`, `${READ_AS_NUMBERS} (1)`, 'éléments illisibles écartés de la liste « lignes d’écriture » (1)'],
  },
  {
    name: 'two entries share one identifier',
    text: damaged((s, d) => { d.ecr[1] = { ...d.ecr[1], id: d.ecr[0].id }; }),
    kinds: ['identifiants absents ou en double renouvelés (1)'],
    shows: async (page) => assert.match(await subtitle(page), /^2 écriture\(s\)/),
  },
  {
    name: 'a company record is a text',
    text: damaged((s) => { s.companies.push('Atlas SARL'); }),
    kinds: ['éléments illisibles écartés de la liste « sociétés » (1)'],
    shows: async (page) => assert.deepEqual(await page.locator('#soc option').allTextContents(), ['Ma société', '+ Nouvelle société…']),
  },
  {
    name: 'a company name is an object',
    text: damaged((s) => { s.companies[0].nom = { fr: 'Atlas' }; }),
    kinds: ['champs de texte illisibles vidés (1)'],
    shows: async (page) => assert.deepEqual(await page.locator('#soc option').allTextContents(), ['', '+ Nouvelle société…']),
  },
  {
    name: 'the counters are a list',
    text: damaged((s, d) => { d.seq = [1, 1]; }),
    kinds: ['table « compteurs » illisible, remplacée par une table vide (1)', `${COUNTERS} (1)`],
  },
  {
    name: 'a counter is behind the numbers of its journal',
    text: damaged((s, d) => { d.seq.EOD2026 = 0; }),
    kinds: [`${COUNTERS} (1)`],
  },
  {
    name: 'the preferences are a text',
    text: damaged((s) => { s.prefs = 'pE=2026'; }),
    kinds: [`${PREFS_RESET} (1)`],
  },
  {
    name: 'a period preference is a text',
    text: damaged((s) => { s.prefs.pE = '2026'; }),
    kinds: [`${PREFS_RESET} (1)`],
    shows: async (page) => assert.match(await subtitle(page), /^2 écriture\(s\)/),
  },
  { name: 'a save cut short', text: BASE.slice(0, 300), unreadable: true, ext: 'txt' },
  { name: 'not JSON at all', text: 'Varnok Compta\nsauvegarde du 3 mars', unreadable: true, ext: 'txt' },
  { name: 'a list', text: '[]', unreadable: true },
  { name: 'no companies', text: '{"v":1,"companies":[]}', unreadable: true },
  { name: 'no version', text: damaged((s) => { delete s.v; }), unreadable: true },
  { name: 'a version of 0', text: damaged((s) => { s.v = 0; }), unreadable: true },
];

test('a malformed stored text opens on the journal, says what was repaired, keeps the original aside and offers it', async (t) => {
  const page = await openBooks(t, browser);
  const day = await localToday(page);
  for (const c of MALFORMED) {
    await reopen(page, { [KEY]: c.text });
    assert.deepEqual(faults(page), [], c.name);
    assert.equal(await banner(page).getAttribute('role'), 'alert', c.name);
    assert.equal(await banner(page).locator('span').textContent(), c.unreadable ? UNREADABLE : repaired(c.kinds), c.name);
    assert.deepEqual(await asides(page), [c.text], c.name);
    if (c.unreadable) assert.deepEqual((await storedState(page)).companies.map((x) => x.nom), ['Tensift Géosciences SARL'], c.name);
    else assert.equal(await stored(page), c.text, `${c.name}: nothing is written at load`);
    await c.shows?.(page);

    const got = await takeFile(page, button(banner(page), DOWNLOAD));
    assert.deepEqual(got, { name: `varnok-compta-texte-d-origine-${day}.${c.ext ?? 'json'}`, file: c.text, shown: c.text }, c.name);

    await show(page, 'grandlivre', 'Grand livre');
    await show(page, 'balance', 'Balance');
    assert.deepEqual(faults(page), [], c.name);
    if (!c.unreadable) assert.equal(await stored(page), c.text, c.name);
  }
  // "Masquer" hides the banner and writes nothing.
  const { text } = MALFORMED[3];
  await reopen(page, { [KEY]: text });
  await button(banner(page), 'Masquer').click();
  await eventually(async () => assert.equal(await banner(page).count(), 0));
  assert.equal(await stored(page), text);
  assert.deepEqual(faults(page), []);
});

const MARKUP = [
  '<img src=x onerror="window.__pwned=1">',
  '"><svg onload=window.__pwned=1>',
  `" autofocus onfocus="location.hash='pwned'"`,
  'javascript:window.__pwned=1',
  "'><img src=x onerror=window.__pwned=1>",
  '</textarea><script>window.__pwned=1</script>',
];
const LIEN_LOGICIELS = 'https://varnok24.ma/logiciels/';

// Every stored field the books show holds markup: the company, the chart, the sections, the third
// parties, the templates, the entries (one per text, and an automatic one) and the views' filters,
// which are set so that each view still shows something.
const HOSTILE = damaged((s, d) => {
  s.companies[0].nom = MARKUP[0];
  MARKUP.forEach((m, k) => {
    d.comptes.push({ c: `6147${k}`, l: m });
    d.sections.push({ id: m, nom: m });
    d.tiers.push({ id: `t${k}`, type: 'Client', code: m, nom: m, compte: m });
    (d.modeles ??= []).push({ lib: m, j: m, lignes: [{ c: m, l: m, d: 0, cr: 0, sec: m }, { c: '5141', l: m, d: 0, cr: 0, sec: '' }] });
    d.ecr.push({
      id: `e${k}`, j: m, date: `${YEAR}-05-0${k + 1}${m}`, num: m, lib: m, piece: m, src: '',
      lignes: [
        { docId: '', c: m, l: m, d: 10, cr: 0, sec: m },
        { docId: '', c: '5141', l: m, d: 0, cr: 10, sec: '' },
        { docId: '', c: `6147${k}`, l: '', d: m, cr: 0, sec: '' },
      ],
    });
  });
  d.ecr.push({
    id: 'auto', j: MARKUP[3], date: `${YEAR}-06-01`, num: MARKUP[1], lib: MARKUP[2], piece: MARKUP[4], src: `vente:${MARKUP[0]}`,
    lignes: [{ docId: MARKUP[5], c: MARKUP[4], l: MARKUP[5], d: 5, cr: 0, sec: MARKUP[1] }, { docId: '', c: '61470', l: MARKUP[0], d: 0, cr: 5, sec: '' }],
  });
  Object.assign(s.prefs, {
    pE: { du: `${YEAR}-01-01${MARKUP[2]}`, au: `${YEAR}-12-31${MARKUP[1]}` },
    pG: { du: `${YEAR}-01-01${MARKUP[3]}`, au: `${YEAR}-12-31${MARKUP[0]}` },
    pB: { du: `${YEAR}-01-01${MARKUP[5]}`, au: `${YEAR}-12-31${MARKUP[4]}` },
    jE: MARKUP[0], jQuery: MARKUP[0], gC: MARKUP[4], pq: MARKUP[5],
  });
});

// Nothing ran, no element came from the stored texts, the page stayed on `hash`: the page's own
// logos are its only drawings and its links go to its views and to its one outside page.
async function assertInert(page, hash, where) {
  await page.mouse.move(400, 300);
  await page.mouse.move(600, 200);
  const found = await page.evaluate(() => ({
    pwned: window.__pwned,
    hash: location.hash,
    elements: document.querySelectorAll('img, iframe, object, embed, body script, [autofocus], [src], [action], [formaction]').length,
    drawings: [...document.querySelectorAll('svg')].filter((el) => !el.parentElement.closest('.brand, .brand-s')).length,
    handlers: [...document.querySelectorAll('*')].filter((el) => [...el.attributes].some((a) => /^on/i.test(a.name))).length,
    links: [...document.querySelectorAll('a[href]')].map((a) => a.getAttribute('href')).filter((h) => !h.startsWith('#')),
  }));
  assert.deepEqual(found, { pwned: undefined, hash: `#${hash}`, elements: 0, drawings: 0, handlers: 0, links: [LIEN_LOGICIELS] }, where);
  assert.deepEqual(faults(page), [], where);
}

test('markup stored in any field of the books stays text in every view and dialog, and nothing runs', async (t) => {
  const page = await openBooks(t, browser);
  await reopen(page, { [KEY]: HOSTILE });
  const main = page.locator('#main');
  await assertInert(page, 'ecritures', 'journal');
  assert.equal(await page.locator('#soc option').first().textContent(), MARKUP[0]);
  // The stored filters: the search and the journal keep the entry that matches them.
  const search = page.getByRole('searchbox', { name: 'Rechercher dans les écritures' });
  assert.equal(await search.inputValue(), MARKUP[0]);
  assert.deepEqual((await journalRows(page))[0], [`01${MARKUP[0]}/05/${YEAR}`, MARKUP[0], MARKUP[0]]);
  assert.deepEqual((await journalRows(page))[1], ['', MARKUP[0], `${MARKUP[0]} ${MARKUP[0]}`, '10,00', '']);

  const original = await takeFile(page, button(banner(page), DOWNLOAD), () => assertInert(page, 'ecritures', 'original text'));
  assert.equal(original.shown, HOSTILE);

  await button(main, 'Nouvelle écriture').click();
  const fresh = entryForm(page);
  assert.equal(await fresh.getByLabel('Journal').inputValue(), MARKUP[0]);
  await assertInert(page, 'ecritures', 'new entry in the stored journal');
  await button(fresh, 'Annuler').click();

  await search.fill('');
  await search.press('Enter');
  await page.getByRole('combobox', { name: 'Journal' }).selectOption('');
  await eventually(async () => assert.equal(await main.locator('tr[data-a]').count(), MARKUP.length + 3));
  await assertInert(page, 'ecritures', 'whole journal');

  // Latest first: the automatic entry opens read-only, each other one in the form.
  await main.locator('tr[data-a]').first().click();
  const consult = dialog(page, `Consultation · ${MARKUP[1]}`);
  assert.equal(await consult.locator('p').first().textContent(), `${MARKUP[2]} · 01/06/${YEAR}`);
  assert.deepEqual(await rowsOf(consult), [[MARKUP[4], MARKUP[5], '5,00', '0,00'], ['61470', MARKUP[0], '0,00', '5,00']]);
  await assertInert(page, 'ecritures', 'automatic entry');
  await button(consult, 'Fermer').click();
  for (const [i, m] of [...MARKUP.entries()].reverse()) {
    await main.locator('tr[data-a]').nth(MARKUP.length - i).click();
    const form = entryForm(page, `Écriture ${m}`);
    const line = form.locator('tr[data-ligne]').first();
    assert.deepEqual([
      await form.getByLabel('Journal').inputValue(), await form.getByLabel('Pièce').inputValue(), await labelField(form).inputValue(),
      await line.getByLabel('Compte').inputValue(), await line.getByLabel('Libellé').inputValue(), await line.getByLabel('Section').inputValue(),
      await line.locator('[data-nom-compte]').textContent(),
    ], [m, m, m, m, m, m, m], `entry ${i}`);
    await assertInert(page, 'ecritures', `entry ${i}`);
    await button(form, 'Annuler').click();
  }

  for (const [i, m] of MARKUP.entries()) {
    await button(main, 'Modèles').click();
    const templates = dialog(page, 'Modèles de saisie');
    assert.deepEqual((await rowsOf(templates))[i], [m, m, '2', 'Utiliser Supprimer']);
    await assertInert(page, 'ecritures', 'templates');
    await button(templates.locator('tbody tr').nth(i), 'Utiliser').click();
    const form = entryForm(page);
    assert.deepEqual([await form.getByLabel('Journal').inputValue(), await labelField(form).inputValue()], [m, m], `template ${i}`);
    await assertInert(page, 'ecritures', `template ${i}`);
    await button(form, 'Annuler').click();
  }

  await show(page, 'grandlivre', 'Grand livre');
  const account = page.getByRole('textbox', { name: 'Compte', exact: true });
  assert.equal(await account.inputValue(), MARKUP[4]);
  assert.deepEqual((await ledgerCards(page)).map((c) => c.title), [`${MARKUP[4]} · ${MARKUP[4]}`]);
  await assertInert(page, 'grandlivre', 'ledger of the stored account');
  await account.fill('');
  await account.press('Enter');
  await eventually(async () => assert.ok((await ledgerCards(page)).length > MARKUP.length));
  assert.ok((await ledgerCards(page)).some((c) => c.title === `${MARKUP[2]} · ${MARKUP[2]}`));
  await assertInert(page, 'grandlivre', 'whole ledger');

  await show(page, 'balance', 'Balance');
  assert.ok((await rowsOf(main)).some((r) => r[0] === MARKUP[1] && r[1] === MARKUP[1]));
  await assertInert(page, 'balance', 'trial balance');

  await show(page, 'plan', 'Plan comptable');
  assert.equal(await page.getByRole('searchbox', { name: 'Chercher un compte' }).inputValue(), MARKUP[5]);
  assert.deepEqual(await rowsOf(main), [['61475', MARKUP[5], 'Charges']]);
  await assertInert(page, 'plan', 'chart');
});

const headerRow = (page, num) => page.locator('#main tr[data-a]').filter({ hasText: num });

test('of two entries stored with one identifier, the one opened is the one changed and the one deleted', async (t) => {
  const text = damaged((s, d) => { d.ecr[1] = { ...d.ecr[1], id: d.ecr[0].id }; }, company(() => {
    post('OD', `${YEAR}-03-01`, 'Premier', '', [{ c: '6147', d: 100 }, { c: '5141', cr: 100 }]);
    post('OD', `${YEAR}-04-01`, 'Second', '', [{ c: '6147', d: 200 }, { c: '5141', cr: 200 }]);
  }));
  const [first, second] = companyOf(JSON.parse(text)).ecr;
  const page = await openBooks(t, browser, { state: text });
  assert.equal(await banner(page).locator('span').textContent(), repaired(['identifiants absents ou en double renouvelés (1)']));

  await headerRow(page, `OD-${YEAR}-0002`).click();
  const form = entryForm(page, `Écriture OD-${YEAR}-0002`);
  assert.equal(await labelField(form).inputValue(), 'Second');
  await labelField(form).fill('Second corrigé');
  await button(form, 'Enregistrer').click();
  await eventually(async () => assert.equal((await books(page)).ecr.length, 2));
  const [kept, changed] = (await books(page)).ecr;
  assert.deepEqual(kept, first);
  assert.notEqual(changed.id, first.id);
  assert.deepEqual({ ...changed, id: second.id }, {
    ...second, lib: 'Second corrigé', lignes: second.lignes.map(({ docId, ...l }) => ({ ...l, l: 'Second corrigé' })),
  });

  await headerRow(page, `OD-${YEAR}-0002`).click();
  await button(entryForm(page, `Écriture OD-${YEAR}-0002`), 'Supprimer').click();
  await button(dialog(page, 'Confirmation'), 'Supprimer').click();
  await eventually(async () => assert.deepEqual((await books(page)).ecr, [first]));
  assert.deepEqual((await journalRows(page))[0], [`01/03/${YEAR}`, `OD-${YEAR}-0001`, 'Premier']);
  assert.deepEqual(faults(page), []);
});

test('an entry whose stored lines were unreadable stays in the journal, opens without lines and takes new ones', async (t) => {
  const text = damaged((s, d) => { d.ecr[0] = { ...d.ecr[0], lignes: { 0: { c: '6147', d: 100 } } }; });
  const page = await openBooks(t, browser, { state: text });
  assert.deepEqual((await journalRows(page)).at(-1), [`01/03/${YEAR}`, `OD-${YEAR}-0001`, 'Frais de tenue']);
  await headerRow(page, `OD-${YEAR}-0001`).click();
  const form = entryForm(page, `Écriture OD-${YEAR}-0001`);
  assert.equal(await form.locator('tr[data-ligne]').count(), 0);
  await button(form, '+ Ligne').click();
  await button(form, '+ Ligne').click();
  await fillLine(form, 0, { c: '6147', d: 100 });
  await fillLine(form, 1, { c: '5141', cr: 100 });
  await button(form, 'Enregistrer').click();
  await eventually(async () => assert.deepEqual((await books(page)).ecr[0].lignes.map((l) => [l.c, l.d, l.cr]), [['6147', 100, 0], ['5141', 0, 100]]));
  assert.deepEqual((await journalRows(page)).slice(-2), [['', '6147', '', '100,00', ''], ['', '5141', '', '', '100,00']]);
  assert.deepEqual(faults(page), []);
});

test('a counter behind the stored numbers, or missing, gives the next number after the highest one', async (t) => {
  const text = damaged((s, d) => { d.seq = { EOD2026: 1 }; }, company(() => {
    for (let i = 1; i <= 7; i++) post('OD', `${YEAR}-02-0${i}`, `Frais ${i}`, '', [{ c: '6147', d: i }, { c: '5141', cr: i }]);
    for (let i = 1; i <= 3; i++) post('VT', `${YEAR}-03-0${i}`, `Vente ${i}`, '', [{ c: '3421', d: i }, { c: '7124', cr: i }]);
  }));
  const page = await openBooks(t, browser, { state: text });
  assert.equal(await banner(page).locator('span').textContent(), repaired([`${COUNTERS} (1)`]));
  for (const [j, num] of [['OD', `OD-${YEAR}-0008`], ['VT', `VT-${YEAR}-0004`], ['OD', `OD-${YEAR}-0009`]]) {
    const dlg = await newEntry(page, { date: `${YEAR}-06-01`, lib: `Nouvelle ${j}`, lines: [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }] });
    await dlg.getByLabel('Journal').selectOption(j);
    await button(dlg, 'Enregistrer').click();
    await eventually(async () => assert.equal(await toastText(page), `Écriture ${num} enregistrée.`));
    assert.equal((await books(page)).ecr.at(-1).num, num);
  }
  assert.deepEqual((await books(page)).seq, { EOD2026: 9, EVT2026: 4 });
  assert.deepEqual(faults(page), []);
});

test('a state of a later format opens read-only: every save is refused, the change stays in memory, the text is never rewritten', async (t) => {
  const text = damaged((s, d) => {
    s.v = 2;
    d.ecr[0].lignes[0].d = '1 200,50';
  });
  const page = await openBooks(t, browser, { state: text });
  for (let round = 0; round < 2; round++) {
    assert.equal(await banner(page).locator('span').textContent(), NEWER);
    assert.deepEqual(await asides(page), []);
    assert.equal((await takeFile(page, button(banner(page), DOWNLOAD))).file, text);
    assert.deepEqual((await journalRows(page)).at(-2), ['', '6147', 'Frais de tenue', '1 200,50', '']);

    const dlg = await newEntry(page, { date: `${YEAR}-06-01`, lib: 'Consultée', lines: [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }] });
    await button(dlg, 'Enregistrer').click();
    await eventually(async () => assert.equal(await toastText(page), `${NEWER} ${GARDEE}`));
    assert.equal(await dlg.count(), 0);
    assert.deepEqual((await journalRows(page))[0], [`01/06/${YEAR}`, `OD-${YEAR}-0002`, 'Consultée'], 'drawn from memory');
    assert.equal(await saveStatus(page), 'Sauvegarde indisponible');

    // A control of a view saves too.
    await clearToast(page);
    await page.getByLabel('Du', { exact: true }).fill(`${YEAR}-02-01`);
    await eventually(async () => assert.equal(await toastText(page), `${NEWER} ${GARDEE}`));
    await button(banner(page), 'Masquer').click();
    await eventually(async () => assert.equal(await banner(page).count(), 0));
    assert.equal(await stored(page), text);

    await page.reload();
    await page.waitForSelector('#main');
    assert.equal(await stored(page), text);
  }
  assert.deepEqual(faults(page, [NEWER]), []);
});

test('when the original cannot be kept aside, nothing is saved until the user takes it and resumes', async (t) => {
  const text = damaged((s, d) => { d.ecr[0].lignes[0].d = 'cent'; });
  const page = await openBooks(t, browser);
  await page.evaluate(([k, v]) => {
    localStorage.clear();
    localStorage.setItem(k, v);
  }, [KEY, text]);
  await fillStorage(page);
  await page.reload();
  await page.waitForSelector('#main');
  assert.equal(await banner(page).locator('span').textContent(), repaired([`${ZEROED} (1)`], NOT_KEPT));
  assert.deepEqual(await banner(page).getByRole('button').allTextContents(), [DOWNLOAD, RESUME]);
  assert.equal((await asides(page)).length, 0);

  // With room again, the protection still holds: the stored text is all that is left of the amount.
  await page.evaluate(() => localStorage.removeItem('remplissage'));
  const refused = await newEntry(page, { date: `${YEAR}-06-01`, lib: 'Refusée', lines: [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }] });
  await button(refused, 'Enregistrer').click();
  await eventually(async () => assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`));
  assert.equal(await stored(page), text);

  const got = await takeFile(page, button(banner(page), DOWNLOAD));
  assert.equal(got.file, text);

  // A cancelled confirmation keeps the protection.
  await button(banner(page), RESUME).click();
  const ask = dialog(page, 'Confirmation');
  assert.equal(await ask.locator('p').textContent(), "Le texte d'origine sera remplacé au prochain enregistrement. L'avez-vous téléchargé ?");
  assert.equal(await button(ask, RESUME).getAttribute('class'), 'd');
  await button(ask, 'Annuler').click();
  await clearToast(page);
  await page.getByLabel('Du', { exact: true }).fill(`${YEAR}-02-01`);
  await eventually(async () => assert.equal(await toastText(page), `${INDISPONIBLE} ${GARDEE}`));
  assert.equal(await stored(page), text);

  await button(banner(page), RESUME).click();
  await button(dialog(page, 'Confirmation'), RESUME).click();
  await eventually(async () => assert.deepEqual(await banner(page).getByRole('button').allTextContents(), [DOWNLOAD, 'Masquer']));
  assert.equal(await banner(page).locator('span').textContent(), repaired([`${ZEROED} (1)`], ''));
  const dlg = await newEntry(page, { date: `${YEAR}-06-02`, lib: 'Enregistrée', lines: [{ c: '6147', d: 7 }, { c: '5141', cr: 7 }] });
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal(await saveStatus(page), ''));
  const state = await storedState(page);
  assert.deepEqual(companyOf(state).ecr.map((e) => [e.lib, e.lignes[0].d]),
    [['Frais de tenue', 0], ['Facture FA-0001', 1200], ['Refusée', 5], ['Enregistrée', 7]]);
  assert.deepEqual(state.prefs.pE, { du: `${YEAR}-02-01`, au: `${YEAR}-12-31` });
  assert.deepEqual(faults(page, [INDISPONIBLE]), []);
});

test('a start that fails says why and offers as a file the text it found stored, repaired or unreadable ones too', async (t) => {
  const page = await openBooks(t, browser);
  const day = await localToday(page);
  // The start's own calls fail; the bundled hash library's check of its options, as it loads, passes.
  await page.context().addInitScript(() => {
    const own = Object.hasOwn;
    Object.hasOwn = (o, k) => {
      if (k === '__proto__') return own(o, k);
      throw new Error('panne <img src=x onerror="window.__pwned=1">');
    };
  });
  const cases = [
    { name: 'a sound state', text: BASE, ext: 'json' },
    { name: 'a state to repair', text: damaged((s, d) => { d.ecr[0].lignes[0].d = 'cent'; }), ext: 'json' },
    { name: 'an unreadable text', text: 'Varnok Compta\nsauvegarde du 3 mars', ext: 'txt' },
  ];
  for (const c of cases) {
    await page.evaluate(([k, v]) => {
      localStorage.clear();
      localStorage.setItem(k, v);
    }, [KEY, c.text]);
    await page.reload();
    const echec = page.locator('main.echec');
    await echec.waitFor();
    assert.equal(await echec.locator('h1').textContent(), 'Varnok Compta n’a pas pu démarrer', c.name);
    assert.equal(await echec.locator('p').first().textContent(), 'panne <img src=x onerror="window.__pwned=1">', c.name);
    assert.equal(await page.locator('img').count(), 0, c.name);
    const got = await takeFile(page, button(echec, 'Télécharger les données enregistrées'));
    assert.deepEqual(got, { name: `varnok-compta-texte-d-origine-${day}.${c.ext}`, file: c.text, shown: c.text }, c.name);
  }
  assert.deepEqual(faults(page, ['panne']), []);
});

test('opening the same malformed text again keeps the one copy of it, so that copies never fill the storage', async (t) => {
  // A fourth of what the storage holds: four copies of it cannot fit beside it.
  const text = damaged((s, d) => {
    s.companies[0].mentions = 'Pénalités de retard. '.repeat(60000);
    d.ecr[0].lignes[0].d = 'cent';
  });
  const page = await openBooks(t, browser);
  await reopen(page, { [KEY]: text });
  for (let i = 0; i < 4; i++) {
    await page.reload();
    await page.waitForSelector('#main');
    assert.equal(await banner(page).locator('span').textContent(), repaired([`${ZEROED} (1)`]), `opening ${i + 2}`);
    assert.deepEqual((await asides(page)).map((x) => x === text), [true], `opening ${i + 2}`);
  }
  const dlg = await newEntry(page, { date: `${YEAR}-06-01`, lib: 'Après plusieurs ouvertures', lines: [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }] });
  await button(dlg, 'Enregistrer').click();
  await eventually(async () => assert.equal((await books(page)).ecr.length, 3));
  assert.equal(await saveStatus(page), '');
  assert.deepEqual(faults(page), []);
});

test('a company stored under the identifier "__proto__" keeps books of its own, saved with it, and lends them to no other object', async (t) => {
  const id = JSON.parse(BASE).cur;
  const page = await openBooks(t, browser);
  const cases = [
    { name: 'with its books', text: BASE.replaceAll(id, '__proto__'), banner: null, entries: 2 },
    {
      name: 'without books',
      text: damaged((s) => { s.companies[0].id = '__proto__'; s.cur = '__proto__'; }),
      banner: repaired(['sociétés sans données, ouvertes vides (1)']),
      entries: 0,
    },
  ];
  for (const c of cases) {
    await reopen(page, { [KEY]: c.text });
    assert.equal(await banner(page).count() ? await banner(page).locator('span').textContent() : null, c.banner, c.name);
    assert.match(await subtitle(page), new RegExp(`^${c.entries} écriture`), c.name);
    const dlg = await newEntry(page, { date: `${YEAR}-06-01`, lib: 'Saisie', lines: [{ c: '6147', d: 5 }, { c: '5141', cr: 5 }] });
    await button(dlg, 'Enregistrer').click();
    await eventually(async () => assert.match(await subtitle(page), new RegExp(`^${c.entries + 1} écriture`)), c.name);
    assert.deepEqual(await page.evaluate(() => ['comptes', 'ecr', 'seq', 'tiers'].filter((k) => k in {})), [], c.name);
    await page.reload();
    await page.waitForSelector('#main');
    assert.match(await subtitle(page), new RegExp(`^${c.entries + 1} écriture`), `${c.name}, opened again`);
    assert.equal(companyOf(await storedState(page)).ecr.length, c.entries + 1, c.name);
  }
  assert.deepEqual(faults(page), []);
});

// The opening balances, the recurring invoices, the statement layouts, the documents brought
// forward and the new views' preferences, each stored in a shape no release writes.
const NEW_SHAPES = damaged((s, d) => {
  d.tiers.push({ id: 'c1', type: 'Client', code: 'C001', nom: 'Rif Services', compte: '3421' });
  d.ouvertures = {
    [YEAR]: { comptes: [null, { c: 5141, d: 'x', cr: '1,5' }], factures: [null, { cote: 'Z', m: 'abc' }, { cote: 'toString' }, { cote: 'V', m: '12,5', date: 5 }] },
    [YEAR + 1]: 'illisible',
  };
  d.recurrentes = [null, 5, { debut: 5, frequence: 7, lignes: 'x', tiers: 'c1' },
    { id: 'm1', debut: `${YEAR}-01-31`, frequence: 'zz', tiers: 'c1', derniere: 'zzzz', fin: 'abc', lignes: [null, { q: 'a', pu: '1,5' }] }];
  d.banques[0].disposition = 'x';
  d.banques[1].disposition = { roles: 'x', ordre: 5 };
  d.docs = [{ id: 'r1', type: 'facture', num: 'FA-1', date: `${YEAR - 1}-12-01`, tiers: 'c1', etat: 'Validé', reporte: String(YEAR), lignes: [] },
    { id: 'r2', type: 'facture', num: 'FA-2', date: `${YEAR - 1}-12-02`, tiers: 'c1', etat: 'Validé', reporte: 'abc', lignes: [] }];
  Object.assign(s.prefs, { bV: 5, pS: 'x', verrouApres: 'x', rB: {}, bilAu: 7, pC: [1], pA: null });
});
const ROUTES = ['tableau', 'ouverture', 'recurrentes', 'factures', 'clients', 'doc', 'rapprochement', 'banques', 'balance', 'soldes', 'bilan', 'cpc',
  'cloture', 'tva', 'fiscal', 'frais', 'controles', 'lettrer', 'rapports', 'previsionnel', 'societe', 'sauvegarde'];

test('the opening balances, recurring invoices, statement layouts and brought-forward documents stored in a wrong shape open every view', { timeout: 30000 }, async (t) => {
  const page = await openBooks(t, browser);
  await reopen(page, { [KEY]: NEW_SHAPES });
  for (const route of ROUTES) {
    // The view is drawn by the address's change; a view that never ends drawing holds the page here.
    await page.evaluate((h) => new Promise((fin) => {
      addEventListener('hashchange', () => setTimeout(fin, 0), { once: true });
      location.hash = h;
    }), route);
    assert.equal(await page.locator('#main .head h1').count(), 1, route);
    assert.doesNotMatch(await page.locator('#main').textContent(), /Erreur d'affichage/, route);
  }
  assert.deepEqual(faults(page), []);
});
