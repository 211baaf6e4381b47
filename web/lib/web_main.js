// The JavaScript half of src/backends/web/web_main.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  pfw_query_int: function(name, fallback) {
    const v = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (v === null || !/^[0-9]+$/.test(v)) return fallback;
    return parseInt(v, 10);
  },

  pfw_random_seed: function() { return Math.floor(Math.random() * 4294967296); },

  pfw_first_frame: function() {
    performance.mark("pawfuse-first-frame");
    document.body.classList.add("running");
  },

  // After the first frame: the start card, whose touch opens the sound and
  // starts the game.
  pfw_after_first_frame: function() {
    const card = document.getElementById("start");
    if (card) {
      card.hidden = false;
      card.addEventListener("click", () => {
        card.hidden = true;
        Module.pfwStarted = true;
        Module.pfwAudio.unlock();
      }, {once : true});
      card.focus({preventScroll : true});
    } else {
      Module.pfwStarted = true;
    }
  },

  // Everything the first frame did not need is on its way: the page hears when
  // all of it is in (and installs the offline copy then).
  pfw_watch_loads: function() {
    Promise.all([ Module.pfw.allSprites, Module.pfwAudio.allSounds ]).then(() => {
      if (Module["pawfuseLoadsDone"]) Module["pawfuseLoadsDone"]();
    });
  },

  pfw_started: function() { return Module.pfwStarted ? 1 : 0; },

  // A phone held sideways shows the card that asks to turn it upright (the
  // page's style decides when), and the game waits under it.
  // The card shows or goes only when the viewport changes: its style is
  // read again after a resize, and every 30th call in any case (reading it
  // makes the browser bring the page's style up to date).
  pfw_turned: function() {
    let t = Module.pfwTurn;
    if (!t) {
      t = Module.pfwTurn = {card : document.getElementById("turn"), due : true, calls : 0, shown : 0};
      window.addEventListener("resize", () => { t.due = true; });
    }
    if (t.due || ++t.calls >= 30) {
      t.due = false;
      t.calls = 0;
      t.shown = t.card && getComputedStyle(t.card).display != "none" ? 1 : 0;
    }
    return t.shown;
  },

  // The page's own texts (the start and turn cards) follow the game's language.
  pfw_page_language: function(lang) { document.documentElement.lang = UTF8ToString(lang); },

  // Once the player has something to lose, the browser is asked to keep the
  // store rather than clear it with idle sites' data.
  pfw_keep_storage: function() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted()
        .then((done) => done || navigator.storage.persist())
        .then((kept) => console.log("[pawfuse] storage kept: " + kept), () => {});
  },

  // All the page's scripts get: read-only pictures of the game. pawfuseDump()
  // is the JSON the headless runner's `dump` prints; pawfuseLocate(selector)
  // tells where a named object (or "tag:TAG#i", "id:N") is on the page, in
  // CSS pixels, so a browser test can touch it.
  pfw_expose: function() {
    const call = (fn, arg) => {
      const n = lengthBytesUTF8(arg) + 1;
      const p = _malloc(n);
      stringToUTF8(arg, p, n);
      try {
        return JSON.parse(UTF8ToString(fn(p)));
      } finally {
        _free(p);
      }
    };
    const locate = (selector) => {
      const at = call(_pawfuse_locate, String(selector));
      if (!at) return null;
      const r = Module.pfw.canvas.getBoundingClientRect(), k = r.width / Module.pfw.canvas.width;
      return {x: r.left + at.x * k, y: r.top + at.y * k, width: at.w * k, height: at.h * k, active: at.active, id: at.id, reaches: at.reaches};
    };
    const fixed = (value) => ({value : value, writable : false, configurable : false});
    Object.defineProperty(window, "pawfuseDump", fixed(() => call(_pawfuse_dump, "")));
    // The last picture painted: its scene and frame, its texts and sprites.
    Object.defineProperty(window, "pawfusePicture", fixed(() => call(_pawfuse_picture, "")));
    Object.defineProperty(window, "pawfuseLocate", fixed(locate));
    // With ?check-drawing=1: how many frames were drawn whole again and
    // compared with the page, and the ones that differed.
    Object.defineProperty(window, "pawfuseDrawingCheck", fixed(() => JSON.parse(JSON.stringify(Module.pfw.checks || null))));
    // The name of what a finger at a point of the page (CSS pixels) would reach.
    Object.defineProperty(window, "pawfuseReach", fixed((x, y) => {
      const c = Module.pfw.canvas, r = c.getBoundingClientRect(), k = c.width / Math.max(1, r.width);
      return call(_pawfuse_reach, ((x - r.left) * k) + " " + ((y - r.top) * k));
    }));
  },

  // The simulated advert: a full-page layer over the canvas with a countdown and
  // a close button. Returns 1 once when the player closed it.
  pfw_advert: function(showing, seconds_left) {
    let ad = Module.pfwAdvert;
    if (!ad) {
      if (!showing) return 0;
      const root = document.createElement("div");
      root.id = "advert";
      const card = document.createElement("div");
      card.className = "advert-card";
      const title = document.createElement("div");
      title.className = "advert-title";
      title.textContent = "Advert";
      const count = document.createElement("div");
      count.className = "advert-count";
      card.append(title, count);
      const close = document.createElement("button");
      close.className = "advert-close";
      close.type = "button";
      close.setAttribute("aria-label", "Close");
      close.textContent = "X";
      root.append(card, close);
      document.body.appendChild(root);
      ad = Module.pfwAdvert = {root, count, closed : false};
      close.addEventListener(
          "click", () => { ad.closed = true; });
    }
    ad.root.style.display = showing ? "flex" : "none";
    if (showing) ad.count.textContent = "Reward in " + seconds_left + " s";
    const closed = ad.closed;
    ad.closed = false;
    return closed && showing ? 1 : 0;
  },

  pfw_client_to_canvas_x: function(x) {
    const c = Module.pfw.canvas, r = c.getBoundingClientRect();
    return (x - r.left) * c.width / Math.max(1, r.width);
  },

  pfw_client_to_canvas_y: function(y) {
    const c = Module.pfw.canvas, r = c.getBoundingClientRect();
    return (y - r.top) * c.height / Math.max(1, r.height);
  },
});
