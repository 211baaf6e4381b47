// Starts the game on this page: the web font first (text is measured with
// it), the program in parallel, then the game takes the canvas.
(function () {
  'use strict';

  const status = document.getElementById('status');
  function fail(message) {
    status.textContent = message;
    status.classList.add('failed');
    document.body.classList.remove('running');
  }

  const faces = [
    new FontFace('Manrope', 'url(assets/fonts/Manrope-Bold.ttf)', { weight: '700' }),
    new FontFace('Manrope', 'url(assets/fonts/Manrope-Regular.ttf)', { weight: '400' }),
  ];
  const fontsLoaded = Promise.all(faces.map((f) => f.load().then((face) => document.fonts.add(face))))
    .catch((e) => console.warn('[pawfuse] the font could not be loaded; using the system font', e));

  if (typeof createPawfuse !== 'function' || typeof WebAssembly !== 'object') {
    fail('This browser cannot run Pawfuse.');
    return;
  }

  createPawfuse({
    // main() waits for the font; the program downloads and compiles meanwhile.
    preRun: [(m) => {
      m.addRunDependency('font');
      fontsLoaded.then(() => m.removeRunDependency('font'));
    }],
    onAbort: () => fail('Pawfuse stopped. Reload the page to play on.'),
  }).catch((e) => {
    console.error('[pawfuse] could not start', e);
    fail('Pawfuse could not start. Reload the page to try again.');
  });

  // A page brought back from the browser's back-forward cache has already
  // quit and saved; starting afresh reads the saved game.
  window.addEventListener('pageshow', (e) => {
    if (e.persisted) window.location.reload();
  });
})();
