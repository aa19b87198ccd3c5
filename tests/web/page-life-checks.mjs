// A phone page's life: the bars beside the game in the sky's colour, a card asking to turn a
// phone held sideways, and a page back from the back-forward cache loaded again. Each check
// in a browser context of its own.
import { join } from 'node:path';
import { check, expect, openPage, phone } from './harness.mjs';

const menuShown = () => window.tarvelo && tarvelo.err.includes('[info] MainMenu');

async function inContext(browser, body) {
  const context = await browser.createBrowserContext();
  try {
    await body(context);
  } finally {
    await context.close();
  }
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
}
