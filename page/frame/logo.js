// The application logo: the page icon, the side menu brand and the compact brand.
export const APP_LOGO = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" role="img" aria-label="Varnok Compta — Grand Livre">'
  + '<rect x="1" y="1" width="62" height="62" rx="14" fill="#101c18"/>'
  + '<rect x="3.5" y="3.5" width="57" height="57" rx="11.5" fill="none" stroke="#23402f" stroke-width="1.5"/>'
  + '<path d="M43.6 18.2A18 18 0 1 0 43.6 45.8" fill="none" stroke="#97f871" stroke-width="7" stroke-linecap="round"/>'
  + '<rect x="23" y="34" width="5" height="7" rx="2" fill="#f0fff5"/>'
  + '<rect x="29.5" y="29" width="5" height="12" rx="2" fill="#f0fff5"/>'
  + '<rect x="36" y="23" width="5" height="18" rx="2" fill="#97f871"/>'
  + '</svg>';

// The logo at a given size in pixels, for inline use in the frame.
export const logo = (px) => APP_LOGO.replace('<svg ', `<svg width="${px}" height="${px}" `);
