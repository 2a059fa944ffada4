// The state a first start opens on, when nothing usable is stored: for now one empty company.

import { repartirDeZero } from './state.js';

export const demo = repartirDeZero;
