// Bank and cash accounts: the treasury accounts every payment goes through, their journal,
// and the operations posted straight on them.

import { r2, num, uid, ordreTexte } from '../frame/values.js';
import { D } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { recordDe } from '../frame/shape.js';
import { post } from '../accounting/posting.js';

export const MONTANT_A_SAISIR = 'Montant à saisir.';

// The treasury account of an id, else the company's first one.
export const tresoCompte = (id) => {
  const banques = D().banques ?? [];
  return banques.find((b) => b.id === id) ?? banques[0];
};

// Cash accounts (516…) post on the cash journal, every other one on the bank journal.
export const journalDe = (b) => (String(b?.c ?? '').startsWith('516') ? 'CA' : 'BQ');

const CLASSE5 = /^5\d{3,7}$/;

function banqueDe(ref) {
  const b = recordDe(D().banques, ref);
  exige(b, 'Compte de trésorerie introuvable.');
  return b;
}

// Writes a treasury account, new when `b` is absent; its number joins the chart, named after
// it, when the chart lacks it.
export function enregistrerBanque(b, { nom, c, rib }) {
  exige(nom, 'Nom et compte de classe 5 obligatoires.', 'nom');
  exige(CLASSE5.test(c), 'Nom et compte de classe 5 obligatoires.', 'c');
  const d = D();
  if (!(d.comptes ?? []).some((a) => a.c === c)) (d.comptes ??= []).push({ c, l: nom });
  if (b) return Object.assign(banqueDe(b), { nom, c, rib });
  const nouveau = { id: uid(), nom, c, rib };
  d.banques.push(nouveau);
  return nouveau;
}

// An expense, a receipt or an internal transfer posted without any document.
export function operationTresorerie({ b, sens, date, m, cp, b2, lib }) {
  const source = tresoCompte(b);
  exige(source, 'Compte de trésorerie introuvable.', 'b');
  const j = journalDe(source);
  // An amount that rounds to nothing is no amount either.
  const montant = r2(num(m));
  exige(montant > 0, MONTANT_A_SAISIR, 'm');
  if (sens === 'virement') {
    const dest = tresoCompte(b2);
    exige(dest !== source, 'Choisissez deux comptes différents.', 'b2');
    return post(j, date, lib || 'Virement interne', '', [{ c: dest.c, d: montant }, { c: source.c, cr: montant }]);
  }
  exige(String(cp ?? '').trim(), 'Compte de contrepartie obligatoire.', 'cp');
  const lignes = sens === 'entree' ? [{ c: source.c, d: montant }, { c: cp, cr: montant }] : [{ c: cp, d: montant }, { c: source.c, cr: montant }];
  return post(j, date, lib, '', lignes);
}

// The latest entry lines on any treasury account, newest first.
export function dernieresOperations(n = 40) {
  const banques = D().banques ?? [];
  const comptes = new Set(banques.map((b) => b.c));
  const lignes = [];
  for (const e of D().ecr) {
    e.lignes.forEach((l, i) => {
      if (comptes.has(l.c)) lignes.push({ date: e.date, banque: banques.find((b) => b.c === l.c), lib: l.l || e.lib, d: l.d, cr: l.cr, ordre: lignes.length });
    });
  }
  return lignes.sort((a, b) => ordreTexte(b.date, a.date) || b.ordre - a.ordre).slice(0, n);
}
