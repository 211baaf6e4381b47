// The JavaScript half of src/backends/web/web_haptics.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  pfw_vibrate: function(ms) {
    if (typeof navigator.vibrate === "function") {
      try {
        navigator.vibrate(ms);
      } catch (e) {
      }
    }
  },
});
