// Assembles the application page: one HTML file with its style sheet and scripts inline.
// Usage: node page/build.mjs <output file>
import { build, transform } from 'esbuild';
import { createHash } from 'node:crypto';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { APP_LOGO } from './frame/logo.js';

const here = dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) throw new Error('usage: node page/build.mjs <output file>');

async function bundle(entry) {
  const r = await build({
    entryPoints: [join(here, entry)], bundle: true, format: 'iife', minify: true,
    target: 'es2022', write: false, legalComments: 'none', charset: 'utf8',
  });
  return r.outputFiles[0].text.trim();
}

// An inline script may not hold its own end tag; esbuild escapes it in strings,
// this guards against any other way it could appear.
function inlineSafe(code, what) {
  if (/<\/script/i.test(code) || /<!--/.test(code)) throw new Error(`${what} holds a sequence that would end the inline script`);
  return code;
}

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const head = inlineSafe(await bundle('frame/stack-labels.js'), 'head script');
const main = inlineSafe(await bundle('main.js'), 'main script');
const css = (await transform(await readFile(join(here, 'frame/theme.css'), 'utf8'), { loader: 'css', minify: true })).code.trim();

// Only the page's own two scripts may run, and the page may fetch nothing.
const csp = [
  "default-src 'none'", `script-src ${hash(head)} ${hash(main)}`, "style-src 'unsafe-inline'",
  'img-src data: blob:', "base-uri 'none'", "form-action 'none'",
].join('; ');

const icon = 'data:image/svg+xml,' + encodeURIComponent(APP_LOGO);
const slots = { csp, icon: icon.replace(/"/g, '&quot;'), style: css, head, main };
const template = await readFile(join(here, 'index.html'), 'utf8');
const html = template.replace(/\{\{(\w+)\}\}/g, (_, k) => slots[k]);

await mkdir(dirname(out), { recursive: true });
await writeFile(out, html);
