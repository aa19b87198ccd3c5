// The page as an app on a phone's home screen: light to load, installable, started with no
// network from what its service worker keeps, and replaced whole by a new build at the next
// load with the saved game kept. Each part runs against a server of its own on one port, so
// that stopping it is the network going away and a new build is a new server there.
import { appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildVersion, finishPage } from '../../web/page-files.mjs';
import { serve } from '../../web/serve.mjs';
import { check, expect, launch, openPage, quietly, settingsOf, sleep, watch } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const script = (name) => readFileSync(join(here, 'scripts', name), 'utf8');
const transferCap = 2.2e6;

/// A server for `root` that counts the bytes it writes, on `port` (0: a free one).
async function countingServer(root, port = 0) {
  const server = await serve({ root, port, mounts: { '/scripts/': join(here, 'scripts') } });
  const sockets = new Set();
  server.on('connection', (s) => sockets.add(s));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    port: server.address().port,
    sent: () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0),
    stop: () => new Promise((done) => {
      server.closeAllConnections();
      server.close(done);
    }),
  };
}

const menuShown = "window.tarvelo && tarvelo.err.includes('[info] MainMenu')";
const controlled = 'navigator.serviceWorker.controller !== null';

/// Runs `text` as the page's script (set before the page loads, so no script file is fetched)
/// and returns its settings once it has ended.
async function settingsFrom(context, base, text) {
  const page = await context.newPage();
  await page.evaluateOnNewDocument((t) => { window.tarvelo = { script: t }; }, text);
  await page.goto(`${base}/`);
  const { read, until } = await quietly(page);
  expect(await until('window.tarvelo && tarvelo.status !== null', 60000), 'the script did not end');
  const run = await read('({ status: tarvelo.status, out: tarvelo.out })');
  await page.close();
  expect(run.status === 0, `script status ${run.status}`);
  return settingsOf(run.out);
}

function pngSize(file) {
  const b = readFileSync(file);
  expect(b.toString('latin1', 1, 4) === 'PNG', `${file} is no PNG`);
  return [b.readUInt32BE(16), b.readUInt32BE(20)];
}

export async function offlineChecks({ browser, pageDir, shots, figures }) {
  // The browser's own profile (an app cannot be installed from an incognito one); the
  // server's port is an origin of its own there.
  const context = browser.defaultBrowserContext();
  let server = await countingServer(pageDir);
  const { base, port } = server;
  let page;
  let progress;

  await check('the first load sends the precompressed files, at most 2.2 MB with the offline copies', async () => {
    page = await openPage(context, `${base}/`);
    const { read, until } = await quietly(page);
    expect(await until(`${menuShown} && ${controlled}`, 60000), 'no menu, or no service worker in control');
    await sleep(500); // the last replies leave the server
    const sent = server.sent();
    const files = await read(`performance.getEntriesByType('resource')
      .filter((e) => /tarvelo\\.(wasm|data|js)$/.test(e.name))
      .map((e) => [e.name.split('/').pop(), e.encodedBodySize, e.decodedBodySize])`);
    for (const [name, encoded, decoded] of files) {
      expect(encoded > 0 && encoded < decoded * 0.8, `${name} came as ${encoded} bytes of ${decoded}`);
    }
    expect(files.length === 3, `resources: ${JSON.stringify(files)}`);
    figures.push(`first load on the wire (page, its files and the service worker's copies, as the server sent them): ${(sent / 1e6).toFixed(2)} MB; ` +
      files.map(([n, e, d]) => `${n} ${(e / 1e6).toFixed(2)} MB of ${(d / 1e6).toFixed(2)} MB`).join(', '));
    expect(sent <= transferCap, `the first load sent ${sent} bytes`);
  });

  await check('installable: Chromium finds no installability errors; a portrait app with its icons', async () => {
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    const { errors, data } = await cdp.send('Page.getAppManifest');
    await page.close(); // one game a origin at a time: each page writes its own copy back
    expect(installabilityErrors.length === 0, `installability: ${JSON.stringify(installabilityErrors)}`);
    expect(errors.length === 0 && data, `manifest: ${JSON.stringify(errors)}`);
    const manifest = JSON.parse(data);
    expect(manifest.short_name === 'Tarvelo' && manifest.orientation === 'portrait' &&
      ['standalone', 'fullscreen'].includes(manifest.display), `manifest: ${data}`);
    for (const icon of manifest.icons) {
      const size = pngSize(join(pageDir, icon.src)).join('x');
      expect(size === icon.sizes, `${icon.src} is ${size}, the manifest says ${icon.sizes}`);
    }
    const favicon = await fetch(`${base}/favicon.ico`);
    const head = Buffer.from(await favicon.arrayBuffer()).subarray(0, 4).toString('hex');
    expect(favicon.ok && head === '00000100', `/favicon.ico: ${favicon.status} ${head}`);

    // As it looks once added to the home screen: an app window (a browser of its own, on
    // a profile of its own, as the app is a new start there).
    const profile = mkdtempSync(join(tmpdir(), 'tarvelo-web-app-'));
    const app = await launch(profile, [`--app=${base}/`]);
    try {
      const target = await app.waitForTarget((t) => t.type() === 'page' && t.url().startsWith(base));
      const standalone = await watch(await target.page());
      const { read, until } = await quietly(standalone);
      expect(await until(menuShown, 60000), 'no menu in the app window');
      expect(await read("matchMedia('(display-mode: standalone)').matches"), 'the app window is not standalone');
      await sleep(1500);
      await standalone.screenshot({ path: join(shots, 'standalone.png') });
    } finally {
      await app.close();
      rmSync(profile, { recursive: true, force: true });
    }
  });

  await check('offline: with the server stopped the game starts, and the progress is there', async () => {
    // Progress made online: the first level won.
    page = await openPage(context, `${base}/?script=scripts/first-level.script&seed=1`);
    const { read, until } = await quietly(page);
    expect(await until('window.tarvelo && tarvelo.status !== null', 240000), 'the first level did not end');
    progress = settingsOf(await read('tarvelo.out'));
    expect(progress.LevelNumber === '1', `online: LevelNumber=${progress.LevelNumber}`);
    await page.close();

    await server.stop();
    page = await openPage(context, `${base}/`);
    const offline = await quietly(page);
    expect(await offline.until(menuShown, 60000), 'no menu without the server');
    await sleep(1500);
    await page.screenshot({ path: join(shots, 'offline-menu.png') });
    await page.close();
    const s = await settingsFrom(context, base, script('settings.script'));
    expect(s.LevelNumber === '1' && s.coin === progress.coin,
      `offline: LevelNumber=${s.LevelNumber} coin=${s.coin}, ${progress.coin} before`);
  });

  await check('a new build served in its place takes over at the next load, the progress kept', async () => {
    expect(progress, 'no progress from the offline check');
    // The same build with one change, finished as a build is.
    const next = mkdtempSync(join(tmpdir(), 'tarvelo-next-build-'));
    try {
      cpSync(pageDir, next, { recursive: true, preserveTimestamps: true,
        filter: (f) => !f.includes('test-screenshots') });
      appendFileSync(join(next, 'tarvelo.js'), "\nglobalThis.tarveloBuildMark = 'next';\n");
      finishPage(next);
      server = await countingServer(next, port);
      page = await openPage(context, `${base}/`);
      const { read, until } = await quietly(page);
      // The page starts as the build it kept, finds the new one and loads again as that.
      expect(await until(`window.tarveloBuildMark === 'next' && ${menuShown}`, 60000),
        'the page did not take the new build');
      const caches = await read("caches.keys().then((k) => k.filter((n) => n.startsWith('tarvelo-')))");
      expect(caches.length === 1 && caches[0] === `tarvelo-${buildVersion(next)}`,
        `caches: ${caches.join(' ')}`);
      await page.close();
      const s = await settingsFrom(context, base, script('settings.script'));
      expect(s.LevelNumber === '1' && s.coin === progress.coin,
        `new build: LevelNumber=${s.LevelNumber} coin=${s.coin}, ${progress.coin} before`);
    } finally {
      await server.stop();
      rmSync(next, { recursive: true, force: true });
    }
  });
}
