// A phone's first visit on a slow link: Debian's chromium at 390 x 844 @3 on
// an emulated 3G link (150 ms, 1.6 Mbit/s, Chrome DevTools Protocol network
// emulation) with the CPU slowed 4x, the page served compressed as a web
// server does (tests/web/page_server.mjs, precompressed copies included).
//
//   node bench/first_visit.mjs PAGE_DIR [--runs N]
//
// Each run a new player: the time from navigation to the first painted game
// frame and the bytes received before it (as sent, compressed); then the
// median, lowest and highest beside the aims.
import path from 'node:path';
import { existsSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { serve } from '../tests/web/page_server.mjs';

const args = process.argv.slice(2);
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Number(args.splice(runsAt, 2)[1]) : 5;
const given = path.resolve(args[0] || 'build-web');
const root = existsSync(path.join(given, 'page', 'index.html')) ? path.join(given, 'page') : given;

async function visit(browser, base) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const chunks = [];  // [monotonic s, bytes]
  let offset = null;  // wall time - monotonic time
  cdp.on('Network.requestWillBeSent', (e) => { if (offset === null) offset = e.wallTime - e.timestamp; });
  cdp.on('Network.dataReceived', (e) => chunks.push([e.timestamp, e.encodedDataLength]));
  cdp.on('Network.responseReceived', (e) => chunks.push([e.timestamp, 0]));
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150,
    downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.goto(`${base}/`);
  await page.waitForFunction(() => performance.getEntriesByName('pawfuse-first-frame').length > 0, null,
                             { timeout: 60000 });
  const at = await page.evaluate(() => performance.timeOrigin + performance.getEntriesByName('pawfuse-first-frame')[0].startTime);
  const ms = await page.evaluate(() => performance.getEntriesByName('pawfuse-first-frame')[0].startTime);
  const before = chunks.filter(([t]) => (t + offset) * 1000 <= at).reduce((a, [, n]) => a + n, 0);
  await context.close();
  return { ms, before };
}

async function main() {
  const site = await serve(root);
  const base = `http://127.0.0.1:${site.server.address().port}`;
  const browser = await chromium.launch({ executablePath: process.env.PAWFUSE_CHROMIUM || '/usr/bin/chromium', headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync'] });
  const results = [];
  try {
    for (let i = 0; i < runs; ++i) {
      const r = await visit(browser, base);
      results.push(r);
      console.log(`run ${i + 1}: first frame ${r.ms.toFixed(0)} ms, ${(r.before / 1024).toFixed(0)} KiB before it`);
    }
  } finally {
    await browser.close();
    site.server.close();
  }
  const line = (name, values, unit, aim, ok) => {
    const v = values.sort((a, b) => a - b);
    const m = v[Math.floor(v.length / 2)];
    console.log(`${name}: median ${m.toFixed(0)} ${unit} (min ${v[0].toFixed(0)}, max ${v[v.length - 1].toFixed(0)}), ` +
                `aim ${aim}${ok(m) ? '' : ', NOT MET'}`);
  };
  line('first frame on 3G with a 4x slower CPU', results.map((r) => r.ms), 'ms', 'within 1500 ms', (m) => m <= 1500);
  line('received before it', results.map((r) => r.before / 1024), 'KiB', 'at most 200 KiB', (m) => m <= 200);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
