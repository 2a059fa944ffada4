// Exits 0 when node_modules holds the versions that package-lock.json pins
// (optional packages for other platforms aside), 1 otherwise.
import { readFileSync } from 'node:fs';

const lire = (f) => JSON.parse(readFileSync(f, 'utf8')).packages;
try {
  const voulu = lire('package-lock.json');
  const present = lire('node_modules/.package-lock.json');
  const manque = Object.entries(voulu).some(([k, p]) => k && !p.optional && present[k]?.version !== p.version);
  process.exit(manque ? 1 : 0);
} catch {
  process.exit(1);
}
