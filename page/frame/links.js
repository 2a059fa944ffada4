// Addresses of the outside pages the application links to.
export const LIENS = {
  logiciels: 'https://varnok24.ma/logiciels/',
  // The official bulletin that carries the 2027 payroll rules (no. 7568 bis).
  bo2027: 'https://www.finances.gov.ma/Publication/db/2026/BO-7568-bis-fr.pdf',
  // The tax administration's General Tax Code of 2026 (French edition) and its note on the
  // tax measures of the 2026 finance law.
  cgi2026: 'https://www.tax.gov.ma/wps/wcm/connect/tax/documents/CGI-2026-fr.pdf',
  mesures2026: 'https://www.tax.gov.ma/wps/wcm/connect/tax/documents/Note-mesures-fiscales-LF-2026-fr.pdf',
};
