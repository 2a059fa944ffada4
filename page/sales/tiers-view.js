// The client and supplier lists, the dialog of a third party and the list to choose one from.

import { esc, fmt, dfr } from '../frame/values.js';
import { D, exercice } from '../frame/state.js';
import { act, fld, readF, table, tag, exportBtn, dlist, fermerDialogues, CHOISIR } from '../frame/toolkit.js';
import { fiche } from '../frame/forms.js';
import { V, head, go } from '../frame/shell.js';
import { dialogueImport } from '../frame/import-view.js';
import { totaux, statutDoc } from './documents.js';
import {
  CLIENT, FOURNISSEUR, tiersDuType, tiersNeuf, enregistrerTiers, supprimerTiers, verifierSuppressionTiers, soldes, historique,
  libelleDoc,
} from './tiers.js';
import { CHAMPS_TIERS, apercuTiers, importerTiers } from './tiers-import.js';

const TITRES = { [CLIENT]: 'Clients', [FOURNISSEUR]: 'Fournisseurs' };

// The options of a list of the third parties of a type, to choose one from.
export const optsTiers = (type) => [CHOISIR, ...(D().tiers ?? []).filter((t) => t.type === type).map((t) => [t.id, t.nom])];

// The documents of a third party, clicked in its history, open in the document editor.
function tableHistorique(t) {
  const docs = historique(t);
  if (!docs.length) return '';
  const ouvrir = (d) => {
    fermerDialogues();
    go('doc', d.id);
  };
  return '<h3>Historique</h3>' + table([
    { l: 'Document', f: libelleDoc },
    { l: 'Date', f: (d) => dfr(d.date) },
    { l: 'TTC', n: 1, f: (d) => fmt(totaux(d).ttc) },
    { l: 'État', h: (d) => tag(statutDoc(d)) },
  ], docs, { click: ouvrir });
}

// The dialog of a third party, new when `t` is absent. After a save, `apres` receives the third
// party in place of the view being drawn again.
export function editTiers(type, t, apres) {
  const v = t ?? tiersNeuf(type);
  const titre = `${t ? '' : 'Nouveau '}${type.toLowerCase()}${t?.nom ? ` : ${t.nom}` : ''}`;
  const corps = '<div class="form">'
    + fld('Code', 'code', v.code) + fld('Raison sociale', 'nom', v.nom, 'text', { w: true })
    + fld('ICE (15 chiffres)', 'ice', v.ice) + fld('Identifiant fiscal (IF)', 'if_', v.if_) + fld('RC', 'rc', v.rc)
    + fld('Adresse', 'adresse', v.adresse, 'text', { w: true }) + fld('Ville', 'ville', v.ville)
    + fld('Téléphone', 'tel', v.tel, 'tel') + fld('E-mail', 'email', v.email, 'email')
    + fld('Délai de paiement (jours)', 'delai', v.delai, 'number', { refus: 'Délai de paiement invalide.' })
    + fld('Compte comptable', 'compte', v.compte, 'text', { list: 'dl-c' })
    + fld('Notes', 'notes', v.notes, 'textarea', { w: true })
    + `</div>${dlist()}${t ? tableHistorique(t) : ''}`;
  fiche(titre, corps, {
    enregistrer: (ov) => enregistrerTiers(t, type, readF(ov.querySelector('.form'))),
    puis: apres,
    supprimer: t && (() => { supprimerTiers(t); }),
    // A third party with documents is refused before the question.
    question: () => { verifierSuppressionTiers(t); return 'Supprimer cette fiche ?'; },
  });
}

const importTiers = (type) => dialogueImport({
  titre: `Importer des ${TITRES[type].toLowerCase()}`, champs: CHAMPS_TIERS,
  libelleMaj: 'Mettre à jour les fiches dont le code existe déjà',
  apercu: (lignes, colonnes, maj) => apercuTiers(type, lignes, colonnes, maj),
  importer: (lignes, colonnes, maj) => importerTiers(type, lignes, colonnes, maj),
});

function listeTiers(type) {
  const liste = tiersDuType(type);
  const de = soldes();
  const y = exercice().y;
  const client = type === CLIENT;
  const csv = [
    { l: 'Code', k: 'code' }, { l: 'Nom', k: 'nom' }, { l: 'ICE', k: 'ice' }, { l: 'IF', k: 'if_' }, { l: 'Adresse', k: 'adresse' },
    { l: 'Ville', k: 'ville' }, { l: 'Téléphone', k: 'tel' }, { l: 'E-mail', k: 'email' }, { l: 'Solde', k: 'solde' },
  ];
  // The balances are worked out once for the whole export.
  const aExporter = () => {
    const deTous = soldes();
    return tiersDuType(type).map((t) => ({ ...t, solde: deTous(t.id).solde }));
  };
  return head(TITRES[type], `${liste.length} fiche(s)`,
    `<button type="button" class="p" data-a="${act(() => editTiers(type))}">Nouveau ${esc(type.toLowerCase())}</button>`
    + `<button type="button" class="s" data-a="${act(() => importTiers(type))}">Importer (CSV)</button>`
    + exportBtn(TITRES[type], aExporter, csv))
    + table([
      { l: 'Code', k: 'code', libre: 1 }, { l: 'Nom', k: 'nom', libre: 1 }, { l: 'Ville', k: 'ville', libre: 1 }, { l: 'ICE', k: 'ice' },
      { l: `${client ? 'CA' : 'Achats'} ${y} HT`, n: 1, f: (t) => fmt(de(t.id).ca) },
      { l: client ? 'Reste à encaisser' : 'Reste à payer', n: 1, f: (t) => fmt(de(t.id).solde) },
    ], liste, { click: (t) => editTiers(type, t), empty: `Aucun ${type.toLowerCase()} pour le moment.`, bloc: 150, differer: 4 });
}

V.clients = { t: 'Clients', r: () => listeTiers(CLIENT), menu: ['Ventes', 6] };
V.fournisseurs = { t: 'Fournisseurs', r: () => listeTiers(FOURNISSEUR), menu: ['Achats', 5] };
