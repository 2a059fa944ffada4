// The view "Soldes d'ouverture": the balances of the accounts on the first day of the fiscal year
// and the open invoices of clients and suppliers, typed as on the last trial balance and aged
// balance of the books kept before, then posted as one opening entry.

import { esc, dh, dfr, fmt, numSaisi } from '../frame/values.js';
import { D, exercice } from '../frame/state.js';
import { act, ask, champNombre, options, dlist, redessinerVue } from '../frame/toolkit.js';
import { agir } from '../frame/forms.js';
import { V, head, go } from '../frame/shell.js';
import { lienSociete } from '../frame/settings-view.js';
import { compteLib } from '../accounting/chart.js';
import { dateRecevable } from '../accounting/dates-view.js';
import { optsTiers, editTiers } from './tiers-view.js';
import {
  COTES, soldesOuverture, ouvertureParCloture, ouvertureComptabilisee, totauxOuverture, factureFigee, debutAnnee, CLOTURE_FAITE,
  ajouterCompte, modifierCompte, retirerCompte, ajouterFacture, modifierFacture, retirerFacture, comptabiliserOuverture, messageOuverture,
} from './opening-balances.js';

const fait = (fn) => act(agir((el) => { fn(el); }));

// A new line, with the focus in its first field.
const ajouterEtAller = (ajouter, cle) => act(agir(() => { ajouter(); }, '', () => {
  redessinerVue();
  document.querySelector(`#main [data-f="${cle()}"]`)?.focus();
}));

const retirer = (l, fn) => `<button type="button" class="s l" aria-label="${esc(l)}" data-a="${fait(fn)}">✕</button>`;

function ligneCompte(y, l, i) {
  const nombre = (k, aria) => champNombre(k, l[k], ` aria-label="${aria}" data-f="o${i}-${k}" data-c="${fait((el) => modifierCompte(y, i, k, numSaisi(el.value)))}"`);
  return `<tr><td><input name="c" aria-label="Compte" list="dl-c" value="${esc(l.c)}" data-f="o${i}-c" data-c="${fait((el) => modifierCompte(y, i, 'c', el.value))}"></td>`
    + `<td>${esc(compteLib(l.c))}</td><td>${nombre('d', 'Débit')}</td><td>${nombre('cr', 'Crédit')}</td>`
    + `<td class="x">${retirer('Retirer le compte', () => retirerCompte(y, i))}</td></tr>`;
}

// The balance of the clients' or the suppliers' accounts, made of their open invoices.
const ligneTiers = (libelle, m, debit) => `<tr><td colspan="2" class="muted">${esc(libelle)}</td>`
  + `<td class="n">${debit ? esc(fmt(m)) : ''}</td><td class="n">${debit ? '' : esc(fmt(m))}</td><td></td></tr>`;

function equilibre(t) {
  const ok = t.ecart === 0;
  return `<p class="${ok ? 'ok' : 'red'}" data-f="equilibre">Débit ${esc(dh(t.d))} · Crédit ${esc(dh(t.cr))} · `
    + `${ok ? 'équilibrée' : `écart ${esc(dh(t.ecart))}`}</p>`;
}

function comptes(y, o, t) {
  const rows = o.comptes.map((l, i) => ligneCompte(y, l, i)).join('')
    + ligneTiers('Clients : factures ouvertes ci-dessous', t.clients, true) + ligneTiers('Fournisseurs : factures ouvertes ci-dessous', t.fournisseurs, false);
  return `<div class="card"><h3>Soldes des comptes (classes 1 à 5)</h3>`
    + '<div class="scroll"><table class="tbl lines stk"><thead><tr><th>Compte</th><th>Intitulé</th><th class="n">Débit</th><th class="n">Crédit</th><th class="x"></th></tr></thead>'
    + `<tbody>${rows}</tbody></table></div>${dlist()}`
    + `<p><button type="button" data-f="ajouterCompte" data-a="${ajouterEtAller(() => ajouterCompte(y), () => `o${soldesOuverture(y).comptes.length - 1}-c`)}">+ Ajouter un compte</button></p>`
    + equilibre(t) + '</div>';
}

// A date of an open invoice: refused on its field when the books cannot hold its year.
const changerDate = (y, f, k) => fait((el) => {
  if (el.value) dateRecevable(el);
  modifierFacture(y, f.id, k, el.value);
});

function ligneFacture(y, f) {
  const fige = factureFigee(f);
  const off = fige ? ' disabled' : '';
  const k = (c) => ` data-f="f${esc(f.id)}-${c}"`;
  const change = (c) => fait((el) => modifierFacture(y, f.id, c, el.value));
  return `<tr><td><select name="tiers" aria-label="${COTES[f.cote].tiers}"${k('tiers')} data-c="${change('tiers')}"${off}>${options(optsTiers(COTES[f.cote].tiers), f.tiers)}</select></td>`
    + `<td><input name="num" aria-label="N° facture" value="${esc(f.num)}"${k('num')} data-c="${change('num')}"${off}></td>`
    + `<td><input type="date" name="date" aria-label="Date" value="${esc(f.date)}"${k('date')} data-c="${changerDate(y, f, 'date')}"${off}></td>`
    + `<td><input type="date" name="ech" aria-label="Échéance" value="${esc(f.ech)}"${k('ech')} data-c="${changerDate(y, f, 'ech')}"></td>`
    + `<td>${champNombre('m', f.m, ` aria-label="Reste dû"${k('m')} data-c="${fait((el) => modifierFacture(y, f.id, 'm', numSaisi(el.value)))}"${off}`)}</td>`
    + `<td class="x">${fige ? `<span class="muted small">${esc(fige)}</span>` : retirer('Retirer la facture', () => retirerFacture(y, f.id))}</td></tr>`;
}

function factures(y, o, cote, total) {
  const { tiers, nom } = COTES[cote];
  const liste = o.factures.filter((f) => f.cote === cote);
  const titre = cote === 'V' ? 'Factures clients ouvertes' : 'Factures fournisseurs ouvertes';
  const cle = () => `f${soldesOuverture(y).factures.at(-1)?.id}-tiers`;
  return `<div class="card"><h3>${titre}</h3>`
    + (liste.length ? '<div class="scroll"><table class="tbl lines stk"><thead><tr>'
      + `<th>${tiers}</th><th>N° facture</th><th>Date</th><th>Échéance</th><th class="n">Reste dû</th><th class="x"></th></tr></thead>`
      + `<tbody>${liste.map((f) => ligneFacture(y, f)).join('')}</tbody></table></div>`
      + `<p class="muted">Total ${esc(dh(total))}</p>` : `<div class="empty">Aucune facture ${nom} ouverte au ${esc(dfr(debutAnnee(y)))}.</div>`)
    + `<div class="bar"><button type="button" data-f="ajouter${cote}" data-a="${ajouterEtAller(() => ajouterFacture(y, cote), cle)}">+ Ajouter une facture ${nom}</button>`
    + `<button type="button" class="s" data-a="${act(() => editTiers(tiers))}">Nouveau ${nom}</button></div></div>`;
}

const comptabiliser = agir(async (y) => {
  const deja = ouvertureComptabilisee(y);
  if (deja && !(await ask(`Remplacer l'écriture ${deja.num} et les factures reportées non réglées ?`, 'Remplacer'))) return false;
  return { y, n: comptabiliserOuverture(y) };
}, ({ y, n }) => messageOuverture(y, n));

function vueOuverture() {
  const { y } = exercice();
  const jour = dfr(debutAnnee(y));
  if (ouvertureParCloture(y)) {
    return head("Soldes d'ouverture", esc(`Exercice ${y} · soldes au ${jour}`))
      + `<div class="card"><p>${esc(CLOTURE_FAITE(y))}</p></div>`;
  }
  // Kept in memory; the next save stores it.
  const o = soldesOuverture(y);
  const t = totauxOuverture(y);
  const deja = ouvertureComptabilisee(y);
  const sous = `Exercice ${y} · soldes au ${jour}${deja ? ` · comptabilisés (${deja.num})` : ''}`;
  return head("Soldes d'ouverture", esc(sous),
    `<button type="button" class="p" data-a="${act(() => comptabiliser(y))}">${deja ? 'Comptabiliser à nouveau' : "Comptabiliser les soldes d'ouverture"}</button>`)
    + '<p class="muted">Reprenez la balance de clôture de vos anciens livres : le solde de chaque compte de bilan, '
    + 'puis chaque facture client et fournisseur encore ouverte, avec son reste dû. Les comptes clients et fournisseurs se soldent par ces factures.</p>'
    + comptes(y, o, t) + factures(y, o, 'V', t.clients) + factures(y, o, 'A', t.fournisseurs);
}

V.ouverture = { t: "Soldes d'ouverture", r: vueOuverture };

lienSociete(1, {
  titre: "Soldes d'ouverture",
  texte: 'Reprenez les soldes de vos comptes et vos factures ouvertes au premier jour de l’exercice.',
  bouton: "Saisir les soldes d'ouverture",
  vue: 'ouverture',
});

// The dashboard of a company without any entry yet leads here.
export const invitationOuverture = () => (D().ecr.length ? ''
  : `<div class="card"><h3>Reprise de vos données</h3><p class="muted">${esc(`Aucune écriture pour l'instant : reprenez les soldes de vos comptes et vos factures ouvertes au ${dfr(debutAnnee(exercice().y))}.`)}</p>`
    + `<div class="bar"><button type="button" class="p" data-a="${act(() => go('ouverture'))}">Saisir les soldes d'ouverture</button></div></div>`);
