// The browser build played the way a phone player plays it: Debian's chromium
// at a 390 x 844 touch screen loads the page, touches the game and reloads it.
//
//   node tests/web/browser_test.mjs [BUILD_DIR] [--screenshots DIR]
//
// BUILD_DIR (default build-web) holds index.html, pawfuse.js, pawfuse.wasm and
// assets/. The page is served from 127.0.0.1 by this script. Prints the
// gzipped download size and the time to the first frame, and one line per
// story; exits 1 on the first failure.
import { createServer } from 'node:http';
import { readFile, readdir, stat } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const shotsAt = args.indexOf('--screenshots');
const shots = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
const root = path.resolve(args[0] || 'build-web');
const browserPath = process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.ogg': 'audio/ogg',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};

function serve(dir) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(dir, path.normalize(rel));
    if (!file.startsWith(dir + path.sep)) return void res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream',
                           'cache-control': 'no-store' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// What a phone downloads: the page, the program and every asset, gzipped the
// way a web server sends them.
async function gzippedSize(dir) {
  let total = 0, raw = 0;
  const walk = async (d) => {
    for (const e of await readdir(d, { withFileTypes: true })) {
      const p = path.join(d, e.name);
      if (e.isDirectory()) {
        if (e.name === 'assets' || d !== dir) await walk(p);
      } else if (/\.(html|js|css|wasm|svg|ttf|ogg)$/.test(e.name) && (d !== dir || /^(index\.html|page\.(js|css)|pawfuse\.(js|wasm))$/.test(e.name))) {
        const body = await readFile(p);
        raw += body.length;
        total += gzipSync(body, { level: 9 }).length;
      }
    }
  };
  await walk(dir);
  return { raw, gzipped: total };
}

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// Waits until fn(dump) holds, polling the page's read-only dump.
async function until(page, what, fn, timeout = 10000) {
  const start = Date.now();
  let last = null;
  for (;;) {
    last = await page.evaluate(() => window.pawfuseDump());
    if (fn(last)) return last;
    if (Date.now() - start > timeout) {
      const shown = last && Object.keys(last.active).filter((k) => last.active[k]);
      throw new Failure(`timed out waiting for ${what}; the game shows scene ${last && last.scene}, ` +
                        `frame ${last && last.frame}, sounds ${JSON.stringify(last && last.sounds)}, ` +
                        `log ${JSON.stringify(last && last.log)}, active ${JSON.stringify(shown).slice(0, 600)}`);
    }
    await page.waitForTimeout(50);
  }
}

async function locate(page, selector) {
  const at = await page.evaluate((s) => window.pawfuseLocate(s), selector);
  check(at, `nothing on the page is ${selector}`);
  return at;
}

async function frames(page, n = 2) {
  await page.evaluate((count) => new Promise((done) => {
    const step = () => (--count <= 0 ? done() : requestAnimationFrame(step));
    requestAnimationFrame(step);
  }), n);
}

// Touches an object once a finger there would reach it (it may still be
// appearing, or under a panel that is going away). Reachable means so over
// two frames: a scene just loaded shows its objects as built for an instant,
// before its first frame sets them up.
async function tap(page, selector, timeout = 5000) {
  const start = Date.now();
  const reachable = (at) => at.active && at.reaches === 'itself';
  let at = await locate(page, selector), before = null;
  while (!(reachable(at) && before && reachable(before))) {
    if (Date.now() - start > timeout) {
      throw new Failure(`${selector} cannot be touched: ${at.active ? `a finger there reaches ${at.reaches}` : 'it is hidden'}`);
    }
    await frames(page, 2);
    before = at;
    at = await locate(page, selector);
  }
  await page.touchscreen.tap(at.x, at.y);
  await frames(page);
}

// One finger from one object onto another, in small moves a frame apart.
async function drag(page, cdp, from, to) {
  const a = await locate(page, from);
  let b = await locate(page, to);
  const target = `id:${b.id}`;
  const point = (x, y) => [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  const move = (x, y) => cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(x, y) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(a.x, a.y) });
  await frames(page, 1);
  const steps = 8;
  for (let i = 1; i <= steps; ++i) {
    // Dogs wander: the finger heads for where the other one is now.
    b = (await page.evaluate((s) => window.pawfuseLocate(s), target)) || b;
    const t = i / steps;
    await move(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    await frames(page, 1);
  }
  // The finger lets go on the other dog where it is at that moment, the move
  // and the release reaching the game in one frame.
  b = (await page.evaluate((s) => window.pawfuseLocate(s), target)) || b;
  await move(b.x, b.y);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page);
  return { from: a, to: b };
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// The engine's demo scene: the backend draws, counts one touch as one tap,
// follows a finger and keeps the store across a reload.
async function demoStory(page, cdp, base) {
  let d = await until(page, 'the demo scene', (d) => d && d.scene === 100);
  await shot(page, 'demo-start');

  await tap(page, 'button_demo_press');
  d = await until(page, 'the button to count the tap', (d) => d.texts.Text_demo_button !== 'Press me / Нажми');
  check(d.texts.Text_demo_button === 'Pressed 1 / Нажато 1',
        `one touch must be one tap, the button reads "${d.texts.Text_demo_button}"`);

  const { from: before, to } = await drag(page, cdp, 'Dog_1', 'Text_clock');
  const after = await locate(page, 'Dog_1');
  check(Math.hypot(after.x - to.x, after.y - to.y) < 12,
        `the dragged dog should follow the finger to (${to.x}, ${to.y}), it is at (${after.x}, ${after.y})`);
  check(Math.hypot(after.x - before.x, after.y - before.y) > 100, 'the dragged dog did not move');
  await shot(page, 'demo-dragged');

  await tap(page, 'Dog_2');
  d = await until(page, 'the coin sound of a tapped dog', (d) => d.sounds.includes('coin'));

  // The store lives in localStorage in the same document as the store file.
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('pawfuse.store')));
  check(stored && stored.version === 1 && typeof stored.values === 'object',
        `localStorage should hold the store, it holds ${JSON.stringify(stored)}`);
  await page.reload();
  d = await until(page, 'the demo scene after a reload', (d) => d && d.scene === 100);
  check(d.texts.Text_demo_button === 'Press me / Нажми', 'a reload starts the demo afresh');
  console.log('ok demo: draws, one touch is one tap, a finger drags, sounds play, the store is kept');
}

// The game itself on a first visit: the loading screen and the intro story,
// the main scene, the first egg and its new-dog panel, a merge of two dogs,
// and the progress still there after a reload.
async function gameStory(page, cdp, base) {
  // The intro shows its start button after its story, 9 s in.
  let d = await until(page, 'the intro', (d) => d.scene === 1, 30000);
  await tap(page, 'button_start_game', 30000);
  d = await until(page, 'the dogs to fly off', (d) => !d.active.button_start_game);
  d = await until(page, 'the main scene', (d) => d.scene === 3, 30000);
  d = await until(page, 'the first egg', (d) => d.field.egg_tag === 1);
  await shot(page, 'game-main');

  await tap(page, 'tag:egg_tag#0');
  d = await until(page, 'the new-dog panel', (d) => d.active.Menu_new_cat === true);
  check(d.field.cat01 === 1, `the egg should hatch into a level-1 dog, the field holds ${JSON.stringify(d.field)}`);
  check(d.texts.Text_Name_Header_panel_new_cat === 'New dog',
        `the panel should say "New dog", it says "${d.texts.Text_Name_Header_panel_new_cat}"`);
  await shot(page, 'game-new-dog');
  await tap(page, 'button_new_cat_ok');
  d = await until(page, 'the panel to close', (d) => d.active.Menu_new_cat === false);
  // The first dog opens the first era, on a panel of its own.
  d = await until(page, 'the first era panel', (d) => d.active.Menu_new_era === true);
  await shot(page, 'game-era');
  await tap(page, 'button_new_era');
  d = await until(page, 'the era panel to close', (d) => d.active.Menu_new_era === false);

  // The next egg comes after the countdown; hatched, it makes two level-1 dogs.
  // Dogs wander, and one walking over the egg takes the touch (and gives a
  // coin): like a player, the test touches the egg again.
  d = await until(page, 'a second egg', (d) => d.field.egg_tag >= 1, 30000);
  for (let i = 0; i < 5 && d.field.cat01 < 2; ++i) {
    await tap(page, 'tag:egg_tag#0');
    d = await until(page, 'the egg to hatch', (d) => d.field.cat01 >= 2, 1000).catch(() => d);
  }
  check(d.field.cat01 === 2, `the second egg should hatch, the field holds ${JSON.stringify(d.field)}`);
  // A drop lands where the finger lets go; a dog that walked away by then is
  // missed, and the player drags again.
  for (let i = 0; i < 3 && d.field.cat02 !== 1; ++i) {
    await drag(page, cdp, 'tag:cat01#0', 'tag:cat01#1');
    d = await until(page, 'the merge into a level-2 dog', (d) => d.field.cat02 === 1, 1000).catch(() => d);
  }
  check(d.field.cat02 === 1 && d.field.cat01 === 0,
        `two level-1 dogs dropped on each other should make one level-2 dog, the field holds ${JSON.stringify(d.field)}`);
  d = await until(page, 'the new-dog panel for level 2', (d) => d.active.Menu_new_cat === true);
  await shot(page, 'game-merged');
  await tap(page, 'button_new_cat_ok');
  d = await until(page, 'the panel to close', (d) => d.active.Menu_new_cat === false);

  // The free diamond's video is the simulated advert over the page: closed
  // early it gives nothing, watched to its end one diamond.
  await tap(page, 'button_shop_open');
  d = await until(page, 'the shop', (d) => d.active.Menu_shop === true);
  const diamonds = d.game.diamond;
  const advert = page.locator('#advert');
  await tap(page, 'Button_free_diamond');
  await advert.waitFor({ state: 'visible', timeout: 5000 });
  check(/^Reward in [1-5] s$/.test(await advert.locator('.advert-count').textContent()),
        'the advert should count down to its reward');
  await shot(page, 'game-advert');
  const close = await advert.locator('.advert-close').boundingBox();
  await page.touchscreen.tap(close.x + close.width / 2, close.y + close.height / 2);
  await advert.waitFor({ state: 'hidden', timeout: 2000 });
  await frames(page, 3);
  d = await page.evaluate(() => window.pawfuseDump());
  check(d.game.diamond === diamonds, 'an advert closed early should give nothing');
  await tap(page, 'Button_free_diamond');
  await advert.waitFor({ state: 'visible', timeout: 5000 });
  await advert.waitFor({ state: 'hidden', timeout: 8000 });
  d = await until(page, 'the diamond of a watched advert', (d) => d.game.diamond === diamonds + 1);
  await tap(page, 'button_shop_closed');
  d = await until(page, 'the shop to close', (d) => d.active.Menu_shop === false);
  const before = d;

  // A phone puts the page away: the game saves as at a quit and waits; shown
  // again, it goes on where it was. (The page is told it is hidden the way a
  // phone's browser tells it.)
  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  const away = await page.evaluate(() => window.pawfuseDump());
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('pawfuse.store')).values);
  check(stored.opened_cats && stored.opened_cats.int === away.game.opened_cats,
        `a hidden page should have saved the discoveries, the store holds ${JSON.stringify(stored).slice(0, 300)}`);
  await page.waitForTimeout(300);
  check((await page.evaluate(() => window.pawfuseDump())).frame === away.frame, 'a hidden game should wait');
  await setHidden(false);
  d = await until(page, 'the game to go on', (d) => d.frame > away.frame);
  check(d.scene === 3 && d.field.cat02 === 1 && d.game.money >= away.game.money,
        `the game should go on where it was: ${JSON.stringify(d.field)}`);

  await page.reload();
  d = await until(page, 'the main scene after a reload', (d) => d && d.scene === 3, 30000);
  d = await until(page, 'the level-2 dog back on the field', (d) => d.field.cat02 === 1);
  check(d.game.opened_cats === before.game.opened_cats && d.game.Era === before.game.Era,
        `the reload should keep the discoveries and the era: before ${JSON.stringify(before.game)}, after ${JSON.stringify(d.game)}`);
  check(d.game.money >= before.game.money, `the reload lost coins: ${before.game.money} before, ${d.game.money} after`);
  check(d.game.diamond === before.game.diamond, `the reload lost the diamond: ${before.game.diamond} before, ${d.game.diamond} after`);
  await shot(page, 'game-reloaded');
  console.log('ok game: intro, main scene, egg and new-dog panel, a merge, the advert, saved and going on when put away, progress kept over a reload');
}

async function main() {
  for (const f of ['index.html', 'pawfuse.js', 'pawfuse.wasm']) {
    try {
      await stat(path.join(root, f));
    } catch {
      console.error(`${root}/${f} is missing; build the page first (make web)`);
      process.exit(1);
    }
  }
  const size = await gzippedSize(root);
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: browserPath,
    headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
           '--disable-sync'],
  });
  const problems = [];
  let failed = false;
  try {
    // Each story is a new player: a fresh context has an empty localStorage.
    const newPlayer = async (locale = 'en-US') => {
      const context = await browser.newContext({
        viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true, locale,
      });
      const page = await context.newPage();
      const said = [];
      page.on('console', (m) => {
        said.push(m.text());
        if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
      });
      page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
      // A reload cuts short the sound downloads still under way; that is no fault.
      page.on('requestfailed', (r) => {
        if (r.failure()?.errorText !== 'net::ERR_ABORTED') problems.push(`request failed: ${r.url()}`);
      });
      page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
      return { page, said, cdp: await context.newCDPSession(page) };
    };
    const firstFrame = async (page, url) => {
      await page.goto(url);
      await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0);
      return page.evaluate(() => performance.getEntriesByName('pawfuse-first-frame')[0].startTime);
    };

    const demo = await newPlayer();
    await firstFrame(demo.page, `${base}/?scene=100`);
    // The console names the version the build was made as.
    const version = (await readFile(path.join(root, 'CMakeCache.txt'), 'utf8').catch(() => ''))
      .match(/^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m)?.[1];
    check(version && demo.said.includes(`Pawfuse ${version}`),
      `the console should name version ${version}; it said ${JSON.stringify(demo.said)}`);
    await demoStory(demo.page, demo.cdp, base);
    await demo.page.context().close();

    const game = await newPlayer();
    const gameFirstFrame = await firstFrame(game.page, `${base}/`);
    const start = await game.page.evaluate(() => window.pawfuseDump());
    if (start.scene === 100) {
      console.log('skip game: this build has no game scenes yet');
    } else {
      await gameStory(game.page, game.cdp, base);
      await game.page.context().close();
      // The browser's language is the system language: a phone set to
      // Ukrainian gets the Russian texts.
      const ru = await newPlayer('uk-UA');
      await ru.page.goto(`${base}/`);
      const d = await until(ru.page, 'the intro in Russian', (d) => d && d.prefs.Language === 'RUSSIAN', 15000);
      check(d.texts.Text_button_start === 'Начать', `the intro should say "Начать", it says "${d.texts.Text_button_start}"`);
      console.log('ok language: a Ukrainian browser plays in Russian');
    }

    check(problems.length === 0, problems.join('\n'));
    console.log(`size: ${(size.gzipped / 1024).toFixed(0)} KiB gzipped (${(size.raw / 1024).toFixed(0)} KiB as files)`);
    console.log(`first frame: ${gameFirstFrame.toFixed(0)} ms after navigation`);
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `FAIL: ${e.message}` : e);
    if (problems.length) console.error(problems.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
