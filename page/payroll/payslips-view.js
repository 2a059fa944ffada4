// The payslips of a month: preparing them from the month's variable items, posting the payroll
// entry, the salary transfer, and the table of the month's payslips.

import { esc, fmt, fmtQte, saisie, moisTexte, today } from '../frame/values.js';
import { S, D, save, exercice } from '../frame/state.js';
import { act, modal, fld, readF, toast, table, tag, champNombre, corpsTable } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { APRES_2027 } from './payroll.js';
import { reglesDu } from './rules.js';
import { MOIS_VALIDE } from './dataset.js';
import {
  PAIE_SRC, NET_SRC, actifs, bulletinsDuMois, ecritureDe, moisPaie, verifierPreparation, variablesDe, calculerMois,
  comptabiliserPaie, payerPaie, totauxPaie,
} from './payslips.js';
import { voirBulletin } from './payslip-print.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import { optsTreso } from '../treasury/banks-view.js';

const VARIABLES = [
  ['abs', "Jours d'absence"], ['hs', 'H. sup. 25 %'], ['hs50', 'H. sup. 50 %'], ['hs100', 'H. sup. 100 %'],
  ['prime', 'Prime du mois'], ['avance', 'Avance à déduire'],
];

const nomDe = (sid) => (D().sal ?? []).find((s) => s.id === sid)?.nom ?? '';

// One row of the month's dialog: the employee and his six items, 0 shown as 0.
function ligneVariables(s, mois) {
  const v = variablesDe(s, mois);
  const cellule = ([k, l]) => {
    const refus = `Nombre illisible pour ${s.nom} (${l}) : saisissez un nombre, par exemple 2 ou 1,5.`;
    return `<td class="n">${champNombre(k, saisie(v[k]) || '0', ` aria-label="${esc(`${l}, ${s.nom}`)}"`, refus)}</td>`;
  };
  return `<tr data-sid="${esc(s.id)}"><td>${esc(s.nom)}</td>${VARIABLES.map(cellule).join('')}</tr>`;
}

// Checks the month, then asks for its variable items; the payslips are computed on confirmation.
export function genererPaie(mois) {
  verifierPreparation(mois);
  const entete = `<tr><th>Salarié</th>${VARIABLES.map(([, l]) => `<th class="n">${esc(l)}</th>`).join('')}</tr>`;
  const corps = '<p>Saisissez les éléments variables (laisser 0 sinon).</p>'
    + corpsTable(entete, actifs().map((s) => ligneVariables(s, mois)), { cls: 'lines vars' });
  modal(`Variables du mois ${mois}`, corps, [
    { l: 'Annuler' },
    {
      l: 'Calculer les bulletins', p: true, f: (ov) => {
        const variables = Object.fromEntries([...ov.querySelectorAll('tr[data-sid]')].map((tr) => [tr.dataset.sid, readF(tr)]));
        calculerMois(mois, variables);
        save();
        toast('Bulletins calculés.');
        route();
      },
    },
  ]);
}

function virement(mois) {
  const comptes = optsTreso();
  modal('Virement des salaires', '<div class="form">'
    + fld('Date', 'date', today(), 'date') + fld('Compte', 'b', comptes[0]?.[0], 'select', { opts: comptes }) + '</div>',
  [{ l: 'Annuler' }, {
    l: 'Enregistrer', p: true, f: async (ov) => {
      if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
      const { date, b } = readF(ov);
      payerPaie(mois, date, b);
      save();
      route();
    },
  }], 'sm');
}

// The month prepared is one of a year the books may hold, confirmed outside the fiscal year
// shown and the next; a month that has its payslips was confirmed when first prepared.
const moisAccepte = (mois, bulletins) => dateAcceptee(document.querySelector('[data-f=mP]'), {
  date: `${mois}-01`, avant: bulletins.length ? `${mois}-01` : '', label: 'Préparer',
  question: `La paie de ${moisTexte(mois)} est hors de l'exercice ${exercice().y}. La préparer quand même ?`,
});

function boutons(mois, bulletins) {
  const preparer = `<button type="button" class="p" data-a="${act(async () => { if (await moisAccepte(mois, bulletins)) genererPaie(mois); })}">`
    + `${bulletins.length ? 'Recalculer le mois' : 'Préparer la paie du mois'}</button>`;
  if (!bulletins.length) return preparer;
  const comptabiliser = act(() => {
    comptabiliserPaie(mois, bulletinsDuMois(mois));
    save();
    toast('Paie comptabilisée au journal PA.');
    route();
  });
  return preparer
    + `<button type="button" data-a="${comptabiliser}">${ecritureDe(PAIE_SRC, mois) ? 'Recomptabiliser' : 'Comptabiliser'}</button>`
    + `<button type="button" data-a="${act(() => virement(mois))}">${ecritureDe(NET_SRC, mois) ? 'Virement passé ✓' : 'Virer les salaires'}</button>`;
}

// The pay month's picker, shared by the views of a month.
export function champMois(mois) {
  const changer = act((el) => {
    if (MOIS_VALIDE.test(el.value)) S.prefs.mP = el.value;
    else delete S.prefs.mP;
    save();
    route();
  });
  return `<label>Mois <input type="month" value="${esc(mois)}" data-f="mP" data-c="${changer}"></label>`;
}

const barMois = (mois) => `<div class="bar">${champMois(mois)}${ecritureDe(PAIE_SRC, mois) ? tag('Comptabilisée') : ''}</div>`;

const pourcent = (x) => `${fmtQte(x)} %`;

// How the month's professional expenses are computed: a monthly rule is a monthly estimate; a
// rule of the year applied to the month simulates a year of the same salary.
function fraisProTexte({ mensuel, annuel }) {
  const taux = (regle) => `frais professionnels ${regle.paliers.map((p) => pourcent(p.taux)).join(' ou ')}`;
  if (mensuel) return `${taux(mensuel)}, estimation mensuelle`;
  return `${taux(annuel)} (plafond ${fmtQte(annuel.plafond)} DH/an), simulation de salaire courant sans avantages imposables`;
}

// The rules the month's payslips are computed with; a month without rules says so.
const note = (mois) => {
  const regles = reglesDu(mois);
  if (!regles) return APRES_2027;
  const { famille } = regles;
  return `Estimation à valider avant émission du bulletin. Calcul : CNSS ${pourcent(regles.psSal)} (plafond ${fmt(regles.plafondCNSS)} DH), `
    + `AMO ${pourcent(regles.amoSal)}, ${fraisProTexte(regles.fraisPro)}, `
    + `réduction par personne à charge de ${fmtQte(famille.parAn)} DH par an (${famille.max} au plus). Confirmez les charges éligibles avant calcul. `
    + 'À défaut, estimation selon la situation familiale. Régularisation annuelle à vérifier, prime d\'ancienneté légale. '
    + 'Vérifiez avec votre comptable avant la première paie réelle.';
};

function vueBulletins() {
  const mois = moisPaie();
  const bulletins = bulletinsDuMois(mois);
  const t = totauxPaie(bulletins);
  const cotisations = (b) => fmt(b.cnssS + b.amoS);
  return head('Bulletins de paie', esc(`${moisTexte(mois)} · ${bulletins.length} bulletin(s)`), boutons(mois, bulletins))
    + barMois(mois)
    + table([
      { l: 'Salarié', f: (b) => nomDe(b.sid) }, { l: 'Brut', n: 1, f: (b) => fmt(b.brut) }, { l: 'CNSS + AMO', n: 1, f: cotisations },
      { l: 'IR', n: 1, f: (b) => fmt(b.ir) }, { l: 'Net à payer', n: 1, f: (b) => fmt(b.net) }, { l: 'Coût employeur', n: 1, f: (b) => fmt(b.cout) },
    ], bulletins, {
      click: (b) => voirBulletin(b),
      foot: ['Total', fmt(t.brut), fmt(t.cnssS + t.amoS), fmt(t.ir), fmt(t.net), fmt(t.cout)],
      empty: 'Pas encore de bulletins pour ce mois. Cliquez sur « Préparer la paie du mois ».',
    })
    + `<p class="muted small">${esc(note(mois))}</p>`;
}

V.bulletins = { t: 'Bulletins de paie', r: vueBulletins, menu: ['Paie et RH', 2], periode: () => moisTexte(moisPaie()) };
