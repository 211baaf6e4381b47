#!/usr/bin/env python3
"""Writes the page's font: a WOFF2 copy of a TTF holding only the glyphs the
game and the page can draw, then checks that none of them was lost.

    make-fonts.py FONT.ttf OUT.woff2 SOURCE_ROOT

The glyphs: printable ASCII (digits, the money suffixes K M B T, "FULL",
every punctuation mark a number or a text uses), both alphabets of the game's
languages whole (a name typed into a text later still finds its letters), a
few typographic marks, and every other character written anywhere in the
game's texts (src/state/texts.def), its sources and the page's own files.
Needs Debian's python3-fonttools and python3-brotli.
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

ALPHABETS = [
    (0x20, 0x7E),  # printable ASCII
    (0x410, 0x44F),  # Russian А to я
]
MARKS = "\u00a0\u00ab\u00bb\u00b7\u00d7\u0401\u0451\u2011\u2013\u2014\u2018\u2019\u201c\u201d\u201e\u2026\u2116\u20bd"
# Files whose characters can reach the screen: the texts, the scenes and the
# page's own texts (the start and turn cards, the store's notices).
SOURCES = ["src/**/*.def", "src/**/*.cpp", "src/**/*.h", "web/*.html", "web/*.js", "web/*.css"]
# Tabular figures for the advert's countdown; the rest is what browsers apply
# by default.
FEATURES = ["kern", "liga", "calt", "locl", "tnum"]


def characters(root: pathlib.Path) -> set[str]:
    chars = {chr(c) for lo, hi in ALPHABETS for c in range(lo, hi + 1)}
    chars |= set(MARKS)
    for pattern in SOURCES:
        for path in root.glob(pattern):
            chars |= {c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7E}
    return chars


def main() -> int:
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    font_path, out_path, root = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    wanted = characters(root)
    source_map = TTFont(font_path).getBestCmap()
    # A character the font never had is drawn by the browser's fallback font
    # on the page as in the window; say so, since someone should draw it.
    absent = sorted(c for c in wanted if ord(c) not in source_map and c not in "\r\n\t")
    for c in absent:
        print(f"make-fonts: {font_path.name} has no glyph for U+{ord(c):04X} {c!r}", file=sys.stderr)

    options = subset.Options()
    options.layout_features = FEATURES
    options.name_IDs = ["*"]  # the licence and the font's names stay
    options.notdef_outline = True
    # Phones draw without the TrueType hints; they are a third of the file.
    options.hinting = False
    # The same font and texts make the same bytes (the offline copy's
    # version is a hash of the page's files).
    font = TTFont(font_path, recalcTimestamp=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted])
    subsetter.subset(font)
    font.flavor = "woff2"
    out_path.parent.mkdir(parents=True, exist_ok=True)
    font.save(out_path)

    kept = TTFont(out_path).getBestCmap()
    lost = sorted(c for c in wanted if ord(c) in source_map and ord(c) not in kept)
    if lost:
        print(f"make-fonts: {out_path.name} lost " + " ".join(f"U+{ord(c):04X}" for c in lost), file=sys.stderr)
        out_path.unlink()
        return 1
    print(f"make-fonts: {out_path.name}: {len(kept)} characters, {out_path.stat().st_size} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
