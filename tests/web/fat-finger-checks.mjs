// Fingers, not pixels: on the densest level, touches a little off a screw's head reach that
// screw, and touches further off reach it or nothing, never another target. Touches land at
// seeded random angles and distances (CSS pixels) from where the player sees the head.
import { join } from 'node:path';
import { check, expect, openPage, phone, sleep } from './harness.mjs';

const menuShown = () => window.tarvelo && tarvelo.err.includes('[info] MainMenu');
const scale = Math.min(phone.width / 1080, phone.height / 1920); // CSS px per reference px
const densest = 226;
const spacing = 44; // CSS px between two targets' centres: the level checker's least

// A small seeded generator, so a failure can be run again as it was.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t ^= t + Math.imul(t ^ (t >>> 7), 61 | t);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const css = (p) => ({ x: (phone.width - 1080 * scale) / 2 + p.x * scale,
  y: (phone.height - 1920 * scale) / 2 + p.y * scale });
const apart = (a, b) => Math.hypot(a.x - b.x, a.y - b.y);

// What a touch at `at` (CSS px) did, read once the game has run three frames after it (the
// touch is taken in the first): whether the lifted screw changed, which it is now, and
// whether the board still takes touches.
async function touch(page, at, before) {
  await page.touchscreen.tap(at.x, at.y);
  const now = await page.evaluate(() => new Promise((done) => {
    let frames = 0;
    const frame = () => (++frames === 3
      ? done({ lifted: tarvelo.liftedScrew(), inPlay: tarvelo.boardInPlay() })
      : requestAnimationFrame(frame));
    requestAnimationFrame(frame);
  }));
  return { changed: now.lifted !== before, ...now };
}

// The densest level in a profile of its own, opened by touch, its screws seated: a player due
// it starts the game for the first time, so PLAY shows no ad.
async function openLevel(browser, base) {
  const context = await browser.createBrowserContext();
  const setup = await openPage(context, `${base}/?script=scripts/densest-level.script`);
  await setup.waitForFunction(() => window.tarvelo && tarvelo.status !== null, { timeout: 120000 });
  const status = await setup.evaluate(() => tarvelo.status);
  expect(status === 0, `the setting run ended with status ${status}`);
  await setup.close();

  // A seed of its own: a failure plays again as it was, as far as the clock allows.
  const page = await openPage(context, `${base}/?seed=32`);
  await page.waitForFunction(menuShown, { timeout: 60000 });
  const play = await page.waitForFunction(() => tarvelo.screenPoint('PlayBTN'), { timeout: 15000 })
    .then((h) => h.jsonValue());
  const at = css({ x: play[0], y: play[1] });
  await page.touchscreen.tap(at.x, at.y);
  await page.waitForFunction((n) => tarvelo.err.includes(`[info] Level: ${n} Start`),
    { timeout: 20000 }, densest);
  await sleep(2000); // every screw seated
  return { context, page };
}

// Touches aimed at screws in turn, `count` of them at `from` to `to` CSS px off, each on a
// board in play. The lifts free planks, and once every plank has fallen the level is won:
// from that frame on no touch reaches the board (the win panel shows seconds later). A touch
// after which the board no longer takes touches is not counted, and play goes on on a new
// board. A screw near the lifted head, or one of the last few to fly, is not aimed
// at: the head lies over it, or the player would aim where it is going. Returns the tally
// and, for the aims whose nearest other target keeps the spacing, the tally of those alone.
async function aimAtScrews(board, next, count, from, to) {
  const all = { aimed: 0, nothing: 0, other: 0, n: 0 };
  const spaced = { aimed: 0, nothing: 0, other: 0, n: 0 };
  const others = [];
  let lifted = await board.page.evaluate(() => tarvelo.liftedScrew());
  let recent = [];
  while (all.n < count) {
    if (!await board.page.evaluate(() => tarvelo.boardInPlay())) {
      await board.renew();
      lifted = null;
      recent = [];
      continue;
    }
    const targets = (await board.page.evaluate(() => tarvelo.boardTargets())).map((t) => ({ ...t, at: css(t) }));
    const liftedAt = targets.find((t) => t.name === lifted);
    const aims = targets.filter((t) => t.screw && t.name !== lifted && !recent.includes(t.name) &&
      (!liftedAt || apart(t.at, liftedAt.at) > 80));
    expect(aims.length > 0, 'no screw to aim at');
    const aim = aims[Math.floor(next() * aims.length)];
    const angle = next() * 2 * Math.PI, off = from + next() * (to - from);
    const at = { x: aim.at.x + off * Math.cos(angle), y: aim.at.y + off * Math.sin(angle) };
    const nearest = Math.min(...targets.filter((t) => t.name !== aim.name).map((t) => apart(t.at, aim.at)));
    const result = await touch(board.page, at, lifted);
    if (!result.inPlay) {
      board.lost++;
      continue;
    }
    const kind = !result.changed ? 'nothing' : result.lifted === aim.name ? 'aimed' : 'other';
    for (const tally of nearest >= spacing ? [all, spaced] : [all]) {
      tally[kind]++;
      tally.n++;
    }
    if (kind === 'other') {
      others.push(`${off.toFixed(1)} px off "${aim.name}" (its nearest target ${nearest.toFixed(1)} px away): ` +
        `${result.lifted ? `lifted "${result.lifted}"` : `"${lifted}" moved`}`);
    }
    if (result.changed) {
      recent.push(lifted, aim.name);
      while (recent.length > 6) recent.shift();
      lifted = result.lifted;
      await sleep(300);
    }
  }
  return { all, spaced, others };
}

const share = (t, what) => `${t[what]}/${t.n} (${(100 * t[what] / Math.max(1, t.n)).toFixed(1)} %)`;

export async function fatFingerChecks({ browser, base, shots, figures }) {
  await check(`on level ${densest} a touch 0-12 px off a screw reaches it, 12-22 px off it or nothing`, async () => {
    // `lost`: touches not counted, the board having stopped taking touches under them.
    const board = { context: null, page: null, boards: 0, lost: 0 };
    board.renew = async () => {
      expect(board.boards < 10, `${board.boards} boards stopped taking touches`);
      if (board.context) await board.context.close();
      board.context = null;
      Object.assign(board, await openLevel(browser, base));
      board.boards++;
    };
    try {
      await board.renew();

      const next = random(32);
      const near = await aimAtScrews(board, next, 120, 0, 12);
      const far = await aimAtScrews(board, next, 80, 12, 22);
      const page = board.page;
      await page.screenshot({ path: join(shots, 'fat-finger.png') });
      figures.push(`level ${densest}, touches 0-12 px off a screw: aimed ${share(near.all, 'aimed')}, ` +
        `nothing ${share(near.all, 'nothing')}, another ${share(near.all, 'other')}`);
      figures.push(`level ${densest}, touches 12-22 px off a screw: aimed ${share(far.all, 'aimed')}, ` +
        `nothing ${share(far.all, 'nothing')}, another ${share(far.all, 'other')}; of those whose nearest ` +
        `other target keeps ${spacing} px: another ${share(far.spaced, 'other')}`);
      figures.push(`level ${densest}, the fat-finger touches on ${board.boards} boards; ${board.lost} touches ` +
        `not counted, the board won under them`);
      for (const o of [...near.others, ...far.others]) figures.push(`  another: ${o}`);
      expect(near.all.aimed >= 0.99 * near.all.n, `0-12 px off: aimed only ${share(near.all, 'aimed')}`);
      expect(far.spaced.other === 0, `12-22 px off a screw with room around it, another target took ` +
        `${share(far.spaced, 'other')}: ${far.others.join('; ')}`);
    } finally {
      if (board.context) await board.context.close();
    }
  });
}
