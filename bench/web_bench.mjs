// What the page costs a phone: the main scene with a full field in Debian's
// chromium at a 390 x 844 phone screen at devicePixelRatio 3, the way the
// browser test runs it (headless, no GPU).
//
//   node bench/web_bench.mjs PAGE_DIR [--seconds S] [--pixels N] [--scale N] [--rest-only]
//                            [--trace FILE] [--cpu-profile FILE]
//
// PAGE_DIR is the folder the page is served from (build-web/page; a build
// folder holding page/ stands for that).
//
// --scale N is the phone's devicePixelRatio (3 by default).
// --pixels N asks the page for N canvas pixels per CSS pixel (`?pixels=N`:
// the page caps the backing store, this lifts the cap); by default the page
// draws as it would on such a phone.
//
// Prints one JSON line: the frames a second while a finger drags a dog
// around (`touched_fps`), the frames a second and the renderer process's
// share of a core while nobody touches it (`calm_fps`, `renderer_percent`),
// and every chromium process's share together (`chromium_percent`), then
// the same from 12 s after the last touch on (`rest_fps`,
// `rest_renderer_percent`, `rest_chromium_percent`, and `rest_browser_fps`,
// the browser's frames the page takes: animation frame callbacks; the
// first part's are `calm_browser_fps`).
// Frames are the game's own frames (the dump's frame counter).
//
// --trace FILE records a performance trace (Chrome DevTools Protocol
// tracing) over the time left alone from 12 s on, writes it to FILE (open it
// in the browser's performance panel) and prints, on stderr, the CPU time
// of each of the renderer's threads and the events that took most of it.
// --cpu-profile FILE samples the page's script and program over the same
// time, writes the profile to FILE and prints the functions by their own
// time (link the program with --profiling-funcs to see its names).
// --rest-only measures that time alone (no first calm part, no dragging).
import { createServer } from 'node:http';
import { readFile, readdir } from 'node:fs/promises';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

const args = process.argv.slice(2);
const secondsAt = args.indexOf('--seconds');
const seconds = secondsAt >= 0 ? Number(args.splice(secondsAt, 2)[1]) : 8;
const pixelsAt = args.indexOf('--pixels');
const pixels = pixelsAt >= 0 ? `&pixels=${Number(args.splice(pixelsAt, 2)[1])}` : '';
const scaleAt = args.indexOf('--scale');
const scale = scaleAt >= 0 ? Number(args.splice(scaleAt, 2)[1]) : 3;
const traceAt = args.indexOf('--trace');
const traceFile = traceAt >= 0 ? args.splice(traceAt, 2)[1] : null;
const profileAt = args.indexOf('--cpu-profile');
const profileFile = profileAt >= 0 ? args.splice(profileAt, 2)[1] : null;
const restOnlyAt = args.indexOf('--rest-only');
const restOnly = restOnlyAt >= 0 && args.splice(restOnlyAt, 1).length > 0;
const given = path.resolve(args[0] || 'build-web');
const root = existsSync(path.join(given, 'page', 'index.html')) ? path.join(given, 'page') : given;
const browserPath = process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.ttf': 'font/ttf', '.woff2': 'font/woff2', '.ogg': 'audio/ogg',
};

function serve(dir) {
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const file = path.join(dir, path.normalize(decodeURIComponent(url.pathname === '/' ? '/index.html' : url.pathname)));
    if (!file.startsWith(dir + path.sep)) return void res.writeHead(403).end();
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

// A returning player: five levels found and twelve hatched dogs on the field
// (the store the window's benchmarks write).
function fullFieldStore() {
  const values = {
    first_start: { int: 1 }, Era: { int: 1 }, opened_cats: { int: 5 }, look_intro: { int: 1 },
    Language: { text: 'ENGLISH' }, save_money: { float: 25000 }, save_diamond: { float: 12 },
  };
  [3, 3, 2, 2, 2].forEach((n, i) => { values[`save_count_cats0${i + 1}`] = { int: n }; });
  return JSON.stringify({ version: 1, values });
}

// CPU ticks (user + system) of a process, and its parent.
function stat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const rest = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { ppid: Number(rest[1]), ticks: Number(rest[11]) + Number(rest[12]) };
  } catch {
    return null;
  }
}

// Every process this script started (the browser and its helpers), with its
// kind (--type=renderer, ...).
async function chromiumProcesses() {
  const out = [];
  for (const e of await readdir('/proc')) {
    if (!/^\d+$/.test(e) || Number(e) === process.pid) continue;
    let pid = Number(e), up = pid;
    for (let hops = 0; hops < 8 && up > 1 && up !== process.pid; ++hops) up = stat(up)?.ppid ?? 0;
    if (up !== process.pid) continue;
    let cmd = '';
    try { cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8'); } catch { continue; }
    const kind = (cmd.match(/--type=([a-z-]+)/) || [null, 'browser'])[1];
    out.push({ pid, kind });
  }
  return out;
}

const ticksPerSecond = 100;  // USER_HZ on Linux

const traceCategories = [
  'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink', 'cc', 'viz', 'gpu', 'v8',
  'benchmark', 'renderer.scheduler', 'disabled-by-default-devtools.timeline.frame',
];

// The page's JavaScript and WebAssembly by their own time (sampled), for a
// build linked with function names (--profiling-funcs).
function summariseProfile(profile) {
  writeFileSync(profileFile, JSON.stringify(profile));
  const self = new Map(), byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const counts = new Map();
  for (const id of profile.samples) counts.set(id, (counts.get(id) || 0) + 1);
  let total = 0;
  for (const [id, n] of counts) {
    const f = byId.get(id).callFrame, name = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
    self.set(name, (self.get(name) || 0) + n);
    total += n;
  }
  console.error(`profile: ${total} samples, by own time:`);
  for (const [name, n] of [...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30))
    console.error(`  ${(100 * n / total).toFixed(1).padStart(5)} %  ${name}`);
}

// Where the renderer's time went: each of its threads' busy time (the
// thread time of its outermost events) and the events that took most of it
// (nested ones counted in their own right), per second of the trace.
function summariseTrace(trace) {
  const events = (trace.traceEvents || trace).filter((e) => e.ph === 'X' && typeof e.tdur === 'number');
  const names = new Map(), processes = new Map();
  for (const e of trace.traceEvents || trace) {
    if (e.ph === 'M' && e.name === 'thread_name') names.set(`${e.pid}:${e.tid}`, e.args.name);
    if (e.ph === 'M' && e.name === 'process_name') processes.set(e.pid, e.args.name);
  }
  events.sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const byThread = new Map();
  let first = Infinity, last = -Infinity;
  for (const e of events) {
    first = Math.min(first, e.ts);
    last = Math.max(last, e.ts + e.dur);
    const key = `${e.pid}:${e.tid}`;
    const t = byThread.get(key) || { busy: 0, end: -Infinity, events: new Map() };
    if (e.ts >= t.end) {
      t.busy += e.tdur;
      t.end = e.ts + e.dur;
    }
    const n = e.name === 'FunctionCall' && e.args?.data?.functionName ? `FunctionCall ${e.args.data.functionName}` : e.name;
    const c = t.events.get(n) || { us: 0, count: 0 };
    c.us += e.tdur;
    ++c.count;
    t.events.set(n, c);
    byThread.set(key, t);
  }
  const wall = (last - first) / 1e6;
  const rows = [...byThread.entries()]
    .filter(([key]) => /renderer/i.test(processes.get(Number(key.split(':')[0])) || ''))
    .sort((a, b) => b[1].busy - a[1].busy);
  console.error(`trace: ${wall.toFixed(1)} s, the renderer's threads busy (% of a core); events: ms a second, how many a second`);
  for (const [key, t] of rows) {
    if (t.busy / 1e6 / wall < 0.001) continue;
    console.error(`  ${names.get(key) || key}: ${(100 * t.busy / 1e6 / wall).toFixed(2)} %`);
    const top = [...t.events.entries()].sort((a, b) => b[1].us - a[1].us).slice(0, 12);
    for (const [n, c] of top)
      console.error(`    ${(c.us / 1e3 / wall).toFixed(2).padStart(7)} ${(c.count / wall).toFixed(0).padStart(5)}  ${n}`);
  }
}

async function main() {
  const server = await serve(root);
  const base = `http://127.0.0.1:${server.address().port}`;
  const browser = await chromium.launch({
    executablePath: browserPath, headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
           '--disable-sync'],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, isMobile: true, hasTouch: true,
    });
    await context.addInitScript((store) => localStorage.setItem('pawfuse.store', store), fullFieldStore());
    // Counts the browser's frames the page takes (animation frame callbacks).
    await context.addInitScript(() => {
      const ask = window.requestAnimationFrame.bind(window);
      window.pawfuseBrowserFrames = 0;
      window.requestAnimationFrame = (f) => ask((t) => { ++window.pawfuseBrowserFrames; f(t); });
    });
    const page = await context.newPage();
    await page.goto(`${base}/?scene=3&seed=1${pixels}`);
    // A page with a start card waits for its touch.
    const start = page.locator('#start');
    if (await start.count()) {
      await start.waitFor({ state: 'visible', timeout: 20000 });
      const box = await start.boundingBox();
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    }
    await page.waitForFunction(() => window.pawfuseDump && window.pawfuseDump().scene === 3 &&
                                      window.pawfuseDump().field.children >= 12, null, { timeout: 20000 });
    await page.waitForTimeout(3000);  // the scene comes in and settles

    const frame = () => page.evaluate(() => window.pawfuseDump().frame);
    const browserFrames = () => page.evaluate(() => window.pawfuseBrowserFrames);
    const processes = await chromiumProcesses();
    const sample = () => {
      const t = {};
      for (const p of processes) t[p.pid] = stat(p.pid)?.ticks ?? 0;
      return t;
    };

    // Left alone for `seconds`: the game's frames a second, the busiest
    // renderer's share of a core (the page's own; spare ones sit idle) and
    // every chromium process's together.
    const renderers = processes.filter((p) => p.kind === 'renderer').map((p) => p.pid);
    const leftAlone = async () => {
      const f0 = await frame(), b0 = await browserFrames(), s0 = sample(), t0 = Date.now();
      await page.waitForTimeout(seconds * 1000);
      const f1 = await frame(), b1 = await browserFrames(), s1 = sample(), wall = (Date.now() - t0) / 1000;
      const share = (pids) => 100 * pids.reduce((a, p) => a + (s1[p] - s0[p]), 0) / ticksPerSecond / wall;
      return { fps: (f1 - f0) / wall, browser_fps: (b1 - b0) / wall, renderer: Math.max(0, ...renderers.map((p) => share([p]))),
               chromium: share(processes.map((p) => p.pid)) };
    };
    const lastTouch = Date.now() - 3000;
    const calm = restOnly ? { renderer: null, chromium: null, fps: null } : await leftAlone();
    const rendererPercent = calm.renderer, chromiumPercent = calm.chromium, calmFps = calm.fps;
    const calmBrowserFps = calm.browser_fps;
    // Long after the last touch (the page's slower pace from 10 s on).
    await page.waitForTimeout(Math.max(0, lastTouch + 12000 - Date.now()));
    if (traceFile) await browser.startTracing(page, { path: traceFile, categories: traceCategories });
    const profiler = profileFile ? await context.newCDPSession(page) : null;
    if (profiler) {
      await profiler.send('Profiler.enable');
      await profiler.send('Profiler.setSamplingInterval', { interval: 200 });
      await profiler.send('Profiler.start');
    }
    const rest = await leftAlone();
    if (profiler) summariseProfile((await profiler.send('Profiler.stop')).profile);
    if (traceFile) summariseTrace(JSON.parse(await browser.stopTracing()));
    if (restOnly) {
      console.log(JSON.stringify({ scale, rest_fps: rest.fps, rest_browser_fps: rest.browser_fps,
                                   rest_renderer_percent: rest.renderer,
                                   rest_chromium_percent: rest.chromium, seconds }));
      return;
    }

    let f0, f1, t0, t1;

    // A finger drags a dog round in circles.
    const cdp = await context.newCDPSession(page);
    const dog = await page.evaluate(() => window.pawfuseLocate('tag:cat01#0'));
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }],
    });
    await touch('touchStart', dog.x, dog.y);
    f0 = await frame();
    t0 = Date.now();
    for (let i = 0; Date.now() - t0 < seconds * 1000; ++i) {
      const a = i / 20;
      await touch('touchMove', 195 + 90 * Math.cos(a), 420 + 140 * Math.sin(a));
      await page.waitForTimeout(16);
    }
    f1 = await frame();
    t1 = Date.now();
    await touch('touchEnd', 0, 0);
    const touchedFps = (f1 - f0) / ((t1 - t0) / 1000);

    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return `${c.width}x${c.height}`;
    });
    console.log(JSON.stringify({
      canvas, scale, touched_fps: touchedFps, calm_fps: calmFps, calm_browser_fps: calmBrowserFps,
      renderer_percent: rendererPercent,
      chromium_percent: chromiumPercent, rest_fps: rest.fps, rest_browser_fps: rest.browser_fps,
      rest_renderer_percent: rest.renderer,
      rest_chromium_percent: rest.chromium, seconds,
    }));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
