// The page with a stand-in for the tax review workspace, which inserts the annual IR review card
// of the fiscal year and opens the 2027 simulator.
import '../../page/main.js';
import { V, head, route } from '../../page/frame/shell.js';
import { exercice } from '../../page/frame/state.js';
import { act } from '../../page/frame/toolkit.js';
import { tableauIR, outilIR2027 } from '../../page/payroll/statements-view.js';

V.revue = {
  t: 'Revue fiscale',
  r: () => head('Revue fiscale', '', `<button type="button" data-a="${act(outilIR2027)}">Simuler l’IR 2027</button>`) + tableauIR(exercice().y),
};
// The page drew its first view before this one was known.
route();
