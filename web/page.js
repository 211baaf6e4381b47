// Starts the game on this page. The first frame waits only for the program,
// the loading screen's pictures and the bold font (every text of the game is
// bold; no other face is loaded); the sounds and the other scenes' pictures load after it, and the
// service worker that keeps the page offline is installed last.
(function () {
  'use strict';

  const status = document.getElementById('status');
  function fail(message) {
    status.textContent = message;
    status.classList.add('failed');
    document.body.classList.remove('running');
  }

  // What index.html began to download on a first visit.
  const early = window.pawfuseEarly || {};
  // The one face the page loads: the game draws every text bold, and the
  // page's few lighter texts take it too. Asked for once the page knows which
  // version runs (see takeOverByWaitingVersion), unless index.html did.
  const loadFont = () => (early.font || new FontFace('Manrope', 'url(assets/fonts/Manrope-Bold.woff2)', { weight: '700' }).load())
    .then((face) => document.fonts.add(face))
    .catch((e) => console.warn('[pawfuse] the font could not be loaded; using the system font', e));

  if (typeof createPawfuse !== 'function' || typeof WebAssembly !== 'object') {
    fail('This browser cannot run Pawfuse.');
    return;
  }

  // One set of sounds: Ogg Vorbis where the browser plays it, else AAC.
  const probe = document.createElement('audio');
  const soundType = probe.canPlayType && probe.canPlayType('audio/ogg; codecs="vorbis"') ? 'ogg' : 'm4a';

  const worker = 'serviceWorker' in navigator && window.isSecureContext ? navigator.serviceWorker : null;

  // A new version that arrived during the last game takes over now, before
  // this one starts: the page then opens again as the new version. One still
  // being installed gets a moment to finish.
  const settled = (w) => new Promise((resolve) => {
    if (!w || w.state !== 'installing') return resolve();
    w.addEventListener('statechange', () => { if (w.state !== 'installing') resolve(); });
    setTimeout(resolve, 3000);
  });
  async function takeOverByWaitingVersion() {
    if (!worker) return false;
    try {
      const reg = await worker.getRegistration();
      if (!reg) return false;
      await settled(reg.installing);
      // The new version became the active one just as this page was served
      // by the old one: open again as the new one.
      if (worker.controller && reg.active && worker.controller !== reg.active && !reg.waiting) return true;
      const next = reg.waiting;
      if (!next || !reg.active) return false;
      return await new Promise((resolve) => {
        worker.addEventListener('controllerchange', () => resolve(true), { once: true });
        next.postMessage('take-over');
        // Should the page not hear of the change, the new version still
        // counts once it is the active one.
        setTimeout(() => resolve(reg.active === next), 5000);
      });
    } catch (e) {
      return false;
    }
  }

  // Installed once the page's own downloads are done, so that the worker's
  // copies never compete with them; it then looks for new versions at each
  // start and whenever the player comes back to the page.
  function keepOffline(afterLoads) {
    if (!worker) return;
    afterLoads.then(() => worker.register(`sw.js?sounds=${soundType}`, { updateViaCache: 'none' }))
      .then((reg) => {
        document.addEventListener('visibilitychange', () => {
          if (!document.hidden) reg.update().catch(() => {});
        });
      })
      .catch((e) => console.warn('[pawfuse] the game cannot be kept for offline play', e));
  }

  // The program compiles while it downloads (a server must send it as
  // application/wasm for that; from another one it compiles once it is in).
  function instantiate(imports, done) {
    const download = early.program || fetch('pawfuse.wasm', { credentials: 'same-origin' });
    download.then((response) => {
      if (!response.ok) throw new Error(`pawfuse.wasm: HTTP ${response.status}`);
      const streams = typeof WebAssembly.instantiateStreaming === 'function' &&
        /^application\/wasm\b/.test(response.headers.get('content-type') || '');
      return streams ? WebAssembly.instantiateStreaming(response, imports)
        : response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports));
    }).then((result) => done(result.instance, result.module), (e) => {
      console.error('[pawfuse] could not start', e);
      fail('Pawfuse could not start. Reload the page to try again.');
    });
    return {};
  }

  function start() {
    let afterLoads = null;
    const boldLoaded = loadFont();
    createPawfuse({
      pawfuseSoundType: soundType,
      instantiateWasm: instantiate,
      // main() waits for the font; the program downloads and compiles meanwhile.
      preRun: [(m) => {
        m.addRunDependency('font');
        boldLoaded.then(() => m.removeRunDependency('font'));
        afterLoads = new Promise((resolve) => { m.pawfuseLoadsDone = resolve; });
        keepOffline(Promise.race([afterLoads, new Promise((r) => setTimeout(r, 20000))]));
      }],
      onAbort: () => fail('Pawfuse stopped. Reload the page to play on.'),
    }).catch((e) => {
      console.error('[pawfuse] could not start', e);
      fail('Pawfuse could not start. Reload the page to try again.');
    });
  }

  function openAsTheNewVersion() {
    console.log('[pawfuse] a new version of the game takes over');
    window.location.reload();
  }

  // The browser lets a new version take over only once the old one has
  // answered what it was asked, which a busy machine can stretch past the
  // wait above. Until the player touches the start card nothing has begun,
  // so a take-over that comes late still opens the page again as the new one.
  function takeOverLateBeforeTheGameBegins() {
    const card = document.getElementById('start');
    if (!worker || !card) return;
    let begun = false;
    card.addEventListener('click', () => { begun = true; }, { once: true, capture: true });
    worker.addEventListener('controllerchange', () => { if (!begun) openAsTheNewVersion(); });
  }

  takeOverByWaitingVersion().then((tookOver) => {
    if (tookOver) openAsTheNewVersion();
    else {
      takeOverLateBeforeTheGameBegins();
      start();
    }
  });

  // A page brought back from the browser's back-forward cache has already
  // quit and saved; starting afresh reads the saved game.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) window.location.reload();
  });
})();
