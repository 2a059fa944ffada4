// Hands the frame what every subsystem keeps in a company's dataset, the company's CSV
// exports, and the state a first start opens on; and the books the checks that the subsystems
// register with their controls and the points of the closing checklist. Imported by the page's
// entry and by the tests.

import { demarrerAvec } from './frame/state.js';
import { demo } from './sample.js';
import './accounting/dataset.js';
import './sales/dataset.js';
import './stock/dataset.js';
import './treasury/dataset.js';
import './payroll/dataset.js';
import './assets/dataset.js';
import './tax/dataset.js';
import './sales/controls.js';
import './assets/assets.js';
import './stock/valuation.js';
import './tax/vat.js';
import './tax/corporate-tax.js';
import './treasury/reconciliation.js';
import './exports.js';

demarrerAvec(demo);
