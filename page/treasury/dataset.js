// What the treasury keeps in each company's dataset: bank and cash accounts, statement lines;
// and the account the reconciliation shows.

import { dataset, preference } from '../frame/state.js';
import { liste, listeAvecIds, texte, textes, nombre } from '../frame/shape.js';
import { uid } from '../frame/values.js';

dataset('banques', {
  neuf: () => [
    { id: uid(), nom: 'Banque principale', c: '5141', rib: '' },
    { id: uid(), nom: 'Caisse', c: '5161', rib: '' },
  ],
  forme: liste('banques et caisses', (b, n) => ['id', 'nom', 'c', 'rib'].forEach((k) => texte(b, k, n))),
});
// A statement line's pointer names the entry line it is matched with; the bank's own identifier
// is there only for lines imported with one. Pointing replaces a line, never changes it in place.
dataset('releves', {
  neuf: () => [],
  immuable: true,
  forme: listeAvecIds('relevés bancaires', (r, n) => {
    textes(r, ['id', 'b', 'date', 'lib', 'pt'], n);
    nombre(r, 'm', n);
    texte(r, 'bankId', n);
  }),
});
// The opening balance typed for each account ("rS" and its id) is read through num, whatever it holds.
preference('rB', texte);
