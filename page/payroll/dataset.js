// What payroll keeps in each company's dataset: employees, payslips, leave; and the pay month
// its views show.

import { dataset, preference } from '../frame/state.js';
import { listeAvecIds, texte, textes, nombre } from '../frame/shape.js';

// The confirmed dependants are a number or its text, or empty or absent while not confirmed:
// anything else cannot be told from "not confirmed", which is what it becomes.
function chargesIR(s, n) {
  const v = s.chargesIR;
  if (v === undefined || v === null || typeof v === 'string' || (typeof v === 'number' && Number.isFinite(v))) return;
  delete s.chargesIR;
  n.note('personnes à charge IR illisibles, à confirmer', true);
}

// An employee is active unless marked as gone: a status that is not a flag keeps him active.
function actif(s, n) {
  if (s.actif === undefined || typeof s.actif === 'boolean') return;
  delete s.actif;
  n.note('statuts de salariés illisibles, remis à « Actif »', true);
}

dataset('sal', {
  neuf: () => [],
  forme: listeAvecIds('salariés', (s, n) => {
    textes(s, ['nom'], n);
    ['mat', 'cin', 'cnss', 'poste', 'contrat', 'embauche', 'situation', 'rib'].forEach((k) => texte(s, k, n));
    ['salaire', 'enfants', 'transport', 'prime'].forEach((k) => nombre(s, k, n));
    chargesIR(s, n);
    actif(s, n);
  }),
});

// The figures of a payslip, as the calculation gives them; the month and the employee are texts.
const FIGURES = ['base', 'jAbs', 'sBase', 'hs', 'hs50', 'hs100', 'mHS', 'tA', 'pAnc', 'prime', 'transport', 'brut', 'exo', 'sbi',
  'cnssS', 'amoS', 'fp', 'sni', 'irB', 'pers', 'ded', 'ir', 'avance', 'net', 'psP', 'afP', 'tfpP', 'amoP', 'pat', 'cout'];

// Payslips are frozen results: a new preparation replaces them, nothing changes one in place.
dataset('bull', {
  neuf: () => [],
  immuable: true,
  forme: listeAvecIds('bulletins de paie', (b, n) => {
    textes(b, ['mois', 'sid'], n);
    FIGURES.forEach((k) => nombre(b, k, n));
  }),
});
// A leave request: its employee, type, period and state are texts, its working days a number.
dataset('conges', {
  neuf: () => [],
  forme: listeAvecIds('congés et absences', (c, n) => {
    textes(c, ['sid', 'type', 'du', 'au', 'etat'], n);
    nombre(c, 'jours', n);
  }),
});

// The pay month shown, YYYY-MM; any other value gives way to the current month.
export const MOIS_VALIDE = /^\d{4}-(0[1-9]|1[0-2])$/;
preference('mP', (prefs, cle, n) => {
  texte(prefs, cle, n);
  if (prefs[cle] === undefined || MOIS_VALIDE.test(prefs[cle])) return;
  delete prefs[cle];
  n.note('préférences d’affichage illisibles remises à zéro');
});
