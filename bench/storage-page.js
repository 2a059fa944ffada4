// The state module with what the subsystems keep, and an action runner, exposed to the
// benchmark pages.
import '../page/subsystems.js';
import { load, save, S, changerVerrou, remplacerEtat, stockageUtilise, PARTIE } from '../page/frame/state.js';
import { creerVerrou } from '../page/frame/lock.js';
import { toutOuRien, exige } from '../page/frame/actions.js';
import { post } from '../page/accounting/posting.js';
import { nouveauDoc, valider } from '../page/sales/lifecycle.js';
import { traiterPaiement } from '../page/sales/payments.js';

window.banc = {
  load, save, etat: () => S, toutOuRien, exige, post, nouveauDoc, valider, traiterPaiement, changerVerrou, remplacerEtat, creerVerrou, stockageUtilise, PARTIE,
};
