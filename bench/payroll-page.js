// The state module with what the subsystems keep, an action runner and the payroll operations,
// exposed to the payroll benchmark's page.
import '../page/subsystems.js';
import { load, save, D } from '../page/frame/state.js';
import { toutOuRien } from '../page/frame/actions.js';
import { unpost } from '../page/accounting/posting.js';
import { calculerMois, comptabiliserPaie, bulletinsDuMois } from '../page/payroll/payslips.js';

window.banc = { load, save, D, toutOuRien, unpost, calculerMois, comptabiliserPaie, bulletinsDuMois };
