// An empty company of 2026, the fiscal year of the cases unless they say otherwise.

import { D, SOC, save } from '../../../page/frame/state.js';
import { startEmpty } from './memory-storage.js';
import { suivreLivres } from './books.js';

// The company, saved, on a first start. `donnees` gives records to add to its lists by the
// list's name (`immos`, `articles`...); any other option is a field of the company record
// (`exercice`, `regime`, `delai`). Gives the watch over its books from then on.
export function societe2026({ donnees = {}, ...champs } = {}) {
  startEmpty();
  Object.assign(SOC(), { exercice: 2026, ...champs });
  for (const [liste, records] of Object.entries(donnees)) D()[liste].push(...structuredClone(records));
  save();
  return suivreLivres();
}
