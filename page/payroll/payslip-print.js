// The printed payslip: the stored figures of the month with the employee as his record stands
// today, in the printed-document frame of the commercial documents.

import { esc, fmt, dh, dfr, r2, num, moisTexte } from '../frame/values.js';
import { D, SOC } from '../frame/state.js';
import { imprimer } from '../frame/toolkit.js';
import { reglesAffichees } from './rules.js';

const ligne = (texte) => (texte ? `<div>${texte}</div>` : '');
const taux = (t) => `${String(t).replace('.', ',')} %`;
const heures = (h) => String(num(h)).replace('.', ',');

function entete(b, s, soc) {
  return '<div class="hd"><div>'
    + `<div><b>${esc(soc.nom)}</b></div>` + ligne(esc(soc.adresse ?? '')) + ligne(esc(soc.ville ?? ''))
    + ligne(`CNSS employeur : ${esc(soc.cnss ?? '')} · IF ${esc(soc.if_ ?? '')}`)
    + `</div><div><h1>Bulletin de paie</h1>${ligne(`Période : ${esc(moisTexte(b.mois))}`)}`
    + `<div class="to"><b>${esc(s.nom ?? '')}</b>`
    + ligne(`Matricule ${esc(s.mat ?? '')} · ${esc(s.poste ?? '')}`)
    + ligne(`CIN ${esc(s.cin ?? '')} · CNSS ${esc(s.cnss ?? '')}`)
    + ligne(`Embauche ${esc(dfr(s.embauche) || '—')} · ${esc(s.situation ?? '')}, ${esc(num(s.enfants))} enfant(s)`)
    + '</div></div></div>';
}

// The overtime of the month, kind by kind, as markup: a long line breaks between kinds only.
function libelleHeures(b) {
  const sortes = [['hs', 25], ['hs50', 50], ['hs100', 100]].filter(([k]) => num(b[k]));
  return `Heures supplémentaires (${sortes.map(([k, p]) => `<span class="nw">${esc(`${heures(b[k])} h à +${p} %`)}</span>`).join(', ')})`;
}

// The rows of the payslip, in order: a label (`h` when it is markup), a base (null when none), a
// rate, a gain and a deduction; `t` marks the total row.
function rubriques(b) {
  const r = (l, base, tx, gain, retenue, t = false) => ({ l, base, tx, gain, retenue, t });
  const regles = reglesAffichees(b.mois);
  return [
    r('Salaire de base', b.base, '', b.base, 0),
    num(b.jAbs) ? r(`Absences (${heures(b.jAbs)} j)`, b.base, '1/26', 0, r2(b.base - b.sBase)) : null,
    num(b.mHS) ? { ...r('', null, '', b.mHS, 0), h: libelleHeures(b) } : null,
    num(b.pAnc) ? r("Prime d'ancienneté", r2(b.sBase + b.mHS), taux(b.tA), b.pAnc, 0) : null,
    num(b.prime) ? r('Primes', null, '', b.prime, 0) : null,
    num(b.transport) ? r('Indemnité de transport', null, '', b.transport, 0) : null,
    r('Salaire brut', null, '', b.brut, 0, true),
    r('CNSS prestations sociales', Math.min(b.sbi, regles.plafondCNSS), taux(regles.psSal), 0, b.cnssS),
    r('AMO', b.sbi, taux(regles.amoSal), 0, b.amoS),
    { ...r('Frais professionnels (déduits de la base IR)', b.sbi, '', 0, 0), info: b.fp },
    r('Impôt sur le revenu', b.sni, '', 0, b.ir),
    num(b.avance) ? r('Avance sur salaire', null, '', 0, b.avance) : null,
  ].filter(Boolean);
}

function tableRubriques(b) {
  const montant = (x) => (num(x) ? esc(fmt(x)) : '');
  const rang = (x) => `<tr${x.t ? ' class="t"' : ''}><td>${x.h ?? esc(x.l)}</td><td class="n">${x.base === null ? '' : esc(fmt(x.base))}</td>`
    + `<td class="n">${esc(x.tx)}</td><td class="n">${montant(x.gain)}</td>`
    + `<td class="n">${num(x.info) ? `(${esc(fmt(x.info))})` : montant(x.retenue)}</td></tr>`;
  return '<div class="scroll"><table class="tbl"><thead><tr><th>Rubrique</th><th class="n">Base</th><th class="n">Taux</th><th class="n">Gain</th>'
    + `<th class="n">Retenue</th></tr></thead><tbody>${rubriques(b).map(rang).join('')}</tbody></table></div>`;
}

function totaux(b) {
  const rang = (l, m, cls = '') => `<div${cls}><span>${esc(l)}</span><span>${esc(m)}</span></div>`;
  return '<div class="tot">'
    + rang('Salaire brut imposable', fmt(b.sbi)) + rang('Salaire net imposable', fmt(b.sni))
    + rang(`IR brut − charges de famille (${num(b.pers)})`, `${fmt(b.irB)} − ${fmt(b.ded)}`)
    + rang('Net à payer', dh(b.net), ' class="g"')
    + '</div>';
}

const patronales = (b) => `Charges patronales : prestations sociales ${fmt(b.psP)} · allocations familiales ${fmt(b.afP)} · `
  + `taxe de formation professionnelle ${fmt(b.tfpP)} · AMO ${fmt(b.amoP)} · total ${fmt(b.pat)} DH. Coût total employeur : ${fmt(b.cout)} DH.`;

export function bulletinHTML(b) {
  const s = (D().sal ?? []).find((x) => x.id === b.sid) ?? {};
  return '<div class="doc bulletin">'
    + entete(b, s, SOC()) + tableRubriques(b) + totaux(b)
    + `<p class="small">${esc(patronales(b))}</p>`
    + '<div class="ft">Bulletin à conserver sans limitation de durée.</div>'
    + '</div>';
}

export const voirBulletin = (b) => imprimer(bulletinHTML(b));
