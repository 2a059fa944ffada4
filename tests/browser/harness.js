// Opens the built page in Debian's Chromium through Playwright, on a fresh profile for each browser.

import { before, after } from 'node:test';
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { resolve, join } from 'node:path';
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { startEmpty, stateFrom, storedState as storedStateOf } from '../unit/helpers/memory-storage.js';
import { estRacine } from '../../page/frame/stored-form.js';
import { enteteDe } from '../../page/frame/lock.js';

// The page that ./test builds, unless VARNOK_PAGE names another one.
export const PAGE = resolve(process.env.VARNOK_PAGE ?? fileURLToPath(new URL('../../build/test/Varnok-Compta.html', import.meta.url)));
export const PAGE_URL = pathToFileURL(PAGE).href;

const executablePath = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const QUIET = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export const launch = () => chromium.launch({ executablePath, args: QUIET });

// The browser of a test file, launched before its tests and closed after them; it stands for
// the browser once launched.
export function sharedBrowser() {
  let browser;
  before(async () => { browser = await launch(); });
  after(() => browser.close());
  return new Proxy({}, {
    get: (_, k) => (typeof browser[k] === 'function' ? browser[k].bind(browser) : browser[k]),
  });
}

export const KEY = 'varnokcompta.v1';

// What a first start stores when it opens on one empty company: most tests start from there,
// not from the sample company a real first start builds. Computed before any test builds a
// state of its own.
const VIDE = JSON.stringify(storedStateOf(startEmpty()));
const preparees = new WeakSet();

// A blank page of the same origin as the application (every file: page shares one storage),
// where a state is stored before the application first opens.
const VIERGE = join(tmpdir(), 'varnok-compta-essai-vierge.html');
writeFileSync(VIERGE, '<!doctype html><meta charset="utf-8"><title>vierge</title>');
export const VIERGE_URL = pathToFileURL(VIERGE).href;

// The first page of the context finds `etat` stored, or one empty company unless `exemple` asks
// for a real first start. It is stored from a page of its own: the browser may lose what a
// script run while a document is being created writes to the storage.
async function preparer(page, etat) {
  const ctx = page.context();
  if (preparees.has(ctx)) return;
  preparees.add(ctx);
  await page.goto(VIERGE_URL);
  await page.evaluate(([cle, texte]) => localStorage.setItem(cle, texte), [KEY, etat ?? VIDE]);
}

// A context with the page open; `problems` collects page errors and console errors,
// `requests` every address the page asked for.
export async function open(browser, { hash = '', viewport = { width: 1280, height: 800 }, colorScheme = 'light', context, exemple = false, etat } = {}) {
  const ctx = context ?? await browser.newContext({ viewport, colorScheme });
  const page = await ctx.newPage();
  // Every step of this page answers at once: a wait that runs long is a fault, not slowness.
  page.setDefaultTimeout(5000);
  if (!exemple) await preparer(page, etat);
  page.problems = [];
  page.requests = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
  page.on('request', (r) => page.requests.push(r.url()));
  await page.goto(PAGE_URL + (hash ? '#' + hash : ''));
  await page.waitForSelector('#main');
  return page;
}

// The state the page's storage holds, as the page reads it (a root with its chunks put back,
// opened with `motDePasse` when the books are locked), and its text; a stored text that is no
// root is given as it is.
export const storedItems = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));
export async function stored(page, motDePasse) {
  const items = await storedItems(page);
  const texte = items[KEY] ?? null;
  if (enteteDe(texte)) return JSON.stringify(stateFrom((k) => items[k] ?? null, motDePasse));
  let root;
  try {
    root = JSON.parse(texte);
  } catch {
    return texte;
  }
  return estRacine(root) ? JSON.stringify(stateFrom((k) => items[k] ?? null)) : texte;
}
export const storedState = async (page, motDePasse) => JSON.parse(await stored(page, motDePasse));
// The current company's dataset as stored.
export const books = async (page) => { const s = await storedState(page); return s.data[s.cur]; };
export const toastText = (page) => page.locator('#toast.on').textContent();
export const toastShown = async (page) => (await page.locator('#toast.on').count()) > 0;
// Hides the current message, so that a repeated one can be told from the one before.
export const clearToast = (page) => page.evaluate(() => document.querySelector('#toast')?.classList.remove('on'));
export const dialog = (page, name) => page.getByRole('dialog', { name, exact: true });

// Replaces the whole local storage of the file origin, then loads the page again on it.
export async function reloadWith(page, entries) {
  await page.evaluate((e) => {
    localStorage.clear();
    for (const [k, v] of Object.entries(e)) localStorage.setItem(k, v);
  }, entries);
  await page.reload();
  await page.waitForSelector('#main');
}

// Fills another key of the origin's storage up to the last unit it may hold, so that a longer
// state, or a copy of the stored one, cannot fit.
export const fillStorage = (page) => page.evaluate(() => {
  let lo = 0;
  let hi = 6e6;
  while (lo < hi) {
    const m = Math.ceil((lo + hi) / 2);
    try {
      localStorage.setItem('remplissage', 'x'.repeat(m));
      lo = m;
    } catch {
      hi = m - 1;
    }
  }
  localStorage.setItem('remplissage', 'x'.repeat(lo));
});

// Polls an assertion: a hash change or a dialog action redraws after the click has returned.
export async function eventually(check, timeout = 3000) {
  const end = Date.now() + timeout;
  for (;;) {
    try {
      return await check();
    } catch (e) {
      if (Date.now() > end) throw e;
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}
