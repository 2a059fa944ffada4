// The editor of one commercial document: its fields and lines, totals, payments and what it
// becomes. Every change goes through the document operations, saves and redraws; a validated
// invoice, credit note or delivery note keeps only its due date and notes open.

import { esc, fmt, dh, dfr, num, numSaisi, SAISIE_INVALIDE } from '../frame/values.js';
import { S, D, save } from '../frame/state.js';
import { exige } from '../frame/actions.js';
import { act, ask, table, tag, toast, imprimer, dlist, champNombre, options } from '../frame/toolkit.js';
import { V, head, route, go } from '../frame/shell.js';
import { MODES } from '../accounting/chart.js';
import { dateAcceptee } from '../accounting/dates-view.js';
import {
  DT, typeDe, ligneHT, totaux, payeDoc, resteDoc, statutDoc, lettres, tiersOf, art, compteLigne,
} from './documents.js';
import {
  estVerrouille, modifierDoc, ajouterLigne, supprimerLigne, modifierLigne, choisirArticle, transformer, supprimerDoc, valider,
  documentDe,
} from './lifecycle.js';
import { supprimerPaiement } from './payments.js';
import { tresoCompte } from '../treasury/banks.js';
import { reglement, boutonLot } from './payments-view.js';
import { routeDe } from './document-lists-view.js';
import { editTiers, optsTiers } from './tiers-view.js';
import { tauxProposes } from '../stock/articles-view.js';
import { docHTML } from './document-print.js';
import { CLIENT, FOURNISSEUR } from './tiers.js';
import { optsSec } from '../accounting/analytics-view.js';

// A number typed in a field, refused unless it reads as a whole; the field refused is marked,
// and the focus goes back to it.
function nombre(texte, el, refus = SAISIE_INVALIDE) {
  const x = numSaisi(texte);
  if (Number.isNaN(x)) {
    el?.setAttribute('aria-invalid', 'true');
    el?.focus();
  }
  exige(!Number.isNaN(x), refus);
  return x;
}

const fige = (verrou) => (verrou ? ' disabled' : '');

// A date of the document the books may hold is taken at once, any other refused, but for an empty
// due date, which is stored. A date outside the fiscal year shown and the next one is stored once
// the user confirms it; cancelled, the field shows the stored date again.
async function changerDate(d, champ, el) {
  const avant = documentDe(d)[champ] ?? '';
  const v = el.value;
  if (v === avant) {
    el.removeAttribute('aria-invalid');
    return;
  }
  if (!(champ === 'ech' && v === '') && !(await dateAcceptee(el, { avant }))) {
    el.value = avant;
    return;
  }
  modifierDoc(d, champ, v);
  save();
  route();
}

// One control of the form, tied to the document field it changes.
function champs(d, T, verrou) {
  const changer = (champ, lire = (v) => v) => act((el) => {
    if (el.type === 'date') return changerDate(d, champ, el);
    modifierDoc(d, champ, lire(el.value, el));
    save();
    route();
  });
  const attr = (f, v, verrouille = true) => ` data-f="${f}" data-c="${changer(f, v)}"${fige(verrouille && verrou)}`;
  const select = (l, f, v, opts, verrouille = true, lire) => `<label><span>${esc(l)}</span><select name="${f}"${attr(f, lire, verrouille)}>`
    + `${options(opts, v)}</select></label>`;
  const texte = (l, f, v, type = 'text', verrouille = true, extra = '') => `<label><span>${esc(l)}</span><input type="${type}" name="${f}" value="${esc(v ?? '')}"${extra}${attr(f, undefined, verrouille)}></label>`;
  const num_ = (l, f, v, lire, extra = '') => `<label><span>${esc(l)}</span>${champNombre(f, v, `${extra}${attr(f, lire)}`)}</label>`;
  const vente = T.s === 'V';
  const zero = d.lignes.some((l) => num(l.tva) === 0);
  const nouveauTiers = !d.tiers && !verrou
    ? `<div class="bouton"><button type="button" data-f="nouveauTiers" data-a="${act(() => nouveauTiersPour(d, vente))}">+ Nouveau ${vente ? 'client' : 'fournisseur'}</button></div>` : '';
  return '<div class="card"><div class="form">'
    + select(vente ? 'Client' : 'Fournisseur', 'tiers', d.tiers, optsTiers(vente ? CLIENT : FOURNISSEUR))
    + texte('Date', 'date', d.date, 'date') + texte('Échéance', 'ech', d.ech, 'date', false)
    + (vente ? '' : texte('N° facture fournisseur', 'ref', d.ref))
    + (T.st ? select('État', 'etat', d.etat, T.st.includes(d.etat) ? T.st : [d.etat, ...T.st], false) : '')
    + select('Section analytique', 'sec', d.sec, optsSec())
    // A rate of 0 is shown: an empty field means a rate still to confirm.
    + (T.compta && !vente ? num_('TVA récupérable (%)', 'recup', d.recup === 0 ? '0' : d.recup ?? '', (v, el) => (v.trim() === '' ? null : nombre(v, el, 'Pourcentage de TVA récupérable invalide.')), ' placeholder="100 à confirmer"') : '')
    + (T.compta && vente ? select('Mode de paiement prévu', 'modePrevu', d.modePrevu ?? '', [['', 'Choisir'], ...MODES]) : '')
    + (T.compta && vente ? texte('Référence de paiement', 'refPaiement', d.refPaiement) : '')
    + (zero ? texte('Motif fiscal de la TVA nulle', 'motifTVA', d.motifTVA) : '')
    + num_('Remise globale %', 'remise', d.remise, nombre)
    + nouveauTiers + '</div></div>';
}

// A third party made from the document becomes its third party as one chosen in the list does,
// its term giving the due date: a due date left at the default would no longer follow the date.
function nouveauTiersPour(d, vente) {
  editTiers(vente ? CLIENT : FOURNISSEUR, undefined, (t) => {
    modifierDoc(d, 'tiers', t.id);
    save();
    route();
  });
}

function lignes(d, T, verrou) {
  const vente = T.s === 'V';
  // One list of the articles by reference, shared by every line: a list of its own on each
  // line of a long document would make every change slow to draw.
  const refs = '<datalist id="dl-art"><option value="Libre"></option>'
    + (D().articles ?? []).map((a) => `<option value="${esc(a.ref)}">${esc(a.nom)}</option>`).join('') + '</datalist>';
  const refDe = (l) => art(l.art)?.ref ?? '';
  const onChange = (i, champ, lire = (v) => v) => act((el) => { modifierLigne(d, i, champ, lire(el.value, el)); save(); route(); });
  const dernier = vente ? 'tva' : 'cpt';
  const suivante = act((el) => ligneSuivante(d, el));
  const rows = d.lignes.map((l, i) => {
    const k = (f) => ` data-f="l${i}-${f}"${f === dernier ? ` data-k="${suivante}"` : ''}${fige(verrou)}`;
    const nb = (f) => champNombre(f, l[f], `${k(f)} aria-label="${esc({ q: 'Qté', pu: 'PU HT', rem: 'Remise %' }[f])}" data-c="${onChange(i, f, nombre)}"`);
    return `<tr data-ligne><td><input aria-label="Article" list="dl-art" placeholder="Libre" dir="auto" value="${esc(refDe(l))}" data-c="${act((el) => { choisirArticle(d, i, articleTape(el)); save(); route(); })}"${k('art')}></td>`
      + `<td><input aria-label="Désignation" dir="auto" value="${esc(l.des)}" data-c="${onChange(i, 'des')}"${k('des')}></td>`
      + `<td>${nb('q')}</td><td>${nb('pu')}</td><td>${nb('rem')}</td>`
      + `<td><select aria-label="TVA" data-c="${onChange(i, 'tva', num)}"${k('tva')}>${options(tauxProposes(num(l.tva)), num(l.tva))}</select></td>`
      + (vente ? '' : `<td><input aria-label="Compte" list="dl-c" value="${esc(l.cpt)}" placeholder="${esc(compteLigne({ ...l, cpt: '' }, 'A'))}" data-c="${onChange(i, 'cpt', (v) => v.trim())}"${k('cpt')}></td>`)
      + `<td class="n">${esc(fmt(ligneHT(l)))}</td>`
      + (verrou ? '<td></td>' : `<td class="x"><button type="button" class="s l" aria-label="Supprimer la ligne" data-f="l${i}-x" data-a="${act(() => { supprimerLigne(d, i); save(); route(); })}">✕</button></td>`)
      + '</tr>';
  });
  const entete = ['Article', 'Désignation', 'Qté', 'PU HT', 'Remise %', 'TVA', ...(vente ? [] : ['Compte']), 'Total HT']
    .map((h) => `<th${['Qté', 'PU HT', 'Remise %', 'Total HT'].includes(h) ? ' class="n"' : ''}>${esc(h)}</th>`).join('') + '<th class="x"></th>';
  // Fixed columns: the browser then never measures every option of every list to lay them out.
  const largeurs = ['9em', '', '5.5em', '7.5em', '5.5em', '6.5em', ...(vente ? [] : ['8em']), '7.5em', '2.75em'];
  const cols = `<colgroup>${largeurs.map((w) => (w ? `<col style="width:${w}">` : '<col>')).join('')}</colgroup>`;
  return `<div class="card"><div class="scroll"><table class="tbl lines stk docl">${cols}<thead><tr>` + entete + '</tr></thead>'
    + `<tbody>${rows.join('')}</tbody></table></div>${refs}${vente ? '' : dlist()}`
    + (verrou ? '' : `<p><button type="button" data-f="ajouter" data-a="${act(() => ajouterEtAller(d))}">+ Ajouter une ligne</button></p>`)
    + '</div>';
}

// The article a line's reference names: none for "Libre" or an empty field.
function articleTape(el) {
  const ref = el.value.trim().toLowerCase();
  if (!ref || ref === 'libre') return '';
  const a = (D().articles ?? []).find((x) => String(x.ref).trim().toLowerCase() === ref);
  if (!a) {
    el.setAttribute('aria-invalid', 'true');
    el.focus();
  }
  exige(a, `Article inconnu : ${el.value.trim()}.`);
  return a.id;
}

// A new line, with the focus in its first field.
function ajouterEtAller(d) {
  ajouterLigne(d);
  save();
  route();
  const n = documentDe(d).lignes.length - 1;
  document.querySelector(`[data-f="l${n}-art"]`)?.focus();
}

// Enter in a line's last field keeps what was typed, adds the next line and goes to it.
function ligneSuivante(d, el) {
  el.blur();
  ajouterEtAller(d);
}

function blocTotaux(d, T) {
  const t = totaux(d);
  const rang = (l, m, cls = '') => `<div${cls}><span>${esc(l)}</span><span>${esc(m)}</span></div>`;
  return '<div class="card"><div class="tot">'
    + rang('Total HT', fmt(t.ht))
    + t.det.map((x) => rang(`TVA ${x.t}% sur ${fmt(x.base)}`, fmt(x.m))).join('')
    + rang('Total TTC', dh(t.ttc), ' class="g"')
    + (T.compta ? rang('Déjà réglé', fmt(payeDoc(d))) + `<div><span>Reste dû</span><b>${esc(fmt(resteDoc(d)))}</b></div>` : '')
    + `</div><p class="muted small">Arrêté(e) à la somme de : ${esc(lettres(t.ttc))}.</p>`
    + `<label class="notes"><span>Notes (imprimées)</span><textarea name="notes" data-f="notes" data-c="${act((el) => { modifierDoc(d, 'notes', el.value); save(); })}">${esc(d.notes)}</textarea></label>`
    + '</div>';
}

function reglements(d) {
  if (!(d.paie ?? []).length) return '';
  const supprimer = (p) => act(async () => {
    if (!(await ask('Supprimer ce règlement et son écriture ?', 'Supprimer', true))) return;
    supprimerPaiement(d, p);
    save();
    route();
  });
  return '<div class="card"><h3>Règlements</h3>' + table([
    { l: 'Date', f: (p) => dfr(p.date) }, { l: 'Mode', k: 'mode' }, { l: 'Compte', f: (p) => tresoCompte(p.b)?.nom ?? '' },
    { l: 'Montant', n: 1, f: (p) => fmt(num(p.m)) },
    { l: '', h: (p) => (p.lot ? boutonLot(p) : `<button type="button" class="s d" data-a="${supprimer(p)}">Supprimer</button>`) },
  ], d.paie) + '</div>';
}

const lien = (x) => `<a href="#doc" data-a="${act(() => go('doc', x.id))}">${esc(`${DT[x.type]?.l ?? x.type} ${x.num}`)}</a>`;

// The document made from this one opens with the keyboard on its first field.
function creerSuite(d, type) {
  const n = transformer(d, type);
  save();
  go('doc', n.id);
  document.querySelector('#main [data-f="tiers"]')?.focus();
}

function suite(d, T) {
  const boutons = T.next.length
    ? T.next.map((type) => `<button type="button" data-a="${act(() => creerSuite(d, type))}">Créer : ${esc(DT[type].l.toLowerCase())}</button>`).join(' ')
    : '<span class="muted">Pas de suite pour ce type de document.</span>';
  const origine = (D().docs ?? []).find((x) => x.id === d.orig);
  const lies = (D().docs ?? []).filter((x) => x.orig === d.id);
  return `<div class="card"><h3>Suite du document</h3><div class="bar">${boutons}</div>`
    + (origine ? `<p>Issu de : ${lien(origine)}</p>` : '')
    + (lies.length ? `<p>Documents liés : ${lies.map(lien).join(', ')}</p>` : '')
    + (d.noStock ? '<p class="muted">Le stock a déjà été mouvementé par le document d\'origine.</p>' : '')
    + '</div>';
}

function boutonsTete(d, T, verrou) {
  const validation = act(() => {
    const message = valider(d);
    save();
    toast(message);
    route();
  });
  const supprimer = act(async () => {
    if (!(await ask('Supprimer ce brouillon ?', 'Supprimer', true))) return;
    supprimerDoc(d);
    save();
    go(routeDe(d.type));
  });
  return `<button type="button" data-a="${act(() => history.back())}">Retour</button>`
    + `<button type="button" data-a="${act(() => imprimer(docHTML(documentDe(d))))}">Aperçu et impression</button>`
    + (verrou ? '' : `<button type="button" class="p" data-a="${validation}">${T.compta || T.stock ? 'Valider' : 'Enregistrer comme validé'}</button>`)
    + (T.compta && d.etat === 'Validé' && resteDoc(d) > 0.005
      ? `<button type="button" class="p" data-a="${act(() => reglement(documentDe(d)))}">${T.s === 'V' ? 'Encaisser' : 'Payer'}</button>` : '')
    + (verrou ? '' : `<button type="button" class="d" data-a="${supprimer}">Supprimer</button>`);
}

function vueDoc(id) {
  const d = (D().docs ?? []).find((x) => x.id === (id ?? S.prefs.lastDoc));
  if (!d || !typeDe(d)) return V.factures.r();
  const T = typeDe(d);
  const verrou = estVerrouille(d);
  // A name in Arabic keeps its order among the French words around it.
  const nom = d.tiers ? `<span dir="auto">${esc(tiersOf(d.tiers).nom)}</span>` : 'à choisir';
  return head(`${T.l} ${d.num}`, `${T.s === 'V' ? 'Client' : 'Fournisseur'} : ${nom} · ${tag(statutDoc(d))}`, boutonsTete(d, T, verrou))
    + champs(d, T, verrou) + lignes(d, T, verrou) + blocTotaux(d, T) + reglements(d) + suite(d, T);
}

// The document opened is the one a reload shows again.
function garder(id) {
  if (S.prefs.lastDoc === id) return false;
  S.prefs.lastDoc = id;
  return true;
}

V.doc = { t: 'Document', r: vueDoc, garder };
