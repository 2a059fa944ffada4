// What sales and purchases keep in each company's dataset: third parties, documents, opportunities.

import { dataset } from '../frame/state.js';
import { liste, texte } from '../frame/shape.js';

const TEXTES_TIERS = ['id', 'type', 'code', 'nom', 'compte'];

// The books name third parties by their own account.
dataset('tiers', { neuf: () => [], forme: liste('tiers', (t, n) => TEXTES_TIERS.forEach((k) => texte(t, k, n))) });
dataset('docs', { neuf: () => [], forme: liste('documents') });
dataset('opp', { neuf: () => [], forme: liste('opportunités') });
