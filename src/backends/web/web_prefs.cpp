#include "backends/web/web_prefs.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace {

// A read the browser refuses is tried this many times in all.
constexpr int kReadAttempts = 3;

// clang-format off
// Returns a malloc'd copy of the stored text, or null; *status is 1 when
// read, 0 when there is none, -1 when the browser refused (storage switched
// off, a private window, a failing disk).
EM_JS(char*, pfw_storage_get, (const char* key, int* status), {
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
});

// 1 when stored; 0 when the browser refused.
EM_JS(int, pfw_storage_set, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});

// Keeps `text` as "<key>.broken-<n>", one above the highest kept, unless the
// newest copy holds it already; older copies beyond `keep` go, and so do the
// oldest when storage is full. Returns the malloc'd name, or null.
EM_JS(char*, pfw_keep_copy, (const char* key, const char* text, int keep), {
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
});

EM_JS(void, pfw_show_notice, (const char* text), {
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
});

// The tab lock. The tab that holds "pawfuse.store" plays; a tab that finds
// it held shows the notice. "Play here" asks the holder over a broadcast
// channel to save and let go, waits for the lock, and takes it if the holder
// does not answer in 3 s (a frozen tab); the holder then stops writing.
EM_JS(void, pfw_lock_start, (), {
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
});
// clang-format on

std::function<void()>& granted_handler() {
  static std::function<void()> f;
  return f;
}
std::function<void(bool)>& lost_handler() {
  static std::function<void(bool)> f;
  return f;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void pawfuse_store_lock_granted() {
  if (granted_handler()) granted_handler()();
}

extern "C" EMSCRIPTEN_KEEPALIVE void pawfuse_store_lock_lost(int asked) {
  if (lost_handler()) lost_handler()(asked != 0);
}

void hold_store_lock(std::function<void()> granted, std::function<void(bool asked)> lost) {
  granted_handler() = std::move(granted);
  lost_handler() = std::move(lost);
  pfw_lock_start();
}

void show_store_notice(const std::string& text) { pfw_show_notice(text.c_str()); }

// The same document as the store file, so a store moves between the two as it is.
std::string LocalStoragePrefStore::encode(const std::map<std::string, pf::PrefValue>& values) {
  return pf::encode_prefs(values, nullptr);
}

pf::DecodedPrefs LocalStoragePrefStore::decode(const std::string& text) {
  if (text.size() > pf::kMaxStoreBytes) {
    pf::DecodedPrefs too_big;
    too_big.problems.push_back("it is larger than " + std::to_string(pf::kMaxStoreBytes) + " bytes");
    return too_big;
  }
  return pf::decode_prefs(text);
}

bool LocalStoragePrefStore::keep_copy(const std::string& text, std::string& name) {
  char* kept = pfw_keep_copy(key_.c_str(), text.c_str(), kKeptCopies);
  if (!kept) return false;
  name = kept;
  std::free(kept);
  return true;
}

LocalStoragePrefStore::LocalStoragePrefStore(std::string key, Log log)
    : key_(std::move(key)), log_(std::move(log)) {
  if (!log_) log_ = [](const std::string&) {};
  int status = -1;
  char* raw = nullptr;
  for (int attempt = 0; attempt < kReadAttempts && status < 0; ++attempt)
    raw = pfw_storage_get(key_.c_str(), &status);
  if (status < 0) {
    // Never a first run over a game that is there but could not be read.
    notice_ = pf::kUnreadableStoreNotice;
    log_(
        "prefs: the browser refused to read the stored game; playing from memory: nothing is saved, and "
        "the stored game is left as it is");
    return;
  }
  if (status == 0) {
    dirty_ = true;  // first run: the first flush writes the store
    return;
  }
  std::string text(raw);
  std::free(raw);
  pf::DecodedPrefs decoded = decode(text);
  if (decoded.whole()) {
    values_ = std::move(decoded.values);
    return;
  }
  dirty_ = true;
  std::string aside;
  const bool kept = keep_copy(text, aside);
  if (!kept) keep_first_ = text;
  const std::string where = kept ? "kept aside as " + aside : "not saved until it can be kept aside";
  if (decoded.useless()) {
    std::string why;
    for (size_t i = 0; i < decoded.problems.size() && i < 3; ++i)
      why += (i ? "; " : "") + decoded.problems[i];
    log_("prefs: the stored game is broken (" + why + "); " + where + ", starting as on a first run");
    return;
  }
  values_ = std::move(decoded.values);
  for (const std::string& p : decoded.problems) log_("prefs: the stored game: " + p);
  log_("prefs: the stored game is damaged; " + std::to_string(values_.size()) +
       " values are played, the others count as absent; " + where);
}

void LocalStoragePrefStore::flush() {
  if (released_ || !notice_.empty() || !dirty_) return;
  const std::string doc = encode(values_);
  std::string problem;
  if (doc.size() > pf::kMaxStoreBytes) {
    problem = "the store would be " + std::to_string(doc.size()) + " bytes, more than a store may hold";
  } else if (keep_first_) {
    std::string aside;
    if (keep_copy(*keep_first_, aside)) {
      log_("prefs: the damaged stored game is now kept aside as " + aside);
      keep_first_.reset();
    } else {
      problem = "the damaged stored game cannot be kept aside first";
    }
  }
  if (problem.empty() && !pfw_storage_set(key_.c_str(), doc.c_str()))
    problem = "the browser refused to store the game";
  if (problem.empty()) {
    dirty_ = false;
    if (failing_) log_("prefs: saved again");
    failing_ = false;
    return;
  }
  if (!failing_) log_("prefs: " + problem + "; the values stay in memory and saving is retried");
  failing_ = true;
}
