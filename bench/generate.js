// Builds the largest company the browser's store holds: five years of a small company's books,
// about 35 000 entry lines, near 4.5 million characters of state. Deterministic.
// Usage: node bench/generate.js [output file]   (prints the size when no file is given)

import { writeFileSync } from 'node:fs';
import '../page/subsystems.js';
import { useStorage, load, save, S, D, SOC } from '../page/frame/state.js';
import { post } from '../page/accounting/posting.js';
import { r2, addDays, pad } from '../page/frame/values.js';

export const ANNEES = [2022, 2023, 2024, 2025, 2026];

function hasard(graine) {
  let x = graine;
  return () => {
    x = (x * 1103515245 + 12345) % 2147483648;
    return x / 2147483648;
  };
}

function memoire() {
  const m = new Map();
  return { getItem: (k) => (m.has(k) ? m.get(k) : null), setItem: (k, v) => m.set(k, String(v)), removeItem: (k) => m.delete(k) };
}

const VILLES = ['Casablanca', 'Rabat', 'Tanger', 'Marrakech', 'Agadir', 'Fès', 'Meknès', 'Oujda'];

function tiers(type, n, alea) {
  return Array.from({ length: n }, (_, i) => ({
    id: `${type[0]}${i}`, type, code: `${type[0]}${String(i + 1).padStart(3, '0')}`,
    nom: `${type === 'Client' ? 'Société cliente' : 'Fournisseur'} ${VILLES[i % VILLES.length]} n° ${i + 1}`,
    compte: type === 'Client' ? '3421' : '4411', ville: VILLES[Math.floor(alea() * VILLES.length)],
  }));
}

// Bank lines of grouped settlements: one treasury line and one line per settled document.
function reglementGroupe(date, j, lib, piece, tresorerie, compte, parts, sens) {
  const total = r2(parts.reduce((t, p) => t + p.montant, 0));
  const tiersLignes = parts.map((p) => ({ c: compte, [sens ? 'cr' : 'd']: p.montant, l: p.piece }));
  return [date, j, lib, piece, [{ c: tresorerie, [sens ? 'd' : 'cr']: total }, ...tiersLignes]];
}

// One year of books: sales invoices with their grouped receipts, purchases with their grouped
// payments, the monthly payroll with its transfers, bank charges.
function annee(y, alea, clients, fournisseurs) {
  const jour = () => addDays(`${y}-01-01`, Math.floor(alea() * 365));
  const montant = (max) => r2(200 + alea() * max);
  const ops = [];
  const aEncaisser = Array.from({ length: 53 }, () => []);
  const aPayer = Array.from({ length: 13 }, () => []);
  for (let i = 0; i < 880; i++) {
    const date = jour();
    const services = montant(15000);
    const accessoires = alea() < 0.5 ? montant(3000) : 0;
    const tva = r2((services + accessoires) * 0.2);
    const ttc = r2(services + accessoires + tva);
    const piece = `FA-${y}-${String(i + 1).padStart(4, '0')}`;
    const lignes = [{ c: clients[i % clients.length].compte, d: ttc }, { c: '7124', cr: services }, { c: '4455', cr: tva }];
    if (accessoires) lignes.splice(2, 0, { c: '7127', cr: accessoires });
    ops.push([date, 'VT', `Facture ${piece}`, piece, lignes]);
    const semaine = Math.min(52, Math.floor((Number(date.slice(5, 7)) - 1) * 4.4 + Number(date.slice(8)) / 7) + 4);
    if (alea() < 0.85) aEncaisser[semaine].push({ montant: ttc, piece });
  }
  aEncaisser.forEach((parts, s) => {
    if (parts.length) ops.push(reglementGroupe(addDays(`${y}-01-05`, Math.min(s * 7, 360)), 'BQ', `Encaissements semaine ${s + 1}`, `REM-${y}-${pad(s + 1)}`, '5141', '3421', parts, true));
  });
  for (let i = 0; i < 560; i++) {
    const date = jour();
    const ht = montant(9000);
    const tva = r2(ht * 0.2);
    const compte = ['6111', '6125', '6131', '6136', '6142', '6145'][i % 6];
    const piece = `FF-${y}-${String(i + 1).padStart(4, '0')}`;
    ops.push([date, 'HA', `Achat ${piece}`, piece, [{ c: compte, d: ht }, { c: '34552', d: tva }, { c: fournisseurs[i % fournisseurs.length].compte, cr: r2(ht + tva) }]]);
    if (alea() < 0.9) aPayer[Math.min(12, Number(date.slice(5, 7)))].push({ montant: r2(ht + tva), piece });
  }
  aPayer.forEach((parts, m) => {
    if (parts.length) ops.push(reglementGroupe(`${y}-${pad(Math.max(1, m))}-25`, 'BQ', `Paiements fournisseurs ${y}-${pad(Math.max(1, m))}`, `VIR-${y}-${pad(m)}`, '5141', '4411', parts, false));
  });
  for (let m = 1; m <= 12; m++) {
    const mois = `${y}-${pad(m)}`;
    ops.push([`${mois}-28`, 'PA', `Paie ${mois}`, `PAIE-${mois}`, [
      { c: '6171', d: 84000 }, { c: '6174', d: 17900 }, { c: '4441', cr: 24300 }, { c: '44525', cr: 9800 }, { c: '4432', cr: 67800 }]]);
    ops.push([`${mois}-28`, 'BQ', `Virement des salaires ${mois}`, `PAIE-${mois}`, [{ c: '4432', d: 67800 }, { c: '5141', cr: 67800 }]]);
    ops.push([addDays(`${mois}-28`, 10), 'BQ', `CNSS et IR ${mois}`, `SOC-${mois}`, [{ c: '4441', d: 24300 }, { c: '44525', d: 9800 }, { c: '5141', cr: 34100 }]]);
    const frais = montant(300);
    ops.push([`${mois}-05`, 'OD', `Frais bancaires ${mois}`, '', [{ c: '6147', d: frais }, { c: '5141', cr: frais }]]);
  }
  return ops.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
}

export function grandeSociete() {
  useStorage(memoire());
  load();
  const alea = hasard(2026);
  Object.assign(SOC(), { nom: 'Atlas Géotechnique SARL', exercice: 2026, ville: 'Casablanca', ice: '001525278000083' });
  const d = D();
  const clients = tiers('Client', 60, alea);
  const fournisseurs = tiers('Fournisseur', 40, alea);
  d.tiers = [...clients, ...fournisseurs];
  const premier = ANNEES[0];
  post('AN', `${premier}-01-01`, 'À nouveaux', 'AN', [{ c: '5141', d: 250000 }, { c: '1111', cr: 200000 }, { c: '1161', cr: 50000 }]);
  for (const y of ANNEES) for (const [date, j, lib, piece, lignes] of annee(y, alea, clients, fournisseurs)) post(j, date, lib, piece, lignes);
  // Stored as the page stores what its actions did.
  save(true);
  return JSON.stringify(S);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const texte = grandeSociete();
  const lignes = D().ecr.reduce((n, e) => n + e.lignes.length, 0);
  if (process.argv[2]) writeFileSync(process.argv[2], texte);
  console.log(`${texte.length} characters, ${D().ecr.length} entries, ${lignes} lines, ${D().historique.length} history records`);
}
