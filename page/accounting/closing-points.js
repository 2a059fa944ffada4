// The closing checklist: what the year-end closing expects to find done in the year. Each
// subsystem registers the point it answers for; the checklist shows them by rank, whatever the
// order in which their modules are loaded.

import { D } from '../frame/state.js';
import { placerParRang } from '../frame/ranks.js';

const POINTS = [];

// A point of the checklist: `point(y)` gives its label, whether it is met in year `y`, and the
// view where it is done (none when the closing view does it itself).
export const pointCloture = (rang, point) => placerParRang(POINTS, rang, { point });

// The points of the closing checklist of year `annee`: { l, fait, vue }.
export function pointsCloture(annee) {
  const y = Number(annee);
  return POINTS.map((p) => p.point(y));
}

export const ecriturePassee = (src) => D().ecr.some((e) => e.src === src);
