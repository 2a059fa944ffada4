// The theme's colours as a reader meets them: every state tag legible against its pill, in the
// light and in the dark theme, measured by an accessibility checker run in the page.

import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { open, eventually, sharedBrowser } from './harness.js';
import { openView } from './steps.js';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const browser = sharedBrowser();

// The sample company's views that show the amber tags.
const VIEWS = ['Factures', 'Devis', 'Congés et absences', 'Clôture et IS'];
const AMBER = ['À faire', 'À payer', 'Demandé', 'Envoyé', 'Partielle'].sort();

// The tags of the view shown that fall short of the contrast text needs (WCAG AA), and the texts
// of the amber ones checked. The page's policy allows no script element: the checker is run as code.
async function contrast(page) {
  await page.evaluate((src) => { if (!window.axe) (0, eval)(src); }, axeSource);
  return page.evaluate(async () => {
    const r = await window.axe.run({ include: [['#main .tag']] }, { runOnly: ['color-contrast'] });
    const amber = [...document.querySelectorAll('#main .tag.a')].map((el) => el.textContent);
    return { faults: r.violations.flatMap((v) => v.nodes.map((n) => `${n.target} ${n.any.map((a) => a.message).join(' ')}`)), amber };
  });
}

for (const colorScheme of ['light', 'dark']) {
  test(`every state tag is legible in the ${colorScheme} theme, the amber ones included`, async (t) => {
    const page = await open(browser, { exemple: true, colorScheme, hash: 'tableau' });
    t.after(() => page.context().close());
    const seen = new Set();
    for (const view of VIEWS) {
      await openView(page, view);
      await eventually(async () => assert.ok(await page.locator('#main .tag.a').count() > 0, view));
      const { faults, amber } = await contrast(page);
      assert.deepEqual(faults, [], view);
      for (const s of amber) seen.add(s);
    }
    assert.deepEqual([...seen].sort(), AMBER);
    assert.deepEqual(page.problems, []);
  });
}
