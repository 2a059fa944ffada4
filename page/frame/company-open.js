// The work the subsystems do when a company is opened (at the page's start, when another company
// is chosen, when a tab reads the data again): each registers a function that does its part on
// the current company and gives what the user is told, or nothing when it did nothing. The shell
// runs them as one action, in the tab that writes.

const TRAVAUX = [];
export const aLOuverture = (fn) => TRAVAUX.push(fn);

// What the work done says, joined; empty when nothing was done.
export const travauxOuverture = () => TRAVAUX.map((fn) => fn()).filter(Boolean).join(' ');
