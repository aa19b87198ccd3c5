// What every browser check shares: Debian's headless Chromium on a phone-sized touch screen
// with its default policies, named checks that count and report, page errors that fail the
// check they happen in, and quiet reads of a page.
import puppeteer from 'puppeteer-core';

export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// Chromium's default policies (autoplay included); its sandbox cannot start as root.
const chromiumArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');

const results = { passed: 0, failed: 0 };
// Errors thrown in a page (an uncaught exception, a trap in the game) or a page that crashed.
let pageErrors = [];

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

/// Chromium on the profile folder `profile`, with `extra` arguments.
export function launch(profile, extra = []) {
  return puppeteer.launch({
    executablePath: process.env.TARVELO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: [...chromiumArgs, ...extra],
  });
}

export async function check(name, body) {
  pageErrors = [];
  try {
    await body();
    expect(pageErrors.length === 0, `page error: ${pageErrors.join(' | ')}`);
    results.passed++;
    console.log(`ok: ${name}`);
  } catch (e) {
    results.failed++;
    console.log(`FAILED: ${name}: ${e.message}`);
  }
}

/// The page on the phone's screen, its errors watched.
export async function watch(page) {
  await page.setViewport(phone);
  page.on('pageerror', (e) => pageErrors.push(e.message));
  page.on('error', (e) => pageErrors.push(`crashed: ${e.message}`));
  return page;
}

/// A new page (in a browser or a context of its own) at `url`: see watch().
export async function openPage(browser, url) {
  const page = await watch(await browser.newPage());
  await page.goto(url);
  return page;
}

/// Reads from the page without the user activation that puppeteer's own evaluate lends each
/// call (it would let the page start its sound before any touch): `read(expression)`, and
/// `until(expression, ms)`, which polls until it is true and says whether it became so.
export async function quietly(page) {
  const cdp = await page.createCDPSession();
  const read = async (expression) => {
    const r = await cdp.send('Runtime.evaluate',
      { expression, returnByValue: true, awaitPromise: true, userGesture: false });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
    return r.result.value;
  };
  const until = async (expression, ms) => {
    const deadline = Date.now() + ms;
    for (;;) {
      try {
        if (await read(expression)) return true;
      } catch {
        // a page between two documents
      }
      if (Date.now() > deadline) return false;
      await sleep(100);
    }
  };
  return { read, until };
}

/// The settings that print-settings printed (`key=value` lines) as an object.
export function settingsOf(lines) {
  return Object.fromEntries(lines.filter((l) => l.includes('=')).map((l) => {
    const i = l.indexOf('=');
    return [l.slice(0, i), l.slice(i + 1)];
  }));
}

/// The closing line; the exit status of the run.
export function summary() {
  console.log(`${results.passed} passed, ${results.failed} failed`);
  return results.failed ? 1 : 0;
}
