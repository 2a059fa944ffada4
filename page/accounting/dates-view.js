// A date typed in a form that posts or stores: refused on its field when the books cannot hold
// its year, and confirmed by the user when it falls outside the fiscal year shown and the next.

import { dfr } from '../frame/values.js';
import { exercice } from '../frame/state.js';
import { ask } from '../frame/toolkit.js';
import { controleDate } from '../frame/forms.js';
import { exigeDatePlausible, horsExercice } from './posting.js';

// The refusal marks the field and gives it the focus; the message goes to the toast.
export function dateRecevable(el, date = el.value) {
  try {
    exigeDatePlausible(date);
  } catch (e) {
    el?.setAttribute('aria-invalid', 'true');
    el?.focus();
    throw e;
  }
  el?.removeAttribute('aria-invalid');
}

export const questionDate = (date) => `La date du ${dfr(date)} est hors de l'exercice ${exercice().y}. L'enregistrer quand même ?`;

// Whether the action goes on with the date of the field: at once for a date of the fiscal year
// shown or the next, once confirmed for another one. A record that already had a date of that
// year (`avant`) was confirmed then, and a date left as it was is not a date typed.
export async function dateAcceptee(el, { date = el.value, avant = '', question = questionDate(date), label = 'Enregistrer' } = {}) {
  if (avant && date === avant) return true;
  dateRecevable(el, date);
  if (!horsExercice(date) || String(avant).slice(0, 4) === date.slice(0, 4)) return true;
  return ask(question, label);
}

// The dialogs of the frame that record a date accept it as the books do.
controleDate(dateAcceptee);
