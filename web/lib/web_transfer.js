// The JavaScript half of src/backends/web/web_transfer.cpp: each function is
// declared there (extern "C") and called from the game; emscripten links
// this file as a library (--js-library), where Module is the game's module.

mergeInto(LibraryManager.library, {
  // The text to the clipboard. The asynchronous clipboard first; where the
  // browser has none or refuses it, a hidden text field and the copy command.
  pfw_copy_text: function(text) {
    const words = UTF8ToString(text);
    const by_command = () => {
      const area = document.createElement("textarea");
      area.value = words;
      area.setAttribute("readonly", "");
      area.style.cssText = "position:fixed;top:0;left:0;opacity:0";
      document.body.appendChild(area);
      area.select();
      let done = false;
      try {
        done = document.execCommand("copy");
      } catch (e) {
      }
      area.remove();
      return done;
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(words).catch((e) => {
        if (by_command()) return;
        console.log("[pawfuse] the clipboard refused the code: " + e);
        Module.pfwArrive(2, null);
      });
      return 1;
    }
    return by_command() ? 1 : 0;
  },

  // Hands text to the game: source 0 the clipboard, 1 a file, 2 a refused
  // copy; null when nothing came.
  pfw_transfer_ready: function() {
    Module.pfwArrive = (source, text) => {
      if (text === null || text === undefined) return _pawfuse_transfer_arrive(source, 0);
      const n = lengthBytesUTF8(text) + 1, p = _malloc(n);
      stringToUTF8(text, p, n);
      try {
        _pawfuse_transfer_arrive(source, p);
      } finally {
        _free(p);
      }
    };
  },

  pfw_read_clipboard: function() {
    if (!navigator.clipboard || !navigator.clipboard.readText) return Module.pfwArrive(0, null);
    navigator.clipboard.readText().then((text) => Module.pfwArrive(0, text), (e) => {
      console.log("[pawfuse] the clipboard cannot be read: " + e);
      Module.pfwArrive(0, null);
    });
  },

  // A phone's share sheet where the browser can hand it files, else a download.
  pfw_save_file: function(name, text) {
    const file_name = UTF8ToString(name), words = UTF8ToString(text);
    const download = () => {
      const url = URL.createObjectURL(new Blob([words], {type : "application/octet-stream"}));
      const a = document.createElement("a");
      a.href = url;
      a.download = file_name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    };
    let file = null;
    try {
      file = new File([words], file_name, {type : "text/plain"});
    } catch (e) {
    }
    const phone = /Android|iPhone|iPad|iPod/.test(navigator.userAgent);
    if (phone && file && navigator.canShare && navigator.canShare({files : [file]})) {
      navigator.share({files : [file]}).catch((e) => {
        if (e && e.name !== "AbortError") download();
      });
    } else {
      download();
    }
  },

  // The browser's file picker; the file's text (at most a mebibyte and a byte,
  // which the reader refuses) comes back, or nothing when the picker closes.
  pfw_open_file: function() {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".pawfuse,text/plain";
    input.style.display = "none";
    let answered = false;
    const answer = (text) => {
      if (answered) return;
      answered = true;
      input.remove();
      Module.pfwArrive(1, text);
    };
    input.addEventListener("change", () => {
      const f = input.files && input.files[0];
      if (!f) return answer(null);
      f.slice(0, 1048577).text().then(answer, () => answer(null));
    });
    input.addEventListener("cancel", () => answer(null));
    document.body.appendChild(input);
    input.click();
  },

  pfw_kept_get: function(key) {
    let v = null;
    try {
      v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
    }
    if (v === null) return 0;
    const n = lengthBytesUTF8(v) + 1, p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
  },

  pfw_kept_set: function(key, value) {
    try {
      window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },
});
