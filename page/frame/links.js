// Addresses of the outside pages the application links to.
export const LIENS = {
  logiciels: 'https://varnok24.ma/logiciels/',
  // The official bulletin that carries the 2027 payroll rules (no. 7568 bis).
  bo2027: 'https://www.finances.gov.ma/Publication/db/2026/BO-7568-bis-fr.pdf',
};
