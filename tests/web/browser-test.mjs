// The browser test (scripts/web.sh test): the built page in Debian's headless Chromium, on a
// phone-sized touch screen. It opens the menu, starts a level with a touch, plays the first
// level to the win through the page's script interface, and finds the progress again after
// a reload and after a browser restart on the same profile. Screenshots and figures go to
// the page's folder (test-screenshots/, figures.txt).
//   node tests/web/browser-test.mjs PAGE_FOLDER
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from '../../web/serve.mjs';
import { check, expect, launch, openPage as openUrl, phone, quietly, settingsOf, sleep, summary } from './harness.mjs';
import { fatFingerChecks } from './fat-finger-checks.mjs';
import { offlineChecks } from './offline-checks.mjs';
import { oneGameChecks } from './one-game-checks.mjs';
import { pageLifeChecks } from './page-life-checks.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const pageDir = process.argv[2];
if (!pageDir) {
  console.error('usage: node tests/web/browser-test.mjs PAGE_FOLDER');
  process.exit(2);
}
const shots = join(pageDir, 'test-screenshots');
mkdirSync(shots, { recursive: true });
const profile = mkdtempSync(join(tmpdir(), 'tarvelo-web-profile-'));
const figures = [];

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

// WebGL calls that wait for the GPU process to answer, counted from now on in the page.
const waitingCalls = ['checkFramebufferStatus', 'finish', 'getError', 'readPixels'];
async function countWaits(page) {
  await page.evaluate((names) => {
    tarvelo.waits = {};
    for (const name of names) {
      const call = GLctx[name].bind(GLctx);
      GLctx[name] = (...args) => {
        tarvelo.waits[name] = (tarvelo.waits[name] || 0) + 1;
        return call(...args);
      };
    }
  }, waitingCalls);
}

// Mean animation-frame CPU over `ms` of real time, and the waiting calls made meanwhile (once
// countWaits has run).
async function frameCost(page, ms) {
  await page.evaluate(() => { tarvelo.frameMs = []; tarvelo.waits = {}; });
  await sleep(ms);
  const { frames, waits } = await page.evaluate(() => ({ frames: tarvelo.frameMs, waits: tarvelo.waits }));
  return { mean: frames.reduce((a, b) => a + b, 0) / Math.max(1, frames.length), n: frames.length, waits };
}

const openPage = (browser, query = '') => openUrl(browser, `${base}/${query}`);

// Runs a script in the page and returns its output once the page reports the exit status
// (which it does after the data folder is written back).
async function runScript(browser, script, extra = '') {
  const page = await openPage(browser, `?script=scripts/${script}&seed=1${extra}`);
  await page.waitForFunction(() => window.tarvelo && tarvelo.status !== null, { timeout: 240000 });
  const result = await page.evaluate(() => ({ status: tarvelo.status, out: tarvelo.out,
    err: tarvelo.err, outTimes: tarvelo.outTimes, flushes: tarvelo.flushes }));
  return { page, ...result };
}

async function saveFromPage(page, name, as) {
  const bytes = await page.evaluate((n) => Array.from(tarvelo.readFile(n)), name);
  writeFileSync(join(shots, as), Buffer.from(bytes));
}

// The region lookup's two services, played by this server: the address echo answers
// `echoReply`, the geolocation names a country; `requests` records what reached them.
// With `echoHeld` set the echo sends half of a reply over the body cap and holds the rest,
// so the page itself must end the transfer; `held` keeps those replies.
let echoReply = '';
let echoHeld = false;
const held = [];
const requests = [];
const routes = {
  '/echo': (req, res) => {
    requests.push(req.url);
    if (echoHeld) {
      res.writeHead(200, { 'Content-Type': 'text/plain', 'Content-Length': 4096 });
      res.write('1'.repeat(2048));
      res.on('close', () => { res.dropped = true; });
      held.push(res);
      return;
    }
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
let browser = await launch(profile);
let coins = null;
let fallingFrame = null; // ms, the first level's animation frames while its plank falls

const waitForMenu = (page) => page.waitForFunction(
  () => window.tarvelo && tarvelo.err.includes('[info] MainMenu'), { timeout: 60000 });

await check('the menu appears on the canvas, letterboxed and sharp, and takes touches', async () => {
  // A profile of its own: the scripted player below starts as a new one.
  const fresh = await browser.createBrowserContext();
  const page = await openPage(fresh);
  await waitForMenu(page);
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

  await fresh.close();
});


const audioState = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'";

// What the game's audio output gives over `ms`: the blocks the browser pulled from it and
// their loudest sample.
async function listen(page, ms) {
  await page.evaluate(() => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    if (!node.heard) {
      const game = node.onaudioprocess;
      node.onaudioprocess = (e) => {
        game(e);
        node.heard.blocks++;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; c++) {
          for (const v of e.outputBuffer.getChannelData(c)) node.heard.peak = Math.max(node.heard.peak, Math.abs(v));
        }
      };
    }
    node.heard = { blocks: 0, peak: 0 };
  });
  await sleep(ms);
  return page.evaluate(() => Module.SDL2.audio.scriptProcessorNode.heard);
}

// The sound switch touched, shown switched and written back.
async function touchSoundSwitch(page, from, to) {
  const before = await page.evaluate(() => tarvelo.flushes.length);
  await touchObject(page, from);
  await page.waitForFunction((n) => tarvelo.screenPoint(n), { timeout: 10000 }, to)
    .catch(() => { throw new Error(`the touch on ${from} did not switch it`); });
  await page.waitForFunction((n) => tarvelo.flushes.length > n, { timeout: 10000 }, before)
    .catch(() => { throw new Error('the sound switch wrote nothing back'); });
  return page.evaluate(() => tarvelo.flushes.at(-1));
}

await check('sound starts at the first touch and follows the stored switch', async () => {
  const fresh = await browser.createBrowserContext();
  let page;
  // Until the first touch the page is only looked at quietly. The touch is on the bar above
  // the game, which nothing takes: only the browser sees it.
  const openUntouched = async () => {
    page = await openPage(fresh);
    const { read, until } = await quietly(page);
    expect(await until("window.tarvelo && tarvelo.err.includes('[info] MainMenu')", 60000), 'no menu');
    await sleep(500);
    const before = await read(audioState);
    expect(before === 'suspended', `before any input the audio is ${before}`);
    await page.touchscreen.tap(phone.width / 2, 5);
    const running = await until(`(${audioState}) === 'running'`, 5000);
    expect(running, `after a tap the audio is ${await read(audioState)}`);
  };
  await openUntouched();
  let heard = await listen(page, 1000);
  expect(heard.blocks > 10 && heard.peak > 0.01, `the menu music: ${JSON.stringify(heard)}`);

  // Leaving the page is leaving the game, though no frame runs while it is hidden: the sound
  // stops and the reminder is scheduled; coming back starts the sound again without a touch
  // and cancels the reminder.
  const reminders = () => page.evaluate(() => {
    const file = '/data/notifications-pending.json';
    return FS.analyzePath(file).exists ? JSON.parse(FS.readFile(file, { encoding: 'utf8' })).length : 0;
  });
  const other = await fresh.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.visibilityState === 'hidden', { timeout: 5000 });
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'suspended', { timeout: 5000 })
    .catch(() => { throw new Error('hidden, the audio still runs'); });
  expect(await reminders() === 1, `hidden: ${await reminders()} reminders pending`);
  await page.bringToFront();
  await other.close();
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 })
    .catch(() => { throw new Error('shown again, the audio does not run'); });
  expect(await reminders() === 0, `shown again: ${await reminders()} reminders pending`);

  const written = await touchSoundSwitch(page, 'SoundOffBTN', 'SoundOnBTN');
  figures.push(`a committed setting written back to IndexedDB after: ${written.toFixed(0)} ms (one frame and the write)`);
  await sleep(300);
  heard = await listen(page, 1000);
  expect(heard.blocks > 10 && heard.peak === 0, `sound switched off: ${JSON.stringify(heard)}`);
  await page.close();

  // The next start keeps the switch: silent after the first touch until it is switched on.
  await openUntouched();
  heard = await listen(page, 1000);
  expect(heard.blocks > 10 && heard.peak === 0, `stored switch off: ${JSON.stringify(heard)}`);
  await touchSoundSwitch(page, 'SoundOnBTN', 'SoundOffBTN');
  await sleep(300);
  heard = await listen(page, 1000);
  expect(heard.peak > 0.01, `sound switched on: ${JSON.stringify(heard)}`);
  await fresh.close();
});

await check('the first level is won with touches on the canvas', async () => {
  const fresh = await browser.createBrowserContext();
  const page = await openPage(fresh);
  await waitForMenu(page);
  await touchObject(page, 'PlayBTN');
  await page.waitForFunction(() => tarvelo.err.includes('[info] Level: 1 Start'), { timeout: 20000 });
  await touchObject(page, 'TutorialGotItBTN');
  await sleep(1000);
  await page.screenshot({ path: join(shots, 'level.png') });
  await countWaits(page);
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
  fallingFrame = falling.mean;
  await fresh.close();
  // A frame that waits for the GPU process pays for all the drawing queued before it.
  for (const [what, cost] of [['at rest', rest], ['while its plank falls', falling]]) {
    expect(Object.keys(cost.waits).length === 0,
      `the first level ${what} waits for the GPU inside its frames: ${JSON.stringify(cost.waits)}`);
  }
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
  browser = await launch(profile);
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
  const script = (marks[3] - marks[2]) / 120;
  figures.push(`first level while its plank falls, script frames: ${script.toFixed(2)} ms a frame`);
  if (fallingFrame !== null) {
    figures.push(`first level while its plank falls, animation-frame CPU against the script frames' work: ` +
      `${(fallingFrame / script).toFixed(2)} x (goal: at most 2 x)`);
  }
  await fresh.close();
});

await check('web requests go through the browser: replies are read, the body cap holds', async () => {
  const fresh = await browser.createBrowserContext();
  echoReply = '203.0.113.7\n';
  let page = await openPage(fresh, '?config=local-config.json');
  await waitForMenu(page);
  // The lookup starts 2 s into the run; the geolocation is asked for the echoed address.
  const deadline = Date.now() + 15000;
  while (!requests.some((r) => r.startsWith('/geo/203.0.113.7')) && Date.now() < deadline) await sleep(100);
  expect(requests.some((r) => r.startsWith('/geo/203.0.113.7')), `requests: ${requests.join(' ')}`);
  await sleep(500);
  await page.close();
  const run = await runScript(fresh, 'settings.script', '&config=local-config.json');
  expect(settingsOf(run.out).IsRussia === '1', `IsRussia=${settingsOf(run.out).IsRussia}`);
  await run.page.close();

  // The echo's reply is capped at 1 KB: a larger one fails the request, with the reason, and
  // the browser drops the transfer (a fetch closed in flight and left running wrote into
  // freed memory when its reply came).
  echoHeld = true;
  page = await openPage(fresh, '?config=local-config.json');
  await page.waitForFunction(() => tarvelo.err.some((l) => l.includes('address echo failed')),
    { timeout: 20000 });
  const line = await page.evaluate(() => tarvelo.err.find((l) => l.includes('address echo failed')));
  expect(line.includes('larger than 1024 bytes'), line);
  const dropped = Date.now() + 5000;
  while (held.some((r) => !r.dropped) && Date.now() < dropped) await sleep(100);
  expect(held.length === 1 && held[0].dropped, `${held.length} held replies, the browser kept the transfer open`);
  echoHeld = false;
  await fresh.close();
});

await oneGameChecks({ browser, base, shots });
await pageLifeChecks({ browser, base, shots });
await fatFingerChecks({ browser, base, shots, figures });
await offlineChecks({ browser, pageDir, shots, figures });
await browser.close();
server.closeAllConnections();
server.close();
rmSync(profile, { recursive: true, force: true });
writeFileSync(join(pageDir, 'figures.txt'), figures.join('\n') + '\n');
for (const f of figures) console.log(`figure: ${f}`);
console.log(`screenshots: ${shots}`);
process.exit(summary());
