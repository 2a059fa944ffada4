// Starts the page: registers the views, loads the state and draws the view named by the address.

import { installer } from './frame/toolkit.js';
import { load } from './frame/state.js';
import { route } from './frame/shell.js';
import './frame/dashboard-view.js';
import './accounting/journal-view.js';
import './accounting/ledger-view.js';
import './accounting/trial-balance-view.js';
import './accounting/chart-view.js';

installer();
load();
route();
