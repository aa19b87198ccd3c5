// The page's service worker: keeps the files of one build in a cache named after the build's
// version, so the game starts with no network. A new build is a new version of this file: the
// browser installs it beside the running one, it fetches the new build's files (each checked
// with the server, so no stale copy from an HTTP cache mixes in), then takes over and deletes
// the caches of older builds. The saved game lives in IndexedDB, which this never touches.
// web/page-files.mjs writes the build's line.
const build = { version: 'unstamped', files: [] }; // stamped at build time
const cacheName = `tarvelo-${build.version}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(build.files.map((file) => new Request(file, { cache: 'no-cache' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const old = (await caches.keys()).filter((k) => k.startsWith('tarvelo-') && k !== cacheName);
    await Promise.all(old.map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

// The build's files from the cache; the page itself for every address in scope (its
// parameters are the command line); anything else (a script or config file named in the
// address, web requests of the game) from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    const cached = request.mode === 'navigate'
      ? await cache.match('./')
      : await cache.match(request);
    return cached || fetch(request);
  })());
});
