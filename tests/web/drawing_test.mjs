// What the page shows is what drawing the whole frame shows: the page draws
// only the boxes that changed, over a still layer, and this test plays a
// session in Debian's chromium with the page's drawing check on
// (`?check-drawing=1`: after every game frame the picture is drawn whole on a
// fresh canvas and compared with the page's canvas, pixel by pixel). The
// session types the intro's story and taps it, hatches an egg (the new-dog
// panel and its description), lets the coin balance change, taps a dog (a
// coin pop-up) and opens the shop, in English at 3 canvas pixels per CSS
// pixel and at 1, and in Russian at 2. A text drawn at another size, a box left from an
// older frame or a frame not painted fails it. It also checks that every
// sprite the page ships is marked to stretch to its box.
//
//   node tests/web/drawing_test.mjs [BUILD_DIR] [--pictures DIR]
//
// --pictures keeps the first differing frame of each session (the page's
// canvas and the whole drawing) as PNG files.
import { createServer } from 'node:http';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const picturesAt = args.indexOf('--pictures');
const pictures = picturesAt >= 0 ? args.splice(picturesAt, 2)[1] : null;
const build = path.resolve(args[0] || 'build-web');
const browserPath = process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.woff2': 'font/woff2',
  '.ogg': 'audio/ogg', '.m4a': 'audio/mp4', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The page's own folder when the build keeps one, else the build folder.
async function pageRoot() {
  const folder = path.join(build, 'page');
  return (await stat(path.join(folder, 'index.html')).catch(() => null)) ? folder : build;
}

function serve(root) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) return void res.writeHead(403).end();
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

async function until(page, what, fn, timeout = 15000) {
  const start = Date.now();
  for (;;) {
    const d = await page.evaluate(() => window.pawfuseDump());
    if (d && fn(d)) return d;
    if (Date.now() - start > timeout) throw new Failure(`timed out waiting for ${what} (scene ${d && d.scene})`);
    await page.waitForTimeout(50);
  }
}

// Touches an object once a finger there reaches it, over two looks.
async function tap(page, selector, timeout = 15000) {
  const start = Date.now();
  let before = null;
  for (;;) {
    const at = await page.evaluate((s) => window.pawfuseLocate(s), selector);
    const ok = at && at.active && at.reaches === 'itself';
    if (ok && before) return void (await page.touchscreen.tap(at.x, at.y));
    before = ok;
    if (Date.now() - start > timeout) throw new Failure(`${selector} cannot be touched`);
    await page.waitForTimeout(50);
  }
}

// The drawing check's figures so far: frames compared, and those that differed.
const checks = (page) => page.evaluate(() => window.pawfuseDrawingCheck());

async function keepPictures(page, name) {
  if (!pictures) return;
  const first = await page.evaluate(() => {
    const c = window.pawfuseDrawingCheck();
    return c && c.firstPicture;
  });
  if (!first) return;
  await mkdir(pictures, { recursive: true });
  for (const which of ['page', 'whole'])
    await writeFile(path.join(pictures, `${name}-frame${first.frame}-${which}.png`),
                    Buffer.from(first[which].split(',')[1], 'base64'));
}

async function session(browser, origin, { name, locale, width, height, dpr, pixels, suffix }) {
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true, locale,
    serviceWorkers: 'block',
  });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  try {
    await page.goto(`${origin}/?seed=5&check-drawing=1&pixels=${pixels}`);
    await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0, null,
                               { timeout: 30000 });
    const card = page.locator('#start');
    await card.waitFor({ state: 'visible', timeout: 5000 });
    const box = await card.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);

    // The story types itself for a while, then a tap shows all of it.
    await until(page, 'the intro', (d) => d.scene === 1, 30000);
    await page.waitForTimeout(2500);
    let d = await page.evaluate(() => window.pawfuseDump());
    const story = `Text_cosmos_1_${suffix}`;
    const typed = d.texts[story];
    check(typed && typed.length > 5, `the story should be typing, it reads "${typed}"`);
    await tap(page, story);
    d = await until(page, 'the whole story', (d) => d.texts[story].length > typed.length + 20);
    const whole = d.texts[story];
    // The page paints the tapped story, and its picture stays the game's
    // current one while nothing changes (no frame is left unpainted).
    await page.waitForTimeout(1500);
    const seen = await page.evaluate(() => window.pawfusePicture());
    d = await page.evaluate(() => window.pawfuseDump());
    // (Its lines are texts of their own.)
    const words = (t) => t.replace(/\s+/g, ' ').trim();
    check(words(seen.texts.join(' ')).includes(words(whole)), 'the page should paint the whole story after the tap');
    check(d.frame - seen.current <= 2,
          `the picture shown should be the game's picture now: it is frame ${seen.current}'s, the game is at ${d.frame}`);

    await tap(page, 'button_start_game', 30000);
    await until(page, 'the main scene', (d) => d.scene === 3, 30000);
    // The first egg hatches into the first dog: its panel and description.
    await until(page, 'the first egg', (d) => d.field.egg_tag === 1);
    await tap(page, 'tag:egg_tag#0');
    d = await until(page, 'the new-dog panel', (d) => d.active.Menu_new_cat === true);
    await page.waitForTimeout(1000);
    d = await page.evaluate(() => window.pawfuseDump());
    check(d.texts.Text_description_panel_new_cat.length > 10, 'the new dog should have a description');
    await tap(page, 'button_new_cat_ok');
    await until(page, 'the era panel', (d) => d.active.Menu_new_era === true);
    await page.waitForTimeout(800);
    await tap(page, 'button_new_era');
    d = await until(page, 'the era panel to close', (d) => d.active.Menu_new_era === false);
    // The dog earns: the balance in the bar changes.
    const balance = d.texts.Text_money;
    await until(page, 'the balance to change', (d) => d.texts.Text_money !== balance, 20000);
    // A tapped dog gives a coin, which rises from it.
    await tap(page, 'tag:cat01#0');
    await page.waitForFunction(() => window.pawfusePicture().sprites.includes('popup_coin'), null, { timeout: 3000 })
      .catch(() => { throw new Failure('a coin pop-up should have been painted'); });
    await page.waitForTimeout(1200);
    // A menu over the field, and back.
    await tap(page, 'button_shop_open');
    await until(page, 'the shop', (d) => d.active.Menu_shop === true);
    await page.waitForTimeout(1200);
    await tap(page, 'button_shop_closed');
    await until(page, 'the shop to close', (d) => d.active.Menu_shop === false);
    await page.waitForTimeout(1000);

    const c = await checks(page);
    check(c && c.frames > 400, `the drawing check should have compared the whole session, it compared ${c && c.frames} frames`);
    if (c.differing.length) await keepPictures(page, name);
    check(c.differing.length === 0,
          `${c.differing.length} frames differ from the same frame drawn whole, the first: ` +
          JSON.stringify(c.differing.slice(0, 5)));
    check(errors.length === 0, `the page reported errors: ${errors.join('; ')}`);
    console.log(`ok ${name}: ${c.frames} frames, each the same as drawn whole`);
  } finally {
    await context.close();
  }
}

const sessions = [
  { name: 'English at 390 x 844, 3 pixels', locale: 'en-US', width: 390, height: 844, dpr: 3, pixels: 3, suffix: 'en' },
  { name: 'Russian at 360 x 800, 2 pixels', locale: 'ru-RU', width: 360, height: 800, dpr: 2, pixels: 2, suffix: 'ru' },
  { name: 'English at 360 x 800, 1 pixel', locale: 'en-GB', width: 360, height: 800, dpr: 1, pixels: 1, suffix: 'en' },
];

// Every sprite the page ships stretches to its box in every engine: the file
// says so (some browsers keep an SVG's proportions otherwise).
const root = await pageRoot();
let failed = 0;
{
  const dir = path.join(root, 'assets/sprites');
  const kept = [];
  for (const f of (await readdir(dir)).filter((f) => f.endsWith('.svg'))) {
    const svg = await readFile(path.join(dir, f), 'utf8');
    const tag = svg.slice(svg.indexOf('<svg'), svg.indexOf('>', svg.indexOf('<svg')));
    if (!/preserveAspectRatio="none"/.test(tag)) kept.push(f);
  }
  if (kept.length) {
    ++failed;
    console.log(`FAIL sprites: these keep their proportions when stretched: ${kept.join(', ')}`);
  } else {
    console.log('ok sprites: every one stretches to its box');
  }
}

const server = await serve(root);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: browserPath, headless: true,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run'],
});
for (const s of sessions) {
  try {
    await session(browser, origin, s);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${s.name}: ${e instanceof Failure ? e.message : e.stack}`);
  }
}
await browser.close();
server.close();
console.log(`${sessions.length + 1 - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
