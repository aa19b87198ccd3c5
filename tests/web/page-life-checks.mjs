// A phone page's life: the bars beside the game in the sky's colour, a card asking to turn a
// phone held sideways, a page back from the back-forward cache loaded again, and the data
// folder written back whole however often the page is hidden, shown, left and come back to.
// Each check in a browser context of its own.
import { join } from 'node:path';
import { check, expect, openPage, phone, settingsOf, sleep, watch } from './harness.mjs';

const menuShown = () => window.tarvelo && tarvelo.err.includes('[info] MainMenu');

async function inContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    await body(context);
  } finally {
    await context.close();
  }
}

// A touch on the object where tap-object would tap, through the letterbox.
async function touchObject(page, name) {
  const p = await page.waitForFunction((n) => tarvelo.screenPoint(n), { timeout: 15000 }, name)
    .then((h) => h.jsonValue());
  const scale = Math.min(phone.width / 1080, phone.height / 1920);
  await page.touchscreen.tap((phone.width - 1080 * scale) / 2 + p[0] * scale,
    (phone.height - 1920 * scale) / 2 + p[1] * scale);
}

export async function pageLifeChecks({ browser, base, shots }) {
  await check('the bars beside the game are the sky, and a phone held sideways is asked to turn', async () => {
    await inContext(browser, async (context) => {
      const page = await openPage(context, `${base}/`);
      await page.waitForFunction(menuShown, { timeout: 60000 });
      const bar = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
      expect(bar === 'rgb(41, 97, 140)', `the page behind the bars is ${bar}`);
      const hidden = await page.$eval('#rotate', (e) => getComputedStyle(e).display);
      expect(hidden === 'none', `upright, the rotate card shows (${hidden})`);
      await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
      await page.waitForFunction(() => getComputedStyle(document.getElementById('rotate')).display === 'flex',
        { timeout: 5000 }).catch(() => { throw new Error('sideways, no rotate card'); });
      await page.screenshot({ path: join(shots, 'landscape.png') });
    });
  });

  await check('a page back from the back-forward cache loads again', async () => {
    await inContext(browser, async (context) => {
      const page = await openPage(context, `${base}/`);
      await page.waitForFunction(menuShown, { timeout: 60000 });
      const reloaded = page.waitForNavigation({ timeout: 20000 });
      await page.evaluate(() => dispatchEvent(new PageTransitionEvent('pageshow', { persisted: true })));
      await reloaded;
      await page.waitForFunction(menuShown, { timeout: 60000 });
    });
  });

  // Leaving the page once made the game quit under a write-back in flight, which then failed
  // on the journal the store's close deleted. The timings vary from round to round.
  await check('hidden, shown, left and come back to again and again, the page writes every commit back', async () => {
    await inContext(browser, async (context) => {
      const page = await watch(await context.newPage());
      const failures = [];
      page.on('console', (m) => {
        if (/writing the data folder back failed|could not be read/.test(m.text())) failures.push(m.text());
      });
      await page.goto('about:blank');
      await page.goto(`${base}/`);
      await page.waitForFunction(menuShown, { timeout: 60000 });
      await touchObject(page, 'SoundOffBTN'); // a commit that must survive: the sound off
      await page.waitForFunction(() => tarvelo.screenPoint('SoundOnBTN'), { timeout: 10000 });
      // The page about to unload: the game goes on, its store open, until the page is gone.
      await page.evaluate(() => dispatchEvent(new Event('beforeunload')));
      await sleep(500);
      const on = await page.evaluate(() => {
        let wal = true;
        try { tarvelo.readFile('/data/settings.sqlite-wal'); } catch { wal = false; }
        return { status: tarvelo.status, wal };
      });
      expect(on.status === null && on.wal,
        `before unloading, the game ended (status ${on.status}, the store's WAL ${on.wal ? 'kept' : 'gone'})`);
      for (let i = 0; i < 10; i++) {
        const other = await context.newPage();
        await other.goto('about:blank');
        await other.bringToFront();
        await sleep((i * 37) % 200);
        await page.bringToFront();
        await other.close();
        await sleep((i * 53) % 120);
        await page.goBack();
        await sleep((i * 29) % 90);
        await page.goForward();
        await page.waitForFunction(menuShown, { timeout: 60000 });
        const status = await page.evaluate(() => tarvelo.status);
        expect(status === null, `round ${i + 1}: the game in the page ended with status ${status}`);
      }
      await sleep(500);
      expect(failures.length === 0, `write-backs failed: ${failures.join(' | ')}`);
      await page.close();
      const run = await openPage(context, `${base}/?script=scripts/settings.script`);
      await run.waitForFunction(() => window.tarvelo && tarvelo.status !== null, { timeout: 60000 });
      const settings = settingsOf(await run.evaluate(() => tarvelo.out));
      expect(settings.audioStatues === '0', `the sound switch came back as ${settings.audioStatues}`);
    });
  });
}
