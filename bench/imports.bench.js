// The import of 5 000 clients from a French spreadsheet's CSV export (byte-order mark, ";",
// CR LF, quoted cells), in headless Chromium through the view's own dialog: from the file chosen
// to its preview on screen (read, decoded, parsed, every line given its verdict, the table drawn),
// target 1 s; from "Importer" to the list of 5 000 clients shown again with the records saved,
// target 1 s (the save of 5 000 new records and the list's first rows, the others drawn just
// after). On an empty company and on the largest company. Medians of several runs, timed in the page.

import { launch, ouvrirAvec, median, storedState } from './browser.js';
import { grandeSociete } from './generate.js';
import { company } from '../tests/browser/books-helpers.js';
import { clientsTableur } from '../tests/unit/helpers/imports.js';

const RUNS = 3;
const N = 5000;
const fichier = { name: 'clients.csv', mimeType: 'text/csv', buffer: Buffer.from(clientsTableur(N), 'utf8') };

// Times, in the page, from the file's change to the preview's count on screen, and from the
// click on "Importer" to the toast that says what was imported.
async function une(browser, etat) {
  const page = await ouvrirAvec(browser, etat, 'clients');
  await page.getByRole('button', { name: 'Importer (CSV)', exact: true }).click();
  const dlg = page.getByRole('dialog', { name: 'Importer des clients' });
  await page.evaluate(() => {
    window.mesures = {};
    document.addEventListener('change', (ev) => { if (ev.target.type === 'file') window.mesures.choisi = performance.now(); }, { capture: true });
    new MutationObserver(() => {
      const m = window.mesures;
      if (!m.apercu && document.querySelector('.ov [data-apercu] [role=status]')) m.apercu = performance.now();
      if (!m.fin && m.clic && document.querySelector('#toast.on')?.textContent.includes('ajout(s)')) {
        requestAnimationFrame(() => setTimeout(() => { m.fin = performance.now(); }, 0));
      }
    }).observe(document.body, { childList: true, subtree: true, characterData: true, attributes: true });
  });
  await dlg.locator('input[type=file]').setInputFiles(fichier);
  await page.waitForFunction(() => window.mesures.apercu, null, { timeout: 60000 });
  await page.evaluate(() => {
    const b = [...document.querySelectorAll('.ov button')].find((x) => x.textContent === 'Importer');
    window.mesures.clic = performance.now();
    b.click();
  });
  await page.waitForFunction(() => window.mesures.fin, null, { timeout: 60000 });
  const m = await page.evaluate(() => window.mesures);
  const stocke = await storedState(page);
  if (stocke.data[stocke.cur].tiers.filter((t) => t.type === 'Client').length < N) throw new Error('clients not all stored');
  await page.context().close();
  return { apercu: m.apercu - m.choisi, enregistrement: m.fin - m.clic };
}

const browser = await launch();
try {
  for (const [nom, etat] of [['empty company', company()], ['largest company', grandeSociete()]]) {
    const xs = [];
    for (let i = 0; i < RUNS; i++) xs.push(await une(browser, etat));
    console.log(`import of ${N} clients, ${nom}: preview ${median(xs.map((x) => x.apercu)).toFixed(0)} ms (target 1000), `
      + `import and save ${median(xs.map((x) => x.enregistrement)).toFixed(0)} ms (target 1000)`);
  }
} finally {
  await browser.close();
}
