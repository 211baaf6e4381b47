// The JavaScript half of src/backends/web/web_system.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  pfw_language_tag: function() {
    const tag = (navigator.languages && navigator.languages[0]) || navigator.language || "";
    const n = lengthBytesUTF8(tag) + 1;
    const p = _malloc(n);
    stringToUTF8(tag, p, n);
    return p;
  },

  // Only web addresses leave the game, and the new tab gets no handle back to
  // this page.
  pfw_open_url: function(url) {
    // A relative address (the privacy page that ships with the game) is one
    // of this page's own; only web pages are ever opened.
    let u;
    try {
      u = new URL(UTF8ToString(url), document.baseURI).href;
    } catch (e) {
      console.warn("[pawfuse] not opening " + UTF8ToString(url) + ": not an address");
      return;
    }
    const scheme = u.slice(0, u.indexOf(":") + 1).toLowerCase();
    if (scheme != "https:" && scheme != "http:") {
      console.warn("[pawfuse] not opening " + u + ": not a web address");
      return;
    }
    window.open(u, "_blank", "noopener,noreferrer");
  },

  pfw_log: function(line, length) { console.log("[pawfuse] " + UTF8ToString(line, length)); },
});
