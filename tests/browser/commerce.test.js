// The commerce views as a small business keys them: clients and suppliers with what they owe and
// their history, articles with their stock, stock movements by hand, and the physical inventory.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stored, storedState, toastText, clearToast, dialog, eventually, books, sharedBrowser } from './harness.js';
import { openView, switcher, main, field, listBox, closed } from './steps.js';
import { YEAR, company, openBooks, companyOf, faults, subtitleOf, button, rowsOf, footOf, exportCsv, themeColour, colourOf } from './books-helpers.js';
import { S, societeVide } from '../../page/frame/state.js';
import { today, dfr, addDays } from '../../page/frame/values.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { enregistrerArticle, ajouterMouvement } from '../../page/stock/articles.js';

const browser = sharedBrowser();

const SAISIE = 'Quantité, prix ou remise invalide.';
const headers = (root) => root.locator('thead th').allTextContents();
// The text of a list's label holds its options too: a list is found by its accessible name.

// Types into a field as a user does, after emptying it.
async function typeIn(input, text) {
  await input.focus();
  await input.page().keyboard.press('Control+A');
  await input.page().keyboard.press('Backspace');
  if (text) await input.page().keyboard.type(text);
}

async function reload(page) {
  await page.reload();
  await page.waitForSelector('#main');
}

// Clicks a button of a dialog and reads the message it shows.
async function refusal(page, dlg, name) {
  await clearToast(page);
  await button(dlg, name).click();
  return toastText(page);
}

// --- Clients and suppliers --------------------------------------------------------------------

async function fillTiers(dlg, values) {
  for (const [label, text] of Object.entries(values)) await typeIn(field(dlg, label), text);
}

test('a client and a supplier created from their lists get their code, term and account, show in their lists and stay after a reload', async (t) => {
  const page = await openBooks(t, browser, { state: company((d, soc) => { soc.delai = 45; }), hash: 'clients' });
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucun client pour le moment.');
  await button(main(page), 'Nouveau client').click();
  const dlg = dialog(page, 'Nouveau client');
  const proposed = async (d) => [await field(d, 'Code').inputValue(), await field(d, 'Délai de paiement (jours)').inputValue(),
    await field(d, 'Compte comptable').inputValue()];
  assert.deepEqual(await proposed(dlg), ['C001', '45', '3421']);
  await fillTiers(dlg, { 'Raison sociale': 'Atlas Conseil', 'ICE (15 chiffres)': '001525278000083', Ville: 'Casablanca', 'Délai de paiement (jours)': '90' });
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  const clientList = async () => [await subtitleOf(page), await headers(main(page)), await rowsOf(main(page))];
  const clients = ['1 fiche(s)', ['Code', 'Nom', 'Ville', 'ICE', `CA ${YEAR} HT`, 'Reste à encaisser'],
    [['C001', 'Atlas Conseil', 'Casablanca', '001525278000083', '0,00', '0,00']]];
  assert.deepEqual(await clientList(), clients);
  const [client] = (await books(page)).tiers;
  assert.deepEqual({ ...client, id: typeof client.id }, {
    id: 'string', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '001525278000083', if_: '', rc: '', adresse: '',
    ville: 'Casablanca', tel: '', email: '', delai: 90, compte: '3421', notes: '',
  });
  await button(main(page), 'Nouveau client').click();
  assert.equal(await field(dlg, 'Code').inputValue(), 'C002');
  await button(dlg, 'Annuler').click();

  // Opened again, the record shows what was saved and is changed in place.
  await main(page).getByRole('row').filter({ hasText: 'Atlas Conseil' }).click();
  const edit = dialog(page, 'client : Atlas Conseil');
  assert.deepEqual(await proposed(edit), ['C001', '90', '3421']);
  await fillTiers(edit, { Ville: 'Rabat' });
  await button(edit, 'Enregistrer').click();
  await closed(edit);
  clients[2][0][2] = 'Rabat';
  assert.deepEqual(await clientList(), clients);
  assert.deepEqual((await books(page)).tiers, [{ ...client, ville: 'Rabat' }]);

  await openView(page, 'Fournisseurs');
  await button(main(page), 'Nouveau fournisseur').click();
  const sup = dialog(page, 'Nouveau fournisseur');
  assert.deepEqual(await proposed(sup), ['F001', '30', '4411']);
  await fillTiers(sup, { 'Raison sociale': 'Maroc Emballages', Ville: 'Tanger' });
  await button(sup, 'Enregistrer').click();
  await closed(sup);
  const supplierList = async () => [await subtitleOf(page), await headers(main(page)), await rowsOf(main(page))];
  const suppliers = ['1 fiche(s)', ['Code', 'Nom', 'Ville', 'ICE', `Achats ${YEAR} HT`, 'Reste à payer'],
    [['F001', 'Maroc Emballages', 'Tanger', '', '0,00', '0,00']]];
  assert.deepEqual(await supplierList(), suppliers);
  const supplier = (await books(page)).tiers[1];
  assert.deepEqual([supplier.type, supplier.code, supplier.delai, supplier.compte], ['Fournisseur', 'F001', 30, '4411']);

  await reload(page);
  assert.deepEqual(await supplierList(), suppliers);
  await openView(page, 'Clients');
  assert.deepEqual(await clientList(), clients);

  // A company without a term of its own gives its clients 60 days.
  const none = await openBooks(t, browser, { state: company((d, soc) => { soc.delai = ''; }), hash: 'clients' });
  await button(main(none), 'Nouveau client').click();
  assert.equal(await field(dialog(none, 'Nouveau client'), 'Délai de paiement (jours)').inputValue(), '60');
  assert.deepEqual(faults(page), []);
  assert.deepEqual(faults(none), []);
});

test('the dialog of a third party refuses a missing name, an ICE that is not 15 digits and a term that is not a number, and stays open', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'clients' });
  await button(main(page), 'Nouveau client').click();
  const dlg = dialog(page, 'Nouveau client');
  const before = await stored(page);
  const ok = { 'Raison sociale': 'Atlas Conseil', 'ICE (15 chiffres)': '', 'Délai de paiement (jours)': '60' };
  const cases = [
    [{ 'Raison sociale': '' }, 'La raison sociale est obligatoire.'],
    [{ 'Raison sociale': '   ' }, 'La raison sociale est obligatoire.'],
    [{ 'ICE (15 chiffres)': '00152527800008' }, "L'ICE doit compter 15 chiffres."],
    [{ 'ICE (15 chiffres)': '001525278 000083' }, "L'ICE doit compter 15 chiffres."],
    [{ 'ICE (15 chiffres)': '00152527800008a' }, "L'ICE doit compter 15 chiffres."],
    [{ 'Délai de paiement (jours)': '12,5 jours' }, 'Délai de paiement invalide.'],
    [{ 'Délai de paiement (jours)': '30j' }, 'Délai de paiement invalide.'],
  ];
  for (const [wrong, message] of cases) {
    await fillTiers(dlg, { ...ok, ...wrong });
    assert.equal(await refusal(page, dlg, 'Enregistrer'), message, JSON.stringify(wrong));
    assert.equal(await dlg.isVisible(), true);
    for (const [label, text] of Object.entries({ ...ok, ...wrong })) assert.equal(await field(dlg, label).inputValue(), text, 'what was typed stays');
    // The field refused is marked and has the focus.
    const refused = field(dlg, Object.keys(wrong)[0]);
    assert.deepEqual(await refused.evaluate((el) => [el.getAttribute('aria-invalid'), el === document.activeElement]), ['true', true], JSON.stringify(wrong));
    assert.equal(await stored(page), before);
  }
  await fillTiers(dlg, { ...ok, 'ICE (15 chiffres)': '001525278000083', 'Délai de paiement (jours)': '30' });
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  assert.deepEqual((await books(page)).tiers.map((x) => [x.nom, x.ice, x.delai]), [['Atlas Conseil', '001525278000083', 30]]);
  assert.deepEqual(faults(page), []);
});

const LINE = (pu) => ({ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva: 20, cpt: '' });

// A document of a client, dated, with one line at 20 %, validated unless it stays a draft.
function clientDoc(type, tiers, { date, ech = '', pu, draft = false }) {
  const doc = nouveauDoc(type);
  Object.assign(doc, { tiers, date, ech, lignes: [LINE(pu)] });
  if (!draft) valider(doc);
  return doc;
}

const pay = (doc, m, date) => doc.paie.push({ id: `p${doc.paie.length + 1}${doc.id}`, date, m, mode: 'Virement', ref: '', b: '' });

// A client with an invoice of 1 000 before VAT paid 200, a credit note of 250, a draft quote and
// an invoice of the year before, paid; and a client without documents.
const clientWithDocuments = () => company((d) => {
  d.tiers.push(
    { id: 'c1', type: 'Client', code: 'C001', nom: 'Atlas Conseil', ice: '001525278000083', if_: '15254874', rc: '', adresse: '12 rue Allal Ben Abdellah',
      ville: 'Casablanca', tel: '0522 00 00 00', email: 'compta@atlas.ma', delai: 60, compte: '3421', notes: '' },
    { id: 'c2', type: 'Client', code: 'C002', nom: 'Rif Services', ice: '', if_: '', rc: '', adresse: '', ville: 'Nador', tel: '', email: '',
      delai: 60, compte: '3421', notes: '' },
  );
  pay(clientDoc('facture', 'c1', { date: `${YEAR - 1}-11-15`, pu: 400 }), 480, `${YEAR - 1}-12-01`);
  pay(clientDoc('facture', 'c1', { date: `${YEAR}-02-10`, ech: `${YEAR}-03-12`, pu: 1000 }), 200, `${YEAR}-02-20`);
  clientDoc('avoir', 'c1', { date: `${YEAR}-03-05`, pu: 250 });
  clientDoc('devis', 'c1', { date: `${YEAR}-04-01`, pu: 500, draft: true });
});

test('a client shows what it still owes and its turnover of the year, its history newest first, and with documents it cannot be deleted', async (t) => {
  const state = clientWithDocuments();
  const page = await openBooks(t, browser, { state, hash: 'clients' });
  const list = [
    ['C001', 'Atlas Conseil', 'Casablanca', '001525278000083', '750,00', '700,00'],
    ['C002', 'Rif Services', 'Nador', '', '0,00', '0,00'],
  ];
  assert.deepEqual(await rowsOf(main(page)), list);

  await main(page).getByRole('row').filter({ hasText: 'Atlas Conseil' }).click();
  const dlg = dialog(page, 'client : Atlas Conseil');
  assert.equal(await dlg.getByRole('heading', { name: 'Historique' }).count(), 1);
  const quote = companyOf(JSON.parse(state)).docs.find((x) => x.type === 'devis').num;
  assert.match(quote, /^Brouillon [0-9A-Z]{4}$/);
  assert.deepEqual(await headers(dlg), ['Document', 'Date', 'TTC', 'État']);
  assert.deepEqual(await rowsOf(dlg), [
    [`Devis ${quote}`, `01/04/${YEAR}`, '600,00', 'Brouillon'],
    [`Avoir client AV-${YEAR}-0001`, `05/03/${YEAR}`, '300,00', 'À payer'],
    [`Facture FA-${YEAR}-0001`, `10/02/${YEAR}`, '1 200,00', 'Partielle'],
    [`Facture FA-${YEAR - 1}-0001`, `15/11/${YEAR - 1}`, '480,00', 'Payée'],
  ]);
  assert.equal(await dlg.locator('tbody .tag').count(), 4, 'each state is a tag');

  const before = await stored(page);
  assert.equal(await refusal(page, dlg, 'Supprimer'), 'Ce tiers a des documents : il ne peut pas être supprimé.');
  assert.equal(await dialog(page, 'Confirmation').count(), 0, 'refused before the question');
  assert.equal(await dlg.isVisible(), true);
  assert.equal(await stored(page), before);
  await button(dlg, 'Annuler').click();

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Clients.csv');
  assert.deepEqual(file.slice(1).split('\r\n'), [
    'Code;Nom;ICE;IF;Adresse;Ville;Téléphone;E-mail;Solde',
    'C001;Atlas Conseil;001525278000083;15254874;12 rue Allal Ben Abdellah;Casablanca;0522 00 00 00;compta@atlas.ma;700',
    'C002;Rif Services;;;;Nador;;;0',
  ]);
  await button(dialog(page, 'Exporter « Clients.csv »'), 'Fermer').click();

  // Without documents, the question comes first and can be called off.
  await main(page).getByRole('row').filter({ hasText: 'Rif Services' }).click();
  const rif = dialog(page, 'client : Rif Services');
  assert.equal(await rif.getByRole('heading', { name: 'Historique' }).count(), 0);
  const confirm = dialog(page, 'Confirmation');
  await button(rif, 'Supprimer').click();
  assert.equal(await confirm.locator('p').textContent(), 'Supprimer cette fiche ?');
  await button(confirm, 'Annuler').click();
  assert.equal(await rif.isVisible(), true);
  assert.equal((await books(page)).tiers.length, 2);
  await button(rif, 'Supprimer').click();
  await button(confirm, 'Supprimer').click();
  await eventually(async () => assert.equal(await page.locator('.ov').count(), 0));
  assert.deepEqual((await books(page)).tiers.map((x) => x.nom), ['Atlas Conseil']);
  assert.deepEqual(await rowsOf(main(page)), [list[0]]);
  assert.equal(await subtitleOf(page), '1 fiche(s)');

  await reload(page);
  assert.deepEqual(await rowsOf(main(page)), [list[0]]);
  assert.deepEqual(faults(page), []);
});

// --- Articles -----------------------------------------------------------------------------------

const ARTICLE = { ref: 'CAB', nom: 'Câble', type: 'Bien', famille: '', unite: 'u', pa: 4, pv: 6, tva: 20, stock: 0, min: 0, ca: '', cv: '' };
const article = (c) => enregistrerArticle(null, { ...ARTICLE, ...c });

async function newArticle(page, values) {
  await button(main(page), 'Nouvel article').click();
  const dlg = dialog(page, 'Nouvel article');
  for (const [label, text] of Object.entries(values)) {
    if (label === 'Type') await listBox(dlg, label).selectOption(text);
    else await typeIn(field(dlg, label), text);
  }
  return dlg;
}

test('an article keyed with an initial stock gets its "Stock initial" movement; the list shows each stock with its unit, in red at or below the minimum', async (t) => {
  const page = await openBooks(t, browser, { state: company(), hash: 'articles' });
  assert.equal(await main(page).locator('.empty').textContent(), 'Aucun article pour le moment.');
  const keyed = [
    { Référence: 'CAB-25', Désignation: 'Câble 2,5 mm²', Unité: 'm', "Prix d'achat HT": '4,2', 'Prix de vente HT': '6', 'Stock initial': '12,5', 'Stock minimum': '15' },
    { Référence: 'TUB', Désignation: 'Tube', "Prix d'achat HT": '2', 'Stock initial': '20', 'Stock minimum': '5' },
    { Référence: 'POSE', Désignation: 'Pose', Type: 'Service', 'Prix de vente HT': '1 500' },
  ];
  for (const values of keyed) {
    const dlg = await newArticle(page, values);
    await button(dlg, 'Enregistrer').click();
    await closed(dlg);
  }
  const list = [
    ['CAB-25', 'Câble 2,5 mm²', 'Bien', '4,20', '6,00', '20%', '12,5 m'],
    ['TUB', 'Tube', 'Bien', '2,00', '0,00', '20%', '20 u'],
    ['POSE', 'Pose', 'Service', '0,00', '1 500,00', '20%', '—'],
  ];
  assert.deepEqual(await rowsOf(main(page)), list);
  assert.equal(await subtitleOf(page), "3 article(s) · valeur du stock au prix d'achat : 92,50 DH");
  const stockCell = (i) => main(page).locator('tbody tr').nth(i).locator('td').last().locator('span');
  assert.equal(await colourOf(stockCell(0)), await themeColour(page, '--red'), 'below its minimum');
  assert.notEqual(await colourOf(stockCell(1)), await themeColour(page, '--red'));
  assert.equal(await stockCell(2).count(), 0);

  const { articles, mvts } = await books(page);
  const [cab, tub, pose] = articles;
  assert.deepEqual({ ...cab, id: typeof cab.id }, {
    id: 'string', ref: 'CAB-25', nom: 'Câble 2,5 mm²', type: 'Bien', famille: '', unite: 'm', pa: 4.2, pv: 6, tva: 20, stock: 12.5, min: 15, ca: '', cv: '',
  });
  assert.deepEqual([pose.type, pose.pv, pose.stock], ['Service', 1500, 0]);
  assert.deepEqual(mvts.map((m) => [m.art, m.q, m.motif, m.date, m.src]),
    [[cab.id, 12.5, 'Stock initial', today(), ''], [tub.id, 20, 'Stock initial', today(), '']]);

  await main(page).getByRole('row').filter({ hasText: 'CAB-25' }).click();
  const dlg = dialog(page, 'CAB-25 · Câble 2,5 mm²');
  assert.equal(await dlg.getByRole('heading', { name: 'Mouvements (stock actuel : 12,5)' }).count(), 1);
  assert.deepEqual(await rowsOf(dlg), [[dfr(today()), 'Stock initial', '+12,5']]);
  assert.equal(await field(dlg, "Prix d'achat HT").inputValue(), '4,2');
  assert.equal(await field(dlg, 'Stock initial').count(), 0, 'the stock of an article is not edited');
  // A new purchase price replaces the old one; the stock stays.
  await typeIn(field(dlg, "Prix d'achat HT"), '4,5');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  list[0][3] = '4,50';
  const subtitle = "3 article(s) · valeur du stock au prix d'achat : 96,25 DH";
  assert.deepEqual(await rowsOf(main(page)), list);
  assert.equal(await subtitleOf(page), subtitle);
  const edited = await books(page);
  assert.deepEqual(edited.articles[0], { ...cab, pa: 4.5 });
  assert.equal(edited.mvts.length, 2);

  await openView(page, 'Mouvements de stock');
  assert.deepEqual(await rowsOf(main(page)), [
    [dfr(today()), 'CAB-25 · Câble 2,5 mm²', 'Stock initial', '+12,5'],
    [dfr(today()), 'TUB · Tube', 'Stock initial', '+20'],
  ]);
  await reload(page);
  await openView(page, 'Articles et services');
  assert.deepEqual(await rowsOf(main(page)), list);
  assert.equal(await subtitleOf(page), subtitle);
  assert.deepEqual(faults(page), []);
});

test('the article dialog refuses a missing reference or designation and a number it cannot read; a used article stays, an unused one goes at once', async (t) => {
  const state = company((d) => {
    const cab = article({ stock: 3 });
    article({ ref: 'TUB', nom: 'Tube', stock: 2 });
    const quote = nouveauDoc('devis');
    quote.lignes.push({ ...LINE(6), art: cab.id, des: cab.nom });
  });
  const page = await openBooks(t, browser, { state, hash: 'articles' });
  const before = await stored(page);
  const ok = { Référence: 'VIS', Désignation: 'Vis', "Prix d'achat HT": '', 'Prix de vente HT': '', 'Stock initial': '', 'Stock minimum': '' };
  const cases = [
    [{ Référence: '' }, 'Référence et désignation obligatoires.'],
    [{ Désignation: '' }, 'Référence et désignation obligatoires.'],
    [{ "Prix d'achat HT": '12,5 DH' }, SAISIE],
    [{ 'Prix de vente HT': '1.234,5' }, SAISIE],
    [{ 'Stock initial': '12a' }, SAISIE],
    [{ 'Stock minimum': '2,5,1' }, SAISIE],
  ];
  const dlg = await newArticle(page, ok);
  for (const [wrong, message] of cases) {
    for (const [label, text] of Object.entries({ ...ok, ...wrong })) await typeIn(field(dlg, label), text);
    assert.equal(await refusal(page, dlg, 'Enregistrer'), message, JSON.stringify(wrong));
    assert.equal(await dlg.isVisible(), true);
    const [label, text] = Object.entries(wrong)[0];
    assert.equal(await field(dlg, label).inputValue(), text);
    if (message === SAISIE) assert.equal(await field(dlg, label).getAttribute('aria-invalid'), 'true', label);
    assert.equal(await stored(page), before);
  }
  await button(dlg, 'Annuler').click();

  await main(page).getByRole('row').filter({ hasText: 'CAB' }).click();
  const used = dialog(page, 'CAB · Câble');
  assert.equal(await refusal(page, used, 'Supprimer'), 'Article utilisé dans des documents : il ne peut pas être supprimé.');
  assert.equal(await used.isVisible(), true);
  assert.equal(await stored(page), before);
  await button(used, 'Annuler').click();

  await main(page).getByRole('row').filter({ hasText: 'TUB' }).click();
  await button(dialog(page, 'TUB · Tube'), 'Supprimer').click();
  await eventually(async () => assert.equal(await page.locator('.ov').count(), 0));
  const { articles, mvts } = await books(page);
  assert.deepEqual(articles.map((a) => a.ref), ['CAB']);
  assert.equal(mvts.length, 2, 'its movements stay');
  assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), ['CAB']);
  await openView(page, 'Mouvements de stock');
  assert.deepEqual((await rowsOf(main(page))).map((r) => r[1]), ['CAB · Câble', '?']);
  assert.deepEqual(faults(page), []);
});

// --- Stock movements ----------------------------------------------------------------------------

test('a manual exit can leave a negative stock, shown in red; an entry adds; services are not offered', async (t) => {
  const state = company(() => {
    article({ stock: 1 });
    article({ ref: 'POSE', nom: 'Pose', type: 'Service' });
    article({ ref: 'TUB', nom: 'Tube', stock: 3 });
  });
  const page = await openBooks(t, browser, { state, hash: 'mouvements' });
  assert.equal(await subtitleOf(page), 'Entrées, sorties et ajustements');
  const open = async () => {
    await button(main(page), 'Entrée ou sortie manuelle').click();
    return dialog(page, 'Mouvement manuel');
  };
  let dlg = await open();
  const articleField = listBox(dlg, 'Article');
  assert.deepEqual(await articleField.locator('option').allTextContents(), ['CAB · Câble', 'TUB · Tube']);
  assert.equal(await articleField.locator('option:checked').textContent(), 'CAB · Câble');
  assert.equal(await listBox(dlg, 'Sens').locator('option:checked').textContent(), 'Sortie');
  assert.deepEqual([await field(dlg, 'Quantité').inputValue(), await field(dlg, 'Date').inputValue(), await field(dlg, 'Motif').inputValue()],
    ['1', today(), 'Consommation interne']);
  const before = await stored(page);
  await typeIn(field(dlg, 'Quantité'), '2,5 kg');
  assert.equal(await refusal(page, dlg, 'Enregistrer'), SAISIE);
  assert.equal(await dlg.isVisible(), true);
  assert.equal(await stored(page), before);
  await typeIn(field(dlg, 'Quantité'), '2,5');
  await typeIn(field(dlg, 'Motif'), 'Casse chantier');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  dlg = await open();
  await articleField.selectOption({ label: 'TUB · Tube' });
  await listBox(dlg, 'Sens').selectOption({ label: 'Entrée' });
  await typeIn(field(dlg, 'Quantité'), '4');
  await field(dlg, 'Date').fill(`${YEAR}-02-01`);
  await typeIn(field(dlg, 'Motif'), 'Retour chantier');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);

  const rows = [
    [dfr(today()), 'CAB · Câble', 'Stock initial', '+1'],
    [dfr(today()), 'TUB · Tube', 'Stock initial', '+3'],
    [dfr(today()), 'CAB · Câble', 'Casse chantier', '-2,5'],
    [`01/02/${YEAR}`, 'TUB · Tube', 'Retour chantier', '+4'],
  ];
  if (today() < `${YEAR}-02-01`) rows.push(rows.shift(), rows.shift(), rows.shift());
  assert.deepEqual(await rowsOf(main(page)), rows);
  const quantity = (motif) => main(page).getByRole('row').filter({ hasText: motif }).locator('td').last().locator('span');
  assert.equal(await colourOf(quantity('Casse chantier')), await themeColour(page, '--red'));
  assert.equal(await colourOf(quantity('Retour chantier')), await themeColour(page, '--acc-text'));
  const { articles, mvts } = await books(page);
  assert.deepEqual(articles.map((a) => [a.ref, a.stock, a.pa]), [['CAB', -1.5, 4], ['POSE', 0, 4], ['TUB', 7, 4]]);
  assert.deepEqual(mvts.slice(2).map((m) => [m.q, m.motif, m.date, m.src]),
    [[-2.5, 'Casse chantier', today(), ''], [4, 'Retour chantier', `${YEAR}-02-01`, '']]);
  assert.deepEqual((await books(page)).ecr, [], 'stock stays off the books');

  await openView(page, 'Articles et services');
  const cab = main(page).getByRole('row').filter({ hasText: 'CAB' }).locator('td').last();
  assert.equal(await cab.textContent(), '-1,5 u');
  assert.equal(await colourOf(cab.locator('span')), await themeColour(page, '--red'));
  await reload(page);
  await openView(page, 'Mouvements de stock');
  assert.deepEqual(await rowsOf(main(page)), rows);

  // With services alone, there is nothing to move.
  const services = await openBooks(t, browser, { state: company(() => article({ ref: 'POSE', nom: 'Pose', type: 'Service' })), hash: 'mouvements' });
  await button(main(services), 'Entrée ou sortie manuelle').click();
  const none = dialog(services, 'Mouvement manuel');
  assert.equal(await none.locator('select[name=art] option').count(), 0);
  assert.equal(await refusal(services, none, 'Enregistrer'), 'Choisissez un article.');
  assert.equal((await books(services)).mvts.length, 0);
  assert.deepEqual(faults(page), []);
  assert.deepEqual(faults(services), []);
});

test('the movement list shows the 300 most recent movements, its export every one', async (t) => {
  const n = 305;
  const state = company(() => {
    const cab = article({});
    for (let i = 0; i < n; i++) ajouterMouvement(cab.id, i % 2 ? -1 : 2, `Mouvement ${i}`, addDays(`${YEAR}-01-01`, i));
  });
  const page = await openBooks(t, browser, { state, hash: 'mouvements' });
  const rows = await rowsOf(main(page));
  assert.equal(rows.length, 300);
  assert.deepEqual(rows[0], [dfr(addDays(`${YEAR}-01-01`, n - 1)), 'CAB · Câble', `Mouvement ${n - 1}`, '+2']);
  assert.deepEqual(rows.at(-1), [dfr(addDays(`${YEAR}-01-01`, 5)), 'CAB · Câble', 'Mouvement 5', '-1']);

  const { name, file } = await exportCsv(page);
  assert.equal(name, 'Mouvements de stock.csv');
  const lines = file.slice(1).split('\r\n');
  assert.equal(lines.length, n + 1);
  assert.deepEqual([lines[0], lines[1], lines.at(-1)], [
    'Date;Article;Quantité;Motif',
    `${addDays(`${YEAR}-01-01`, n - 1)};Câble;2;Mouvement ${n - 1}`,
    `${YEAR}-01-01;Câble;2;Mouvement 0`,
  ]);
  assert.deepEqual(faults(page), []);
});

// --- Inventory ----------------------------------------------------------------------------------

// Two goods and a service in the first company, one article in a second company.
function twoCompanies() {
  let ids;
  const state = company(() => {
    const cab = article({ stock: 10, pa: 4 });
    const tub = article({ ref: 'TUB', nom: 'Tube', stock: 5, pa: 2 });
    article({ ref: 'POSE', nom: 'Pose', type: 'Service', pa: 100 });
    const first = S.cur;
    S.cur = societeVide('Atlas Négoce');
    const vis = article({ ref: 'VIS', nom: 'Vis', stock: 100, pa: 0.5 });
    S.cur = first;
    ids = { cab: cab.id, tub: tub.id, vis: vis.id };
  });
  return { state, ids };
}

const count = (page, name) => page.getByLabel(`Quantité comptée ${name}`, { exact: true });
const prefs = async (page) => (await storedState(page)).prefs;

test('counts typed one after the other show their difference and its value, stay through a reload and a change of company, and validation sets the stock', async (t) => {
  const { state, ids } = twoCompanies();
  const page = await openBooks(t, browser, { state, hash: 'inventaire' });
  assert.equal(await subtitleOf(page), 'Saisissez les quantités comptées, puis validez pour ajuster le stock.');
  assert.deepEqual(await headers(main(page)), ['Article', 'Stock théorique', 'Compté', 'Écart', 'Valeur (PA)']);
  const table = async () => [await rowsOf(main(page)), await footOf(main(page))];
  assert.deepEqual(await table(), [
    [['CAB · Câble', '10', '', '', '40,00'], ['TUB · Tube', '5', '', '', '10,00']],
    [['Total', '', '', 'Écart valorisé : 0,00', '50,00']],
  ]);

  // One count differs from the stock, the other is equal; Tab goes from one count to the next.
  await count(page, 'Câble').click();
  await page.keyboard.type('7,5');
  await page.keyboard.press('Tab');
  await eventually(async () => assert.equal(await count(page, 'Tube').evaluate((el) => el === document.activeElement), true));
  await page.keyboard.type('5');
  // Straight from the last count to the button: the click is not lost.
  await button(main(page), "Valider l'inventaire").click();
  const confirm = dialog(page, 'Confirmation');
  assert.equal(await confirm.locator('p').textContent(), '1 article(s) seront ajustés. Continuer ?');
  await button(confirm, 'Annuler').click();

  const counted = [
    [['CAB · Câble', '10', '', '-2,5', '40,00'], ['TUB · Tube', '5', '', '0', '10,00']],
    [['Total', '', '', 'Écart valorisé : -10,00', '50,00']],
  ];
  const typed = async () => [await count(page, 'Câble').inputValue(), await count(page, 'Tube').inputValue()];
  await eventually(async () => assert.deepEqual(await table(), counted));
  assert.deepEqual((await prefs(page)).inv, { [ids.cab]: '7,5', [ids.tub]: '5' });
  assert.deepEqual((await books(page)).articles.map((a) => a.stock), [10, 5, 0], 'nothing moves before validation');

  await reload(page);
  assert.deepEqual(await table(), counted);
  assert.deepEqual(await typed(), ['7,5', '5']);

  // The counts belong to the application: the other company keeps its own, and they all stay.
  await switcher(page).selectOption({ label: 'Atlas Négoce' });
  await eventually(async () => assert.deepEqual((await rowsOf(main(page))).map((r) => r[0]), ['VIS · Vis']));
  await count(page, 'Vis').click();
  await page.keyboard.type('90');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.equal((await prefs(page)).inv[ids.vis], '90'));
  await switcher(page).selectOption({ label: 'Ma société' });
  await eventually(async () => assert.deepEqual(await typed(), ['7,5', '5']));
  assert.deepEqual(await table(), counted);

  await button(main(page), "Valider l'inventaire").click();
  await button(confirm, "Valider l'inventaire").click();
  await eventually(async () => assert.equal(await toastText(page), 'Inventaire validé.'));
  assert.deepEqual(await table(), [
    [['CAB · Câble', '7,5', '', '', '30,00'], ['TUB · Tube', '5', '', '', '10,00']],
    [['Total', '', '', 'Écart valorisé : 0,00', '40,00']],
  ]);
  assert.deepEqual(await typed(), ['', '']);
  const after = await storedState(page);
  assert.deepEqual(after.prefs.inv, {}, 'every count is cleared');
  const { articles, mvts, ecr } = companyOf(after);
  assert.deepEqual(articles.map((a) => [a.ref, a.stock, a.pa]), [['CAB', 7.5, 4], ['TUB', 5, 2], ['POSE', 0, 100]]);
  assert.deepEqual(mvts.slice(2).map((m) => [m.art, m.q, m.motif, m.date, m.src]), [[ids.cab, -2.5, "Ajustement d'inventaire", today(), '']]);
  assert.deepEqual(ecr, []);
  await openView(page, 'Mouvements de stock');
  assert.deepEqual((await rowsOf(main(page)))[2], [dfr(today()), 'CAB · Câble', "Ajustement d'inventaire", '-2,5']);

  await reload(page);
  await switcher(page).selectOption({ label: 'Atlas Négoce' });
  await openView(page, 'Inventaire');
  assert.equal(await count(page, 'Vis').inputValue(), '');
  assert.deepEqual(faults(page), []);
});

test('a count that cannot be read is refused and not kept; counts that change nothing are refused at validation', async (t) => {
  const { state, ids } = twoCompanies();
  const page = await openBooks(t, browser, { state, hash: 'inventaire' });
  const validate = async () => {
    await clearToast(page);
    await button(main(page), "Valider l'inventaire").click();
    return toastText(page);
  };
  assert.equal(await validate(), 'Aucun écart saisi.');

  for (const text of ['7 pièces', '7,5 m', '1.234,5']) {
    await clearToast(page);
    await typeIn(count(page, 'Câble'), text);
    await page.keyboard.press('Enter');
    assert.equal(await toastText(page), SAISIE, text);
    assert.equal((await prefs(page)).inv, undefined, text);
  }
  // Counts equal to the stock, however they are written.
  await typeIn(count(page, 'Câble'), '10,00');
  await page.keyboard.press('Enter');
  await typeIn(count(page, 'Tube'), '5');
  await page.keyboard.press('Enter');
  await eventually(async () => assert.deepEqual((await prefs(page)).inv, { [ids.cab]: '10,00', [ids.tub]: '5' }));
  assert.equal(await validate(), 'Aucun écart saisi.');
  assert.equal(await dialog(page, 'Confirmation').count(), 0);
  assert.deepEqual((await books(page)).mvts.length, 2);
  assert.deepEqual(faults(page, [SAISIE, 'Aucun écart saisi.']), []);
});

test('a count with four decimals moves the stock to the thousandth, by the very difference its movement records', async (t) => {
  const { state } = twoCompanies();
  const page = await openBooks(t, browser, { state, hash: 'inventaire' });
  await typeIn(count(page, 'Câble'), '7,5555');
  await page.keyboard.press('Enter');
  await button(main(page), "Valider l'inventaire").click();
  await button(dialog(page, 'Confirmation'), "Valider l'inventaire").click();
  await eventually(async () => assert.equal(await toastText(page), 'Inventaire validé.'));
  const { articles, mvts } = await books(page);
  const moved = mvts.filter((m) => m.art === articles[0].id).reduce((s, m) => s + m.q, 0);
  assert.equal(articles[0].stock, Math.round(moved * 1000) / 1000, 'the stock is the sum of its movements');
  assert.equal(articles[0].stock, 7.556, 'to the thousandth');
  assert.deepEqual(faults(page), []);
});

// --- Phones -------------------------------------------------------------------------------------

test('on a phone the lists stack each cell beside its column label, and nothing is wider than the window', async (t) => {
  const page = await openBooks(t, browser, { state: clientWithDocuments(), hash: 'clients', viewport: { width: 375, height: 800 } });
  const labelled = (root) => root.locator('tbody tr').first().evaluate((tr) => [...tr.cells]
    .filter((td) => td.textContent).map((td) => [getComputedStyle(td, '::before').content, td.textContent]));
  const fits = () => page.evaluate(() => document.documentElement.scrollWidth <= innerWidth
    && [...document.querySelectorAll('#main td, #main th, #main button')].every((el) => el.getBoundingClientRect().right <= innerWidth + 0.5));
  assert.deepEqual(await labelled(main(page)), [
    ['"Code"', 'C001'], ['"Nom"', 'Atlas Conseil'], ['"Ville"', 'Casablanca'], ['"ICE"', '001525278000083'],
    [`"CA ${YEAR} HT"`, '750,00'], ['"Reste à encaisser"', '700,00'],
  ]);
  assert.equal(await fits(), true, 'clients');

  await page.getByRole('button', { name: 'Ouvrir le menu' }).click();
  await openView(page, 'Articles et services');
  await button(main(page), 'Nouvel article').click();
  const dlg = dialog(page, 'Nouvel article');
  for (const [label, text] of [['Référence', 'CAB-25'], ['Désignation', 'Câble rigide 2,5 mm² pour installations intérieures'], ['Stock initial', '12,5']]) {
    await typeIn(field(dlg, label), text);
  }
  assert.equal(await dlg.evaluate((box) => box.getBoundingClientRect().right <= innerWidth), true, 'the dialog fits');
  await button(dlg, 'Enregistrer').click();
  await closed(dlg);
  assert.deepEqual((await labelled(main(page))).map(([l]) => l),
    ['"Référence"', '"Désignation"', '"Type"', '"Prix achat HT"', '"Prix vente HT"', '"TVA"', '"Stock"']);
  assert.equal(await fits(), true, 'articles');
  assert.deepEqual(faults(page), []);
});
