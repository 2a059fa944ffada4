// The printed commercial document: one page, every value escaped. A name or a designation in
// Arabic keeps its own order among the French texts (`dir="auto"`).

import { esc, fmt, fmtQte, dh, dfr, num } from '../frame/values.js';
import { SOC } from '../frame/state.js';
import { logoValide } from '../frame/settings.js';
import { typeDe, signe, ligneHT, totaux, resteDoc, lettres, tiersOf } from './documents.js';

const ligne = (texte) => (texte ? `<div>${texte}</div>` : '');
// A rate or a discount as the document's reader writes it: 2,5%.
const taux = (t) => `${esc(String(num(t)).replace('.', ','))}%`;

function entete(d, T, t, soc) {
  const contact = [soc.tel ? `Tél. ${esc(soc.tel)}` : '', esc(soc.email ?? '')].filter(Boolean).join(' · ');
  const logo = logoValide(soc.logo) ? `<img src="${esc(soc.logo)}" alt="Logo">` : '';
  return '<div class="hd"><div>'
    + logo + `<div><b dir="auto">${esc(soc.nom)}</b></div>` + ligne(esc(soc.adresse ?? '')) + ligne(esc(soc.ville ?? '')) + ligne(contact)
    + `</div><div><h1>${esc(T.l)}</h1><div>N° <b>${esc(d.num)}</b></div>`
    + (d.ref ? ligne(`Réf. fournisseur : ${esc(d.ref)}`) : '')
    + ligne(`Date : ${esc(dfr(d.date))}`)
    + (T.compta ? ligne(`Échéance : ${esc(dfr(d.ech))}`) : '')
    + `<div class="to"><b dir="auto">${esc(t.nom)}</b>`
    + ligne([t.adresse, t.ville].filter(Boolean).map(esc).join(' '))
    + (t.ice ? ligne(`ICE : ${esc(t.ice)}`) : '') + (t.if_ ? ligne(`IF : ${esc(t.if_)}`) : '')
    + '</div></div></div>';
}

function lignesDoc(d) {
  const n = (x) => `<td class="n">${x}</td>`;
  return '<table class="tbl"><thead><tr><th>Désignation</th><th class="n">Qté</th><th class="n">PU HT</th><th class="n">Remise</th>'
    + '<th class="n">TVA</th><th class="n">Total HT</th></tr></thead><tbody>'
    + d.lignes.map((l) => `<tr><td dir="auto">${esc(l.des)}</td>${n(esc(fmtQte(l.q)))}${n(esc(fmt(num(l.pu))))}`
      + `${n(num(l.rem) ? taux(l.rem) : '')}${n(taux(l.tva))}${n(esc(fmt(ligneHT(l))))}</tr>`).join('')
    + '</tbody></table>';
}

function totauxDoc(tot) {
  const rang = (l, m, cls = '') => `<div${cls}><span>${l}</span><span>${m}</span></div>`;
  return '<div class="tot">'
    + (tot.remG ? rang('Remise globale', taux(tot.remG)) : '')
    + rang('Total HT', esc(fmt(tot.ht)))
    + tot.det.map((x) => rang(`TVA ${taux(x.t)}`, esc(fmt(x.m)))).join('')
    + rang('Total TTC', esc(dh(tot.ttc)), ' class="g"')
    + '</div>';
}

// The payments under their heading, then, while something is still due, what is left, so that
// the copy says what is still owed; a document paid in full shows its payments alone. Money the
// company received (a sale, a supplier's refund) is "reçus", money it paid out "effectués".
// They stand beside the totals, in the room the totals leave on their left.
function reglementsDoc(d, T) {
  const paie = Array.isArray(d.paie) ? d.paie : [];
  if (!paie.length) return '';
  const recus = (T.s === 'V') === (signe(d) > 0);
  const reste = resteDoc(d);
  return `<div class="regl"><h3>${recus ? 'Règlements reçus' : 'Règlements effectués'}</h3>`
    + paie.map((p) => ligne([dfr(p.date), p.mode, p.ref, dh(num(p.m))].filter(Boolean).map(esc).join(' · '))).join('')
    + (reste > 0.005 ? `<div class="reste">Reste dû : <b>${esc(dh(reste))}</b></div>` : '')
    + '</div>';
}

function pied(soc) {
  // An identifier the company has not filled in is left out rather than printed bare.
  const champs = [['ICE', soc.ice], ['IF', soc.if_], ['RC', soc.rc], ['Patente', soc.patente], ['CNSS', soc.cnss]]
    .filter(([, v]) => v).map(([l, v]) => ` · ${l} ${esc(v)}`).join('');
  return `<div class="ft">${esc(soc.nom)} · ${esc(soc.forme ?? '')} au capital de ${esc(fmt(num(soc.capital)))} DH${champs}</div>`;
}

export function docHTML(d) {
  const T = typeDe(d);
  const t = tiersOf(d.tiers);
  const soc = SOC();
  const tot = totaux(d);
  const vente = T.s === 'V';
  const prevu = [d.modePrevu, d.refPaiement].filter(Boolean).map(esc).join(' ');
  const virement = vente && soc.rib && (!d.modePrevu || d.modePrevu === 'Virement')
    ? ligne(`Règlement par virement : ${esc(soc.banque ?? '')} · RIB ${esc(soc.rib)}`) : '';
  return '<div class="doc">'
    + entete(d, T, t, soc) + lignesDoc(d)
    + `<div class="bas">${totauxDoc(tot)}${reglementsDoc(d, T)}</div>`
    + (d.motifTVA ? ligne(`TVA · ${esc(d.motifTVA)}`) : '')
    + (prevu ? ligne(`Règlement prévu · ${prevu}`) : '')
    + `<p>Arrêté(e) le présent document à la somme de : <b>${esc(lettres(tot.ttc))}</b>.</p>`
    + (d.notes ? `<p class="notes">${esc(d.notes)}</p>` : '')
    + virement
    + (vente && T.compta && soc.mentions ? `<p class="small">${esc(soc.mentions)}</p>` : '')
    + pied(soc)
    + '</div>';
}
