import { test } from 'node:test';
import assert from 'node:assert/strict';
import { S, SOC, societeVide, exercice } from '../../../page/frame/state.js';
import {
  enregistrerSociete, supprimerSociete, verifierLogo, exerciceClos, ICE_INVALIDE, EXERCICE_INVALIDE, LOGO_LOURD, LOGO_FORMAT,
  NOM_OBLIGATOIRE,
} from '../../../page/frame/settings.js';
import { startEmpty } from '../helpers/memory-storage.js';

const FORM = {
  nom: 'Atlas Conseil', forme: 'SARL AU', capital: 10000, ice: '', if_: '', rc: '', patente: '', cnss: '', adresse: '',
  ville: 'Fès', tel: '', email: '', banque: '', rib: '', exercice: 2026, regime: 'debit', periodicite: 'trimestrielle',
  delai: 30, mentions: '',
};

test('the form is stored whole, or refused whole on the field at fault', () => {
  const cas = [
    [{ ice: '' }, null],
    [{ ice: '001234567000089' }, null],
    [{ ice: '00123456700008' }, ICE_INVALIDE, 'ice'],
    [{ ice: '0012345670000891' }, ICE_INVALIDE, 'ice'],
    [{ ice: '00123456700008A' }, ICE_INVALIDE, 'ice'],
    [{ exercice: 0 }, null],
    [{ exercice: 2026.5 }, EXERCICE_INVALIDE, 'exercice'],
    [{ exercice: 26 }, EXERCICE_INVALIDE, 'exercice'],
    [{ nom: '' }, NOM_OBLIGATOIRE, 'nom'],
    [{ nom: '   ' }, NOM_OBLIGATOIRE, 'nom'],
  ];
  for (const [champs, refus, champ] of cas) {
    startEmpty();
    const avant = structuredClone(SOC());
    const form = { ...FORM, ...champs };
    if (refus) {
      assert.throws(() => enregistrerSociete(SOC(), form), { message: refus, champ }, JSON.stringify(champs));
      assert.deepEqual(SOC(), avant);
    } else {
      enregistrerSociete(SOC(), form);
      assert.deepEqual(SOC(), { ...avant, ...form }, JSON.stringify(champs));
    }
  }
});

test('once a year is closed, the fiscal year is one after it; an empty one stands for the calendar year', (t) => {
  const CLOS = "L'exercice 2026 est déjà clôturé : choisissez un exercice après le 31/12/2026.";
  assert.equal(exerciceClos(2026, '2026-12-31'), CLOS);
  const cas = [
    ['2026-12-30', 2026, CLOS],
    ['2026-12-30', 2025, exerciceClos(2025, '2026-12-31')],
    ['2026-12-30', 0, CLOS],
    ['2026-12-30', 2027, null],
    ['2027-01-04', 0, null],
  ];
  for (const [jour, annee, refus] of cas) {
    t.mock.timers.enable({ apis: ['Date'], now: new Date(`${jour}T10:00:00`) });
    startEmpty();
    Object.assign(SOC(), { cloture: '2026-12-31', exercice: 2027 });
    const avant = structuredClone(SOC());
    const form = { ...FORM, exercice: annee };
    if (refus) {
      assert.throws(() => enregistrerSociete(SOC(), form), { message: refus, champ: 'exercice' }, `${annee} on ${jour}`);
      assert.deepEqual(SOC(), avant);
    } else {
      enregistrerSociete(SOC(), form);
      assert.equal(SOC().exercice, annee);
    }
    t.mock.timers.reset();
  }
});

test('an empty fiscal year is stored as 0 and reads as the calendar year', () => {
  startEmpty();
  enregistrerSociete(SOC(), { ...FORM, exercice: 0 });
  const y = new Date().getFullYear();
  assert.deepEqual(exercice(), { y, du: `${y}-01-01`, au: `${y}-12-31` });
});

test('the logo is kept without a new file, replaced by a readable image, refused otherwise', () => {
  startEmpty();
  const png = 'data:image/png;base64,iVBORw0KGgo=';
  enregistrerSociete(SOC(), FORM, png);
  enregistrerSociete(SOC(), FORM);
  assert.equal(SOC().logo, png);
  assert.throws(() => enregistrerSociete(SOC(), FORM, 'data:image/svg+xml;base64,PHN2Zz4='), { message: LOGO_FORMAT });
  assert.equal(SOC().logo, png);
  for (const [fichier, refus] of [
    [{ size: 200000, type: 'image/webp' }, null],
    [{ size: 200001, type: 'image/png' }, LOGO_LOURD],
    [{ size: 1000, type: 'image/gif' }, LOGO_FORMAT],
    [{ size: 1000, type: '' }, LOGO_FORMAT],
  ]) {
    if (refus) assert.throws(() => verifierLogo(fichier), { message: refus });
    else verifierLogo(fichier);
  }
});

test('a company is deleted with its dataset, the first remaining one becomes current; the last one stays', () => {
  startEmpty();
  const premiere = S.cur;
  assert.throws(() => supprimerSociete(premiere), { message: 'Gardez au moins une société.' });
  const seconde = societeVide('Seconde');
  S.cur = seconde;
  supprimerSociete(seconde);
  assert.deepEqual(S.companies.map((c) => c.id), [premiere]);
  assert.deepEqual(Object.keys(S.data), [premiere]);
  assert.equal(S.cur, premiere);
});
