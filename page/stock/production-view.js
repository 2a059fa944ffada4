// The production view: the bills of materials with their unit cost, the production orders, and
// their dialogs.

import { fmt, fmtQte, dfr, today, SAISIE_INVALIDE } from '../frame/values.js';
import { D, save } from '../frame/state.js';
import { act, modal, fld, readF, table, tag, toast } from '../frame/toolkit.js';
import { V, head, route } from '../frame/shell.js';
import { exige } from '../frame/actions.js';
import { articlesStockes } from './articles.js';
import { TERMINE, nomNeuve, cout, enregistrerNom, supprimerNom, creerOF, terminerOF } from './production.js';

const articleDe = (id) => (D().articles ?? []).find((a) => a.id === id);
const designation = (id) => articleDe(id)?.nom ?? '?';
const produitFini = (n) => (articleDe(n.prod) ? `${articleDe(n.prod).ref} · ${articleDe(n.prod).nom}` : '?');
const listeComposants = (n) => (Array.isArray(n.comp) ? n.comp : [])
  .map((c) => `${fmtQte(c.q)} × ${articleDe(c.art)?.ref ?? '?'}`).join(', ');

const choixArticles = () => [['', 'Choisir…'], ...articlesStockes().map((a) => [a.id, `${a.ref} · ${a.nom}`])];

const ligneComposant = (c, i, opts) => `<div class="form comp">`
  + fld(`Composant ${i + 1}`, 'art', c.art, 'select', { opts })
  + fld('Quantité', 'q', c.q, 'number', { refus: SAISIE_INVALIDE }) + '</div>';

// The bill as the dialog holds it: its head fields and one record per component row.
const saisieNom = (ov) => ({
  ...readF(ov.querySelector('.tete')),
  comp: [...ov.querySelectorAll('.comp')].map((row) => readF(row)),
});

export function editNom(n) {
  const v = n ?? nomNeuve();
  const opts = choixArticles();
  const lignes = (comp) => comp.map((c, i) => ligneComposant(c, i, opts)).join('');
  const corps = '<div class="form tete">'
    + fld('Produit fini', 'prod', v.prod, 'select', { opts })
    + fld("Main-d'œuvre par unité (DH)", 'mo', v.mo, 'number') + '</div>'
    + `<h3>Composants</h3><div class="comps">${lignes(Array.isArray(v.comp) ? v.comp : [])}</div>`;
  const ajouter = (ov) => {
    const comp = [...saisieNom(ov).comp, { art: '', q: 1 }];
    ov.querySelector('.comps').innerHTML = lignes(comp);
    ov.querySelectorAll('.comps select')[comp.length - 1].focus();
    return false;
  };
  const boutons = [
    { l: '+ Composant', f: ajouter },
    { l: 'Annuler' },
    { l: 'Enregistrer', p: true, f: (ov) => { enregistrerNom(n, saisieNom(ov)); save(); route(); } },
  ];
  if (n) boutons.splice(1, 0, { l: 'Supprimer', d: true, f: () => { supprimerNom(n); save(); route(); } });
  modal(n ? 'Nomenclature' : 'Nouvelle nomenclature', corps, boutons);
}

export function nouvelOF() {
  const noms = D().noms ?? [];
  exige(noms.length, 'Créez d\'abord une nomenclature.');
  const opts = noms.map((n) => [n.id, designation(n.prod)]);
  modal('Nouvel ordre de fabrication', '<div class="form">'
    + fld('Produit', 'nom', opts[0][0], 'select', { opts })
    + fld('Quantité à fabriquer', 'q', 1, 'number', { refus: SAISIE_INVALIDE }) + fld('Date', 'date', today(), 'date') + '</div>',
  [{ l: 'Annuler' }, { l: 'Créer', p: true, f: (ov) => { creerOF(readF(ov)); save(); route(); } }], 'sm');
}

function terminer(of) {
  const fait = terminerOF(of);
  save();
  toast(`${fait.num} terminé : stock mis à jour.`);
  route();
}

function vueProduction() {
  const d = D();
  const nomDeOF = (of) => (d.noms ?? []).find((n) => n.id === of.nom);
  const bouton = (of) => (of.etat === TERMINE ? ''
    : `<button type="button" class="p s" data-a="${act(() => terminer(of))}">Terminer</button>`);
  return head('Production', "Nomenclatures (composants d'un produit) et ordres de fabrication.",
    `<button type="button" data-a="${act(() => editNom())}">Nouvelle nomenclature</button>`
    + `<button type="button" class="p" data-a="${act(nouvelOF)}">Nouvel ordre de fabrication</button>`)
    + '<div class="card"><h3>Nomenclatures</h3>' + table([
      { l: 'Produit fini', f: produitFini }, { l: 'Composants', f: listeComposants },
      { l: 'Coût de revient', n: 1, f: (n) => fmt(cout(n)) },
    ], d.noms ?? [], { click: (n) => editNom(n), empty: 'Aucune nomenclature.' }) + '</div>'
    + '<div class="card"><h3>Ordres de fabrication</h3>' + table([
      { l: 'N°', k: 'num' }, { l: 'Date', f: (of) => dfr(of.date) },
      { l: 'Produit', f: (of) => (nomDeOF(of) ? designation(nomDeOF(of).prod) : '?') },
      { l: 'Quantité', n: 1, f: (of) => fmtQte(of.q) }, { l: 'État', h: (of) => tag(of.etat) }, { l: '', h: bouton },
    ], d.ofs ?? [], { empty: 'Aucun ordre de fabrication.' }) + '</div>';
}

V.production = { t: 'Production', r: vueProduction, menu: ['Stock et production', 4] };
