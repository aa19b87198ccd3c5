// The last build step of the page: index.html (the page under the name static hosts serve
// for a folder), the service worker stamped with the build's version and the files it keeps
// for offline starts, and each text-like file precompressed beside itself (FILE.gz with
// Debian's gzip, FILE.br with its brotli), for web/serve.mjs or any static host to send.
// A compressed file newer than its source is kept, so a rerun costs only what changed.
//   node web/page-files.mjs PAGE_FOLDER
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// What the service worker keeps: './' is the page as the host serves it for the folder.
export const offlineFiles = ['./', 'tarvelo.js', 'tarvelo.wasm', 'tarvelo.data', 'tarvelo.webmanifest',
  'favicon.ico', 'icon-192.png', 'icon-512.png', 'apple-touch-icon.png'];
const compressed = ['index.html', 'tarvelo.html', 'tarvelo.js', 'tarvelo.wasm', 'tarvelo.data',
  'tarvelo.webmanifest', 'sw.js', 'favicon.ico'];

/// The build's version: a hash of every file the service worker keeps.
export function buildVersion(folder) {
  const hash = createHash('sha256');
  for (const f of offlineFiles) hash.update(readFileSync(join(folder, f === './' ? 'index.html' : f)));
  return hash.digest('hex').slice(0, 16);
}

function stampServiceWorker(folder, version) {
  const template = readFileSync(join(here, 'sw.js'), 'utf8');
  const unstamped = "{ version: 'unstamped', files: [] }";
  if (!template.includes(unstamped)) throw new Error('web/sw.js has no build line to stamp');
  writeFileSync(join(folder, 'sw.js'),
    template.replace(unstamped, JSON.stringify({ version, files: offlineFiles })));
}

function compress(folder) {
  for (const f of compressed) {
    const source = join(folder, f);
    const mtime = statSync(source).mtimeMs;
    const fresh = (out) => existsSync(out) && statSync(out).mtimeMs >= mtime;
    if (!fresh(`${source}.gz`)) execFileSync('gzip', ['-9', '-n', '-k', '-f', source]);
    if (!fresh(`${source}.br`)) execFileSync('brotli', ['-q', '11', '-k', '-f', source]);
  }
}

export function finishPage(folder) {
  copyFileSync(join(folder, 'tarvelo.html'), join(folder, 'index.html'));
  copyFileSync(join(here, 'tarvelo.webmanifest'), join(folder, 'tarvelo.webmanifest'));
  const version = buildVersion(folder);
  stampServiceWorker(folder, version);
  compress(folder);
  return version;
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2];
  if (!folder) {
    console.error('usage: node web/page-files.mjs PAGE_FOLDER');
    process.exit(2);
  }
  console.log(`page-files: build ${finishPage(folder)} in ${folder}`);
}
