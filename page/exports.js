// The CSV exports of a whole company offered with the backup, in the order the backup view
// shows them.

import { exportation } from './frame/backup.js';
import { D } from './frame/state.js';
import { lignesEcr, balance } from './accounting/ledgers.js';
import { compteLib } from './accounting/chart.js';
import { typeDe, totaux, tiersOf } from './sales/documents.js';

const docs = () => (D().docs ?? []).map((d) => ({ d, t: totaux(d) }));
exportation('Factures et documents', docs, [
  { l: 'Type', f: ({ d }) => typeDe(d)?.l ?? d.type }, { l: 'Numéro', f: ({ d }) => d.num }, { l: 'Date', f: ({ d }) => d.date },
  { l: 'Tiers', f: ({ d }) => tiersOf(d.tiers).nom }, { l: 'HT', f: ({ t }) => t.ht }, { l: 'TVA', f: ({ t }) => t.tva },
  { l: 'TTC', f: ({ t }) => t.ttc },
]);

exportation('Écritures (journal)', () => lignesEcr(), [
  { l: 'Journal', k: 'j' }, { l: 'Date', k: 'date' }, { l: 'N°', k: 'num' }, { l: 'Compte', k: 'c' }, { l: 'Libellé', k: 'lib' },
  { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' },
]);

exportation('Balance', () => balance(), [
  { l: 'Compte', k: 'c' }, { l: 'Intitulé', f: (r) => compteLib(r.c) }, { l: 'Débit', k: 'd' }, { l: 'Crédit', k: 'cr' },
  { l: 'Solde', k: 's' },
]);

// A payslip names its employee by identifier; an employee since deleted leaves the name empty.
const salarie = (b) => (D().sal ?? []).find((s) => s?.id === b.sid)?.nom ?? '';
exportation('Bulletins de paie', () => (D().bull ?? []).filter((b) => b && typeof b === 'object'), [
  { l: 'Mois', k: 'mois' }, { l: 'Salarié', f: salarie }, { l: 'Brut', k: 'brut' }, { l: 'CNSS', k: 'cnssS' },
  { l: 'AMO', k: 'amoS' }, { l: 'IR', k: 'ir' }, { l: 'Net', k: 'net' },
]);
