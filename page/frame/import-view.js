// The dialog of an import from a CSV file: the file, the field each of its columns holds (the
// user may correct it), whether records already there are updated, and each line's verdict
// before anything changes.

import { esc } from './values.js';
import { exige } from './actions.js';
import { options, corpsTable, pill } from './toolkit.js';
import { fiche } from './forms.js';
import { decoderFichier, lireTableau, reconnaitre, LU_EN_1252 } from './csv-reader.js';

export const TAILLE_FICHIER = 10_000_000;
export const TROP_GROS = 'Fichier trop volumineux (10 Mo maximum).';
export const SANS_FICHIER = 'Choisissez un fichier CSV.';
export const VIDE = 'Ce fichier ne contient aucune ligne sous ses en-têtes.';
export const IGNOREE = ['', 'Ignorée'];

const NOMS_SEPARATEURS = { ';': '« ; »', ',': '« , »', '\t': 'tabulation' };
const VERDICTS = { ok: ['ok', ''], maj: ['mise à jour', 'a'], refus: ['refusée', 'r'] };

// The chosen file's text, as rows under its header. Its bytes are read as they are, so that a
// file that is not UTF-8 is told apart and read in the encoding it was saved in.
async function lireFichier(fichier) {
  exige(fichier.size <= TAILLE_FICHIER, TROP_GROS);
  let octets;
  try {
    octets = await fichier.arrayBuffer();
  } catch {
    throw new Error('Fichier illisible.');
  }
  const { texte, encodage } = decoderFichier(octets);
  const { sep, lignes } = lireTableau(texte);
  exige(lignes.length > 1, VIDE);
  return { sep, encodage, entete: lignes[0].f, lignes: lignes.slice(1) };
}

// One select per column of the file, named by the column's header, holding the field it gives.
export const choixColonnes = (entete, opts, choisis) => '<div class="form colonnes">' + entete.map((nom, i) =>
  `<label><span>${esc(nom || `Colonne ${i + 1}`)}</span><select data-col="${i}">${options(opts, choisis[i])}</select></label>`).join('') + '</div>';

export const colonnesChoisies = (ov) => [...ov.querySelectorAll('select[data-col]')].map((s) => s.value);

function apercu(lu, colonnes, maj, o) {
  let lignes;
  try {
    lignes = o.apercu(lu.lignes, colonnes, maj);
  } catch (e) {
    return `<p class="red" role="alert">${esc(e.message)}</p>`;
  }
  const montrees = o.champs.filter((c) => colonnes.includes(c.k));
  const compte = (etat) => lignes.filter((l) => l.etat === etat).length;
  const rangs = lignes.map((l) => `<tr><td class="n">${l.n}</td>${montrees.map((c) => `<td class="libre">${esc(l.valeurs[c.k])}</td>`).join('')}`
    + `<td>${pill(...VERDICTS[l.etat])}</td><td>${esc(l.raison)}</td></tr>`);
  const entete = `<tr><th class="n">Ligne</th>${montrees.map((c) => `<th>${esc(c.l)}</th>`).join('')}<th>Verdict</th><th>Motif</th></tr>`;
  return `<p role="status">${compte('ok')} à ajouter · ${compte('maj')} à mettre à jour · ${compte('refus')} refusée(s)</p>`
    + corpsTable(entete, rangs, { bloc: 150, differer: 4, stack: false });
}

function dessinerFichier(ov, lu, o) {
  const colonnes = reconnaitre(lu.entete, o.champs);
  const note = `${lu.lignes.length} ligne(s) · séparateur ${NOMS_SEPARATEURS[lu.sep]}${lu.encodage === 'windows-1252' ? ` · ${LU_EN_1252}` : ''}`;
  ov.querySelector('[data-import]').innerHTML = `<p class="muted small">${esc(note)}</p>`
    + '<h3>Colonnes du fichier</h3>' + choixColonnes(lu.entete, [IGNOREE, ...o.champs.map((c) => [c.k, c.l])], colonnes)
    + `<label class="coche"><input type="checkbox" data-maj> ${esc(o.libelleMaj)}</label>`
    + `<div data-apercu>${apercu(lu, colonnes, false, o)}</div>`;
}

const redessinerApercu = (ov, lu, o) => {
  ov.querySelector('[data-apercu]').innerHTML = apercu(lu, colonnesChoisies(ov), ov.querySelector('[data-maj]').checked, o);
};

// `o`: the dialog's title (`titre`), the fields a column may give (`champs`: `k`, `l`, `noms`),
// the label of the choice to update (`libelleMaj`), the verdicts (`apercu`) and the import
// (`importer`) of rows for the columns' fields, which gives the counts.
export function dialogueImport(o) {
  let lecture = null;
  const importer = async (ov) => {
    exige(lecture, SANS_FICHIER);
    const lu = await lecture;
    return o.importer(lu.lignes, colonnesChoisies(ov), ov.querySelector('[data-maj]').checked);
  };
  const compte = ({ ajouts, majs, refus }) => `${ajouts} ajout(s) · ${majs} mise(s) à jour · ${refus} ligne(s) refusée(s).`;
  const ov = fiche(o.titre, '<div class="form"><label class="w"><span>Fichier CSV</span><input type="file" accept=".csv,.txt,.tsv"></label></div>'
    + '<p class="muted">Séparateur « ; », « , » ou tabulation, décimales à virgule, UTF-8 ou Windows-1252 ; la première ligne donne '
    + 'les noms des colonnes. Rien n’est enregistré avant « Importer ».</p><div data-import></div>',
  { enregistrer: importer, libelle: 'Importer', message: compte });
  const zone = ov.querySelector('[data-import]');
  ov.querySelector('input[type=file]').addEventListener('change', (ev) => {
    const fichier = ev.target.files?.[0];
    zone.innerHTML = fichier ? '<p class="muted" role="status">Lecture du fichier…</p>' : '';
    lecture = fichier ? lireFichier(fichier) : null;
    const courante = lecture;
    courante?.then((lu) => { if (lecture === courante) dessinerFichier(ov, lu, o); },
      (e) => { if (lecture === courante) zone.innerHTML = `<p class="red" role="alert">${esc(e.message)}</p>`; });
  });
  zone.addEventListener('change', (ev) => {
    if (ev.target.matches('select[data-col], [data-maj]')) lecture.then((lu) => redessinerApercu(ov, lu, o));
  });
  return ov;
}
