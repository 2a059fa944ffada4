// Two tabs on the same stored company race the last step of the same or of different actions,
// clicked in both at once: the tab that writes says its change is stored, the other refuses it,
// and the storage holds that change once. The other tab then takes over and the race is run again
// the other way round, the storage checked after each round.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { open, KEY, storedState, toastText, clearToast, dialog, eventually, sharedBrowser } from './harness.js';
import { openView, keyDate, typeIn, main } from './steps.js';
import { YEAR, CLIENT, company, post, companyOf, faults, button } from './books-helpers.js';
import { fmt, dfr } from '../../page/frame/values.js';
import { S } from '../../page/frame/state.js';
import { nouveauDoc, valider } from '../../page/sales/lifecycle.js';
import { enregistrerSal } from '../../page/payroll/payslips.js';

const browser = sharedBrowser();

const AUTRE_ONGLET = 'Varnok Compta est ouvert dans un autre onglet.';
const REFUS = `${AUTRE_ONGLET} Rien n'est enregistré dans celui-ci.`;
const ROUNDS = 3;
const heading = (page) => main(page).locator('h1').textContent();
const banner = (page) => page.locator('#banner [role=alert]');
// The entries a round added to the books.
const newEntries = (before, after) => {
  const avant = new Set(companyOf(before).ecr.map((e) => e.id));
  return companyOf(after).ecr.filter((e) => !avant.has(e.id));
};

// --- Invoices: three validated, FA-{YEAR}-0001 to 0003, and three drafts; round r validates draft r or pays invoice r.

const line = (pu) => [{ art: '', des: 'Conseil', q: 1, pu, rem: 0, tva: 20, cpt: '' }];
const INVOICES = company((d) => {
  d.tiers.push({ ...CLIENT });
  for (const [date, pu, draft] of [['02-11', 1000], ['02-12', 1000], ['02-13', 1000], ['04-01', 100, 1], ['04-02', 200, 1], ['04-03', 300, 1]]) {
    const doc = nouveauDoc('facture');
    Object.assign(doc, { tiers: CLIENT.id, date: `${YEAR}-${date}`, ech: `${YEAR}-06-30`, lignes: line(pu) });
    if (!draft) valider(doc);
  }
});
const DRAFTS = companyOf(JSON.parse(INVOICES)).docs.filter((d) => d.etat === 'Brouillon');
const UNPAID = companyOf(JSON.parse(INVOICES)).docs.filter((d) => d.etat === 'Validé');
const invoiceNum = (n) => `FA-${YEAR}-${String(n).padStart(4, '0')}`;

// The drafts made at once share their number: the row is told by its date.
async function openInvoice(page, { num, date }) {
  await openView(page, 'Factures');
  await main(page).getByRole('row').filter({ hasText: num }).filter({ hasText: dfr(date) }).click();
  await eventually(async () => assert.equal(await heading(page), `Facture ${num}`));
}

// An action: how a tab reaches its last step in round r, the button of that step, the message
// of its success, and what the storage shows once it is done, against what it held before.

// The draft of the round takes the next number of the year, with its one entry.
const validation = {
  reach: (page, r) => openInvoice(page, DRAFTS[r - 1]),
  last: (page) => button(main(page), 'Valider'),
  toast: (before) => `Facture validé(e) : ${invoiceNum(companyOf(before).seq[`facture${YEAR}`] + 1)}`,
  stored(before, after, r) {
    const n = companyOf(before).seq[`facture${YEAR}`] + 1;
    const doc = companyOf(after).docs.find((d) => d.id === DRAFTS[r - 1].id);
    assert.deepEqual([doc.num, doc.etat, companyOf(after).seq[`facture${YEAR}`]], [invoiceNum(n), 'Validé', n]);
    assert.deepEqual(newEntries(before, after).map((e) => [e.j, e.piece]), [['VT', invoiceNum(n)]]);
  },
};

// The invoice of the round, 1 200,00 TTC, is paid in full, with its one entry.
const paymentDialog = (page, r) => dialog(page, `Encaisser ${UNPAID[r - 1].num}`);
const payment = {
  async reach(page, r) {
    await openInvoice(page, UNPAID[r - 1]);
    await button(main(page), 'Encaisser').click();
    await keyDate(paymentDialog(page, r).getByLabel('Date', { exact: true }), `${YEAR}-05-0${r}`);
  },
  last: (page, r) => button(paymentDialog(page, r), 'Enregistrer'),
  toast: () => 'Règlement enregistré et comptabilisé.',
  stored(before, after, r) {
    const paie = companyOf(after).docs.find((d) => d.id === UNPAID[r - 1].id).paie ?? [];
    assert.deepEqual(paie.map((p) => [p.date, p.m]), [[`${YEAR}-05-0${r}`, 1200]]);
    assert.deepEqual(newEntries(before, after).map((e) => e.src), [`pay:${paie[0].id}`]);
  },
};

// --- Payroll: one employee and June shown; each tab types a month's bonus of its own.

const MOIS = `${YEAR}-06`;
const PAYROLL = company(() => {
  enregistrerSal(null, {
    mat: 'M001', nom: 'Amina Alaoui', contrat: 'CDI', embauche: '2020-09-01', salaire: 9000, situation: 'Célibataire', enfants: 0,
    chargesIR: '0', transport: 0, prime: 0, statut: 'Actif',
  });
  S.prefs.mP = MOIS;
});
const bonus = (r, tab) => 100 * r + tab + 1;
const monthDialog = (page) => dialog(page, `Variables du mois ${MOIS}`);
const payroll = {
  async reach(page, r, tab) {
    await button(main(page), r === 1 ? 'Préparer la paie du mois' : 'Recalculer le mois').click();
    await typeIn(monthDialog(page).getByLabel('Prime du mois, Amina Alaoui', { exact: true }), String(bonus(r, tab)));
  },
  last: (page) => button(monthDialog(page), 'Calculer les bulletins'),
  toast: () => 'Bulletins calculés.',
  stored(before, after, r, tab) {
    const month = companyOf(after).bull.filter((b) => b.mois === MOIS);
    assert.deepEqual(month.map((b) => [b.sid, b.prime]), [[companyOf(after).sal[0].id, bonus(r, tab)]]);
    assert.deepEqual(newEntries(before, after), []);
  },
};

// --- Closing: books open from 2023, with a result of 1 000,00 in 2023, 2 000,00 in 2024 and
// 3 000,00 in 2025; round r closes year 2022 + r, all of them ended.

const CLOSING = company((d, soc) => {
  soc.exercice = 2023;
  post('AN', '2023-01-01', 'À-nouveaux 2023', 'AN-2023', [{ c: '5141', d: 10000 }, { c: '1111', cr: 10000 }], 'an:2023');
  for (const r of [1, 2, 3]) post('OD', `${2022 + r}-06-30`, 'Ventes', '', [{ c: '5141', d: 1000 * r }, { c: '7124', cr: 1000 * r }]);
});
const closing = {
  reach: (page, r) => button(main(page), `Clôturer l'exercice ${2022 + r}`).click(),
  last: (page) => button(dialog(page, 'Confirmation'), 'Clôturer'),
  toast: (before, r) => `Exercice ${2022 + r} clôturé. Résultat ${fmt(1000 * r)} DH reporté en 1181.`,
  stored(before, after, r) {
    const y = 2022 + r;
    const soc = after.companies.find((c) => c.id === after.cur);
    assert.deepEqual([soc.cloture, soc.exercice], [`${y}-12-31`, y + 1]);
    assert.deepEqual(newEntries(before, after).map((e) => e.src), [`clot:${y}`, `an:${y + 1}`]);
  },
};

// --- The race ----------------------------------------------------------------------------------

// Each pair: the company, the view both tabs open on, and what each tab does.
const PAIRS = [
  ['validate + validate', INVOICES, 'factures', [validation, validation]],
  ['validate + payment', INVOICES, 'factures', [validation, payment]],
  ['payroll + payroll', PAYROLL, 'bulletins', [payroll, payroll]],
  ['closing + closing', CLOSING, 'cloture', [closing, closing]],
];

// `tab` writes, and the other tab says so.
async function writes(tab, other) {
  await eventually(async () => {
    assert.equal(await banner(tab).count(), 0);
    assert.equal(await banner(other).filter({ hasText: AUTRE_ONGLET }).count(), 1);
  });
}

// Two tabs of one browser on the company, opened one after the other: the second one writes.
async function twoTabs(t, state, hash) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
  t.after(() => context.close());
  const tabs = [await open(browser, { context, hash, etat: state }), await open(browser, { context, hash })];
  await writes(tabs[1], tabs[0]);
  return tabs;
}

for (const [name, state, hash, actions] of PAIRS) {
  test(`two tabs racing ${name}: one says stored, the other refuses, and the storage holds that change once`, async (t) => {
    const tabs = await twoTabs(t, state, hash);
    for (let r = 1; r <= ROUNDS; r++) {
      // The tab opened last writes the first round, the other one takes over for the next.
      const w = r % 2;
      // The user goes to each tab in turn: in this browser a tab left behind draws about one
      // frame a second, and every step there waits for its frames.
      for (const [i, tab] of tabs.entries()) {
        await tab.bringToFront();
        await actions[i].reach(tab, r, i);
      }
      const before = await storedState(tabs[0]);
      const buttons = tabs.map((tab, i) => actions[i].last(tab, r));
      await Promise.all(tabs.map(clearToast));
      await Promise.all(buttons.map((b) => b.click()));
      assert.equal(await toastText(tabs[w]), actions[w].toast(before, r), `round ${r}`);
      assert.equal(await toastText(tabs[1 - w]), REFUS, `round ${r}`);
      actions[w].stored(before, await storedState(tabs[0]), r, w);
      if (r < ROUNDS) {
        // A refusal leaves its dialog open with what was typed: it is closed to reach the banner.
        await tabs[1 - w].bringToFront();
        for (const dlg of await tabs[1 - w].getByRole('dialog').all()) await button(dlg, 'Annuler').click();
        await button(tabs[1 - w], 'Travailler dans cet onglet').click();
        await writes(tabs[1 - w], tabs[w]);
      }
    }
    for (const tab of tabs) assert.deepEqual(faults(tab, [REFUS]), []);
  });
}

// Two tabs opened at the same moment each hear of the other's claim, and the earlier claim may
// reach the later tab after its own: the tab whose claim the storage holds still writes.
test('a tab that hears of an earlier claim after its own goes on writing', async (t) => {
  const tabs = await twoTabs(t, INVOICES, 'factures');
  await tabs[1].evaluate((cle) => dispatchEvent(new StorageEvent('storage', { key: cle, newValue: 'onglet-ouvert-avant 1', storageArea: localStorage })), `${KEY}.onglet`);
  assert.equal(await banner(tabs[1]).count(), 0);
  await validation.reach(tabs[1], 1);
  const before = await storedState(tabs[1]);
  await validation.last(tabs[1]).click();
  assert.equal(await toastText(tabs[1]), validation.toast(before));
  validation.stored(before, await storedState(tabs[1]), 1);
  assert.deepEqual(faults(tabs[1]), []);
});
