// Lighthouse's mobile report on the page (Lighthouse from the project's
// package.json, Debian's chromium), served compressed as a web server does
// (tests/web/page_server.mjs). Lighthouse simulates a phone on a slow 4G link
// (150 ms, 1.6 Mbit/s) with a 4x slower CPU.
//
//   node bench/lighthouse.mjs PAGE_DIR [--runs N] [--out DIR]
//
// Writes the last run's report as DIR/lighthouse.html and .json (DIR is
// PAGE_DIR/../lighthouse by default) and prints each run's scores, then the
// median, lowest and highest beside the aims.
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import { serve } from '../tests/web/page_server.mjs';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? args.splice(at, 2)[1] : fallback;
};
const runs = Number(option('--runs', 3));
const root = path.resolve(args[0] || 'build-web/page');
const out = path.resolve(option('--out', path.join(root, '..', 'lighthouse')));
const chromePath = process.env.CHROME_PATH || '/usr/bin/chromium';

// What the page must reach.
const aims = [
  { key: 'performance', name: 'performance', at: (r) => r.categories.performance.score * 100, aim: '>= 95', ok: (v) => v >= 95 },
  { key: 'accessibility', name: 'accessibility', at: (r) => r.categories.accessibility.score * 100, aim: '>= 95', ok: (v) => v >= 95 },
  { key: 'best-practices', name: 'best practices', at: (r) => r.categories['best-practices'].score * 100, aim: '', ok: () => true },
  { key: 'lcp', name: 'largest paint (s)', at: (r) => r.audits['largest-contentful-paint'].numericValue / 1000, aim: '<= 2.5', ok: (v) => v <= 2.5 },
  { key: 'fcp', name: 'first paint (s)', at: (r) => r.audits['first-contentful-paint'].numericValue / 1000, aim: '', ok: () => true },
  { key: 'tbt', name: 'blocking time (ms)', at: (r) => r.audits['total-blocking-time'].numericValue, aim: '', ok: () => true },
  { key: 'cls', name: 'layout shift', at: (r) => r.audits['cumulative-layout-shift'].numericValue, aim: '', ok: () => true },
];

async function main() {
  const site = await serve(root);
  const url = `http://127.0.0.1:${site.server.address().port}/`;
  const flags = ['--headless=new', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // chromium refuses root otherwise
  const results = [];
  let last = null;
  try {
    for (let i = 0; i < runs; ++i) {
      // A fresh browser each run: a first visit, nothing cached.
      const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: flags });
      try {
        const r = await lighthouse(url, { port: chrome.port, output: ['html', 'json'], logLevel: 'error',
                                          onlyCategories: ['performance', 'accessibility', 'best-practices'] });
        last = r;
        const row = Object.fromEntries(aims.map((a) => [a.key, a.at(r.lhr)]));
        results.push(row);
        console.log(`run ${i + 1}: ` + aims.map((a) => `${a.name} ${+row[a.key].toFixed(3)}`).join(', '));
      } finally {
        await chrome.kill();
      }
    }
  } finally {
    site.server.close();
  }
  await mkdir(out, { recursive: true });
  await writeFile(path.join(out, 'lighthouse.html'), last.report[0]);
  await writeFile(path.join(out, 'lighthouse.json'), last.report[1]);
  const failed = last.lhr.categories.accessibility.auditRefs
    .filter((a) => a.weight > 0 && last.lhr.audits[a.id].score !== null && last.lhr.audits[a.id].score < 1)
    .map((a) => a.id);
  console.log(`Lighthouse ${last.lhr.lighthouseVersion}, ${last.lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}, ` +
              `${runs} runs; report in ${path.relative(process.cwd(), out)}/lighthouse.html`);
  let met = true;
  for (const a of aims) {
    const v = results.map((r) => r[a.key]).sort((x, y) => x - y);
    const median = v[Math.floor(v.length / 2)];
    const ok = a.ok(median);
    met &&= ok;
    console.log(`${a.name}: median ${+median.toFixed(3)} (min ${+v[0].toFixed(3)}, max ${+v[v.length - 1].toFixed(3)})` +
                (a.aim ? `, aim ${a.aim}${ok ? '' : ', NOT MET'}` : ''));
  }
  if (failed.length) console.log(`accessibility audits not passed: ${failed.join(', ')}`);
  process.exit(met ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
