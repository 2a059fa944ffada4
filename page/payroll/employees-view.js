// The register of employees, the employee form and the list to choose an employee from.

import { fmt, dfr, today } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, ask, fld, readF, table, tag, exportBtn, CHOISIR } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { anciennete } from './payroll.js';
import { congesRestants, joursTexte } from './leave.js';
import {
  CONTRATS, SITUATIONS, CHARGES_IR, actifs, salarieNeuf, enregistrerSal, supprimerSal, verifierSuppressionSal,
} from './payslips.js';

// The options of a list of the employees, to choose one from.
export const optsSal = () => [CHOISIR, ...(D().sal ?? []).map((s) => [s.id, s.nom])];

const illisible = (label) => `« ${label} » : saisissez un nombre, par exemple 4500 ou 4 500,50.`;
const nombre = (l, n, v) => fld(l, n, v, 'number', { refus: illisible(l) });

function champs(v) {
  return '<div class="form">'
    + fld('Matricule', 'mat', v.mat) + fld('Nom et prénom', 'nom', v.nom) + fld('CIN', 'cin', v.cin) + fld('N° CNSS', 'cnss', v.cnss)
    + fld('Poste', 'poste', v.poste) + fld('Contrat', 'contrat', v.contrat, 'select', { opts: CONTRATS })
    + fld("Date d'embauche", 'embauche', v.embauche, 'date')
    + nombre('Salaire de base mensuel', 'salaire', v.salaire)
    + fld('Situation familiale', 'situation', v.situation, 'select', { opts: SITUATIONS })
    + nombre('Enfants à charge', 'enfants', v.enfants)
    + fld('Personnes à charge IR justifiées, conjoint inclus', 'chargesIR', v.chargesIR, 'select', { opts: [['', 'À confirmer'], ...CHARGES_IR] })
    + nombre('Indemnité de transport', 'transport', v.transport) + nombre('Prime fixe mensuelle', 'prime', v.prime)
    + fld('RIB', 'rib', v.rib, 'text', { w: true })
    + fld('Statut', 'statut', v.actif === false ? 'Sorti' : 'Actif', 'select', { opts: ['Actif', 'Sorti'] })
    + '</div>';
}

// The form of an employee, new when `s` is absent.
export function editSal(s) {
  const boutons = [
    { l: 'Annuler' },
    {
      l: 'Enregistrer', p: true, f: (ov) => {
        enregistrerSal(s, readF(ov));
        save();
        route();
      },
    },
  ];
  if (s) {
    boutons.unshift({
      l: 'Supprimer', d: true, f: async () => {
        // An employee with payslips is refused before the question.
        verifierSuppressionSal(s);
        if (!(await ask(`Supprimer la fiche de ${s.nom} ?`, 'Supprimer', true))) return false;
        supprimerSal(s);
        save();
        route();
      },
    });
  }
  modal(s ? s.nom : 'Nouveau salarié', champs(s ?? salarieNeuf()), boutons);
}

const CSV = [
  { l: 'Matricule', k: 'mat' }, { l: 'Nom', k: 'nom' }, { l: 'CIN', k: 'cin' }, { l: 'N° CNSS', k: 'cnss' }, { l: 'Poste', k: 'poste' },
  { l: 'Embauche', k: 'embauche' }, { l: 'Salaire de base', k: 'salaire' }, { l: 'Situation', k: 'situation' }, { l: 'Enfants', k: 'enfants' },
];

function vueSalaries() {
  const mois = today().slice(0, 7);
  const liste = D().sal ?? [];
  return head('Salariés', `${actifs().length} salarié(s) actif(s)`,
    `<button type="button" class="p" data-a="${act(() => editSal())}">Nouveau salarié</button>`
    + exportBtn('Salariés', () => D().sal ?? [], CSV))
    + table([
      { l: 'Matricule', k: 'mat' }, { l: 'Nom', k: 'nom' }, { l: 'Poste', k: 'poste' },
      { l: 'Embauche', f: (s) => dfr(s.embauche) },
      { l: 'Ancienneté', n: 1, f: (s) => `${anciennete(s.embauche, mois)} %` },
      { l: 'Salaire de base', n: 1, f: (s) => fmt(s.salaire) },
      { l: 'Congés restants', n: 1, f: (s) => joursTexte(congesRestants(s)) },
      { l: '', h: (s) => (s.actif === false ? tag('Sorti') : '') },
    ], liste, { click: (s) => editSal(s), empty: 'Aucun salarié pour le moment.' });
}

V.salaries = { t: 'Salariés', r: vueSalaries, menu: ['Paie et RH', 1] };
