import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import {
  MOIS, MOISL, r2, r3, cents, dizaine, num, numSaisi, saisie, fmt, fmtQte, dh, pad, addDays, daysBetween, dfr, uid, esc, moisTexte,
} from '../../../page/frame/values.js';
import { montantValide } from '../../../page/accounting/posting.js';

// Each case is [input, expected]; array inputs are spread so that two-argument functions share the loop.
function cases(fn, table) {
  for (const [input, expected] of table) {
    const args = Array.isArray(input) ? input : [input];
    assert.equal(fn(...args), expected, `${fn.name}(${args.map((a) => JSON.stringify(a)).join(', ')})`);
  }
}

describe('amounts', () => {
  test('r2 rounds to the centime, halves toward positive infinity, even for doubles just below the half', () => {
    cases(r2, [
      [1.005, 1.01], [2.675, 2.68], [1.0049999999, 1], [1.125, 1.13], [-1.125, -1.12], [-1.005, -1],
      [0.125, 0.13], [-0.125, -0.12], [1234.5678, 1234.57], [19.99, 19.99], [0.1 + 0.2, 0.3],
    ]);
  });

  test('r2 reads a text only when the whole of it is a decimal number with a point', () => {
    cases(r2, [['', 0], ['1.5', 1.5], ['-2.675', -2.67], ['1,5', NaN], [' 1.5', NaN], ['12 DH', NaN], ['abc', NaN]]);
  });

  test('cents makes amounts that differ by binary noise equal', () => {
    assert.equal(cents(0.1 + 0.2), cents(0.3));
    assert.equal(cents(0.3), 30);
    cases(cents, [[1.005, 101], [-1.005, -100], [19.99, 1999], [1234.565, 123457]]);
  });

  test('num reads what users type, whatever space separates the thousands', () => {
    cases(num, [
      ['1 234,56', 1234.56], ['1\u00A0234,56', 1234.56], ['1\u202F234,56', 1234.56], ['1\u2009234,56', 1234.56],
      ['1\t234,56', 1234.56], ['\uFEFF1234,56', 1234.56], ['\n 12,5\r\n', 12.5],
      ['12,5 DH', 12.5], ['1.234,56', 1.234], ['1,2,3', 1.2], [',5', 0.5], ['5.', 5], ['-12,5', -12.5], ['+3', 3],
      ['1e3', 1000], ['2E-2', 0.02], ['1e', 1], ['12abc', 12], [42.5, 42.5],
    ]);
  });

  test('num gives 0 when no finite number can be read', () => {
    cases(num, [['abc', 0], ['', 0], [undefined, 0], [null, 0], ['Infinity', 0], ['-Infinity', 0], ['1e400', 0], ['-', 0], ['.', 0], [NaN, 0]]);
  });

  test('fmt groups thousands with an ordinary space and always shows two decimals', () => {
    cases(fmt, [
      [1234567.891, '1 234 567,89'], [1000, '1 000,00'], [999.999, '1 000,00'], [123456, '123 456,00'], [0.5, '0,50'],
      [1.005, '1,01'], [-5, '-5,00'], [-1234.5, '-1 234,50'], [0, '0,00'], [undefined, '0,00'], [null, '0,00'],
      [NaN, '0,00'], [-0.001, '0,00'],
    ]);
  });

  // The reference writes the double's own decimal value, rounded to the centime, in the same groups.
  const exact = (x) => {
    const [ent, dec] = Math.abs(x).toFixed(2).split('.');
    return (x < 0 ? '-' : '') + ent.replace(/\B(?=(\d{3})+(?!\d))/g, ' ') + ',' + dec;
  };

  test('fmt writes the last centime right for every amount the books accept, up to 2^53 − 1 centimes', () => {
    const bords = [2 ** 53 - 1, 2 ** 53 - 2, 9007199254740.99, 1e13 + 0.07, 36947375855922.71, 99999999999999.99, 1e15 - 1, 123456789012345.6];
    for (const c of bords) {
      const x = r2(c >= 1e15 ? c / 100 : c);
      if (montantValide(x)) assert.equal(fmt(x), exact(x), String(x));
      assert.equal(fmt(-x), exact(-x), String(-x));
    }
    // A sweep of amounts above 10^11 DH, where multiplying by 100 loses the last centime.
    let x = 1e11 + 0.01;
    let vus = 0;
    for (let i = 0; i < 20000; i++, x = r2(x * 1.00037 + 0.07)) {
      if (x * 100 > 2 ** 53 - 1) break;
      if (!montantValide(x)) continue;
      vus += 1;
      assert.equal(fmt(x), exact(x), String(x));
    }
    assert.ok(vus > 5000, `${vus} amounts checked`);
  });

  test('numSaisi takes a typed number only when it reads in full, the French way', () => {
    cases(numSaisi, [
      ['12,5', 12.5], ['1 234,56', 1234.56], ['1\u00A0234,56', 1234.56], ['1\u202F234,56', 1234.56], [' 7 ', 7],
      ['1234.56', 1234.56], [',5', 0.5], ['-3', -3], ['1e3', 1000], ['', 0], ['   ', 0], [undefined, 0],
    ]);
    for (const t of ['12,5 DH', '1.234,56', '1,2,3', '12a', 'abc', '-', '.', 'Infinity', '1e400', '--1']) {
      assert.ok(Number.isNaN(numSaisi(t)), t);
    }
  });

  test('saisie shows a number as a form field holds it: a decimal comma, blank for zero', () => {
    cases(saisie, [[12.5, '12,5'], [1234.56, '1234,56'], [100, '100'], [0, ''], [undefined, ''], [-0.5, '-0,5']]);
  });

  test('dh appends the currency to the fmt text', () => {
    cases(dh, [[0, '0,00 DH'], [1234.5, '1 234,50 DH'], [-3, '-3,00 DH']]);
  });

  test('dizaine rounds up to the next ten dirhams on whole centimes; nothing for 0 or less', () => {
    cases(dizaine, [
      [123456.78, 123460], [10, 10], [10.01, 20], [9.999, 10], [0.004, 0], [0.1 + 0.2, 10],
      [0, 0], [-0.01, 0], [-5000, 0], [99999999.99, 100000000], [1000000000000.01, 1000000000010],
    ]);
  });
});

describe('quantities', () => {
  test('r3 keeps the thousandths, halves toward positive infinity as for amounts', () => {
    cases(r3, [
      [1.235, 1.235], [10 - 1.235, 8.765], [1.2345, 1.235], [2.0005, 2.001], [-2.0005, -2], [0.1 + 0.2, 0.3], [7.5555, 7.556], [12, 12],
    ]);
  });

  test('fmtQte shows the decimals a quantity has, up to three, grouped as amounts are, or ungrouped for a CSV file', () => {
    cases(fmtQte, [
      [1.235, '1,235'], [2, '2'], [1250.5, '1 250,5'], [0.05, '0,05'], [12.3456, '12,346'], [0.9996, '1'], [1234567.891, '1 234 567,891'],
      [-1.235, '-1,235'], [-0.0004, '0'], [0, '0'], ['3', '3'], ['7,5', '7,5'], [undefined, '0'], [null, '0'], [NaN, '0'], ['abc', '0'],
      [[1250.5, ''], '1250,5'], [[-1234567.25, ''], '-1234567,25'],
    ]);
  });
});

describe('dates and months', () => {
  test('pad writes two digits at least', () => {
    cases(pad, [[5, '05'], [0, '00'], [12, '12'], [123, '123']]);
  });

  test('addDays crosses month ends, year ends and leap days', () => {
    cases(addDays, [
      [['2026-01-31', 1], '2026-02-01'], [['2026-03-01', -1], '2026-02-28'], [['2028-02-28', 1], '2028-02-29'],
      [['2028-02-29', 1], '2028-03-01'], [['2100-02-28', 1], '2100-03-01'], [['2026-12-31', 1], '2027-01-01'],
      [['2027-01-01', -1], '2026-12-31'], [['2026-03-10', -40], '2026-01-29'], [['2026-01-01', 365], '2027-01-01'],
      [['2026-01-15', 0], '2026-01-15'],
    ]);
  });

  test('daysBetween counts whole calendar days, negative when the later date comes first', () => {
    cases(daysBetween, [
      [['2026-03-28', '2026-03-30'], 2], [['2026-03-30', '2026-03-28'], -2], [['2026-01-01', '2027-01-01'], 365],
      [['2028-01-01', '2029-01-01'], 366], [['2026-05-05', '2026-05-05'], 0],
    ]);
  });

  // The device's zone is fixed when Node starts, so each zone needs a process of its own.
  // These zones move their clocks on the night of 29 March 2026 (Beirut and the Azores at midnight).
  test('day counts and day steps do not move with daylight saving, in any zone', () => {
    const values = fileURLToPath(new URL('../../../page/frame/values.js', import.meta.url));
    const script = `
      const { addDays, daysBetween } = await import(${JSON.stringify(values)});
      const offset = (d) => new Date(d + 'T12:00').getTimezoneOffset();
      console.log(JSON.stringify({
        shifts: offset('2026-03-28') !== offset('2026-03-30'),
        between: [daysBetween('2026-03-28', '2026-03-30'), daysBetween('2026-03-30', '2026-03-28'), daysBetween('2026-10-24', '2026-10-26')],
        steps: [addDays('2026-03-28', 1), addDays('2026-03-28', 2), addDays('2026-03-30', -1), addDays('2026-03-30', -2),
          addDays('2026-03-01', 60), addDays('2026-10-24', 1), addDays('2026-10-26', -1)],
      }));`;
    for (const zone of ['Europe/Paris', 'Asia/Beirut', 'Atlantic/Azores']) {
      const out = execFileSync(process.execPath, ['--input-type=module', '-e', script], { env: { ...process.env, TZ: zone }, encoding: 'utf8' });
      assert.deepEqual(JSON.parse(out), {
        shifts: true,
        between: [2, -2, 2],
        steps: ['2026-03-29', '2026-03-30', '2026-03-29', '2026-03-28', '2026-04-30', '2026-10-25', '2026-10-25'],
      }, zone);
    }
  });

  test('dfr shows dates and months day first, and nothing for an absent date', () => {
    cases(dfr, [['2026-07-08', '08/07/2026'], ['2026-07', '07/2026'], ['', ''], [undefined, ''], [null, '']]);
  });

  test('month names and month headings are French', () => {
    assert.deepEqual(MOIS, ['janv.', 'févr.', 'mars', 'avr.', 'mai', 'juin', 'juil.', 'août', 'sept.', 'oct.', 'nov.', 'déc.']);
    assert.deepEqual(MOISL, ['janvier', 'février', 'mars', 'avril', 'mai', 'juin', 'juillet', 'août', 'septembre', 'octobre', 'novembre', 'décembre']);
    cases(moisTexte, [['2026-01', 'janvier 2026'], ['2026-08', 'août 2026'], ['2026-12', 'décembre 2026'], ['2027-02-15', 'février 2027']]);
  });
});

describe('identifiers and escaping', () => {
  test('uid is the time in base 36 followed by a few random base-36 digits', () => {
    const before = Date.now();
    const id = uid();
    const after = Date.now();
    assert.match(id, /^[0-9a-z]{9,13}$/);
    const stamp = before.toString(36).length;
    const t = parseInt(id.slice(0, stamp), 36);
    assert.ok(t >= before && t <= after, `time part of ${id}`);
    assert.ok(id.length - stamp <= 5);
  });

  test('uid gives a new identifier at each call, even within one millisecond', () => {
    const ids = Array.from({ length: 300 }, uid);
    assert.equal(new Set(ids).size, ids.length);
    // Shorter identifiers only come from the rare random fractions with few base-36 digits.
    assert.ok(ids.filter((id) => id.length === 13).length > 250);
  });

  test('esc neutralises the five markup characters and nothing else', () => {
    cases(esc, [
      [`<a href="x">Tom & Jerry's</a>`, '&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;'],
      ['&amp;', '&amp;amp;'], ['Société « Atlas » — 5 %', 'Société « Atlas » — 5 %'],
      [undefined, ''], [null, ''], [0, '0'], [12.5, '12.5'],
    ]);
  });
});
