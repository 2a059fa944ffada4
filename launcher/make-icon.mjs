// Renders the application logo at 64 by 64 pixels on a transparent background and
// writes launcher/app.ico: one image, stored as PNG inside the icon file.
// Usage: node launcher/make-icon.mjs   (needs chromium on PATH)
import { execFileSync } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { logo } from '../page/frame/logo.js';

const SIZE = 64;
const here = dirname(fileURLToPath(import.meta.url));

async function renderPng() {
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({
    executablePath,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
  try {
    const page = await browser.newPage({ viewport: { width: SIZE, height: SIZE }, deviceScaleFactor: 1 });
    await page.setContent(`<!doctype html><body style="margin:0;background:transparent">${logo(SIZE)}</body>`);
    return await page.locator('svg').screenshot({ omitBackground: true, type: 'png' });
  } finally {
    await browser.close();
  }
}

// Icon file: header (reserved, type 1 = icon, one image), one directory entry, the PNG.
function iconFile(png) {
  const header = Buffer.alloc(6 + 16);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(1, 4);
  header.writeUInt8(SIZE, 6);
  header.writeUInt8(SIZE, 7);
  header.writeUInt8(0, 8); // no palette
  header.writeUInt8(0, 9);
  header.writeUInt16LE(1, 10); // colour planes
  header.writeUInt16LE(32, 12); // bits per pixel
  header.writeUInt32LE(png.length, 14);
  header.writeUInt32LE(header.length, 18);
  return Buffer.concat([header, png]);
}

await writeFile(join(here, 'app.ico'), iconFile(await renderPng()));
