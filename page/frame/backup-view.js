// The view "Sauvegarde et export": the backup file and its restore, the company's CSV exports,
// and the two ways to start again.

import { esc } from './values.js';
import { remplacerEtat, repartirDeZero, etatDeDepart, ErreurSauvegarde } from './state.js';
import { act, ask, toast } from './toolkit.js';
import { agir } from './forms.js';
import { V, head, go, route } from './shell.js';
import {
  exporterSauvegarde, tailleKo, remplissage, lireSauvegarde, exportations, exporter, STOCKAGE_MAX, NON_RESTAUREE,
} from './backup.js';
import { carteProtection, texteDeSauvegarde } from './protection-view.js';

const PLEIN = 80;
const nombre = (n) => n.toLocaleString('fr-FR');

function occupation() {
  const r = remplissage();
  if (!r) return '';
  const pct = r.pct.toLocaleString('fr-FR', { maximumFractionDigits: 1 });
  const ligne = `Stockage du navigateur utilisé à ${pct} % (${nombre(r.n)} caractères sur ${nombre(STOCKAGE_MAX)}).`;
  return r.pct > PLEIN
    ? `<p class="red" role="alert">${esc(ligne)} Il est presque plein : exportez une sauvegarde, puis allégez les données.</p>`
    : `<p class="muted">${esc(ligne)}</p>`;
}

async function restaurerFichier(el) {
  const fichier = el.files?.[0];
  if (!fichier) return;
  // The same file chosen again after a refusal or a cancel is a new choice.
  el.value = '';
  const texte = await texteDeSauvegarde(await fichier.text());
  if (texte === null) return;
  const valeur = lireSauvegarde(texte);
  if (!(await ask('Remplacer toutes les données actuelles par cette sauvegarde ?', 'Restaurer', true))) return;
  // A refused save leaves the data held before: nothing of the backup stays in memory.
  try {
    remplacerEtat(valeur);
  } catch (e) {
    if (!(e instanceof ErreurSauvegarde)) throw e;
    route();
    toast(`${e.message} ${NON_RESTAUREE}`);
    return;
  }
  toast('Sauvegarde restaurée.');
  go('tableau');
}

const donneesExemple = agir(async () => {
  if (!(await ask("Recharger les données d'exemple ? Vos données actuelles seront effacées.", 'Recharger', true))) return false;
  etatDeDepart();
}, '', () => go('tableau'));

const toutEffacer = agir(async () => {
  if (!(await ask("Tout effacer et repartir d'une société vide ?", 'Tout effacer', true))) return false;
  repartirDeZero();
}, '', () => go('societe'));

function vue() {
  const boutons = exportations().map((x) => `<button type="button" data-a="${act(() => exporter(x))}">${esc(x.nom)}</button>`).join('');
  return head('Sauvegarde et export', 'Vos données restent dans ce navigateur. Exportez-les régulièrement.')
    + '<div class="grid2">'
    + `<div class="card"><h3>Sauvegarde complète</h3><p>Toutes les sociétés, en un fichier (${esc(tailleKo())} Ko).</p>${occupation()}`
    + `<div class="bar"><button type="button" class="p" data-a="${act(exporterSauvegarde)}">Exporter la sauvegarde</button>`
    + `<label class="muted">Restaurer <input type="file" accept=".json,application/json" data-c="${act(restaurerFichier)}"></label></div></div>`
    + '<div class="card"><h3>Exports Excel (CSV)</h3><p class="muted">Fichiers lisibles par Excel (séparateur point-virgule).</p>'
    + `<div class="bar">${boutons}</div></div>`
    + '<div class="card"><h3>Stockage local</h3><p>Les données sont enregistrées dans ce navigateur. Exportez une sauvegarde avant de changer d’appareil ou d’effacer les données du site.</p></div>'
    + carteProtection()
    + `<div class="card"><h3>Recommencer</h3><div class="bar"><button type="button" data-a="${act(donneesExemple)}">Données d'exemple</button>`
    + `<button type="button" class="d" data-a="${act(toutEffacer)}">Tout effacer</button></div></div>`
    + '</div>';
}

V.sauvegarde = { t: 'Sauvegarde et export', r: vue, menu: ['Réglages', 2] };
