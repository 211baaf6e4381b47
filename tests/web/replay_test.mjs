// The page and the runner play the same scripts: the page's test build
// (pawfuse-replay.js, served in place of pawfuse.js) replays runner scripts
// frame by frame at their frame time and seed, painting every frame as the
// page paints a game.
//
//   node tests/web/replay_test.mjs [WEB_BUILD] [--native BUILD] [--engines chromium,firefox,webkit]
//                                  [--out DIR]
//
// 1. Scripts of tests/scripts/ replayed on the page end in the same dump as
//    `pawfuse --headless` of the same script at the canvas's size: every line
//    the scripts' `dump` print, and a final one.
// 2. The picture scripts of tests/web/pictures/ (every scene, menu and panel,
//    and the moments a text changes), in English and in Russian: the canvas at
//    each `screenshot NAME` is compared with the window's software renderer
//    (`pawfuse --script` under SDL's offscreen driver, at the same size), in
//    chromium, Firefox ESR and WebKitGTK, at 2x and 3x where the engine offers
//    them. Each picture is cut into tiles of 16 x 16 CSS px; both sides are
//    blurred over a CSS pixel and a tile fails when its mean difference is
//    above kTileLimit (of 255, over the three colours). Failing tiles are
//    written to OUT (default WEB_BUILD/replay-test/) for a human to look at.
//
// A picture script may write @lang@ where the English and Russian objects'
// names differ (Text_cosmos_1_@lang@); it becomes en or ru.
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { mkdir, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, '../..');
const argv = process.argv.slice(2);
const option = (name, fallback) => {
  const at = argv.indexOf(name);
  return at >= 0 ? argv.splice(at, 2)[1] : fallback;
};
const nativeBuild = path.resolve(option('--native', 'build'));
const engineNames = option('--engines', 'chromium,firefox,webkit').split(',');
const webRoot = path.resolve(argv[0] || 'build-web');
const outDir = path.resolve(option('--out', path.join(webRoot, 'replay-test')));
const pawfuse = path.join(nativeBuild, 'pawfuse');

// A tile is 16 x 16 CSS px. Both pictures are blurred (a box of 2 CSS px
// each way, twice), and a tile may match a little way off: up to 3 CSS px
// across and 6 down or up, since the window's fonts place a glyph a few
// pixels from where a browser does at the ends of a long line, and a large
// text's line sits about a tenth of its size lower there. A tile fails when
// its mean difference (of 255, over the three colours) stays above
// kTileLimit. Measured in chromium where the page draws right: at most 13,
// and up to 29 where a panel is squashed (the window's rasteriser keeps its
// strokes as thick as the mean of both scales would make them, the browser
// squashes them too); 70 to 95 for a text at a fifth of its size over a
// full-size copy.
const kTileCss = 16;
const kBlurCss = 2;
const kShiftAcrossCss = 3;
const kShiftDownCss = 6;
const kTileLimit = 32;

// The scripts whose dumps must match: the intro, a merge and the panels of a
// discovery, the menus, the collection's description, the final screen, a
// welcome back.
const dumpScripts = [
  'journey/intro_tap_finishes_typing', 'journey/intro_russian', 'main/first_merge',
  'progress/collection_description', 'progress/discovery_over_menu', 'economy/upgrades_buy',
  'economy/buy_coin_prices', 'journey/final_buttons', 'welcome/welcome_back_hour',
  'journey/whole_game', 'touch/slid_tap_on_button',
];

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.ogg': 'audio/ogg',
  '.m4a': 'audio/mp4', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The build's page, with the test build of the program in place of the
// player's one. The paths in `refused` answer 404 (a sprite gone missing).
const refused = new Set();
const pageDir = (dir) => (existsSync(path.join(dir, 'page', 'index.html')) ? path.join(dir, 'page') : dir);
function serve(dir) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let rel = decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname);
    if (refused.has(rel)) return void res.writeHead(404).end();
    // The page as it ships (page/), with the replaying program beside it in
    // the build folder in place of the player's one.
    let from = pageDir(dir);
    if (rel === '/pawfuse.js' || rel === '/pawfuse.wasm' || rel.startsWith('/pawfuse-replay.')) {
      rel = rel.replace(/^\/pawfuse\./, '/pawfuse-replay.');
      from = dir;
    }
    // Nothing is kept offline here: the page's worker is one that does nothing.
    if (rel === '/sw.js') return void res.writeHead(200, { 'content-type': types['.js'] }).end('// none\n');
    const file = path.join(from, path.normalize(rel));
    if (!file.startsWith(from + path.sep)) return void res.writeHead(403).end();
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

class Failure extends Error {}
function check(condition, message) {
  if (!condition) throw new Failure(message);
}

// --- The three engines, behind one small interface --------------------------
// open(url) loads the page; run(source) evaluates an expression (a promise is
// awaited) and answers its JSON value; dpr is what the engine gave.

const viewport = { width: 390, height: 844 };

async function chromiumEngine(dpr) {
  const { chromium } = await import('playwright-core');
  const browser = await chromium.launch({
    executablePath: process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium',
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
           '--disable-sync', '--hide-scrollbars'],
  });
  const context = await browser.newContext({ viewport, deviceScaleFactor: dpr, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  watchConsole(page, 'chromium');
  return {
    open: (url) => page.goto(url),
    run: (source) => page.evaluate(source),
    close: () => browser.close(),
  };
}

async function firefoxEngine(dpr) {
  const puppeteer = (await import('puppeteer-core')).default;
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.PAWFUSE_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    // The device's scale: Firefox takes it as a preference.
    extraPrefsFirefox: { 'layout.css.devPixelsPerPx': String(dpr), 'browser.cache.disk.enable': false },
  });
  const page = await browser.newPage();
  await page.setViewport(viewport);
  watchConsole(page, 'firefox');
  return {
    open: (url) => page.goto(url),
    run: (source) => page.evaluate(source),
    close: () => browser.close(),
  };
}

const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

// WebKitGTK over classic WebDriver (WebKitWebDriver and the MiniBrowser of
// Debian's libwebkit2gtk), on an X display of its own; its scale is the
// display's (GDK_SCALE).
async function webkitEngine(dpr) {
  const display = await xDisplay();
  const port = await freePort();
  const driver = spawn(process.env.PAWFUSE_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver', [`--port=${port}`],
                       { env: { ...process.env, DISPLAY: display, GDK_SCALE: String(dpr) }, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, at, body) => {
    const r = await fetch(base + at, { method, headers: { 'content-type': 'application/json' },
                                       body: body === undefined ? undefined : JSON.stringify(body) });
    const j = await r.json();
    if (!r.ok) throw new Failure(`WebKitWebDriver ${at}: ${JSON.stringify(j.value).slice(0, 400)}`);
    return j.value;
  };
  for (let i = 0;; ++i) {
    try {
      await call('GET', '/status');
      break;
    } catch (e) {
      if (i > 100) throw new Failure('WebKitWebDriver did not start');
      await new Promise((r) => setTimeout(r, 100));
    }
  }
  const browser = process.env.PAWFUSE_WEBKIT_BROWSER ||
    (await import('node:fs')).readdirSync('/usr/lib').flatMap((d) => {
      const p = `/usr/lib/${d}/webkit2gtk-4.1/MiniBrowser`;
      return existsSync(p) ? [p] : [];
    })[0];
  const session = await call('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } },
  });
  const at = `/session/${session.sessionId}`;
  await call('POST', `${at}/window/rect`, { width: viewport.width, height: viewport.height });
  return {
    open: (url) => call('POST', `${at}/url`, { url }),
    run: async (source) => {
      const r = await call('POST', `${at}/execute/async`, {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve().then(() => (${source})).then((v) => done({ v }), (e) => done({ e: String(e) }));`,
        args: [],
      });
      if (r && r.e) throw new Failure(`the page threw ${r.e}`);
      return r && r.v;
    },
    close: async () => {
      await call('DELETE', at).catch(() => {});
      driver.kill();
    },
  };
}

let xvfb = null;
async function xDisplay() {
  if (xvfb) return xvfb.display;
  for (let n = 91; n < 120; ++n) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 50 && !existsSync(`/tmp/.X11-unix/X${n}`); ++i) await new Promise((r) => setTimeout(r, 100));
    xvfb = { display: `:${n}`, child };
    return xvfb.display;
  }
  throw new Failure('no free X display for Xvfb');
}

const pageErrors = [];
function watchConsole(page, name) {
  page.on('console', (m) => {
    if (process.env.PAWFUSE_TEST_CONSOLE) console.log(`[${name}] ${m.type()}: ${m.text()}`);
    if (m.type() === 'error') pageErrors.push(`${name}: ${m.text()}`);
  });
  page.on('pageerror', (e) => pageErrors.push(`${name}: ${e.message || e}`));
}

const engines = { chromium: chromiumEngine, firefox: firefoxEngine, webkit: webkitEngine };

// --- Replaying on the page ----------------------------------------------------

// The runner options a script's first line gives ("# args: --seed 3").
function scriptArgs(text) {
  const m = /^# args:(.*)$/m.exec(text.split('\n')[0]);
  return m ? m[1].trim() : '';
}

async function openPage(engine, url) {
  await engine.open(url);
  for (let i = 0; i < 200; ++i) {
    if (await engine.run('typeof window.pawfuseReplay === "object"')) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Failure('the page never offered pawfuseReplay');
}

// Plays a script; at each screenshot hands the canvas's PNG to onPicture.
// Answers the lines `dump` printed and the canvas's size.
async function replay(engine, args, text, onPicture, files) {
  const begun = await engine.run(`window.pawfuseReplay.begin(${JSON.stringify(args)}, ${JSON.stringify(text)}, ` +
                                 `${JSON.stringify(files || {})})`);
  check(!begun.error, `the page refused the script: ${begun.error}`);
  const output = [];
  for (;;) {
    const r = await engine.run('window.pawfuseReplay.step()');
    check(!r.error, `on the page: ${r.error}`);
    output.push(...r.output.split('\n').filter((l) => l));
    if (r.screenshot && onPicture) {
      const data = await engine.run('document.getElementById("canvas").toDataURL("image/png")');
      await onPicture(r.screenshot.replace(/\.png$/, ''), Buffer.from(data.slice(data.indexOf(',') + 1), 'base64'));
    }
    if (r.done) return { output, width: begun.width, height: begun.height };
  }
}

// --- The same dump as headless --------------------------------------------------

// The runner on the same script, standing where `file` does (its includes
// are found beside it).
function headless(args, text, width, height, file) {
  const r = spawnSync(pawfuse, ['--headless', '--script', '-', ...args.split(/\s+/).filter(Boolean),
                                '--screen', `${width}x${height}`],
                      { input: text, encoding: 'utf8', cwd: path.dirname(file) });
  check(r.status === 0, `headless: ${r.stderr}`);
  return r.stdout.split('\n').filter((l) => l);
}

// Where two JSON values differ, as dotted paths.
function differences(a, b, at = '', out = []) {
  if (out.length > 8) return out;
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    out.push(`${at}: ${JSON.stringify(a)?.slice(0, 80)} / ${JSON.stringify(b)?.slice(0, 80)}`);
  } else if (a && typeof a === 'object') {
    for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) differences(a[k], b[k], at ? `${at}.${k}` : k, out);
  } else if (a !== b) {
    out.push(`${at}: ${JSON.stringify(a)} / ${JSON.stringify(b)}`);
  }
  return out;
}

// A dump without what depends on the process rather than the game: an
// object's id counts every object the process has made, and the page played
// other scripts before this one.
function comparable(dump) {
  for (const place of dump.field?.places || []) delete place.id;
  return dump;
}

// The files a script includes, and those they include, by path from the
// repository (the page is handed them as its runner reads them from disk).
async function includedFiles(file, into = {}) {
  for (const m of (await readFile(file, 'utf8')).matchAll(/^include\s+"?([^"\s]+)"?\s*$/gm)) {
    const found = path.resolve(path.dirname(file), m[1]), rel = path.relative(repo, found);
    if (into[rel] !== undefined) continue;
    into[rel] = await readFile(found, 'utf8');
    await includedFiles(found, into);
  }
  return into;
}

async function sameDumps(engine, name) {
  const file = path.join(repo, 'tests/scripts', `${name}.pfs`);
  const text = await readFile(file, 'utf8');
  const script = `${text}\ndump\n`;
  const where = { script: path.relative(repo, file), files: await includedFiles(file) };
  const page = await replay(engine, scriptArgs(text), script, null, where);
  const native = headless(scriptArgs(text), script, page.width, page.height, file);
  check(page.output.length === native.length,
        `${name}: the page printed ${page.output.length} dumps, headless ${native.length}`);
  page.output.forEach((line, i) => {
    const diff = differences(comparable(JSON.parse(line)), comparable(JSON.parse(native[i])));
    check(!diff.length, `${name}: dump ${i + 1} differs (page / headless): ${diff.join('; ')}`);
  });
  return page.output.length;
}

// --- Pictures -----------------------------------------------------------------

// The window's pictures of a script at a size, its texts laid out with the
// widths the page measured (the window's fonts measure a little otherwise,
// and a line would break elsewhere): NAME -> PNG.
async function referencePictures(key, args, text, widths, width, height) {
  const dir = path.join(outDir, 'window', key);
  await rm(dir, { recursive: true, force: true });
  await mkdir(dir, { recursive: true });
  const file = path.join(dir, 'script.pfs'), widthsFile = path.join(dir, 'widths.json');
  await writeFile(file, text);
  await writeFile(widthsFile, JSON.stringify(widths));
  const r = spawnSync(pawfuse, ['--script', file, ...args.split(/\s+/).filter(Boolean), '--screen', `${width}x${height}`,
                                '--text-widths', widthsFile],
                      { cwd: dir, encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen',
                                                           SDL_AUDIODRIVER: 'dummy' } });
  check(r.status === 0, `the window's ${key}: ${r.stderr}`);
  const pictures = new Map();
  for (const f of await readdir(dir)) {
    if (f.endsWith('.png')) pictures.set(f.replace(/\.png$/, ''), PNG.sync.read(await readFile(path.join(dir, f))));
  }
  return pictures;
}

// The picture at one pixel per CSS pixel (each dpr x dpr block averaged),
// blurred by a box of radius r run twice: three floats a pixel.
function blurred(png, dpr, r) {
  const w = Math.floor(png.width / dpr), h = Math.floor(png.height / dpr), data = png.data;
  const a = new Float32Array(w * h * 3), b = new Float32Array(w * h * 3);
  for (let y = 0; y < h * dpr; ++y) {
    for (let x = 0; x < w * dpr; ++x) {
      const i = (y * png.width + x) * 4, j = (Math.floor(y / dpr) * w + Math.floor(x / dpr)) * 3;
      a[j] += data[i] / (dpr * dpr);
      a[j + 1] += data[i + 1] / (dpr * dpr);
      a[j + 2] += data[i + 2] / (dpr * dpr);
    }
  }
  const pass = (src, dst, step, count, lines, lineStep) => {
    for (let l = 0; l < lines; ++l) {
      for (let c = 0; c < 3; ++c) {
        let sum = 0, n = 0;
        const at = (k) => (l * lineStep + k * step) * 3 + c;
        for (let k = 0; k < Math.min(r, count); ++k, ++n) sum += src[at(k)];
        for (let k = 0; k < count; ++k) {
          if (k + r < count) sum += src[at(k + r)], ++n;
          if (k - r - 1 >= 0) sum -= src[at(k - r - 1)], --n;
          dst[at(k)] = sum / n;
        }
      }
    }
  };
  for (let twice = 0; twice < 2; ++twice) {
    pass(a, b, 1, w, h, w);  // along the rows
    pass(b, a, w, h, w, 1);  // along the columns
  }
  return { w, h, px: a };
}

// The mean difference of a tile of the window's picture from the page's,
// moved by dx, dy.
function tileDifference(pa, ra, w, h, t, dx, dy) {
  let sum = 0, n = 0;
  for (let y = t.y; y < t.y + t.h; ++y) {
    const py = y + dy;
    if (py < 0 || py >= h) continue;
    for (let x = t.x; x < t.x + t.w; ++x) {
      const px = x + dx;
      if (px < 0 || px >= w) continue;
      const i = (y * w + x) * 3, j = (py * w + px) * 3;
      sum += Math.abs(pa[j] - ra[i]) + Math.abs(pa[j + 1] - ra[i + 1]) + Math.abs(pa[j + 2] - ra[i + 2]);
      ++n;
    }
  }
  return n ? sum / (3 * n) : 0;
}

// The tiles that stay above the limit however they are moved, worst first
// (in the picture's own pixels).
function failingTiles(page, ref, dpr) {
  const p = blurred(page, dpr, kBlurCss), q = blurred(ref, dpr, kBlurCss);
  const { w, h } = p;
  const bad = [];
  for (let ty = 0; ty < h; ty += kTileCss) {
    for (let tx = 0; tx < w; tx += kTileCss) {
      const t = { x: tx, y: ty, w: Math.min(kTileCss, w - tx), h: Math.min(kTileCss, h - ty) };
      let mean = tileDifference(p.px, q.px, w, h, t, 0, 0);
      for (let sy = -kShiftDownCss; sy <= kShiftDownCss && mean > kTileLimit; ++sy) {
        for (let sx = -kShiftAcrossCss; sx <= kShiftAcrossCss && mean > kTileLimit; ++sx)
          mean = Math.min(mean, tileDifference(p.px, q.px, w, h, t, sx, sy));
      }
      if (mean > kTileLimit) bad.push({ x: t.x * dpr, y: t.y * dpr, w: t.w * dpr, h: t.h * dpr, mean });
    }
  }
  bad.sort((a, b) => b.mean - a.mean);
  return bad;
}

// For a human: both pictures, the page's again with the failing tiles framed
// in red, and the worst tiles side by side (the window's, the page's), enlarged.
async function writeFailure(base, page, ref, bad) {
  await writeFile(`${base}-window.png`, PNG.sync.write(ref));
  await writeFile(`${base}-page.png`, PNG.sync.write(page));
  const framed = new PNG({ width: page.width, height: page.height });
  page.data.copy(framed.data);
  const put = (img, x, y, rgb) => {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    const i = (y * img.width + x) * 4;
    [img.data[i], img.data[i + 1], img.data[i + 2], img.data[i + 3]] = [...rgb, 255];
  };
  for (const t of bad) {
    for (let k = 0; k < t.w; ++k) put(framed, t.x + k, t.y, [255, 0, 0]), put(framed, t.x + k, t.y + t.h - 1, [255, 0, 0]);
    for (let k = 0; k < t.h; ++k) put(framed, t.x, t.y + k, [255, 0, 0]), put(framed, t.x + t.w - 1, t.y + k, [255, 0, 0]);
  }
  await writeFile(`${base}-framed.png`, PNG.sync.write(framed));
  const shown = bad.slice(0, 12), k = 3, size = Math.max(...shown.map((t) => Math.max(t.w, t.h))) * k;
  const sheet = new PNG({ width: size * 2 + 8, height: shown.length * (size + 8) });
  sheet.data.fill(64);
  shown.forEach((t, row) => {
    [ref, page].forEach((img, col) => {
      for (let y = 0; y < t.h * k; ++y) {
        for (let x = 0; x < t.w * k; ++x) {
          const i = ((t.y + Math.floor(y / k)) * img.width + t.x + Math.floor(x / k)) * 4;
          const o = ((row * (size + 8) + y) * sheet.width + col * (size + 8) + x) * 4;
          img.data.copy(sheet.data, o, i, i + 3);
          sheet.data[o + 3] = 255;
        }
      }
    });
  });
  await writeFile(`${base}-tiles.png`, PNG.sync.write(sheet));
}

async function comparePictures(engine, engineName, dpr, script, lang, variant = '') {
  const raw = await readFile(path.join(here, 'pictures', `${script}.pfs`), 'utf8');
  const text = raw.replaceAll('@lang@', lang);
  const args = `${scriptArgs(raw)} --system-language ${lang === 'ru' ? 'Russian' : 'English'}`;
  const shots = [];
  const played = await replay(engine, args, text, async (name, png) => shots.push({ name, png }));
  const widths = await engine.run('window.pawfuseReplay.widths()');
  const label = `${engineName}-${dpr}x-${script}-${lang}${variant ? `-${variant}` : ''}`;
  const refs = await referencePictures(label, args, text, widths, played.width,
                                       played.height);
  const failed = [];
  for (const { name, png } of shots) {
    const page = PNG.sync.read(png);
    const ref = refs.get(name);
    check(ref, `the window made no picture ${name}`);
    check(page.width === ref.width && page.height === ref.height,
          `${name}: the page is ${page.width} x ${page.height}, the window ${ref.width} x ${ref.height}`);
    const bad = failingTiles(page, ref, dpr);
    if (process.env.PAWFUSE_KEEP_PICTURES) {
      const keep = path.join(outDir, 'pictures', `${label}-${name}`);
      await mkdir(path.dirname(keep), { recursive: true });
      await writeFile(`${keep}-page.png`, png);
      await writeFile(`${keep}-window.png`, PNG.sync.write(ref));
    }
    if (bad.length) {
      const base = path.join(outDir, `${label}-${name}`);
      await writeFailure(base, page, ref, bad);
      failed.push(`${name} (${bad.length} tiles, worst ${bad[0].mean.toFixed(1)}: ${path.relative(repo, base)}-*.png)`);
    }
  }
  return { count: shots.length, failed };
}

// --- The run ------------------------------------------------------------------

async function main() {
  check(existsSync(path.join(webRoot, 'pawfuse-replay.js')), `${webRoot} has no pawfuse-replay.js: make web first`);
  check(existsSync(pawfuse), `${pawfuse} is missing: make build first`);
  await rm(outDir, { recursive: true, force: true });
  await mkdir(outDir, { recursive: true });
  const server = await serve(webRoot);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const pictureScripts = (await readdir(path.join(here, 'pictures'))).filter((f) => f.endsWith('.pfs'))
    .map((f) => f.replace(/\.pfs$/, '')).sort();
  let passed = 0, failed = 0;
  const story = async (title, fn) => {
    const start = Date.now();
    try {
      const note = await fn();
      ++passed;
      console.log(`ok   ${title}${note ? `: ${note}` : ''} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (e) {
      ++failed;
      console.log(`FAIL ${title}: ${e instanceof Failure ? e.message : e.stack}`);
    }
  };
  try {
    for (const name of engineNames) {
      check(engines[name], `no engine ${name} (chromium, firefox, webkit)`);
      // WebKitGTK under Xvfb scales by whole steps only; 3x is as good as 2x there.
      for (const dpr of [2, 3]) {
        let engine = null;
        await story(`${name} opens the replaying page at ${dpr}x`, async () => {
          engine = await engines[name](dpr);
          await openPage(engine, `${url}?pixels=${dpr}`);
          const ratio = await engine.run('window.devicePixelRatio');
          check(ratio === dpr, `the page has devicePixelRatio ${ratio}, not ${dpr}`);
        });
        if (!engine) continue;
        if (dpr === 2) {
          await story(`${name}: ${dumpScripts.length} runner scripts end in the same dumps as headless`, async () => {
            let lines = 0;
            for (const s of dumpScripts) lines += await sameDumps(engine, s);
            return `${lines} dumps equal`;
          });
        }
        for (const script of pictureScripts) {
          for (const lang of ['en', 'ru']) {
            await story(`${name} ${dpr}x: ${script} (${lang}) looks as in the window`, async () => {
              let r, again = '';
              try {
                r = await comparePictures(engine, name, dpr, script, lang);
              } catch (e) {
                // WebKitGTK's wasm engine has, once in a loaded run, stopped a
                // replay with an out-of-bounds access that the same program
                // never shows in chromium, Firefox or natively under the
                // sanitizers: that replay is played once more on a fresh page,
                // and the result says so. Any other failure stands.
                if (name !== 'webkit' || !/RuntimeError/.test(String(e && e.message))) throw e;
                again = ` (played again: ${String(e.message).split('\n')[0].slice(0, 120)})`;
                await openPage(engine, `${url}?pixels=${dpr}`);
                r = await comparePictures(engine, name, dpr, script, lang);
              }
              check(!r.failed.length, `${r.failed.length} of ${r.count} pictures differ: ${r.failed.join(', ')}`);
              return `${r.count} pictures${again}`;
            });
          }
        }
        if (name === 'chromium' && dpr === 2) {
          // The check itself: a page that lacks one dog's picture (drawn as
          // a magenta box, as the page does) must not look as the window.
          await story(`${name} ${dpr}x: a page without the level-3 dog's sprite does not pass`, async () => {
            const errorsBefore = pageErrors.length;
            refused.add('/assets/sprites/dog03.svg');
            try {
              await openPage(engine, `${url}?pixels=${dpr}`);
              const r = await comparePictures(engine, name, dpr, 'menus', 'en', 'missing-sprite');
              check(r.failed.some((f) => f.startsWith('main ')), 'the main screen passed without its dogs');
              return `${r.failed.length} of ${r.count} pictures differ`;
            } finally {
              refused.clear();
              pageErrors.length = errorsBefore;  // the 404 was asked for
            }
          });
        }
        await engine.close();
      }
    }
    await story('no page errors', async () => check(!pageErrors.length, pageErrors.slice(0, 5).join('; ')));
  } finally {
    server.close();
    if (xvfb) xvfb.child.kill();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
