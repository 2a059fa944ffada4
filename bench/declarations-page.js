// The state module with what the subsystems keep and the annual IR review card, exposed to the
// statements benchmark's page.
import '../page/subsystems.js';
import { load } from '../page/frame/state.js';
import { tableauIR } from '../page/payroll/statements-view.js';

window.banc = { load, tableauIR };
