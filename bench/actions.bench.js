// The cost of running a user action all-or-nothing on the largest company, in Node, median of
// several runs. Targets: at most 5 ms added to an action that changes nothing, at most 60 ms
// to put back a refused one.

import { median } from './browser.js';
import { grandeSociete } from './generate.js';
import { D } from '../page/frame/state.js';
import { toutOuRien, exige } from '../page/frame/actions.js';
import { post } from '../page/accounting/posting.js';

grandeSociete();
const RUNS = 21;

function mesurer(f) {
  const xs = [];
  for (let i = 0; i < RUNS; i++) {
    const t = performance.now();
    f();
    xs.push(performance.now() - t);
  }
  return median(xs);
}

const rien = mesurer(() => toutOuRien(() => {}));
// A refused action that had already posted: the time to put the company back, less the posting itself.
const poster = () => post('OD', '2026-06-30', 'Essai', '', [{ c: '6147', d: 10 }, { c: '5141', cr: 10 }]);
const refusee = mesurer(() => {
  try {
    toutOuRien(() => { poster(); exige(false, 'Refusé.'); });
  } catch {
    // expected
  }
});
const seul = mesurer(() => { poster(); D().ecr.pop(); });
console.log(`${D().ecr.length} entries`);
console.log(`action that changes nothing: ${rien.toFixed(2)} ms added   target 5 ms`);
console.log(`refused action put back:     ${(refusee - seul).toFixed(2)} ms   target 60 ms`);
