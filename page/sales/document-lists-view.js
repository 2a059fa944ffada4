// The nine document lists: one function draws them all, by type.

import { esc, fmt, dh, dfr, r2, ordreTexte } from '../frame/values.js';
import { S, D, save } from '../frame/state.js';
import { act, table, tag, exportBtn, options, couleurs } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { DT, totaux, payeDoc, resteDoc, statutDoc, tiersOf } from './documents.js';
import { nouveauDoc } from './lifecycle.js';
import { ecranLot } from './payments-view.js';

const STATUTS_PAIE = ['Brouillon', 'À payer', 'Partielle', 'En retard', 'Payée'];

// The payment statuses and the documents' own states: what is late or refused in red, what waits
// for an answer or a payment in amber, a draft in grey.
couleurs({ 'En retard': 'r', Refusé: 'r', Partielle: 'a', 'À payer': 'a', Envoyé: 'a', Brouillon: 'g' });

// The statuses a list offers: payment statuses for invoices and credit notes, the manual states
// of the types that have them, else draft and validated.
const statutsDe = (type) => (DT[type].compta ? STATUTS_PAIE : DT[type].st ?? ['Brouillon', 'Validé']);

// Every year of the company's documents of any type, newest first.
const annees = () => [...new Set((D().docs ?? []).map((d) => String(d.date).slice(0, 4)))].filter((y) => /^\d{4}$/.test(y)).sort().reverse();

const filtres = (type) => S.prefs[`f${type}`] ?? {};

// The documents of the type kept by the filters, newest first, each with its totals.
function lignes(type) {
  const { y = '', st = '' } = filtres(type);
  return (D().docs ?? [])
    .filter((d) => d.type === type && (!y || String(d.date).startsWith(y)) && (!st || statutDoc(d) === st))
    .sort((a, b) => ordreTexte(b.date, a.date) || ordreTexte(String(b.num), String(a.num)))
    .map((d) => ({ d, t: totaux(d), nom: tiersOf(d.tiers).nom, reste: resteDoc(d), statut: statutDoc(d) }));
}

// A new document of the type, stored and opened in the editor.
export function creer(type, base) {
  const d = nouveauDoc(type, base);
  save();
  go('doc', d.id);
}

const CSV = [
  { l: 'Numéro', f: (r) => r.d.num }, { l: 'Référence', f: (r) => r.d.ref }, { l: 'Date', f: (r) => r.d.date },
  { l: 'Tiers', f: (r) => r.nom }, { l: 'ICE', f: (r) => tiersOf(r.d.tiers).ice ?? '' },
  { l: 'HT', x: (r) => r.t.ht }, { l: 'TVA', x: (r) => r.t.tva }, { l: 'TTC', x: (r) => r.t.ttc },
  { l: 'Payé', x: (r) => payeDoc(r.d) }, { l: 'État', f: (r) => r.statut },
];

function barreFiltres(type, rows) {
  const f = filtres(type);
  const changer = (cle) => act((el) => {
    S.prefs[`f${type}`] = { ...filtres(type), [cle]: el.value };
    save();
    route();
  });
  const liste = (valeurs, v, tout) => options([['', tout], ...valeurs], v);
  const somme = (k) => r2(rows.reduce((s, r) => s + k(r), 0));
  const reste = DT[type].compta ? ` · reste <span class="nw">${esc(dh(somme((r) => r.reste)))}</span>` : '';
  // A chosen year that no document has any more is still offered: the list says what it shows.
  const ans = f.y && !annees().includes(f.y) ? [...annees(), f.y].sort().reverse() : annees();
  return `<div class="bar"><select aria-label="Année" data-f="annee" data-c="${changer('y')}">${liste(ans, f.y, 'Toutes les années')}</select>`
    + `<select aria-label="État" data-f="etat" data-c="${changer('st')}">${liste(statutsDe(type), f.st, 'Tous les états')}</select>`
    + `<span class="muted">${rows.length} document(s) · <span class="nw">${esc(dh(somme((r) => r.t.ttc)))}</span> TTC${reste}</span></div>`;
}

const colonnes = (compta) => `<colgroup><col style="width:10em"><col style="width:6.5em"><col><col style="width:7.5em"><col style="width:7.5em">${
  compta ? '<col style="width:7.5em"><col style="width:6.5em">' : ''}<col style="width:7em"></colgroup>`;

export function listeDocs(type, titre, sousTitre) {
  const T = DT[type];
  const rows = lignes(type);
  const compta = Boolean(T.compta);
  const cols = [
    { l: 'Numéro', f: (r) => r.d.num + (r.d.ref ? ` (${r.d.ref})` : ''), libre: 1 },
    { l: 'Date', f: (r) => dfr(r.d.date) },
    { l: T.s === 'V' ? 'Client' : 'Fournisseur', f: (r) => r.nom, libre: 1 },
    { l: 'Total HT', n: 1, f: (r) => fmt(r.t.ht) },
    { l: 'Total TTC', n: 1, f: (r) => fmt(r.t.ttc) },
    ...(compta ? [{ l: 'Reste dû', n: 1, f: (r) => fmt(r.reste) }, { l: 'Échéance', f: (r) => dfr(r.d.ech) }] : []),
    { l: 'État', h: (r) => tag(r.statut) },
  ];
  const somme = (k) => fmt(rows.reduce((s, r) => s + k(r), 0));
  const foot = ['Total', '', '', somme((r) => r.t.ht), somme((r) => r.t.ttc), ...(compta ? [somme((r) => r.reste), ''] : []), ''];
  const groupe = ['facture', 'factf'].includes(type) ? `<button type="button" data-a="${act(() => ecranLot(type))}">Règlement groupé</button>` : '';
  return head(titre, esc(sousTitre), groupe
    + `<button type="button" class="p" data-a="${act(() => creer(type))}">Nouveau : ${esc(T.l.toLowerCase())}</button>`
    + exportBtn(titre, () => lignes(type), CSV))
    + barreFiltres(type, rows)
    + table(cols, rows, {
      click: (r) => go('doc', r.d.id), foot: rows.length ? foot : undefined, empty: 'Aucun document. Créez le premier avec le bouton ci-dessus.',
      // A year of invoices is drawn in blocks laid out as they come into view.
      bloc: 120, colgroup: colonnes(compta),
    });
}

const LISTES = [
  ['devis', 'devis', 'Devis', 'Devis', 'Propositions chiffrées, à transformer en commande ou en facture.'],
  ['commandes', 'commande', 'Commandes clients', 'Commandes clients', 'Commandes confirmées par vos clients.'],
  ['livraisons', 'bl', 'Bons de livraison', 'Bons de livraison', 'La validation sort les articles du stock.'],
  ['factures', 'facture', 'Factures', 'Factures clients', 'À la validation : numéro définitif, écriture comptable et sortie de stock.'],
  ['avoirs', 'avoir', 'Avoirs clients', 'Avoirs clients', "Annulation totale ou partielle d'une facture."],
  ['cmdf', 'bcf', 'Commandes fournisseurs', 'Commandes fournisseurs', 'Bons de commande envoyés à vos fournisseurs.'],
  ['receptions', 'br', 'Bons de réception', 'Bons de réception', 'La validation entre les articles en stock.'],
  ['facturesf', 'factf', 'Factures fournisseurs', 'Factures fournisseurs', 'Saisie des achats : écriture au journal des achats et TVA récupérable.'],
  ['avoirsf', 'avoirf', 'Avoirs fournisseurs', 'Avoirs fournisseurs', 'Retours et remises obtenus.'],
];

// The lists of sales documents open the menu group "Ventes", those of purchases the group
// "Achats", each in the order above.
const GROUPES = { V: 'Ventes', A: 'Achats' };
const rangs = { V: 0, A: 0 };
for (const [cle, type, menu, titre, sousTitre] of LISTES) {
  const cote = DT[type].s;
  V[cle] = { t: menu, r: () => listeDocs(type, titre, sousTitre), menu: [GROUPES[cote], ++rangs[cote]] };
}

// The list a document of the type belongs to.
export const routeDe = (type) => LISTES.find((l) => l[1] === type)?.[0] ?? 'factures';
