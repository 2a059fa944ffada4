// The lists that the subsystems register entries with, read by rank whatever the order in
// which their modules are loaded: an entry goes after those of a lower or equal rank.

export function placerParRang(liste, rang, entree) {
  const apres = liste.findIndex((e) => e.rang > rang);
  liste.splice(apres < 0 ? liste.length : apres, 0, { ...entree, rang });
}
