// The page's modules as the bundler sees them: the folders are floors and imports only run
// down them, the frame knows no subsystem (the libraries the page bundles are no subsystem), and
// no chain of imports comes back to where it started.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { build } from 'esbuild';

const { metafile } = await build({
  entryPoints: ['page/main.js'], bundle: true, write: false, metafile: true, format: 'esm', logLevel: 'silent',
});
const imports = new Map(Object.entries(metafile.inputs).map(([m, { imports: i }]) => [m, i.map((x) => x.path)]));

// A library bundled into the page, wherever its package is installed.
const bibliotheque = (m) => m.split('/').includes('node_modules');

// The floors, ground up; two folders may share one.
const ETAGES = [
  ['page/frame/'],
  ['page/accounting/'],
  ['page/stock/', 'page/treasury/'],
  ['page/sales/', 'page/payroll/', 'page/assets/'],
  ['page/tax/'],
  ['page/overview/'],
  ['page/'],
];
const dossier = (m) => m.slice(0, m.lastIndexOf('/') + 1);
const etage = (m) => ETAGES.findIndex((dossiers) => dossiers.includes(dossier(m)));

test('the frame imports nothing from the subsystems', () => {
  const sortants = [...imports].filter(([m]) => m.startsWith('page/frame/'))
    .flatMap(([m, is]) => is.filter((i) => !i.startsWith('page/frame/') && !bibliotheque(i)).map((i) => `${m} → ${i}`));
  assert.deepEqual(sortants, []);
});

test('every module sits on a floor, imports only its own floor and those below, and no two folders of a floor import each other both ways', () => {
  const modules = [...imports.keys()].filter((m) => !bibliotheque(m));
  assert.deepEqual(modules.filter((m) => etage(m) < 0), [], 'modules on no floor');
  const montantes = [];
  const voisines = new Map();
  for (const m of modules) {
    for (const i of imports.get(m).filter((x) => !bibliotheque(x) && dossier(x) !== dossier(m))) {
      if (etage(i) > etage(m)) montantes.push(`${m} → ${i}`);
      else if (etage(i) === etage(m)) {
        const sens = `${dossier(m)} → ${dossier(i)}`;
        voisines.set(sens, [...(voisines.get(sens) ?? []), `${m} → ${i}`]);
      }
    }
  }
  assert.deepEqual(montantes, [], 'imports of a higher floor');
  const allerRetour = [...voisines].filter(([sens]) => voisines.has(sens.split(' → ').reverse().join(' → ')));
  assert.deepEqual(allerRetour.flatMap(([, fichiers]) => fichiers), [], 'folders of one floor that import each other');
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
