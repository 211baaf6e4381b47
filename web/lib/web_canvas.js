// The JavaScript half of src/backends/web/web_canvas.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  // The canvas, its context and the sprite cache live on the module object, so
  // nothing of the game is reachable from the page's global scope.
  pfw_canvas_init: function(max_ratio) {
    const canvas = document.getElementById("canvas");
    const ctx = canvas.getContext("2d", {alpha : false});
    const measure = document.createElement("canvas").getContext("2d");
    const known = new Set(Module["pawfuseAssets"].sprites);
    Module.pfw = {canvas, ctx, mainCtx: ctx, layer: null, layerCtx: null, measure, known, sprites: [],
                  byName: new Map(), cssW: 0, cssH: 0, dpr: 0, left: -1, top: -1, maxRatio: max_ratio,
                  changed: false, safe: document.getElementById("safe"), fitDue: true, sinceFit: 0, frame: 0, pictureBytes: 0,
                  pictures: []};
    // A font face that arrives later (one no text needed at the start) repaints.
    document.fonts.addEventListener("loadingdone", () => { Module.pfw.changed = true; });
    // The canvas is fitted again when the viewport or the part clear of the
    // notch changes size, and every 30th frame in any case: reading where
    // that part lies makes the browser bring the page's layout up to date.
    const due = () => { Module.pfw.fitDue = true; };
    window.addEventListener("resize", due);
    if (window.ResizeObserver && Module.pfw.safe) new ResizeObserver(due).observe(Module.pfw.safe);
  },

  // The canvas fills the part of the screen clear of the notch and the home
  // indicator on an upright phone; a wider window (a tablet on its side, a
  // desktop) shows the game at 3:4 between bars. Its backing store follows
  // devicePixelRatio up to the cap.
  pfw_canvas_fit: function() {
    const W = Module.pfw;
    if (W.cssW && !W.fitDue && ++W.sinceFit < 30) return 0;
    W.fitDue = false;
    W.sinceFit = 0;
    const safe = W.safe ? W.safe.getBoundingClientRect() : null;
    const vw = Math.max(1, safe && safe.width ? safe.width : window.innerWidth);
    const vh = Math.max(1, safe && safe.height ? safe.height : window.innerHeight);
    const dpr = Math.min(window.devicePixelRatio || 1, W.maxRatio);
    const cssW = Math.min(Math.round(vw), Math.round(vh * 0.75)), cssH = Math.round(vh);
    const left = Math.round((safe ? safe.left : 0) + (vw - cssW) / 2), top = Math.round(safe ? safe.top : 0);
    if (left != W.left || top != W.top) {
      W.left = left;
      W.top = top;
      W.canvas.style.left = left + "px";
      W.canvas.style.top = top + "px";
    }
    if (cssW == W.cssW && cssH == W.cssH && dpr == W.dpr) return 0;
    W.cssW = cssW;
    W.cssH = cssH;
    W.dpr = dpr;
    const c = W.canvas;
    c.style.width = cssW + "px";
    c.style.height = cssH + "px";
    c.width = Math.round(cssW * dpr);
    c.height = Math.round(cssH * dpr);
    return 1;
  },

  pfw_canvas_width: function() { return Module.pfw.canvas.width; },

  pfw_canvas_height: function() { return Module.pfw.canvas.height; },

  pfw_canvas_ratio: function() { return Module.pfw.canvas.width / Math.max(1, Module.pfw.cssW); },

  // Sprites register by name (once) and start loading their SVG if the page
  // ships it. A sprite counts as ready once the browser has decoded it, so the
  // frame that first shows it never paints it half there.
  pfw_sprites_init: function() {
    const W = Module.pfw;
    W.register = (n) => {
      if (W.byName.has(n)) return W.byName.get(n);
      const s = {name : n, img : null, ready : false, missing : !W.known.has(n), pictures : new Map()};
      if (!s.missing) {
        const img = new Image();
        s.loaded = new Promise((resolve) => {
          img.onload = () => {
            const done = () => {
              s.ready = true;
              W.changed = true;
              resolve();
            };
            img.decode().then(done, done);
          };
          img.onerror = () => {
            s.missing = true;
            W.changed = true;
            console.warn("[pawfuse] sprite " + n + " could not be loaded");
            resolve();
          };
        });
        img.src = "assets/sprites/" + n + ".svg";
        s.img = img;
      } else {
        s.loaded = Promise.resolve();
        console.warn("[pawfuse] missing sprite " + n);
      }
      W.sprites.push(s);
      W.byName.set(n, W.sprites.length - 1);
      return W.sprites.length - 1;
    };
  },

  pfw_sprite_register: function(name) { return Module.pfw.register(UTF8ToString(name)); },

  // 1 once the sprite can be drawn (or is known to be missing), else 0.
  pfw_sprite_settled: function(id) {
    const s = Module.pfw.sprites[id];
    return s.ready || s.missing ? 1 : 0;
  },

  // Starts loading every sprite the page ships, for the scenes to come; the
  // promise Module.pfw.allSprites settles when all have arrived.
  pfw_sprites_prefetch: function() {
    const W = Module.pfw;
    for (const n of W.known) W.register(n);
    W.allSprites = Promise.all(W.sprites.map((s) => s.loaded));
  },

  // 1 when something arrived since the last call that the last picture lacks.
  pfw_canvas_take_changed: function() {
    const changed = Module.pfw.changed;
    Module.pfw.changed = false;
    return changed ? 1 : 0;
  },

  // A frame is drawn box by box (pfw_begin_box), the rest of the canvas
  // keeping the last frame. `onto`: 0 the page's canvas, 1 the still layer
  // (an offscreen canvas of the same size, which holds what has not changed
  // for a while), 2 the checking canvas (the same again, for drawing a frame
  // whole to compare).
  pfw_begin_frame: function(onto, from_layer) {
    const W = Module.pfw;
    const fresh = (c) => !c || c.width != W.canvas.width || c.height != W.canvas.height;
    const make = () => {
      const c = document.createElement("canvas");
      c.width = W.canvas.width;
      c.height = W.canvas.height;
      return c;
    };
    if ((onto == 1 || from_layer) && fresh(W.layer)) {
      W.layer = make();
      W.layerCtx = W.layer.getContext("2d", {alpha : false});
    }
    // The whole drawing starts from a context in its first state every time.
    if (onto == 2 && fresh(W.check)) {
      W.check = make();
      W.checkCtx = W.check.getContext("2d", {alpha : false});
    } else if (onto == 2) {
      // A canvas given its width again is cleared and starts from its first state.
      // eslint-disable-next-line no-self-assign
      W.check.width = W.check.width;
    }
    const ctx = W.ctx = onto == 1 ? W.layerCtx : onto == 2 ? W.checkCtx : W.mainCtx;
    // A check leaves the page's own drawing as it found it: it draws as of
    // the frame the page drew last, so it counts no sizes held any longer.
    if (onto == 2) W.frame--;
    ctx.save();
    // Setting a font is slow, so a text of the font last set skips it; that
    // holds only while the context keeps the font, which restore() at the
    // frame's end (or a resize) puts back to the default. The font set is
    // remembered for this frame and this context alone.
    W.font = "";
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.imageSmoothingEnabled = true;
  },

  // A box of the frame: cleared to black, or to the still layer's pixels
  // (`from_layer`), then everything that reaches into it is drawn again,
  // clipped to it (unless it is the whole canvas). One rectangle at a time:
  // the browser draws through a clip of one rectangle far faster than
  // through one of several, and each box starts from opaque pixels, so a
  // drawing that reaches into two boxes lands the same in both.
  pfw_begin_box: function(x, y, w, h, from_layer) {
    const W = Module.pfw, ctx = W.ctx;
    ctx.save();
    if (x > 0 || y > 0 || w < W.canvas.width || h < W.canvas.height) {
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    }
    if (from_layer) {
      ctx.drawImage(W.layer, x, y, w, h, x, y, w, h);
    } else {
      ctx.fillStyle = "#000";
      ctx.fillRect(x, y, w, h);
    }
  },

  // restore() puts the font back as it was before the box.
  pfw_end_box: function() {
    const W = Module.pfw;
    W.ctx.restore();
    W.font = "";
  },

  // Nothing in the still layer any more: black all over.
  pfw_clear_layer: function() {
    const W = Module.pfw;
    if (!W.layer) return;
    W.layerCtx.fillStyle = "#000";
    W.layerCtx.fillRect(0, 0, W.layer.width, W.layer.height);
  },

  pfw_end_frame: function(onto) {
    const W = Module.pfw;
    W.ctx.restore();
    W.font = "";
    W.ctx = W.mainCtx;
    if (!onto) W.frame++;
    if (onto == 2) W.frame++;
  },

  // Compares the page's canvas with the frame drawn whole on the checking
  // canvas: the pixels where a colour differs by more than `tolerance` (of
  // 255), their bounding box, kept with the game frame in Module.pfw.checks.
  pfw_check_compare: function(game_frame, tolerance) {
    const W = Module.pfw, w = W.canvas.width, h = W.canvas.height;
    const a = W.mainCtx.getImageData(0, 0, w, h).data, b = W.checkCtx.getImageData(0, 0, w, h).data;
    let count = 0, x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (let i = 0; i < a.length; i += 4) {
      if (Math.abs(a[i] - b[i]) <= tolerance && Math.abs(a[i + 1] - b[i + 1]) <= tolerance &&
          Math.abs(a[i + 2] - b[i + 2]) <= tolerance)
        continue;
      ++count;
      const p = i / 4, x = p % w, y = (p - x) / w;
      x0 = Math.min(x0, x);
      x1 = Math.max(x1, x);
      y0 = Math.min(y0, y);
      y1 = Math.max(y1, y);
    }
    const c = W.checks || (W.checks = {frames : 0, differing : []});
    ++c.frames;
    if (count) {
      if (c.differing.length < 50) c.differing.push({frame : game_frame, pixels : count, box : [ x0, y0, x1 + 1 - x0, y1 + 1 - y0 ]});
      if (!c.firstPicture) c.firstPicture = {page : W.canvas.toDataURL(), whole : W.check.toDataURL(), frame : game_frame};
    }
    return count;
  },

  pfw_draw_rect: function(cx, cy, w, h, rot, r, g, b, a) {
    const ctx = Module.pfw.ctx;
    ctx.globalAlpha = a;
    ctx.fillStyle =
        "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    if (rot) {
      ctx.save();
      ctx.translate(cx, cy);
      ctx.rotate(-rot * Math.PI / 180);
      ctx.fillRect(-w / 2, -h / 2, w, h);
      ctx.restore();
    } else {
      ctx.fillRect(cx - w / 2, cy - h / 2, w, h);
    }

  },

  // Draws a sprite: 1 when drawn, 2 when drawn scaled for now (a size it has
  // not held for long), 0 while it loads, -1 when the page lacks it.
  // The browser rasterises the SVG once at exactly the size it is drawn at
  // (in canvas pixels), and a turn within 15 degrees is drawn from a pose made
  // once at steps of 1.5 degrees, so a frame only copies pixels at their own
  // size. A size a sprite only passes through (a menu growing in) is drawn
  // scaled from the nearest picture until it has held for three frames; a
  // small picture's size also once it has been asked for in three frames
  // not far apart: a squash or a pulse comes back to its sizes on every
  // round, and each is then a copy rather than a smoothed scaling. A tint multiplies the colours, as a vertex colour does, and has a
  // picture of its own. The pictures held stay under a budget, the least
  // recently drawn going first.
  pfw_draw_sprite: function(id, cx, cy, w, h, rot, r, g, b, a) {
    const W = Module.pfw, ctx = W.ctx, s = W.sprites[id];
    if (s.missing) return -1;
    if (!s.ready) return 0;
    const step = 1.5, range = 15, budget = 96 * 1024 * 1024;
    const pw = Math.max(1, Math.round(Math.abs(w))), ph = Math.max(1, Math.round(Math.abs(h)));
    const keep = (key, c) => {
      const p = {key, canvas : c, s, used : W.frame, bytes : c.width * c.height * 4};
      s.pictures.set(key, p);
      W.pictures.push(p);
      W.pictureBytes += p.bytes;
      if (W.pictureBytes > budget) {
        W.pictures.sort((x, y) => x.used - y.used);
        while (W.pictureBytes > budget / 2 && W.pictures.length > 1 && W.pictures[0].used < W.frame) {
          const old = W.pictures.shift();
          old.s.pictures.delete(old.key);
          W.pictureBytes -= old.bytes;
        }
      }
      return p;
    };
    const find = (key) => {
      const p = s.pictures.get(key);
      if (p) p.used = W.frame;
      return p;
    };
    const size = pw + "x" + ph;
    let upright = find(size);
    if (!upright) {
      // In how many frames in a row this size has been asked for, and in
      // how many each at most `recur` frames after the one before.
      s.asked = s.asked || new Map();
      const last = s.asked.get(size), recur = 240, now = W.frame;
      const row = !last ? 1 : last.frame == now ? last.row : last.frame == now - 1 ? last.row + 1 : 1;
      const count = !last || last.frame < now - recur ? 1 : last.frame == now ? last.count : last.count + 1;
      if (s.asked.size > 64) s.asked.clear();
      s.asked.set(size, {frame : now, row, count});
      const small = pw * ph <= W.canvas.width * W.canvas.height / 8;
      const any = [...s.pictures.values()].some((p) => !p.pose);
      if (!any || row >= 3 || (small && count >= 3)) {
        const c = document.createElement("canvas");
        c.width = pw;
        c.height = ph;
        c.getContext("2d").drawImage(s.img, 0, 0, pw, ph);
        upright = keep(size, c);
      }
    }
    const turn = Math.abs(rot) < 0.01 ? 0 : Math.abs(rot) <= range + step / 2 ? Math.round(rot / step) : null;
    let src = null, exact = false;
    if (upright && turn === 0) {
      src = upright;
      exact = true;
    } else if (upright && turn !== null) {
      const key = size + "@" + turn;
      src = find(key);
      if (!src) {
        const rad = turn * step * Math.PI / 180, cs = Math.abs(Math.cos(rad)), sn = Math.abs(Math.sin(rad));
        const side = (extent, even) => {
          const v = Math.ceil(extent) + 2;
          return v % 2 == even % 2 ? v : v + 1;
        };
        const c = document.createElement("canvas");
        c.width = side(pw * cs + ph * sn, pw);
        c.height = side(pw * sn + ph * cs, ph);
        const t = c.getContext("2d");
        t.translate(c.width / 2, c.height / 2);
        t.rotate(-turn * step * Math.PI / 180);
        t.drawImage(upright.canvas, -pw / 2, -ph / 2);
        src = keep(key, c);
        src.pose = true;
      }
      exact = true;
    } else {
      // Scaled (and turned) from the largest picture of it held, until
      // the size holds; that box is drawn again until then.
      for (const p of s.pictures.values())
        if (!p.pose && (!src || p.canvas.width * p.canvas.height > src.canvas.width * src.canvas.height)) src = p;
      if (!src) return 2;
      src.used = W.frame;
    }
    let canvas = src.canvas;
    const white = r >= 0.999 && g >= 0.999 && b >= 0.999;
    if (!white) {
      const key = src.key + "#" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
      let t = find(key);
      if (!t) {
        const c = document.createElement("canvas");
        c.width = canvas.width;
        c.height = canvas.height;
        const x = c.getContext("2d");
        x.drawImage(canvas, 0, 0);
        x.globalCompositeOperation = "multiply";
        x.fillStyle = "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
        x.fillRect(0, 0, c.width, c.height);
        x.globalCompositeOperation = "destination-in";
        x.drawImage(canvas, 0, 0);
        t = keep(key, c);
        t.pose = true;  // never a source to scale from
      }
      canvas = t.canvas;
    }
    ctx.globalAlpha = a;
    if (exact) {
      ctx.drawImage(canvas, Math.round(cx - canvas.width / 2), Math.round(cy - canvas.height / 2));
    } else if (rot) {
      ctx.save();
      ctx.translate(cx, cy);
      ctx.rotate(-rot * Math.PI / 180);
      ctx.drawImage(canvas, -w / 2, -h / 2, w, h);
      ctx.restore();
    } else {
      ctx.drawImage(canvas, cx - w / 2, cy - h / 2, w, h);
    }
    return exact ? 1 : 2;

  },

  pfw_draw_text: function(text, cx, cy, w, font_px, halign, bold, rot, r, g, b, a) {
    const W = Module.pfw, ctx = W.ctx;
    const font = (bold ? "700 " : "400 ") + font_px.toFixed(2) + "px Manrope, sans-serif";
    if (W.font != font) {
      ctx.font = font;
      W.font = font;
    }
    ctx.globalAlpha = a;
    ctx.fillStyle =
        "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
    ctx.textBaseline = "middle";
    ctx.textAlign = halign == 0 ? "left" : halign == 2 ? "right" : "center";
    const x = halign == 0 ? -w / 2 : halign == 2 ? w / 2 : 0;
    const t = UTF8ToString(text);
    if (rot) {
      ctx.save();
      ctx.translate(cx, cy);
      ctx.rotate(-rot * Math.PI / 180);
      ctx.fillText(t, x, 0);
      ctx.restore();
    } else {
      ctx.fillText(t, cx + x, cy);
    }

  },

  pfw_measure_text: function(text, length) {
    const m = Module.pfw.measure;
    m.font = "700 100px Manrope, sans-serif";
    return m.measureText(UTF8ToString(text, length)).width;
  },
});
