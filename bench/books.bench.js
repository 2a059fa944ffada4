// The books' readers over the largest company, in Node, median of several runs.
// Target: balance over all lines within 10 ms.

import { mesurer } from './browser.js';
import { grandeSociete } from './generate.js';
import { D } from '../page/frame/state.js';
import { balance, soldeCompte, lignesEcr, resultat } from '../page/accounting/ledgers.js';

grandeSociete();
const RUNS = 21;
const temps = (f) => mesurer(f, RUNS);

const lignes = D().ecr.reduce((n, e) => n + e.lignes.length, 0);
console.log(`${D().ecr.length} entries, ${lignes} lines`);
console.log(`balance, all lines:        ${temps(() => balance())}   target 10 ms`);
console.log(`soldeCompte 5141:          ${temps(() => soldeCompte('5141'))}`);
console.log(`soldeCompte 5141 at a date: ${temps(() => soldeCompte('5141', '2025-06-30'))}`);
console.log(`resultat of 2026:          ${temps(() => resultat('2026-01-01', '2026-12-31'))}`);
console.log(`lignesEcr, all lines:      ${temps(() => lignesEcr())}`);
