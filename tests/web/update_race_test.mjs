// A new version always takes over at the next start, even when the page's
// own fetches reach the old version while it hands over: Debian's chromium
// at a phone's size plays one installed game through ROUNDS new versions.
//
//   node tests/web/update_race_test.mjs [BUILD_DIR] [--rounds N]   (build-web, 8)
//
// Each round serves a new version at the same address, lets it install while
// the game goes on, and reloads. When the page asks the waiting version to
// take over, fetches of the page's own files (the program, its style, a
// picture, the icons) follow every 2 ms from 0 to 4 ms after the message (a
// different start each round) up to 100 ms after it: the old worker is woken
// for them just as chromium stops it, which without a remedy leaves the new
// version waiting in about half the rounds (the test counts them). The start must be the new version
// every time, in charge alone, the old version's cache gone.
import { createServer } from 'node:http';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { writeServiceWorker } from '../../web/make-service-worker.mjs';

const args = process.argv.slice(2);
const roundsAt = args.indexOf('--rounds');
const rounds = roundsAt >= 0 ? Number(args.splice(roundsAt, 2)[1]) : 8;
const root = path.join(path.resolve(args[0] || 'build-web'), 'page');
const browserPath = process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
                '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.ogg': 'audio/ogg', '.m4a': 'audio/mp4', '.png': 'image/png',
                '.webmanifest': 'application/manifest+json' };

// The page folder served as a web server would, gzipped and asked again each
// time; `site.root` can be swapped for the next version.
function serve(dir) {
  const site = { root: dir };
  site.server = createServer(async (req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(site.root, path.normalize(rel === '/' ? '/index.html' : rel));
    if (!file.startsWith(site.root + path.sep)) return void res.writeHead(403).end();
    try {
      let body = await readFile(file);
      const headers = { 'content-type': types[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-cache' };
      if (/\.(html|js|css|wasm|svg|ttf|webmanifest)$/.test(file) && /gzip/.test(req.headers['accept-encoding'] || '')) {
        body = gzipSync(body);
        headers['content-encoding'] = 'gzip';
      }
      res.writeHead(200, headers).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => site.server.listen(0, '127.0.0.1', () => resolve(site)));
}

class Failure extends Error {}
const check = (ok, message) => { if (!ok) throw new Failure(message); };

// Installed before the page's scripts: the first message to a service worker
// on a page (the page asking the waiting version to take over) is followed,
// from sessionStorage's `race-ms` on until 100 ms, by fetches of the page's
// own files through the worker in charge, as a browser's icon fetches come
// once a page has loaded.
function raceTheTakeOver() {
  const given = sessionStorage.getItem('race-ms');
  if (given === null) return;
  const delay = Number(given);
  const post = ServiceWorker.prototype.postMessage;
  ServiceWorker.prototype.postMessage = function (...a) {
    ServiceWorker.prototype.postMessage = post;
    const files = ['pawfuse.wasm', 'page.css', 'pawfuse.js', 'icons/favicon-32.png', 'assets/sprites/dog01.svg',
                   'manifest.webmanifest', 'icons/icon-192.png'];
    const t0 = performance.now();
    navigator.serviceWorker.addEventListener('controllerchange',
      () => console.log(`race: the new version took over ${(performance.now() - t0).toFixed(0)} ms after the message`));
    for (let i = 0, t = delay; t <= 100; ++i, t += 2) {
      const f = files[i % files.length];
      setTimeout(() => fetch(f, { cache: 'no-store' }).catch(() => {}), t);
    }
    console.log(`race: take-over posted, fetches from ${delay} ms`);
    return post.apply(this, a);
  };
}

// The version the page shows ('' while it cannot tell: a page being opened).
async function version(page) {
  const asked = page.evaluate(() => document.querySelector('meta[name="pawfuse-version"]')?.content || '0');
  return Promise.race([asked.catch(() => ''), new Promise((r) => setTimeout(() => r(''), 1000))]);
}

async function workerState(page) {
  return page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return JSON.stringify({ controlled: !!navigator.serviceWorker.controller, active: r && r.active && r.active.state,
                            waiting: !!(r && r.waiting), installing: !!(r && r.installing), caches: await caches.keys() });
  });
}

// The page's first frame and its start card, touched: the game runs.
async function startGame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0, null, { timeout: 30000 });
  const start = page.locator('#start');
  await start.waitFor({ state: 'visible', timeout: 10000 });
  const box = await start.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await start.waitFor({ state: 'hidden', timeout: 5000 });
}

async function main() {
  const site = await serve(root);
  const base = `http://127.0.0.1:${site.server.address().port}`;
  const browser = await chromium.launch({ executablePath: browserPath, headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync'] });
  const versions = [];
  const problems = [];
  let failed = false;
  try {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true,
                                               hasTouch: true, locale: 'en-US' });
    await context.addInitScript(raceTheTakeOver);
    const page = await context.newPage();
    if (process.env.PAWFUSE_TEST_CONSOLE) page.on('console', (m) => console.log('console:', m.text()));
    // How often the race held the new version back (the page then installs
    // it once more): the proof that the race is forced.
    let heldBack = 0;
    page.on('console', (m) => { if (/is held back/.test(m.text())) ++heldBack; });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
    // The first visit installs the game for offline play.
    await page.goto(`${base}/`);
    await startGame(page);
    await page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      return r && r.active && r.active.state === 'activated' && (await caches.keys()).length === 1;
    }, null, { timeout: 40000, polling: 200 });

    for (let round = 1; round <= rounds; ++round) {
      const dir = await mkdtemp(path.join(tmpdir(), 'pawfuse-version-'));
      versions.push(dir);
      await cp(root, dir, { recursive: true });
      const html = await readFile(path.join(dir, 'index.html'), 'utf8');
      await writeFile(path.join(dir, 'index.html'),
                      html.replace('<title>', `<meta name="pawfuse-version" content="${round}">\n<title>`));
      await writeServiceWorker(dir);
      const oldCache = await page.evaluate(async () => (await caches.keys())[0]);
      site.root = dir;
      // The new version installs while the game goes on.
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async () => !!(await navigator.serviceWorker.getRegistration()).waiting, null,
                                 { timeout: 30000, polling: 100 });
      check(await version(page) === String(round - 1), `round ${round}: the game in progress should stay as it was`);
      // The next start, with the page's fetches racing the take-over.
      const raceMs = (round * 3) % 5;
      await page.evaluate((ms) => sessionStorage.setItem('race-ms', String(ms)), raceMs);
      await page.reload();
      const start = Date.now();
      while ((await version(page)) !== String(round) && Date.now() - start < 20000) {
        await new Promise((r) => setTimeout(r, 100));
      }
      if ((await version(page)) !== String(round)) {
        throw new Failure(`round ${round} (fetches ${raceMs} ms after the take-over): the next start should be ` +
                          `the new version: ${await workerState(page)}`);
      }
      await page.evaluate(() => sessionStorage.removeItem('race-ms'));
      await startGame(page);
      await page.waitForFunction(async (old) => {
        const names = await caches.keys();
        const r = await navigator.serviceWorker.getRegistration();
        return names.length === 1 && names[0] !== old && r.active && !r.waiting && navigator.serviceWorker.controller;
      }, oldCache, { timeout: 10000, polling: 100 }).catch(async () => {
        throw new Failure(`round ${round}: the new version should be in charge alone: ${await workerState(page)}`);
      });
      console.log(`ok round ${round}: fetches ${raceMs} ms after the take-over, the next start is the new version`);
    }
    check(problems.length === 0, problems.join('\n'));
    console.log(`ok update race: ${rounds} of ${rounds} starts after a new version were the new version ` +
                `(${heldBack} times held back by the race and installed once more)`);
  } catch (e) {
    failed = true;
    console.error(e instanceof Failure ? `FAIL: ${e.message}` : e);
    if (problems.length) console.error(problems.join('\n'));
  } finally {
    await browser.close();
    site.server.close();
    for (const dir of versions) await rm(dir, { recursive: true, force: true });
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
