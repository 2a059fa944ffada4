// The landing view.

import { V, head } from './shell.js';

V.tableau = {
  t: 'Tableau de bord',
  r: () => head('Tableau de bord', 'Les indicateurs de la société arrivent avec une prochaine version.'),
};
