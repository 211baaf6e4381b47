// The JavaScript half of src/backends/web/web_prefs.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  // Returns a malloc'd copy of the stored text, or null; *status is 1 when
  // read, 0 when there is none, -1 when the browser refused (storage switched
  // off, a private window, a failing disk).
  pfw_storage_get: function(key, status) {
    let v = null;
    try {
      v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      HEAP32[status >> 2] = -1;
      return 0;
    }
    HEAP32[status >> 2] = v === null ? 0 : 1;
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1;
    const p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  // 1 when stored; 0 when the browser refused.
  pfw_storage_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // Keeps `text` as "<key>.broken-<n>", one above the highest kept, unless the
  // newest copy holds it already; older copies beyond `keep` go, and so do the
  // oldest when storage is full. Returns the malloc'd name, or null.
  pfw_keep_copy: function(key, text, keep) {
    try {
      const prefix = UTF8ToString(key) + ".broken-", v = UTF8ToString(text), s = window.localStorage;
      const kept = [];
      for (let i = 0; i < s.length; ++i) {
        const k = s.key(i);
        if (k && k.startsWith(prefix) && /^[0-9]+$/.test(k.slice(prefix.length))) kept.push(parseInt(k.slice(prefix.length), 10));
      }
      kept.sort((a, b) => a - b);
      const newest = kept.length ? kept[kept.length - 1] : 0;
      let name = prefix + newest;
      if (!kept.length || s.getItem(name) !== v) {
        name = prefix + (newest + 1);
        for (;;) {
          try {
            s.setItem(name, v);
            break;
          } catch (e) {
            if (!kept.length) return 0;
            s.removeItem(prefix + kept.shift());
          }
        }
        kept.push(newest + 1);
        while (kept.length > keep) s.removeItem(prefix + kept.shift());
      }
      const n = lengthBytesUTF8(name) + 1, p = _malloc(n);
      stringToUTF8(name, p, n);
      return p;
    } catch (e) {
      return 0;
    }
  },

  pfw_show_notice: function(text) {
    let band = document.getElementById("pawfuse-notice");
    if (!band) {
      band = document.createElement("div");
      band.id = "pawfuse-notice";
      band.setAttribute("role", "alert");
      band.style.cssText = "position:fixed;top:max(12px,env(safe-area-inset-top));left:12px;right:12px;z-index:15;" +
          "display:flex;gap:12px;align-items:center;padding:12px 16px;border-radius:14px;background:rgba(33,26,23,0.95);" +
          "color:#fff8ee;font:400 16px/1.35 Manrope,sans-serif;box-shadow:0 4px 18px rgba(0,0,0,0.35)";
      const words = document.createElement("div");
      words.className = "pawfuse-notice-text";
      words.style.flex = "1";
      const ok = document.createElement("button");
      ok.type = "button";
      ok.textContent = "OK";
      ok.style.cssText = "border:0;border-radius:10px;padding:8px 16px;background:#fff8ee;color:#3b2a20;font:700 16px Manrope,sans-serif";
      ok.addEventListener("click", () => band.remove());
      band.append(words, ok);
      document.body.appendChild(band);
    }
    band.querySelector(".pawfuse-notice-text").textContent = UTF8ToString(text);
  },

  // The tab lock. The tab that holds "pawfuse.store" plays; a tab that finds
  // it held shows the notice. "Play here" asks the holder over a broadcast
  // channel to save and let go, waits for the lock, and takes it if the holder
  // does not answer in 3 s (a frozen tab); the holder then stops writing.
  pfw_lock_start: function() {
    const name = "pawfuse.store";
    if (!navigator.locks) {
      _pawfuse_store_lock_granted();
      return;
    }
    const state = {holding : false, release : null, asking : false};
    const channel = typeof BroadcastChannel === "function" ? new BroadcastChannel(name) : null;
    let notice = null;
    const show = (on) => {
      if (!notice) {
        notice = document.createElement("div");
        notice.id = "pawfuse-elsewhere";
        notice.style.cssText = "position:fixed;inset:0;z-index:20;display:flex;flex-direction:column;gap:24px;" +
            "align-items:center;justify-content:center;padding:24px;text-align:center;background:#2b2320;color:#fff8ee;" +
            "font:700 22px/1.3 Manrope,sans-serif";
        const words = document.createElement("div");
        words.textContent = "Pawfuse is open in another tab";
        const here = document.createElement("button");
        here.type = "button";
        here.textContent = "Play here";
        here.style.cssText = "border:0;border-radius:16px;padding:14px 32px;background:#fff8ee;color:#3b2a20;" +
            "font:700 20px Manrope,sans-serif;cursor:pointer";
        here.addEventListener("click", playHere);
        notice.append(words, here);
        document.body.appendChild(notice);
      }
      notice.style.display = on ? "flex" : "none";
    };
    const stop = (asked) => {
      if (!state.holding) return;
      state.holding = false;
      _pawfuse_store_lock_lost(asked ? 1 : 0);
      show(true);
    };
    const request = (options) => navigator.locks.request(name, options, (lock) => {
      if (!lock) return false;
      state.holding = true;
      state.asking = false;
      show(false);
      _pawfuse_store_lock_granted();
      return new Promise((resolve) => { state.release = resolve; });
    }).then((got) => {
      if (got === false && !state.asking && tries >= 4) show(true);
      return got;
    }, () => stop(false));  // taken by a tab that found this one unresponsive
    function playHere() {
      if (state.holding || state.asking) return;
      state.asking = true;
      if (channel) channel.postMessage("take");
      const started = Date.now();
      const poll = () => {
        if (state.holding) return;
        if (Date.now() - started > 3000) {
          request({steal : true});
          return;
        }
        request({ifAvailable : true}).then((got) => { if (got === false) setTimeout(poll, 50); });
      };
      poll();
    }
    if (channel) {
      channel.onmessage = (e) => {
        if (e.data !== "take" || !state.holding) return;
        stop(true);  // saves first, then lets go
        if (state.release) state.release();
        state.release = null;
      };
    }
    // A reload's old page lets go as it unloads; a moment's wait tells that
    // from another tab holding the game.
    let tries = 0;
    const first = () => request({ifAvailable : true}).then((got) => {
      if (got === false && ++tries < 5 && !state.asking) setTimeout(first, 100);
    });
    first();
  },
});
