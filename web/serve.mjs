// A static file server for the page: serves a folder with the types browsers need for
// WebAssembly, and no caching, so a rebuilt page is what the next load gets.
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
  '.script': 'text/plain; charset=utf-8',
};

/// Serves `root` (and each `mounts` prefix from its own folder, each `routes` path from its
/// handler); resolves to the server once it listens. `/` is the page.
export function serve({ root, mounts = {}, routes = {}, host = '127.0.0.1', port = 0,
  page = 'tarvelo.html' }) {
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
      const body = await readFile(file);
      res.writeHead(200, {
        'Content-Type': types[extname(file)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-store',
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
