// The JavaScript half of src/backends/web/web_audio.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  // Clips are fetched after the first frame, in the one format the page picked
  // (Ogg Vorbis, or AAC where the browser cannot play Ogg), and decoded once the
  // audio context exists, which the browser allows from the first touch on.
  pfw_audio_init: function() {
    const A = {
      ctx: null,
      known: new Set(Module["pawfuseAssets"].sounds),
      bytes: new Map(),
      buffers: new Map(),
      voices: new Map(),
      warned: new Set()
    };
    Module.pfwAudio = A;
    A.decode = (name) => {
      const b = A.bytes.get(name);
      if (!b || A.buffers.has(name)) return;
      A.buffers.set(name, null);
      const decoded = (buf) => {
        A.buffers.set(name, buf);
        A.voices.forEach((v, source) => {
          if (v.clip == name && v.loop && !v.node) A.start(source, v);
        });
      };
      A.ctx.decodeAudioData(b).then(decoded, () => console.warn("[pawfuse] sound " + name + " could not be decoded"));
    };
    A.start = (source, v) => {
      const buf = A.buffers.get(v.clip);
      if (!A.ctx || A.ctx.state != "running" || !buf) return false;
      const node = A.ctx.createBufferSource();
      node.buffer = buf;
      node.loop = v.loop;
      const gain = A.ctx.createGain();
      gain.gain.value = v.volume;
      node.connect(gain).connect(A.ctx.destination);
      node.onended = () => {
        if (A.voices.get(source) === v) A.voices.delete(source);
      };
      node.start();
      v.node = node;
      v.gain = gain;
      return true;
    };
    A.paused = false;
    A.unlock = () => {
      if (A.paused) return;
      if (!A.ctx) {
        const Ctx = window.AudioContext || window.webkitAudioContext;
        if (!Ctx) return;
        A.ctx = new Ctx();
        // Some phones open their sound only for a sound started inside the
        // touch itself: a moment of silence does it.
        const silence = A.ctx.createBufferSource();
        silence.buffer = A.ctx.createBuffer(1, 1, 22050);
        silence.connect(A.ctx.destination);
        silence.start();
        A.bytes.forEach((b, name) => A.decode(name));
      }
      if (A.ctx.state == "running") return;
      A.ctx.resume().then(() => {
        A.voices.forEach((v, source) => {
          if (v.loop && !v.node) A.start(source, v);
        });
      });
    };
    const fetched = (name, r) => {
      if (!r.ok) throw new Error("HTTP " + r.status);
      return r.arrayBuffer().then((b) => {
        A.bytes.set(name, b);
        if (A.ctx) A.decode(name);
      });
    };
    A.type = Module["pawfuseSoundType"] == "m4a" ? "m4a" : "ogg";
    A.loadAll = () => {
      A.allSounds = Promise.all([...A.known].map((name) =>
        fetch("assets/sounds/" + name + "." + A.type)
          .then((r) => fetched(name, r))
          .catch((e) => console.warn("[pawfuse] sound " + name + " could not be loaded: " + e))));
    };
    for (const ev of ["touchend", "pointerup", "mousedown", "keydown"])
      window.addEventListener(ev, A.unlock, {capture: true, passive: true});
  },

  pfw_audio_load_all: function() { Module.pfwAudio.loadAll(); },

  pfw_audio_play: function(source, clip, volume, loop) {
    const A = Module.pfwAudio;
    const name = UTF8ToString(clip);
    const old = A.voices.get(source);
    if (old && old.node) old.node.stop();
    A.voices.delete(source);
    if (!A.known.has(name)) {
      if (!A.warned.has(name)) console.warn("[pawfuse] no sound named " + name);
      A.warned.add(name);
      return;
    }
    const v = {clip : name, volume : volume, loop : !!loop, node : null, gain : null};
    // A one-shot that cannot sound now would be late later; a loop waits.
    if (A.start(source, v) || v.loop) A.voices.set(source, v);
  },

  pfw_audio_volume: function(source, volume) {
    const v = Module.pfwAudio.voices.get(source);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
  },

  pfw_audio_stop: function(source) {
    const A = Module.pfwAudio;
    const v = A.voices.get(source);
    if (v && v.node) v.node.stop();
    A.voices.delete(source);
  },

  pfw_audio_pause: function(paused) {
    const A = Module.pfwAudio;
    A.paused = !!paused;
    if (!A.ctx) return;
    if (A.paused)
      A.ctx.suspend();
    else
      A.unlock();
  },
});
