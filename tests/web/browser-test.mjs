// The browser test (scripts/web.sh test): the built page in Debian's headless Chromium, on a
// phone-sized touch screen. It opens the menu, starts a level with a touch, plays the first
// level to the win through the page's script interface, and finds the progress again after
// a reload and after a browser restart on the same profile. Screenshots and figures go to
// the page's folder (test-screenshots/, figures.txt).
//   node tests/web/browser-test.mjs PAGE_FOLDER
import puppeteer from 'puppeteer-core';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { serve } from '../../web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node tests/web/browser-test.mjs PAGE_FOLDER');
  process.exit(2);
}
const shots = join(pageDir, 'test-screenshots');
mkdirSync(shots, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), 'tarvelo-web-profile-'));
const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const chromiumArgs = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
  '--autoplay-policy=user-gesture-required'];
const figures = [];
let passed = 0;
let failed = 0;

function launch() {
  return puppeteer.launch({
    executablePath: process.env.TARVELO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: chromiumArgs,
  });
}

async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok: ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAILED: ${name}: ${e.message}`);
  }
}

function expect(condition, message) {
  if (!condition) throw new Error(message);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A touch where the script's tap-object would tap (a widget's centre, or where the camera
// sees the object), mapped through the letterbox from the 1080 x 1920 reference screen.
async function touchObject(page, name) {
  const p = await page.waitForFunction((n) => tarvelo.screenPoint(n), { timeout: 15000 }, name)
    .then((h) => h.jsonValue())
    .catch(() => { throw new Error(`no active object "${name}" to touch`); });
  const scale = Math.min(phone.width / 1080, phone.height / 1920);
  await page.touchscreen.tap((phone.width - 1080 * scale) / 2 + p[0] * scale,
    (phone.height - 1920 * scale) / 2 + p[1] * scale);
}

// Mean animation-frame CPU over `ms` of real time.
async function frameCost(page, ms) {
  await page.evaluate(() => { tarvelo.frameMs = []; });
  await sleep(ms);
  const frames = await page.evaluate(() => tarvelo.frameMs);
  return { mean: frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length), n: frames.length };
}

async function openPage(browser, query = '') {
  const page = await browser.newPage(); // a browser or a context of its own
  await page.setViewport(phone);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  await page.goto(`${base}/${query}`);
  return page;
}

// Runs a script in the page and returns its output once the page reports the exit status
// (which it does after the data folder is written back).
async function runScript(browser, script, extra = '') {
  const page = await openPage(browser, `?script=scripts/${script}&seed=1${extra}`);
  await page.waitForFunction(() => window.tarvelo && tarvelo.status !== null, { timeout: 240000 });
  const result = await page.evaluate(() => ({ status: tarvelo.status, out: tarvelo.out,
    err: tarvelo.err, outTimes: tarvelo.outTimes, flushes: tarvelo.flushes }));
  return { page, ...result };
}

function settingsOf(lines) {
  return Object.fromEntries(lines.filter((l) => l.includes('=')).map((l) => {
    const i = l.indexOf('=');
    return [l.slice(0, i), l.slice(i + 1)];
  }));
}

async function saveFromPage(page, name, as) {
  const bytes = await page.evaluate((n) => Array.from(tarvelo.readFile(n)), name);
  writeFileSync(join(shots, as), Buffer.from(bytes));
}

function pageWeight() {
  let raw = 0;
  let gz = 0;
  const parts = [];
  for (const f of readdirSync(pageDir).filter((f) => f.startsWith('tarvelo.')).sort()) {
    const body = readFileSync(join(pageDir, f));
    const zipped = gzipSync(body, { level: 9 }).length;
    raw += statSync(join(pageDir, f)).size;
    gz += zipped;
    parts.push(`${f} ${(body.length / 1e6).toFixed(2)} MB (gzip ${(zipped / 1e6).toFixed(2)} MB)`);
  }
  figures.push(`page weight: ${(raw / 1e6).toFixed(2)} MB, gzip ${(gz / 1e6).toFixed(2)} MB: ${parts.join(', ')}`);
}

// The region lookup's two services, played by this server: the address echo answers
// `echoReply`, the geolocation names a country; `requests` records what reached them.
let echoReply = '';
const requests = [];
const routes = {
  '/echo': (req, res) => {
    requests.push(req.url);
    res.writeHead(200, { 'Content-Type': 'text/plain' });
    res.end(echoReply);
  },
  '/geo': (req, res) => {
    requests.push(req.url);
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ country_name: 'Russia' }));
  },
  '/local-config.json': (req, res) => {
    const packaged = JSON.parse(readFileSync(join(here, '../../config/tarvelo.json'), 'utf8'));
    res.writeHead(200, { 'Content-Type': 'application/json' });
    res.end(JSON.stringify({ ...packaged, AddressEchoUrl: `${base}/echo`, GeolocationUrl: `${base}/geo` }));
  },
};
const server = await serve({ root: pageDir, mounts: { '/scripts/': join(here, 'scripts') }, routes });
const base = `http://127.0.0.1:${server.address().port}`;
let browser = await launch();
let coins = null;

await check('the menu appears on the canvas, letterboxed and sharp, and takes touches', async () => {
  // A profile of its own: the scripted player below starts as a new one.
  const fresh = await browser.createBrowserContext();
  const page = await openPage(fresh);
  await page.waitForFunction(() => window.tarvelo && tarvelo.err.includes('[info] MainMenu'),
    { timeout: 60000 });
  const info = await page.evaluate(() => ({
    menuAt: tarvelo.errTimes[tarvelo.err.indexOf('[info] MainMenu')],
    firstFrameAt: tarvelo.firstFrameAt,
    renderer: tarvelo.err.find((l) => l.startsWith('[info] Render:')),
    canvas: [Module.canvas.width, Module.canvas.height],
  }));
  expect(info.renderer && info.renderer.includes('opengles2'), `renderer: ${info.renderer}`);
  expect(info.canvas[0] === phone.width * 3 && info.canvas[1] === phone.height * 3,
    `the canvas is ${info.canvas.join('x')} pixels, not the screen's`);
  await new Promise((r) => setTimeout(r, 1500));
  await page.screenshot({ path: join(shots, 'menu.png') });
  const frames = await page.evaluate(() => tarvelo.frameMs.slice(-60));
  const mean = frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length);
  figures.push(`navigation to the first frame (the splash): ${info.firstFrameAt.toFixed(0)} ms`);
  figures.push(`navigation to the menu ("MainMenu" logged as its scene starts; the splash's own 3 s included): ${info.menuAt.toFixed(0)} ms`);
  figures.push(`menu at rest, animation-frame CPU (WebGL): ${mean.toFixed(2)} ms a frame over ${frames.length} frames`);

  const touch = (name) => touchObject(page, name);
  const before = await page.evaluate(() => tarvelo.flushes.length);
  const shown = await page.evaluate(() => (tarvelo.screenPoint('SoundOffBTN') ? 'SoundOffBTN' : 'SoundOnBTN'));
  const other = shown === 'SoundOnBTN' ? 'SoundOffBTN' : 'SoundOnBTN';
  await touch(shown);
  await page.waitForFunction((n) => tarvelo.screenPoint(n), { timeout: 10000 }, other)
    .catch(() => { throw new Error(`the touch on ${shown} did not switch it`); });
  await page.waitForFunction((n) => tarvelo.flushes.length > n, { timeout: 10000 }, before)
    .catch(() => { throw new Error('the sound switch wrote nothing back'); });
  const written = await page.evaluate(() => tarvelo.flushes.at(-1));
  figures.push(`a committed setting written back to IndexedDB after: ${written.toFixed(0)} ms (one frame and the write)`);
  await fresh.close();
});

await check('the first level is won with touches on the canvas', async () => {
  const fresh = await browser.createBrowserContext();
  const page = await openPage(fresh);
  await page.waitForFunction(() => window.tarvelo && tarvelo.err.includes('[info] MainMenu'),
    { timeout: 60000 });
  await touchObject(page, 'PlayBTN');
  await page.waitForFunction(() => tarvelo.err.includes('[info] Level: 1 Start'), { timeout: 20000 });
  await touchObject(page, 'TutorialGotItBTN');
  await sleep(1000);
  await page.screenshot({ path: join(shots, 'level.png') });
  const rest = await frameCost(page, 2000);
  for (const [name, pause] of [['s1', 600], ['h3', 2500], ['s2', 600], ['h1', 0]]) {
    await touchObject(page, name);
    await sleep(pause);
  }
  const falling = await frameCost(page, 2000);
  await page.waitForFunction(() => tarvelo.err.includes('[info] Broke'), { timeout: 20000 });
  await touchObject(page, 'NextBTN'); // waits for the win panel
  await sleep(6000); // its animation
  await page.screenshot({ path: join(shots, 'win.png') });
  figures.push(`first level at rest, animation-frame CPU (WebGL): ${rest.mean.toFixed(2)} ms a frame over ${rest.n} frames`);
  figures.push(`first level while its plank falls, animation-frame CPU (WebGL): ${falling.mean.toFixed(2)} ms a frame over ${falling.n} frames`);
  await fresh.close();
});

await check('the first level is won through the script interface', async () => {
  const run = await runScript(browser, 'first-level.script');
  expect(run.status === 0, `status ${run.status}: ${run.err.slice(-3).join(' | ')}`);
  const s = settingsOf(run.out);
  expect(s.LevelNumber === '1', `LevelNumber=${s.LevelNumber}`);
  expect(Number(s.coin) > 0, `coin=${s.coin}`);
  coins = s.coin;
  // The script's own screenshots (the page's is menu.png).
  for (const shot of ['menu.png', 'level.png', 'win.png'])
    await saveFromPage(run.page, shot, `script-${shot}`);
  await run.page.close();
});

async function expectProgress(what) {
  const run = await runScript(browser, 'settings.script');
  expect(run.status === 0, `status ${run.status}`);
  const s = settingsOf(run.out);
  expect(s.LevelNumber === '1', `${what}: LevelNumber=${s.LevelNumber}`);
  expect(s.coin === coins, `${what}: coin=${s.coin}, ${coins} after the win`);
  await run.page.close();
}

await check('the progress is there after a reload', () => expectProgress('reload'));

await check('the progress is there after the browser restarts on its profile', async () => {
  await browser.close();
  browser = await launch();
  await expectProgress('restart');
});

await check('frame cost of the first level at rest and while its plank falls', async () => {
  // A fresh profile: with the first level won, Play would open the second.
  const fresh = await browser.createBrowserContext();
  const run = await runScript(fresh, 'frame-cost.script');
  expect(run.status === 0, `status ${run.status}`);
  // Each print-settings block starts where the sorted keys begin again.
  const marks = [];
  run.out.forEach((line, i) => {
    if (i === 0 || line < run.out[i - 1]) marks.push(run.outTimes[i]);
  });
  expect(marks.length === 4, `${marks.length} marks`);
  figures.push(`first level at rest, script frames (software renderer): ${((marks[1] - marks[0]) / 300).toFixed(2)} ms a frame`);
  figures.push(`first level while its plank falls, script frames: ${((marks[3] - marks[2]) / 120).toFixed(2)} ms a frame`);
  await fresh.close();
});

await check('web requests go through the browser: replies are read, the body cap holds', async () => {
  const fresh = await browser.createBrowserContext();
  echoReply = '203.0.113.7\n';
  let page = await openPage(fresh, '?config=local-config.json');
  await page.waitForFunction(() => tarvelo.err.includes('[info] MainMenu'), { timeout: 60000 });
  // The lookup starts 2 s into the run; the geolocation is asked for the echoed address.
  const deadline = Date.now() + 15000;
  while (!requests.some((r) => r.startsWith('/geo/203.0.113.7')) && Date.now() < deadline) await sleep(100);
  expect(requests.some((r) => r.startsWith('/geo/203.0.113.7')), `requests: ${requests.join(' ')}`);
  await sleep(500);
  await page.close();
  const run = await runScript(fresh, 'settings.script', '&config=local-config.json');
  expect(settingsOf(run.out).IsRussia === '1', `IsRussia=${settingsOf(run.out).IsRussia}`);
  await run.page.close();

  // The echo's reply is capped at 1 KB: a larger one fails the request, with the reason.
  echoReply = '1'.repeat(4096);
  page = await openPage(fresh, '?config=local-config.json');
  await page.waitForFunction(() => tarvelo.err.some((l) => l.includes('address echo failed')),
    { timeout: 20000 });
  const line = await page.evaluate(() => tarvelo.err.find((l) => l.includes('address echo failed')));
  expect(line.includes('larger than 1024 bytes'), line);
  await fresh.close();
});

pageWeight();
await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
writeFileSync(join(pageDir, 'figures.txt'), figures.join('\n') + '\n');
for (const f of figures) console.log(`figure: ${f}`);
console.log(`screenshots: ${shots}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
