// Employees as the employee form gives them to the page.

import { enregistrerSal } from '../../../page/payroll/payslips.js';

// The form's values: a single employee on a permanent contract, active, with nothing else
// filled in; `champs` fills the rest.
export const ficheSalarie = (champs = {}) => ({
  mat: '', nom: '', cin: '', cnss: '', poste: '', contrat: 'CDI', embauche: '', salaire: 0, situation: 'Célibataire',
  enfants: 0, chargesIR: '0', transport: 0, prime: 0, rib: '', statut: 'Actif', ...champs,
});

// A new employee, saved through the form.
export const embaucher = (champs) => enregistrerSal(null, ficheSalarie(champs));
