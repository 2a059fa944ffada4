// What fixed assets and expense claims keep in each company's dataset.

import { dataset } from '../frame/state.js';
import { liste } from '../frame/shape.js';

dataset('immos', { neuf: () => [], forme: liste('immobilisations') });
dataset('frais', { neuf: () => [], forme: liste('notes de frais') });
