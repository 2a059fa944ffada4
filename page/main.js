// Starts the page: hands the frame what each subsystem keeps, registers the views, floor by
// floor, loads the state and draws the view named by the address.

import './subsystems.js';
import { demarrer } from './frame/shell.js';
import './frame/settings-view.js';
import './frame/backup-view.js';
import './accounting/journal-view.js';
import './accounting/ledger-view.js';
import './accounting/lettering-view.js';
import './accounting/controls-view.js';
import './accounting/trial-balance-view.js';
import './accounting/statements-view.js';
import './accounting/chart-view.js';
import './accounting/analytics-view.js';
import './accounting/budgets-view.js';
import './stock/articles-view.js';
import './stock/movements-view.js';
import './stock/inventory-view.js';
import './stock/production-view.js';
import './treasury/banks-view.js';
import './treasury/reconciliation-view.js';
import './sales/tiers-view.js';
import './sales/document-lists-view.js';
import './sales/document-editor-view.js';
import './sales/crm-view.js';
import './sales/reminders-view.js';
import './payroll/employees-view.js';
import './payroll/payslips-view.js';
import './payroll/leave-view.js';
import './payroll/statements-view.js';
import './assets/assets-view.js';
import './assets/expenses-view.js';
import './tax/vat-view.js';
import './tax/tax-review-view.js';
import './overview/dashboard-view.js';
import './overview/forecast-view.js';
import './overview/reports-view.js';
import './overview/closing-view.js';
import './search-sources.js';

demarrer();
