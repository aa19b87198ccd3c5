// A static file server for the page: serves a folder with the types browsers need for
// WebAssembly and the manifest, each file as the precompressed FILE.br or FILE.gz beside it
// when the browser takes that encoding. Every use revalidates (no-cache, an ETag answered
// with 304), so a rebuilt page is what the next load gets and the service worker's copy of
// a file the page has just loaded costs a 304.
//   node web/serve.mjs FOLDER [HOST] [PORT]   (default 127.0.0.1, a free port)
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
  '.script': 'text/plain; charset=utf-8',
};
// Preferred first.
const encodings = [['br', '.br'], ['gzip', '.gz']];

/// The file to send for `file`: its precompressed form in an encoding the request accepts,
/// else the file itself.
async function pick(file, accepted) {
  const takes = (name) => accepted.split(',').some((part) => {
    const [coding, ...params] = part.trim().split(';').map((p) => p.trim());
    const q = params.find((p) => p.startsWith('q='));
    return coding === name && (!q || Number(q.slice(2)) > 0);
  });
  for (const [name, suffix] of encodings) {
    if (!takes(name)) continue;
    const packed = await stat(file + suffix).catch(() => null);
    if (packed && packed.isFile()) return { path: file + suffix, encoding: name };
  }
  return { path: file, encoding: null };
}

/// Serves `root` (and each `mounts` prefix from its own folder, each `routes` path from its
/// handler); resolves to the server once it listens. `/` is the page.
export function serve({ root, mounts = {}, routes = {}, host = '127.0.0.1', port = 0,
  page = 'index.html' }) {
  const server = createServer(async (req, res) => {
    try {
      const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const route = Object.keys(routes).find((r) => path === r || path.startsWith(r + '/'));
      if (route) return routes[route](req, res, path);
      let base = resolve(root);
      let rest = path === '/' ? '/' + page : path;
      for (const [prefix, folder] of Object.entries(mounts)) {
        if (rest.startsWith(prefix)) {
          base = resolve(folder);
          rest = rest.slice(prefix.length - 1);
        }
      }
      const file = normalize(join(base, rest));
      if (file !== base && !file.startsWith(base + sep)) throw new Error('outside');
      if (!(await stat(file)).isFile()) throw new Error('not a file');
      const chosen = await pick(file, req.headers['accept-encoding'] || '');
      const { size, mtimeMs } = await stat(chosen.path);
      const tag = `"${size.toString(36)}-${Math.floor(mtimeMs).toString(36)}-${chosen.encoding || 'identity'}"`;
      const headers = {
        'Cache-Control': 'no-cache',
        'ETag': tag,
        'Vary': 'Accept-Encoding',
      };
      if ((req.headers['if-none-match'] || '').split(/\s*,\s*/).includes(tag)) {
        res.writeHead(304, headers);
        return res.end();
      }
      const body = await readFile(chosen.path);
      res.writeHead(200, {
        ...headers,
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        ...(chosen.encoding ? { 'Content-Encoding': chosen.encoding } : {}),
      });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
    }
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, () => ok(server));
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root, host = '127.0.0.1', port = '0'] = process.argv.slice(2);
  if (!root) {
    console.error('usage: node web/serve.mjs FOLDER [HOST] [PORT]');
    process.exit(2);
  }
  const server = await serve({ root, host, port: Number(port) });
  const { address, port: bound } = server.address();
  const shown = address.includes(':') ? `[${address}]` : address;
  console.log(`Tarvelo is served at http://${shown}:${bound}/ (Ctrl-C stops)`);
}
