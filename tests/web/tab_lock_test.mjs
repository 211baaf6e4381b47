// Two tabs on one stored game, and a stored game the browser will not read,
// played in Debian's chromium at a phone's size:
//
//   node tests/web/tab_lock_test.mjs [BUILD_DIR]     (build-web; serves its page/)
//
// Only the tab that holds the store's lock plays and writes; another shows
// "Pawfuse is open in another tab" with "Play here", which moves the game
// over with everything earned in either tab. A read the browser refuses
// leaves the stored game as it is, and one damaged value costs that value.
import { existsSync } from 'node:fs';
import path from 'node:path';
import { serve } from './page_server.mjs';
import { chromium } from 'playwright-core';

const build = path.resolve(process.argv[2] || 'build-web');
const root = existsSync(path.join(build, 'page', 'index.html')) ? path.join(build, 'page') : build;

class Failure extends Error {}
const check = (ok, message) => { if (!ok) throw new Failure(message); };
const dump = (page) => page.evaluate(() => (window.pawfuseDump ? window.pawfuseDump() : null));

async function until(page, what, fn, timeout = 15000) {
  const start = Date.now();
  for (;;) {
    const d = await dump(page);
    if (d && fn(d)) return d;
    if (Date.now() - start > timeout) throw new Failure(`timed out waiting for ${what}: ${JSON.stringify(d && { scene: d.scene, game: d.game, log: d.log })}`);
    await page.waitForTimeout(50);
  }
}

// A touch on a game object once a finger there reaches it, or on a page element.
async function touch(page, selector) {
  const start = Date.now();
  for (;;) {
    const at = await page.evaluate((s) => window.pawfuseLocate(s), selector);
    if (at && at.active && at.reaches === 'itself') return page.touchscreen.tap(at.x, at.y);
    if (Date.now() - start > 10000) throw new Failure(`${selector} cannot be touched`);
    await page.waitForTimeout(50);
  }
}
async function press(page, css) {
  const box = await page.locator(css).boundingBox();
  check(box, `${css} is not on the page`);
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// Every write of the stored game by this page, counted.
const countWrites = () => {
  const set = Storage.prototype.setItem;
  window.pawfuseWrites = 0;
  Storage.prototype.setItem = function (key, value) {
    if (key === 'pawfuse.store') window.pawfuseWrites += 1;
    return set.call(this, key, value);
  };
};
// The start card after the first frame; the game waits under it for a touch.
async function start(page) {
  const card = page.locator('#start');
  await card.waitFor({ state: 'visible', timeout: 30000 });
  await press(page, '#start');
  await card.waitFor({ state: 'hidden', timeout: 5000 });
}

const writes = (page) => page.evaluate(() => window.pawfuseWrites);
const elsewhere = (page) => page.locator('#pawfuse-elsewhere');

async function twoTabs(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  await context.addInitScript(countWrites);
  const a = await context.newPage();
  await a.goto(`${base}/?scene=3&seed=3`);
  await start(a);
  await until(a, 'the first egg in the first tab', (d) => d.scene === 3 && d.field.egg_tag === 1);
  await touch(a, 'tag:egg_tag#0');
  await until(a, 'the new-dog panel', (d) => d.active.Menu_new_cat === true);
  await touch(a, 'button_new_cat_ok');
  await until(a, 'the era panel', (d) => d.active.Menu_new_era === true);
  await touch(a, 'button_new_era');
  await until(a, 'coins from the dog', (d) => d.game.money > 0 && d.active.Menu_new_era === false);

  const b = await context.newPage();
  await b.goto(`${base}/?scene=3&seed=4`);
  await elsewhere(b).waitFor({ state: 'visible', timeout: 10000 });
  check((await elsewhere(b).textContent()).includes('Pawfuse is open in another tab'), 'the waiting tab should say why');
  check((await dump(b)) === null, 'the waiting tab should not play');
  // The browser runs the frames of the tab in front.
  await a.bringToFront();
  const aWrites = await writes(a);
  await a.waitForTimeout(3500);
  check((await writes(a)) > aWrites, 'the tab that holds the game should go on saving');
  check((await writes(b)) === 0, 'the waiting tab should write nothing');

  // "Play here": the first tab saves what it had and lets go, the second
  // plays on from exactly there.
  await b.bringToFront();
  await press(b, '#pawfuse-elsewhere button');
  await start(b);
  let db = await until(b, 'the game in the second tab', (d) => d.scene === 3 && d.frame > 3 && d.field.cat01 === 1);
  await elsewhere(a).waitFor({ state: 'visible', timeout: 5000 });
  const da = await dump(a);
  check(db.game.money === da.game.money && db.game.opened_cats === da.game.opened_cats,
        `the second tab should go on with the first tab's coins ${da.game.money}, it has ${db.game.money}`);
  const frozen = { frame: da.frame, writes: await writes(a) };
  db = await until(b, 'coins earned in the second tab', (d) => d.game.money > da.game.money);
  await b.waitForTimeout(2200);
  const now = await dump(a);
  check(now.frame === frozen.frame && (await writes(a)) === frozen.writes,
        'the tab that let go should neither play nor write');

  // And back: what the second tab earned comes along.
  await a.bringToFront();
  await press(a, '#pawfuse-elsewhere button');
  let back = await until(a, 'the game back in the first tab', (d) => d.scene === 3 && d.frame > 3 && d.frame < frozen.frame);
  await elsewhere(b).waitFor({ state: 'visible', timeout: 5000 });
  const left = await dump(b);
  back = await dump(a);
  check(back.game.money >= left.game.money && left.game.money > da.game.money,
        `the first tab should go on with the second tab's coins ${left.game.money}, it has ${back.game.money}`);
  // Closing the tab that waits writes nothing over the game.
  await b.close({ runBeforeUnload: true });
  await a.waitForTimeout(300);
  const stored = await a.evaluate(() => JSON.parse(localStorage.getItem('pawfuse.store')).values);
  check(stored.save_money.float >= left.game.money, `closing the waiting tab lost coins: ${JSON.stringify(stored.save_money)}`);
  await context.close();
  console.log('ok tabs: one tab plays and writes, "Play here" moves the game over both ways with nothing lost');
}

const STORED = JSON.stringify({ version: 1, values: { save_money: { float: 500 }, look_intro: { int: 1 },
                                                      Language: { text: 'ENGLISH' } } });

async function unreadableAndDamaged(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  // With ?failreads the browser refuses every read of the stored game.
  await context.addInitScript(() => {
    if (!location.search.includes('failreads')) return;
    const get = Storage.prototype.getItem;
    window.pawfuseRead = (key) => get.call(localStorage, key);  // for the test's own look
    Storage.prototype.getItem = function (key) {
      if (key === 'pawfuse.store') throw new DOMException('The disk failed', 'UnknownError');
      return get.call(this, key);
    };
  });
  const page = await context.newPage();
  await page.goto(`${base}/?scene=100`);
  await until(page, 'the demo', (d) => d.scene === 100);
  // Stored while no game runs, so that no game leaving the page saves over it.
  await page.goto(`${base}/page.css`);
  await page.evaluate((s) => localStorage.setItem('pawfuse.store', s), STORED);
  await page.goto(`${base}/?scene=3&failreads`);
  await start(page);
  const notice = page.locator('#pawfuse-notice');
  await notice.waitFor({ state: 'visible', timeout: 10000 });
  check((await notice.textContent()).includes('could not be read'), 'the page should say the game could not be read');
  let d = await until(page, 'a game played from memory', (d) => d.scene === 3 && d.prefs.save_money === 0);
  check(d.log.some((l) => l.includes('refused to read')), `the log should say why: ${JSON.stringify(d.log)}`);
  await page.waitForTimeout(2500);
  const after = await page.evaluate(() => [window.pawfuseRead('pawfuse.store'), Object.keys(localStorage)]);
  check(after[0] === STORED, 'a stored game that could not be read was written over');
  check(after[1].length === 1, `nothing should be kept aside or added: ${after[1]}`);
  await press(page, '#pawfuse-notice button');
  await notice.waitFor({ state: 'detached', timeout: 2000 });

  // One value the game cannot read costs that value only.
  const damaged = STORED.replace('"look_intro"', '"bad":{"int":1.5},"look_intro"');
  await page.evaluate((s) => localStorage.setItem('pawfuse.store', s), damaged);
  await page.goto(`${base}/?scene=3`);
  await start(page);
  d = await until(page, 'the stored coins', (d) => d.scene === 3 && d.game.money === 500);
  check(d.log.some((l) => l.includes('"bad"')), `the log should name the bad value: ${JSON.stringify(d.log)}`);
  const kept = await page.evaluate(() => localStorage.getItem('pawfuse.store.broken-1'));
  check(kept === damaged, 'the damaged game should be kept aside as it was');
  // Damaged again and again: the last three copies stay.
  // The damage is done while no game runs (a game leaving the page saves
  // its own store over it), and each copy is waited for: the page makes it
  // when it opens the store, once it holds the tab's lock.
  for (const n of [2, 3, 4]) {
    const again = damaged.replace('1.5', `${n}.5`);
    await page.goto(`${base}/page.css`);
    await page.evaluate((s) => localStorage.setItem('pawfuse.store', s), again);
    await page.goto(`${base}/?scene=100`);
    await until(page, 'the demo', (d) => d.scene === 100);
    await page.waitForFunction((s) => Object.keys(localStorage).some((k) => k.includes('.broken-') && localStorage.getItem(k) === s),
                               again, { timeout: 15000, polling: 100 });
  }
  const copies = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes('.broken-')).sort());
  check(JSON.stringify(copies) === JSON.stringify(['pawfuse.store.broken-2', 'pawfuse.store.broken-3', 'pawfuse.store.broken-4']),
        `the last three damaged games should be kept, found ${copies}`);
  await context.close();
  console.log('ok store: a refused read leaves the stored game alone and says so; a bad value costs only itself; the last three damaged games are kept');
}

async function main() {
  const { server } = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
  });
  let failed = false;
  try {
    await twoTabs(browser, base);
    await unreadableAndDamaged(browser, base);
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `FAIL: ${e.message}` : e);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
