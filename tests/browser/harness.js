// Opens the built page in Debian's Chromium through Playwright, on a fresh profile for each browser.

import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

export const PAGE = resolve(process.env.VARNOK_PAGE ?? 'build/Varnok-Compta.html');
export const PAGE_URL = pathToFileURL(PAGE).href;

const executablePath = process.env.CHROMIUM ?? execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const QUIET = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export const launch = () => chromium.launch({ executablePath, args: QUIET });

// A context with the page open; `problems` collects page errors and console errors,
// `requests` every address the page asked for.
export async function open(browser, { hash = '', viewport = { width: 1280, height: 800 }, colorScheme = 'light', context } = {}) {
  const ctx = context ?? await browser.newContext({ viewport, colorScheme });
  const page = await ctx.newPage();
  page.problems = [];
  page.requests = [];
  page.on('pageerror', (e) => page.problems.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') page.problems.push(m.text()); });
  page.on('request', (r) => page.requests.push(r.url()));
  await page.goto(PAGE_URL + (hash ? '#' + hash : ''));
  await page.waitForSelector('#main');
  return page;
}

export const stored = (page) => page.evaluate(() => localStorage.getItem('varnokcompta.v1'));
export const toastText = (page) => page.locator('#toast.on').textContent();
