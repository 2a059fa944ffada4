// The VAT return: the period and the credit carried in, what is collected and deductible, the
// rates, the pieces retained, the purchase VAT statement and the settlement entry.

import { esc, fmt, dfr, r2, MONTANT_INVALIDE } from '../frame/values.js';
import { D, SOC, save } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { act, ask, toast, readF, table, csv, telecharger, champNombre } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { typeDe, tiersOf } from '../sales/documents.js';
import { montantValide } from '../accounting/posting.js';
import { barDates } from '../accounting/period-view.js';
import { tvaPeriode, declarerTVA, periodeTVA, creditReporte } from './vat.js';

const NOTE = 'La déclaration et le paiement se font sur le portail de la DGI (SIMPL-TVA). Varnok Compta prépare les montants et le relevé '
  + 'des déductions ; vérifiez-les avec votre comptable avant de déclarer.';

const vente = (l) => typeDe(l.doc).s === 'V';
// Supplier documents are known by the supplier's own number.
const piece = (d) => (String(d.ref ?? '').trim() ? d.ref : d.num);
const montant = (x) => `<span class="nw">${esc(fmt(x))}</span> DH`;
// Made at the view's first display; an action put back since may have taken it away again.
const reports = () => (D().reportsTVA ??= {});

const CSV = [
  { l: 'Document', f: (l) => l.doc.num }, { l: 'Référence', f: (l) => l.doc.ref ?? '' }, { l: 'Date', f: (l) => l.doc.date },
  { l: 'Tiers', f: (l) => tiersOf(l.doc.tiers).nom }, { l: 'ICE', f: (l) => tiersOf(l.doc.tiers).ice ?? '' },
  { l: 'Sens', f: () => 'Déductible' }, { l: 'Part réglée', x: (l) => l.ratio }, { l: 'TVA', x: (l) => l.tva },
];

function exporter() {
  const { du, au } = periodeTVA();
  telecharger(`tva-${du}.csv`, csv(tvaPeriode(du, au).lignes.filter((l) => !vente(l)), CSV));
}

const DECLARATION = {
  passee: 'Écriture de TVA passée.',
  retiree: 'Rien à comptabiliser sur la période : sa liquidation passée auparavant est retirée.',
  rien: 'Rien à comptabiliser : aucune TVA ni crédit sur la période.',
};

async function comptabiliser() {
  const { du, au } = periodeTVA();
  if (!(await ask(`Passer l'écriture de liquidation de TVA au ${dfr(au)} ?`, 'Comptabiliser'))) return;
  const issue = declarerTVA(du, au, creditReporte(du));
  save();
  toast(DECLARATION[issue]);
  route();
}

// The credit typed for the period shown.
function changerCredit(el) {
  const { credit } = readF(el.closest('label'));
  exige(credit >= 0, 'Crédit négatif interdit.', 'credit');
  exige(montantValide(credit), MONTANT_INVALIDE, 'credit');
  reports()[periodeTVA().du] = credit;
  save();
  route();
}

function chiffres(t, aPayer) {
  const kpi = (titre, x, note = '', cls = 'kpi') => `<div class="${cls}"><span>${esc(titre)}</span><b>${montant(x)}</b>${note}</div>`;
  return '<div class="kpis">'
    + kpi('TVA collectée', t.tc)
    + kpi('TVA déductible', t.td, `<small>immobilisations ${esc(fmt(t.ded.immo))} · charges ${esc(fmt(t.ded.charges))}</small>`)
    + kpi(aPayer >= 0 ? 'TVA à payer' : 'Crédit de TVA à reporter', Math.abs(aPayer), '', 'kpi big')
    + '</div>';
}

function parTaux(col) {
  const rows = Object.keys(col).map(Number).sort((a, b) => b - a).map((t) => ({ t, ...col[t] }));
  return '<div class="card"><h3>Chiffre d\'affaires taxable par taux</h3>' + table([
    { l: 'Taux', f: (r) => `${r.t}%` }, { l: 'Base HT', n: 1, f: (r) => fmt(r.base) }, { l: 'TVA', n: 1, f: (r) => fmt(r.m) },
  ], rows, { empty: 'Aucune opération taxable sur la période.' }) + '</div>';
}

function pieces(lignes) {
  return '<div class="card"><h3>Pièces retenues</h3>' + table([
    { l: 'Pièce', f: (l) => piece(l.doc) }, { l: 'Tiers', f: (l) => tiersOf(l.doc.tiers).nom },
    { l: 'Sens', f: (l) => (vente(l) ? 'Collectée' : 'Déductible') }, { l: 'TVA', n: 1, f: (l) => fmt(l.tva) },
  ], lignes, { click: (l) => go('doc', l.doc.id), empty: 'Aucune pièce.', bloc: 120 }) + '</div>';
}

function vueTVA() {
  // Kept in memory; the next save stores it.
  reports();
  const { du, au } = periodeTVA();
  const t = tvaPeriode(du, au);
  const credit = creditReporte(du);
  const aPayer = r2(t.tc - t.td - credit);
  const soc = SOC();
  const sousTitre = `Régime ${t.enc ? 'des encaissements' : 'des débits'} · déclaration ${soc.periodicite ?? ''} (à changer dans Société)`;
  const champCredit = `<label><span class="nw">Crédit de TVA reporté</span> ${champNombre('credit', credit, ` size="12" data-f="tva-credit" data-c="${act(changerCredit)}"`)}</label>`;
  return head('Déclaration de TVA', esc(sousTitre),
    `<button type="button" data-a="${act(exporter)}">TVA sur factures d’achat (CSV)</button>`
    + `<button type="button" class="p" data-a="${act(comptabiliser)}">Comptabiliser la déclaration</button>`)
    + barDates('tva', periodeTVA, (p) => { D().perTVA = p; }, champCredit)
    + chiffres(t, aPayer)
    + parTaux(t.col)
    + pieces(t.lignes)
    + `<p class="muted small">${esc(NOTE)}</p>`;
}

V.tva = {
  t: 'Déclaration de TVA',
  r: vueTVA,
  menu: ['Comptabilité', 9],
  periode: () => {
    const { du, au } = periodeTVA();
    return `du ${dfr(du)} au ${dfr(au)}`;
  },
};
