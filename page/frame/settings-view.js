// The view "Fiche société": the current company's settings form, its logo, its sections, and
// deleting the company.

import { esc } from './values.js';
import { S, D, SOC, save } from './state.js';
import { exige } from './actions.js';
import { act, ask, fld, readF, toast, lancer } from './toolkit.js';
import { V, head, route, go } from './shell.js';
import {
  FORMES, REGIMES, PERIODICITES, LOGO_TYPES, EXERCICE_INVALIDE, logoValide, verifierChamps, verifierLogo,
  enregistrerSociete, supprimerSociete,
} from './settings.js';

const lireFichier = (fichier) => new Promise((resolve, reject) => {
  const r = new FileReader();
  r.onload = () => resolve(String(r.result));
  r.onerror = () => reject(new Error('Logo illisible.'));
  r.readAsDataURL(fichier);
});

// The form is read and checked at once; the logo file, when one is chosen, is read before
// anything is stored, so that a refusal stores nothing. The file field is named for its
// refusals only: what readF gives of it is no field of the company. The values go to the
// company the form was drawn for.
async function enregistrer(form) {
  const champs = readF(form);
  const fichier = form.querySelector('#fsLogo').files?.[0];
  const soc = SOC();
  verifierChamps(champs, soc);
  let logo;
  if (fichier) {
    verifierLogo(fichier);
    logo = await lireFichier(fichier);
  }
  exige(S.cur === soc.id, 'La société affichée a changé : rien n’est enregistré.');
  enregistrerSociete(soc, champs, logo);
  save();
  toast('Société enregistrée.');
  route();
}

// One listener for the whole page, installed once: the form is drawn again at every redraw.
document.addEventListener('submit', (ev) => {
  if (ev.target.id !== 'fs') return;
  ev.preventDefault();
  lancer(enregistrer, ev.target);
});

function retirerLogo() {
  SOC().logo = '';
  save();
  route();
}

async function supprimer() {
  const soc = SOC();
  exige(S.companies.length >= 2, 'Gardez au moins une société.');
  if (!(await ask(`Supprimer la société « ${soc.nom} » et toutes ses données ?`, 'Supprimer définitivement', true))) return;
  supprimerSociete(soc.id);
  save();
  go('tableau');
}

function formulaire(soc) {
  const t = (l, k, type = 'text', w = false, refus = '') => fld(l, k, soc[k] ?? '', type, { w, refus });
  const liste = (l, k, opts) => fld(l, k, soc[k] ?? '', 'select', { opts });
  return '<form id="fs" class="card" novalidate><div class="form">'
    + t('Raison sociale', 'nom', 'text', true)
    + liste('Forme juridique', 'forme', FORMES)
    + t('Capital (DH)', 'capital', 'number')
    + t('ICE', 'ice') + t('Identifiant fiscal (IF)', 'if_') + t('Registre du commerce (RC)', 'rc')
    + t('Taxe professionnelle (patente)', 'patente') + t("N° d'affiliation CNSS", 'cnss')
    + t('Adresse', 'adresse', 'text', true) + t('Ville', 'ville') + t('Téléphone', 'tel', 'tel') + t('E-mail', 'email', 'email')
    + t('Banque', 'banque') + t('RIB (24 chiffres)', 'rib', 'text', true)
    + t('Exercice en cours', 'exercice', 'number', false, EXERCICE_INVALIDE)
    + liste('Régime de TVA', 'regime', REGIMES) + liste('Déclaration de TVA', 'periodicite', PERIODICITES)
    + t('Délai de paiement clients (jours)', 'delai', 'number', false, 'Délai de paiement invalide : indiquez un nombre de jours.')
    + t('Mentions en bas des factures', 'mentions', 'textarea', true)
    + `<label class="w"><span>Logo (image, 200 Ko max)</span><input type="file" id="fsLogo" name="logo" accept="${LOGO_TYPES.join(',')}"></label>`
    + (logoValide(soc.logo) ? `<div class="logo-actuel"><span>Logo actuel</span><img src="${esc(soc.logo)}" alt="Logo actuel"></div>` : '')
    + '</div><div class="bar"><button type="submit" class="p">Enregistrer</button>'
    + (soc.logo ? `<button type="button" data-a="${act(retirerLogo)}">Retirer le logo</button>` : '')
    + `<button type="button" class="d" data-a="${act(supprimer)}">Supprimer cette société</button></div></form>`;
}

function sections() {
  const noms = (D().sections ?? []).map((s) => s?.nom).filter(Boolean);
  return '<div class="card"><h3>Sections analytiques</h3>'
    + `<p class="muted">${esc(noms.length ? noms.join(' · ') : 'Aucune')} · gérez-les dans Comptabilité analytique.</p></div>`;
}

V.societe = {
  t: 'Fiche société',
  r: () => head('Fiche société', 'Ces informations figurent sur vos factures, bulletins et états.') + formulaire(SOC()) + sections(),
  menu: ['Réglages', 1],
};
