import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { csv, readF, tag } from '../../../page/frame/toolkit.js';
import { fmt } from '../../../page/frame/values.js';
// The views that register the colours of the states they show.
import '../../../page/sales/document-lists-view.js';
import '../../../page/sales/crm-view.js';
import '../../../page/payroll/leave-view.js';
import '../../../page/assets/expenses-view.js';
import '../../../page/overview/closing-view.js';

const MONTANT = 'Montant invalide. Utilisez deux décimales et des montants positifs.';

// The second line of the CSV of one row holding v in its only column.
const cell = (v, col = { l: 'V', k: 'v' }) => csv([{ v }], [col]).split('\r\n')[1];

describe('csv', () => {
  test('starts with the byte-order mark, then the labels, with ";" and CR LF and no final line end', () => {
    const cols = [{ l: 'Compte', k: 'c' }, { l: 'Intitulé', k: 'l' }, { l: 'Solde', k: 's', n: true }];
    const rows = [{ c: '3421', l: 'Clients', s: 12.5 }, { c: '4411', l: 'Fournisseurs', s: -1000 }];
    assert.equal(csv(rows, cols), '\uFEFFCompte;Intitulé;Solde\r\n3421;Clients;12,5\r\n4411;Fournisseurs;-1000');
    assert.equal(csv([], cols), '\uFEFFCompte;Intitulé;Solde');
  });

  test('writes numbers rounded to the centime, in their shortest form with a decimal comma', () => {
    const cases = [
      [12.5, '12,5'], [1000, '1000'], [0.1 + 0.2, '0,3'], [1.005, '1,01'], [-0, '0'], [-0.001, '0'],
      [1234567.891, '1234567,89'], [100.1, '100,1'], [-1234.5, '-1234,5'],
    ];
    for (const [v, expected] of cases) assert.equal(cell(v), expected, String(v));
  });

  test('writes texts as they are, quoting those that hold ";", a double quote or a line feed', () => {
    const cases = [
      [fmt(1234.5), '1 234,50'], ['12.5', '12.5'], ['Atlas, Casablanca', 'Atlas, Casablanca'],
      ['a;b', '"a;b"'], ['dit "oui"', '"dit ""oui"""'], ['ligne 1\nligne 2', '"ligne 1\nligne 2"'],
      [undefined, ''], [null, ''], ['', ''],
    ];
    for (const [v, expected] of cases) assert.equal(cell(v), expected, JSON.stringify(v));
  });

  test('writes a text a spreadsheet would run as a formula after an apostrophe; numbers and amounts stay numbers', () => {
    const cases = [
      ['=SOMME(A1:A9)', "'=SOMME(A1:A9)"], ['+33 cmd', "'+33 cmd"], ['-2+3', "'-2+3"], ['@SUM(1)', "'@SUM(1)"],
      ['\tcalc', "'\tcalc"], ['\r=1', '"\'\r=1"'], ['=HYPERLINK("x";"y")', '"\'=HYPERLINK(""x"";""y"")"'], ['-', "'-"],
      [fmt(-1234.5), '-1 234,50'], ['-5,00', '-5,00'], ['+3', '+3'], ['-12.5', '-12.5'], [-5, '-5'],
      ['Frais = 10', 'Frais = 10'], ['a-b', 'a-b'],
    ];
    for (const [v, expected] of cases) assert.equal(cell(v), expected, JSON.stringify(v));
  });

  test('exports x in place of f, f in place of the field, and never the screen markup', () => {
    const row = { v: 'champ' };
    const cases = [
      [{ k: 'v', f: () => 'texte', x: () => 42.5 }, '42,5'],
      [{ k: 'v', f: () => 'texte' }, 'texte'],
      [{ k: 'v', h: () => '<b>balise</b>' }, 'champ'],
      [{ k: 'v', x: () => undefined }, ''],
    ];
    for (const [col, expected] of cases) assert.equal(csv([row], [{ l: 'V', ...col }]).split('\r\n')[1], expected);
  });
});

describe('readF', () => {
  // A form root answering the toolkit's query for named fields, in page order.
  const form = (elements) => ({ querySelectorAll: (sel) => (sel === '[name]' ? elements : []) });

  // A number field is a text field marked data-num, as fld and champNombre make it.
  const nombre = (name, value) => ({ name, type: 'text', value, dataset: { num: '' }, setAttribute() {}, removeAttribute() {}, focus() {} });

  test('reads number fields as typed the French way, checkboxes as booleans and everything else trimmed', () => {
    const r = readF(form([
      nombre('vide', ''),
      nombre('qte', '1 234,5'),
      nombre('prix', '12,50'),
      nombre('point', '1234.5'),
      { name: 'oui', type: 'checkbox', value: 'on', checked: true },
      { name: 'non', type: 'checkbox', value: 'on', checked: false },
      { name: 'nom', type: 'text', value: '  Atlas  ' },
      { name: 'blanc', type: 'text', value: '   ' },
      { name: 'date', type: 'date', value: '2026-03-01' },
      { name: 'tva', type: 'select-one', value: ' 20 ' },
      { name: 'note', type: 'textarea', value: '\n Livrer le matin \n' },
    ]));
    assert.deepEqual(r, {
      vide: 0, qte: 1234.5, prix: 12.5, point: 1234.5, oui: true, non: false, nom: 'Atlas', blanc: '', date: '2026-03-01', tva: '20', note: 'Livrer le matin',
    });
  });

  test('refuses a number field that does not read as a whole, and marks it', () => {
    for (const typed of ['12,5 DH', '1.234,56', 'abc', '12a', '1,2,3', '--5']) {
      const field = { ...nombre('d', typed), marks: [] };
      field.setAttribute = (k, v) => field.marks.push([k, v]);
      assert.throws(() => readF(form([field])), { message: MONTANT }, typed);
      assert.deepEqual(field.marks, [['aria-invalid', 'true']], typed);
    }
  });

  test('a later field of the same name wins', () => {
    const r = readF(form([
      { name: 'c', type: 'text', value: '3421' },
      { name: 'c', type: 'text', value: '4411' },
    ]));
    assert.deepEqual(r, { c: '4411' });
  });
});

describe('tag', () => {
  // The colour is the pill's modifier class of the style sheet: none for green, r, a and g.
  const colour = (s) => /class="([^"]*)"/.exec(tag(s))[1];

  test('colours a state by its text as its subsystem registered it, green for any text none registered', () => {
    const groups = {
      tag: ['Payée', 'Validé', 'Accepté', 'Validée', 'Remboursée', 'Gagné', 'Terminé', 'Nouveau', 'payée'],
      'tag r': ['En retard', 'Refusé', 'Perdu'],
      'tag a': ['Partielle', 'À payer', 'Envoyé', 'Demandé', 'À faire'],
      'tag g': ['Brouillon'],
    };
    for (const [cls, texts] of Object.entries(groups)) {
      for (const s of texts) assert.equal(colour(s), cls, s);
    }
  });

  test('shows the text escaped, and nothing for an empty state', () => {
    const t = tag('<b>R&D</b>');
    assert.ok(t.includes('&lt;b&gt;R&amp;D&lt;/b&gt;'), t);
    assert.ok(!t.includes('<b>'));
    assert.equal(tag(''), '');
    assert.equal(tag(undefined), '');
  });
});
