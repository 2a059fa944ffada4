// Addresses of the outside pages the application links to.
export const LIENS = {
  logiciels: 'https://varnok24.ma/logiciels/',
};
