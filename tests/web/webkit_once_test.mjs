// A first visit in WebKitGTK (the engine family of iPhone's Safari) fetches
// the program and the font once each, as chromium does: the downloads the
// page starts early are the ones it uses (the offline copy's worker, which
// fetches the page's files again once it is registered, aside). WebKitWebDriver drives Debian's
// MiniBrowser on an X display of its own (Xvfb).
//
//   node tests/web/webkit_once_test.mjs [WEB_BUILD]
import { spawn } from 'node:child_process';
import { existsSync, readdirSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { serve } from './page_server.mjs';

const given = path.resolve(process.argv[2] || 'build-web');
const root = existsSync(path.join(given, 'page', 'index.html')) ? path.join(given, 'page') : given;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const freePort = () => new Promise((resolve) => {
  const s = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = s.address();
    s.close(() => resolve(port));
  });
});

async function xDisplay() {
  for (let n = 121; n < 160; ++n) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const child = spawn('Xvfb', [`:${n}`, '-screen', '0', '800x1000x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 50 && !existsSync(`/tmp/.X11-unix/X${n}`); ++i) await sleep(100);
    return { display: `:${n}`, child };
  }
  throw new Error('no free X display for Xvfb');
}

async function main() {
  const site = await serve(root);
  const x = await xDisplay();
  const port = await freePort();
  const driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { env: { ...process.env, DISPLAY: x.display },
                                                                         stdio: 'ignore' });
  const call = async (method, at, body) => {
    const r = await fetch(`http://127.0.0.1:${port}${at}`, { method, headers: { 'content-type': 'application/json' },
                                                             body: body === undefined ? undefined : JSON.stringify(body) });
    const j = await r.json();
    if (!r.ok) throw new Error(`WebKitWebDriver ${at}: ${JSON.stringify(j.value).slice(0, 300)}`);
    return j.value;
  };
  let failed = false;
  try {
    for (let i = 0;; ++i) {
      try {
        await call('GET', '/status');
        break;
      } catch (e) {
        if (i > 100) throw new Error('WebKitWebDriver did not start');
        await sleep(100);
      }
    }
    const browser = readdirSync('/usr/lib').map((d) => `/usr/lib/${d}/webkit2gtk-4.1/MiniBrowser`).find(existsSync);
    const session = await call('POST', '/session', {
      capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: browser, args: ['--automation'] } } },
    });
    const at = `/session/${session.sessionId}`;
    await call('POST', `${at}/url`, { url: `http://127.0.0.1:${site.server.address().port}/` });
    const painted = () => call('POST', `${at}/execute/sync`, {
      script: "return performance.getEntriesByName('pawfuse-first-frame').length > 0", args: [] });
    const start = Date.now();
    while (!(await painted())) {
      if (Date.now() - start > 30000) throw new Error('no first frame in 30 s');
      await sleep(100);
    }
    await sleep(4000);  // the rest of the page's loads, and any late second fetch
    await call('DELETE', at).catch(() => {});
    // The offline copy's worker fetches every file once more, by design;
    // only what the page asked for before it counts.
    const worker = site.requests.findIndex((r) => r === '/sw.js');
    const page = worker < 0 ? site.requests : site.requests.slice(0, worker);
    const count = (f) => page.filter((r) => r === f).length;
    for (const f of ['/pawfuse.wasm', '/assets/fonts/Manrope-Bold.woff2', '/pawfuse.js']) {
      const n = count(f);
      console.log(`${n === 1 ? 'ok' : 'FAIL'}: ${f} fetched ${n} time${n === 1 ? '' : 's'} on a first visit in WebKitGTK`);
      failed ||= n !== 1;
    }
  } catch (e) {
    failed = true;
    console.error(`FAIL: ${e.message}`);
  } finally {
    driver.kill();
    x.child.kill();
    site.server.close();
  }
  console.log(failed ? '0 passed, 1 failed' : '1 passed, 0 failed');
  process.exit(failed ? 1 : 0);
}

main();
