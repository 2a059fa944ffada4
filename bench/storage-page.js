// The state module with what the subsystems keep, exposed to the storage benchmark page.
import '../page/subsystems.js';
import { load, save, S } from '../page/frame/state.js';

window.banc = { load, save, etat: () => S };
