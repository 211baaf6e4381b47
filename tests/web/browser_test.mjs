// The browser build played the way a phone player plays it: Debian's chromium
// at a 390 x 844 touch screen loads the page, touches the game and reloads it,
// installs it, plays it offline and gets a new version at its next start.
//
//   node tests/web/browser_test.mjs [BUILD_DIR] [--screenshots DIR]
//
// BUILD_DIR (default build-web) is the web build; the page is its page/
// folder (index.html, pawfuse.js, pawfuse.wasm, assets/, ...), which must hold
// nothing else, served from 127.0.0.1 by this script. Prints the
// gzipped download size and the time to the first frame, and one line per
// story; exits 1 on the first failure.
import { createServer } from 'node:http';
import { cp, mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { pageFiles, writeServiceWorker } from '../../web/make-service-worker.mjs';
import { precompress } from '../../web/precompress.mjs';
import { encoded } from './page_server.mjs';
import { startNginx } from './nginx.mjs';

const args = process.argv.slice(2);
const shotsAt = args.indexOf('--screenshots');
const shots = shotsAt >= 0 ? args.splice(shotsAt, 2)[1] : null;
const build = path.resolve(args[0] || 'build-web');
const root = path.join(build, 'page');
const browserPath = process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.ogg': 'audio/ogg',
  '.m4a': 'audio/mp4', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.json': 'application/json', '.txt': 'text/plain; charset=utf-8',
};
const compressible = /\.(html|js|css|wasm|svg|ttf|webmanifest|json|txt)$/;

// Serves the build as a web server would: compressed where that helps. The
// folder it serves can be swapped (a new version at the same address), and
// it counts the requests for each path and the bytes of the bodies it sends.
function serve(dir) {
  const site = { root: dir, requests: [], encodings: {}, bytes: 0 };
  site.server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    site.requests.push(rel);
    const file = path.join(site.root, path.normalize(rel));
    if (!file.startsWith(site.root + path.sep)) return void res.writeHead(403).end();
    try {
      // A file's precompressed copy where the browser takes it, else gzipped.
      const { body, encoding } = await encoded(file, req.headers['accept-encoding'] || '');
      const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream',
                        'cache-control': 'no-cache' };
      if (encoding) headers['content-encoding'] = encoding;
      site.encodings[encoding || 'none'] = (site.encodings[encoding || 'none'] || 0) + 1;
      res.writeHead(200, headers);
      res.end(body);
      site.bytes += body.length;
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => site.server.listen(0, '127.0.0.1', () => resolve(site)));
}

// What a phone downloads, gzipped the way a web server sends them: everything
// the offline copy keeps (one sound set, Ogg here), and the part of it that
// the first frame waits for.
const firstFrameFiles = ['index.html', 'page.js', 'page.css', 'pawfuse.js', 'pawfuse.wasm',
  'assets/fonts/Manrope-Bold.woff2', 'assets/sprites/bg_loading.svg', 'assets/sprites/dog01.svg',
  'assets/sprites/paw.svg'];
async function downloadSizes(dir) {
  const sizeOf = async (files) => {
    let raw = 0, gzipped = 0, served = 0;
    for (const f of files) {
      const body = await readFile(path.join(dir, f));
      raw += body.length;
      gzipped += compressible.test(f) ? gzipSync(body, { level: 6 }).length : body.length;
      // What this server sends a browser that takes Brotli.
      served += (await encoded(path.join(dir, f), 'gzip, deflate, br')).body.length;
    }
    return { raw, gzipped, served };
  };
  const all = (await pageFiles(dir)).filter((f) => !f.endsWith('.m4a')).concat(['sw.js']);
  return { all: await sizeOf(all), first: await sizeOf(firstFrameFiles) };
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

// A touch that slides a little under the thumb, as real taps do: down,
// `slide` CSS pixels to the side, up.
async function slidingTap(page, cdp, selector, slide = 6) {
  const at = await locate(page, selector);
  const point = (x) => [{ x, y: at.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(at.x) });
  await frames(page, 1);
  for (let i = 1; i <= 3; ++i) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(at.x + (slide * i) / 3) });
    await frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await frames(page);
}

// The page's first frame, then its start card: the game waits under the
// card until the player touches it.
async function startGame(page, card = 'Tap to play') {
  await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0, null,
                             { timeout: 30000 });
  const start = page.locator('#start');
  await start.waitFor({ state: 'visible', timeout: 5000 });
  const said = (await start.innerText()).trim();
  check(said === card, `the start card should say "${card}", it says "${said}"`);
  const before = await page.evaluate(() => window.pawfuseDump());
  await page.waitForTimeout(200);
  check((await page.evaluate(() => window.pawfuseDump())).frame === before.frame,
        'the game should wait under the start card');
  const box = await start.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await start.waitFor({ state: 'hidden', timeout: 2000 });
}

// Installed before the page's own scripts: what the sound does (every buffer
// started, and the state of its audio context), what the storage was asked,
// and the painted pictures across scene changes (the scene and texts of each,
// and how much of it is black).
function watchPage() {
  window.__started = [];
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...a) {
    window.__started.push({ duration: this.buffer ? this.buffer.duration : 0, loop: this.loop,
                            state: () => this.context.state });
    return start.apply(this, a);
  };
  window.__persistAsked = 0;
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.__persistAsked++; return persist(); };
  }
  window.__pictures = [];
  const small = document.createElement('canvas');
  small.width = 39;
  small.height = 84;
  const sctx = small.getContext('2d', { willReadFrequently: true });
  let lastFrame = -1;
  const look = () => {
    requestAnimationFrame(look);
    if (!window.pawfusePicture || window.__pictures.length > 4000) return;
    const p = window.pawfusePicture();
    if (!p || p.scene < 0 || p.frame === lastFrame) return;
    lastFrame = p.frame;
    const canvas = document.getElementById('canvas');
    sctx.drawImage(canvas, 0, 0, small.width, small.height);
    const px = sctx.getImageData(0, 0, small.width, small.height).data;
    let black = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] < 24) ++black;
    window.__pictures.push({ scene: p.scene, frame: p.frame, texts: p.texts, black: black / (px.length / 4) });
  };
  window.__look = look;
  requestAnimationFrame(look);
}

// Every picture painted since the last call that shows a scene just entered:
// none may show both languages' texts or a black field.
async function checkSceneChanges(page, what) {
  const pictures = await page.evaluate(() => window.__pictures.splice(0));
  let scene = null, seen = 0;
  for (const p of pictures) {
    if (p.scene !== scene) {
      scene = p.scene;
      seen = 0;
    }
    // The loading screen fades to black before the next scene: that is its
    // own ending, not a scene change.
    if (scene === 0 || seen++ > 20) continue;
    const cyrillic = p.texts.some((t) => /[\u0400-\u04ff]/.test(t));
    const latin = p.texts.some((t) => /[A-Za-z]{3}/.test(t) && !/^Pawfuse$/.test(t));
    check(!(cyrillic && latin), `${what}: frame ${p.frame} of scene ${p.scene} shows both languages: ${JSON.stringify(p.texts).slice(0, 300)}`);
    check(p.black < 0.5, `${what}: frame ${p.frame} of scene ${p.scene} is ${Math.round(p.black * 100)} % black`);
  }
  return pictures.length;
}

// The player's sound: a looped clip of `seconds` started in a running context.
async function musicPlaying(page, seconds) {
  return page.evaluate((s) => window.__started.some((b) => b.loop && Math.abs(b.duration - s) < 0.5 &&
                                                          b.state() === 'running'), seconds);
}

async function shot(page, name) {
  if (shots) await page.screenshot({ path: path.join(shots, `${name}.png`) });
}

// The engine's demo scene: the backend draws, counts one touch as one tap,
// follows a finger and keeps the store across a reload.
async function demoStory(page, cdp, base) {
  await startGame(page);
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
  await startGame(page);
  d = await until(page, 'the demo scene after a reload', (d) => d && d.scene === 100);
  check(d.texts.Text_demo_button === 'Press me / Нажми', 'a reload starts the demo afresh');
  console.log('ok demo: draws, one touch is one tap, a finger drags, sounds play, the store is kept');
}

// The game itself on a first visit: the loading screen and the intro story,
// the main scene, the first egg and its new-dog panel, a merge of two dogs,
// and the progress still there after a reload.
// The sound files asked for since request number `from`, each once.
function soundsAsked(site, from) {
  return [...new Set(site.requests.slice(from).filter((r) => r.startsWith('/assets/sounds/')))].sort();
}

// How many sounds the game has: one set is one file of each.
async function soundCount() {
  return (await readdir(path.join(root, 'assets/sounds'))).filter((f) => f.endsWith('.ogg')).length;
}

async function gameStory(page, cdp, site, from) {
  // The start card's touch opened the sound: the intro's music plays.
  let d = await until(page, 'the intro', (d) => d.scene === 1, 30000);
  const start = Date.now();
  while (!(await musicPlaying(page, 21.33)) && Date.now() - start < 10000) await page.waitForTimeout(100);
  check(await musicPlaying(page, 21.33), "the intro's music should play after the start card");
  // The intro shows its start button after its story, 9 s in.
  await tap(page, 'button_start_game', 30000);
  d = await until(page, 'the dogs to fly off', (d) => !d.active.button_start_game);
  d = await until(page, 'the main scene', (d) => d.scene === 3, 30000);
  d = await until(page, 'the first egg', (d) => d.field.egg_tag === 1);
  const changes = await checkSceneChanges(page, 'from the loading screen to the main scene');
  check(changes > 30, `the scene changes should have been watched, ${changes} pictures were`);
  await shot(page, 'game-main');
  check(await page.evaluate(() => window.__persistAsked) === 0, 'nothing to keep yet, storage should not be asked for');
  const sounds = soundsAsked(site, from);
  check(sounds.length === (await soundCount()) && sounds.every((r) => r.endsWith('.ogg')),
        `one sound set, Ogg, should have been downloaded: ${JSON.stringify(sounds)}`);

  // A tap that slides under the thumb still hatches the egg, even past the
  // distance at which a drag begins (8 CSS px on a phone).
  await slidingTap(page, cdp, 'tag:egg_tag#0', 15);
  d = await until(page, 'the new-dog panel', (d) => d.active.Menu_new_cat === true);
  await page.waitForFunction(() => window.__persistAsked > 0, null, { timeout: 5000 })
    .catch(() => { throw new Failure('the first dog should ask the browser to keep the store'); });
  check(d.field.cat01 === 1, `the egg should hatch into a level-1 dog, the field holds ${JSON.stringify(d.field)}`);
  check(d.texts.Text_Name_Header_panel_new_cat === 'New dog',
        `the panel should say "New dog", it says "${d.texts.Text_Name_Header_panel_new_cat}"`);
  await shot(page, 'game-new-dog');
  // And one that slides still presses a button.
  await slidingTap(page, cdp, 'button_new_cat_ok');
  d = await until(page, 'the panel to close', (d) => d.active.Menu_new_cat === false);
  // The first dog opens the first era, on a panel of its own.
  d = await until(page, 'the first era panel', (d) => d.active.Menu_new_era === true);
  await shot(page, 'game-era');
  await tap(page, 'button_new_era');
  d = await until(page, 'the era panel to close', (d) => d.active.Menu_new_era === false);

  // The next egg comes after the countdown; hatched, it makes two level-1 dogs.
  // Dogs wander, and one walking over the egg takes the touch (and gives a
  // coin): like a player, the test touches the egg again. A dog may rest on
  // the egg for up to 7 s before it walks on, so the test waits that long.
  d = await until(page, 'a second egg', (d) => d.field.egg_tag >= 1, 30000);
  for (let i = 0; i < 5 && d.field.cat01 < 2; ++i) {
    await tap(page, 'tag:egg_tag#0', 15000);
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
  // Nor does it ask the browser for frames, or set a timer that does (the
  // test's own picture watcher aside).
  const asked = await page.evaluate(async () => {
    const ask = window.requestAnimationFrame;
    let n = 0;
    window.requestAnimationFrame = (f) => { n += f !== window.__look; return ask.call(window, f); };
    await new Promise((done) => setTimeout(done, 300));
    window.requestAnimationFrame = ask;
    return n;
  });
  check(asked === 0, `a hidden page should ask for no frames, it asked for ${asked}`);
  await setHidden(false);
  d = await until(page, 'the game to go on', (d) => d.frame > away.frame);
  check(d.scene === 3 && d.field.cat02 === 1 && d.game.money >= away.game.money,
        `the game should go on where it was: ${JSON.stringify(d.field)}`);

  await page.reload();
  await startGame(page);
  d = await until(page, 'the main scene after a reload', (d) => d && d.scene === 3, 30000);
  d = await until(page, 'the level-2 dog back on the field', (d) => d.field.cat02 === 1);
  await checkSceneChanges(page, 'from the loading screen to the main scene after a reload');
  check(d.game.opened_cats === before.game.opened_cats && d.game.Era === before.game.Era,
        `the reload should keep the discoveries and the era: before ${JSON.stringify(before.game)}, after ${JSON.stringify(d.game)}`);
  check(d.game.money >= before.game.money, `the reload lost coins: ${before.game.money} before, ${d.game.money} after`);
  check(d.game.diamond === before.game.diamond, `the reload lost the diamond: ${before.game.diamond} before, ${d.game.diamond} after`);
  await shot(page, 'game-reloaded');
  console.log('ok game: start card and music, intro, main scene without flicker, a sliding tap hatches and presses, a merge, the advert, storage kept, saved and going on when put away, progress kept over a reload');
  return before;
}

// The installed app: no installability errors, the icons served.
async function installStory(page, cdp) {
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check(installabilityErrors.length === 0, `the page should be installable: ${JSON.stringify(installabilityErrors)}`);
  const icons = await page.evaluate(async () => {
    const manifest = await (await fetch('manifest.webmanifest')).json();
    const links = [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => ({ src: l.getAttribute('href'), sizes: l.getAttribute('sizes') || '180x180' }));
    const out = [];
    for (const icon of manifest.icons.concat(links)) {
      const r = await fetch(icon.src);
      const b = new DataView(await r.arrayBuffer());
      out.push({ src: icon.src, purpose: icon.purpose, sizes: icon.sizes, status: r.status, type: r.headers.get('content-type'),
                 png: b.byteLength > 24 && b.getUint32(0) === 0x89504e47, width: b.byteLength > 24 ? b.getUint32(16) : 0 });
    }
    return { manifest, out };
  });
  for (const i of icons.out) {
    check(i.status === 200 && i.png && `${i.width}x${i.width}` === i.sizes, `icon ${i.src} should be a ${i.sizes} PNG: ${JSON.stringify(i)}`);
  }
  check(icons.out.some((i) => i.purpose === 'maskable'), 'a maskable icon should be listed');
  const m = icons.manifest;
  check(m.display === 'standalone' && m.orientation === 'portrait' && m.theme_color && m.background_color,
        `the manifest should ask for a standalone portrait app: ${JSON.stringify(m).slice(0, 300)}`);
  console.log('ok install: installable, manifest and icons served');
}

// Played to the first merge, the page taken offline opens again and plays on
// with the merged dog.
async function offlineCopyDone(page) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    const r = await navigator.serviceWorker.getRegistration();
    return names.length === 1 && r && r.active && r.active.state === 'activated' &&
      (await (await caches.open(names[0])).keys()).length > 60;
  }, null, { timeout: 30000, polling: 200 });
}

async function offlineStory(page, context) {
  await offlineCopyDone(page);
  await context.setOffline(true);
  await page.reload();
  await startGame(page);
  const d = await until(page, 'the merged dog, offline', (d) => d && d.scene === 3 && d.field.cat02 === 1, 30000);
  await frames(page, 10);
  check((await page.evaluate(() => window.pawfuseDump())).frame > d.frame, 'the game should play on offline');
  await context.setOffline(false);
  console.log('ok offline: the page opens without a network and plays on with the merged dog');
}

// A second build at the same address installs in the background, and takes
// over at the next start, not before; the old version's cache goes.
async function updateStory(page, site) {
  const next = await mkdtemp(path.join(tmpdir(), 'pawfuse-next-'));
  try {
    await cp(site.root, next, { recursive: true, preserveTimestamps: true });
    const html = await readFile(path.join(next, 'index.html'), 'utf8');
    await writeFile(path.join(next, 'index.html'), html.replace('<title>', '<meta name="pawfuse-next" content="1">\n<title>'));
    await writeServiceWorker(next);
    await precompress(next);  // the changed files' copies too
    const oldCache = await page.evaluate(async () => (await caches.keys())[0]);
    const root = site.root;
    site.root = next;
    // The player comes back to the page, and it looks for a new version.
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null,
                               { timeout: 20000, polling: 200 });
    const during = await page.evaluate(() => window.pawfuseDump());
    await frames(page, 10);
    const after = await page.evaluate(() => window.pawfuseDump());
    check(after.frame > during.frame && after.scene === 3 && !(await page.$('meta[name="pawfuse-next"]')),
          'the game in progress should go on as it was while the new version waits');
    // The next start is the new version, with the player's progress.
    await page.reload();
    await page.waitForSelector('meta[name="pawfuse-next"]', { state: 'attached', timeout: 15000 })
      .catch(async () => {
        const state = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          return JSON.stringify({ controlled: !!navigator.serviceWorker.controller, active: r && r.active && r.active.state,
                                  waiting: !!(r && r.waiting), installing: !!(r && r.installing), caches: await caches.keys() });
        });
        throw new Failure(`the next start should be the new version: ${state}`);
      });
    await startGame(page);
    const d = await until(page, 'the merged dog in the new version', (d) => d && d.scene === 3 && d.field.cat02 === 1, 30000);
    const names = await page.evaluate(() => caches.keys());
    check(names.length === 1 && names[0] !== oldCache, `the old version's cache should be gone: ${JSON.stringify(names)}`);
    site.root = root;
    console.log('ok update: a new version waits during the game and takes over at the next start');
    return d;
  } finally {
    await rm(next, { recursive: true, force: true });
  }
}

// Debian's nginx with the site configuration the repo ships serves the page
// with the right types, compressed, asked again each time; the page starts,
// plays, is kept offline and opens again without a network.
async function nginxStory(context, listen) {
  const host = await startNginx(root);
  try {
    for (const [file, type] of [['index.html', 'text/html'], ['sw.js', 'text/javascript'], ['pawfuse.wasm', 'application/wasm'],
                                ['manifest.webmanifest', 'application/manifest+json'], ['assets/fonts/Manrope-Bold.woff2', 'font/woff2'],
                                ['assets/sounds/coin.m4a', 'audio/mp4']]) {
      const r = await fetch(`${host.base}/${file}`, { headers: { 'accept-encoding': 'br, gzip' } });
      const h = (n) => r.headers.get(n) || '';
      const compressed = !/\.(m4a|ogg|png|woff2)$/.test(file);
      check(r.status === 200 && h('content-type').split(';')[0] === type && /no-cache/.test(h('cache-control')) && h('etag') &&
            (!compressed || /^(br|gzip)$/.test(h('content-encoding'))),
            `nginx should send ${file} as ${type}${compressed ? ', compressed' : ''}, asked again each time: ` +
            `${r.status} ${JSON.stringify(Object.fromEntries(r.headers))}`);
    }
    const page = await context.newPage();
    listen(page);
    await page.goto(`${host.base}/`);
    await startGame(page);
    let d = await until(page, 'the intro served by nginx', (d) => d && d.scene === 1, 30000);
    const start = Date.now();
    while (!(await musicPlaying(page, 21.33)) && Date.now() - start < 10000) await page.waitForTimeout(100);
    check(await musicPlaying(page, 21.33), "the intro's music should play from nginx");
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && (await (await caches.open(names[0])).keys()).length > 60;
    }, null, { timeout: 30000, polling: 200 });
    await context.setOffline(true);
    await page.reload();
    await startGame(page);
    d = await until(page, 'the game offline after nginx', (d) => d && d.scene === 1, 30000);
    await frames(page, 10);
    check((await page.evaluate(() => window.pawfuseDump())).frame > d.frame, 'the game should play on offline');
    await context.setOffline(false);
    console.log('ok nginx: Debian\'s nginx with packaging/nginx-site.conf serves the page; it plays, and offline after a reload');
  } finally {
    await host.stop();
  }
}

// A browser that cannot play Ogg Vorbis gets the AAC set, and only it.
async function aacStory(page, site, base) {
  const from = site.requests.length;
  await page.goto(`${base}/`);
  await startGame(page);
  await until(page, 'the intro', (d) => d.scene === 1, 30000);
  const start = Date.now();
  while (!(await musicPlaying(page, 21.33)) && Date.now() - start < 10000) await page.waitForTimeout(100);
  check(await musicPlaying(page, 21.33), "the intro's music should play from its AAC copy");
  const sounds = soundsAsked(site, from);
  check(sounds.length === (await soundCount()) && sounds.every((r) => r.endsWith('.m4a')),
        `one sound set, AAC, should have been downloaded: ${JSON.stringify(sounds)}`);
  console.log('ok sound: AAC where Ogg cannot play, one set downloaded, the music plays');
}

// Every button can be touched within 44 CSS pixels on a 375 x 667 phone:
// touches 21 px from its centre each way reach it.
async function targetsStory(page, cdp, base) {
  await page.setViewportSize({ width: 375, height: 667 });
  await page.goto(`${base}/?scene=3`);
  await startGame(page);
  await until(page, 'the main scene', (d) => d && d.scene === 3);
  await frames(page, 5);
  const small = [];
  const measure = async (where) => {
    const d = await page.evaluate(() => window.pawfuseDump());
    for (const name of Object.keys(d.active).filter((n) => /^button/i.test(n) && d.active[n])) {
      const at = await page.evaluate((n) => window.pawfuseLocate(n), name);
      if (!at || !at.active || at.reaches !== 'itself') continue;
      for (const [dx, dy] of [[-21, 0], [21, 0], [0, -21], [0, 21]]) {
        const got = await page.evaluate(([x, y]) => window.pawfuseReach(x, y), [at.x + dx, at.y + dy]);
        if (got !== name) small.push(`${where}: ${name} (${at.width.toFixed(0)} x ${at.height.toFixed(0)}) at ${dx},${dy} reaches ${got}`);
      }
    }
  };
  await measure('main screen');
  for (const [open, menu, close] of [['button_menu_addcat_open', 'Menu_addcat', 'button_menu_addcat_closed'],
                                     ['button_open_upgrades_menu', 'Menu_upgrade', 'button_close_upgrades_menu'],
                                     ['button_shop_open', 'Menu_shop', 'button_shop_closed']]) {
    await tap(page, open);
    await frames(page, 30);
    await measure(menu);
    await tap(page, close);
    await frames(page, 30);
  }
  check(small.length === 0, `touch targets smaller than 44 CSS px:\n${small.join('\n')}`);
  await page.setViewportSize({ width: 390, height: 844 });
  console.log('ok touch targets: every button takes a touch 22 CSS px around its centre at 375 x 667');
}


// A phone turned sideways shows the turn card over a waiting game; upright
// again, the game goes on.
async function turnStory(page, cdp, text) {
  // A notch and a home indicator: the canvas keeps clear of both.
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
  await frames(page, 3);
  const r = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
  check(r.top === 47 && r.bottom === 844 - 34, `the canvas should keep clear of the notch and the home indicator: ${JSON.stringify(r)}`);
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });
  await page.setViewportSize({ width: 844, height: 390 });
  const turn = page.locator('#turn');
  await turn.waitFor({ state: 'visible', timeout: 3000 });
  const said = (await turn.innerText()).trim();
  check(said === text, `the turn card should say "${text}", it says "${said}"`);
  await frames(page, 3);
  const away = await page.evaluate(() => window.pawfuseDump());
  await page.waitForTimeout(300);
  check((await page.evaluate(() => window.pawfuseDump())).frame === away.frame, 'the game should wait while the phone is sideways');
  await page.setViewportSize({ width: 390, height: 844 });
  await turn.waitFor({ state: 'hidden', timeout: 3000 });
  await until(page, 'the game to go on upright', (d) => d.frame > away.frame);
}

// The first frame on an emulated 3G link (1.6 Mbit/s, 150 ms) with the CPU
// slowed 4x, from a first visit.
async function slowFirstFrame(page, cdp, base) {
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${base}/`);
  await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0, null, { timeout: 60000 });
  const ms = await page.evaluate(() => performance.getEntriesByName('pawfuse-first-frame')[0].startTime);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  return ms;
}

// The main scene with a full field, drawn at `pixels` canvas pixels per CSS
// pixel: the mean time between painted frames over two seconds.
async function frameTime(page, base, pixels) {
  await page.goto(`${base}/?scene=3&seed=5&pixels=${pixels}`);
  await startGame(page);
  await until(page, 'a full field', (d) => d && d.scene === 3 && d.field.children >= 12);
  await page.waitForTimeout(500);
  return page.evaluate(() => new Promise((done) => {
    const start = performance.now();
    const first = window.pawfusePicture().frame;
    const step = () => {
      const t = performance.now() - start;
      if (t < 2000) return void requestAnimationFrame(step);
      const painted = window.pawfusePicture().frame - first;
      done({ ms: t / Math.max(1, painted), backing: document.getElementById('canvas').width });
    };
    requestAnimationFrame(step);
  }));
}

// A store with twelve dogs of the first era, as a player has after a while.
function fullField() {
  const values = { look_intro: { int: 1 }, Language: { text: 'ENGLISH' }, opened_cats: { int: 5 }, Era: { int: 1 } };
  [3, 3, 2, 2, 2].forEach((n, i) => { values[`save_count_cats0${i + 1}`] = { int: n }; });
  localStorage.setItem('pawfuse.store', JSON.stringify({ version: 1, values }));
}

// Every file under `dir`, relative to it.
async function filesUnder(dir, rel = '') {
  const out = [];
  for (const e of await readdir(path.join(dir, rel), { withFileTypes: true })) {
    const name = rel ? `${rel}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...(await filesUnder(dir, name)));
    else out.push(name);
  }
  return out;
}

// The folder a host serves holds the page and nothing of the build (no
// CMakeCache.txt, compile_commands.json, Makefile or libraries): each file is
// one the page uses, or a compressed copy of one beside it.
async function checkPageFolder() {
  const page = new Set([...(await pageFiles(root)), 'sw.js']);
  const strays = (await filesUnder(root)).filter((f) => !page.has(f) && !page.has(f.replace(/\.(br|gz)$/, '')));
  check(strays.length === 0, `${root} should hold only the page's files, it also holds ${JSON.stringify(strays)}`);
  console.log(`ok page folder: ${page.size} files of the page and nothing else`);
}

async function main() {
  for (const f of ['index.html', 'pawfuse.js', 'pawfuse.wasm', 'sw.js', 'manifest.webmanifest']) {
    try {
      await stat(path.join(root, f));
    } catch {
      console.error(`${root}/${f} is missing; build the page first (make web)`);
      process.exit(1);
    }
  }
  try {
    await checkPageFolder();
  } catch (e) {
    console.error(`FAIL: ${e.message}`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
  const size = await downloadSizes(root);
  const site = await serve(root);
  const base = `http://127.0.0.1:${site.server.address().port}`;
  const launchArgs = ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
                      '--disable-sync'];
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const browser = await chromium.launch({ executablePath: browserPath, headless: true, args: launchArgs });
  // The installed app's stories need a profile of their own (an incognito
  // window cannot install an app).
  const profile = await mkdtemp(path.join(tmpdir(), 'pawfuse-profile-'));
  let app = null;
  const problems = [];
  const figures = {};
  let failed = false;
  const listen = (page) => {
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    // PAWFUSE_TEST_CONSOLE=1 prints what the pages say in their consoles.
    if (process.env.PAWFUSE_TEST_CONSOLE) page.on('console', (m) => console.log('console:', m.text()));
    // A reload cuts short the sound downloads still under way; that is no fault.
    page.on('requestfailed', (r) => {
      const error = r.failure()?.errorText;
      if (error !== 'net::ERR_ABORTED' && error !== 'net::ERR_INTERNET_DISCONNECTED') problems.push(`request failed: ${r.url()} ${error}`);
    });
    page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  };
  try {
    // Each story is a new player: a fresh context has an empty localStorage.
    // `watch` follows every picture, which costs time: not where frames are timed.
    const newPlayer = async (locale = 'en-US', init = null, watch = true) => {
      const context = await browser.newContext({ ...phone, locale });
      if (watch) await context.addInitScript(watchPage);
      if (init) await context.addInitScript(init);
      const page = await context.newPage();
      const said = [];
      page.on('console', (m) => said.push(m.text()));
      listen(page);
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
    const version = (await readFile(path.join(build, 'CMakeCache.txt'), 'utf8').catch(() => ''))
      .match(/^CMAKE_PROJECT_VERSION:STATIC=(.+)$/m)?.[1];
    check(version && demo.said.includes(`Pawfuse ${version}`),
      `the console should name version ${version}; it said ${JSON.stringify(demo.said)}`);
    await demoStory(demo.page, demo.cdp, base);
    await demo.page.context().close();

    app = await chromium.launchPersistentContext(profile, { executablePath: browserPath, headless: true, args: launchArgs,
                                                            ...phone, locale: 'en-US' });
    await app.addInitScript(watchPage);
    const page = app.pages()[0] || (await app.newPage());
    listen(page);
    const cdp = await app.newCDPSession(page);
    const from = site.requests.length;
    const bytesBefore = site.bytes;
    figures.firstFrame = await firstFrame(page, `${base}/`);
    const start = await page.evaluate(() => window.pawfuseDump());
    if (start.scene === 100) {
      console.log('skip game: this build has no game scenes yet');
    } else {
      await startGame(page);
      // What a first visit costs the server: the page's own downloads and
      // the offline copy, complete.
      await offlineCopyDone(page);
      figures.firstVisit = site.bytes - bytesBefore;
      console.log(`first visit: ${(figures.firstVisit / 1024).toFixed(0)} KiB sent by the server, the offline copy included`);
      await gameStory(page, cdp, site, from);
      await installStory(page, cdp);
      await offlineStory(page, app);
      await updateStory(page, site);
      await app.close();
      app = null;

      // The browser's language is the system language: a phone set to
      // Ukrainian gets the Russian texts, the page's own as well.
      const ru = await newPlayer('uk-UA');
      await ru.page.goto(`${base}/`);
      await startGame(ru.page, 'Нажми, чтобы играть');
      const d = await until(ru.page, 'the intro in Russian', (d) => d && d.prefs.Language === 'RUSSIAN', 15000);
      check(d.texts.Text_button_start === 'Начать', `the intro should say "Начать", it says "${d.texts.Text_button_start}"`);
      await turnStory(ru.page, ru.cdp, 'Поверни телефон вертикально');
      await ru.page.context().close();
      console.log('ok language and shape: a Ukrainian browser plays in Russian, the start and turn cards too; the canvas keeps clear of the notch');

      const aac = await newPlayer('en-US', () => {
        const canPlay = HTMLMediaElement.prototype.canPlayType;
        HTMLMediaElement.prototype.canPlayType = function (type) { return /ogg/.test(type) ? '' : canPlay.call(this, type); };
      });
      await aacStory(aac.page, site, base);
      await targetsStory(aac.page, aac.cdp, base);
      await aac.page.context().close();

      const hosted = await browser.newContext({ ...phone, locale: 'en-US' });
      await hosted.addInitScript(watchPage);
      await nginxStory(hosted, listen);
      await hosted.close();

      const slow = await newPlayer();
      figures.slow = await slowFirstFrame(slow.page, slow.cdp, base);
      await slow.page.context().close();

      const busy = await newPlayer('en-US', fullField, false);
      figures.at2 = await frameTime(busy.page, base, 2);
      figures.at3 = await frameTime(busy.page, base, 3);
      await busy.page.context().close();
    }

    check(problems.length === 0, problems.join('\n'));
    const kib = (n) => (n / 1024).toFixed(0);
    console.log(`size: ${kib(size.all.gzipped)} KiB gzipped (${kib(size.all.raw)} KiB as files), ` +
                `${kib(size.first.gzipped)} KiB of it before the first frame`);
    console.log(`size as served with the precompressed copies: ${kib(size.all.served)} KiB ` +
                `(aim: at most 700 KiB for a whole first visit), ${kib(size.first.served)} KiB before the first frame ` +
                `(aim: at most 200 KiB); answers by encoding ${JSON.stringify(site.encodings)}`);
    console.log(`first frame: ${figures.firstFrame.toFixed(0)} ms after navigation` +
                (figures.slow ? `, ${figures.slow.toFixed(0)} ms on emulated 3G with a 4x slower CPU ` +
                                `(aim: within 1500 ms)` : ''));
    if (figures.at2) {
      const fps = (f) => `${f.ms.toFixed(1)} ms a frame (${(1000 / f.ms).toFixed(0)} fps, ${f.backing} px wide)`;
      console.log(`frame time, full field: ${fps(figures.at2)} at 2x, ${fps(figures.at3)} at 3x`);
    }
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `FAIL: ${e.message}` : e);
    if (problems.length) console.error(problems.join('\n'));
  } finally {
    if (app) await app.close();
    await browser.close();
    site.server.close();
    await rm(profile, { recursive: true, force: true });
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
