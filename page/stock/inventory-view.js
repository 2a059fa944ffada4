// The physical inventory: counts typed article by article, then one validation that sets the
// stock to them.

import { esc, fmt, fmtQte, numSaisi, SAISIE_INVALIDE } from '../frame/values.js';
import { S, save, exercice } from '../frame/state.js';
import { act, ask, toast, table } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { exige } from '../frame/actions.js';
import { inventaire, ecartValorise, valeurStock, comptages, aAjuster, validerInventaire } from './articles.js';
import { variationStock } from './valuation.js';

const ecartTexte = (r) => (r.ecart === null ? '' : fmtQte(r.ecart));
const ecartValoriseTexte = (rows) => `Écart valorisé : ${fmt(ecartValorise(rows))}`;

// A count is kept as typed, once it reads as a number. Its difference and the footer change in
// place: drawing the view again would drop the focus that Tab is taking to the next count, and
// the click on the button that took the focus away.
function compter(el) {
  const t = el.value.trim();
  exige(!Number.isNaN(numSaisi(t)), SAISIE_INVALIDE, 'compte');
  S.prefs.inv = { ...comptages(), [el.dataset.art]: t };
  save();
  const rows = inventaire();
  const r = rows.find((x) => x.a.id === el.dataset.art);
  if (!r) return route();
  el.closest('tr').cells[3].textContent = ecartTexte(r);
  el.closest('table').tFoot.rows[0].cells[3].textContent = ecartValoriseTexte(rows);
}

async function valider() {
  const n = aAjuster().length;
  if (!(await ask(`${n} article(s) seront ajustés. Continuer ?`, "Valider l'inventaire"))) return;
  validerInventaire();
  save();
  toast('Inventaire validé.');
  route();
}

// The stock's value reaches the books only through this entry, at the end of the fiscal year.
async function passerVariation() {
  const { y } = exercice();
  if (!(await ask(`Passer l'écriture de variation des stocks au 31/12/${y} (stock valorisé au prix d'achat) ?`, 'Comptabiliser'))) return;
  const n = variationStock(y);
  save();
  toast(n ? 'Variation des stocks comptabilisée.' : 'Aucune variation à passer.');
  route();
}

function vueInventaire() {
  const rows = inventaire();
  const champ = act(compter);
  const saisie = (r) => `<input type="text" inputmode="decimal" class="compte" name="compte" data-art="${esc(r.a.id)}" data-c="${champ}"`
    + ` value="${esc(r.compte)}" aria-label="${esc(`Quantité comptée ${r.a.nom}`)}">`;
  return head('Inventaire', 'Saisissez les quantités comptées, puis validez pour ajuster le stock.',
    `<button type="button" class="p" data-a="${act(valider)}">Valider l'inventaire</button>`
    + `<button type="button" data-a="${act(passerVariation)}">Variation de stock de fin d'exercice</button>`)
    + table([
      { l: 'Article', f: (r) => `${r.a.ref} · ${r.a.nom}`, libre: 1 },
      { l: 'Stock théorique', n: 1, f: (r) => fmtQte(r.a.stock) },
      { l: 'Compté', h: saisie },
      { l: 'Écart', n: 1, f: ecartTexte },
      { l: 'Valeur (PA)', n: 1, f: (r) => fmt(r.valeur) },
    ], rows, {
      stack: false, empty: 'Aucun article stocké.',
      foot: ['Total', '', '', ecartValoriseTexte(rows), fmt(valeurStock())],
    });
}

V.inventaire = { t: 'Inventaire', r: vueInventaire, menu: ['Stock et production', 3] };
