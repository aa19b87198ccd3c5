// One game per data folder in the browser: the tabs of one origin share IndexedDB, so a second
// tab must not start a game that would write back the coins it read. Each check runs in a
// browser context of its own (a profile of its own).
import { join } from 'node:path';
import { check, expect, openPage, watch } from './harness.mjs';

const inUseLine = 'another copy of the game is using the data folder';
const menuShown = () => window.tarvelo && tarvelo.err.includes('[info] MainMenu');

// The device identifier the page's game made, once the page has written its folder back.
async function deviceId(page) {
  await page.waitForFunction(() => tarvelo.flushes.length > 0, { timeout: 20000 });
  return page.evaluate(() => new TextDecoder().decode(tarvelo.readFile('/data/device-id')));
}

export async function oneGameChecks({ browser, base, shots }) {
  await check('a second tab says the game is open in another; after that one closes, a reload starts', async () => {
    const context = await browser.createBrowserContext();
    try {
      const first = await openPage(context, `${base}/`);
      await first.waitForFunction(menuShown, { timeout: 60000 });
      const id = await deviceId(first);

      const second = await openPage(context, `${base}/`);
      await second.waitForFunction(() => window.tarvelo && tarvelo.status !== null, { timeout: 60000 });
      const refused = await second.evaluate(() => ({
        status: tarvelo.status,
        err: tarvelo.err,
        ran: Module.tarveloApp !== undefined || tarvelo.firstFrameAt !== undefined,
        message: document.getElementById('status').textContent,
      }));
      expect(refused.status === 3 && !refused.ran, `the second tab ran: status ${refused.status}`);
      expect(refused.err.filter((l) => l.includes(inUseLine)).length === 1,
        `its log: ${refused.err.join(' | ')}`);
      expect(refused.message.includes('already open in another tab'), `its page says: ${refused.message}`);
      await second.screenshot({ path: join(shots, 'second-tab.png') });

      // The refused tab wrote nothing back: the first game's folder is whole when it starts.
      await first.close();
      await second.reload();
      await second.waitForFunction(menuShown, { timeout: 60000 });
      expect(await deviceId(second) === id, 'the reloaded tab found another device identifier');
      const started = await second.evaluate(() => ({
        err: tarvelo.err, message: document.getElementById('status').textContent }));
      expect(!started.err.some((l) => l.includes(inUseLine)) && started.message === '',
        `after the reload: "${started.message}" | ${started.err.join(' | ')}`);
    } finally {
      await context.close();
    }
  });

  await check('a browser without Web Locks starts the game unlocked, with one line', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await watch(await context.newPage());
      await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
      await page.goto(`${base}/`);
      await page.waitForFunction(menuShown, { timeout: 60000 });
      const lines = await page.evaluate(() => tarvelo.err.filter((l) => l.includes('Web Locks')));
      expect(lines.length === 1 && lines[0].startsWith('[warning] Data folder:'), `lines: ${lines.join(' | ')}`);
    } finally {
      await context.close();
    }
  });
}
