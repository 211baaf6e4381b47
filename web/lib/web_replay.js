// The JavaScript half of src/backends/web/web_replay.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  // window.pawfuseReplay.begin(args, script, files) starts a script with the
  // runner's options ("--seed 3 --frame-time 0.02"; the screen is the canvas)
  // once every sprite and font has arrived, so that no picture waits for one;
  // files (optional) says where the script stands and holds what it includes,
  // {script: "tests/scripts/a/b.pfs", files: {"tests/script_steps/c.pfs": text}};
  // step() runs its commands up to the next screenshot, or to the end;
  // widths() tells how wide the texts it laid out were (--text-widths).
  pfw_replay_expose: function() {
    const call = (fn, ...texts) => {
      const held = texts.map((t) => {
        const n = lengthBytesUTF8(t) + 1;
        const p = _malloc(n);
        stringToUTF8(t, p, n);
        return p;
      });
      try {
        return JSON.parse(UTF8ToString(fn(...held)));
      } finally {
        held.forEach((p) => _free(p));
      }
    };
    const ready = () => Promise.all([ Module.pfw.allSprites, document.fonts.ready ]);
    const replay = Object.freeze({
      begin : async (args, script, files) => {
        await ready();
        return call(_pawfuse_replay_begin, String(args || ""), String(script), JSON.stringify(files || {}));
      },
      step : () => call(_pawfuse_replay_step),
      widths : () => call(_pawfuse_replay_widths),
    });
    Object.defineProperty(window, "pawfuseReplay", {value : replay, writable : false, configurable : false});
    document.body.classList.add("running");
  },
});
