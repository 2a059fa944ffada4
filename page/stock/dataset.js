// What stock and production keep in each company's dataset.

import { dataset } from '../frame/state.js';
import { liste } from '../frame/shape.js';

dataset('articles', { neuf: () => [], forme: liste('articles') });
dataset('mvts', { neuf: () => [], forme: liste('mouvements de stock') });
dataset('noms', { neuf: () => [], forme: liste('nomenclatures') });
dataset('ofs', { neuf: () => [], forme: liste('ordres de fabrication') });
