import { test } from 'node:test';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { enregistrerSal, calculerMois } from '../../../page/payroll/payslips.js';
import { bulletinHTML } from '../../../page/payroll/payslip-print.js';
import { startEmpty } from '../helpers/memory-storage.js';
import { ficheSalarie } from '../helpers/employees.js';

const FICHE = ficheSalarie({ mat: 'M001', nom: 'Brahim Bennani', cin: 'AB12', cnss: '555', poste: 'Magasinier', salaire: 5000 });

// The cells of each row of the payslip's table, and the texts of its header's framed block.
const rangs = (html) => [...html.matchAll(/<tr[^>]*>(.*?)<\/tr>/g)].slice(1)
  .map(([, tr]) => [...tr.matchAll(/<td[^>]*>(.*?)<\/td>/g)].map(([, td]) => td));
const encadre = (html) => [...html.slice(html.indexOf('<div class="to">'), html.indexOf('<table')).matchAll(/<(b|div)>([^<]*)<\/\1>/g)].map((m) => m[2]);

test('a plain month prints only the rows it has: no absence, overtime, seniority, bonus, allowance or advance; a nil tax shows no deduction', () => {
  startEmpty();
  const s = enregistrerSal(null, FICHE);
  const [b] = calculerMois('2026-06', { [s.id]: {} });
  assert.deepEqual(rangs(bulletinHTML(b)), [
    ['Salaire de base', '5 000,00', '', '5 000,00', ''],
    ['Salaire brut', '', '', '5 000,00', ''],
    ['CNSS prestations sociales', '5 000,00', '4,48 %', '', '224,00'],
    ['AMO', '5 000,00', '2,26 %', '', '113,00'],
    ['Frais professionnels (déduits de la base IR)', '5 000,00', '', '', '(1 750,00)'],
    ['Impôt sur le revenu', '2 913,00', '', '', ''],
  ]);
  // A salary of nothing still shows its base.
  enregistrerSal(s, { ...FICHE, salaire: 0 });
  assert.deepEqual(rangs(bulletinHTML(calculerMois('2026-07')[0]))[0], ['Salaire de base', '0,00', '', '', '']);
});

test('a payslip printed after the employee\'s record changed shows the record as it is now beside the figures of its month, escaped', () => {
  startEmpty();
  Object.assign(SOC(), { nom: 'Atlas & Fils', adresse: '', ville: 'Fès', cnss: '98', if_: '40' });
  const s = enregistrerSal(null, FICHE);
  const [b] = calculerMois('2026-06', { [s.id]: { hs50: 1.5 } });
  enregistrerSal(s, { ...FICHE, nom: 'Brahim <Bennani>', poste: 'Chef magasinier', situation: 'Marié(e)', enfants: 2, salaire: 9000 });
  const html = bulletinHTML(D().bull[0]);
  assert.deepEqual(encadre(html), [
    'Brahim &lt;Bennani&gt;', 'Matricule M001 · Chef magasinier', 'CIN AB12 · CNSS 555', 'Embauche — · Marié(e), 2 enfant(s)',
  ]);
  assert.match(html, /<div><b>Atlas &amp; Fils<\/b><\/div><div>Fès<\/div><div>CNSS employeur : 98 · IF 40<\/div>/);
  assert.deepEqual(rangs(html)[1], ['Heures supplémentaires (<span class="nw">1,5 h à +50 %</span>)', '', '', '58,90', '']);
  assert.equal(rangs(html)[0][3], '5 000,00', 'the figures of the month');
  assert.equal(b, D().bull[0]);
});
