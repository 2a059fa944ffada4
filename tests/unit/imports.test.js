// The page's modules as the bundler sees them: the frame knows no subsystem (the libraries the
// page bundles are no subsystem), and no chain of imports comes back to where it started.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { build } from 'esbuild';

const { metafile } = await build({
  entryPoints: ['page/main.js'], bundle: true, write: false, metafile: true, format: 'esm', logLevel: 'silent',
});
const imports = new Map(Object.entries(metafile.inputs).map(([m, { imports: i }]) => [m, i.map((x) => x.path)]));

test('the frame imports nothing from the subsystems', () => {
  const sortants = [...imports].filter(([m]) => m.startsWith('page/frame/'))
    .flatMap(([m, is]) => is.filter((i) => !i.startsWith('page/frame/') && !i.startsWith('node_modules/')).map((i) => `${m} → ${i}`));
  assert.deepEqual(sortants, []);
});

test('no module imports itself through a chain of others', () => {
  const cycles = [];
  const etat = new Map();
  const chemin = [];
  const visiter = (m) => {
    etat.set(m, 'en cours');
    chemin.push(m);
    for (const i of imports.get(m) ?? []) {
      if (etat.get(i) === 'en cours') cycles.push([...chemin.slice(chemin.indexOf(i)), i].join(' → '));
      else if (!etat.has(i)) visiter(i);
    }
    chemin.pop();
    etat.set(m, 'fait');
  };
  for (const m of imports.keys()) if (!etat.has(m)) visiter(m);
  assert.deepEqual(cycles, []);
});
