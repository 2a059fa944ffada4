// The Moroccan payroll rules, one generation per row, oldest first. A pay month takes the first
// generation whose last month (`jusqua`) it does not pass; a month after the last generation has
// no rules. Adding a year whose rules are verified is adding its row.
//
// Rates in percent, amounts in dirhams per month unless the rule is stated for the year (`annuel`).
// A rule stated both ways (`mensuel` and `annuel`) is applied monthly on the payslip and yearly by
// the annual IR review; one stated only for the year is applied to the month as its twelfth.

// The monthly IR scale: the first row whose bound reaches the net taxable pay applies, its rate
// less its deduction.
const IR_MENSUEL = [
  { max: 3333.33, taux: 0, ded: 0 },
  { max: 5000, taux: 10, ded: 333.33 },
  { max: 6666.67, taux: 20, ded: 833.33 },
  { max: 8333.33, taux: 30, ded: 1500 },
  { max: 15000, taux: 34, ded: 1833.33 },
  { max: Infinity, taux: 37, ded: 2283.33 },
];

// The same scale for the year, each slice of the income taxed at its own rate.
const IR_ANNUEL = [
  { max: 40000, taux: 0 },
  { max: 60000, taux: 10 },
  { max: 80000, taux: 20 },
  { max: 100000, taux: 30 },
  { max: 180000, taux: 34 },
  { max: Infinity, taux: 37 },
];

// The 2027 scale, for the year only: five slices, no 30 % slice.
export const IR2027_SEUILS = [
  { max: 60000, taux: 0 },
  { max: 80000, taux: 10 },
  { max: 100000, taux: 20 },
  { max: 180000, taux: 34 },
  { max: Infinity, taux: 37 },
];

// Contributions of the employee and the employer: the CNSS social benefits on the pay up to
// the ceiling, the rest on the whole taxable gross; the transport allowance is exempt up to
// `transportExo`.
const COTISATIONS = {
  plafondCNSS: 6000, psSal: 4.48, amoSal: 2.26, psPat: 8.98, afPat: 6.40, tfpPat: 1.60, amoPat: 4.11, transportExo: 500,
};

// Professional expenses before 2027: the first step whose bound reaches the taxable gross
// gives the rate, within the cap.
const FRAIS_PRO = {
  mensuel: { paliers: [{ max: 6500, taux: 35 }, { max: Infinity, taux: 25 }], plafond: 2916.67 },
  annuel: { paliers: [{ max: 78000, taux: 35 }, { max: Infinity, taux: 25 }], plafond: 35000 },
};

// Seniority rates in percent from so many years of service, longest first.
const ANCIENNETE = [[25, 25], [20, 20], [12, 15], [5, 10], [2, 5]];

// A row: its last month `jusqua`; `simulation` when its months are computed and printed but
// never posted nor paid; `revueAnnuelle` when the annual IR review recomputes its years (whole
// calendar years); the contributions; the IR scales; the professional expenses; the family
// reduction per dependant for the year and for the month (`plafondMois` caps the month's), for
// at most `max` dependants, those not yet confirmed counted from the family situation when
// `selonFamille`, else as none; the seniority steps.
export const PAIE = [
  {
    jusqua: '2025-12',
    ...COTISATIONS,
    ir: { mensuel: IR_MENSUEL, annuel: IR_ANNUEL },
    fraisPro: FRAIS_PRO,
    famille: { parAn: 500, parMois: 41.67, plafondMois: 250, max: 6, selonFamille: true },
    anciennete: ANCIENNETE,
  },
  {
    jusqua: '2026-12',
    revueAnnuelle: true,
    ...COTISATIONS,
    ir: { mensuel: IR_MENSUEL, annuel: IR_ANNUEL },
    fraisPro: FRAIS_PRO,
    famille: { parAn: 600, parMois: 50, max: 6, selonFamille: true },
    anciennete: ANCIENNETE,
  },
  {
    jusqua: '2027-12',
    simulation: true,
    revueAnnuelle: true,
    ...COTISATIONS,
    ir: { annuel: IR2027_SEUILS },
    fraisPro: { annuel: { paliers: [{ max: Infinity, taux: 45 }], plafond: 35000 } },
    famille: { parAn: 700, parMois: 700 / 12, max: 6, selonFamille: false },
    anciennete: ANCIENNETE,
  },
];

// The rules of a pay month (YYYY-MM, compared as text); none for a month after the last generation.
export const reglesDu = (mois) => PAIE.find((g) => String(mois) <= g.jusqua);

// The rules of a calendar year, read from its December: a generation the annual review
// recomputes covers whole years.
export const reglesDeLAnnee = (y) => reglesDu(`${y}-12`);

// What is only shown, a seniority rate in the register or the rates of a stored payslip, is
// shown for any month: past the last generation, the last rules stand for it.
export const reglesAffichees = (mois) => reglesDu(mois) ?? PAIE.at(-1);

// The first step of a scale whose bound reaches the amount.
export const palier = (paliers, x) => paliers.find((p) => p.max >= x);
