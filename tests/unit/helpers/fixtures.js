// Fixture companies and the golden texts of the reports computed from them.

import { readFileSync } from 'node:fs';
import assert from 'node:assert/strict';
import { D, SOC } from '../../../page/frame/state.js';
import { startEmpty } from './memory-storage.js';

const dossier = new URL('../../fixtures/', import.meta.url);

// A new company that then takes the fixture's company fields and dataset keys.
export function chargerSociete(nom) {
  startEmpty();
  const { societe, donnees } = JSON.parse(readFileSync(new URL(`${nom}/company.json`, dossier), 'utf8'));
  Object.assign(SOC(), societe);
  Object.assign(D(), donnees);
}

// JSON with one line per record whose fields are all plain values, so that a golden diff
// points at the line that changed.
function texte(v, marge = '') {
  const feuille = (x) => x === null || typeof x !== 'object';
  if (feuille(v) || Object.values(v).every(feuille)) return JSON.stringify(v);
  const m = marge + '  ';
  const parts = Array.isArray(v)
    ? v.map((x) => m + texte(x, m))
    : Object.entries(v).map(([k, x]) => `${m}${JSON.stringify(k)}: ${texte(x, m)}`);
  const [ouvre, ferme] = Array.isArray(v) ? '[]' : '{}';
  return `${ouvre}\n${parts.join(',\n')}\n${marge}${ferme}`;
}

export function assertGolden(nom, fichier, valeur) {
  const attendu = readFileSync(new URL(`${nom}/${fichier}`, dossier), 'utf8');
  assert.equal(texte(valeur) + '\n', attendu);
}
