// The payment dialog of a document, the grouped settlement dialog and its cancel control.

import { esc, fmt, dh, dfr, today, cents, numSaisi, saisie } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, ask, fld, readF, toast, champNombre } from '../frame/toolkit.js';
import { route } from '../frame/shell.js';
import { exige } from '../frame/actions.js';
import { MODES } from '../accounting/chart.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import { resteDoc, tiersOf, typeDe } from './documents.js';
import { traiterPaiement, ouverts, repartir, lot, annulerLot, entreeLot } from './payments.js';
import { optsTreso } from '../treasury/banks-view.js';

export function reglement(d) {
  const titre = typeDe(d).s === 'V' ? `Encaisser ${d.num}` : `Payer ${String(d.ref ?? '').trim() ? d.ref : d.num}`;
  modal(titre, '<div class="form">'
    + fld('Date', 'date', today(), 'date') + fld('Montant', 'm', resteDoc(d), 'number')
    + fld('Mode', 'mode', 'Virement', 'select', { opts: MODES }) + fld('Référence du règlement', 'ref', '')
    + fld('Compte de trésorerie', 'b', D().banques[0]?.id, 'select', { opts: optsTreso() }) + '</div>',
  [{ l: 'Annuler' }, {
    l: 'Enregistrer', p: true, f: async (ov) => {
      if (!(await dateAcceptee(ov.querySelector('[name=date]')))) return false;
      traiterPaiement(d, readF(ov));
      save();
      toast('Règlement enregistré et comptabilisé.');
      route();
    },
  }], 'sm');
}

// --- Grouped settlements -------------------------------------------------------------------

function tableLot(docs) {
  if (!docs.length) return '';
  return '<div class="scroll"><table class="tbl lines" data-lot><thead><tr><th>Pièce</th><th>Échéance</th><th class="n">Reste dû</th><th class="n">Affectation (DH)</th></tr></thead><tbody>'
    + docs.map((d, i) => `<tr><td>${esc(d.num)}</td><td>${esc(dfr(d.ech || d.date))}</td><td class="n">${esc(fmt(resteDoc(d)))}</td>`
      + `<td class="n">${champNombre('aff', '', ` data-i="${i}" aria-label="${esc(`Affectation ${d.num}`)}"`)}</td></tr>`).join('')
    + '</tbody></table></div>';
}

export function ecranLot(type) {
  const { docs, tiers } = ouverts(type);
  exige(tiers.length, 'Aucun tiers avec deux factures ouvertes.');
  let choix = tiers[0];
  const sesDocs = () => docs.filter((d) => d.tiers === choix);
  const corps = '<div class="form" data-champs>'
    + fld('Tiers', 'tiers', choix, 'select', { opts: tiers.map((id) => [id, tiersOf(id).nom]) })
    + fld('Date', 'date', today(), 'date')
    + fld('Banque ou caisse', 'b', D().banques[0]?.id, 'select', { opts: optsTreso() })
    + fld('Mode', 'mode', 'Virement', 'select', { opts: MODES }) + fld('Référence', 'ref', '')
    + fld('Montant reçu ou payé', 'total', '', 'number') + '</div>'
    + `<div data-table>${tableLot(sesDocs())}</div><p class="muted" data-reste></p>`;
  // What is left to allocate, refreshed at every keystroke; what cannot be read counts as 0.
  const lu = (el) => (Number.isNaN(numSaisi(el?.value)) ? 0 : numSaisi(el.value));
  const afficherReste = (ov) => {
    const aff = [...ov.querySelectorAll('[name=aff]')].reduce((s, el) => s + cents(lu(el)), 0);
    ov.querySelector('[data-reste]').textContent = `Reste à affecter · ${dh((cents(lu(ov.querySelector('[name=total]'))) - aff) / 100)}`;
  };
  const ov = modal('Règlement groupé', corps, [
    {
      l: 'Répartir par ancienneté', f: (o) => {
        const total = readF(o.querySelector('[data-champs]')).total;
        const parts = repartir(total, sesDocs());
        o.querySelectorAll('[name=aff]').forEach((el, i) => { el.value = saisie(parts[i]); });
        afficherReste(o);
        return false;
      },
    },
    { l: 'Annuler' },
    {
      l: 'Comptabiliser', p: true, f: async (o) => {
        if (!(await dateAcceptee(o.querySelector('[data-champs] [name=date]')))) return false;
        const champs = readF(o.querySelector('[data-champs]'));
        const rows = [...o.querySelectorAll('[name=aff]')].map((el, i) => ({ d: sesDocs()[i], m: readF(el.closest('td')).aff }))
          .filter((r) => r.m !== 0);
        lot(rows, champs);
        save();
        route();
        toast('Règlement groupé enregistré.');
      },
    },
  ]);
  ov.querySelector('[name=tiers]').addEventListener('change', (ev) => {
    choix = ev.target.value;
    ov.querySelector('[data-table]').innerHTML = tableLot(sesDocs());
    afficherReste(ov);
  });
  ov.addEventListener('input', () => afficherReste(ov));
  afficherReste(ov);
}

// The cancel control of a grouped settlement's payment, or a red word when its entry is gone.
export function boutonLot(p) {
  const e = entreeLot(p.lot);
  if (!e) return '<span class="red">Écriture manquante</span>';
  const n = e.lignes.length - 1;
  const annuler = act(async () => {
    if (!(await ask(`Annuler le règlement ${e.piece} de ${dh(e.lignes[0].d || e.lignes[0].cr)} pour les ${n} factures concernées ?`, 'Annuler le règlement', true))) return;
    annulerLot(p.lot);
    save();
    route();
  });
  return `<button type="button" class="s d" data-a="${annuler}">Annuler le lot · ${esc(e.piece)}</button>`;
}
