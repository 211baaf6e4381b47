#!/usr/bin/env python3
"""The page's font loses no glyph: web/make-fonts.py makes the WOFF2 subset,
and every character of every text in src/state/texts.def, in both languages,
and of the texts the game composes (amounts with K, M, B, T, "FULL", the
page's cards) is in it and drawn by the bold face it comes from.

    font_subset_test.py SOURCE_ROOT
"""
import pathlib
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

root = pathlib.Path(sys.argv[1])
texts = (root / "src/state/texts.def").read_text(encoding="utf-8")
# Every quoted piece of the rows (the comments' lines left out).
code = "\n".join(line for line in texts.splitlines() if not line.lstrip().startswith("//"))
pieces = re.findall(r'"((?:[^"\\]|\\.)*)"', code)
assert len(pieces) > 100, f"texts.def read as {len(pieces)} texts"
composed = ["0123456789", "KMBT", "FULL", "x .,:/+-%", "Tap to play", "Нажми, чтобы играть",
            "Turn your phone upright", "Поверни телефон вертикально", "Reward in 5 s", "Loading…"]
wanted = {c for text in pieces + composed for c in text.replace('\\"', '"')}

with tempfile.TemporaryDirectory() as tmp:
    out = pathlib.Path(tmp) / "Manrope-Bold.woff2"
    subprocess.run([sys.executable, str(root / "web/make-fonts.py"), str(root / "assets/fonts/Manrope-Bold.ttf"),
                    str(out), str(root)], check=True)
    font = TTFont(out)
    assert font.flavor == "woff2", f"the page's font is {font.flavor}, not WOFF2"
    subset = font.getBestCmap()
    full = TTFont(root / "assets/fonts/Manrope-Bold.ttf").getBestCmap()
    size = out.stat().st_size

missing = sorted(c for c in wanted if ord(c) not in subset)
if missing:
    print("not in the page's font: " + " ".join(f"U+{ord(c):04X} {c}" for c in missing))
    sys.exit(1)
# Each glyph is the bold face's own (the subset draws what the window draws).
changed = sorted(c for c in wanted if full.get(ord(c)) != subset[ord(c)])
if changed:
    print("drawn by another glyph than the bold face's: " + " ".join(changed))
    sys.exit(1)
print(f"ok: {len(wanted)} characters of {len(pieces)} texts in a {size}-byte WOFF2")
