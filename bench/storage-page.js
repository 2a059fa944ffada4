// The state module alone, exposed to the storage benchmark page.
import { load, save, S } from '../page/frame/state.js';

window.banc = { load, save, etat: () => S };
