// What the treasury keeps in each company's dataset: bank and cash accounts, statement lines.

import { dataset } from '../frame/state.js';
import { liste, texte } from '../frame/shape.js';
import { uid } from '../frame/values.js';

dataset('banques', {
  neuf: () => [
    { id: uid(), nom: 'Banque principale', c: '5141', rib: '' },
    { id: uid(), nom: 'Caisse', c: '5161', rib: '' },
  ],
  forme: liste('banques et caisses', (b, n) => ['id', 'nom', 'c', 'rib'].forEach((k) => texte(b, k, n))),
});
// A statement line's pointer names the entry it is matched with.
dataset('releves', { neuf: () => [], forme: liste('relevés bancaires', (r, n) => texte(r, 'pt', n)) });
